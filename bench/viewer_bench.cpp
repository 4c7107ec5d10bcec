// viewer_bench: the text viewer on the save report of a large model: the
// time until its first screen has been painted (offscreen) and its peak
// resident memory, beside one plain read of the same file (into small pages,
// and into huge pages as the viewer reads it: the floor); then Find of a
// text that occurs nowhere, and Ctrl+A, Ctrl+C with the clipboard's text
// made. The same for the report's first tenth of lines.
//
// Then the lines that once stalled it, each beside a plain line of the same
// length (the floor): the time to open, the window's first size, the
// process's CPU time per key (key and repaint), and peak memory. Among them
// screens full of text beyond ASCII in a 1600 x 1200 window, long words
// beyond ASCII, lines in Windows-1252, and keys with accessibility on (the
// floor: the same file without it; these need an X display and a session
// bus: `dbus-run-session -- viewer_bench` with DISPLAY set).
//
// Then Find through the viewer's own search beside one memchr over the same
// bytes; the clipboard and the primary selection after Ctrl+A, Ctrl+C, read
// back as a client would (the primary selection needs an X display); and a
// file of 1 GB opened under an address-space limit, with what came of it.
//
//   viewer_bench [--data DIR] [--nodes N] [--elements N] [--ndof N] [--steps N]
//                [--maxinc N] [--support-every N] [--load-law N] [--seed N]
//                [--repeat N] [--lines-only | --report-only] [--case WORD]
//
// --case WORD runs only the cases whose name holds WORD (the names are
// printed in brackets); --lines-only skips the report's own figures.
//
// The report is written once from the synthetic working directory (the load
// core, then the report writer, as SAVE runs them) and kept. Every run is a
// fresh child process, so that its peak memory (VmHWM) is its own; times
// are the best of --repeat runs (default 3).
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#ifdef VIEWER_BENCH_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/load_core_phase.h"
#include "frontend/viewer/document_text.h"
#include "frontend/viewer/text_find.h"
#include "frontend/viewer/view_find.h"
#include "frontend/viewer/viewer_window.h"
#include "platform/files.h"
#include "platform/gui/platform_calls.h"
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

// Where a child runs the viewer: offscreen, or on the X display of
// $DISPLAY, there with accessibility on (Qt's AT-SPI bridge, which needs a
// session bus).
enum class Screen { offscreen, x11, x11_accessible };

bool has_display()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

