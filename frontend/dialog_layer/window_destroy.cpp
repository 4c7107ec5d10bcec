// Destroying a dialog's window: the controls read into the object, the
// dialog-level handler with REASON_DESTROY (its stores stay in the object),
// then the child dialogs (the pages), then the window is forgotten.
#include <QList>

#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"

namespace {

DialogWindow* enclosing_dialog(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* d = dynamic_cast<DialogWindow*>(p))
            return d;
    return nullptr;
}

// The dialogs whose nearest enclosing dialog window is this one: pages and owned popups.
QList<DialogWindow*> child_dialogs(DialogWindow* w)
{
    QList<DialogWindow*> children;
    for (DialogWindow* d : w->findChildren<DialogWindow*>())
        if (enclosing_dialog(d) == w)
            children.append(d);
    return children;
}

void forget_window(DialogObject& dialog)
{
    dialog.window = nullptr;
    list_rows_forget_object(dialog);
    for (ControlState& c : dialog.controls) {
        c.widget = nullptr;
        c.items_in_window = false;
    }
    forget_held(dialog);
}

}  // namespace

void destroy_window(DialogObject& dialog, bool widget_dying)
{
    DialogWindow* w = dialog.window;
    if (!w)
        return;
    // Stores still pending stay in the object; everything else is taken from the window.
    for (ControlState& c : dialog.controls)
        if (!c.pending)
            read_control(c);
    call_handler(dialog, dialog.handler, dialog.template_id, REASON_DESTROY, false);
    if (dialog.window != w)
        return;  // the handler ended it itself
    for (DialogWindow* child : child_dialogs(w))
        if (child->object && child->object->window == child)
            destroy_window(*child->object, widget_dying);
    forget_window(dialog);
    w->object = nullptr;
    if (widget_dying)
        return;
    w->hide();
    w->deleteLater();  // the event that led here may still be using the window's widgets
}
