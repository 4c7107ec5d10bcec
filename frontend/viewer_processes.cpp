// VIEW_BUTTON and SAVE_LANGUAGE_COMBO.
#include "frontend/viewer_processes.h"

#include <string>

#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/handlers.h"
#include "platform/gui/platform_calls.h"
#include "report/report_path.h"
#include "resources/control_ids.h"
#include "results/shared_state.h"

namespace {

// An entry that no click is filling any more and whose viewer is gone: a
// failed start, or a started viewer that has ended. An entry being filled
// (a click waiting in its failure box) is still free (-2) and never taken.
bool viewer_has_ended(const ViewerProcess& entry)
{
    if (entry.state == -1)
        return true;
    return entry.state == 1 && !process_running(static_cast<ProcessId>(entry.process_id));
}

}  // namespace

ViewerProcess* take_viewer_entry()
{
    if (viewer_table.viewer_count < VIEWER_TABLE_SIZE) {
        ++viewer_table.viewer_count;
        return &viewer_table.viewer_entries[viewer_table.viewer_count - 1];
    }
    for (ViewerProcess& entry : viewer_table.viewer_entries)
        if (viewer_has_ended(entry)) {
            entry = ViewerProcess{};
            return &entry;
        }
    return nullptr;
}

void launch_viewer_process(ViewerProcess& entry)
{
    // The report path is one argument, blanks and all; no shell sees it.
    const ProcessId id = start_process(entry.program_path, {entry.file_argument});
    if (id > 0) {
        entry.state = 1;
        entry.process_handle = id;
        entry.process_id = static_cast<uint32_t>(id);
        return;
    }
    message_box(nullptr, entry.program_path + ": Failed run!", "Vardun: Process Message",
                MessageBoxButtons::ok, MessageBoxIcon::information);
    // Recorded in this entry, whatever nested clicks did meanwhile.
    entry.state = -1;
}

void view_saved_file(DialogObject&, int, int)
{
    ViewerProcess untracked;  // all 100 entries hold viewers still running
    ViewerProcess* entry = take_viewer_entry();
    if (!entry)
        entry = &untracked;
    entry->program_path = executable_directory() + "/text_viewer";
    entry->file_argument = report_path;
    launch_viewer_process(*entry);
}

void set_report_language(DialogObject& dialog, int, int)
{
    std::string language;
    DLGFETCHTEXT(dialog, SAVE_LANGUAGE_COMBO, language, PROP_STATE);
    const bool romanian = !language.empty() && (language[0] == 'R' || language[0] == 'r');
    report_language_flag = romanian ? -1 : 0;
    // A new language needs a new report before there is anything to view.
    DLGSTOREFLAG(dialog, VIEW_BUTTON, false, PROP_ENABLED);
}
