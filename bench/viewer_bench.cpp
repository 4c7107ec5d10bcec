// viewer_bench: the text viewer on the save report of a large model: the
// time until its first screen has been painted (offscreen) and its peak
// resident memory, beside one plain read of the same file (into small pages,
// and into huge pages as the viewer reads it: the floor); then Find of a
// text that occurs nowhere, and Ctrl+A, Ctrl+C with the clipboard's text
// made. The same for the report's first tenth of lines.
//
// Then the lines that once stalled it, each beside a plain line of the same
// length (the floor): the time to open, the window's first size, the
// process's CPU time per key (key and repaint), and peak memory.
//
//   viewer_bench [--data DIR] [--nodes N] [--elements N] [--ndof N] [--steps N]
//                [--maxinc N] [--support-every N] [--load-law N] [--seed N]
//                [--repeat N] [--lines-only | --report-only] [--case WORD]
//
// The report is written once from the synthetic working directory (the load
// core, then the report writer, as SAVE runs them) and kept. Every run is a
// fresh child process, so that its peak memory (VmHWM) is its own; times
// are the best of --repeat runs (default 3).
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/load_core_phase.h"
#include "frontend/viewer/text_find.h"
#include "frontend/viewer/viewer_window.h"
#include "platform/files.h"
#include "report/save_report.h"
#include "results/shared_state.h"

namespace {

using Options = CaseOptions;

bool lines_only = false;
bool report_only = false;
std::string only_case;  // --case WORD: the line cases whose file name holds it

Options parse(int argc, char** argv)
{
    Options o;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--case" && i + 1 < argc)
            only_case = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    argc = int(rest.size());
    argv = rest.data();
    parse_case_options(argc, argv, o, [](const std::string& a) {
        if (a == "--lines-only")
            return lines_only = true;
        if (a == "--report-only")
            return report_only = true;
        return false;
    });
    return o;
}


// The report SAVE writes with every section, made in a child so that the
// bench's own memory stays small.
void write_report(const std::string& directory, const std::string& path)
{
    struct Done { bool ok; } done{false};
    const bool ran = run_in_child(
        [&](void* result) {
            run_load_core(directory);
            ReportOptions options;
            options.displacement_section = options.stress_section = options.reaction_section = true;
            options.now = local_time_now();
            run_date_of(directory, options.run_date);
            std::string error;
            static_cast<Done*>(result)->ok = write_report_file(path, options, error);
            if (!error.empty())
                std::fprintf(stderr, "%s\n", error.c_str());
        },
        &done, sizeof done);
    if (!ran || !done.ok)
        throw std::runtime_error("cannot write the report " + path);
}

// The first tenth of the report's lines.
void write_tenth(const std::string& report, const std::string& path)
{
    std::ifstream in(report, std::ios::binary);
    int64_t lines = 0;
    std::string line;
    while (std::getline(in, line))
        ++lines;
    in.clear();
    in.seekg(0);
    std::ofstream out(path, std::ios::binary);
    for (int64_t k = 0; k < lines / 10 && std::getline(in, line); ++k)
        out << line << '\n';
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

struct Figures {
    double seconds = 1e30;     // to the first screen, or the plain read
    int64_t peak_kb = 0;       // VmHWM then
    double find_miss = 1e30;   // Find of a text found nowhere
    double copy_all = 1e30;    // Ctrl+A, Ctrl+C and the clipboard's text
    int64_t copied = 0;        // characters the clipboard got
};

// One plain read of the whole file into a fresh buffer of its size; with
// huge_pages the buffer gets the advice the viewer gives its own, so that
// the figure is the read itself rather than the faults of small pages.
Figures plain_read(const std::string& path, bool huge_pages)
{
    Figures f;
    run_in_child(
        [&](void* result) {
            auto& r = *static_cast<Figures*>(result);
            const double t0 = seconds_now();
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const auto size = std::filesystem::file_size(path);
            void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                return;
            if (huge_pages)
                ::madvise(p, size, MADV_HUGEPAGE);
            char* buffer = static_cast<char*>(p);
            std::size_t done = 0;
            for (ssize_t n; done < size && (n = ::read(fd, buffer + done, size - done)) > 0;)
                done += std::size_t(n);
            ::close(fd);
            r.seconds = seconds_now() - t0;
            r.peak_kb = status_kb("VmHWM:");
        },
        &f, sizeof f);
    return f;
}

Figures small_page_read(const std::string& path)
{
    return plain_read(path, false);
}

Figures huge_page_read(const std::string& path)
{
    return plain_read(path, true);
}

// Quits once the view's first paint is done.
class FirstPaint : public QObject {
public:
    double painted = 0;
    std::function<void()> quit;  // else the application's
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && painted == 0)
            QTimer::singleShot(0, this, [this] {
                painted = seconds_now();
                if (quit)
                    quit();
                else
                    QCoreApplication::quit();
            });
        return QObject::eventFilter(object, event);
    }
};

