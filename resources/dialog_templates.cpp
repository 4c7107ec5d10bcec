// The five dialog templates, every control in template order (the keyboard
// tab order). Push buttons, check boxes, lists and drop-downs are tab stops
// unless marked otherwise.
#include "resources/dialog_templates.h"

#include "resources/control_ids.h"

namespace {

using K = ControlKind;
// Short name for the id of controls that are never addressed. Several controls in one dialog share
// it, so a lookup by id cannot single one of them out.
constexpr int U = UNNAMED_CONTROL;

// The BEGIN group box spans x 6..333 and y 4..54 and frames the select button and the three sunken
// texts. The SAVE box spans x 5..262 and y 212..272 and frames the check boxes, the language
// drop-down and the save and view buttons. The tab control ends at y 209, just above it. The tab
// control is skipped by Tab, and Cancel is created hidden.
constexpr ControlTemplate main_controls[] = {
    {EXIT_BUTTON, K::PushButton, "Exit", 293, 257, 40, 15, STYLE_NONE},
    {BEGIN_BUTTON, K::PushButton, "Select  WORKING DIRECTORY", 48, 18, 38, 22,
     STYLE_BITMAP | STYLE_MULTILINE},
    {U, K::GroupBox, "BEGIN", 6, 4, 327, 50, STYLE_NONE},
    {WORKING_DIRECTORY_TEXT, K::Static, "Working Directory", 97, 13, 174, 17,
     STYLE_LEFT | STYLE_SUNKEN | STYLE_PATH},
    {PROBLEM_TITLE_TEXT, K::Static, "Problem Title", 97, 36, 174, 11, STYLE_LEFT | STYLE_SUNKEN},
    {TIME_STEP_TEXT, K::Static, "Time_Step\nNo. of Steps", 278, 27, 48, 20,
     STYLE_LEFT | STYLE_SUNKEN},
    {SAVE_BUTTON, K::PushButton, "SAVE\n to File", 181, 237, 23, 19, STYLE_ICON | STYLE_MULTILINE},
    {SAVE_DISPLACEMENT_CHECK, K::CheckBox, "Displacement", 14, 225, 62, 10, STYLE_NONE},
    {SAVE_STRESS_CHECK, K::CheckBox, "Stress", 14, 240, 56, 10, STYLE_MULTILINE},
    {U, K::GroupBox, "SAVE", 5, 212, 257, 60, STYLE_FLAT},
    {VIEW_BUTTON, K::PushButton, "VIEW Saved File", 234, 239, 15, 15, STYLE_ICON | STYLE_MULTILINE},
    {U, K::Static, "Save File Language", 91, 229, 66, 8, STYLE_NONE},
    {SAVE_REACTION_CHECK, K::CheckBox, "Reaction", 14, 255, 53, 10, STYLE_MULTILINE},
    {RESULT_TABS, K::TabControl, "Tab1", 15, 74, 310, 135, STYLE_NO_TABSTOP},
    {U, K::Static, "EXTREME", 15, 61, 33, 10, STYLE_NONE},
    {SAVE_LANGUAGE_COMBO, K::DropDownList, "", 95, 241, 58, 32, STYLE_VSCROLL},
    {CANCEL_BUTTON, K::PushButton, "Cancel", 293, 225, 30, 12, STYLE_HIDDEN},
    {U, K::Static, "Working Directory", 13, 21, 30, 16, STYLE_NONE},
    {U, K::Static, "Save to File", 171, 225, 42, 8, STYLE_NONE},
    {U, K::Static, "View File", 232, 227, 18, 8, STYLE_NONE},
};

// Tab order here is not left to right. The MINIMUM value list at x 233 comes before the MAXIMUM
// one at x 108, and both come before ELEMENT_LIST. Only these two value lists are sorted.
constexpr ControlTemplate stress_controls[] = {
    {U, K::Static, "ELEMENT", 13, 24, 33, 9, STYLE_NONE},
    {MIN_STRESS_VALUE, K::ListBox, "", 233, 24, 54, 12, STYLE_SORTED},
    {MAX_STRESS_VALUE, K::ListBox, "", 108, 24, 54, 12, STYLE_SORTED},
    {U, K::Static, "MAXIMUM Stress", 108, 13, 54, 8, STYLE_NONE},
    {U, K::Static, "MINIMUM Stress", 233, 13, 51, 8, STYLE_NONE},
    {ELEMENT_LIST, K::ListBox, "", 49, 24, 38, 40, STYLE_VSCROLL},
    {EXTREME_ELEMENTS_LIST, K::ListBox, "", 179, 86, 38, 27, STYLE_VSCROLL},
    {U, K::Static, "Elements", 146, 95, 30, 8, STYLE_NONE},
    {U, K::Static, "MAX Max MIN Min", 16, 90, 30, 17, STYLE_NONE},
    {STRESS_UNIT_TEXT, K::Static, "", 173, 27, 49, 9, STYLE_CENTRED | STYLE_SUNKEN},
    {MAX_STRESS_TIMES, K::ListBox, "", 108, 52, 40, 18, STYLE_NONE},
    {MIN_STRESS_TIMES, K::ListBox, "", 233, 52, 40, 18, STYLE_NONE},
    {U, K::Static, "First Last", 276, 52, 14, 16, STYLE_NONE},
    {U, K::Static, "Time", 108, 41, 18, 8, STYLE_NONE},
    {END_NODES_TEXT, K::Static, "", 49, 67, 45, 11, STYLE_LEFT | STYLE_BORDERED},
    {U, K::Static, "End Nodes", 11, 67, 35, 9, STYLE_NONE},
    {U, K::Static, "Time", 233, 41, 18, 8, STYLE_NONE},
    {U, K::Static, "First Last", 151, 52, 14, 16, STYLE_NONE},
    {STRESS_TIME_UNIT_TEXT, K::Static, "", 182, 61, 17, 9, STYLE_CENTRED | STYLE_SUNKEN},
    {STRESS_EXTREME_COMBO, K::DropDownList, "", 49, 93, 83, 37, STYLE_VSCROLL},
};

// Every control on this page has its own id, so none of them shares the unnamed id. The three-line
// X/Y/Z labels, 24 units high, sit beside the 26-unit value and time lists. The direction
// drop-down alone skips integral-height rounding.
constexpr ControlTemplate displacement_controls[] = {
    {NODE_CAPTION, K::Static, "NODE", 20, 24, 22, 10, STYLE_NONE},
    {DISPLACEMENT_VALUES, K::ListBox, "", 117, 30, 70, 26, STYLE_NONE},
    {NODE_LIST, K::ListBox, "", 46, 24, 36, 34, STYLE_VSCROLL},
    {DIRECTION_CAPTION, K::Static, "Extreme in \nDIRECTION", 10, 79, 41, 16, STYLE_NONE},
    {EXTREME_NODES_LIST, K::ListBox, "", 117, 85, 36, 26, STYLE_VSCROLL},
    {NODES_CAPTION, K::Static, "Nodes", 117, 74, 26, 8, STYLE_NONE},
    {DISPLACEMENT_UNIT_TEXT, K::Static, "", 176, 18, 35, 9, STYLE_CENTRED | STYLE_SUNKEN},
    {DISPLACEMENT_TIMES, K::ListBox, "", 193, 85, 40, 26, STYLE_NONE},
    {TIME_CAPTION, K::Static, "Time", 194, 74, 16, 8, STYLE_NONE},
    {VALUE_ROW_LABELS, K::Static, "X\nY\nZ", 106, 31, 8, 24, STYLE_NONE},
    {DISPLACEMENT_TIME_UNIT_TEXT, K::Static, "", 218, 73, 16, 9, STYLE_CENTRED | STYLE_SUNKEN},
    {DISPLACEMENT_CAPTION, K::Static, "DISPLACEMENT", 117, 18, 55, 9, STYLE_NONE},
    {TIME_ROW_LABELS, K::Static, "X\nY\nZ", 182, 85, 8, 24, STYLE_NONE},
    {DIRECTION_COMBO, K::DropDownList, "", 55, 81, 27, 42, STYLE_VSCROLL | STYLE_ANY_HEIGHT},
};

// The four-line row label, 33 units high at x 129..141, sits just left of the 34-unit
// REACTION_VALUES list that starts at x 144.
constexpr ControlTemplate reaction_controls[] = {
    {SUPPORT_LIST, K::ListBox, "", 49, 30, 36, 34, STYLE_VSCROLL},
    {U, K::Static, "Support NODE", 19, 30, 27, 16, STYLE_NONE},
    {REACTION_TIME, K::ListBox, "", 144, 93, 40, 12, STYLE_NONE},
    {U, K::Static, "Time", 144, 82, 16, 8, STYLE_NONE},
    {REACTION_TIME_UNIT_TEXT, K::Static, "", 168, 82, 16, 9, STYLE_CENTRED | STYLE_SUNKEN},
    {REACTION_UNIT_TEXT, K::Static, "", 188, 18, 40, 9, STYLE_CENTRED | STYLE_SUNKEN},
    {REACTION_VALUES, K::ListBox, "", 144, 30, 70, 34, STYLE_VSCROLL},
    {REACTION_ROW_LABELS, K::Static, "| R |\nRX\nRY\nRZ", 129, 30, 12, 33, STYLE_NONE},
    {U, K::Static, "Extremum", 14, 86, 32, 9, STYLE_NONE},
    {U, K::Static, "REACTION", 144, 18, 39, 9, STYLE_NONE},
    {EXTREMUM_COMBO, K::DropDownList, "", 49, 85, 52, 33, STYLE_VSCROLL},
};

// OK is the default button and Cancel starts hidden. The bar (x 28..198) and OK (x 170..220) both
// fit inside the 227-unit width of the progress dialog.
constexpr ControlTemplate progress_controls[] = {
    {PROGRESS_OK_BUTTON, K::PushButton, "OK", 170, 55, 50, 14, STYLE_DEFAULT_BUTTON},
    {PROGRESS_CANCEL_BUTTON, K::PushButton, "Cancel", 7, 55, 50, 14, STYLE_HIDDEN},
    {PROGRESS_BAR, K::ProgressBar, "", 28, 25, 170, 14,
     STYLE_SMOOTH | STYLE_BORDERED | STYLE_NO_TABSTOP},
};

// The count is deduced from the array type itself, so each table's control_count always matches
// its table, and passing a plain pointer will not compile.
template <int N>
constexpr int count_of(const ControlTemplate (&)[N])
{
    return N;
}

// The main dialog and the progress dialog share these. Only the main dialog adds DIALOG_VISIBLE
// and DIALOG_TASKBAR.
constexpr unsigned popup_styles = DIALOG_SYSTEM_MENU | DIALOG_MINIMIZE_BOX | DIALOG_CENTRED;

// The three pages are DIALOG_CHILD only, with no caption and position 0,0. Their sizes, 300 wide
// and at most 130 high, are smaller than the 310 x 135 of RESULT_TABS. Ids should stay unique,
// because the lookup returns the first match.
constexpr DialogTemplate templates[] = {
    {MAIN_DIALOG, "MAIN_DIALOG", "Kremalyx 2020", 40, 40, 340, 278,
     popup_styles | DIALOG_VISIBLE | DIALOG_TASKBAR, "MS Sans Serif", 8, main_controls,
     count_of(main_controls)},
    {STRESS_PAGE, "STRESS_PAGE", "", 0, 0, 300, 130, DIALOG_CHILD, "MS Sans Serif", 8,
     stress_controls, count_of(stress_controls)},
    {DISPLACEMENT_PAGE, "DISPLACEMENT_PAGE", "", 0, 0, 300, 125, DIALOG_CHILD, "MS Sans Serif", 8,
     displacement_controls, count_of(displacement_controls)},
    {REACTION_PAGE, "REACTION_PAGE", "", 0, 0, 300, 125, DIALOG_CHILD, "MS Sans Serif", 8,
     reaction_controls, count_of(reaction_controls)},
    {PROGRESS_DIALOG, "PROGRESS_DIALOG", "Progress Monitor", 0, 0, 227, 76, popup_styles,
     "MS Shell Dlg", 8, progress_controls, count_of(progress_controls)},
};

}  // namespace

// A linear scan over the five entries. The pointer refers into the static table and stays valid
// for the whole run.
const DialogTemplate* find_dialog_template(int id)
{
    for (const DialogTemplate& t : templates)
        if (t.id == id)
            return &t;
    return nullptr;
}
