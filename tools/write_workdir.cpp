// write_workdir DIR            the example frame (30 nodes, 40 elements, 200 steps)
// write_workdir DIR --synthetic [--nodes N --elements N --ndof N --steps N
//               --maxinc N --support-every N --load-law N --dt X --seed N --scale X]
//                              a large made-up directory, streamed to disk
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tools/writer/workdir_writer.h"

namespace {

// Prints both command forms on standard error; main returns 2 after each call.
void usage()
{
    std::fprintf(stderr,
                 "usage: write_workdir DIR\n"
                 "       write_workdir DIR --synthetic [--nodes N] [--elements N] [--ndof N] [--steps N]\n"
                 "                     [--maxinc N] [--support-every N] [--load-law N] [--dt X] [--seed N]\n"
                 "                     [--scale X]   (result values multiplied by X)\n");
}

// std::from_chars must consume the whole text, so an empty string, a leading space or a trailing
// unit throws, and so does an out-of-range value through the errc check; for example "--nodes 12k"
// fails because ptr stops at 'k'.
template <class T>
T number_option(const char* name, const char* text)
{
    T v{};
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, v);
    if (r.ec != std::errc() || r.ptr != end)
        throw std::runtime_error(std::string("bad value for ") + name + ": " + text);
    return v;
}

// Reads name/value pairs from argv[first] on; every option takes the next argument as its value,
// whatever it looks like, and a repeated option keeps its last value. Fields never given keep
// SyntheticSize's defaults, and the checks run only after all pairs are read.
SyntheticSize parse_synthetic(int argc, char** argv, int first)
{
    SyntheticSize s;
    for (int i = first; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc)
            throw std::runtime_error("missing value after " + opt);
        const char* v = argv[++i];
        if (opt == "--nodes") s.nnodes = number_option<int32_t>("--nodes", v);
        else if (opt == "--elements") s.nelem = number_option<int32_t>("--elements", v);
        else if (opt == "--ndof") s.ndof = number_option<int32_t>("--ndof", v);
        else if (opt == "--steps") s.nsteps = number_option<int32_t>("--steps", v);
        else if (opt == "--maxinc") s.maxinc = number_option<int32_t>("--maxinc", v);
        else if (opt == "--support-every") s.support_every = number_option<int32_t>("--support-every", v);
        else if (opt == "--load-law") s.load_law = number_option<int32_t>("--load-law", v);
        else if (opt == "--dt") s.dt = number_option<float>("--dt", v);
        else if (opt == "--seed") s.seed = number_option<uint64_t>("--seed", v);
        else if (opt == "--scale") s.scale = number_option<float>("--scale", v);
        else throw std::runtime_error("unknown option " + opt);
    }
    // Steps, dt, seed, scale and load law are not range-checked here.
    if (s.nnodes < 0 || s.nelem < 0 || s.maxinc < 0 || s.support_every < 0 || (s.ndof != 2 && s.ndof != 3))
        throw std::runtime_error("counts must not be negative and ndof must be 2 or 3");
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    // A first argument starting with '-' counts as a misplaced option, not as a directory name.
    if (argc < 2 || argv[1][0] == '-') {
        usage();
        return 2;
    }
    const std::string dir = argv[1];
    try {
        if (argc == 2) {
            write_workdir(dir, example_frame_model());
            std::printf("wrote the example frame to %s\n", dir.c_str());
            return 0;
        }
        // Any third argument other than --synthetic is a usage error (exit 2), while a bad option
        // value or a write failure throws and exits 1 below.
        if (std::strcmp(argv[2], "--synthetic") != 0) {
            usage();
            return 2;
        }
        const SyntheticSize s = parse_synthetic(argc, argv, 3);
        // The count is the expected total of the five binary result files, not of the control and
        // title files.
        const int64_t bytes = write_synthetic_workdir(dir, s);
        std::printf("wrote %d nodes, %d elements, %d steps (%.3f GB of result files) to %s\n", s.nnodes, s.nelem,
                    s.nsteps, double(bytes) / 1e9, dir.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_workdir: %s\n", e.what());
        return 1;
    }
    return 0;
}
