// The viewer's word and character moves through real key and mouse events:
// a double-click takes a run of non-blank characters (a report's number),
// Ctrl+Left and Ctrl+Right go by such words, an emoji or a letter with its
// accent is one caret step, a drag held outside the text scrolls on, and
// Ctrl+A leaves no stale column for Up and Down.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "frontend/viewer/viewer_window.h"
#include "tests/platform/viewer_fixture.h"
#include "tests/platform/viewer_reading.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_pattern.h"

namespace fs = std::filesystem;

namespace {

// Report rows, an empty line, a tab, an emoji (a surrogate pair) inside a
// word, an e with a combining acute accent; no break after the last row.
const std::string report_bytes = "    12   -0.1234567E-05    0.25        3-   17\r\n"  // 0
                                 "\r\n"                                                 // 1
                                 "x\ty\r\n"                                             // 2
                                 "a\xF0\x9F\x98\x80"
                                 "b c\r\n"        // 3: columns a 0, emoji 1-2, b 3, c 5
                                 "xyz\r\n"        // 4
                                 "e\xCC\x81"
                                 "f\r\n"          // 5: e 0, accent 1, f 2
                                 "     7    0.5000000E+01   -1.00       14-  203\r\n"  // 6
                                 "     7    0.5000000E+01";                             // 7

// Four UTF-8 bytes make one code point above U+FFFF, so the QString holds a surrogate pair of two
// UTF-16 units. That is why the emoji fills columns 1 and 2 of row 3, and why one caret step over
// it goes from 1 to 3.
const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");

struct ViewerMouseKeys : ViewerFileTest {
    // Set by open and null until then, so each test calls open before it sends any mouse event.
    QWidget* port = nullptr;

    void open(const std::string& bytes)
    {
        ViewerFileTest::open(bytes);
        // Mouse events go to the viewport, not to the view, so the fixture keeps the viewport
        // widget at hand.
        port = view->viewport();
    }

    // The middle of a character's cell, as drawn.
    QPoint on(TextPosition p) const { return view->cell_rect(p).center(); }
    // Taken from column 0 of the first shown line, so it serves as a row height only while every
    // line has the same height.
    int line_height() const { return view->cell_rect({view->first_line(), 0}).height(); }

    void drag(QPoint to)
    {
        // Built by hand so the move carries the left button as held while no button changes. The
        // point may lie outside the viewport, and its global position is mapped from it.
        QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        // sendEvent delivers at once, so the view has handled the move by the time drag returns.
        QApplication::sendEvent(port, &move);
    }
};

using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
// Short names for the modifier sets that the key tables below use.
constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;

// Keys pressed from a caret place, and where the caret lands with what is
// then selected.
struct KeyCase {
    // Passed to SCOPED_TRACE, so a failure names its case.
    const char* name;
    // Where the caret is put before the first key is pressed.
    TextPosition from;
    // Pressed in order, each as a key with its modifiers.
    Keys keys;
    TextPosition caret;
    // The selection expected after the keys. A line break comes out as a single "\n" even though
    // the rows end in CR LF, as the cases that cross line ends show.
    QString selected;
};

// Each case puts the caret at its own from place first, so no case depends on where the one before
// left the caret. It then clicks the keys in order and checks the caret and the selected text.
void press_each(TextView* view, const std::vector<KeyCase>& cases)
{
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        view->set_caret(c.from, false);
        for (const auto& [key, mods] : c.keys)
            QTest::keyClick(view, key, mods);
        EXPECT_EQ(view->caret(), c.caret);
        EXPECT_EQ(view->selected_text(), c.selected);
    }
}

}  // namespace