bool has_accessibility()
{
    return has_display() && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

const char* screen_name(Screen s)
{
    return s == Screen::offscreen ? "offscreen" : s == Screen::x11 ? "X11" : "X11, accessibility on";
}

// Accessibility events the view sent, counted on their way to the bridge.
int64_t accessibility_events = 0;

void count_and_forward(QAccessibleEvent* event)
{
    ++accessibility_events;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(count_and_forward);
}

// Sets the platform up before the application is made.
void choose_screen(Screen s)
{
    if (s != Screen::offscreen)
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (s == Screen::x11_accessible)
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

// Qt's bridge only watches for the accessibility bus; a desktop starts it,
// a bare session bus starts it when asked for its address.
void start_accessibility_bus()
{
#ifdef VIEWER_BENCH_DBUS
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
#endif
}

// With accessibility on, waits until the bridge has its bus (false if it
// never came) and counts the events from then on.
bool start_accessibility(Screen s)
{
    if (s != Screen::x11_accessible)
        return true;
    start_accessibility_bus();
    const double until = seconds_now() + 10;
    while (!QAccessible::isActive() && seconds_now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        usleep(10000);
    }
    if (!QAccessible::isActive())
        return false;
    QAccessible::installUpdateHandler(count_and_forward);
    return true;
}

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
    bool ok = false;
    double open_seconds = 1e30;  // application start to first screen, wall
    double open_cpu = 1e30;      // the same in process CPU time
    int width = 0, height = 0;   // the window's first size
    int64_t open_peak_kb = 0;    // VmHWM at the first screen
    int64_t peak_kb = 0;         // VmHWM after the keys
    int64_t events = 0;          // accessibility events during the keys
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

// Opens the viewer on path in this child and waits for its first screen;
// a window of `size` when it is given. Fills the open figures, counted from
// the application's start at wall time t0 and CPU time c0.
std::unique_ptr<ViewerWindow> open_to_first_screen(const std::string& path, QSize size, LineFigures& r, double t0,
                                                   double c0)
{
    auto window = open_viewer_window(path);
    if (!window)
        return window;
    if (!size.isEmpty())
        window->resize(size);
    // A loop of its own, as quitting the application would close the window.
    QEventLoop loop;
    FirstPaint watch;
    watch.quit = [&] { loop.quit(); };
    window->view()->viewport()->installEventFilter(&watch);
    loop.exec();
    window->view()->viewport()->removeEventFilter(&watch);
    r.open_seconds = watch.painted - t0;
    r.open_cpu = cpu_now() - c0;
    r.width = window->width();
    r.height = window->height();
    r.open_peak_kb = status_kb("VmHWM:");
    return window;
}

LineFigures line_run(const std::string& path, const std::vector<Press>& presses, Screen screen, QSize size)
{
    LineFigures f;
    run_in_child(
        [&](void* result) {
            auto& r = *static_cast<LineFigures*>(result);
            static OffscreenArgs args;
            choose_screen(screen);
            const double t0 = seconds_now(), c0 = cpu_now();
            QApplication application(args.argc, args.argv);
            // The wait for the accessibility bus is no part of opening.
            const double w0 = seconds_now(), wc0 = cpu_now();
            if (!start_accessibility(screen))
                return;
            auto window = open_to_first_screen(path, size, r, t0 + seconds_now() - w0, c0 + cpu_now() - wc0);
            if (!window)
                return;
            const int64_t events_before = accessibility_events;
            for (std::size_t k = 0; k < presses.size() && k < max_presses; ++k)
                for (int n = 0; n < presses[k].times; ++n)
                    r.key_cpu[k] = std::max(r.key_cpu[k], timed_press(*window->view(), presses[k]));
            r.events = accessibility_events - events_before;
            r.peak_kb = status_kb("VmHWM:");
            r.ok = true;
        },
        &f, sizeof f);
    return f;
}

LineFigures best_line_run(int repeat, const std::string& path, const std::vector<Press>& presses, Screen screen,
                          QSize size)
{
    LineFigures b;
    for (int k = 0; k < repeat; ++k) {
        const LineFigures f = line_run(path, presses, screen, size);
        b.ok = k == 0 ? f.ok : b.ok && f.ok;
        b.open_seconds = std::min(b.open_seconds, f.open_seconds);
        b.open_cpu = std::min(b.open_cpu, f.open_cpu);
        b.width = f.width;
        b.height = f.height;
        b.open_peak_kb = std::max(b.open_peak_kb, f.open_peak_kb);
        b.peak_kb = std::max(b.peak_kb, f.peak_kb);
        b.events = std::max(b.events, f.events);
        for (int p = 0; p < max_presses; ++p)
            b.key_cpu[p] = k == 0 ? f.key_cpu[p] : std::min(b.key_cpu[p], f.key_cpu[p]);
    }
    return b;
}

bool wanted(const std::string& name)
{
    return only_case.empty() || name.find(only_case) != std::string::npos;
}

// Writes a file once: an existing file of the size is kept.
void write_once(const std::string& path, const std::function<void(std::ofstream&)>& write, uintmax_t size)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) == size)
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

// A file of `times` pieces, written once.
void pieces_file(const std::string& path, const std::string& piece, int64_t times)
{
    write_once(path, [&](std::ofstream& out) { repeat_into(out, piece, times); }, uintmax_t(times) * piece.size());
}

struct LineCase {
    std::string name;   // what --case matches
    std::string label;
    std::string path, floor_path;  // the case and its plain line of the same length
    std::vector<Press> presses;
    Screen screen = Screen::offscreen;        // the case's; the floor's the same without accessibility
    QSize size = {};                          // the window's, when not its first
    std::function<void()> write = [] {};      // writes the two files once
};

