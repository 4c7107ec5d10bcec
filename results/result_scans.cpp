#include "results/result_scans.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>

#include "results/fatal_error.h"
#include "results/result_files.h"
#include "results/result_records.h"
#include "results/shared_state.h"
#include "results/step_pass.h"
#include "results/table_memory.h"

namespace {

int32_t at_least_zero(int32_t n) { return std::max(n, 0); }

// a where mask is set, b elsewhere, bit for bit and without a branch: the
// running extremes change at few steps, and an unpredicted branch costs more
// than the select.
inline __m128 select_bits(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

void check_incident_elements(const std::string& path, int32_t node, const IncidentSlots& slots)
{
    const int32_t nelem = at_least_zero(control_data.nelem);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] < 0 || slots[i] > nelem)
            fatal_data_error(path, "incident element " + std::to_string(slots[i]) + " in slot " +
                                       std::to_string(i + 1) + " of node " + std::to_string(node) +
                                       " is outside 0.." + std::to_string(nelem));
    }
}

// One node's extremes at a later step, direction by direction: a
// displacement of larger modulus replaces the extreme and takes the time.
template <int ND>
void node_step(NodeExtremes& node, const float* displacement, __m128 at_time, __m128 modulus_bits)
{
#pragma GCC unroll 3
    for (int j = 0; j < ND; ++j) {
        const __m128 d = _mm_load_ss(displacement + j);
        const __m128 e = _mm_load_ss(&node.extreme_displacement[j]);
        const __m128 larger = _mm_cmpgt_ss(_mm_and_ps(d, modulus_bits), _mm_and_ps(e, modulus_bits));
        _mm_store_ss(&node.extreme_displacement[j], select_bits(larger, d, e));
        _mm_store_ss(&node.extreme_time[j], select_bits(larger, at_time, _mm_load_ss(&node.extreme_time[j])));
    }
}

// The same for three directions at once. The six floats from
// extreme_displacement[0] on are e0 e1 e2 t0 t1 t2: the first four and the
// last two are each handled as one vector.
template <>
void node_step<3>(NodeExtremes& node, const float* displacement, __m128 at_time, __m128 modulus_bits)
{
    static_assert(offsetof(NodeExtremes, extreme_time) == offsetof(NodeExtremes, extreme_displacement) + 12);
    float* e = node.extreme_displacement;
    const __m128 d = _mm_loadu_ps(displacement);  // d0 d1 d2, then the record's next item
    const __m128 front = _mm_loadu_ps(e);         // e0 e1 e2 t0
    const __m128 larger = _mm_cmpgt_ps(_mm_and_ps(d, modulus_bits), _mm_and_ps(front, modulus_bits));
    // Lane 3 takes the time where direction 1 took the displacement.
    const __m128 front_mask = _mm_shuffle_ps(larger, larger, _MM_SHUFFLE(0, 2, 1, 0));
    const __m128 front_new = _mm_shuffle_ps(d, _mm_unpacklo_ps(_mm_movehl_ps(d, d), at_time), _MM_SHUFFLE(1, 0, 1, 0));
    _mm_storeu_ps(e, select_bits(front_mask, front_new, front));
    const __m128 back = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(e + 4)));  // t1 t2
    const __m128 back_mask = _mm_shuffle_ps(larger, larger, _MM_SHUFFLE(2, 1, 2, 1));
    _mm_store_sd(reinterpret_cast<double*>(e + 4),
                 _mm_castps_pd(select_bits(back_mask, _mm_shuffle_ps(at_time, at_time, 0), back)));
}

