#include "frontend/viewer/viewer_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "frontend/viewer/view_find.h"
#include "frontend/viewer/viewer_window.h"

namespace {

struct EditActions {
    QAction* copy;
    QAction* select_all;
    QAction* find;
    QAction* find_next;
    QAction* find_previous;
};

QAction* make_action(ViewerWindow& window, const char* text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(QString::fromLatin1(text), &window);
    action->setShortcuts(keys);
    return action;
}

// Copy and Select All take the platform's own keys as well (Ctrl+Insert on
// X11); the menu shows the first, Ctrl+C and Ctrl+A.
EditActions edit_actions(ViewerWindow& window)
{
    TextView& view = *window.view();
    const EditActions a{
        make_action(window, "&Copy", QKeySequence::keyBindings(QKeySequence::Copy)),
        make_action(window, "Select &All", QKeySequence::keyBindings(QKeySequence::SelectAll)),
        make_action(window, "&Find...", {QKeySequence(Qt::CTRL | Qt::Key_F)}),
        make_action(window, "Find &Next", {QKeySequence(Qt::Key_F3)}),
        make_action(window, "Find &Previous", {QKeySequence(Qt::SHIFT | Qt::Key_F3)}),
    };
    // The Find box is a window of its own: F3 and Shift+F3 work from it too.
    const QList<QAction*> box_keys{a.find_next, a.find_previous};
    QObject::connect(a.copy, &QAction::triggered, &view, [&view] { view.copy(); });
    QObject::connect(a.select_all, &QAction::triggered, &view, [&view] { view.select_all(); });
    QObject::connect(a.find, &QAction::triggered, &view, [&view, box_keys] { open_find_box(view, box_keys); });
    QObject::connect(a.find_next, &QAction::triggered, &view, [&view, box_keys] { find_again(view, true, box_keys); });
    QObject::connect(a.find_previous, &QAction::triggered, &view,
                     [&view, box_keys] { find_again(view, false, box_keys); });
    // Copy only while there is something to copy.
    a.copy->setEnabled(view.caret() != view.anchor());
    view.selection_changed = [&view, copy = a.copy] { copy->setEnabled(view.caret() != view.anchor()); };
    return a;
}

void add_menu_bar(ViewerWindow& window, const EditActions& a)
{
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    QObject::connect(exit, &QAction::triggered, &window, &QWidget::close);
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(a.copy);
    edit->addSeparator();
    edit->addActions({a.find, a.find_next, a.find_previous});
    edit->addSeparator();
    edit->addAction(a.select_all);
}

// The menu opens where the click was; a right click leaves the caret and
// the selection as they are, so that Copy copies what was selected.
void add_context_menu(TextView& view, const EditActions& a)
{
    auto* menu = new QMenu(&view);
    menu->addActions({a.copy, a.select_all});
    menu->addSeparator();
    menu->addAction(a.find);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area gives the point in its viewport's coordinates.
    QObject::connect(&view, &QWidget::customContextMenuRequested, menu,
                     [&view, menu](QPoint at) { menu->popup(view.viewport()->mapToGlobal(at)); });
}

}  // namespace

void install_menus(ViewerWindow& window)
{
    const EditActions actions = edit_actions(window);
    add_menu_bar(window, actions);
    add_context_menu(*window.view(), actions);
}
