// The viewer's first window and its menus, through real keys and clicks:
// the size a short file opens at, the menu bar's and the right-click menu's
// entries and keys, the right-click menu from the keyboard at the caret,
// Copy only with a selection, the primary selection and the one text it
// shares with the clipboard, a copy without memory, each key doing its one
// thing once (also from the Find box), Exit, and Ctrl+F taking the selection.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "frontend/viewer/view_find.h"
#include "frontend/viewer/viewer_window.h"
#include "tests/platform/viewer_fixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_pattern.h"

namespace fs = std::filesystem;

namespace {

const char* const short_report =
    " SAVE REPORT\r\n"
    "\r\n"
    " Node     Ux         Uy\r\n"
    "    1  0.5E-03   -0.2E-03\r\n"
    "    2  0.7E-03    0.1E-03\r\n";

// The text of a file written with CR LF, as the viewer gives it: LF between
// lines (the files here are ASCII).
QString lf_text(const std::string& bytes)
{
    return QString::fromLatin1(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// An entry as a menu shows it: its text, mnemonic included, and its key.
struct Entry {
    QString text;
    QString keys;
    bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* out)
{
    *out << '"' << e.text.toStdString() << "\" " << e.keys.toStdString();
}

std::vector<Entry> entries(const QMenu& menu)
{
    std::vector<Entry> shown;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator())
            shown.push_back({a->text(), a->shortcut().toString()});
    return shown;
}

QAction* entry(const QMenu& menu, const QString& text)
{
    for (QAction* a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The popup menu on screen, if one is.
QMenu* shown_popup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Why a check of the primary selection cannot run here.
std::string no_primary_selection()
{
    return "the " + QGuiApplication::platformName().toStdString() +
           " platform has no primary selection (the suite's X11 run checks it)";
}

// An address-space limit a little above what the process maps now, lifted
// again on leaving: an allocation past it fails as one past the memory would.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(int64_t more_bytes)
    {
        ::getrlimit(RLIMIT_AS, &before_);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limited = before_;
        limited.rlim_cur = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + more_bytes);
        EXPECT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &before_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit before_{};
};

// Waits until the widget's window has the keyboard. (A window counts as
// active already while a window it owns has the focus, so waiting for that
// would not wait for the Find box or back.)
struct ViewerMenus : ViewerFileTest {
    QMenu* bar_menu(const QString& title) const
    {
        for (QAction* a : window->menuBar()->actions())
            if (a->text() == title)
                return a->menu();
        return nullptr;
    }
    QAction* edit(const QString& text) const { return entry(*bar_menu("&Edit"), text); }

    QPoint at(TextPosition p) const { return view->cell_rect(p).topLeft() + QPoint(1, view->cell_rect(p).height() / 2); }

    // A right click in the text and the menu it opens. The click goes to
    // the window as the window system's would, which makes the context
    // menu event of it.
    QMenu* right_click(TextPosition p)
    {
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          view->viewport()->mapTo(window.get(), at(p)));
        return shown_popup();
    }
    void close_popup(QMenu* menu)
    {
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(shown_popup()) << "Escape closes the menu";
    }
};

}  // namespace

// Notepad's first window shows about 80 columns by 25 lines: so does the
// viewer's text area, below the menu bar, however short the file; it grows
// to longer lines and more lines, as far as the screen allows.
TEST_F(ViewerMenus, FirstWindowShowsEightyColumnsByTwentyFiveLinesWithinTheScreen)
{
    struct Case {
        const char* name;
        std::string bytes;
        int columns;       // the text area's columns at least
        bool screen_wide;  // as wide as the screen allows
        bool screen_tall;
    };
    const Case cases[] = {
        {"an empty file", "", 80, false, false},
        {"one line", "node 1 Ux 0.1E-03", 80, false, false},
        {"a short report", short_report, 80, false, false},
        {"a line of 90 columns", numbered_rows("node", 3, 90), 90, false, false},
        {"a long report", numbered_rows("node", 3000, 40), 80, false, true},
        {"a line wider than the screen", numbered_rows("node", 3, 2000), 0, true, false},
    };
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.bytes);
        const QFontMetricsF metrics(view->font());
        const double advance = metrics.horizontalAdvance(QLatin1Char('0'));
        const double line = std::ceil(metrics.lineSpacing());
        const QSize port = view->viewport()->size();
        EXPECT_GE(port.width(), c.columns * advance);
        EXPECT_GE(port.height(), 25 * line) << "25 lines below the menu bar";
        EXPECT_GE(view->geometry().top(), window->menuBar()->geometry().bottom()) << "the menu bar shows whole";
        if (!c.screen_wide) {
            EXPECT_LE(port.width(), c.columns * advance + 48) << "no wider than the text and its margins";
            EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "every column shows";
        }
        if (!c.screen_tall) {
            EXPECT_LE(port.height(), 25 * line + 48);
            EXPECT_EQ(view->verticalScrollBar()->maximum(), 0) << "every line shows";
        }
        EXPECT_LE(window->width(), available.width());
        EXPECT_LE(window->height(), available.height());
        if (c.screen_wide) {
            EXPECT_GE(window->width(), available.width() - 100) << "as wide as the screen allows";
        }
        if (c.screen_tall) {
            EXPECT_GE(window->height(), available.height() - 100) << "a screenful";
        }
    }
}

