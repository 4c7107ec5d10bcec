// The dialog object: one per template, held by the program for the whole
// run. It holds every addressable control's values; the window, when there
// is one, shows them.
#pragma once

#include <string>
#include <vector>

#include "frontend/dialog_layer/item_text.h"
#include "resources/dialog_templates.h"

class QWidget;
class DialogWindow;
struct DialogObject;

// handler(dialog object, control id or the dialog's template id, reason)
using DialogHandler = void (*)(DialogObject& dialog, int control_id, int reason);

struct ControlState {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    const ControlTemplate* layout = nullptr;
    bool pending = false;        // a stored value still waits to be written to the window
    bool items_in_window = false;  // the window's items are the object's, in the same order
    DialogHandler handler = nullptr;         // main event
    DialogHandler second_handler = nullptr;  // double click, or tab about to be left
    bool enabled = true;
    bool ticked = false;
    std::string text;  // static, button, check box
    // List and drop-down items, tab texts. A list or drop-down holds only
    // the items up to the last one given a text; the rest up to the count
    // are empty. A tab control holds all of its tabs.
    int item_count = 0;
    std::vector<ItemText> items;
    // List: selected item numbers (0 ends them; the entries past the vector
    // are 0); tab: page ids, one per tab.
    std::vector<int> numbers;
    int selected = 0;                // drop-down: selected item; tab: selected tab
    int range_min = 0;
    int range_max = 100;
    int position = 0;
    QWidget* widget = nullptr;  // the control in the window, while there is one
};

struct DialogObject {
    int template_id = 0;
    const DialogTemplate* layout = nullptr;  // none until loaded
    DialogWindow* window = nullptr;          // none until shown, none again once destroyed
    int result = 0;                          // set by the default push-button handler
    DialogHandler handler = nullptr;         // dialog-level
    std::vector<ControlState> controls;      // template order, unnamed controls left out
};
