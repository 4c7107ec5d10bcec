// What a reader does with the viewer on a report of a few thousand lines:
// caret keys and selection, the mouse and the wheel, copy, Find through its
// box and F3, screen readers, and a file changed after it was opened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "frontend/viewer/view_find.h"
#include "frontend/viewer/viewer_window.h"
#include "tests/platform/viewer_fixture.h"
#include "platform/gui/platform_calls.h"
#include "tests/platform/viewer_reading.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_pattern.h"

namespace fs = std::filesystem;

namespace {

// Rows written to the report; the final CR LF leaves an empty line after them, so the viewer's
// last line has index report_rows, which is what the Ctrl+Shift+End case expects.
constexpr int report_rows = 3000;

// Row i (from 1) reads "node <i> Ux 0.<i>E-03", every tenth row a short
// "-- <i>", CR LF after each.
std::string report_text()
{
    std::string text;
    for (int i = 1; i <= report_rows; ++i)
        text += (i % 10 == 0 ? "-- " + std::to_string(i) : "node " + std::to_string(i) + " Ux 0." +
                                                                std::to_string(i) + "E-03") + "\r\n";
    return text;
}

// The report as the viewer shows it, LF between lines, made from the text
// written rather than from the viewer's own reading; up to `to` if given.
QString shown_report(std::optional<TextPosition> to = std::nullopt)
{
    // CR LF becomes LF, as the viewer counts one LF between lines.
    const QString shown = QString::fromStdString(report_text()).replace("\r\n", "\n");
    if (!to)
        return shown;
    // Each of to->line passes steps just past the next LF, landing on that line's start; the
    // column is then added. For {2, 3}, at ends on the start of "node 3 …" and the result stops
    // after "nod".
    qsizetype at = 0;
    for (int64_t k = 0; k < to->line; ++k)
        at = shown.indexOf('\n', at) + 1;
    return shown.left(at + to->column);
}

// Every test opens the report afresh in SetUp; the changed-file test shortens and removes the file
// at path.
struct ViewerBehaviour : ViewerFileTest {
    std::string path;

    void SetUp() override
    {
        ViewerFileTest::SetUp();
        open(report_text());
        path = (dir / "save.dat").string();
    }

    // One key click per pair, in order, with its own modifiers.
    void keys(const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>& sequence)
    {
        for (const auto& [key, mods] : sequence)
            QTest::keyClick(view, key, mods);
    }
    // The middle of the cell's left edge, so a press falls on the boundary before that column
    // rather than inside the cell.
    QPoint at(TextPosition p) const { return view->cell_rect(p).center() - QPoint(view->cell_rect(p).width() / 2, 0); }
};

// Named modifier sets keep the key sequences in the cases short.
constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

TEST_F(ViewerBehaviour, KeysMoveTheCaretAndShiftSelects)
{
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    // No selection given: everything from the start to the caret.
    struct Case {
        const char* name;
        Keys keys;
        TextPosition caret;  // line -1: a page down
        std::optional<QString> selected;
    };
    const Case cases[] = {
        {"Shift+Right twice", {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}}, {0, 2}, "no"},
        {"Shift+End", {{Qt::Key_End, shift}}, {0, 17}, "node 1 Ux 0.1E-03"},
        {"Shift+Down across a break", {{Qt::Key_Right, none}, {Qt::Key_Down, shift}}, {1, 1}, "ode 1 Ux 0.1E-03\nn"},
        {"Left at a line's start goes to the end before", {{Qt::Key_Down, none}, {Qt::Key_Left, shift}}, {0, 17}, "\n"},
        {"Right at a line's end goes to the next start", {{Qt::Key_End, none}, {Qt::Key_Right, none}}, {1, 0}, ""},
        {"Down keeps its column past a short line",
         {{Qt::Key_Down, none}, {Qt::Key_End, none}, {Qt::Key_Down, none}, {Qt::Key_Down, none}}, {3, 17}, ""},
        {"Shift+Page Down selects a page", {{Qt::Key_PageDown, shift}}, {-1, 0}, std::nullopt},
        {"Ctrl+Shift+End to the end", {{Qt::Key_End, ctrl_shift}}, {report_rows, 0}, std::nullopt},
        {"a move without Shift drops the selection", {{Qt::Key_End, shift}, {Qt::Key_Home, none}}, {0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts at the file's start; the last check shows the anchor is then {0, 0}.
        view->set_caret({0, 0}, false);
        keys(c.keys);
        // A page down lands on the line one page below the start, column 0.
        const TextPosition caret = c.caret.line < 0 ? TextPosition{view->page_lines(), 0} : c.caret;
        EXPECT_EQ(view->caret(), caret);
        // Without a given selection, shown_report(caret) is the text from the anchor at the start
        // up to the caret.
        EXPECT_EQ(view->selected_text(), c.selected ? *c.selected : shown_report(caret));
        EXPECT_TRUE(view->viewport()->rect().contains(view->caret_rect())) << "the caret stays in view";
    }
    // The last case's Home without Shift still leaves the anchor at the start.
    EXPECT_EQ(view->selection_start(), (TextPosition{0, 0}));
}

TEST_F(ViewerBehaviour, MouseSelectsWheelAndBarsScrollCopyTakesTheSelection)
{
    QWidget* port = view->viewport();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at({1, 5}));
    QTest::mouseMove(port, at({2, 4}));
    // QTest::mouseMove reports no held button, so a move with the left button down is sent by hand
    // to drag the selection.
    QMouseEvent drag(QEvent::MouseMove, at({2, 4}), port->mapToGlobal(at({2, 4})), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &drag);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at({2, 4}));
    EXPECT_EQ(view->selected_text(), QString("2 Ux 0.2E-03\nnode"));
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, at({3, 2}));
    EXPECT_EQ(view->selected_text(), QString("2 Ux 0.2E-03\nnode 3 Ux 0.3E-03\nno")) << "Shift+click stretches it";

    // Cleared first, so old clipboard contents cannot make the comparison pass.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view->selected_text());

    // An angle delta of -120 is one notch of the wheel toward the file's end.
    QWheelEvent wheel(QPointF(20, 20), port->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
    EXPECT_GT(view->first_line(), 0) << "the wheel scrolls";
    view->verticalScrollBar()->setValue(1234);
    EXPECT_EQ(view->first_line(), 1234);
    EXPECT_EQ(view->position_at(QPoint(5, 5)).line, 1234) << "the bar scrolls what is drawn";
    // At 120 pixels the 17-column rows are wider than the view, so the horizontal bar gets a
    // range; its value counts columns, as column 3 at the left edge shows.
    view->resize(120, view->height());
    ASSERT_GT(view->horizontalScrollBar()->maximum(), 0);
    view->horizontalScrollBar()->setValue(3);
    EXPECT_EQ(view->position_at(QPoint(5, 5)).column, 3);
}