TEST_F(ViewerMenus, MenuBarHoldsFileAndEditWithTheirKeysAndScreenReadersSeeThem)
{
    open(short_report);
    std::vector<QString> titles;
    for (const QAction* a : window->menuBar()->actions())
        titles.push_back(a->text());
    EXPECT_EQ(titles, (std::vector<QString>{"&File", "&Edit"}));
    ASSERT_TRUE(bar_menu("&File"));
    ASSERT_TRUE(bar_menu("&Edit"));
    EXPECT_EQ(entries(*bar_menu("&File")), (std::vector<Entry>{{"E&xit", ""}}));
    // Nothing that would change the file: no Cut, Paste, Delete, Undo.
    const std::vector<Entry> edit_entries{{"&Copy", "Ctrl+C"}, {"&Find...", "Ctrl+F"}, {"Find &Next", "F3"},
                                          {"Find &Previous", "Shift+F3"}, {"Select &All", "Ctrl+A"}};
    EXPECT_EQ(entries(*bar_menu("&Edit")), edit_entries);

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_TRUE(a);
    QAccessibleInterface* bar = nullptr;
    for (int i = 0; i < a->childCount(); ++i)
        if (a->child(i)->role() == QAccessible::MenuBar)
            bar = a->child(i);
    ASSERT_TRUE(bar) << "the window's accessible children hold the menu bar";
    ASSERT_EQ(bar->childCount(), 2);
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name), QString("File"));
    EXPECT_EQ(bar->child(1)->text(QAccessible::Name), QString("Edit"));
    QAccessibleInterface* edit_menu = bar->child(1)->child(0);
    ASSERT_TRUE(edit_menu);
    std::vector<Entry> read;
    for (int i = 0; i < edit_menu->childCount(); ++i)
        if (edit_menu->child(i)->role() != QAccessible::Separator)
            read.push_back({edit_menu->child(i)->text(QAccessible::Name), edit_menu->child(i)->text(QAccessible::Accelerator)});
    EXPECT_EQ(read, (std::vector<Entry>{{"Copy", "Ctrl+C"}, {"Find...", "Ctrl+F"}, {"Find Next", "F3"},
                                        {"Find Previous", "Shift+F3"}, {"Select All", "Ctrl+A"}}));
}

