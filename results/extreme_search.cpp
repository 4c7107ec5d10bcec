#include "results/extreme_search.h"

#include <cmath>

// Two passes: find the extreme with strict ordered comparisons (a NaN never
// wins, a NaN first value stays), then list every index that equals it
// (ordered equality: -0.0 equals +0.0, NaN equals nothing).

namespace {

float identity(float v) { return v; }
float magnitude(float v) { return std::fabs(v); }
bool greater(float a, float b) { return a > b; }
bool less(float a, float b) { return a < b; }

template <typename Value, typename Better>
float extreme_with_indices(int32_t n, const float* x, int32_t* indices, int32_t& count,
                           Value value, Better better)
{
    count = 0;
    if (n < 1)
        return 0.0f;
    float a = value(x[0]);
    for (int32_t i = 1; i < n; ++i)
        if (better(value(x[i]), a))
            a = value(x[i]);
    for (int32_t k = 0; k < n; ++k)
        if (value(x[k]) == a)
            indices[count++] = k + 1;
    return a;
}

}  // namespace

float max_with_indices(int32_t n, const float* x, int32_t* indices, int32_t& count)
{
    return extreme_with_indices(n, x, indices, count, identity, greater);
}

float max_abs_with_indices(int32_t n, const float* x, int32_t* indices, int32_t& count)
{
    return extreme_with_indices(n, x, indices, count, magnitude, greater);
}

float min_with_indices(int32_t n, const float* x, int32_t* indices, int32_t& count)
{
    return extreme_with_indices(n, x, indices, count, identity, less);
}
