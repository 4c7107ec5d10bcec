// Record layouts of u01.unf, el.unf and p.unf (little-endian 32-bit items,
// no padding), the time of a step and the one place that says which item of
// an el.unf record is the element's stress.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "results/shared_state.h"

static_assert(std::endian::native == std::endian::little, "result files are read in place as little-endian");

// Every test of the number of directions asks whether ndof is 3.
inline int32_t direction_count() { return control_data.ndof == 3 ? 3 : 2; }

// Record lengths in bytes, and the bytes of their fronts that are read.
inline int64_t displacement_record_bytes() { return 32 * int64_t(direction_count()); }
inline int64_t element_record_bytes() { return 16 * int64_t(direction_count()) + 112; }
inline int64_t amplitude_record_bytes() { return 32 * int64_t(direction_count()); }

// The time of step k: k as a 32-bit float times dt, rounded once.
inline float step_time(int32_t step) { return float(step) * control_data.dt; }

// The front of an el.unf record.
struct ElementRecord {
    float direction[3] = {0, 0, 0};
    float item_1 = 0;
    float axial_force = 0;
    int32_t item_3 = 0;
    float item_4 = 0;
    float item_5 = 0;
    float item_6 = 0;
    float item_7 = 0;
};

inline ElementRecord decode_element_record(const char* bytes, int32_t ndof)
{
    ElementRecord r;
    std::memcpy(r.direction, bytes, 4 * std::size_t(ndof));
    const char* rest = bytes + 4 * ndof;
    std::memcpy(&r.item_1, rest, 4);
    std::memcpy(&r.axial_force, rest + 4, 4);
    std::memcpy(&r.item_3, rest + 8, 4);
    std::memcpy(&r.item_4, rest + 12, 4);
    std::memcpy(&r.item_5, rest + 16, 4);
    std::memcpy(&r.item_6, rest + 20, 4);
    std::memcpy(&r.item_7, rest + 24, 4);
    return r;
}

// The element's stress in its record of a step: item_4 in the step-0 record,
// item_6 in the records of later steps.
inline float stress_value_of(const ElementRecord& record, int32_t step)
{
    return step == 0 ? record.item_4 : record.item_6;
}
