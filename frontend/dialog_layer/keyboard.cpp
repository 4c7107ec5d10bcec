// The dialog keyboard handling, applied to every key press through one
// application-wide event filter, so a plain QApplication::exec() is the
// program's message loop.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"

namespace {

class DialogKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && DLGOFFERMESSAGE(receiver, event);
    }
};

int default_button(DialogObject& dialog)
{
    for (const ControlState& c : dialog.controls)
        if (c.kind == ControlKind::PushButton && (c.layout->styles & STYLE_DEFAULT_BUTTON))
            return c.id;
    return 0;
}

int focused_button(DialogObject& dialog)
{
    QWidget* focus = QApplication::focusWidget();
    for (const ControlState& c : dialog.controls)
        if (c.kind == ControlKind::PushButton && c.widget && c.widget == focus)
            return c.id;
    return 0;
}

bool press_enter(DialogObject& dialog)
{
    int id = focused_button(dialog);
    if (!id)
        id = default_button(dialog);
    if (!id)
        return false;
    deliver_click(dialog, id);
    return true;
}

}  // namespace

bool DLGOFFERMESSAGE(QObject* receiver, QEvent* event)
{
    if (!event || event->type() != QEvent::KeyPress || !receiver || !receiver->isWidgetType())
        return false;
    auto* top = dynamic_cast<DialogWindow*>(static_cast<QWidget*>(receiver)->window());
    if (!top || !top->object || painting_only())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_Escape) {
        deliver_click(*top->object, 2);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return press_enter(*top->object);
    return false;
}

// Installed once, when the first window is made: the keyboard filter, and
// the held list writes flushed whenever the event loop is about to wait
// (a nested wait in a chooser then shows current lists).
void start_layer()
{
    static bool started = false;
    if (started || !QCoreApplication::instance())
        return;
    started = true;
    QCoreApplication::instance()->installEventFilter(
        new DialogKeyFilter(QCoreApplication::instance()));
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                         [] { flush_held_writes(); });
}