TEST_F(ViewerBehaviour, FindBoxF3AndShiftF3GoRoundTheFile)
{
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    FindBox* box = find_box_of(*view);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    // An empty find text leaves the button disabled.
    EXPECT_FALSE(box->find_next->isEnabled()) << "nothing to find yet";
    box->text_field->setText("NODE 2999 ");
    box->find_next->click();
    EXPECT_EQ(view->selection_start(), (TextPosition{2998, 0}));
    EXPECT_EQ(view->selected_text(), QString("node 2999 "));
    EXPECT_TRUE(view->viewport()->rect().contains(view->caret_rect())) << "the hit is scrolled into view";

    struct Step {
        const char* name;
        Qt::KeyboardModifiers mods;
        int64_t line;
    };
    box->text_field->setText("node 2");
    view->set_caret({0, 0}, false);
    const Step steps[] = {{"F3", none, 1}, {"F3 again", none, 20}, {"Shift+F3 back", shift, 1},
                          {"Shift+F3 round to the last", shift, 2998}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QTest::keyClick(view, Qt::Key_F3, s.mods);
        EXPECT_EQ(view->caret().line, s.line);
        EXPECT_EQ(view->selected_text(), QString("node 2"));
    }
    view->set_caret({2998, 6}, false);
    QTest::keyClick(view, Qt::Key_F3);
    EXPECT_EQ(view->caret().line, 1) << "down from the last hit goes round to the first";

    box->up->setChecked(true);
    box->text_field->setText("-- 20");
    view->set_caret({25, 0}, false);
    box->find_next->click();
    EXPECT_EQ(view->caret().line, 19) << "Up in the box searches back";

    box->match_case->setChecked(true);
    box->text_field->setText("Node 1");
    // No row has a capital N, so the scripted platform must see the information box before the
    // miss returns.
    platform.expect_box({"Cannot find \"Node 1\"", "Text Viewer", MessageBoxButtons::ok, MessageBoxIcon::information,
                         true, MB_OK, {}});
    const TextPosition before = view->caret();
    box->find_next->click();
    EXPECT_EQ(view->caret(), before) << "a miss moves nothing";
    box->match_case->setChecked(false);
    // Up is still checked, so this searches back from the caret; only the selected text is
    // checked.
    box->find_next->click();
    EXPECT_EQ(view->selected_text(), QString("node 1")) << "without Match case it is found";
}

