/*
 * Computes support reactions while el.unf is read step by step. prepare_reaction_scan flattens
 * each filled support slot's non-empty incidence slots into one force list with per-force signs
 * and an element-sorted index, and load_support_amplitudes reads the amplitudes of elastic
 * supports from p.unf. For each step, gather_element_forces must see every chunk in ascending
 * element order, walking the index with a shared cursor; then update_support_extremes sums each
 * support's forces, subtracts b x amplitude and updates its extremes. support_reaction_at_step
 * computes one node's reaction from forces handed over directly.
 */
#include "results/support_reactions.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "results/fatal_error.h"
#include "results/result_files.h"
#include "results/result_records.h"
#include "results/shared_state.h"
#include "results/support_table.h"
#include "results/table_memory.h"

namespace {

// The summed forces less b x amplitude (an elastic support under a dynamic
// load), then the modulus summed from direction 1 up, in 32-bit floats.
SupportReaction finish_reaction(SupportReaction r, int32_t ndof, const float* amplitude, float b)
{
    // A null amplitude leaves the components unchanged. For example, b 0.5, amplitude 4 and
    // component 10 give 10 - 2 = 8.
    if (amplitude) {
        for (int32_t j = 0; j < ndof; ++j) {
            const float dynamic_load = b * amplitude[j];
            r.components[j] = r.components[j] - dynamic_load;
        }
    }
    // Components beyond ndof stay 0 and are not summed. For example, components 3 and 4 give
    // sqrt(25) = 5.
    float sum = 0.0f;
    for (int32_t j = 0; j < ndof; ++j)
        sum = sum + r.components[j] * r.components[j];
    r.modulus = std::sqrt(sum);
    return r;
}

// R(j) := R(j) + direction(j) x (sign x axial_force) over the non-empty slots,
// an odd slot with +1 and an even slot with -1, then less b x amplitude, and
// the modulus summed from direction 1 up, all in 32-bit floats.
SupportReaction reaction_from_forces(int32_t node, const ElementForce* slot_forces, const float* amplitude, float b)
{
    const int32_t ndof = direction_count();
    const IncidentSlots& slots = node_table[std::size_t(node - 1)].incident_elements;
    SupportReaction r;
    // slot_forces is indexed by slot position, so it needs as many entries as the node has slots,
    // empty ones included.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] == 0)
            continue;
        // i is zero-based, so an even i is an odd slot number (slot 1 at [0]) and takes +1.
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        const ElementForce& f = slot_forces[i];
        for (int32_t j = 0; j < ndof; ++j)
            r.components[j] = r.components[j] + f.direction[j] * (sign * f.axial_force);
    }
    return finish_reaction(r, ndof, amplitude, b);
}

// The same sum over a support's non-empty slots, gathered in slot order with
// the sign already applied to axial_force.
template <int ND>
SupportReaction reaction_of(const ElementForce* forces, std::size_t count, const float* amplitude, float b)
{
    SupportReaction r;
    for (std::size_t k = 0; k < count; ++k)
        for (int j = 0; j < ND; ++j)
            r.components[j] = r.components[j] + forces[k].direction[j] * forces[k].axial_force;
    return finish_reaction(r, ND, amplitude, b);
}

template <int ND>
void gather_forces_of(ReactionScan& scan, int32_t first, int32_t last, const char* records)
{
    constexpr std::size_t record_bytes = 16 * ND + 112;
    // by_element is sorted by element and chunks come in ascending order, so every entry the
    // cursor reaches here has first <= element <= last. For example, with first 101, element 103
    // and ND 3 (160-byte records), the record starts at byte 320.
    while (scan.cursor < scan.by_element.size() && scan.by_element[scan.cursor].element <= last) {
        const IncidentSlot& slot = scan.by_element[scan.cursor++];
        const ElementRecord record =
            decode_element_record(records + std::size_t(slot.element - first) * record_bytes, ND);
        ElementForce& force = scan.forces[std::size_t(slot.force)];
        std::copy(record.direction, record.direction + ND, force.direction);
        // The sign is applied once here, so reaction_of only multiplies by direction.
        force.axial_force = scan.signs[std::size_t(slot.force)] * record.axial_force;
    }
}