// The arguments of an offscreen viewer application in a bench child;
// QApplication keeps references to them, so they must outlive it.
struct OffscreenArgs {
    int argc = 1;
    char name[12] = "text_viewer";
    char* argv[2] = {name, nullptr};
    OffscreenArgs() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

// The viewer as the program starts it, offscreen, from the application's
// start to its first screen; then Find and the whole copy in the same run.
Figures viewer_run(const std::string& path)
{
    Figures f;
    run_in_child(
        [&](void* result) {
            auto& r = *static_cast<Figures*>(result);
            static OffscreenArgs args;
            const double t0 = seconds_now();
            QApplication application(args.argc, args.argv);
            auto window = open_viewer_window(path);
            if (!window)
                return;
            FirstPaint watch;
            window->view()->viewport()->installEventFilter(&watch);
            application.exec();
            r.seconds = watch.painted - t0;
            r.peak_kb = status_kb("VmHWM:");
            FindRequest missing{QStringLiteral("no such text"), false, true};
            const double t1 = seconds_now();
            if (find_text(window->view()->document(), missing, 0))
                return;
            r.find_miss = seconds_now() - t1;
            const double t2 = seconds_now();
            window->view()->select_all();
            window->view()->copy();
            r.copied = QGuiApplication::clipboard()->text().size();
            r.copy_all = seconds_now() - t2;
        },
        &f, sizeof f);
    return f;
}

Figures best(int repeat, Figures (*run)(const std::string&), const std::string& path)
{
    Figures b;
    for (int k = 0; k < repeat; ++k) {
        const Figures f = run(path);
        b.seconds = std::min(b.seconds, f.seconds);
        b.peak_kb = std::max(b.peak_kb, f.peak_kb);
        b.find_miss = std::min(b.find_miss, f.find_miss);
        b.copy_all = std::min(b.copy_all, f.copy_all);
        b.copied = std::max(b.copied, f.copied);
    }
    return b;
}

void print(const std::string& label, const std::string& path, int repeat)
{
    const double mb = double(std::filesystem::file_size(path)) / 1e6;
    const Figures small = best(repeat, small_page_read, path);
    const Figures floor = best(repeat, huge_page_read, path);
    const Figures view = best(repeat, viewer_run, path);
    std::printf("%s: %s, %.1f MB\n", label.c_str(), path.c_str(), mb);
    std::printf("  %-34s %8.3f s   peak RSS %7.1f MB\n", "plain read, small pages", small.seconds,
                double(small.peak_kb) / 1024.0);
    std::printf("  %-34s %8.3f s   peak RSS %7.1f MB\n", "plain read, huge pages (floor)", floor.seconds,
                double(floor.peak_kb) / 1024.0);
    std::printf("  %-34s %8.3f s   %.3f s over the floor (aim 0.3)   peak RSS %7.1f MB (aim %.1f: file + 60)\n",
                "viewer: first screen painted", view.seconds, view.seconds - floor.seconds,
                double(view.peak_kb) / 1024.0, mb * 1e6 / 1048576.0 + 60);
    std::printf("  %-34s %8.3f s   (aim 0.2)\n", "Find: a text found nowhere", view.find_miss);
    std::printf("  %-34s %8.3f s   %lld characters\n", "Ctrl+A, Ctrl+C, clipboard text", view.copy_all,
                static_cast<long long>(view.copied));
}

// The lines that once stalled the viewer.

// A key, or a double-click at the viewport's middle (key 0), pressed
// `times` times; its figure is the most CPU time one press took.
struct Press {
    const char* label;
    int key;
    Qt::KeyboardModifiers mods;
    int times = 1;
};

constexpr int max_presses = 8;

struct LineFigures {
    double open_seconds = 1e30;  // application start to first screen, wall
    double open_cpu = 1e30;      // the same in process CPU time
    int width = 0, height = 0;   // the window's first size
    int64_t open_peak_kb = 0;    // VmHWM at the first screen
    int64_t peak_kb = 0;         // VmHWM after the keys
    double key_cpu[max_presses] = {};
};

double cpu_now()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One press, the repaint it asks for included.
double timed_press(TextView& view, const Press& p)
{
    const double t0 = cpu_now();
    if (p.key == 0) {
        const QPointF at(view.viewport()->width() / 2, view.viewport()->height() / 2);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &click);
    } else {
        QKeyEvent press(QEvent::KeyPress, p.key, p.mods);
        QApplication::sendEvent(&view, &press);
    }
    view.viewport()->repaint();
    QCoreApplication::processEvents();
    return cpu_now() - t0;
}

