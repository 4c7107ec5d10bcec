// Where the keyboard goes around the viewer's "Cannot find" box: the real
// Qt box, asked from the Find box or from the main window, takes the focus
// in front of that window, and gives it back there when answered; keys go
// where the window system sends them, to the window that has the focus.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <fstream>
#include <string>

#include "frontend/viewer/view_find.h"
#include "frontend/viewer/viewer_window.h"
#include "platform/gui/platform_calls.h"
#include "tests/platform/gui_driver.h"
#include "tests/platform/viewer_fixture.h"

namespace {

// The system's message boxes in place of the script's, for the run of a
// test: focus is what the real box does with it.
struct RealMessageBoxes {
    PlatformCalls previous;
    RealMessageBoxes()
    {
        PlatformCalls calls = platform_calls();
        calls.message_box = system_platform_calls().message_box;
        previous = set_platform_calls(calls);
    }
    ~RealMessageBoxes() { set_platform_calls(previous); }
};

// A key as the window system delivers it: to the window with the focus.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWindow* focus = QGuiApplication::focusWindow();
    ASSERT_TRUE(focus) << "some window has the keyboard";
    QTest::keyClick(focus, key, mods);
}

struct ViewerFocus : ViewerFileTest {
    RealMessageBoxes boxes;

    FindBox* find_box() const { return find_box_of(*view); }

    // Ctrl+F and the text typed into "Find what".
    void open_find_with(const QString& text)
    {
        press(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(find_box());
        ASSERT_TRUE(becomes_active(find_box()));
        QTest::keyClicks(QApplication::focusWidget(), text);
        ASSERT_EQ(find_box()->text_field->text(), text);
    }
};

enum class AskedFrom { find_box, main_window };

struct AskCase {
    const char* name;
    AskedFrom from;
    Qt::Key ask_key;  // Enter in the Find box, F3 in the main window
    Qt::KeyboardModifiers ask_mods;
    Qt::Key answer_key;  // what closes the box
};

const AskCase ask_cases[] = {
    {"Enter in the Find box, answered with Enter", AskedFrom::find_box, Qt::Key_Return, Qt::NoModifier, Qt::Key_Return},
    {"Enter in the Find box, answered with Escape", AskedFrom::find_box, Qt::Key_Return, Qt::NoModifier, Qt::Key_Escape},
    {"F3 in the Find box", AskedFrom::find_box, Qt::Key_F3, Qt::NoModifier, Qt::Key_Return},
    {"F3 with Find closed", AskedFrom::main_window, Qt::Key_F3, Qt::NoModifier, Qt::Key_Return},
    {"Shift+F3 with Find closed, answered with Escape", AskedFrom::main_window, Qt::Key_F3, Qt::ShiftModifier,
     Qt::Key_Escape},
};

}  // namespace

// The box is the asking window's own (its child, centred on it, modal to
// it), active with the keyboard, also without a window manager; Enter or
// Escape, sent to whatever window has the focus, closes it; the focus is then
// back where it was asked from: "Find what" with its text selected, so that
// Ctrl+A and Escape work on the Find box, or the text view.
TEST_F(ViewerFocus, CannotFindTakesTheFocusFromTheAskingWindowAndGivesItBack)
{
    for (const AskCase& c : ask_cases) {
        SCOPED_TRACE(c.name);
        open(numbered_rows("node", 40, 30));
        open_find_with("absent");
        if (c.from == AskedFrom::main_window) {
            press(Qt::Key_Escape);
            ASSERT_FALSE(find_box()->isVisible()) << "Escape closes Find";
            activate();  // a window manager's work, with none offscreen
        }
        view->set_caret({3, 2}, false);
        QWidget* const asking = c.from == AskedFrom::find_box ? static_cast<QWidget*>(find_box()) : window.get();
        bool seen = false;
        GuiDriver driver({
            [&] {
                QMessageBox* box = visible_window<QMessageBox>();
                if (!box)
                    return false;
                seen = true;
                // (A window counts as active while a window it owns is, so
                // qWaitForWindowActive would not wait for the box itself.)
                EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }))
                    << "the box becomes the active window";
                EXPECT_EQ(box->text(), QString("Cannot find \"absent\""));
                EXPECT_EQ(box->windowTitle(), QString("Text Viewer"));
                EXPECT_EQ(box->parentWidget(), asking) << "the asking window's own box";
                EXPECT_EQ(box->windowHandle()->transientParent(), asking->windowHandle()) << "in front of it";
                EXPECT_EQ(box->windowModality(), Qt::WindowModal);
                EXPECT_EQ(QApplication::activeWindow(), box);
                EXPECT_EQ(QGuiApplication::focusWindow(), box->windowHandle()) << "keys go to the box";
                EXPECT_TRUE(box->isAncestorOf(QApplication::focusWidget()));
                // Qt centres a box on its owner, allowing for a guessed frame.
                EXPECT_TRUE(asking->frameGeometry().contains(box->geometry().center())) << "over the asking window";
                press(c.answer_key);  // the ask below returns only once the box has closed
                return true;
            },
        });
        press(c.ask_key, c.ask_mods);
        EXPECT_TRUE(seen) << "the box showed";
        ASSERT_TRUE(driver.finished()) << "the key closed it";
        EXPECT_EQ(view->caret(), (TextPosition{3, 2})) << "a miss moves nothing";
        ASSERT_TRUE(becomes_active(asking)) << "the asking window is active again";
        EXPECT_EQ(QGuiApplication::focusWindow(), asking->windowHandle());
        if (c.from == AskedFrom::find_box) {
            QLineEdit* field = find_box()->text_field;
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(field->selectedText(), QString("absent")) << "selected, so that typing replaces it";
            press(Qt::Key_End);
            press(Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(field->selectedText(), QString("absent")) << "Ctrl+A selects the field's text";
            EXPECT_EQ(view->caret(), view->anchor()) << "and not the report";
            press(Qt::Key_Escape);
            EXPECT_FALSE(find_box()->isVisible()) << "Escape closes Find";
        } else {
            EXPECT_EQ(QApplication::focusWidget(), view);
            EXPECT_FALSE(find_box()->isVisible()) << "Find stays closed";
            press(Qt::Key_Right, Qt::ShiftModifier);
            EXPECT_EQ(view->selected_text(), QString("d")) << "keys go to the text again";
        }
    }
}

// As in Notepad: the window titled "FILE - Text Viewer", its text named FILE
// for screen readers, and Find a dialog with a close button only (no
// minimize, maximize or help button). The title is what the window system
// is given, also for a name holding Qt's "[*]" mark.
TEST_F(ViewerFocus, WindowsAreTitledAndTheTextIsNamed)
{
    struct Case {
        const char* file;
        QString title;
    };
    const Case cases[] = {
        {"save.dat", "save.dat - Text Viewer"},
        {"Case 1 [*] final.txt", "Case 1 [*] final.txt - Text Viewer"},
        {"caf\xc3\xa9.dat", QString::fromUtf8("caf\xc3\xa9.dat - Text Viewer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir / c.file).string();
        std::ofstream(path, std::ios::binary) << "node 1\r\n";
        window = open_viewer_window(path);
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(window->windowHandle()->title(), c.title);
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(window->view());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(QAccessible::Name), QString::fromUtf8(c.file)) << "the text is named as the file";
    }

    open("node 1\r\n");
    open_find_with("x");
    const Qt::WindowFlags flags = find_box()->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    for (const Qt::WindowType no : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                    Qt::WindowContextHelpButtonHint, Qt::WindowShadeButtonHint})
        EXPECT_FALSE(flags & no) << "no button " << std::hex << int(no);
}
