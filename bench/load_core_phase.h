// The load core as the load handler runs it: control file, result files and
// reactions, with a progress callback that drives a 16-bit bar.
#pragma once

#include <string>

#include "bench/bench_phases.h"

// digest_stride: the stride of the literal walk the digest is compared with.
PhaseOutput run_load_core(const std::string& directory, int32_t digest_stride);