TEST_F(ViewerMouseKeys, DoubleClickTakesTheRunOfNonBlanksOrOfBlanksUnderThePointer)
{
    open(report_bytes);
    struct Case {
        const char* name;
        // Computed from the fixture when the case runs, because cell places are known only once
        // the view is laid out.
        QPoint (*point)(const ViewerMouseKeys&);
        QString selected;
        // Where the selected run begins. For a click to the right of the run's start it lies to
        // the left of the click, e.g. 9 for a click at 21.
        TextPosition start;
    };
    // Row 0 has blanks at 0-3, "12" at 4-5, blanks at 6-8, the number at 9-22, blanks at 23-26,
    // "0.25" at 27-30, blanks at 31-38, "3-" at 39-40, blanks at 41-43, "17" at 44-45, and its end
    // at 46. A point picks the character whose cell holds it: the left part of cell 23 gives the
    // blanks, and the right part of cell 22 gives the number.
    const Case cases[] = {
        {"a signed exponent number, on its sign", [](const ViewerMouseKeys& f) { return f.on({0, 9}); },
         "-0.1234567E-05", {0, 9}},
        {"the same number, on its exponent", [](const ViewerMouseKeys& f) { return f.on({0, 21}); },
         "-0.1234567E-05", {0, 9}},
        {"a node pair's second number", [](const ViewerMouseKeys& f) { return f.on({0, 44}); }, "17", {0, 44}},
        // No blank between a node pair's first number and its dash.
        {"a node pair's first number", [](const ViewerMouseKeys& f) { return f.on({0, 39}); }, "3-", {0, 39}},
        {"the blanks between two numbers", [](const ViewerMouseKeys& f) { return f.on({0, 7}); }, "   ", {0, 6}},
        {"the blanks a line starts with", [](const ViewerMouseKeys& f) { return f.on({0, 1}); }, "    ", {0, 0}},
        {"the left half of a character's cell",
         [](const ViewerMouseKeys& f) { return f.view->cell_rect({0, 23}).topLeft() + QPoint(1, 2); }, "    ",
         {0, 23}},
        {"the right half of a character's cell",
         [](const ViewerMouseKeys& f) { return f.view->cell_rect({0, 22}).topRight() + QPoint(-1, 2); },
         "-0.1234567E-05", {0, 9}},
        {"past the line's end: its last word",
         [](const ViewerMouseKeys& f) { return f.on({0, 46}) + QPoint(3 * f.view->cell_rect({0, 46}).width(), 0); },
         "17", {0, 44}},
        {"a word with an emoji in it", [](const ViewerMouseKeys& f) { return f.on({3, 3}); }, "a" + emoji + "b",
         {3, 0}},
        {"an empty line: nothing", [](const ViewerMouseKeys& f) { return f.on({1, 0}); }, "", {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put on row 7 first, away from every place the cases click.
        view->set_caret({7, 0}, false);
        const QPoint point = c.point(*this);
        QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, point);
        // The release ends the held double-click, which would otherwise keep taking whole words as
        // the pointer moves, as the drag below shows.
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, point);
        EXPECT_EQ(view->selected_text(), c.selected);
        EXPECT_EQ(view->selection_start(), c.start);
    }

    // Held after the double-click, the drag takes whole words either way.
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, on({0, 12}));
    // From column 12, inside the number at 9-22, to column 28, inside "0.25" at 27-30, the
    // selection grows by whole words to columns 9 through 30.
    QTest::mouseMove(port, on({0, 28}));
    EXPECT_EQ(view->selected_text(), QString("-0.1234567E-05    0.25"));
    // Back left to column 5, inside "12" at 4-5, the selection becomes columns 4 to 22 and still
    // holds all of the first word.
    QTest::mouseMove(port, on({0, 5}));
    EXPECT_EQ(view->selected_text(), QString("12   -0.1234567E-05"));
    EXPECT_EQ(view->caret(), (TextPosition{0, 4})) << "the caret at the far end";
    // Column 12 of row 6 is inside "0.5000000E+01" at 10-22, so the caret goes to that word's end
    // at 23, while the start returns to the first word's 9.
    QTest::mouseMove(port, on({6, 12}));
    EXPECT_EQ(view->selection_start(), (TextPosition{0, 9}));
    EXPECT_EQ(view->caret(), (TextPosition{6, 23}));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, on({6, 12}));
    // A plain click at {4, 1}, and then a move with no button held; the caret must not follow the
    // move.
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, on({4, 1}));
    QTest::mouseMove(port, on({4, 2}));
    EXPECT_EQ(view->caret(), (TextPosition{4, 1})) << "a plain click ends the word mode";
}

