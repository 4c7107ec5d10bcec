// The operations the program calls: loading, registering handlers, stores
// and fetches, writing out, ending and releasing.
#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"

namespace {

// Kinds that can carry a main-event handler: clicks for push buttons and check boxes, selection
// changes for list boxes, drop-down lists and tab controls. For any other kind, registering with
// PROP_DEFAULT fails.
bool main_event_of(ControlKind k)
{
    return k == ControlKind::PushButton || k == ControlKind::CheckBox ||
           k == ControlKind::ListBox || k == ControlKind::DropDownList ||
           k == ControlKind::TabControl;
}

// An explicit event counts as the main one only if it is that kind's own reason. For example, a
// check box with REASON_SELECTION_CHANGED gives false, and registration then falls through to the
// second-event test.
bool is_main_reason(ControlKind k, int event)
{
    if (!main_event_of(k))
        return false;  // statics and progress bars have no event at all
    if (k == ControlKind::PushButton || k == ControlKind::CheckBox)
        return event == REASON_CLICKED;
    return event == REASON_SELECTION_CHANGED;
}

// A double click is a second event only on list boxes and drop-downs, and "about to leave" only on
// tab controls; any other pairing is refused.
bool has_second_event(ControlKind k, int event)
{
    if (event == REASON_DOUBLE_CLICK)
        return k == ControlKind::ListBox || k == ControlKind::DropDownList;
    return event == REASON_SELECTION_CHANGING && k == ControlKind::TabControl;
}

// The value from the window first, unless a store still waits to be written.
ControlState* control_for_value(DialogObject& dialog, int control_id)
{
    // The window is read before stores as well, so a change to one item or property starts from
    // the user's latest input. Without a window, the object's values are used as held.
    ControlState* c = find_control(dialog, control_id);
    if (c && dialog.window && !c->pending)
        read_control(*c);
    return c;
}

// A change returns false for a property the control lacks; then nothing is marked pending or
// written. Otherwise write_after_store applies the store rule, writing now or holding the write
// back.
template <typename Change>
bool store(DialogObject& dialog, int control_id, Change change)
{
    ControlState* c = control_for_value(dialog, control_id);
    if (!c || !change(*c))
        return false;
    c->pending = true;
    write_after_store(dialog);
    return true;
}

}  // namespace

bool DLGLOADTEMPLATE(int template_id, DialogObject& dialog)
{
    const DialogTemplate* t = find_dialog_template(template_id);
    if (!t)
        return false;
    // This must run before the reset at 225 drops the controls. Detaching keeps the old window's
    // close and destruction from reaching the fresh object, which stays without a window.
    if (dialog.window) {
        dialog.window->object = nullptr;  // the old window no longer speaks for this object
        forget_held(dialog);
        list_rows_keep_copies(dialog);
    }
    // Also clears the window pointer, handlers and result; the old window stays open.
    dialog = DialogObject{};
    dialog.template_id = template_id;
    dialog.layout = t;
    // Controls with id -1 get no state, so no store, fetch or registration can find them.
    for (int i = 0; i < t->control_count; ++i) {
        if (t->controls[i].id == -1)
            continue;
        dialog.controls.emplace_back();
        init_control(dialog.controls.back(), t->controls[i]);
    }
    return true;
}

// Fails until a template is loaded. The template id is matched before any control id. Example: a
// list box with PROP_DEFAULT sets the main handler, with REASON_DOUBLE_CLICK the second one; a
// check box with REASON_DOUBLE_CLICK fails.
bool DLGREGISTERCALLBACK(DialogObject& dialog, int id, DialogHandler handler, int event)
{
    if (!dialog.layout)
        return false;
    if (id == dialog.template_id) {
        dialog.handler = handler;
        return true;
    }
    ControlState* c = find_control(dialog, id);
    if (!c)
        return false;
    if ((event == PROP_DEFAULT && main_event_of(c->kind)) || is_main_reason(c->kind, event)) {
        c->handler = handler;
        return true;
    }
    if (!has_second_event(c->kind, event))
        return false;
    c->second_handler = handler;
    return true;
}

bool DLGSTOREINT(DialogObject& dialog, int control_id, int value, int index)
{
    return store(dialog, control_id,
                 [&](ControlState& c) { return change_int(c, value, index); });
}

bool DLGSTOREFLAG(DialogObject& dialog, int control_id, bool value, int index)
{
    return store(dialog, control_id,
                 [&](ControlState& c) { return change_flag(c, value, index); });
}

bool DLGSTORETEXT(DialogObject& dialog, int control_id, std::string_view text, int index)
{
    return store(dialog, control_id,
                 [&](ControlState& c) { return change_text(c, text, index); });
}

// A control with a pending store gives the stored value, not the window's older one.
bool DLGFETCHINT(DialogObject& dialog, int control_id, int& value, int index)
{
    ControlState* c = control_for_value(dialog, control_id);
    return c && give_int(*c, value, index);
}

bool DLGFETCHFLAG(DialogObject& dialog, int control_id, bool& value, int index)
{
    ControlState* c = control_for_value(dialog, control_id);
    return c && give_flag(*c, value, index);
}

bool DLGFETCHTEXT(DialogObject& dialog, int control_id, std::string& text, int index)
{
    ControlState* c = control_for_value(dialog, control_id);
    return c && give_text(*c, text, index);
}

void DLGWRITEOUT(DialogObject& dialog, bool all)
{
    write_pending(dialog, all);
}

void DLGEXIT(DialogObject& dialog)
{
    destroy_window(dialog);
}

// With the layout gone, DLGREGISTERCALLBACK fails until the next load; template_id and the window
// pointer stay as they were.
void DLGRELEASE(DialogObject& dialog)
{
    forget_held(dialog);
    list_rows_keep_copies(dialog);
    dialog.controls.clear();
    dialog.handler = nullptr;
    dialog.layout = nullptr;
}

QWidget* dialog_window(DialogObject& dialog)
{
    return dialog.window;
}

// Null for an unknown id or before the window exists.
QWidget* dialog_control_widget(DialogObject& dialog, int control_id)
{
    ControlState* c = find_control(dialog, control_id);
    return c ? c->widget : nullptr;
}
