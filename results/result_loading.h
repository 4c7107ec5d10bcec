// The result-file side of a load: the node and element scans, the support
// table and the reactions, in the load's order. The stresses and the
// reactions are taken in one front-to-back pass over el.unf.
#pragma once

#include <string>

#include "results/result_scans.h"

// Stress extremes of every element from el.unf (unit 2), alone.
void scan_element_stresses(const std::string& directory, const ProgressCallback& progress);

// Reactions of every filled support slot from el.unf and p.unf, alone;
// support_table must be built. Its progress counts continue those of the
// element scan over the support slots.
void scan_support_reactions(const std::string& directory, const ProgressCallback& progress);

// Element stresses, support table and reactions with one pass over el.unf:
// el.unf is opened and its size checked, the support table built, the p.unf
// amplitudes read, then every step's records serve both.
void scan_element_results(const std::string& directory, const ProgressCallback& progress);

// Everything, in the load's order: nei.unf, u01.unf, elem0.unf, el.unf and
// p.unf. Requires control_data, restraint_flags and elastic_constants of this
// load. directory ends with '/'. Progress counts end at
// (nnodes + nelem + support_count) x nsteps. Failures are fatal errors.
void read_result_files(const std::string& directory, const ProgressCallback& progress);