TEST_F(ViewerMouseKeys, CaretKeysStepOverWordsAndWholeCharacters)
{
    open(report_bytes);
    // Ctrl+Right from column 9 passes the number at 9-22 and the blanks at 23-26 and lands at 27.
    // A tab counts as a blank, so from row 2's start the caret lands on y at column 2. Row 7 is 23
    // characters long, so a caret at its end has nowhere to go.
    const std::vector<KeyCase> cases = {
        {"Ctrl+Right to the first number", {0, 0}, {{Qt::Key_Right, ctrl}}, {0, 4}, ""},
        {"Ctrl+Right from inside a number", {0, 5}, {{Qt::Key_Right, ctrl}}, {0, 9}, ""},
        {"Ctrl+Right over a signed exponent number", {0, 9}, {{Qt::Key_Right, ctrl}}, {0, 27}, ""},
        {"Ctrl+Right over a node pair's first number", {0, 39}, {{Qt::Key_Right, ctrl}}, {0, 44}, ""},
        {"Ctrl+Right in the last word stops at the line's end", {0, 44}, {{Qt::Key_Right, ctrl}}, {0, 46}, ""},
        {"Ctrl+Right at a line's end goes to the next line's start", {5, 3}, {{Qt::Key_Right, ctrl}}, {6, 0}, ""},
        {"Ctrl+Right over the blanks a line starts with", {6, 0}, {{Qt::Key_Right, ctrl}}, {6, 5}, ""},
        {"Ctrl+Right over an empty line", {1, 0}, {{Qt::Key_Right, ctrl}}, {2, 0}, ""},
        {"Ctrl+Right over a tab", {2, 0}, {{Qt::Key_Right, ctrl}}, {2, 2}, ""},
        {"Ctrl+Right over a word with an emoji", {3, 0}, {{Qt::Key_Right, ctrl}}, {3, 5}, ""},
        {"Ctrl+Right at the file's end stays", {7, 23}, {{Qt::Key_Right, ctrl}}, {7, 23}, ""},
        {"Ctrl+Left to the start of the word", {0, 12}, {{Qt::Key_Left, ctrl}}, {0, 9}, ""},
        {"Ctrl+Left from a word start to the one before", {0, 9}, {{Qt::Key_Left, ctrl}}, {0, 4}, ""},
        {"Ctrl+Left from blanks", {0, 7}, {{Qt::Key_Left, ctrl}}, {0, 4}, ""},
        {"Ctrl+Left from the first word to the line's start", {0, 4}, {{Qt::Key_Left, ctrl}}, {0, 0}, ""},
        {"Ctrl+Left from the line's end", {0, 46}, {{Qt::Key_Left, ctrl}}, {0, 44}, ""},
        {"Ctrl+Left at a line's start goes to the previous line's end", {6, 0}, {{Qt::Key_Left, ctrl}}, {5, 3}, ""},
        {"Ctrl+Left at the file's start stays", {0, 0}, {{Qt::Key_Left, ctrl}}, {0, 0}, ""},
        {"Ctrl+Shift+Right twice selects to a word start", {0, 0}, {{Qt::Key_Right, ctrl_shift},
         {Qt::Key_Right, ctrl_shift}}, {0, 9}, "    12   "},
        {"Ctrl+Shift+Right across a line's end", {0, 44}, {{Qt::Key_Right, ctrl_shift},
         {Qt::Key_Right, ctrl_shift}}, {1, 0}, "17\n"},
        {"Ctrl+Shift+Left across two line breaks", {2, 0}, {{Qt::Key_Left, ctrl_shift},
         {Qt::Key_Left, ctrl_shift}}, {0, 46}, "\n\n"},
        {"Right over an emoji is one step", {3, 1}, {{Qt::Key_Right, none}}, {3, 3}, ""},
        {"Left over an emoji is one step", {3, 3}, {{Qt::Key_Left, none}}, {3, 1}, ""},
        {"Shift+Right selects the emoji whole", {3, 1}, {{Qt::Key_Right, shift}}, {3, 3}, emoji},
        {"Shift+Left likewise", {3, 3}, {{Qt::Key_Left, shift}}, {3, 1}, emoji},
        {"Right takes the accent with its letter", {5, 0}, {{Qt::Key_Right, none}}, {5, 2}, ""},
        {"Left takes it likewise", {5, 2}, {{Qt::Key_Left, none}}, {5, 0}, ""},
        {"Up lands before the emoji, not inside it", {4, 2}, {{Qt::Key_Up, none}}, {3, 1}, ""},
        {"Down goes straight down past a letter with its accent", {4, 1}, {{Qt::Key_Down, none}}, {5, 2}, ""},
        {"Up keeps the screen column, into a tab's far side", {3, 5}, {{Qt::Key_Up, none}}, {2, 2}, ""},
        {"Down from after a tab keeps the screen column", {2, 2}, {{Qt::Key_Down, none}}, {3, 6}, ""},
    };
    // In the Up and Down cases the target comes from the screen cell, not the column. From row 4
    // column 2, the cell above is the emoji's right half, so the caret lands before it at 1. From
    // row 4 column 1, row 5's e and its accent share one cell, so the caret lands before f at 2.
    press_each(view, cases);
}

