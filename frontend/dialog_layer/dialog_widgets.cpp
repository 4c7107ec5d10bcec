// Dialog window, tab control and group box widgets.
#include "frontend/dialog_layer/dialog_widgets.h"

#include <QCloseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include "frontend/dialog_layer/layer_internal.h"

// Only windows created with Qt::Window (popup templates) count as top-level, and only they get a
// close box to manage.
DialogWindow::DialogWindow(DialogObject& obj, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), object(&obj), top_level(flags.testFlag(Qt::Window))
{
}

// The check skips windows whose object was detached by a reload or now belongs to another window.
DialogWindow::~DialogWindow()
{
    // Destroyed together with a parent window: the handler still hears of it.
    if (object && object->window == this)
        destroy_window(*object, true);
}

void DialogWindow::set_close_enabled(bool enabled)
{
    // Returns early for child windows, and when the flag already matches, to avoid the hide and
    // re-show.
    if (!top_level || windowFlags().testFlag(Qt::WindowCloseButtonHint) == enabled)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowCloseButtonHint, enabled);
    if (shown)
        show();  // changing the flags hides the window
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The close is always refused. The window goes away only if button 2's handler destroys it, as
    // default_button_handler does; without an enabled button 2, closing does nothing.
    event->ignore();
    if (object && !painting_only())
        deliver_click(*object, 2);
}

TabControl::TabControl(QWidget* parent) : QWidget(parent), bar(new QTabBar(this))
{
    // No base line under the tabs, since paintEvent draws the frame below them. Scroll buttons
    // rather than stretched tabs keep many tabs within a fixed width.
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(true);
}

QRect TabControl::display_area() const
{
    // Inset 2 pixels inside the frame below the bar. Example: a 200×150 widget with a 24-pixel bar
    // gives (2, 26, 196, 122); qMax keeps tiny widgets at zero size.
    const int top = bar->sizeHint().height();
    return QRect(2, top + 2, qMax(0, width() - 4), qMax(0, height() - top - 4));
}

void TabControl::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame begins under the bar; tabBarSize lets the style join the tabs to it.
    frame.rect = QRect(0, bar->sizeHint().height(), width(), height() - bar->sizeHint().height());
    frame.tabBarSize = bar->sizeHint();
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void TabControl::resizeEvent(QResizeEvent*)
{
    // The bar spans the full width at its hinted height; the pages go where display_area says.
    bar->setGeometry(0, 0, width(), bar->sizeHint().height());
}

GroupFrame::GroupFrame(const QString& title, bool flat, QWidget* parent)
    : QWidget(parent), title_(title), flat_(flat)
{
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics fm = fontMetrics();
    const int top = fm.height() / 2;  // the frame line runs through the title
    const QRect frame = rect().adjusted(0, top, -1, -1);
    // Etched: a light rectangle one pixel down and right, under a dark one a pixel smaller, makes
    // the two-tone line.
    if (flat_) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame);
    } else {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    if (title_.isEmpty())
        return;
    // The title interrupts the line, a little in from the left edge.
    const int indent = fm.averageCharWidth() + 2;
    const int pad = 2;
    const QRect text(indent, 0, fm.horizontalAdvance(title_), fm.height());
    // Erasing a strip 2 pixels wider on each side cuts the frame line behind the title.
    painter.fillRect(text.adjusted(-pad, 0, pad, 0), palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title_);
}