void print_line_case(const LineCase& c, int repeat)
{
    std::printf("%s [%s]: %s, %.1f MB (floor: %s)\n", c.label.c_str(), c.name.c_str(), c.path.c_str(),
                double(std::filesystem::file_size(c.path)) / 1e6, c.floor_path.c_str());
    const Screen floor_screen = c.screen == Screen::x11_accessible ? Screen::x11 : Screen::offscreen;
    const LineFigures floor = best_line_run(repeat, c.floor_path, c.presses, floor_screen, c.size);
    const LineFigures view = best_line_run(repeat, c.path, c.presses, c.screen, c.size);
    if (!floor.ok || !view.ok)
        std::printf("  a run failed (floor %s, case %s)\n", floor.ok ? "ran" : "failed", view.ok ? "ran" : "failed");
    std::printf("  %-28s %10s %10s\n", "", screen_name(floor_screen), screen_name(c.screen));
    std::printf("  %-28s %8.3f s %8.3f s   (aim: 2 x floor)\n", "open, first screen (wall)", floor.open_seconds,
                view.open_seconds);
    std::printf("  %-28s %8.3f s %8.3f s\n", "open, CPU", floor.open_cpu, view.open_cpu);
    std::printf("  %-28s %5d x %-4d %5d x %-4d\n", "window (px)", floor.width, floor.height, view.width,
                view.height);
    std::printf("  %-28s %7.1f MB %7.1f MB\n", "peak RSS at first screen", double(floor.open_peak_kb) / 1024.0,
                double(view.open_peak_kb) / 1024.0);
    for (std::size_t k = 0; k < c.presses.size() && k < max_presses; ++k)
        std::printf("  CPU per press: %-14s %7.1f ms %7.1f ms   (aim 50 ms)\n", c.presses[k].label,
                    floor.key_cpu[k] * 1e3, view.key_cpu[k] * 1e3);
    std::printf("  %-28s %7.1f MB %7.1f MB\n", "peak RSS after the keys", double(floor.peak_kb) / 1024.0,
                double(view.peak_kb) / 1024.0);
    if (c.screen == Screen::x11_accessible)
        std::printf("  %-28s %10lld %10lld\n", "accessibility events", static_cast<long long>(floor.events),
                    static_cast<long long>(view.events));
    std::fflush(stdout);
}

// A line of `cells` characters made of `word` (then a space) over and
// over, as many lines as asked: a screen full of one script.
void screen_file(const std::string& path, const std::string& word, int word_chars, int chars, int lines)
{
    std::string line;
    for (int n = 0; n + word_chars + 1 <= chars; n += word_chars + 1)
        line += word + ' ';
    line += '\n';
    pieces_file(path, line, lines);
}

const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;

