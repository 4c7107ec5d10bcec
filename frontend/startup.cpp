/*
 * Prepares the program's start-up in separate steps. The steps set the denormal mode, build the
 * language and image paths, and load the button images. They also load the four dialog templates,
 * make the handler registrations from the tables below, store each control's first state, and
 * clear the viewer table. build_start_paths must run before load_button_images, because load_image
 * prefixes image_directory. load_dialogs_and_register_handlers must run before
 * store_initial_states, which stores into the loaded dialogs.
 */
#include "frontend/startup.h"

#include <xmmintrin.h>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/handlers.h"
#include "resources/control_ids.h"
#include "results/shared_state.h"

ButtonImages button_images;

namespace {

// MXCSR bits: flush-to-zero (15) and denormals-are-zero (6).
constexpr unsigned MXCSR_FLUSH_TO_ZERO = 1u << 15;
constexpr unsigned MXCSR_DENORMALS_ARE_ZERO = 1u << 6;

// The name is appended to image_directory with no separator of its own, so it relies on the
// trailing "/" that build_start_paths puts on "uir/".
QImage load_image(const char* name)
{
    QImage image;
    image.load(QString::fromStdString(image_directory + name));
    return image;  // null when missing or unreadable
}

// One registration: the handler that the dialog calls for the control id.
struct Registration {
    DialogObject* dialog;
    int id;
    DialogHandler handler;
};

// The control handlers of the three dialogs, in registration order.
const Registration control_handlers[] = {
    {&main_dialog, BEGIN_BUTTON, load_working_directory},
    {&main_dialog, SAVE_BUTTON, write_save_report},
    {&main_dialog, VIEW_BUTTON, view_saved_file},
    {&main_dialog, SAVE_LANGUAGE_COMBO, set_report_language},
    {&displacement_page, NODE_LIST, show_node_displacement},
    {&displacement_page, DIRECTION_COMBO, show_direction_extreme},
    {&stress_page, ELEMENT_LIST, show_element_stress},
    {&stress_page, STRESS_EXTREME_COMBO, show_stress_extreme_of_extremes},
    {&stress_page, EXTREME_ELEMENTS_LIST, show_element_stress},
    {&reaction_page, SUPPORT_LIST, show_support_reaction},
    {&reaction_page, REACTION_VALUES, show_support_reaction},
    {&reaction_page, EXTREMUM_COMBO, show_support_reaction},
};

// A tab's caption, and the page template id stored as that tab's integer value.
struct Tab {
    const char* text;
    int page_template;
};

// Tab 1 shows the displacement page although the stress page has the lower id.
const Tab result_tabs[] = {
    {"DISPLACEMENT", DISPLACEMENT_PAGE},
    {"STRESS", STRESS_PAGE},
    {"REACTION", REACTION_PAGE},
};

// The item count a display control gets at start-up; each of its items is then blanked.
struct DisplayRows {
    DialogObject* dialog;
    int id;
    int rows;
};

// Reaction values need 4 rows: the modulus in row 1 and up to three components below it, as the
// reaction page writes them.
const DisplayRows display_rows[] = {
    {&displacement_page, DISPLACEMENT_VALUES, 3},
    {&displacement_page, DIRECTION_COMBO, 3},
    {&displacement_page, DISPLACEMENT_TIMES, 3},
    {&stress_page, MAX_STRESS_VALUE, 1},
    {&stress_page, MIN_STRESS_VALUE, 1},
    {&stress_page, MAX_STRESS_TIMES, 2},
    {&stress_page, MIN_STRESS_TIMES, 2},
    {&stress_page, STRESS_EXTREME_COMBO, 2},
    {&reaction_page, REACTION_VALUES, 4},
    {&reaction_page, EXTREMUM_COMBO, 2},
    {&reaction_page, REACTION_TIME, 1},
};

// These stay disabled until a load enables them.
const int disabled_until_load[] = {
    SAVE_BUTTON, VIEW_BUTTON, SAVE_DISPLACEMENT_CHECK, SAVE_STRESS_CHECK, SAVE_REACTION_CHECK,
};

const int save_checks[] = {SAVE_DISPLACEMENT_CHECK, SAVE_STRESS_CHECK, SAVE_REACTION_CHECK};

}  // namespace