TEST_F(ViewerMenus, RightClickOpensCopySelectAllAndFind)
{
    open(short_report);
    QMenu* menu = right_click({3, 4});
    ASSERT_TRUE(menu) << "a right click opens a menu";
    EXPECT_EQ(entries(*menu), (std::vector<Entry>{{"&Copy", "Ctrl+C"}, {"Select &All", "Ctrl+A"}, {"&Find...", "Ctrl+F"}}));
    EXPECT_LE((menu->pos() - view->viewport()->mapToGlobal(at({3, 4}))).manhattanLength(), 2) << "where the click was";
    close_popup(menu);
    EXPECT_EQ(view->caret(), (TextPosition{0, 0})) << "a right click moves no caret";

    // Select All from it, then Copy from it: the clipboard gets the whole text.
    QGuiApplication::clipboard()->clear();
    menu = right_click({1, 0});
    ASSERT_TRUE(menu);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry(*menu, "Select &All")).center());
    EXPECT_FALSE(shown_popup());
    EXPECT_EQ(view->selected_text(), lf_text(short_report));
    menu = right_click({1, 0});
    ASSERT_TRUE(menu);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry(*menu, "&Copy")).center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lf_text(short_report)) << "the selection stays through a right click";

    menu = right_click({2, 1});
    ASSERT_TRUE(menu);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry(*menu, "&Find...")).center());
    ASSERT_TRUE(find_box_of(*view));
    EXPECT_TRUE(find_box_of(*view)->isVisible());
}

// Shift+F10 and the Menu key open the right-click menu at the caret, as in
// Notepad: its top-left just below the caret's cell, or at the text area's
// edge when the caret is scrolled out of it. A right click opens it at the
// pointer (above). The caret and the selection
// stay. The Menu key reaches the window as a context menu event of keyboard
// reason, which is what the platform makes of it.
TEST_F(ViewerMenus, ShiftF10AndTheMenuKeyOpenTheMenuAtTheCaret)
{
    enum class Key { shift_f10, menu_key };
    struct Case {
        const char* name;
        Key key;
        TextPosition caret;
        int selected;      // characters selected with Shift+Right before
        bool scrolled_away;  // the view scrolled to its end, the caret above it
    };
    const Case cases[] = {
        {"Shift+F10", Key::shift_f10, {3, 4}, 0, false},
        {"the Menu key", Key::menu_key, {3, 4}, 0, false},
        {"Shift+F10 after a selection", Key::shift_f10, {12, 2}, 5, false},
        {"the Menu key at a line's start", Key::menu_key, {20, 0}, 0, false},
        {"Shift+F10, the caret scrolled away", Key::shift_f10, {0, 3}, 0, true},
    };
    open(numbered_rows("node", 300, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate();
        view->set_caret(c.caret, false);
        for (int i = 0; i < c.selected; ++i)
            QTest::keyClick(window->windowHandle(), Qt::Key_Right, Qt::ShiftModifier);
        const TextPosition caret = view->caret(), anchor = view->anchor();
        if (c.scrolled_away)
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        const QRect cell = view->caret_rect();
        const QRect port = view->viewport()->rect();
        ASSERT_EQ(port.intersects(cell), !c.scrolled_away);
        if (c.key == Key::shift_f10) {
            QTest::keyClick(window->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QGuiApplication::sendEvent(window->windowHandle(), &menu_key);
        }
        QMenu* menu = shown_popup();
        ASSERT_TRUE(menu) << "a menu opens";
        EXPECT_EQ(entries(*menu), (std::vector<Entry>{{"&Copy", "Ctrl+C"}, {"Select &All", "Ctrl+A"}, {"&Find...", "Ctrl+F"}}));
        if (c.scrolled_away) {
            EXPECT_EQ(menu->pos(), view->viewport()->mapToGlobal(QPoint(cell.left(), port.top())))
                << "at the text area's top edge, in the caret's column";
        } else {
            EXPECT_EQ(menu->pos(), view->viewport()->mapToGlobal(QPoint(cell.left(), cell.top() + cell.height())))
                << "below the caret's cell";
        }
        close_popup(menu);
        EXPECT_EQ(view->caret(), caret);
        EXPECT_EQ(view->anchor(), anchor);
    }
    QTest::keyClick(window->windowHandle(), Qt::Key_F10);
    EXPECT_FALSE(shown_popup()) << "F10 alone is not the menu's key";
}

// Copy follows the selection, in the Edit menu and in the right-click menu
// alike; while it is off, Ctrl+C leaves the clipboard alone.
TEST_F(ViewerMenus, CopyIsOnlyOfferedWithASelection)
{
    open(short_report);
    QWidget* port = view->viewport();
    struct Step {
        const char* name;
        std::function<void()> act;
        bool selection;
        QString copied;  // what Ctrl+C then copies
    };
    const Step steps[] = {
        {"nothing selected yet", [] {}, false, ""},
        {"Shift+Right", [&] { QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier); }, true, " "},
        {"Right drops it", [&] { QTest::keyClick(view, Qt::Key_Right); }, false, ""},
        {"a drag", [&] {
             QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at({3, 2}));
             QMouseEvent drag(QEvent::MouseMove, at({3, 9}), port->mapToGlobal(at({3, 9})), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(port, &drag);
             QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at({3, 9}));
         }, true, "  1  0."},
        {"a click", [&] { QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at({4, 1})); }, false, ""},
        {"Ctrl+A", [&] { QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier); }, true, lf_text(short_report)},
        {"Ctrl+Home", [&] { QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier); }, false, ""},
        {"Select All in an empty file selects nothing", [&] {
             open("");
             QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
         }, false, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        ASSERT_EQ(view->caret() != view->anchor(), s.selection);
        EXPECT_EQ(edit("&Copy")->isEnabled(), s.selection) << "Edit > Copy";
        QMenu* menu = right_click({0, 1});
        ASSERT_TRUE(menu);
        EXPECT_EQ(entry(*menu, "&Copy")->isEnabled(), s.selection) << "the right-click menu's Copy";
        EXPECT_TRUE(entry(*menu, "Select &All")->isEnabled());
        close_popup(menu);

        QGuiApplication::clipboard()->setText("before");
        QSignalSpy changes(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(changes.count(), s.selection ? 1 : 0) << "Ctrl+C copies once, or not at all";
        EXPECT_EQ(QGuiApplication::clipboard()->text(), s.selection ? s.copied : QString("before"));
    }
}