std::vector<LineCase> line_cases(const std::string& data, const std::string& report)
{
    const std::string d = data + "/viewer_lines_";
    std::vector<LineCase> cases;

    // e with 200,000 combining acute accents, twice: 400 KB a line.
    const int64_t marks = 200000, mark_bytes = 1 + 2 * marks;
    cases.push_back({"marks", "combining marks (e + 200,000 x U+0301, two lines)", d + "marks.txt",
                     d + "marks_floor.txt",
                     {{"End", Qt::Key_End, none}, {"Home", Qt::Key_Home, none}, {"Down", Qt::Key_Down, none},
                      {"Up", Qt::Key_Up, none}, {"Shift+End", Qt::Key_End, shift}}});
    cases.back().write = [=] {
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
    };

    // One word of 32 million characters; the floor, words of four.
    const int64_t word = 32000000;
    cases.push_back({"word", "a word of 32 million characters", d + "word.txt", d + "word_floor.txt",
                     {{"End", Qt::Key_End, none}, {"Ctrl+Left", Qt::Key_Left, ctrl}, {"Home", Qt::Key_Home, none},
                      {"Ctrl+Right", Qt::Key_Right, ctrl}, {"double-click", 0, none}}});
    cases.back().write = [=] {
        write_once(d + "word.txt", [&](std::ofstream& out) { repeat_into(out, "w", word); out << '\n'; }, word + 1);
        write_once(d + "word_floor.txt",
                   [&](std::ofstream& out) { repeat_into(out, "word ", word / 5); out << '\n'; }, word + 1);
    };

    // 32 million characters of UTF-8 with one letter cut in the middle; the
    // floor, the same line without the cut.
    const int64_t pieces = 32000000 / 5;
    cases.push_back({"cut", "32 million characters with one cut letter", d + "cut.txt", d + "cut_floor.txt",
                     {{"End", Qt::Key_End, none}, {"Home", Qt::Key_Home, none}, {"Shift+End", Qt::Key_End, shift},
                      {"Ctrl+Right", Qt::Key_Right, ctrl}}});
    cases.back().write = [=] {
        const auto cafe_line = [&](std::ofstream& out, const char* middle) {
            repeat_into(out, "caf\xC3\xA9 ", pieces / 2);
            out << middle;
            repeat_into(out, "caf\xC3\xA9 ", pieces / 2 - 1);
            out << '\n';
        };
        write_once(d + "cut.txt", [&](std::ofstream& out) { cafe_line(out, "caf\xC3 "); }, pieces * 6);
        write_once(d + "cut_floor.txt", [&](std::ofstream& out) { cafe_line(out, "cafe "); }, pieces * 6);
    };

    // Twenty lines of 20 MB, five short lines after each, all paged
    // through, a screen showing several of them; the floor, the same bytes
    // in lines of eight.
    const int64_t long_line = 20000000, short_lines = 5;
    cases.push_back({"twenty", "twenty lines of 20 MB", d + "twenty.txt", d + "twenty_floor.txt",
                     {{"PageDown x 40", Qt::Key_PageDown, none, 40}}});
    cases.back().write = [=] {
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
    };

    // 200 million empty lines; the floor, one line of as many bytes.
    const int64_t empty = 200000000;
    const auto write_empty = [=] {
        pieces_file(d + "empty.txt", "\n", empty);
        write_once(d + "empty_floor.txt",
                   [&](std::ofstream& out) { repeat_into(out, "x", empty - 1); out << '\n'; }, empty);
    };
    cases.push_back({"empty", "200 million empty lines", d + "empty.txt", d + "empty_floor.txt",
                     {{"Ctrl+End", Qt::Key_End, ctrl}, {"Ctrl+Home", Qt::Key_Home, ctrl},
                      {"PageDown", Qt::Key_PageDown, none}}});
    cases.back().write = write_empty;

    // 60 million tabs: 480 million cells.
    const int64_t tabs = 60000000;
    cases.push_back({"tabs", "a line of 480 million cells (60 million tabs)", d + "tabs.txt", d + "tabs_floor.txt",
                     {{"End", Qt::Key_End, none}, {"Home", Qt::Key_Home, none}, {"Ctrl+End", Qt::Key_End, ctrl}}});
    cases.back().write = [=] {
        write_once(d + "tabs.txt", [&](std::ofstream& out) { repeat_into(out, "\t", tabs); out << '\n'; }, tabs + 1);
        write_once(d + "tabs_floor.txt", [&](std::ofstream& out) { repeat_into(out, "x", tabs); out << '\n'; },
                   tabs + 1);
    };

    // A screen full of text beyond ASCII in a large window, lines of 240
    // characters; the floor, ASCII words of the same characters. CJK is
    // two cells a character, so its lines have half the characters.
    const QSize large(1600, 1200);
    const std::vector<Press> screen_keys{{"Right x 20", Qt::Key_Right, none, 20},
                                         {"Down x 20", Qt::Key_Down, none, 20},
                                         {"PageDown x 5", Qt::Key_PageDown, none, 5}};
    const struct Script { const char* name; const char* label; std::string word; int chars; } scripts[] = {
        {"screen_greek", "a screen of Greek", "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7", 240},
        {"screen_hebrew", "a screen of Hebrew", "\xD7\x90\xD7\x91\xD7\x92\xD7\x93\xD7\x94\xD7\x95\xD7\x96", 240},
        {"screen_accents", "a screen of e + U+0301",
         "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81", 240},
        {"screen_cjk", "a screen of CJK (two cells each)",
         "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6\xE6\xB5\x8B\xE8\xAF\x95\xE8\xA1\x8C", 120},
    };
    for (const Script& s : scripts) {
        const std::string path = d + s.name + ".txt", floor = d + (std::string(s.name) + "_floor.txt");
        cases.push_back({s.name, s.label, path, floor, screen_keys, Screen::offscreen, large});
        cases.back().write = [=] {
            screen_file(path, s.word, 7, s.chars, 5000);
            screen_file(floor, "abcdefg", 7, s.chars, 5000);
        };
    }

    // Long words beyond ASCII: 30 million "é" in one line, the floor 60
    // million "e"; 10 million CJK characters, the floor 30 million "e".
    const std::vector<Press> word_keys{{"End", Qt::Key_End, none}, {"Ctrl+Left", Qt::Key_Left, ctrl},
                                       {"Home", Qt::Key_Home, none}, {"Ctrl+Right", Qt::Key_Right, ctrl},
                                       {"double-click", 0, none}};
    // A case of one piece repeated, beside its floor of another piece as
    // many times.
    const auto add_pieces_case = [&](const std::string& name, const std::string& label, const std::string& piece,
                                     const std::string& floor_piece, int64_t times, const std::vector<Press>& keys) {
        const std::string path = d + name + ".txt", floor = d + name + "_floor.txt";
        cases.push_back({name, label, path, floor, keys});
        cases.back().write = [=] {
            pieces_file(path, piece, times);
            pieces_file(floor, floor_piece, times);
        };
    };
    add_pieces_case("word_e_acute", "a word of 30 million \"\xC3\xA9\"", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                    "eeeeeeeeee", 6000000, word_keys);
    add_pieces_case("word_cjk", "a word of 10 million CJK characters", "\xE4\xB8\xAD\xE6\x96\x87", "eeeeee", 5000000,
                    word_keys);

    // 100 MB of "é<tab>x" lines; the floor, ASCII lines with a tab of the
    // same bytes.
    const std::vector<Press> file_keys{{"Ctrl+End", Qt::Key_End, ctrl}, {"Ctrl+Home", Qt::Key_Home, ctrl},
                                       {"PageDown x 5", Qt::Key_PageDown, none, 5}};
    add_pieces_case("tab_lines", "100 MB of \"\xC3\xA9\\tx\" lines", "\xC3\xA9\tx\n", "e\txx\n", 20000000, file_keys);

    // 100 MB of lines in Windows-1252 (E9 0A, "é" and a line feed); the
    // floor, "e" lines of the same bytes. Aim: peak within the floor's +
    // 150 MB, open within twice the floor.
    add_pieces_case("cp1252", "100 MB of Windows-1252 lines (E9 0A)", "\xE9\n", "e\n", 50000000, file_keys);

    // Accessibility on: the same file without it is the floor.
    const std::vector<Press> a11y_keys{{"Down (first)", Qt::Key_Down, none}, {"Right", Qt::Key_Right, none},
                                       {"End", Qt::Key_End, none}, {"PageDown", Qt::Key_PageDown, none},
                                       {"Ctrl+End", Qt::Key_End, ctrl}, {"Home", Qt::Key_Home, none},
                                       {"Shift+Right", Qt::Key_Right, shift}, {"Shift+End", Qt::Key_End, shift}};
    cases.push_back({"a11y_empty", "200 million empty lines", d + "empty.txt", d + "empty.txt", a11y_keys,
                     Screen::x11_accessible});
    cases.back().write = write_empty;
    cases.push_back({"a11y_thirtyone", "31 lines of 10 MB", d + "thirtyone.txt", d + "thirtyone.txt", a11y_keys,
                     Screen::x11_accessible});
    cases.back().write = [=] {
        write_once(d + "thirtyone.txt", [&](std::ofstream& out) {
            for (int k = 0; k < 31; ++k) {
                repeat_into(out, "abcdefg ", 10000000 / 8);
                out << '\n';
            }
        }, 31 * 10000001);
    };
    if (std::filesystem::exists(report))
        cases.push_back({"a11y_report", "the million-node report", report, report, a11y_keys,
                         Screen::x11_accessible});
    return cases;
}

