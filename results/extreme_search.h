// Extreme searches over x(1..n), stored at x[0..n-1]. Each returns the
// extreme and writes the ascending 1-based indices of every position that
// equals it to indices[0..count-1] (the caller gives room for n).
#pragma once

#include <cstdint>

float max_with_indices(int32_t n, const float* x, int32_t* indices, int32_t& count);
// Returns the largest magnitude (never negative); lists every |x(k)| equal to it.
float max_abs_with_indices(int32_t n, const float* x, int32_t* indices, int32_t& count);
float min_with_indices(int32_t n, const float* x, int32_t* indices, int32_t& count);