// One step's block of u01.unf records, for nodes first..first+count-1, with
// ND directions. Step 0 seeds the extremes.
template <int ND>
void node_displacements_of(int32_t first, int32_t count, const char* records, int32_t step)
{
    constexpr std::size_t record_bytes = 32 * ND;
    NodeExtremes* nodes = node_table.data() + (first - 1);
    if (step == 0) {
        for (int32_t i = 0; i < count; ++i) {
            std::memcpy(nodes[i].extreme_displacement, records + std::size_t(i) * record_bytes, 4 * ND);
            for (int j = 0; j < ND; ++j)
                nodes[i].extreme_time[j] = 0.0f;
        }
        return;
    }
    const __m128 at_time = _mm_set_ss(step_time(step));
    const __m128 modulus_bits = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (int32_t i = 0; i < count; ++i)
        node_step<ND>(nodes[i], reinterpret_cast<const float*>(records + std::size_t(i) * record_bytes), at_time,
                      modulus_bits);
}

// One element's extremes at a later step with stress s (in every lane):
// beyond an extreme it replaces it and takes the first time, equal to it it
// takes the last time. The six floats from max_stress on are max min, max
// first, max last, min first, min last: the first four and the last two are
// each handled as one vector.
void element_step(ElementExtremes& element, __m128 s, __m128 at_time)
{
    static_assert(offsetof(ElementExtremes, min_stress) == offsetof(ElementExtremes, max_stress) + 4 &&
                  offsetof(ElementExtremes, max_time_first) == offsetof(ElementExtremes, max_stress) + 8 &&
                  offsetof(ElementExtremes, max_time_last) == offsetof(ElementExtremes, max_stress) + 12 &&
                  offsetof(ElementExtremes, min_time_first) == offsetof(ElementExtremes, max_stress) + 16 &&
                  offsetof(ElementExtremes, min_time_last) == offsetof(ElementExtremes, max_stress) + 20);
    float* x = &element.max_stress;
    const __m128 front = _mm_loadu_ps(x);
    const __m128 back = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(x + 4)));
    const __m128 beyond = _mm_move_ss(_mm_cmplt_ps(s, front), _mm_cmpgt_ps(s, front));  // above max, below min
    const __m128 paired = _mm_unpacklo_ps(beyond, _mm_cmpeq_ps(s, front));  // above, at max, below, at min
    const __m128 front_mask = _mm_shuffle_ps(beyond, paired, _MM_SHUFFLE(1, 0, 1, 0));
    _mm_storeu_ps(x, select_bits(front_mask, _mm_shuffle_ps(s, at_time, 0), front));
    _mm_store_sd(reinterpret_cast<double*>(x + 4),
                 _mm_castps_pd(select_bits(_mm_movehl_ps(paired, paired), at_time, back)));
}

// The stress extremes of one step's block of el.unf records with ND
// directions.
template <int ND>
void element_stresses_of(int32_t first, int32_t count, const char* records, int32_t step)
{
    constexpr std::size_t record_bytes = 16 * ND + 112;
    ElementExtremes* elements = element_table.data() + (first - 1);
    if (step == 0) {
        for (int32_t i = 0; i < count; ++i) {
            const float s = stress_value_of(decode_element_record(records + std::size_t(i) * record_bytes, ND), 0);
            ElementExtremes& element = elements[i];
            element.max_stress = element.min_stress = s;
            element.max_time_first = element.max_time_last = 0.0f;
            element.min_time_first = element.min_time_last = 0.0f;
        }
        return;
    }
    const __m128 at_time = _mm_set1_ps(step_time(step));
    for (int32_t i = 0; i < count; ++i) {
        const float s = stress_value_of(decode_element_record(records + std::size_t(i) * record_bytes, ND), step);
        element_step(elements[i], _mm_set1_ps(s), at_time);
    }
}

} // namespace

int32_t progress_step_stride(int32_t nsteps)
{
    return std::max(1, nsteps / 1000);
}

bool progress_due(int32_t step, int32_t steps_read, int32_t stride)
{
    return step + 1 == steps_read || (step + 1) % stride == 0;
}