void print_line_cases(const std::string& data, const std::string& report, int repeat)
{
    for (const LineCase& c : line_cases(data, report)) {
        if (!wanted(c.name))
            continue;
        if (c.screen == Screen::x11_accessible && !has_accessibility()) {
            std::printf("%s [%s]: skipped, accessibility needs an X display and a session bus "
                        "(run under dbus-run-session with DISPLAY set)\n",
                        c.label.c_str(), c.name.c_str());
            continue;
        }
        c.write();
        print_line_case(c, repeat);
    }
}

// What a message box said in a child, answered at once: the limit case's
// shared record, or nothing kept.
struct LimitOutcome {
    int opened = 0;
    char message[512] = {};  // the message box's text, when one was shown
    int warnings = 0;        // Qt's warnings, and the first of them
    char first_warning[160] = {};
};

LimitOutcome* limit_outcome = nullptr;

MessageBoxAnswer answered_at_once(QWidget*, const std::string& text, const std::string&, MessageBoxButtons,
                                  MessageBoxIcon)
{
    if (limit_outcome)
        std::snprintf(limit_outcome->message, sizeof limit_outcome->message, "%s", text.c_str());
    return MB_OK;
}

void answer_message_boxes()
{
    PlatformCalls calls = system_platform_calls();
    calls.message_box = answered_at_once;
    set_platform_calls(calls);
}

// Find as F3 and Shift+F3 run it (Find Next from the document's start, Find
// Previous from its end; a text found nowhere gets its message, answered at
// once), beside one memchr over the same bytes for a byte they do not hold
// (the floor).

struct FindCase {
    const char* label;
    FindRequest request;
};

constexpr int max_finds = 8;

struct FindFigures {
    bool ok = false;
    double floor_wall = 0, floor_cpu = 0;
    double wall[max_finds] = {}, cpu[max_finds] = {};
    bool found[max_finds] = {};
};