// On X11 what is selected is also the primary selection, which a middle
// click elsewhere pastes: from keys, the mouse, Select All and Find alike,
// and a dropped selection leaves it. The clipboard is never touched. (The
// offscreen platform has no primary selection: there only the clipboard is
// checked; under X11 both are.)
TEST_F(ViewerMenus, ASelectionIsAlsoThePrimarySelectionAndLeavesTheClipboard)
{
    open(short_report);
    QWidget* port = view->viewport();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool has_primary = clipboard->supportsSelection();
    clipboard->setText("before");
    if (has_primary)
        clipboard->setText("elsewhere", QClipboard::Selection);
    QSignalSpy changes(clipboard, &QClipboard::changed);
    struct Step {
        const char* name;
        std::function<void()> act;
        QString primary;
    };
    const Step steps[] = {
        {"nothing selected yet", [] {}, "elsewhere"},
        {"Shift+Right", [&] {
             view->set_caret({3, 4}, false);
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
         }, "1  "},
        {"a click drops the selection", [&] { QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at({4, 1})); },
         "1  "},
        {"a double-click", [&] { QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, at({4, 9})); }, "0.7E-03"},
        {"Ctrl+A", [&] { QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier); }, lf_text(short_report)},
        {"a hit of Find", [&] {
             view->set_caret({0, 0}, false);
             QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
             QTest::keyClicks(find_box_of(*view)->text_field, "uy");
             QTest::keyClick(find_box_of(*view)->text_field, Qt::Key_Return);
         }, "Uy"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        if (has_primary) {
            EXPECT_EQ(clipboard->text(QClipboard::Selection), s.primary);
        }
        EXPECT_EQ(clipboard->text(), QString("before")) << "the clipboard keeps its text";
    }
    for (const QList<QVariant>& change : changes)
        EXPECT_NE(change.at(0).value<QClipboard::Mode>(), QClipboard::Clipboard);
    if (!has_primary)
        GTEST_SKIP() << no_primary_selection();
}

