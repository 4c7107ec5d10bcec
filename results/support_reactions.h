// Support reactions: the reaction of a support node at one step, summed over
// its incident elements' el.unf records of that step less the dynamic nodal
// load of an elastic support, and the running extremes of every support slot.
//
// The pass over el.unf hands each step's records over in element order
// (gather_element_forces, chunk by chunk), then update_support_extremes
// computes every support node's reaction at that step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// direction(1..ndof) and axial_force of one el.unf record.
struct ElementForce {
    float direction[3] = {0, 0, 0};
    float axial_force = 0;
};

struct SupportReaction {
    float components[3] = {0, 0, 0};  // X, Y, Z; beyond ndof 0
    float modulus = 0;
};

// Force `force` of the scan takes element `element`'s record.
struct IncidentSlot {
    int32_t element = 0;
    int64_t force = 0;
};

// Working values of one reaction scan, for the filled support slots. Each
// support keeps only its non-empty incidence slots, in slot order.
struct ReactionScan {
    int32_t supports = 0;                  // filled slots of support_table
    std::vector<float> amplitudes;         // 3 per slot: the node's load_amplitude
    std::vector<unsigned char> dynamic;    // per slot: the node takes a dynamic load
    std::vector<int64_t> first_force;      // supports + 1: slot s owns forces [first_force[s], first_force[s+1])
    std::vector<float> signs;              // per force: +1 for an odd incidence slot, -1 for an even one
    std::vector<ElementForce> forces;      // at the step being read; axial_force times the sign
    std::vector<IncidentSlot> by_element;  // every force, by element
    std::size_t cursor = 0;                // next of by_element in this step
};

// Sets up the working values from support_table and node_table.
void prepare_reaction_scan(ReactionScan& scan);

// Reads load_amplitude of every elastic support node from p.unf (unit 7), in
// slot order, when load_law > 0. p.unf is not opened otherwise.
void load_support_amplitudes(const std::string& directory, ReactionScan& scan);

// Takes the forces of elements first..first+count-1 from their records of the
// current step (back to back at `records`). Chunks come in element order.
void gather_element_forces(ReactionScan& scan, int32_t first, int32_t count, const char* records);

// After the step's last chunk: every support slot's reaction at `step` and its
// running extremes (seeded at step 0).
void update_support_extremes(ReactionScan& scan, int32_t step);

// b of the dynamic nodal load at a step: sin(t*omega + phase) for load_law 1,
// exp(t*omega) for load_law 2, in 32-bit floats. False for any other law,
// which adds no dynamic load.
bool dynamic_load_factor(int32_t step, float& b);

// The reaction of `node` at `step`. slot_forces[i-1]: the force of the element
// in incidence slot i at that step (empty slots are passed over); amplitude:
// the node's load_amplitude, or nullptr when it takes no dynamic load.
SupportReaction support_reaction_at_step(int32_t node, int32_t step, const float* amplitude,
                                         const ElementForce* slot_forces);
