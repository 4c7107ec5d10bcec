// Process-wide state of one load: the control data, the restraint and
// elastic tables, and the node, element and support tables with their
// extremes. Written only by the load; read by the pages and the report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "results/fixed_text.h"
#include "results/incident_slots.h"

// The used values of comdin.dat.
struct ControlData {
    int32_t nnodes = 0;
    int32_t nrestr = 0;
    int32_t nelast = 0;
    int32_t nelem = 0;
    int32_t ndof = 0;
    int32_t maxinc = 0;
    int32_t load_law = 0;
    float dt = 0.0f;
    int32_t nsteps = 0;
    float omega = 0.0f;
    float phase = 0.0f;
    FixedText<260> title_file_path = make_fixed_text<260>("");
    FixedText<20> length_unit = make_fixed_text<20>("");
    FixedText<20> area_unit = make_fixed_text<20>("");
    FixedText<20> force_unit = make_fixed_text<20>("");
    FixedText<20> language_text = make_fixed_text<20>("");
};

// One node's record. Directions are stored at [0..2] for X, Y, Z.
struct NodeExtremes {
    IncidentSlots incident_elements;  // maxinc slots, slot i at [i-1]; 0 = empty
    float extreme_displacement[3] = {0, 0, 0};
    float extreme_time[3] = {0, 0, 0};
};

struct ElementExtremes {
    int32_t node1 = 0;
    int32_t node2 = 0;
    float max_stress = 0;
    float min_stress = 0;
    float max_time_first = 0;
    float max_time_last = 0;
    float min_time_first = 0;
    float min_time_last = 0;
};

struct SupportExtremes {
    int32_t node = 0;  // 0 marks a left-over slot, which ends every reader
    float max_reaction = 0;
    float min_reaction = 0;
    float max_components[3] = {0, 0, 0};
    float min_components[3] = {0, 0, 0};
    float max_time = 0;
    float min_time = 0;
};

extern ControlData control_data;

// nnodes x ndof, direction by direction: entry (n, j) at (j-1)*nnodes + (n-1).
extern std::vector<int32_t> restraint_flags;
extern std::vector<float> elastic_constants;

// Node n at node_table[n-1], element e at element_table[e-1],
// slot s at support_table[s-1]. An empty vector is a table that does not exist.
extern std::vector<NodeExtremes> node_table;
extern std::vector<ElementExtremes> element_table;
extern std::vector<SupportExtremes> support_table;
extern int32_t support_count;

// Set (1) only while all tables of a finished load exist; test the lowest bit.
extern int32_t loaded_flag;

// The picked directory, whole, ending with '/'.
extern std::string working_directory;
extern FixedText<80> problem_title;
extern int32_t load_case_number;
// -1 selects the Romanian report captions, 0 the English ones; test the lowest bit.
extern int32_t report_language_flag;
// Start directory + "/language.dat", built at start-up.
extern std::string language_file_path;

inline bool is_set(int32_t logical) { return (logical & 1) != 0; }

inline int32_t restraint_flag(int32_t node, int32_t direction)
{
    return restraint_flags[std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1)];
}

inline float elastic_constant(int32_t node, int32_t direction)
{
    return elastic_constants[std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1)];
}

// Frees the three result tables (the restraint and elastic tables stay).
void discard_result_tables();