// After Ctrl+A and Ctrl+C a client that reads the clipboard and then the
// primary selection gets one text, made once: a large file is not copied
// twice. A new selection lets that text go; the clipboard still gives what
// was copied, made again when asked.
TEST_F(ViewerMenus, TheClipboardAndThePrimarySelectionShareOneTextUntilANewSelection)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        GTEST_SKIP() << no_primary_selection();
    const std::string rows = numbered_rows("node", 2000, 60);
    open(rows);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QString copied = clipboard->text();
    QString primary = clipboard->text(QClipboard::Selection);
    ASSERT_EQ(copied, lf_text(rows));
    EXPECT_EQ(primary.constData(), copied.constData()) << "one text for both";
    EXPECT_EQ(clipboard->text().constData(), copied.constData()) << "made once";
    primary = QString();
    EXPECT_FALSE(copied.isDetached()) << "the viewer holds the text while the selection stands";

    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(copied.isDetached()) << "a new selection lets it go";
    EXPECT_EQ(clipboard->text(QClipboard::Selection), lf_text(rows).chopped(1));
    EXPECT_EQ(clipboard->text(), lf_text(rows)) << "the clipboard keeps what was copied";
}

// No memory for the text of a copy: whoever reads the clipboard gets none,
// the viewer says why once, and it goes on: a smaller copy works.
TEST_F(ViewerMenus, ACopyWithoutMemoryForItsTextSaysSoOnceAndTheViewerGoesOn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer maps its shadow memory past any address-space limit";
#else
    const std::string rows = numbered_rows("node", 400000, 98);  // 40 MB; its text takes 80 MB
    open(rows);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    platform.expect_box({"Cannot copy the selection:\nnot enough memory for its 40000000 bytes", viewer_caption,
                         MessageBoxButtons::ok, MessageBoxIcon::error, false, MB_OK, {}});
    {
        const AddressSpaceLimit limit(int64_t(48) << 20);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString()) << "and is not tried again";
    }
    EXPECT_EQ(platform.steps_left(), 1u) << "not told inside the reading";
    QTest::qWait(0);
    EXPECT_EQ(platform.steps_left(), 0u);
    EXPECT_EQ(platform.shown_boxes.size(), 1u) << "told once";

    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lf_text(rows.substr(0, 100)));
#endif
}