FindFigures find_run(const std::string& path, const std::vector<FindCase>& finds)
{
    FindFigures f;
    run_in_child(
        [&](void* result) {
            auto& r = *static_cast<FindFigures*>(result);
            static OffscreenArgs args;
            QApplication application(args.argc, args.argv);
            answer_message_boxes();
            auto window = open_viewer_window(path);
            if (!window)
                return;
            TextView& view = *window->view();
            const TextDocument& doc = view.document();
            const TextPosition end{doc.line_count - 1, line_length(doc, doc.line_count - 1)};
            const double w0 = seconds_now(), c0 = cpu_now();
            const void* none_found = std::memchr(doc.bytes.data(), '\x01', std::size_t(doc.bytes.size()));
            r.floor_wall = seconds_now() - w0;
            r.floor_cpu = cpu_now() - c0;
            if (none_found)
                return;
            for (std::size_t k = 0; k < finds.size() && k < max_finds; ++k) {
                const FindRequest& q = finds[k].request;
                const double w = seconds_now(), c = cpu_now();
                view.set_caret(q.down ? TextPosition{0, 0} : end, false);
                r.found[k] = find_next(view, q);
                r.wall[k] = seconds_now() - w;
                r.cpu[k] = cpu_now() - c;
            }
            r.ok = true;
        },
        &f, sizeof f);
    return f;
}

void print_find_case(const std::string& name, const std::string& label, const std::string& path,
                     const std::vector<FindCase>& finds, int repeat)
{
    FindFigures b;
    for (int k = 0; k < repeat; ++k) {
        const FindFigures f = find_run(path, finds);
        if (k == 0)
            b = f;
        b.ok = b.ok && f.ok;
        b.floor_wall = std::min(b.floor_wall, f.floor_wall);
        b.floor_cpu = std::min(b.floor_cpu, f.floor_cpu);
        for (int p = 0; p < max_finds; ++p) {
            b.wall[p] = std::min(b.wall[p], f.wall[p]);
            b.cpu[p] = std::min(b.cpu[p], f.cpu[p]);
        }
    }
    std::printf("Find, %s [%s]: %s, %.1f MB%s\n", label.c_str(), name.c_str(), path.c_str(),
                double(std::filesystem::file_size(path)) / 1e6, b.ok ? "" : " (a run failed)");
    std::printf("  %-44s %9.1f ms wall %9.1f ms CPU\n", "floor: memchr over the bytes", b.floor_wall * 1e3,
                b.floor_cpu * 1e3);
    for (std::size_t k = 0; k < finds.size() && k < max_finds; ++k)
        std::printf("  %-44s %9.1f ms wall %9.1f ms CPU   %s (aim %.0f ms: 2 x floor + 50)\n", finds[k].label,
                    b.wall[k] * 1e3, b.cpu[k] * 1e3, b.found[k] ? "found" : "not found",
                    2 * b.floor_wall * 1e3 + 50);
    std::fflush(stdout);
}

void print_find_cases(const std::string& data, const std::string& report, int repeat)
{
    const std::string d = data + "/viewer_find_";
    if (wanted("find_a")) {
        pieces_file(d + "a.txt", std::string(1000, 'a'), 10000);
        const QString a(1000, QLatin1Char('a'));
        const QString text = a + QLatin1Char('b') + a;
        print_find_case("find_a", "1,000 \"a\", a \"b\", 1,000 \"a\" in 10 MB of \"a\"", d + "a.txt",
                        {{"Match case, Down", {text, true, true}},
                         {"Match case, Up", {text, true, false}},
                         {"no Match case, Down", {text, false, true}},
                         {"no Match case, Up", {text, false, false}}},
                        repeat);
    }
    if (wanted("find_report") && std::filesystem::exists(report)) {
        // A text of rare letters, and one that starts as the report's
        // numbers do, so that nearly every number is a candidate.
        const QString rare = QStringLiteral("no such text"), columns = QStringLiteral("-0.1E-01");
        print_find_case("find_report", "texts found nowhere in the million-node report", report,
                        {{"\"no such text\", Match case, Down", {rare, true, true}},
                         {"\"no such text\", Match case, Up", {rare, true, false}},
                         {"\"no such text\", no Match case, Down", {rare, false, true}},
                         {"\"no such text\", no Match case, Up", {rare, false, false}},
                         {"\"-0.1E-01\", Match case, Down", {columns, true, true}},
                         {"\"-0.1E-01\", Match case, Up", {columns, true, false}},
                         {"\"-0.1E-01\", no Match case, Down", {columns, false, true}},
                         {"\"-0.1E-01\", no Match case, Up", {columns, false, false}}},
                        repeat);
    }
}