LineFigures line_run(const std::string& path, const std::vector<Press>& presses)
{
    LineFigures f;
    run_in_child(
        [&](void* result) {
            auto& r = *static_cast<LineFigures*>(result);
            static OffscreenArgs args;
            const double t0 = seconds_now(), c0 = cpu_now();
            QApplication application(args.argc, args.argv);
            auto window = open_viewer_window(path);
            if (!window)
                return;
            // A loop of its own, as quitting the application would close the window.
            QEventLoop loop;
            FirstPaint watch;
            watch.quit = [&] { loop.quit(); };
            window->view()->viewport()->installEventFilter(&watch);
            loop.exec();
            r.open_seconds = watch.painted - t0;
            r.open_cpu = cpu_now() - c0;
            r.width = window->width();
            r.height = window->height();
            r.open_peak_kb = status_kb("VmHWM:");
            for (std::size_t k = 0; k < presses.size() && k < max_presses; ++k)
                for (int n = 0; n < presses[k].times; ++n)
                    r.key_cpu[k] = std::max(r.key_cpu[k], timed_press(*window->view(), presses[k]));
            r.peak_kb = status_kb("VmHWM:");
        },
        &f, sizeof f);
    return f;
}

LineFigures best_line_run(int repeat, const std::string& path, const std::vector<Press>& presses)
{
    LineFigures b;
    for (int k = 0; k < repeat; ++k) {
        const LineFigures f = line_run(path, presses);
        b.open_seconds = std::min(b.open_seconds, f.open_seconds);
        b.open_cpu = std::min(b.open_cpu, f.open_cpu);
        b.width = f.width;
        b.height = f.height;
        b.open_peak_kb = std::max(b.open_peak_kb, f.open_peak_kb);
        b.peak_kb = std::max(b.peak_kb, f.peak_kb);
        for (int p = 0; p < max_presses; ++p)
            b.key_cpu[p] = k == 0 ? f.key_cpu[p] : std::min(b.key_cpu[p], f.key_cpu[p]);
    }
    return b;
}

bool wanted(const std::string& path)
{
    return only_case.empty() || std::filesystem::path(path).filename().string().find(only_case) != std::string::npos;
}

// Writes a file once: an existing file of the size is kept.
void write_once(const std::string& path, const std::function<void(std::ofstream&)>& write, uintmax_t size)
{
    std::error_code ec;
    if (!wanted(path) || (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) == size))
        return;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        write(out);
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }
    if (std::filesystem::file_size(path) != size)
        throw std::runtime_error("wrong size written: " + path);
}

void repeat_into(std::ofstream& out, const std::string& piece, int64_t times)
{
    std::string block;
    const int64_t per_block = std::max<int64_t>(1, (1 << 20) / int64_t(piece.size()));
    for (int64_t k = 0; k < per_block; ++k)
        block += piece;
    for (; times >= per_block; times -= per_block)
        out.write(block.data(), std::streamsize(block.size()));
    for (; times > 0; --times)
        out << piece;
}

