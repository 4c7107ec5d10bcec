// The BEGIN button: pick a working directory, check its input files, read
// the control, language and title files, show what was found, read the
// result files under the progress monitor and open the results pages.
//
// The previous load's tables stay untouched until the pick is settled:
// a handler that runs inside the chooser or the missing-files box (neither
// has an owner) finds either complete tables or a clear loaded_flag.
#include <cstdint>
#include <string>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/dialog_layer/text_decoding.h"
#include "frontend/file_choosers.h"
#include "frontend/handlers.h"
#include "frontend/load_progress.h"
#include "platform/files.h"
#include "platform/gui/platform_calls.h"
#include "resources/control_ids.h"
#include "results/control_file.h"
#include "results/fixed_text.h"
#include "results/load_texts.h"
#include "results/shared_state.h"

namespace {

const int save_checks[] = {SAVE_DISPLACEMENT_CHECK, SAVE_STRESS_CHECK, SAVE_REACTION_CHECK};

bool pick_directory(DialogObject& dialog)
{
    int32_t status = 0;
    choose_working_directory(working_directory, status);
    if (status > 0)
        return true;
    loaded_flag = 0;
    // A load that ran inside the wait may have enabled the tabs again; with
    // loaded_flag clear they must stay closed.
    DLGSTOREFLAG(dialog, RESULT_TABS, false, PROP_ENABLED);
    return false;
}

// True once a picked directory holds every input file; false when the user
// cancelled a pick. Cancel in the missing-files box ends the program.
bool pick_complete_directory(DialogObject& dialog)
{
    if (!pick_directory(dialog))
        return false;
    for (;;) {
        // A failure is passed over: every file is opened by its full path.
        change_directory(working_directory);
        load_case_number = load_case_number_of(working_directory);
        int32_t missing = 0;
        const std::string list = check_input_files(working_directory, missing);
        if (missing == 0)
            return true;
        loaded_flag = 0;
        const MessageBoxAnswer answer = message_box(nullptr, missing_files_message(list), "Verify Message",
                                                    MessageBoxButtons::retry_cancel, MessageBoxIcon::error);
        if (answer != MB_RETRY)
            end_process(0);
        if (!pick_directory(dialog))
            return false;
    }
}

void close_previous_results(DialogObject& dialog)
{
    loaded_flag = 0;
    discard_result_tables();
    DLGSTOREFLAG(dialog, VIEW_BUTTON, false, PROP_ENABLED);
    for (int id : save_checks)
        DLGSTOREFLAG(dialog, id, false, PROP_STATE);
}

void read_report_language()
{
    read_language_file(language_file_path, control_data.language_text);
    report_language_flag = language_is_romanian(control_data.language_text) ? -1 : 0;
}

void read_title(DialogObject& dialog)
{
    const std::string named = trimmed_text(control_data.title_file_path);
    if (read_problem_title(resolve_title_path(working_directory, named), problem_title))
        return;
    message_box(dialog_window(dialog), shown_utf8(title_failure_message(named)), "Kremalyx Message", MessageBoxButtons::ok,
                MessageBoxIcon::error);
    assign_fixed_text(problem_title, "Unknown Problem");
}

void show_load_texts(DialogObject& dialog)
{
    // Stored as shown: problem_title itself keeps its bytes for the report.
    DLGSTORETEXT(dialog, PROBLEM_TITLE_TEXT,
                 shown_utf8_in_field(std::string_view(problem_title.data(), problem_title.size()), 60));
    DLGSTORETEXT(dialog, WORKING_DIRECTORY_TEXT, working_directory);
    DLGSTORETEXT(dialog, TIME_STEP_TEXT, time_step_text(control_data.dt, control_data.nsteps));
}

void fill_language_combo(DialogObject& dialog)
{
    DLGSTOREINT(dialog, SAVE_LANGUAGE_COMBO, 2, PROP_ITEM_COUNT);
    DLGSTORETEXT(dialog, SAVE_LANGUAGE_COMBO, "English", 1);
    DLGSTORETEXT(dialog, SAVE_LANGUAGE_COMBO, "Romanian", 2);
    DLGSTOREINT(dialog, SAVE_LANGUAGE_COMBO, is_set(report_language_flag) ? 2 : 1, PROP_STATE);
}

void open_results(DialogObject& dialog, int control_id, int reason)
{
    DLGSTOREFLAG(dialog, SAVE_BUTTON, true, PROP_ENABLED);
    DLGSTOREFLAG(dialog, RESULT_TABS, true, PROP_ENABLED);
    DLGSTOREINT(dialog, RESULT_TABS, 1, PROP_STATE);
    setup_displacement_page(displacement_page, control_id, reason);
    setup_stress_page(stress_page, control_id, reason);
    setup_reaction_page(reaction_page, control_id, reason);
    for (int id : save_checks)
        DLGSTOREFLAG(dialog, id, true, PROP_ENABLED);
    for (int id : save_checks)
        DLGSTOREFLAG(dialog, id, true, PROP_STATE);
}

}  // namespace

void load_working_directory(DialogObject& dialog, int control_id, int reason)
{
    DLGSTOREFLAG(dialog, RESULT_TABS, false, PROP_ENABLED);
    if (!pick_complete_directory(dialog))
        return;
    close_previous_results(dialog);
    read_control_file(1, working_directory);
    read_report_language();
    read_title(dialog);
    show_load_texts(dialog);
    fill_language_combo(dialog);
    read_results_with_progress(dialog);
    // Only now are all three tables complete.
    loaded_flag = 1;
    open_results(dialog, control_id, reason);
}