// OR-ing keeps the other MXCSR settings, such as rounding and exception masks, as they were.
void set_denormal_mode()
{
    _mm_setcsr(_mm_getcsr() | MXCSR_FLUSH_TO_ZERO | MXCSR_DENORMALS_ARE_ZERO);
}

// For example, a start directory of "/opt/k" gives "/opt/k/language.dat" and "/opt/k/uir/".
void build_start_paths(const std::string& start_directory)
{
    language_file_path = start_directory + "/language.dat";
    image_directory = start_directory + "/uir/";
}

void load_button_images()
{
    button_images.begin_bitmap = load_image("Select3.bmp");
    button_images.save_icon = load_image("Save.ico");
    button_images.viewer_icon = load_image("Notepad.ico");
}

bool load_dialogs_and_register_handlers()
{
    // Only the main template's failure ends start-up.
    if (!DLGLOADTEMPLATE(MAIN_DIALOG, main_dialog))
        return false;
    DLGREGISTERCALLBACK(main_dialog, MAIN_DIALOG, main_dialog_callback);
    DLGREGISTERCALLBACK(main_dialog, RESULT_TABS, focus_selected_tab_list);
    // Tab n takes its caption and then its template id from result_tabs[n - 1].
    DLGSTOREINT(main_dialog, RESULT_TABS, 3, PROP_ITEM_COUNT);
    for (int tab = 1; tab <= 3; ++tab)
        DLGSTORETEXT(main_dialog, RESULT_TABS, result_tabs[tab - 1].text, tab);
    for (int tab = 1; tab <= 3; ++tab)
        DLGSTOREINT(main_dialog, RESULT_TABS, result_tabs[tab - 1].page_template, tab);
    // The page templates are part of the program; their loads are not tested.
    DLGLOADTEMPLATE(DISPLACEMENT_PAGE, displacement_page);
    DLGREGISTERCALLBACK(displacement_page, DISPLACEMENT_PAGE, setup_displacement_page);
    DLGLOADTEMPLATE(STRESS_PAGE, stress_page);
    DLGREGISTERCALLBACK(stress_page, STRESS_PAGE, setup_stress_page);
    DLGLOADTEMPLATE(REACTION_PAGE, reaction_page);
    DLGREGISTERCALLBACK(reaction_page, REACTION_PAGE, setup_reaction_page);
    // This comes after all page templates are loaded, since most entries point into the page
    // dialogs.
    for (const Registration& r : control_handlers)
        DLGREGISTERCALLBACK(*r.dialog, r.id, r.handler);
    return true;
}

void store_initial_states()
{
    DLGSTOREFLAG(main_dialog, RESULT_TABS, false, PROP_ENABLED);
    // With loaded_flag clear, each page handler returns at once until a load completes.
    loaded_flag = 0;
    for (const DisplayRows& d : display_rows) {
        DLGSTOREINT(*d.dialog, d.id, d.rows, PROP_ITEM_COUNT);
        for (int item = 1; item <= d.rows; ++item)
            DLGSTORETEXT(*d.dialog, d.id, "", item);
    }
    for (int id : disabled_until_load)
        DLGSTOREFLAG(main_dialog, id, false, PROP_ENABLED);
    for (int id : save_checks)
        DLGSTOREFLAG(main_dialog, id, false, PROP_STATE);
}

void reset_viewer_table()
{
    // The count is reset first; each entry is then value-initialized to a free slot.
    viewer_table.viewer_count = 0;
    for (ViewerProcess& entry : viewer_table.viewer_entries)
        entry = ViewerProcess{};
}
