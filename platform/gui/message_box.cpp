#include "platform/gui/message_box.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

#include "platform/gui/box_placement.h"
#include "platform/gui/line_breaks.h"
#include "platform/gui/local_wait.h"

namespace {

QMessageBox::StandardButtons standard_buttons(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::retry_cancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MessageBoxButtons::yes_no:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageBoxButtons::ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standard_icon(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::error:
        return QMessageBox::Critical;
    case MessageBoxIcon::information:
        return QMessageBox::Information;
    case MessageBoxIcon::none:
        break;
    }
    return QMessageBox::NoIcon;
}

// The width a window needs for its whole title. The window manager draws
// the title in a font of its own, which Qt cannot read: take the desktop's
// title font as Qt knows it, in bold as title bars mostly draw it, and room
// beside it for the frame's parts, generously: an icon, minimize, maximize
// and close buttons and the frame's two ends, each a square as wide as a
// title bar is tall (the font's height and some padding).
int title_width(const QString& title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    constexpr int frame_parts = 6;
    constexpr int padding = 8;
    return metrics.horizontalAdvance(title) + frame_parts * (metrics.height() + padding);
}

// A box whose buttons hold no Cancel (Yes/No) must be answered: Escape does
// nothing and the close box is taken away, so neither can stand for No.
// QMessageBox alone would let both click No.
class AnswerBox : public QMessageBox {
public:
    AnswerBox(QWidget* owner, bool must_answer) : QMessageBox(owner), placement_(*this), must_answer_(must_answer)
    {
        if (must_answer_)
            setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                           ~Qt::WindowCloseButtonHint);
    }

protected:
    // QMessageBox sizes itself on showing and on each new layout, for its
    // title too, but with less room than a window manager's frame takes:
    // widen it each time. Placed once it has its size, before it is mapped.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        fit_title();
        if (!event->spontaneous())
            placement_.shown();
    }
    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            fit_title();
        else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            placement_.geometry_changed(event->type() == QEvent::Resize);
        return handled;
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (must_answer_ && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    // The window manager may still offer to close it (Alt+F4, its menu).
    void closeEvent(QCloseEvent* event) override
    {
        if (must_answer_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    // True when the box had to grow for its title; never past the screen.
    bool fit_title()
    {
        const int screen_width = screen() ? screen()->availableGeometry().width() : width();
        const int wanted = std::min(title_width(windowTitle()), screen_width);
        if (width() >= wanted)
            return false;
        setFixedWidth(wanted);
        return true;
    }

    BoxPlacement placement_;
    bool must_answer_;
};

MessageBoxAnswer answer_of(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return MB_OK;
    case QMessageBox::Cancel: return MB_CANCEL;
    case QMessageBox::Retry: return MB_RETRY;
    case QMessageBox::Yes: return MB_YES;
    case QMessageBox::No: return MB_NO;
    default: return MB_CLOSED;
    }
}

}  // namespace

MessageBoxAnswer qt_message_box(QWidget* owner, const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon)
{
    // The box belongs to the owner's window, also when a widget inside it
    // asks, so that it stands over that window, centred on it and modal to it.
    AnswerBox box(owner ? owner->window() : nullptr, buttons == MessageBoxButtons::yes_no);
    box.setWindowTitle(QString::fromStdString(caption));
    // Paths in the texts may hold '<' or '&': never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(unify_line_breaks(QString::fromStdString(text)));
    box.setIcon(standard_icon(icon));
    box.setStandardButtons(standard_buttons(buttons));
    if (!show_and_wait(box, owner != nullptr))
        return MB_CLOSED;
    // Escape and the close box give the box's escape button (Cancel, OK);
    // a Yes/No box is only ever closed by its buttons.
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? answer_of(box.standardButton(clicked)) : MB_CLOSED;
}
