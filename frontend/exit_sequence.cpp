/*
 * Runs the program's shutdown steps: it releases the main dialog, its three pages and the result
 * tables, and offers to end viewer processes that are still running. mark_running_viewers writes
 * each running viewer's id into its process_handle and clears the handle on every other entry.
 * offer_to_end_running_viewers asks once with that count and then terminates exactly the entries
 * it marked, so the marking must come before the loop that ends them.
 */
#include "frontend/exit_sequence.h"

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "results/shared_state.h"

namespace {

// Marks every tracked viewer still running in its process_handle; returns how many.
int mark_running_viewers()
{
    int running = 0;
    for (int i = 0; i < viewer_table.viewer_count; ++i) {
        ViewerProcess& entry = viewer_table.viewer_entries[i];
        // Cleared first so that no handle from an earlier pass is ended; entries with state -1
        // stay unmarked.
        entry.process_handle = 0;
        if (entry.state == -1)
            continue;
        const auto id = static_cast<ProcessId>(entry.process_id);
        if (id > 0 && process_running(id)) {
            entry.process_handle = id;
            ++running;
        }
    }
    return running;
}

}  // namespace

void release_dialogs_and_tables()
{
    DLGRELEASE(main_dialog);
    DLGRELEASE(displacement_page);
    DLGRELEASE(stress_page);
    DLGRELEASE(reaction_page);
    discard_result_tables();
}

std::string still_running_question(int running)
{
    if (running == 1)
        return "1 Copy of \"Notepad\" Is Still Running!\nWould You Like to Terminate It?";
    return std::to_string(running) +
           " Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?";
}

void offer_to_end_running_viewers()
{
    const int running = mark_running_viewers();
    if (running == 0)
        return;
    const MessageBoxAnswer answer =
        message_box(nullptr, still_running_question(running), "PostProcessor Message",
                    MessageBoxButtons::yes_no, MessageBoxIcon::information);
    // Only a No keeps them running; any other answer ends every marked viewer.
    if (answer == MB_NO)
        return;
    for (int i = 0; i < viewer_table.viewer_count; ++i) {
        const ViewerProcess& entry = viewer_table.viewer_entries[i];
        if (entry.process_handle != 0)
            terminate_process(entry.process_handle);  // a failure is ignored
    }
}
