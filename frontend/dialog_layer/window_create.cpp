// Creating a dialog's window: the widgets from the template, every control
// written, the dialog-level handler with REASON_CREATE, its stores written,
// then shown with the show command.
#include <QGuiApplication>
#include <QScreen>

#include <vector>

#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"

namespace {

Qt::WindowFlags window_flags(const DialogTemplate& t)
{
    if (t.styles & DIALOG_CHILD)
        return Qt::Widget;
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (t.styles & DIALOG_SYSTEM_MENU)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.styles & DIALOG_MINIMIZE_BOX)
        f |= Qt::WindowMinimizeButtonHint;
    return f;
}

DialogWindow* build_window(DialogObject& dialog, QWidget* parent)
{
    const DialogTemplate& t = *dialog.layout;
    auto* w = new DialogWindow(dialog, parent, window_flags(t));
    const QFont font = dialog_font();
    w->setFont(font);
    w->setWindowTitle(QString::fromUtf8(t.caption));
    const QSize size(dialog_units_x(font, t.w), dialog_units_y(font, t.h));
    if (w->top_level)
        w->setFixedSize(size);  // not resizable
    else
        w->setGeometry(QRect(QPoint(dialog_units_x(font, t.x), dialog_units_y(font, t.y)), size));
    std::vector<QWidget*> widgets;
    for (int i = 0; i < t.control_count; ++i) {
        const ControlTemplate& ct = t.controls[i];
        QWidget* widget = create_control_widget(w, ct, font);
        widgets.push_back(widget);
        for (ControlState& c : dialog.controls)
            if (c.layout == &ct)
                c.widget = widget;
    }
    // Once every control stands, each caption knows the room beside it.
    for (int i = 0; i < t.control_count; ++i)
        fit_to_text(*widgets[static_cast<std::size_t>(i)], t.controls[i]);
    return w;
}

// The create handler puts the images on the buttons: a button with its
// image needs no room for its caption.
void fit_image_buttons(DialogObject& dialog)
{
    for (ControlState& c : dialog.controls)
        if (c.widget && qobject_cast<ImageButton*>(c.widget))
            fit_to_text(*c.widget, *c.layout);
}

void centre_on_screen(QWidget* w)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

void show_with(QWidget* w, int show_command)
{
    if (show_command == SHOW_HIDDEN) {
        w->hide();  // a child stays hidden when its parent is shown
        return;
    }
    if (show_command == SHOW_MINIMIZED || show_command == 6 || show_command == 7)
        w->showMinimized();
    else
        w->show();
    if (dialog_whose_handler_runs())
        paint_now(w);  // shown during a long handler, such as the progress monitor
}

}  // namespace

bool DLGMODELESS(DialogObject& dialog, int show_command, QWidget* parent)
{
    if (!dialog.layout || dialog.window)
        return false;
    start_layer();
    if (!parent && dialog_whose_handler_runs())
        parent = dialog_window(*dialog_whose_handler_runs());
    DialogWindow* w = build_window(dialog, parent);
    dialog.window = w;
    for (ControlState& c : dialog.controls)
        connect_control_events(dialog, c);
    write_pending(dialog, true);
    call_handler(dialog, dialog.handler, dialog.template_id, REASON_CREATE);
    if (dialog.window != w)
        return false;  // the handler ended the window again
    fit_image_buttons(dialog);
    if (w->top_level && (dialog.layout->styles & DIALOG_CENTRED))
        centre_on_screen(w);
    show_with(w, show_command);
    return true;
}
