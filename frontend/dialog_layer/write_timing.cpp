// When pending stores reach the window. Inside a handler of the same dialog
// they wait for its return; elsewhere they are written at once, except lists
// and drop-downs of another dialog while a handler runs: those are held until
// that handler returns or the event loop waits, so a list filled item by item
// is rebuilt once. The progress bar and every other control go at once.
#include <algorithm>
#include <vector>

#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"

namespace {

std::vector<DialogObject*> held_dialogs;

bool is_list(const ControlState& c)
{
    return c.kind == ControlKind::ListBox || c.kind == ControlKind::DropDownList;
}

void hold(DialogObject& dialog)
{
    if (std::find(held_dialogs.begin(), held_dialogs.end(), &dialog) == held_dialogs.end())
        held_dialogs.push_back(&dialog);
}

}  // namespace

void write_pending(DialogObject& dialog, bool every_control)
{
    if (!dialog.window)
        return;
    for (ControlState& c : dialog.controls)
        if (every_control || c.pending)
            write_control(dialog, c);
}

void write_after_store(DialogObject& dialog)
{
    if (!dialog.window || dialog_whose_handler_runs() == &dialog)
        return;
    if (!dialog_whose_handler_runs()) {
        write_pending(dialog, false);
        return;
    }
    bool held = false;
    for (ControlState& c : dialog.controls) {
        if (!c.pending)
            continue;
        if (is_list(c))
            held = true;
        else
            write_control(dialog, c);
    }
    if (held)
        hold(dialog);
}

void flush_held_writes()
{
    while (!held_dialogs.empty()) {
        std::vector<DialogObject*> dialogs;
        dialogs.swap(held_dialogs);
        for (DialogObject* d : dialogs)
            write_pending(*d, false);
    }
}

void forget_held(DialogObject& dialog)
{
    held_dialogs.erase(std::remove(held_dialogs.begin(), held_dialogs.end(), &dialog),
                       held_dialogs.end());
}
