// Fuzz target: a whole load of a small working directory assembled from the
// input (see workdir_container.h): the input-file check, read_control_file,
// then read_result_files, as the load runs them. A load that gets past the
// control file is held to the entity-by-entity reference: the same tables
// bit for bit, or the same fatal error on the same file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "results/control_file.h"
#include "results/load_texts.h"
#include "results/result_loading.h"
#include "results/shared_state.h"
#include "results/support_table.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/reference_load.h"
#include "tests/fuzz/workdir_container.h"

namespace {

// What the pages and the report index by, checked on its own.
void check_table_ranges()
{
    const ControlData& c = control_data;
    for (const NodeExtremes& node : node_table) {
        fuzz_check(node.incident_elements.size() == std::size_t(c.maxinc), "an incidence list is not maxinc long");
        for (int32_t e : node.incident_elements)
            fuzz_check(e >= 0 && e <= c.nelem, "incident element " + std::to_string(e) + " outside 0..nelem");
    }
    int32_t previous = 0;
    bool left_over = false;
    for (const SupportExtremes& slot : support_table) {
        if (slot.node == 0) {
            left_over = true;
            continue;
        }
        fuzz_check(!left_over, "a support slot filled after a left-over slot");
        fuzz_check(slot.node > previous && slot.node <= c.nnodes, "support nodes not ascending in 1..nnodes");
        fuzz_check(is_restrained_node(slot.node) || is_elastic_node(slot.node), "a support slot holds no support node");
        previous = slot.node;
    }
}

// Progress counts never go back and end at (nnodes + nelem + support_count)
// x nsteps.
struct ProgressRecord {
    int64_t last = 0;
    bool backwards = false;
};

void check_progress(const ProgressRecord& progress)
{
    const ControlData& c = control_data;
    if (c.nsteps <= 0)
        return;
    fuzz_check(!progress.backwards, "a progress count went back");
    const int64_t total = (int64_t(c.nnodes) + c.nelem + support_count) * c.nsteps;
    fuzz_check(progress.last == total, "progress ends at " + std::to_string(progress.last) + ", not at " +
                                           std::to_string(total));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const WorkdirFiles files = unpack_workdir(data, size);
    reset_shared_state();
    write_workdir_files(files);
    result_block_bytes = block_bytes_choice(files.block_choice);
    const std::string& dir = fuzz_directory();

    // The load reads nothing until the input-file check passes.
    int32_t missing = 0;
    check_input_files(dir, missing);
    if (missing > 0)
        return 0;

    FuzzFatalError error(0, "");
    if (!run_guarded([&] { read_control_file(1, dir); }, error)) {
        show_outcome(error.what());
        return 0;
    }  // the control file's own target holds these to account

    const ReferenceLoad reference = reference_load(files);
    ProgressRecord progress;
    const bool loaded = run_guarded(
        [&] {
            read_result_files(dir, [&](int64_t count) {
                progress.backwards = progress.backwards || count < progress.last;
                progress.last = count;
            });
        },
        error);
    show_outcome(loaded ? "loaded" : error.what());
    if (!loaded) {
        fuzz_check(reference.error.has_value(), std::string("the load failed on valid files: ") + error.what());
        const std::string difference = compare_error(*reference.error, error, dir);
        fuzz_check(difference.empty(), difference);
        return 0;
    }
    fuzz_check(!reference.error.has_value(),
               reference.error ? "the load succeeded where error " + std::to_string(reference.error->number) + " on " +
                                     reference.error->file + " was due"
                               : "");
    const std::string difference = compare_tables(reference);
    fuzz_check(difference.empty(), difference);
    check_table_ranges();
    check_progress(progress);
    return 0;
}
