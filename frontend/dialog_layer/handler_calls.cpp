// Calling the program's handlers. The dialog whose handler is running is one
// process-wide value, set for each call and restored afterwards, so nested
// calls (inside a wait without owner) keep the outer handler's stores pending.
#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"

namespace {

DialogObject* running_dialog = nullptr;

struct RunningScope {
    DialogObject* previous;
    explicit RunningScope(DialogObject& d) : previous(running_dialog) { running_dialog = &d; }
    ~RunningScope() { running_dialog = previous; }
};

}  // namespace

DialogObject* dialog_whose_handler_runs()
{
    return running_dialog;
}

void call_handler(DialogObject& dialog, DialogHandler handler, int id, int reason,
                  bool write_after)
{
    if (!handler)
        return;
    {
        RunningScope scope(dialog);
        handler(dialog, id, reason);
    }
    if (write_after)
        write_pending(dialog, false);
    flush_held_writes();
}

void default_button_handler(DialogObject& dialog, int control_id, int)
{
    dialog.result = control_id;
    destroy_window(dialog);
}

// A click of an enabled push button or check box, by the user, Escape or the close box.
void deliver_click(DialogObject& dialog, int control_id)
{
    ControlState* c = find_control(dialog, control_id);
    if (!c || !c->widget || !dialog.window)
        return;
    if (c->kind != ControlKind::PushButton && c->kind != ControlKind::CheckBox)
        return;
    if (!c->widget->isEnabled())
        return;
    call_handler(dialog, c->handler, control_id, REASON_CLICKED);
}