void read_node_incidences(const std::string& directory)
{
    const int32_t nnodes = at_least_zero(control_data.nnodes);
    const int32_t maxinc = at_least_zero(control_data.maxinc);
    check_table_size(nnodes, int64_t(sizeof(NodeExtremes)));
    check_table_size(int64_t(nnodes) * int64_t(maxinc), 4);
    std::vector<NodeExtremes>().swap(node_table);
    ResultFile file = open_existing_result_file(directory + "nei.unf", 1);
    // The table grows record by record, never beyond the records the file
    // can hold (two counts and maxinc integers each): nnodes alone is not
    // trusted for memory.
    const std::size_t slot_bytes = 4 * std::size_t(maxinc);
    const int64_t fewest_record_bytes = 8 + int64_t(slot_bytes);
    allocate_table(
        [&] { reserve_table(node_table, std::size_t(std::min<int64_t>(nnodes, file.size / fewest_record_bytes))); });
    SequentialReader reader;
    start_sequential_reader(reader, file, 0);
    for (int32_t m = 1; m <= nnodes; ++m) {
        const int32_t count = begin_framed_record(reader, slot_bytes);
        allocate_table([&] { node_table.emplace_back().incident_elements.assign(std::size_t(maxinc), 0); });
        IncidentSlots& slots = node_table.back().incident_elements;
        end_framed_record(reader, count, slots.data(), slot_bytes);
        check_incident_elements(file.path, m, slots);
    }
    finish_sequential_reader(reader);
    close_result_file(file);
}

void scan_node_displacements(const std::string& directory, const ProgressCallback& progress)
{
    const int32_t nnodes = at_least_zero(control_data.nnodes);
    const int32_t nsteps = control_data.nsteps;
    const int32_t ndof = direction_count();
    const int64_t record_bytes = displacement_record_bytes();
    ResultFile file = open_existing_result_file(directory + "u01.unf", 1);
    require_fixed_records(file, stored_record_count(nnodes, nsteps), record_bytes);
    if (nnodes > 0) {
        const int32_t steps_read = std::max(nsteps, 1);
        const int32_t stride = progress_step_stride(steps_read);
        pass_over_steps(
            file, nnodes, record_bytes, steps_read,
            [&](int32_t first, int32_t count, const char* records, int32_t k) {
                if (ndof == 3)
                    node_displacements_of<3>(first, count, records, k);
                else
                    node_displacements_of<2>(first, count, records, k);
            },
            [&](int32_t k) {
                if (progress && progress_due(k, steps_read, stride))
                    progress(nsteps > 0 ? int64_t(k + 1) * nnodes : int64_t(nnodes) * nsteps);
            });
    }
    close_result_file(file);
}

void read_element_end_nodes(const std::string& directory)
{
    const int32_t nelem = at_least_zero(control_data.nelem);
    check_table_size(nelem, int64_t(sizeof(ElementExtremes)));
    std::vector<ElementExtremes>().swap(element_table);
    ResultFile file = open_or_create_result_file(directory + "elem0.unf", 2);
    // node1, node2, then four floats that are not used; with the two counts
    // a record takes 32 bytes at least. The table grows record by record, as
    // for the nodes.
    int32_t items[6];
    const int64_t fewest_record_bytes = 8 + int64_t(sizeof items);
    allocate_table(
        [&] { reserve_table(element_table, std::size_t(std::min<int64_t>(nelem, file.size / fewest_record_bytes))); });
    SequentialReader reader;
    start_sequential_reader(reader, file, 0);
    for (int32_t e = 1; e <= nelem; ++e) {
        read_framed_record(reader, items, sizeof items);
        allocate_table([&] { element_table.emplace_back(); });
        element_table.back().node1 = items[0];
        element_table.back().node2 = items[1];
    }
    finish_sequential_reader(reader);
    close_result_file(file);
}

void update_element_stresses(int32_t first, int32_t count, const char* records, int32_t step)
{
    if (direction_count() == 3)
        element_stresses_of<3>(first, count, records, step);
    else
        element_stresses_of<2>(first, count, records, step);
}
