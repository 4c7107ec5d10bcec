// viewer_bench: the text viewer on the save report of a large model: the
// time until its first screen has been painted (offscreen) and its peak
// resident memory, beside one plain read of the same file (into small pages,
// and into huge pages as the viewer reads it: the floor); then Find of a
// text that occurs nowhere, and Ctrl+A, Ctrl+C with the clipboard's text
// made. The same for the report's first tenth of lines.
//
//   viewer_bench [--data DIR] [--nodes N] [--elements N] [--ndof N] [--steps N]
//                [--maxinc N] [--support-every N] [--load-law N] [--seed N]
//                [--repeat N]
//
// The report is written once from the synthetic working directory (the load
// core, then the report writer, as SAVE runs them) and kept. Every run is a
// fresh child process, so that its peak memory (VmHWM) is its own; times
// are the best of --repeat runs (default 3).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bench_data.h"
#include "bench/load_core_phase.h"
#include "frontend/viewer/text_find.h"
#include "frontend/viewer/viewer_window.h"
#include "platform/files.h"
#include "report/save_report.h"
#include "results/shared_state.h"

namespace {

using Options = CaseOptions;

Options parse(int argc, char** argv)
{
    Options o;
    parse_case_options(argc, argv, o);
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
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && painted == 0)
            QTimer::singleShot(0, this, [this] {
                painted = seconds_now();
                QCoreApplication::quit();
            });
        return QObject::eventFilter(object, event);
    }
};

// The viewer as the program starts it, offscreen, from the application's
// start to its first screen; then Find and the whole copy in the same run.
Figures viewer_run(const std::string& path)
{
    Figures f;
    run_in_child(
        [&](void* result) {
            auto& r = *static_cast<Figures*>(result);
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "text_viewer";
            static char* argv[] = {name, nullptr};
            const double t0 = seconds_now();
            QApplication application(argc, argv);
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

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parse(argc, argv);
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
