// The load core as the load handler runs it: control file, result files and
// reactions, with a progress callback that drives a 16-bit bar.
#pragma once

#include <string>

#include "bench/bench_phases.h"

// The load; out gets the progress bar's stores.
PhaseOutput run_load_core(const std::string& directory);
// What the load left in the tables, once the clock has stopped. digest_stride:
// the stride of the literal walk the digest is compared with.
void summarize_load_core(PhaseOutput& out, int32_t digest_stride);