TEST_F(ViewerMouseKeys, AnEmojiIsCopiedWholeAndTheMouseNeverSplitsIt)
{
    open(report_bytes);
    view->set_caret({3, 1}, false);
    // From before the emoji, one Shift+Right selects both of its units.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    // Cleared first, so an emoji left on the clipboard earlier can't make the check pass.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), emoji);

    // Every point from the emoji's left edge to the next character's puts
    // the caret on one side of it, and both sides are reached.
    const int left = view->cell_rect({3, 1}).left(), right = view->cell_rect({3, 3}).left();
    // The middle of row 3, so each click hits that row.
    const int y = on({3, 1}).y();
    // Makes sure the emoji is drawn with some width, so the loop below has points inside it.
    ASSERT_LT(left, right);
    bool before = false, after = false;
    // Every pixel from the emoji's left edge to b's left edge, both ends included. Column 2,
    // between the two units, must never come out.
    for (int x = left; x <= right; ++x) {
        SCOPED_TRACE(x);
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        const TextPosition caret = view->caret();
        EXPECT_EQ(caret.line, 3);
        EXPECT_TRUE(caret.column == 1 || caret.column == 3) << caret.column;
        before |= caret.column == 1;
        after |= caret.column == 3;
    }
    EXPECT_TRUE(before && after);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, on({3, 0}));
    // One pixel right of the emoji's middle, so the drag ends inside the emoji's cells.
    drag(QPoint((left + right) / 2 + 1, y));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint((left + right) / 2 + 1, y));
    // Either side of the emoji may be taken; what must not appear is a lone half of the pair.
    EXPECT_TRUE(view->selected_text() == "a" || view->selected_text() == "a" + emoji) << "a drag too";
}

TEST_F(ViewerMouseKeys, SelectAllForgetsTheColumnUpAndDownKept)
{
    open(report_bytes);
    view->set_caret({0, 0}, false);
    // Down from column 0 leaves a remembered column 0 for later Up and Down moves.
    QTest::keyClick(view, Qt::Key_Down);
    // Ctrl+A puts the caret at the file's end, {7, 23}, with the start at {0, 0}, as the checks
    // below show.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // Had the column 0 from Down been kept, Shift+Up would land at {6, 0}. Landing at {6, 23}
    // shows that select all dropped it.
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view->caret(), (TextPosition{6, 23})) << "up from the end of the last line";
    EXPECT_EQ(view->selection_start(), (TextPosition{0, 0}));
    view->set_caret({0, 3}, false);
    // Remembers column 3. select_all() is then called directly, where a kept column would send Up
    // to {6, 3}.
    QTest::keyClick(view, Qt::Key_Down);
    view->select_all();
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->caret(), (TextPosition{6, 23})) << "also when the menus select all";
}

