#include "platform/gui/message_box.h"

#include <QAbstractButton>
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
    QMessageBox box(owner);
    box.setWindowTitle(QString::fromStdString(caption));
    // Paths in the texts may hold '<' or '&': never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(unify_line_breaks(QString::fromStdString(text)));
    box.setIcon(standard_icon(icon));
    box.setStandardButtons(standard_buttons(buttons));
    if (!show_and_wait(box, owner != nullptr))
        return MB_CLOSED;
    // Escape and the close box give the box's escape button (Cancel, No, OK).
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? answer_of(box.standardButton(clicked)) : MB_CLOSED;
}