// The clipboard and the primary selection after Ctrl+A, Ctrl+C, read back
// first the clipboard, then the primary selection, through QClipboard in
// the viewer's process: the text is made there as for a client elsewhere.

struct ClipFigures {
    bool ok = false;
    bool selection = false;          // the platform has a primary selection
    int64_t screen_kb = 0;           // VmHWM at the first screen
    int64_t clipboard_kb = 0;        // after the clipboard was read
    int64_t selection_kb = 0;        // after the primary selection was read
    int64_t clipboard_chars = 0, selection_chars = 0;
    double clipboard_seconds = 0, selection_seconds = 0;
};

ClipFigures clip_run(const std::string& path, Screen screen)
{
    ClipFigures f;
    run_in_child(
        [&](void* result) {
            auto& r = *static_cast<ClipFigures*>(result);
            static OffscreenArgs args;
            choose_screen(screen);
            QApplication application(args.argc, args.argv);
            LineFigures open;
            auto window = open_to_first_screen(path, {}, open, seconds_now(), cpu_now());
            if (!window)
                return;
            r.screen_kb = open.open_peak_kb;
            TextView& view = *window->view();
            view.select_all();
            view.copy();
            QCoreApplication::processEvents();
            QClipboard* clipboard = QGuiApplication::clipboard();
            const double t0 = seconds_now();
            const QString copied = clipboard->text();
            r.clipboard_seconds = seconds_now() - t0;
            r.clipboard_chars = copied.size();
            r.clipboard_kb = status_kb("VmHWM:");
            r.selection = clipboard->supportsSelection();
            if (r.selection) {
                const double t1 = seconds_now();
                const QString selected = clipboard->text(QClipboard::Selection);
                r.selection_seconds = seconds_now() - t1;
                r.selection_chars = selected.size();
                r.selection_kb = status_kb("VmHWM:");
            }
            r.ok = true;
        },
        &f, sizeof f);
    return f;
}

void print_clipboard_case(const std::string& data, int repeat)
{
    if (!wanted("clipboard"))
        return;
    const std::string path = data + "/viewer_clipboard.txt";
    pieces_file(path, "A short line of a report, some numbers 1.2345E+02 6.7890E-01\n", 200000000 / 62);
    const Screen screen = has_display() ? Screen::x11 : Screen::offscreen;
    const Figures floor = best(repeat, huge_page_read, path);
    ClipFigures b;
    for (int k = 0; k < repeat; ++k) {
        const ClipFigures f = clip_run(path, screen);
        if (k == 0 || f.clipboard_seconds < b.clipboard_seconds)
            b = f;
    }
    std::printf("Ctrl+A, Ctrl+C, then a client reads the clipboard and the primary selection [clipboard]: %s, "
                "%.1f MB, %s\n",
                path.c_str(), double(std::filesystem::file_size(path)) / 1e6, screen_name(screen));
    if (!b.ok) {
        std::printf("  the run failed\n");
        return;
    }
    std::printf("  %-40s %8.1f MB\n", "floor: plain read, peak RSS", double(floor.peak_kb) / 1024.0);
    std::printf("  %-40s %8.1f MB\n", "viewer at its first screen, peak RSS", double(b.screen_kb) / 1024.0);
    std::printf("  %-40s %8.1f MB   %.3f s, %lld characters\n", "after reading the clipboard, peak RSS",
                double(b.clipboard_kb) / 1024.0, b.clipboard_seconds, static_cast<long long>(b.clipboard_chars));
    if (b.selection)
        std::printf("  %-40s %8.1f MB   %.3f s, %lld characters\n", "after the primary selection, peak RSS",
                    double(b.selection_kb) / 1024.0, b.selection_seconds,
                    static_cast<long long>(b.selection_chars));
    else
        std::printf("  primary selection: none offscreen; it needs an X display (set DISPLAY, e.g. Xvfb)\n");
    std::fflush(stdout);
}

// A file of 1 GB of short lines opened under an address-space limit: what
// came of it, as the user would see it.

// Counts Qt's warnings instead of printing them: under the limit a screen
// that could not be drawn floods them.
void count_warning(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QLatin1String("propagateSizeHints")))  // the offscreen platform's, always
        return;
    if (limit_outcome->warnings++ == 0)
        std::snprintf(limit_outcome->first_warning, sizeof limit_outcome->first_warning, "%s", qPrintable(text));
}

