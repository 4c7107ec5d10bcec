// The view scrolls by lines and cells, so that files past 2^31 pixels of
// text are reached through the real keys to their last line and their
// longest line's end, and the first window is still the usual one; and the
// lines it keeps are bounded by bytes, not by count.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "frontend/viewer/shown_line.h"
#include "frontend/viewer/text_room.h"
#include "frontend/viewer/viewer_window.h"
#include "tests/platform/viewer_reading.h"
#include "tests/support/scripted_platform.h"

namespace {

// A window on a document made in memory from the bytes, shown, active and
// with the keyboard in its text.
struct ViewerOnBytes : testing::Test {
    ScriptedPlatform platform;  // no box may appear
    std::unique_ptr<ViewerWindow> window;
    TextView* view = nullptr;

    // `count` of one byte, then the tail; written in place, as these are
    // hundreds of megabytes. `longest`, when given, stands for the index's
    // longest line, for widths no test can afford to write.
    void open(char byte, int64_t count, const std::string& tail, int64_t longest = -1)
    {
        auto doc = std::make_shared<TextDocument>();
        const int64_t size = count + int64_t(tail.size());
        doc->bytes.allocate(size);
        std::memset(doc->bytes.writable(), byte, std::size_t(count));
        std::memcpy(doc->bytes.writable() + count, tail.data(), tail.size());
        doc->bytes.set_size(size);
        index_document(*doc);
        if (longest >= 0)
            doc->longest_line = longest;
        window = make_viewer_window("big.dat", doc);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
        view = window->view();
        view->setFocus();
    }

    // Whether the caret's rectangle lies inside the viewport.
    bool caret_shows() const { return view->viewport()->rect().contains(view->caret_rect()); }
    qreal advance() const { return QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('0')); }
    qreal line_spacing() const { return QFontMetricsF(view->font()).lineSpacing(); }
};

}  // namespace

// 200 million empty lines take some 3.4e9 pixels of height.
TEST_F(ViewerOnBytes, TwoHundredMillionEmptyLinesReachTheirLastLine)
{
    constexpr int64_t lines = 200000000;
    open('\n', lines, "");
    EXPECT_EQ(view->document().line_count, lines + 1) << "the empty line after the last break";
    EXPECT_EQ(view->document().longest_line, 0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(window->height(), screen.height() - 100) << "a screenful tall";
    EXPECT_LE(window->height(), screen.height());
    EXPECT_GE(window->width(), 80 * advance()) << "the first window's columns";

    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->caret(), (TextPosition{lines, 0}));
    EXPECT_EQ(view->first_line(), lines + 1 - view->page_lines()) << "the last line at the bottom";
    EXPECT_TRUE(caret_shows());
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(view->caret(), (TextPosition{lines - 1 - view->page_lines(), 0}));
    EXPECT_TRUE(caret_shows());
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->first_line(), 0);
    EXPECT_TRUE(caret_shows());
    // Far below the screen a line's rectangle is only far, never wrapped round.
    EXPECT_GT(view->cell_rect({lines, 0}).top(), view->viewport()->height());
}

// 60 million tabs take 480 million cells, some 3.5e9 pixels of width.
TEST_F(ViewerOnBytes, ALineOf480MillionCellsShowsItsEnd)
{
    constexpr int64_t tabs = 60000000;
    open('\t', tabs, "x\n");
    EXPECT_EQ(view->document().longest_line, 8 * tabs + 1);
    const ShownLine& shown = shown_line(view->document(), 0);
    EXPECT_EQ(cells_of(shown), 8 * tabs + 1);
    EXPECT_EQ(cell_at(shown, tabs), 8 * tabs) << "the x";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(window->width(), screen.width() - 100) << "a screenful wide";
    EXPECT_LE(window->width(), screen.width());
    EXPECT_GE(window->height(), 25 * line_spacing()) << "the first window's lines";

    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->caret(), (TextPosition{0, tabs + 1}));
    EXPECT_TRUE(caret_shows()) << "the line's end shows";
    const QRect x = view->cell_rect({0, tabs});
    EXPECT_TRUE(view->viewport()->rect().contains(x)) << "and the x before it";
    EXPECT_LT(x.left(), view->caret_rect().left());
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->caret(), (TextPosition{0, tabs - 1})) << "the last tab";
    EXPECT_TRUE(caret_shows());
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(view->first_cell(), 0);
    EXPECT_TRUE(caret_shows());
    EXPECT_GT(view->cell_rect({0, tabs}).left(), view->viewport()->width()) << "far right, not wrapped round";
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->caret(), (TextPosition{1, 0}));
    EXPECT_EQ(view->first_cell(), 0);
    EXPECT_TRUE(caret_shows());
}

