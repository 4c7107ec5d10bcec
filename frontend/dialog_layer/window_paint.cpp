// Painting while a handler runs. Only window-system and paint events are
// processed, never input, so no handler can run from here.
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "frontend/dialog_layer/layer_internal.h"

namespace {

bool in_paint = false;

bool exposed(QWidget* widget)
{
    QWindow* window = widget->window()->windowHandle();
    return window && window->isExposed();
}

}  // namespace

bool painting_only()
{
    return in_paint;
}

void paint_now(QWidget* widget)
{
    if (in_paint || !widget->isVisible())
        return;
    in_paint = true;
    if (!exposed(widget))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    widget->repaint();
    in_paint = false;
}