struct LineCase {
    std::string label;
    std::string path, floor_path;  // the case and its plain line of the same length
    std::vector<Press> presses;
};

void print_line_case(const LineCase& c, int repeat)
{
    const LineFigures floor = best_line_run(repeat, c.floor_path, c.presses);
    const LineFigures view = best_line_run(repeat, c.path, c.presses);
    std::printf("%s: %s, %.1f MB (floor: %s)\n", c.label.c_str(), c.path.c_str(),
                double(std::filesystem::file_size(c.path)) / 1e6, c.floor_path.c_str());
    std::printf("  %-28s %10s %10s\n", "", "floor", "case");
    std::printf("  %-28s %8.3f s %8.3f s   (aim: 2 x floor)\n", "open, first screen (wall)", floor.open_seconds,
                view.open_seconds);
    std::printf("  %-28s %8.3f s %8.3f s\n", "open, CPU", floor.open_cpu, view.open_cpu);
    std::printf("  %-28s %5d x %-4d %5d x %-4d\n", "first window (px)", floor.width, floor.height, view.width,
                view.height);
    std::printf("  %-28s %7.1f MB %7.1f MB\n", "peak RSS at first screen", double(floor.open_peak_kb) / 1024.0,
                double(view.open_peak_kb) / 1024.0);
    for (std::size_t k = 0; k < c.presses.size() && k < max_presses; ++k)
        std::printf("  CPU per press: %-14s %7.1f ms %7.1f ms   (aim 50 ms)\n", c.presses[k].label,
                    floor.key_cpu[k] * 1e3, view.key_cpu[k] * 1e3);
    std::printf("  %-28s %7.1f MB %7.1f MB\n", "peak RSS after the keys", double(floor.peak_kb) / 1024.0,
                double(view.peak_kb) / 1024.0);
    std::fflush(stdout);
}