namespace {

// Rows longer than the window, many more of them than it shows.
std::string long_rows()
{
    // 300 rows of "row N " followed by 200 dashes, so each row has at least 206 characters.
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "row " + std::to_string(i) + " " + std::string(200, '-') + "\r\n";
    return text;
}

// The view as it was when the drag's timer had ticked a number of times.
struct AfterTicks {
    int64_t first_line = 0;
    // The horizontal scroll bar's value at that tick; the tests only compare it with 0.
    int first_column = 0;
    // The anchor is the fixed end of the selection, which should stay at the press place.
    TextPosition caret, anchor;
};

// Returns a snapshot taken at the given tick. If the timer is missing or stopped, it records a
// failure and returns the default state.
AfterTicks after_ticks(TextView& view, int ticks)
{
    // Looked up among the view's children by the object name "drag_scroll", so a timer with
    // another name is not found.
    QTimer* timer = view.findChild<QTimer*>("drag_scroll");
    AfterTicks state;
    if (!timer || !timer->isActive()) {
        ADD_FAILURE() << "no drag timer runs";
        return state;
    }
    int count = 0;
    // Connected after the view's own handler, so it sees each tick's result.
    const auto seen = QObject::connect(timer, &QTimer::timeout, &view, [&] {
        if (++count == ticks)
            state = {view.first_line(), view.horizontalScrollBar()->value(), view.caret(), view.anchor()};
    });
    // qWaitFor runs the event loop so the timer can fire, for up to 10 seconds. If it times out,
    // state keeps its defaults.
    EXPECT_TRUE(QTest::qWaitFor([&] { return count >= ticks; }, 10000));
    // Disconnected before returning because the slot refers to this function's locals. A later
    // tick would otherwise write to variables that no longer exist.
    QObject::disconnect(seen);
    return state;
}

}  // namespace

