/*
 * Blocks the caller in a nested event loop until the dialog emits finished.
 */
#include "platform/gui/local_wait.h"

#include <QDialog>
#include <QEventLoop>

bool show_and_wait(QDialog& dialog, bool owned)
{
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    dialog.setWindowModality(owned ? Qt::WindowModal : Qt::NonModal);
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    // The loop ended without finished, as when the application quits: hide the dialog.
    if (!finished)
        dialog.hide();
    return finished;
}
