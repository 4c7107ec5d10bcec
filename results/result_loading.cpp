/*
 * Reads the element results in el.unf. The file is opened and checked to hold every fixed record,
 * then one step-by-step pass updates element stress extremes, gathers support forces, or both.
 * ElementPass records what a pass serves and where its progress counts start, so the three scan
 * entry points differ only in what they prepare and what they set in it. Progress counts
 * entity-steps in a fixed order: nodes first, then elements, then support slots.
 */
#include "results/result_loading.h"

#include <algorithm>

#include "results/fatal_error.h"
#include "results/result_files.h"
#include "results/result_records.h"
#include "results/shared_state.h"
#include "results/step_pass.h"
#include "results/support_reactions.h"
#include "results/support_table.h"

namespace {

// What one pass over el.unf serves, and where its progress counts stand:
// `entities_before` entities have seen all their steps, `entities` more see
// theirs in this pass.
struct ElementPass {
    bool stresses = false;
    ReactionScan* reactions = nullptr;
    int64_t entities_before = 0;
    int64_t entities = 0;
};

// With nsteps 5, entities_before 10 and entities 4, finishing step 2 reports 10 x 5 + 3 x 4 = 62.
void report_step(const ElementPass& pass, int32_t step, const ProgressCallback& progress)
{
    const int32_t nsteps = control_data.nsteps;
    if (!progress || pass.entities == 0)
        return;
    if (nsteps > 0)
        progress(pass.entities_before * nsteps + int64_t(step + 1) * pass.entities);
    else
        progress((pass.entities_before + pass.entities) * nsteps);
}

void pass_over_element_results(const ResultFile& file, const ElementPass& pass, const ProgressCallback& progress)
{
    const int32_t nelem = std::max(control_data.nelem, 0);
    // Step-0 records are read even when nsteps is 0 or less, so at least one step is passed over.
    const int32_t steps_read = std::max(control_data.nsteps, 1);
    const bool reactions = pass.reactions && pass.reactions->supports > 0;
    // With nothing to read, the pass's last step is reported at once, so the count still reaches
    // its end.
    if (nelem == 0 && !reactions) {
        report_step(pass, steps_read - 1, progress);
        return;
    }
    const int32_t stride = progress_step_stride(steps_read);
    pass_over_steps(
        file, nelem, element_record_bytes(), steps_read,
        [&](int32_t first, int32_t count, const char* records, int32_t k) {
            if (pass.stresses)
                update_element_stresses(first, count, records, k);
            if (reactions)
                gather_element_forces(*pass.reactions, first, count, records);
        },
        [&](int32_t k) {
            if (reactions)
                update_support_extremes(*pass.reactions, k);
            // Progress is reported only on the steps progress_due picks from the stride, not on
            // every step.
            if (progress_due(k, steps_read, stride))
                report_step(pass, k, progress);
        });
}

// el.unf on unit 2, checked to hold every record the pass reads.
ResultFile open_element_results(const std::string& directory)
{
    ResultFile file = open_existing_result_file(directory + "el.unf", 2);
    // stored_record_count is 0 when nelem is 0 or less, and then nothing is required of the file's
    // size.
    require_fixed_records(file, stored_record_count(control_data.nelem, control_data.nsteps), element_record_bytes());
    return file;
}

int64_t node_and_element_count()
{
    return int64_t(std::max(control_data.nnodes, 0)) + std::max(control_data.nelem, 0);
}

} // namespace

void scan_element_stresses(const std::string& directory, const ProgressCallback& progress)
{
    ResultFile file = open_element_results(directory);
    ElementPass pass;
    pass.stresses = true;
    pass.entities_before = std::max(control_data.nnodes, 0);
    pass.entities = std::max(control_data.nelem, 0);
    pass_over_element_results(file, pass, progress);
    close_result_file(file);
}

void scan_support_reactions(const std::string& directory, const ProgressCallback& progress)
{
    ResultFile file = open_element_results(directory);
    ReactionScan scan;
    prepare_reaction_scan(scan);
    load_support_amplitudes(directory, scan);
    ElementPass pass;
    pass.reactions = &scan;
    // Alone, the support scan's counts go on past those of the node and element scans.
    pass.entities_before = node_and_element_count();
    pass.entities = std::max(support_count, 0);
    pass_over_element_results(file, pass, progress);
    close_result_file(file);
}

void scan_element_results(const std::string& directory, const ProgressCallback& progress)
{
    ResultFile file = open_element_results(directory);
    // scan_support_reactions requires the support table, so it is built before the reaction scan
    // is prepared.
    build_support_table(directory);
    ReactionScan scan;
    prepare_reaction_scan(scan);
    load_support_amplitudes(directory, scan);
    ElementPass pass;
    pass.stresses = true;
    pass.reactions = &scan;
    pass.entities_before = std::max(control_data.nnodes, 0);
    pass.entities = int64_t(std::max(control_data.nelem, 0)) + std::max(support_count, 0);
    pass_over_element_results(file, pass, progress);
    close_result_file(file);
}

void read_result_files(const std::string& directory, const ProgressCallback& progress)
{
    read_node_incidences(directory);
    // The node scan's counts come first, which is why the element pass starts at nnodes entities.
    scan_node_displacements(directory, progress);
    read_element_end_nodes(directory);
    scan_element_results(directory, progress);
}