TEST_F(ViewerMouseKeys, ADragHeldOutsideScrollsOnFasterFartherOutAndStopsOnRelease)
{
    open(long_rows());
    window->resize(360, 260);
    // Waits until the resize has reached the viewport, so the widths and heights read below are
    // the new ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->width() < 360; }));
    QScrollBar* v = view->verticalScrollBar();
    QScrollBar* h = view->horizontalScrollBar();
    // Both ranges must leave room to scroll, or the direction checks could not tell scrolling from
    // standing still.
    ASSERT_GT(v->maximum(), 100);
    ASSERT_GT(h->maximum(), 20);
    const int rows = line_height();
    // The pointers below are placed two pixels past these edges.
    const int width = port->width(), height = port->height();

    struct Case {
        const char* name;
        int64_t scrolled_to;
        TextPosition press;
        QPoint outside;
        int down, right;  // the way it must scroll: -1, 0 or 1
    };
    const Case cases[] = {
        {"below", 0, {2, 3}, {40, height + 2}, 1, 0},
        {"above", 150, {153, 3}, {40, -2}, -1, 0},
        {"right", 0, {2, 3}, {width + 2, on({2, 3}).y()}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->setValue(0);
        v->setValue(int(c.scrolled_to));
        const QPoint press = on(c.press);
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, press);
        // The column shown at the viewport's right edge before any scrolling. In the "right" case
        // the caret must get past it.
        const int right_edge_column = int(view->position_at({width - 1, press.y()}).column);
        drag(c.outside);
        // Four ticks with the pointer held outside.
        const AfterTicks s = after_ticks(*view, 4);
        EXPECT_EQ(s.anchor, c.press);
        // Each direction is checked as both true and false, so scrolling the wrong way fails too;
        // for "below", for example, first_column must stay 0.
        EXPECT_EQ(s.first_line > c.scrolled_to, c.down > 0);
        EXPECT_EQ(s.first_line < c.scrolled_to, c.down < 0);
        EXPECT_EQ(s.first_column > 0, c.right > 0);
        if (c.down > 0) {
            EXPECT_EQ(s.caret.line, s.first_line + view->page_lines() - 1) << "on the last whole line shown";
        } else if (c.down < 0) {
            EXPECT_EQ(s.caret.line, s.first_line) << "on the first line shown";
        }
        if (c.right > 0) {
            EXPECT_EQ(s.caret.line, c.press.line);
            EXPECT_GT(s.caret.column, right_edge_column) << "past what showed at the right edge";
        }
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, c.outside);
        const int64_t released_at = view->first_line();
        const int column_released_at = h->value();
        const TextPosition caret_released_at = view->caret();
        // Waits 200 ms with the event loop running. Any later tick would change one of the three
        // values read at release.
        QTest::qWait(200);
        EXPECT_EQ(view->first_line(), released_at) << "the release stops it";
        EXPECT_EQ(h->value(), column_released_at);
        EXPECT_EQ(view->caret(), caret_released_at);
    }

    // The same ticks go farther for a pointer farther out; coming back
    // inside stops the scrolling and the drag follows the pointer again.
    int64_t reached[2] = {};
    // With far 0 the pointer is 2 px below the viewport; with far 1 it is five rows farther down.
    for (int far = 0; far < 2; ++far) {
        h->setValue(0);
        v->setValue(0);
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, on({2, 3}));
        drag(QPoint(40, height + 2 + far * 5 * rows));
        // Both runs wait the same four ticks, so any gap between the lines reached comes only from
        // the pointer's distance.
        reached[far] = after_ticks(*view, 4).first_line;
        // Back inside, onto the row under the first one shown, at column 5; the caret must follow
        // the pointer there.
        drag(on({view->first_line() + 1, 5}));
        const int64_t back_inside = view->first_line();
        EXPECT_EQ(view->caret(), (TextPosition{back_inside + 1, 5}));
        QTest::qWait(200);
        EXPECT_EQ(view->first_line(), back_inside) << "inside again, it stops";
        // Released inside, so the next run starts with no drag.
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, on({back_inside + 1, 5}));
    }
    EXPECT_GT(reached[0], 0);
    EXPECT_GT(reached[1], reached[0]) << "five lines farther out scrolls faster";
}

namespace {

// A U+FEFF at a line's start (a file with a byte order mark appended) and
// one inside a line, under a plain line; words long enough for the quick
// scan, with an accent, a no-break space and an ideographic space in them.
const std::string format_bytes = "ab\tc\r\n"                     // 0
                                 "\xEF\xBB\xBF" "ab\tc\r\n"      // 1: U+FEFF 0, a 1, b 2, tab 3, c 4
                                 "a\xEF\xBB\xBF" "b\tc\r\n"      // 2: a 0, U+FEFF 1, b 2
                                 + std::string(20, 'a') + "e\xCC\x81" + std::string(20, 'b') + "\xC2\xA0" +
                                 std::string(10, 'c') + "\xE3\x80\x80" "d\r\n"  // 3: e 20, accent 21, U+00A0 42,
                                                                               // c 43, U+3000 53, d 54
                                 + std::string(15, 'w') + "e\xCC\x81" "  x";   // 4: e 15, accent 16, x 19

// One UTF-16 unit, so the mark takes one column although it takes no cell.
const QChar feff(0xFEFF);

}  // namespace

