// The node and element steps of a load: incidences from nei.unf, extreme
// displacements from u01.unf, end nodes from elem0.unf, and the stress
// extremes taken from the el.unf records of each step.
//
// The result files are step-major (all entities of step 0, then of step 1,
// ...). The scans read each file once, front to back, and keep the running
// extremes of every entity in its table; each entity still sees its steps in
// order, so every extreme and time is the one an entity-by-entity scan gives.
//
// `directory` ends with '/'; every file is opened by directory + name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Called with the progress count: one unit per entity and stored step done,
// nodes first, then elements, then support slots.
using ProgressCallback = std::function<void(int64_t count)>;

// Creates node_table and fills every node's incident_elements from nei.unf
// (unit 1). An element number outside 0..nelem is a data error.
void read_node_incidences(const std::string& directory);

// Fills extreme_displacement and extreme_time of every node from u01.unf
// (unit 1); progress counts run up to nnodes x nsteps.
void scan_node_displacements(const std::string& directory, const ProgressCallback& progress);

// Creates element_table and fills node1 and node2 from elem0.unf (unit 2),
// which is created empty when missing.
void read_element_end_nodes(const std::string& directory);

// The stress extremes of elements first..first+count-1 at one step, from their
// el.unf records of that step, back to back at `records`.
void update_element_stresses(int32_t first, int32_t count, const char* records, int32_t step);

// Calls the progress callback after a step of a pass only every so many steps
// (and always after the last), so that a load makes a few thousand calls at most.
int32_t progress_step_stride(int32_t nsteps);
bool progress_due(int32_t step, int32_t steps_read, int32_t stride);
