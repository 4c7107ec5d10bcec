/*
 * Turns benchmark options into a SyntheticSize and a data directory, writes the synthetic working
 * directory for that size once and reuses it on later runs, and keeps the fastest of repeated
 * phase runs. parse_case_options offers each option first to the caller's flag callback, then to
 * size_option, then to its own options. case_workdir makes the data directory and defers to
 * cached_workdir, which names a directory per size and treats a stamp file as proof that the write
 * finished. best_of leaves the isolation of each run to run_phase.
 */
#include "bench/bench_data.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

// Every size field, seed included, goes into the name, so any change of size gets its own cache
// directory; e.g. nnodes 10, nelem 20, ndof 3, nsteps 2, maxinc 4, support_every 5, load_law 1,
// seed 7 gives n10_e20_d3_s2_i4_p5_l1_r7.
std::string size_name(const SyntheticSize& s)
{
    return "n" + std::to_string(s.nnodes) + "_e" + std::to_string(s.nelem) + "_d" + std::to_string(s.ndof) + "_s" +
           std::to_string(s.nsteps) + "_i" + std::to_string(s.maxinc) + "_p" + std::to_string(s.support_every) +
           "_l" + std::to_string(s.load_law) + "_r" + std::to_string(s.seed);
}

}  // namespace

// option_number throws on a malformed, trailing-garbage or out-of-range value, so a known size
// option with a bad value ends parsing with an exception rather than a false return.
bool size_option(const std::string& a, const char* v, SyntheticSize& size)
{
    if (a == "--nodes") size.nnodes = option_number<int32_t>(a, v);
    else if (a == "--elements") size.nelem = option_number<int32_t>(a, v);
    else if (a == "--ndof") size.ndof = option_number<int32_t>(a, v);
    else if (a == "--steps") size.nsteps = option_number<int32_t>(a, v);
    else if (a == "--maxinc") size.maxinc = option_number<int32_t>(a, v);
    else if (a == "--support-every") size.support_every = option_number<int32_t>(a, v);
    else if (a == "--load-law") size.load_law = option_number<int32_t>(a, v);
    else if (a == "--seed") size.seed = option_number<uint64_t>(a, v);
    else return false;
    return true;
}

// Only nnodes, nelem, nsteps and ndof are set here; the other size fields keep their defaults from
// SyntheticSize.
CaseOptions::CaseOptions() : data(BENCH_DATA_DIR)
{
    size.nnodes = size.nelem = 1000000;
    size.nsteps = 3;
    size.ndof = 3;
}

void parse_case_options(int argc, char** argv, CaseOptions& o,
                        const std::function<bool(const std::string&)>& flag)
{
    // Any option the flag does not take consumes the next argument as its value, so an unknown
    // option given last is reported as missing a value rather than as unknown.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (flag && flag(a))
            continue;
        if (i + 1 >= argc)
            throw std::runtime_error("missing value after " + a);
        const char* v = argv[++i];
        if (a == "--data") o.data = v;
        else if (size_option(a, v, o.size)) {}
        else if (a == "--repeat") o.repeat = std::max(1, option_number<int>(a, v));
        else throw std::runtime_error("unknown option " + a);
    }
}

double seconds_now()
{
    // The steady clock's epoch is unspecified, so only the difference of two readings means
    // anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string cached_workdir(const std::string& data, const SyntheticSize& s)
{
    const std::string dir = data + "/" + size_name(s) + "/";
    const std::string stamp = dir + "complete";
    // The stamp is created only after write_synthetic_workdir returns, so an interrupted write
    // leaves no stamp and the whole directory is written again next time.
    if (std::filesystem::exists(stamp))
        return dir;
    std::printf("writing %s (%.2f GB) ...\n", dir.c_str(), double(synthetic_result_bytes(s)) / 1e9);
    std::fflush(stdout);
    write_synthetic_workdir(dir, s);
    // If the stamp cannot be created the directory is still returned; it is then rewritten on the
    // next run.
    std::FILE* f = std::fopen(stamp.c_str(), "w");
    if (f)
        std::fclose(f);
    return dir;
}

std::string case_workdir(const CaseOptions& o)
{
    std::filesystem::create_directories(o.data);
    return cached_workdir(o.data, o.size);
}

std::vector<std::string> result_paths(const std::string& dir)
{
    return {dir + "nei.unf", dir + "u01.unf", dir + "elem0.unf", dir + "el.unf", dir + "p.unf"};
}

PhaseResult best_of(int repeat, const std::function<PhaseOutput()>& phase,
                    const std::function<void(PhaseOutput&)>& summarize)
{
    PhaseResult best;
    for (int i = 0; i < repeat; ++i) {
        PhaseResult r = run_phase(phase, summarize);
        // A failed run ends the loop at once and is returned as it is, so ok is false even when
        // earlier runs succeeded.
        if (!r.ok)
            return r;
        // best starts with ok false, so the first successful run is taken whatever its time.
        if (!best.ok || r.seconds < best.seconds)
            best = r;
    }
    // With repeat 0 or below the loop never runs and a default PhaseResult with ok false comes
    // back.
    return best;
}
