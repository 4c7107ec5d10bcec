// The SAVE button: ask for the report file, refuse the analysis's own input
// files, write the report with the ticked sections and offer it for viewing.
//
// report_path (report/report_path.h) is the last report actually written,
// the file VIEW_BUTTON opens; the chooser works on a buffer of its own, so a
// cancelled or failed save never changes what VIEW opens.
#include <cstdint>
#include <ctime>
#include <string>

#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/file_choosers.h"
#include "frontend/handlers.h"
#include "platform/files.h"
#include "platform/gui/platform_calls.h"
#include "report/report_path.h"
#include "report/save_report.h"
#include "resources/control_ids.h"
#include "results/fixed_text.h"
#include "results/load_texts.h"
#include "results/shared_state.h"

namespace {

// The run date found by the last report that could read it; time 0 before.
std::time_t last_run_date = 0;

bool choose_report_file(std::string& chosen)
{
    chosen = "save.dat";
    int32_t status = 0;
    choose_save_file(working_directory, "Select \"Save\" File", chosen, status);
    return status > 0;
}

void show_save_message(DialogObject& dialog, const std::string& text)
{
    message_box(dialog_window(dialog), text, "Kremalyx Message", MessageBoxButtons::ok, MessageBoxIcon::error);
}

// The report must never replace a file the loaded analysis was read from.
bool refuse_protected_target(DialogObject& dialog, const std::string& chosen)
{
    const std::string title_path =
        resolve_title_path(working_directory, trimmed_text(control_data.title_file_path));
    if (!is_protected_report_target(chosen, working_directory, title_path, language_file_path))
        return false;
    show_save_message(dialog, "The report cannot replace an input file of the analysis:\r" + chosen +
                                  "\rNothing was written.");
    return true;
}

ReportOptions report_options(DialogObject& dialog)
{
    ReportOptions options;
    DLGFETCHFLAG(dialog, SAVE_DISPLACEMENT_CHECK, options.displacement_section, PROP_STATE);
    DLGFETCHFLAG(dialog, SAVE_STRESS_CHECK, options.stress_section, PROP_STATE);
    DLGFETCHFLAG(dialog, SAVE_REACTION_CHECK, options.reaction_section, PROP_STATE);
    options.language = is_set(report_language_flag) ? ReportLanguage::romanian : ReportLanguage::english;
    options.now = local_time_now();
    run_date_of(working_directory, last_run_date);
    options.run_date = last_run_date;
    return options;
}

}  // namespace

void write_save_report(DialogObject& dialog, int /*control_id*/, int /*reason*/)
{
    if (!is_set(loaded_flag))
        return;
    std::string chosen;
    if (!choose_report_file(chosen))
        return;
    // A load that ran inside the chooser's wait may have been cancelled.
    if (!is_set(loaded_flag))
        return;
    if (refuse_protected_target(dialog, chosen))
        return;
    std::string error;
    // No handler runs while the report is written, so the tables stay whole.
    if (!write_report_file(chosen, report_options(dialog), error)) {
        show_save_message(dialog, error);
        return;
    }
    report_path = chosen;
    DLGSTOREFLAG(dialog, VIEW_BUTTON, true, PROP_ENABLED);
}
