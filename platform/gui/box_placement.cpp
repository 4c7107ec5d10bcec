#include "platform/gui/box_placement.h"

#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The program's main window: the first of its windows still shown that is
// neither a dialog nor a box.
QWindow* main_window()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->type() == Qt::Window)
            return window;
    return nullptr;
}

QMargins frame_of(const QWindow* window)
{
    return window ? window->frameMargins() : QMargins();
}

// A frame of `size` centred on `centre`, moved into `area` where it would
// leave it; a frame larger than the area keeps its top left corner, and
// so its title bar, in it.
QRect centred_within(QSize size, QPoint centre, const QRect& area)
{
    QRect frame(QPoint(), size);
    frame.moveCenter(centre);
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - size.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - size.height())));
    return frame;
}

// The window the box goes with: its owner, or else the main window.
QWindow* reference_of(const QWidget& box)
{
    const QWidget* owner = box.parentWidget();
    return owner ? owner->window()->windowHandle() : main_window();
}

// Framed as the window manager will frame it: its own frame once drawn,
// until then the one around the reference window.
QMargins expected_frame(const QWidget& box, const QWindow* reference)
{
    const QMargins own = frame_of(box.windowHandle());
    return own.isNull() ? frame_of(reference) : own;
}

// The window manager has framed the box, or frames none of our windows.
bool framed(const QWidget& box)
{
    return !frame_of(box.windowHandle()).isNull() || frame_of(reference_of(box)).isNull();
}

constexpr int quiet_ms = 100;      // placed once moves and resizes stop this long
constexpr int longest_ms = 5000;  // the window manager's time to frame the box

}  // namespace

BoxPlacement::BoxPlacement(QWidget& box) : box_(box)
{
    settle_.setSingleShot(true);
    settle_.setInterval(quiet_ms);
    connect(&settle_, &QTimer::timeout, this, &BoxPlacement::check_settled);
}

void BoxPlacement::place()
{
    QWindow* reference = reference_of(box_);
    QScreen* screen = reference ? reference->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = expected_frame(box_, reference);
    const QPoint centre = box_.parentWidget() && reference ? reference->frameGeometry().center() : area.center();
    // The client area inside that frame: what the window system positions.
    const QRect client = centred_within(box_.size().grownBy(frame), centre, area).marginsRemoved(frame);
    if (client != box_.geometry())
        box_.setGeometry(client);
}

void BoxPlacement::shown()
{
    placing_ = true;
    since_shown_.start();
    place();
    settle_.start();
    if (QWindow* window = box_.windowHandle())
        window->installEventFilter(this);
}

void BoxPlacement::geometry_changed(bool resized)
{
    // A box changes size only by its own layout: centred again, also after
    // the user moved it. A move while it is being placed is the window
    // manager's or the window system's, not the user's; placing goes on
    // until they have been quiet for a moment.
    if (!box_.isVisible() || !(placing_ || resized))
        return;
    place();
    if (placing_ && since_shown_.elapsed() >= longest_ms)
        placing_ = false;
    if (placing_)
        settle_.start();
}

bool BoxPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (placing_ && event->type() == QEvent::Expose && watched == box_.windowHandle() && box_.isVisible())
        place();
    return false;
}

void BoxPlacement::check_settled()
{
    QWindow* window = box_.windowHandle();
    if (!box_.isVisible() || !window)
        return;
    place();
    if ((window->isExposed() && framed(box_)) || since_shown_.elapsed() >= longest_ms)
        placing_ = false;
    else
        settle_.start();
}