// The child's side: as the program, an exception nobody catches ends it
// (noexcept), and a message box is answered at once.
[[noreturn]] void open_under_limit(const std::string& path, int64_t limit_kb) noexcept
{
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(limit_kb) * 1024;
    ::setrlimit(RLIMIT_AS, &limit);
    static OffscreenArgs args;
    QApplication application(args.argc, args.argv);
    qInstallMessageHandler(count_warning);
    answer_message_boxes();
    LineFigures open;
    auto window = open_to_first_screen(path, {}, open, seconds_now(), cpu_now());
    if (window) {
        timed_press(*window->view(), {"Ctrl+End", Qt::Key_End, ctrl});
        limit_outcome->opened = 1;
    }
    std::fflush(nullptr);
    ::_exit(window ? 0 : 1);
}

void print_limit_run(const std::string& path, int64_t limit_kb)
{
    void* shared = ::mmap(nullptr, sizeof(LimitOutcome), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        throw std::runtime_error("no shared memory for the limit run");
    limit_outcome = new (shared) LimitOutcome;
    std::fflush(nullptr);
    const double t0 = seconds_now();
    const pid_t pid = ::fork();
    if (pid == 0)
        open_under_limit(path, limit_kb);
    int status = 0;
    bool ended = false;
    while (pid > 0 && !(ended = ::waitpid(pid, &status, WNOHANG) == pid) && seconds_now() - t0 < 300)
        usleep(20000);
    if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    std::string what;
    if (pid < 0)
        what = "could not start";
    else if (!ended)
        what = "still running after 300 s, killed";
    else if (WIFSIGNALED(status))
        what = "died by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    else if (limit_outcome->opened)
        what = "opened, first screen painted, Ctrl+End pressed";
    else if (limit_outcome->message[0])
        what = std::string("showed a message: \"") + limit_outcome->message + "\"";
    else
        what = "exited with " + std::to_string(WEXITSTATUS(status)) + " without a message";
    if (ended && WIFEXITED(status) && limit_outcome->message[0] && limit_outcome->opened)
        what += std::string(", after a message: \"") + limit_outcome->message + "\"";
    if (limit_outcome->warnings)
        what += ", " + std::to_string(limit_outcome->warnings) + " Qt warnings, the first \"" +
                limit_outcome->first_warning + "\"";
    std::printf("  RLIMIT_AS %lld KB: %s, %.1f s\n", static_cast<long long>(limit_kb), what.c_str(),
                seconds_now() - t0);
    std::fflush(stdout);
    ::munmap(shared, sizeof(LimitOutcome));
}

void print_limit_case(const std::string& data, int repeat)
{
    if (!wanted("limit"))
        return;
    const std::string path = data + "/viewer_limit_1gb.txt";
    pieces_file(path, "short line\n", 1000000000 / 11);
    std::printf("1 GB of short lines under an address-space limit [limit]: %s, %.1f MB\n", path.c_str(),
                double(std::filesystem::file_size(path)) / 1e6);
#ifdef __SANITIZE_ADDRESS__
    constexpr bool sanitized = true;
#else
    constexpr bool sanitized = false;
#endif
    if (sanitized) {
        std::printf("  skipped: AddressSanitizer's shadow memory does not fit a small address space\n");
        return;
    }
    // Near the limit the outcome may differ from run to run: each run is shown.
    for (const int64_t limit_kb : {1250000, 1300000})
        for (int k = 0; k < repeat; ++k)
            print_limit_run(path, limit_kb);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parse(argc, argv);
        std::filesystem::create_directories(o.data);
        const std::string name = "/viewer_bench_report_" + std::to_string(o.size.nnodes);
        const std::string report = o.data + name + ".dat";
        const std::string tenth = o.data + name + "_tenth.dat";
        // The tenth is written last: it marks a complete pair.
        const bool needs_report = (!report_only && (wanted("a11y_report") || wanted("find_report"))) ||
                                  (!lines_only && wanted("report"));
        if (needs_report && !std::filesystem::exists(tenth)) {
            write_report(case_workdir(o), report);
            write_tenth(report, tenth);
        }
        if (!report_only) {
            print_line_cases(o.data, report, o.repeat);
            print_find_cases(o.data, report, o.repeat);
            print_clipboard_case(o.data, o.repeat);
            print_limit_case(o.data, o.repeat);
        }
        if (lines_only || !wanted("report"))
            return 0;
        print("whole report [report]", report, o.repeat);
        print("its first tenth of lines [report]", tenth, o.repeat);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "viewer_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