// Each key runs its menu entry once: twice would skip a hit or copy twice,
// and a key claimed twice would run neither. F3 and Shift+F3 work from the
// Find box as well; Ctrl+F there belongs to the box alone.
TEST_F(ViewerMenus, EachKeyRunsItsEntryOnceAlsoFromTheFindBox)
{
    const std::string rows = numbered_rows("node", 30, 30);
    open(rows);
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString entry;
    };
    const Key keys[] = {{"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "Select &All"},
                        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "&Copy"},
                        {"Ctrl+F", Qt::Key_F, Qt::ControlModifier, "&Find..."}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        activate();
        QSignalSpy runs(edit(k.entry), &QAction::triggered);
        QTest::keyClick(view, k.key, k.mods);
        EXPECT_EQ(runs.count(), 1);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lf_text(rows));
    FindBox* box = find_box_of(*view);
    ASSERT_TRUE(box);
    ASSERT_TRUE(becomes_active(box));
    EXPECT_EQ(QApplication::focusWidget(), box->text_field);
    QTest::keyClicks(box->text_field, "node 2");
    view->set_caret({0, 0}, false);

    struct Step {
        const char* name;
        QWidget* target;
        Qt::KeyboardModifiers mods;
        int64_t line;
    };
    const Step steps[] = {{"F3 in the box", box->text_field, Qt::NoModifier, 1},
                          {"F3 in the box again", box->text_field, Qt::NoModifier, 19},
                          {"Shift+F3 in the box", box->text_field, Qt::ShiftModifier, 1},
                          {"Shift+F3 in the box round the start", box->text_field, Qt::ShiftModifier, 28},
                          {"F3 in the view", view, Qt::NoModifier, 1},
                          {"Shift+F3 in the view", view, Qt::ShiftModifier, 28}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.target == view)
            activate();
        QTest::keyClick(s.target, Qt::Key_F3, s.mods);
        EXPECT_EQ(view->caret().line, s.line);
        EXPECT_EQ(view->selected_text(), QString("node 2"));
    }
    EXPECT_EQ(box->text_field->text(), QString("node 2")) << "the box keeps its text";

    activate();
    box->hide();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(box->isVisible()) << "Ctrl+F opens the box again";
}

// Ctrl+F and Edit > Find... put a selection within one line into "Find
// what", selected, so that typing replaces it; a selection across lines
// leaves the box's text as it was.
TEST_F(ViewerMenus, FindTakesASelectionWithinOneLine)
{
    open(short_report);
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(find_box_of(*view));
    FindBox& box = *find_box_of(*view);
    box.text_field->setText("Ux");
    struct Case {
        const char* name;
        TextPosition from;
        std::vector<std::pair<Qt::Key, int>> shift_keys;  // key, times
        bool by_menu;                                     // Edit > Find... rather than Ctrl+F
        QString field;
    };
    const Case cases[] = {
        {"a word", {2, 1}, {{Qt::Key_Right, 4}}, false, "Node"},
        {"a word by the menu", {3, 7}, {{Qt::Key_Right, 7}}, true, "0.5E-03"},
        {"backwards to the line's start", {2, 5}, {{Qt::Key_Home, 1}}, false, " Node"},
        {"across a break", {2, 5}, {{Qt::Key_Down, 1}}, false, " Node"},
        {"a line with its break", {3, 0}, {{Qt::Key_Down, 1}}, true, " Node"},
        {"nothing selected", {4, 3}, {}, false, " Node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate();
        view->set_caret(c.from, false);
        for (const auto& [key, times] : c.shift_keys)
            for (int i = 0; i < times; ++i)
                QTest::keyClick(view, key, Qt::ShiftModifier);
        if (c.by_menu)
            edit("&Find...")->trigger();
        else
            QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(box.isVisible());
        EXPECT_TRUE(becomes_active(&box));
        EXPECT_EQ(QApplication::focusWidget(), box.text_field);
        EXPECT_EQ(box.text_field->text(), c.field);
        EXPECT_EQ(box.text_field->selectedText(), c.field) << "selected, so that typing replaces it";
    }
}

TEST_F(ViewerMenus, ExitClosesTheViewer)
{
    struct Case {
        const char* name;
        std::function<void(ViewerMenus&)> exit;
    };
    const Case cases[] = {
        {"File > Exit", [](ViewerMenus& t) { entry(*t.bar_menu("&File"), "E&xit")->trigger(); }},
        {"Alt+F, X", [](ViewerMenus& t) {
             QTest::keyClick(t.window.get(), Qt::Key_F, Qt::AltModifier);
             QMenu* file = shown_popup();
             ASSERT_EQ(file, t.bar_menu("&File")) << "Alt+F opens the File menu";
             QTest::keyClick(file, Qt::Key_X);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(short_report);
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(find_box_of(*view));
        activate();
        c.exit(*this);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(find_box_of(*view)->isVisible()) << "the Find box goes with it";
    }
}