// Orders the slots by element number, least significant digit first, each
// pass stable: a few passes over the slots instead of a comparison sort.
// Slots of one element may come in any order: each fills its own force.
void sort_by_element(std::vector<IncidentSlot>& slots)
{
    // Uses 11-bit digits, which gives 2048 buckets. A largest element of 5000 takes two passes
    // (5000 >> 11 is 2, and 5000 >> 22 is 0). Shifts 0, 11 and 22 allow three passes at most.
    constexpr int digit_bits = 11;
    constexpr uint32_t digit_mask = (1u << digit_bits) - 1;
    uint32_t largest = 0;
    for (const IncidentSlot& s : slots)
        largest = std::max(largest, uint32_t(s.element));
    std::vector<IncidentSlot> other;
    allocate_table([&] {
        reserve_table(other, slots.size());
        other.resize(slots.size());
    });
    std::vector<std::size_t> starts(std::size_t(1) << digit_bits);
    // With no slots, or a largest element of 0, no pass runs and slots stay as they are. Each pass
    // swaps, so the result always ends in slots.
    for (int shift = 0; shift < 32 && (largest >> shift) != 0; shift += digit_bits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const IncidentSlot& s : slots)
            ++starts[(uint32_t(s.element) >> shift) & digit_mask];
        std::size_t next = 0;
        // Turns bucket counts into start offsets: counts 2, 0, 3 give starts 0, 2, 2.
        for (std::size_t& start : starts)
            next += std::exchange(start, next);
        for (const IncidentSlot& s : slots)
            other[starts[(uint32_t(s.element) >> shift) & digit_mask]++] = s;
        slots.swap(other);
    }
}

void seed_extremes(SupportExtremes& slot, const SupportReaction& r)
{
    // Step 0 sets both extremes to the same reaction at time 0.
    slot.max_reaction = slot.min_reaction = r.modulus;
    std::copy(r.components, r.components + 3, slot.max_components);
    std::copy(r.components, r.components + 3, slot.min_components);
    slot.max_time = slot.min_time = 0.0f;
}

void update_extremes(SupportExtremes& slot, const SupportReaction& r, float time)
{
    // The comparisons are strict, so a tie keeps the earlier step's components and time.
    if (r.modulus > slot.max_reaction) {
        slot.max_reaction = r.modulus;
        std::copy(r.components, r.components + 3, slot.max_components);
        slot.max_time = time;
    }
    if (r.modulus < slot.min_reaction) {
        slot.min_reaction = r.modulus;
        std::copy(r.components, r.components + 3, slot.min_components);
        slot.min_time = time;
    }
}

} // namespace

void prepare_reaction_scan(ReactionScan& scan)
{
    // The forces are counted first so that the table sizes are checked before anything is
    // allocated.
    scan.supports = filled_support_slots();
    const int32_t maxinc = std::max(control_data.maxinc, 0);
    scan.cursor = 0;
    int64_t forces = 0;
    for (int32_t s = 0; s < scan.supports; ++s) {
        const IncidentSlots& slots = node_table[std::size_t(support_table[std::size_t(s)].node - 1)].incident_elements;
        forces += std::count_if(slots.begin(), slots.begin() + maxinc, [](int32_t e) { return e != 0; });
    }
    check_table_size(forces, int64_t(sizeof(ElementForce) + sizeof(IncidentSlot) + sizeof(float)));
    // Per slot this covers three amplitudes, one dynamic byte and one first_force entry, plus the
    // closing first_force entry.
    check_table_size(int64_t(scan.supports) + 1, 4 * 3 + 1 + sizeof(int64_t));
    allocate_table([&] {
        scan.amplitudes.assign(std::size_t(scan.supports) * 3, 0.0f);
        scan.dynamic.assign(std::size_t(scan.supports), 0);
        scan.first_force.assign(std::size_t(scan.supports) + 1, 0);
        scan.signs.clear();
        reserve_table(scan.signs, std::size_t(forces));
        reserve_table(scan.forces, std::size_t(forces));
        // Forces stay zero until the first step's chunks fill them.
        scan.forces.assign(std::size_t(forces), ElementForce{});
        scan.by_element.clear();
        reserve_table(scan.by_element, std::size_t(forces));
        for (int32_t s = 0; s < scan.supports; ++s) {
            const IncidentSlots& slots = node_table[std::size_t(support_table[std::size_t(s)].node - 1)].incident_elements;
            for (int32_t i = 0; i < maxinc; ++i) {
                if (slots[std::size_t(i)] == 0)
                    continue;
                // The force index is the current length of signs, so each support's forces are
                // contiguous in slot order, first_force[0] stays 0 and first_force[s+1] closes
                // slot s.
                scan.by_element.push_back({slots[std::size_t(i)], int64_t(scan.signs.size())});
                scan.signs.push_back(i % 2 == 0 ? 1.0f : -1.0f);
            }
            scan.first_force[std::size_t(s) + 1] = int64_t(scan.signs.size());
        }
    });
    // The index is sorted so that gather_forces_of can walk it with one cursor through chunks in
    // element order.
    sort_by_element(scan.by_element);
}