TEST_F(ViewerMouseKeys, AUFeffTakesNoCellAndGoesWithItsCharacter)
{
    open(format_bytes);
    const QString a20 = QString(20, 'a'), b20 = QString(20, 'b');
    // Row 0 column 3 is c, after the tab. In row 1 the mark at 0 takes no cell, so c is at column
    // 4 in the same cell, and row 2's mark at 1 does the same; two Downs therefore end at {2, 4}.
    // In row 3 the no-break space at 42 and the ideographic space at 53 count as blanks, while the
    // accent at 21 stays inside its word.
    const std::vector<KeyCase> cases = {
        {"Right from a line's start takes the mark with the letter", {1, 0}, {{Qt::Key_Right, shift}}, {1, 2},
         QString(feff) + "a"},
        {"Left back over both", {1, 2}, {{Qt::Key_Left, none}}, {1, 0}, ""},
        {"inside a line it rides on the letter before", {2, 0}, {{Qt::Key_Right, shift}}, {2, 2},
         "a" + QString(feff)},
        {"Left back over both inside", {2, 2}, {{Qt::Key_Left, none}}, {2, 0}, ""},
        {"Down keeps the screen column across it", {0, 3}, {{Qt::Key_Down, none}, {Qt::Key_Down, none}}, {2, 4}, ""},
        {"Up likewise", {2, 4}, {{Qt::Key_Up, none}}, {1, 4}, ""},
        {"the whole line copies with it", {1, 5}, {{Qt::Key_Home, shift}}, {1, 0}, QString(feff) + "ab\tc"},
        {"Ctrl+Right over a word with an accent and a no-break space after it", {3, 5},
         {{Qt::Key_Right, ctrl}}, {3, 43}, ""},
        {"Ctrl+Right over an ideographic space", {3, 43}, {{Qt::Key_Right, ctrl}}, {3, 54}, ""},
        {"Ctrl+Left back", {3, 55}, {{Qt::Key_Left, ctrl}, {Qt::Key_Left, ctrl}}, {3, 43}, ""},
        {"Ctrl+Left over the accent to the line's start", {3, 43}, {{Qt::Key_Left, ctrl}}, {3, 0}, ""},
        {"Ctrl+Shift+Left from inside the accented letter", {3, 22},
         {{Qt::Key_Left, ctrl_shift}}, {3, 0}, a20 + QString::fromUtf8("e\u0301")},
        {"Ctrl+Right past an accent at the end of a run of sixteen", {4, 0}, {{Qt::Key_Right, ctrl}}, {4, 19}, ""},
    };
    press_each(view, cases);

    // The columns after it stand where the plain line's do.
    for (const auto& [plain, marked] : {std::pair<int64_t, int64_t>{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(view->cell_rect({1, marked}).left(), view->cell_rect({0, plain}).left()) << "at the start";
    }
    // In row 2 the mark at 1 moves b to column 2 and the line's end to column 5.
    EXPECT_EQ(view->cell_rect({2, 2}).left(), view->cell_rect({0, 1}).left()) << "inside";
    EXPECT_EQ(view->cell_rect({2, 5}).left(), view->cell_rect({0, 4}).left());

    view->set_caret({1, 5}, false);
    QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
    // Cleared first, so that only the copy can put the text there.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(feff) + "ab\tc") << "Copy keeps it, as it shows";

    // Column 30 of row 3 is a b. The word runs from 0 through 41 and ends at the no-break space at
    // 42.
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, on({3, 30}));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, on({3, 30}));
    EXPECT_EQ(view->selected_text(), a20 + QString::fromUtf8("e\u0301") + b20) << "a double-click on the word";
    // Column 1 of row 1 is an a. The word runs from the mark at 0 through b at 2 and is ended by
    // the tab at 3.
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, on({1, 1}));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, on({1, 1}));
    EXPECT_EQ(view->selected_text(), QString(feff) + "ab") << "the mark goes with the line's first word";
}

