// program_bench: the whole program offscreen on a large working directory:
// BEGIN (the load handler, its page set-ups and the events they leave) and
// SAVE (the save handler writing every section), each against its floor
// from the same run: one plain read of the result files, one plain write of
// as many bytes as the report has. Then the same at a tenth of the size,
// and how each figure grows.
//
//   program_bench [--data DIR] [--nodes N] [--elements N] [--ndof N] [--steps N]
//                 [--maxinc N] [--support-every N] [--load-law N] [--seed N]
//                 [--repeat N] [--no-growth]
//
// Every run is a fresh child process, so that its peak resident memory
// (VmHWM) is its own; times are the best of --repeat runs (default 3).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/bench_phases.h"
#include "bench/load_core_phase.h"
#include "bench/program_phases.h"
#include "results/result_files.h"

namespace {

struct Options : CaseOptions {
    bool growth = true;
};

Options parse(int argc, char** argv)
{
    Options o;
    parse_case_options(argc, argv, o, [&](const std::string& a) {
        if (a != "--no-growth")
            return false;
        o.growth = false;
        return true;
    });
    return o;
}

// One plain write of the buffer into a new file, closed.
PhaseOutput plain_write(const std::string& path, const std::vector<char>& bytes)
{
    floor_write(path, bytes);
    return PhaseOutput{};
}

PhaseResult write_floor(const std::string& path, int64_t bytes, int repeat)
{
    const std::vector<char> buffer(std::size_t(std::max<int64_t>(bytes, 0)), 'x');
    PhaseResult best;
    for (int i = 0; i < repeat; ++i) {
        std::filesystem::remove(path);
        const PhaseResult r = run_phase([&] { return plain_write(path, buffer); });
        if (!r.ok)
            return r;
        if (!best.ok || r.seconds < best.seconds)
            best = r;
    }
    std::filesystem::remove(path);
    return best;
}

struct SizeRun {
    SyntheticSize size;
    int64_t result_bytes = 0;
    PhaseResult read_floor, write_floor, load_core;
    ProgramRun program;  // best time of each phase, largest peaks
    ProgramParts parts;  // best time of each part
};

void keep_best(ProgramRun& best, const ProgramRun& r)
{
    if (!best.ok) {
        best = r;
        return;
    }
    best.load_and_pages = std::min(best.load_and_pages, r.load_and_pages);
    best.save = std::min(best.save, r.save);
    best.start_rss_kb = std::max(best.start_rss_kb, r.start_rss_kb);
    best.load_peak_kb = std::max(best.load_peak_kb, r.load_peak_kb);
    best.save_peak_kb = std::max(best.save_peak_kb, r.save_peak_kb);
}

void keep_best(ProgramParts& best, const ProgramParts& r)
{
    if (!best.ok) {
        best = r;
        return;
    }
    best.control = std::min(best.control, r.control);
    best.load_core = std::min(best.load_core, r.load_core);
    for (int i = 0; i < 3; ++i)
        best.pages[i] = std::min(best.pages[i], r.pages[i]);
    best.click = std::min(best.click, r.click);
    best.events = std::min(best.events, r.events);
    best.report = std::min(best.report, r.report);
}

SizeRun run_size(const Options& o, const SyntheticSize& s)
{
    SizeRun run;
    run.size = s;
    const std::string dir = cached_workdir(o.data, s);
    const std::string report = o.data + "/program_bench_report.dat";
    run.result_bytes = synthetic_result_bytes(s);
    std::vector<char> warm(std::size_t(8) << 20);
    floor_read(result_paths(dir), warm);  // the page cache holds the files from here on

    run.read_floor = best_of(o.repeat, [&] {
        std::vector<char> b(result_block_bytes);
        floor_read(result_paths(dir), b);
        return PhaseOutput{};
    });
    run.load_core = best_of(
        o.repeat, [&] { return run_load_core(dir); }, [](PhaseOutput& out) { summarize_load_core(out, 1); });
    // The breakdown and the program taken in turn, so that the report writer
    // alone and SAVE see the same state of the machine.
    for (int i = 0; i < o.repeat; ++i) {
        const ProgramParts p = run_program_parts(dir, report);
        if (!p.ok)
            throw std::runtime_error("the breakdown run failed on " + dir);
        keep_best(run.parts, p);
        const ProgramRun r = run_program(dir, report);
        if (!r.ok)
            throw std::runtime_error("the program run failed on " + dir);
        keep_best(run.program, r);
    }
    run.write_floor = write_floor(report, run.program.report_bytes, o.repeat);
    return run;
}

double mb(int64_t kb) { return double(kb) / 1024.0; }

void print_size(const SizeRun& r, int repeat)
{
    const SyntheticSize& s = r.size;
    const double rf = r.read_floor.seconds, wf = r.write_floor.seconds;
    std::printf("\n%d nodes, %d elements, ndof %d, %d steps, maxinc %d, a support every %d nodes\n", s.nnodes,
                s.nelem, s.ndof, s.nsteps, s.maxinc, s.support_every);
    std::printf("  result files %.1f MB, report %.1f MB; best of %d runs, each in a fresh child process\n",
                double(r.result_bytes) / 1e6, double(r.program.report_bytes) / 1e6, repeat);
    std::printf("  %-40s %8.3f s\n", "read floor (plain read of the files)", rf);
    std::printf("  %-40s %8.3f s\n", "write floor (plain write, report size)", wf);
    std::printf("  %-40s %8.3f s  %6.1f x read floor   peak RSS %7.1f MB (tables %.1f MB)\n", "load core (load_bench)",
                r.load_core.seconds, r.load_core.seconds / rf, mb(r.load_core.peak_rss_kb),
                double(r.load_core.table_bytes) / 1048576.0);
    std::printf("  %-40s %8.3f s  %6.1f x read floor   peak RSS %7.1f MB (%.1f MB at start)\n",
                "BEGIN: load and page set-ups", r.program.load_and_pages, r.program.load_and_pages / rf,
                mb(r.program.load_peak_kb), mb(r.program.start_rss_kb));
    std::printf("  %-40s %8.3f s  %6.1f x write floor  peak RSS %7.1f MB\n", "SAVE: every section",
                r.program.save, r.program.save / wf, mb(r.program.save_peak_kb));
    const ProgramParts& p = r.parts;
    std::printf("  breakdown inside BEGIN's handler:\n");
    const std::pair<const char*, double> parts[] = {
        {"control file", p.control},          {"load core with progress dialog", p.load_core},
        {"displacement page set-up", p.pages[0]}, {"stress page set-up", p.pages[1]},
        {"reaction page set-up", p.pages[2]},
        {"layer's writes after the handler", p.click - p.control - p.load_core - p.pages[0] - p.pages[1] - p.pages[2]},
        {"events until idle", p.events},
        {"report writer alone", p.report},
    };
    for (const auto& [name, seconds] : parts)
        std::printf("    %-38s %8.3f s\n", name, seconds);
}

void print_growth(const SizeRun& small, const SizeRun& large)
{
    const double n = double(large.size.nnodes) / double(small.size.nnodes);
    std::printf("\ngrowth from %d to %d nodes (x%.0f the entities):\n", small.size.nnodes, large.size.nnodes, n);
    const std::pair<const char*, std::pair<double, double>> rows[] = {
        {"read floor", {small.read_floor.seconds, large.read_floor.seconds}},
        {"write floor", {small.write_floor.seconds, large.write_floor.seconds}},
        {"load core", {small.load_core.seconds, large.load_core.seconds}},
        {"BEGIN: load and page set-ups", {small.program.load_and_pages, large.program.load_and_pages}},
        {"SAVE: every section", {small.program.save, large.program.save}},
        {"displacement page set-up", {small.parts.pages[0], large.parts.pages[0]}},
        {"stress page set-up", {small.parts.pages[1], large.parts.pages[1]}},
        {"reaction page set-up", {small.parts.pages[2], large.parts.pages[2]}},
        {"peak RSS after SAVE", {double(small.program.save_peak_kb), double(large.program.save_peak_kb)}},
        {"peak RSS over the start",
         {double(small.program.save_peak_kb - small.program.start_rss_kb),
          double(large.program.save_peak_kb - large.program.start_rss_kb)}},
    };
    for (const auto& [name, v] : rows)
        std::printf("  %-32s x%6.2f\n", name, v.second / v.first);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parse(argc, argv);
        std::filesystem::create_directories(o.data);
        const SizeRun large = run_size(o, o.size);
        print_size(large, o.repeat);
        if (o.growth) {
            SyntheticSize tenth = o.size;
            tenth.nnodes = std::max(1, o.size.nnodes / 10);
            tenth.nelem = std::max(1, o.size.nelem / 10);
            const SizeRun small = run_size(o, tenth);
            print_size(small, o.repeat);
            print_growth(small, large);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "program_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