void load_support_amplitudes(const std::string& directory, ReactionScan& scan)
{
    // Without a load law, the amplitudes and dynamic stay zero for every slot.
    if (control_data.load_law <= 0)
        return;
    const int32_t ndof = direction_count();
    const int64_t record_bytes = amplitude_record_bytes();
    ResultFile file;
    RecordBlock block;
    for (int32_t s = 0; s < scan.supports; ++s) {
        const int32_t node = support_table[std::size_t(s)].node;
        if (!is_elastic_node(node))
            continue;
        // One open for all nodes: the same file, read in slot order.
        if (file.descriptor < 0)
            file = open_existing_result_file(directory + "p.unf", 7);
        float front[6];
        // Reads the first 2 x ndof floats of record `node`, and the second ndof of them are the
        // amplitude. With ndof 2, front[2] and front[3] are copied.
        read_fixed_record_front(file, block, node, record_bytes, front, 8 * std::size_t(ndof));
        std::copy(front + ndof, front + 2 * ndof, &scan.amplitudes[std::size_t(s) * 3]);
        scan.dynamic[std::size_t(s)] = 1;
    }
    close_result_file(file);
}

void gather_element_forces(ReactionScan& scan, int32_t first, int32_t count, const char* records)
{
    if (direction_count() == 3)
        gather_forces_of<3>(scan, first, first + count - 1, records);
    else
        gather_forces_of<2>(scan, first, first + count - 1, records);
}

void update_support_extremes(ReactionScan& scan, int32_t step)
{
    const bool three = direction_count() == 3;
    // The cursor is rewound so that the next step's chunks walk by_element from its start.
    scan.cursor = 0;
    float b = 0.0f;
    // b is computed once per step and shared by all supports.
    const bool law_loads = dynamic_load_factor(step, b);
    const float time = step_time(step);
    for (int32_t s = 0; s < scan.supports; ++s) {
        SupportExtremes& slot = support_table[std::size_t(s)];
        const float* amplitude =
            law_loads && scan.dynamic[std::size_t(s)] ? &scan.amplitudes[std::size_t(s) * 3] : nullptr;
        const int64_t begin = scan.first_force[std::size_t(s)];
        const std::size_t count = std::size_t(scan.first_force[std::size_t(s) + 1] - begin);
        const ElementForce* forces = scan.forces.data() + begin;
        const SupportReaction r =
            three ? reaction_of<3>(forces, count, amplitude, b) : reaction_of<2>(forces, count, amplitude, b);
        if (step == 0)
            seed_extremes(slot, r);
        else
            update_extremes(slot, r, time);
    }
}

bool dynamic_load_factor(int32_t step, float& b)
{
    const float t = step_time(step);
    // For example, omega 2, phase 0 and step time 0.5 give b = sin(1), about 0.841.
    if (control_data.load_law == 1) {
        b = std::sin(t * control_data.omega + control_data.phase);
        return true;
    }
    if (control_data.load_law == 2) {
        b = std::exp(t * control_data.omega);
        return true;
    }
    return false;
}

SupportReaction support_reaction_at_step(int32_t node, int32_t step, const float* amplitude,
                                         const ElementForce* slot_forces)
{
    float b = 0.0f;
    const bool law_loads = dynamic_load_factor(step, b);
    // Any law other than 1 or 2 drops the amplitude, so no dynamic load is subtracted.
    return reaction_from_forces(node, slot_forces, law_loads ? amplitude : nullptr, b);
}