namespace {

// Words of letters beyond ASCII, long enough for the scan by blocks: accented
// Latin with a combining mark, Cyrillic, a no-break space, CJK of two cells
// each, an emoji, then a plain line under them.
const std::string letters_bytes = [] {
    // Built once, by a lambda that runs when the constant is initialized.
    std::string s;
    for (int k = 0; k < 17; ++k)
        s += "\xC3\xA9";  // é: columns 0-16, a combining acute at 17
    s += "\xCC\x81";
    for (int k = 0; k < 16; ++k)
        s += "\xD0\xB6";  // ж: 18-33
    s += "\xC2\xA0";      // a no-break space: 34
    for (int k = 0; k < 17; ++k)
        s += "\xE4\xB8\xAD";  // 中: 35-51, cells 34-67
    s += "\xF0\x9F\x98\x80";  // an emoji: 52-53, cells 68-69
    for (int k = 0; k < 17; ++k)
        s += "\xC3\xA9";  // 54-70, cells 70-86
    // Row 1 holds 100 x's and has no line break after it.
    return s + " ab\r\n" + std::string(100, 'x');  // a blank at 71, a 72, b 73; 90 cells
}();

}  // namespace

TEST_F(ViewerMouseKeys, WordsOfLettersBeyondAsciiGoAsTheirCharactersDo)
{
    open(letters_bytes);
    // Repeated characters that match the runs in row 0.
    const QString e17(17, QChar(0xE9)), zhe16(16, QChar(0x436)), zhong17(17, QChar(0x4E2D));
    // Row 0's cells are: é 0-16, the mark taking none, ж 17-32, the no-break space 33, 中 34-67,
    // the emoji 68-69, é 70-86, the blank 87, a 88, b 89, and the end at 90. Up from row 1 cell 50
    // meets 中 number (50-34)/2 = 8, so it lands at column 35+8 = 43. Cell 20 meets ж number 3,
    // column 21. Column 54, after the emoji, is cell 70.
    const std::vector<KeyCase> cases = {
        {"Ctrl+Right over accented and Cyrillic letters to the next word", {0, 0}, {{Qt::Key_Right, ctrl}}, {0, 35}, ""},
        {"Ctrl+Right over wide letters and an emoji", {0, 35}, {{Qt::Key_Right, ctrl}}, {0, 72}, ""},
        {"Ctrl+Right in the last word stops at the line's end", {0, 72}, {{Qt::Key_Right, ctrl}}, {0, 74}, ""},
        {"Ctrl+Left back over them", {0, 72}, {{Qt::Key_Left, ctrl}}, {0, 35}, ""},
        {"Ctrl+Left over the no-break space and the mark", {0, 35}, {{Qt::Key_Left, ctrl}}, {0, 0}, ""},
        {"Ctrl+Shift+Left from after the mark", {0, 18}, {{Qt::Key_Left, ctrl_shift}}, {0, 0},
         e17 + QChar(0x301)},
        {"Right takes the mark with its letter", {0, 16}, {{Qt::Key_Right, none}}, {0, 18}, ""},
        {"Shift+End selects the whole line", {0, 0}, {{Qt::Key_End, shift}}, {0, 74},
         e17 + QChar(0x301) + zhe16 + QChar(0xA0) + zhong17 + emoji + e17 + " ab"},
        {"Down from the line's end keeps its cell", {0, 74}, {{Qt::Key_Down, none}}, {1, 90}, ""},
        {"Down from after the emoji", {0, 54}, {{Qt::Key_Down, none}}, {1, 70}, ""},
        {"Up into the wide letters", {1, 50}, {{Qt::Key_Up, none}}, {0, 43}, ""},
        {"Up into the Cyrillic letters", {1, 20}, {{Qt::Key_Up, none}}, {0, 21}, ""},
    };
    press_each(view, cases);

    // Column 40 is a 中. The word runs through the emoji and the é's at 35-70 and is ended by the
    // blank at 71.
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, on({0, 40}));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, on({0, 40}));
    EXPECT_EQ(view->selected_text(), zhong17 + emoji + e17) << "a double-click on the wide letters";
    // Column 5 is an é. The word runs from 0 through 33, taking the mark, and is ended by the
    // no-break space at 34.
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, on({0, 5}));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, on({0, 5}));
    EXPECT_EQ(view->selected_text(), e17 + QChar(0x301) + zhe16) << "a double-click on the accented letters";
}
