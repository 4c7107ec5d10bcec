// report_bench: the report writer alone, without Qt, on a large working
// directory loaded once: write_report_file with every section into a new
// file, against one plain write of as many bytes into a new file, the two
// taken in turn so that both see the same state of the machine.
//
//   report_bench [--data DIR] [--nodes N] [--elements N] [--ndof N] [--steps N]
//                [--maxinc N] [--support-every N] [--load-law N] [--seed N]
//                [--repeat N]
//
// Small and quick enough to run under valgrind --tool=callgrind with
// --toggle-collect=write_report_file* for repeatable instruction counts.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/load_core_phase.h"
#include "report/save_report.h"

namespace {

struct Options : CaseOptions {
    Options() { repeat = 5; }
};

Options parse(int argc, char** argv)
{
    Options o;
    parse_case_options(argc, argv, o);
    return o;
}


double timed_report(const std::string& path)
{
    std::filesystem::remove(path);
    ReportOptions options;
    options.displacement_section = options.stress_section = options.reaction_section = true;
    std::string error;
    const double t = seconds_now();
    if (!write_report_file(path, options, error))
        throw std::runtime_error(error);
    return seconds_now() - t;
}

double timed_plain_write(const std::string& path, const std::vector<char>& bytes)
{
    std::filesystem::remove(path);
    const double t = seconds_now();
    floor_write(path, bytes);
    return seconds_now() - t;
}

struct Range {
    double best = 1e300, worst = 0;
    void add(double s) { best = std::min(best, s); worst = std::max(worst, s); }
};

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parse(argc, argv);
        const std::string dir = case_workdir(o);
        run_load_core(dir);
        const std::string report = o.data + "/report_bench_report.dat";
        const std::string floor = o.data + "/report_bench_floor.dat";
        timed_report(report);
        const std::vector<char> bytes(std::filesystem::file_size(report), 'x');
        Range writer, plain;
        for (int i = 0; i < o.repeat; ++i) {
            writer.add(timed_report(report));
            plain.add(timed_plain_write(floor, bytes));
        }
        std::filesystem::remove(report);
        std::filesystem::remove(floor);
        std::printf("%d nodes, %d elements, ndof %d: report %.1f MB, %d runs of each, taken in turn\n",
                    o.size.nnodes, o.size.nelem, o.size.ndof, double(bytes.size()) / 1e6, o.repeat);
        std::printf("  %-28s best %7.3f s  worst %7.3f s\n", "write floor (plain write)", plain.best, plain.worst);
        std::printf("  %-28s best %7.3f s  worst %7.3f s  %5.1f x write floor\n", "report writer alone",
                    writer.best, writer.worst, writer.best / plain.best);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
