/*
 * Runs the load core on a working directory while a 16-bit progress bar counts its position
 * changes, then sizes and digests the shared tables the load filled.
 */
#include "bench/load_core_phase.h"

#include "results/control_file.h"
#include "results/load_texts.h"
#include "results/result_loading.h"
#include "results/shared_state.h"

PhaseOutput run_load_core(const std::string& directory)
{
    read_control_file(1, directory);
    const ControlData& c = control_data;
    ProgressBar bar;
    start_progress_bar(bar, progress_total(c.nnodes, c.nelem, c.nrestr, c.nelast, c.nsteps));
    // Each count goes to report_progress, so bar.stores totals the position changes over the whole
    // load.
    read_result_files(directory, [&bar](int64_t count) { report_progress(bar, count); });
    PhaseOutput out;
    out.bar_stores = bar.stores;
    return out;
}

void summarize_load_core(PhaseOutput& out, int32_t digest_stride)
{
    // Reads the shared tables, so it must run in the same process after run_load_core.
    out.table_bytes = tables_bytes(node_table, element_table, support_table);
    out.digest = tables_digest(node_table, element_table, support_table, digest_stride);
}
