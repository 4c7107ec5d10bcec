#include "bench/bench_data.h"

#include <cstdio>
#include <filesystem>

namespace {

std::string size_name(const SyntheticSize& s)
{
    return "n" + std::to_string(s.nnodes) + "_e" + std::to_string(s.nelem) + "_d" + std::to_string(s.ndof) + "_s" +
           std::to_string(s.nsteps) + "_i" + std::to_string(s.maxinc) + "_p" + std::to_string(s.support_every) +
           "_l" + std::to_string(s.load_law) + "_r" + std::to_string(s.seed);
}

}  // namespace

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

std::string cached_workdir(const std::string& data, const SyntheticSize& s)
{
    const std::string dir = data + "/" + size_name(s) + "/";
    const std::string stamp = dir + "complete";
    if (std::filesystem::exists(stamp))
        return dir;
    std::printf("writing %s (%.2f GB) ...\n", dir.c_str(), double(synthetic_result_bytes(s)) / 1e9);
    std::fflush(stdout);
    write_synthetic_workdir(dir, s);
    std::FILE* f = std::fopen(stamp.c_str(), "w");
    if (f)
        std::fclose(f);
    return dir;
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
        if (!r.ok)
            return r;
        if (!best.ok || r.seconds < best.seconds)
            best = r;
    }
    return best;
}
