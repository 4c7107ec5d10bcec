// Drives a dialog that waits in its own event loop: steps run one per timer
// tick from inside that loop, each until it reports done. A script that
// stalls fails the test and closes every dialog, so nothing hangs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

struct GuiDriver {
    std::vector<std::function<bool()>> steps;
    std::size_t next = 0;
    int ticks = 0;
    QTimer timer;

    explicit GuiDriver(std::vector<std::function<bool()>> script) : steps(std::move(script))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start(5);
    }

    bool finished() const { return next >= steps.size(); }

    void tick()
    {
        if (finished()) {
            timer.stop();
            return;
        }
        if (++ticks > 2000) {  // a bound against a hang, not a time limit
            ADD_FAILURE() << "the GUI script stalled at step " << next + 1;
            timer.stop();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                    dialog->done(QDialog::Rejected);
            return;
        }
        if (steps[next]())
            ++next;
    }
};

// The visible top-level widget of this type, the last one shown when
// several are, optionally with this window title.
template <typename Widget>
Widget* visible_window(const QString& title = QString())
{
    Widget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<Widget*>(w);
            candidate && candidate->isVisible() && (title.isNull() || candidate->windowTitle() == title))
            found = candidate;
    return found;
}
