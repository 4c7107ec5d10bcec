// load_bench: times the load of a large working directory against the floor
// of one plain sequential read of its result files and against the literal
// record-by-record order. Writes the directory once and keeps it.
//
//   load_bench [--data DIR] [--nodes N] [--elements N] [--ndof N] [--steps N]
//              [--maxinc N] [--support-every N] [--load-law N] [--seed N]
//              [--repeat N] [--literal-part N] [--no-literal] [--no-growth]
//
// The literal order costs one system call per record; by default it walks
// one node, element and support slot in ten (--literal-part 1: all of them)
// and its time is scaled up by that factor.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/bench_data.h"
#include "bench/bench_phases.h"
#include "bench/load_core_phase.h"
#include "results/control_file.h"
#include "results/result_files.h"
#include "tools/writer/workdir_writer.h"

#ifndef BENCH_DATA_DIR
#define BENCH_DATA_DIR "bench-data"
#endif

namespace {

struct Options {
    std::string data = BENCH_DATA_DIR;
    SyntheticSize size;
    int repeat = 3;
    int32_t literal_part = 10;
    bool literal = true;
    bool growth = true;
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-literal") { o.literal = false; continue; }
        if (a == "--no-growth") { o.growth = false; continue; }
        if (i + 1 >= argc)
            throw std::runtime_error("missing value after " + a);
        const char* v = argv[++i];
        if (a == "--data") o.data = v;
        else if (size_option(a, v, o.size)) {}
        else if (a == "--repeat") o.repeat = option_number<int>(a, v);
        else if (a == "--literal-part") o.literal_part = option_number<int32_t>(a, v);
        else throw std::runtime_error("unknown option " + a);
    }
    if (o.repeat < 1)
        o.repeat = 1;
    if (o.literal_part < 1)
        o.literal_part = 1;
    return o;
}

void print_phase(const char* name, const PhaseResult& r)
{
    if (!r.ok) {
        std::printf("  %-8s FAILED\n", name);
        return;
    }
    std::printf("  %-8s %8.3f s  %7.3f GB read  %7.2f GB/s  %10lld read calls  peak RSS %7.1f MB (%+.1f MB)\n",
                name, r.seconds, double(r.bytes_read) / 1e9, double(r.bytes_read) / 1e9 / r.seconds,
                (long long)r.read_calls, double(r.peak_rss_kb) / 1024.0,
                double(r.peak_rss_kb - r.start_rss_kb) / 1024.0);
}

struct SizeRun {
    PhaseResult floor, load, literal;
};

SizeRun run_size(const Options& o, const SyntheticSize& s, bool with_literal)
{
    const std::string dir = cached_workdir(o.data, s);
    std::printf("\n%d nodes, %d elements, ndof %d, %d steps, maxinc %d, a support every %d nodes, load law %d\n",
                s.nnodes, s.nelem, s.ndof, s.nsteps, s.maxinc, s.support_every, s.load_law);
    std::printf("  result files %.3f GB in %s\n", double(synthetic_result_bytes(s)) / 1e9, dir.c_str());
    std::vector<char> buffer(std::size_t(8) << 20);
    floor_read(result_paths(dir), buffer);  // warm the page cache

    SizeRun run;
    // The floor reads in the load's own block size: the same reads without
    // the work. (A larger block is slower here, as the buffer then leaves the
    // cache between the copy and the next read.)
    run.floor = best_of(o.repeat, [&] {
        std::vector<char> b(result_block_bytes);
        floor_read(result_paths(dir), b);
        return PhaseOutput{};
    });
    run.load = best_of(
        o.repeat, [&] { return run_load_core(dir); },
        [&](PhaseOutput& out) { summarize_load_core(out, o.literal_part); });
    if (with_literal) {
        LiteralTables t;  // filled in the child
        run.literal = run_phase(
            [&] {
                read_control_file(1, dir);
                literal_load(dir, t, o.literal_part);
                return PhaseOutput{};
            },
            [&](PhaseOutput& out) {
                out.table_bytes = tables_bytes(t.nodes, t.elements, t.supports);
                out.digest = tables_digest(t.nodes, t.elements, t.supports, o.literal_part);
            });
    }
    if (with_literal && run.literal.ok && o.literal_part > 1) {
        // Scale the sampled walk to the whole model (the framed reads it
        // makes in full are a negligible part).
        run.literal.seconds *= o.literal_part;
        run.literal.bytes_read *= o.literal_part;
        run.literal.read_calls *= o.literal_part;
    }
    std::printf("  times are the best of %d runs, each in a fresh child process\n", o.repeat);
    if (with_literal && o.literal_part > 1)
        std::printf("  literal: one run over 1 in %d nodes, elements and support slots; time, bytes and calls x%d\n",
                    o.literal_part, o.literal_part);
    print_phase("floor", run.floor);
    print_phase("load", run.load);
    if (with_literal)
        print_phase("literal", run.literal);
    if (run.load.ok) {
        std::printf("  load tables %.2f MB; load peak RSS over its start %.2f MB; %lld progress bar stores\n",
                    double(run.load.table_bytes) / 1048576.0,
                    double(run.load.peak_rss_kb - run.load.start_rss_kb) / 1024.0, (long long)run.load.bar_stores);
        if (run.floor.ok)
            std::printf("  load / floor    = %.2f\n", run.load.seconds / run.floor.seconds);
        if (with_literal && run.literal.ok) {
            std::printf("  literal / load  = %.1f\n", run.literal.seconds / run.load.seconds);
            std::printf("  extremes of load and literal order: %s\n",
                        run.load.digest == run.literal.digest ? "identical" : "DIFFERENT");
        }
    }
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parse(argc, argv);
        const SizeRun first = run_size(o, o.size, o.literal);
        if (o.growth) {
            SyntheticSize twice = o.size;
            twice.nsteps = o.size.nsteps * 2;
            const SizeRun second = run_size(o, twice, false);
            if (first.load.ok && second.load.ok) {
                std::printf("\ngrowth at twice the steps: load time x%.2f, floor time x%.2f, "
                            "load peak RSS x%.2f (%.1f MB, then %.1f MB)\n",
                            second.load.seconds / first.load.seconds, second.floor.seconds / first.floor.seconds,
                            double(second.load.peak_rss_kb) / double(first.load.peak_rss_kb),
                            double(first.load.peak_rss_kb) / 1024.0, double(second.load.peak_rss_kb) / 1024.0);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