// Past INT_MAX cells the bar's positions spread over the whole range: its
// end is the longest line's end, its middle the middle.
TEST_F(ViewerOnBytes, ABarPastIntMaxCellsReachesTheLongestLinesEnd)
{
    constexpr int64_t cells = 5000000000;
    open('x', 10, "\n", cells);
    QScrollBar* bar = view->horizontalScrollBar();
    EXPECT_EQ(bar->maximum(), INT_MAX);
    bar->setValue(INT_MAX);
    EXPECT_LE(view->first_cell(), cells);
    EXPECT_GT(view->first_cell(), cells - view->viewport()->width()) << "the last screenful";
    const int64_t end = view->first_cell();
    bar->setValue(INT_MAX / 2);
    EXPECT_NEAR(double(view->first_cell()), double(end) / 2, 3.0);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->first_cell(), 10) << "scrolled as little as shows the caret at the short line's end";
    EXPECT_TRUE(caret_shows());
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(view->first_cell(), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(caret_shows());
}

// Twenty lines of 4 million characters (8 MB each as the view keeps them):
// off screen they are kept within 64 MB, besides the last four asked for;
// on screen all stay; one larger than the budget stays while it is asked for.
// A line may decode into the room of one dropped before, up to twice its
// size (as an earlier view in the process leaves them): what is kept counts
// and bounds the rooms its lines take, not their text.
TEST(ViewerShownLines, KeptLinesAreBoundedByBytes)
{
    constexpr int64_t chars = 4000000, line_bytes = 2 * chars;
    constexpr int64_t budget = int64_t(64) << 20;
    std::string bytes;
    for (int k = 0; k < 20; ++k)
        bytes += std::string(std::size_t(chars), char('a' + k)) + "\n";
    bytes += std::string(std::size_t(40000000), 'z');  // 80 MB kept
    TextDocument doc;
    set_bytes(doc, bytes);
    give_back_room(QString(qsizetype(2 * chars), QChar(u'x')));
    // What a kept line takes: its room, and a page for its record.
    const auto room = [](const ShownLine& s) { return int64_t(s.text.capacity()) * 2 + 4096; };

    keep_on_screen(doc, 100, 10);  // none of them
    TextDocument other;  // what an earlier view asked for last may go once four more were asked for
    set_bytes(other, "1\n2\n3\n4");
    for (int64_t line = 0; line < 4; ++line)
        shown_line(other, line);
    std::vector<int64_t> rooms;
    for (int64_t line = 0; line < 20; ++line) {
        const ShownLine& shown = shown_line(doc, line);
        ASSERT_EQ(shown.text.size(), chars);
        EXPECT_EQ(shown.text.front(), QChar(char16_t('a' + line)));
        rooms.push_back(room(shown));
        const int64_t last_four = std::accumulate(rooms.end() - std::min<std::ptrdiff_t>(4, std::ssize(rooms)),
                                                  rooms.end(), int64_t(0));
        EXPECT_LE(shown_lines_bytes(), std::max(budget, last_four)) << "line " << line;
    }
    EXPECT_GE(shown_lines_bytes(), budget - 2 * line_bytes) << "the budget is used";

    keep_on_screen(doc, 0, 20);
    int64_t on_screen = 0;
    for (int64_t line = 0; line < 20; ++line) {
        const ShownLine& shown = shown_line(doc, line);
        EXPECT_EQ(shown.text.back(), QChar(char16_t('a' + line)));
        rooms[std::size_t(line)] = room(shown);
        on_screen += room(shown) - 4096;
    }
    EXPECT_GE(shown_lines_bytes(), on_screen) << "the lines on screen are all kept, counted by their rooms";

    keep_on_screen(doc, 100, 10);
    const ShownLine& big = shown_line(doc, 20);
    EXPECT_EQ(big.text.size(), 40000000);
    EXPECT_GE(shown_lines_bytes(), 80000000) << "kept while asked for";
    EXPECT_LE(shown_lines_bytes(), room(big) + std::accumulate(rooms.end() - 4, rooms.end(), int64_t(0)))
        << "with the few asked before it";
    for (int64_t line : {0, 1, 2, 3, 4})
        shown_line(doc, line);
    EXPECT_LT(shown_lines_bytes(), budget) << "dropped once four others were asked for";
}