TEST_F(ViewerBehaviour, ScreenReadersReadRangesCaretAndSelection)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(a);
    QAccessibleTextInterface* t = a->textInterface();
    ASSERT_TRUE(t);
    const QString all = shown_report();
    // The count is in UTF-16 units of the shown text, LF between lines.
    EXPECT_EQ(t->characterCount(), all.size());
    EXPECT_EQ(t->text(20, 40), all.mid(20, 20));
    view->set_caret({2, 3}, false);
    // Caret {2, 3} is three units past the start of "node 3 …".
    const int caret = int(all.indexOf("node 3 ")) + 3;
    EXPECT_EQ(t->cursorPosition(), caret);
    int start = 0, end = 0;
    // A line read at an offset includes its trailing LF.
    EXPECT_EQ(t->textAtOffset(caret, QAccessible::LineBoundary, &start, &end), QString("node 3 Ux 0.3E-03\n"));
    EXPECT_EQ(t->textAtOffset(caret, QAccessible::WordBoundary, &start, &end), QString("node"));
    EXPECT_EQ(t->textAfterOffset(caret, QAccessible::LineBoundary, &start, &end), QString("node 4 Ux 0.4E-03\n"));
    // Offsets caret to caret + 6 of "node 3 Ux" give "e 3 Ux", from the 'e' at column 3.
    t->setSelection(0, caret, caret + 6);
    EXPECT_EQ(view->selected_text(), QString("e 3 Ux"));
    t->selection(0, &start, &end);
    EXPECT_EQ(start, caret);
    EXPECT_EQ(end, caret + 6);
    // Cell {5, 2} is column 2 of row 6, mapped to global coordinates as a screen reader gives
    // them.
    EXPECT_EQ(t->offsetAtPoint(view->viewport()->mapToGlobal(at({5, 2}))), int(all.indexOf("node 6 ")) + 2);
}

TEST_F(ViewerBehaviour, AFileShortenedOrRemovedAfterOpeningStillShows)
{
    const QString before = whole_text(*view);
    // Shortened to 10 bytes and then removed, yet the view must keep showing the text it read at
    // opening.
    fs::resize_file(path, 10);
    fs::remove(path);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // grab() forces a paint of the end the bar was just moved to.
    view->grab();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(whole_text(*view), before);
    EXPECT_EQ(line_text(view->document(), report_rows - 1), QString("-- 3000"));
}

TEST(ViewerErrors, EachUnreadableFileGetsItsMessage)
{
    std::string name_text = temp_pattern("text_viewer_errors_");
    // mkdtemp fills in the pattern's placeholder in place, so it gets a writable copy.
    const fs::path dir = fs::path(::mkdtemp(name_text.data()));
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = (dir / "locked.dat").string();
    std::ofstream(locked) << "x";
    // With no permission bits, opening for reading fails for any user but root.
    fs::permissions(locked, fs::perms::none);
    ScriptedPlatform platform;
    // The box is expected before the call, so the call itself must show it and return no window.
    platform.expect_box({"Cannot open the file " + fifo + ":\nit is not a regular file", "Text Viewer",
                         MessageBoxButtons::ok, MessageBoxIcon::error, false, MB_OK, {}});
    EXPECT_FALSE(open_viewer_window(fifo)) << "a named pipe neither blocks nor opens";
    // Root reads the file whatever its permission bits, so this check runs only for other users.
    if (::geteuid() != 0) {
        platform.expect_box({"Cannot open the file " + locked + ":\nPermission denied", "Text Viewer",
                             MessageBoxButtons::ok, MessageBoxIcon::error, false, MB_OK, {}});
        EXPECT_FALSE(open_viewer_window(locked));
    }
    fs::remove_all(dir);
}

// Two million lines: it opens, Ctrl+End reaches the last line and Find a
// line near the end. No time is asserted.
TEST(ViewerLargeFile, TwoMillionLinesOpenAndTheEndIsReached)
{
    std::string name_text = temp_pattern("text_viewer_large_");
    const fs::path dir = fs::path(::mkdtemp(name_text.data()));
    const std::string path = (dir / "large.dat").string();
    constexpr int rows = 2000000;
    {
        std::string text;
        for (int i = 1; i <= rows; ++i)
            text += "node " + std::to_string(i) + " 0.1E+01\r\n";
        std::ofstream(path, std::ios::binary) << text;
    }
    ScriptedPlatform platform;
    auto window = open_viewer_window(path);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TextView* view = window->view();
    EXPECT_EQ(view->document().line_count, rows + 1);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End reaches that empty last line; Up goes to the last row, line rows - 1.
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->caret().line, rows - 1);
    EXPECT_EQ(line_text(view->document(), view->caret().line), QString("node 2000000 0.1E+01"));
    EXPECT_TRUE(view->viewport()->rect().contains(view->caret_rect()));
    view->set_caret({0, 0}, false);
    // Row 1999999 sits on line rows - 2; the view must scroll so that line is within the page.
    ASSERT_TRUE(find_next(*view, {"node 1999999 ", false, true}));
    EXPECT_EQ(view->selection_start(), (TextPosition{rows - 2, 0}));
    EXPECT_GE(view->first_line() + view->page_lines(), rows - 1) << "scrolled to the hit";
    fs::remove_all(dir);
}
