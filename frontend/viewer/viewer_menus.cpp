#include "frontend/viewer/viewer_menus.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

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
    // Copy only while there is something to copy. What is selected is also
    // the primary selection, as in every text view on X11.
    a.copy->setEnabled(view.caret() != view.anchor());
    view.selection_changed = [&view, copy = a.copy] {
        copy->setEnabled(view.caret() != view.anchor());
        view.set_primary_selection();
    };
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

// The Menu key (which the platform turns into a context menu event of
// keyboard reason) and Shift+F10 ask for the menu from the keyboard.
bool keyboard_menu_request(const QEvent& event)
{
    if (event.type() == QEvent::ContextMenu)
        return static_cast<const QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard;
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

// Where the menu opens from the keyboard, as in Notepad: at the caret, its
// top-left below the caret's cell so that the line stays readable, and
// within the text area when the caret is scrolled out of it.
QPoint below_caret(const TextView& view)
{
    const QRect caret = view.caret_rect();
    const QRect port = view.viewport()->rect();
    const QPoint at(std::clamp(caret.left(), port.left(), port.right()),
                    std::clamp(caret.top() + caret.height(), port.top(), port.bottom()));
    return view.viewport()->mapToGlobal(at);
}

// Opens the view's menu on the keys that ask for it, before the view or the
// default handling (which opens it mid-window) sees them.
class KeyboardMenu : public QObject {
public:
    KeyboardMenu(TextView& view, QMenu& menu) : QObject(&view), view_(view), menu_(menu) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!keyboard_menu_request(*event))
            return false;
        menu_.popup(below_caret(view_));
        return true;
    }

private:
    TextView& view_;
    QMenu& menu_;
};

// A right click opens the menu where the click was and leaves the caret and
// the selection as they are, so that Copy copies what was selected; the
// keyboard opens it at the caret.
void add_context_menu(TextView& view, const EditActions& a)
{
    auto* menu = new QMenu(&view);
    menu->addActions({a.copy, a.select_all});
    menu->addSeparator();
    menu->addAction(a.find);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // What reaches the signal is a right click in the viewport, whose
    // coordinates it gives.
    QObject::connect(&view, &QWidget::customContextMenuRequested, menu,
                     [&view, menu](QPoint at) { menu->popup(view.viewport()->mapToGlobal(at)); });
    view.installEventFilter(new KeyboardMenu(view, *menu));
}

}  // namespace

void install_menus(ViewerWindow& window)
{
    const EditActions actions = edit_actions(window);
    add_menu_bar(window, actions);
    add_context_menu(*window.view(), actions);
}
