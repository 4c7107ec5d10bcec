// What the benchmarks share besides their phases: the synthetic working
// directories they write once and keep, the options that size them, and the
// best of several runs.
#pragma once

#include <charconv>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_phases.h"
#include "tools/writer/workdir_writer.h"

template <class T>
T option_number(const std::string& name, const char* text)
{
    T v{};
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, v);
    if (r.ec != std::errc() || r.ptr != end)
        throw std::runtime_error("bad value for " + name + ": " + text);
    return v;
}

// Takes one of --nodes --elements --ndof --steps --maxinc --support-every
// --load-law --seed; false for any other option.
bool size_option(const std::string& name, const char* value, SyntheticSize& size);

// The options of the benchmarks on the million-node case: --data DIR, the
// size options and --repeat N.
struct CaseOptions {
    CaseOptions();
    std::string data;
    SyntheticSize size;
    int repeat = 3;
};

// Reads argv into o. `flag`, when given, sees each option first and takes
// those that have no value (true when it took one).
void parse_case_options(int argc, char** argv, CaseOptions& o,
                        const std::function<bool(const std::string&)>& flag = {});

// Seconds on the steady clock.
double seconds_now();

// The directory of this size under data, written once; a stamp marks a
// complete write. Ends with '/'.
std::string cached_workdir(const std::string& data, const SyntheticSize& size);

// The working directory of the options' size under their data directory,
// which is made when missing; written once, as cached_workdir.
std::string case_workdir(const CaseOptions& o);

// The five result files of a working directory.
std::vector<std::string> result_paths(const std::string& directory);

// The run of least time; the first failed run when one fails.
PhaseResult best_of(int repeat, const std::function<PhaseOutput()>& phase,
                    const std::function<void(PhaseOutput&)>& summarize = {});
