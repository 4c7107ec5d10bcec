#include "platform/gui/message_box.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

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

// A box whose buttons hold no Cancel (Yes/No) must be answered: Escape does
// nothing and the close box is taken away, so neither can stand for No.
// QMessageBox alone would let both click No.
class AnswerBox : public QMessageBox {
public:
    AnswerBox(QWidget* owner, bool must_answer) : QMessageBox(owner), must_answer_(must_answer)
    {
        if (must_answer_)
            setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                           ~Qt::WindowCloseButtonHint);
    }

protected:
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
    AnswerBox box(owner, buttons == MessageBoxButtons::yes_no);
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