void print_line_cases(const std::string& data, int repeat)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const std::string d = data + "/viewer_lines_";
    std::vector<LineCase> cases;

    // e with 200,000 combining acute accents, twice: 400 KB a line.
    const int64_t marks = 200000, mark_bytes = 1 + 2 * marks;
    write_once(d + "marks.txt", [&](std::ofstream& out) {
        for (int k = 0; k < 2; ++k) {
            out << 'e';
            repeat_into(out, "\xCC\x81", marks);
            out << '\n';
        }
    }, 2 * (mark_bytes + 1));
    write_once(d + "marks_floor.txt", [&](std::ofstream& out) {
        for (int k = 0; k < 2; ++k) {
            repeat_into(out, "e", mark_bytes);
            out << '\n';
        }
    }, 2 * (mark_bytes + 1));
    cases.push_back({"combining marks (e + 200,000 x U+0301, two lines)", d + "marks.txt", d + "marks_floor.txt",
                     {{"End", Qt::Key_End, none}, {"Home", Qt::Key_Home, none}, {"Down", Qt::Key_Down, none},
                      {"Up", Qt::Key_Up, none}, {"Shift+End", Qt::Key_End, shift}}});

    // One word of 32 million characters; the floor, words of four.
    const int64_t word = 32000000;
    write_once(d + "word.txt", [&](std::ofstream& out) { repeat_into(out, "w", word); out << '\n'; }, word + 1);
    write_once(d + "word_floor.txt", [&](std::ofstream& out) { repeat_into(out, "word ", word / 5); out << '\n'; },
               word + 1);
    cases.push_back({"a word of 32 million characters", d + "word.txt", d + "word_floor.txt",
                     {{"End", Qt::Key_End, none}, {"Ctrl+Left", Qt::Key_Left, ctrl}, {"Home", Qt::Key_Home, none},
                      {"Ctrl+Right", Qt::Key_Right, ctrl}, {"double-click", 0, none}}});

    // 32 million characters of UTF-8 with one letter cut in the middle; the
    // floor, the same line without the cut.
    const int64_t pieces = 32000000 / 5;
    const auto cafe_line = [&](std::ofstream& out, const char* middle) {
        repeat_into(out, "caf\xC3\xA9 ", pieces / 2);
        out << middle;
        repeat_into(out, "caf\xC3\xA9 ", pieces / 2 - 1);
        out << '\n';
    };
    write_once(d + "cut.txt", [&](std::ofstream& out) { cafe_line(out, "caf\xC3 "); }, pieces * 6);
    write_once(d + "cut_floor.txt", [&](std::ofstream& out) { cafe_line(out, "cafe "); }, pieces * 6);
    cases.push_back({"32 million characters with one cut letter", d + "cut.txt", d + "cut_floor.txt",
                     {{"End", Qt::Key_End, none}, {"Home", Qt::Key_Home, none}, {"Shift+End", Qt::Key_End, shift},
                      {"Ctrl+Right", Qt::Key_Right, ctrl}}});

    // Twenty lines of 20 MB, five short lines after each, all paged
    // through, a screen showing several of them; the floor, the same bytes
    // in lines of eight.
    const int64_t long_line = 20000000, short_lines = 5;
    const auto twenty = [&](std::ofstream& out, const char* piece) {
        for (int k = 0; k < 20; ++k) {
            repeat_into(out, piece, long_line / 8);
            out << '\n';
            repeat_into(out, "short line\n", short_lines);
        }
    };
    const uintmax_t twenty_size = 20 * (long_line + 1 + 11 * short_lines);
    write_once(d + "twenty.txt", [&](std::ofstream& out) { twenty(out, "abcdefg "); }, twenty_size);
    write_once(d + "twenty_floor.txt", [&](std::ofstream& out) { twenty(out, "abcdefg\n"); }, twenty_size);
    cases.push_back({"twenty lines of 20 MB", d + "twenty.txt", d + "twenty_floor.txt",
                     {{"PageDown x 40", Qt::Key_PageDown, none, 40}}});

    // 200 million empty lines; the floor, one line of as many bytes.
    const int64_t empty = 200000000;
    write_once(d + "empty.txt", [&](std::ofstream& out) { repeat_into(out, "\n", empty); }, empty);
    write_once(d + "empty_floor.txt", [&](std::ofstream& out) { repeat_into(out, "x", empty - 1); out << '\n'; },
               empty);
    cases.push_back({"200 million empty lines", d + "empty.txt", d + "empty_floor.txt",
                     {{"Ctrl+End", Qt::Key_End, ctrl}, {"Ctrl+Home", Qt::Key_Home, ctrl},
                      {"PageDown", Qt::Key_PageDown, none}}});

    // 60 million tabs: 480 million cells.
    const int64_t tabs = 60000000;
    write_once(d + "tabs.txt", [&](std::ofstream& out) { repeat_into(out, "\t", tabs); out << '\n'; }, tabs + 1);
    write_once(d + "tabs_floor.txt", [&](std::ofstream& out) { repeat_into(out, "x", tabs); out << '\n'; }, tabs + 1);
    cases.push_back({"a line of 480 million cells (60 million tabs)", d + "tabs.txt", d + "tabs_floor.txt",
                     {{"End", Qt::Key_End, none}, {"Home", Qt::Key_Home, none}, {"Ctrl+End", Qt::Key_End, ctrl}}});

    for (const LineCase& c : cases)
        if (wanted(c.path))
            print_line_case(c, repeat);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parse(argc, argv);
        std::filesystem::create_directories(o.data);
        if (!report_only)
            print_line_cases(o.data, o.repeat);
        if (lines_only)
            return 0;
        const std::string dir = case_workdir(o);
        const std::string name = "/viewer_bench_report_" + std::to_string(o.size.nnodes);
        const std::string report = o.data + name + ".dat";
        const std::string tenth = o.data + name + "_tenth.dat";
        // The tenth is written last: it marks a complete pair.
        if (!std::filesystem::exists(tenth)) {
            write_report(dir, report);
            write_tenth(report, tenth);
        }
        print("whole report", report, o.repeat);
        print("its first tenth of lines", tenth, o.repeat);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "viewer_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
