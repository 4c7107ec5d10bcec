// What is drawn and where the caret falls agree: tabs stop every eight
// cells, a character is one caret step, wide characters take two cells and
// zero-width ones none, on the grid the view draws and the caret uses.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frontend/viewer/line_drawing.h"
#include "frontend/viewer/shown_line.h"
#include "frontend/viewer/text_cells.h"
#include "frontend/viewer/text_view.h"
#include "tests/platform/viewer_reading.h"

namespace {

const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");  // U+1F600, a surrogate pair

struct CellsCase {
    const char* name;
    QString line;
    std::vector<int64_t> steps;  // every caret stop, in columns
    std::vector<int64_t> cells;  // the cell of each stop
};

const CellsCase cells_cases[] = {
    {"ASCII", "ab", {0, 1, 2}, {0, 1, 2}},
    {"a tab runs to the next stop of eight", "a\tb", {0, 1, 2, 3}, {0, 1, 8, 9}},
    {"a tab at a stop takes eight cells", "abcdefgh\tX", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17}},
    {"two tabs", "\t\t", {0, 1, 2}, {0, 8, 16}},
    {"an emoji is one step of two cells", "a" + emoji + "b", {0, 1, 3, 4}, {0, 1, 3, 4}},
    {"a soft hyphen shows in its cell", QString::fromUtf8("a\u00adb"), {0, 1, 2, 3}, {0, 1, 2, 3}},
    {"a combining mark rides on its letter", QString::fromUtf8("e\u0301x"), {0, 2, 3}, {0, 1, 2}},
    {"a zero-width space takes no cell", QString::fromUtf8("a\u200bb"), {0, 2, 3}, {0, 1, 2}},
    {"a wide letter takes two cells", QString::fromUtf8("\u4e2dx"), {0, 1, 2}, {0, 2, 3}},
    {"a mark with nothing before it is a step of its own", QString::fromUtf8("\u0301a"), {0, 1, 2}, {0, 1, 2}},
    {"a control character is one blank cell", QString::fromUtf8("a\u0001b"), {0, 1, 2, 3}, {0, 1, 2, 3}},
};

// The line's caret stops and the cell of each, as the case gives them; a
// column inside a step falls back to the step's start, and a stop's step
// back is the stop before it.
void expect_steps_and_cells(const CellsCase& c)
{
    std::vector<int64_t> steps{0};
    for (int64_t at = 0; at < c.line.size();)
        steps.push_back(at = next_step(c.line, at));
    EXPECT_EQ(steps, c.steps);
    std::vector<int64_t> cells;
    for (int64_t at : c.steps)
        cells.push_back(cells_before(c.line, at));
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(line_cells(c.line), c.cells.back());
    for (std::size_t k = 1; k < c.steps.size(); ++k) {
        EXPECT_EQ(previous_step(c.line, c.steps[k]), c.steps[k - 1]) << "stop " << k;
        for (int64_t inside = c.steps[k - 1]; inside < c.steps[k]; ++inside)
            EXPECT_EQ(step_boundary(c.line, inside), c.steps[k - 1]) << "column " << inside;
    }
}

}  // namespace

TEST(ViewerCells, StepsAndCellsOfEachKindOfCharacter)
{
    for (const CellsCase& c : cells_cases) {
        SCOPED_TRACE(c.name);
        expect_steps_and_cells(c);
        // A point a quarter cell into a stop's cell takes that stop.
        for (std::size_t k = 0; k < c.steps.size(); ++k)
            EXPECT_EQ(column_at_cell(c.line, double(c.cells[k]) + 0.25), c.steps[k]) << "stop " << k;
    }
}

namespace {

std::shared_ptr<TextDocument> document_of(const std::string& bytes)
{
    auto doc = std::make_shared<TextDocument>();
    set_bytes(*doc, bytes);
    return doc;
}

}  // namespace

// The letter after each kind of character is drawn in the cell the caret
// gives it, and nothing is drawn in the cells a tab or a blank takes.
TEST(ViewerCells, TheLetterAfterEachCharacterIsDrawnInItsCaretCell)
{
    struct Case {
        const char* name;
        std::string bytes;
        int64_t x_column;  // the column of the final X
        int64_t x_cell;    // the cell the caret gives it
    };
    const Case cases[] = {
        {"a tab", "\tX", 1, 8},
        {"a letter and a tab", "ab\tX", 3, 8},
        {"a soft hyphen (Windows-1252)", "a\xad" "X", 2, 2},
        {"a combining mark", "e\xcc\x81X", 2, 1},
        {"a zero-width space", "a\xe2\x80\x8bX", 2, 1},
        {"a wide letter", "\xe4\xb8\xadX", 1, 2},
        {"an emoji", "\xf0\x9f\x98\x80X", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextView view(document_of(c.bytes));
        view.resize(400, 120);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QRect x_cell = view.cell_rect({0, c.x_column});
        const QRect first_cell = view.cell_rect({0, 0});
        const qreal advance = QFontMetricsF(view.font()).horizontalAdvance(QLatin1Char('0'));
        EXPECT_NEAR(x_cell.left() - first_cell.left(), advance * qreal(c.x_cell), 1.0) << "the caret's cell for X";
        const QImage image = view.viewport()->grab().toImage();
        const QRect band(x_cell.left(), x_cell.top(), x_cell.width(), x_cell.height());
        const Ink x = ink_in(image, band);
        EXPECT_GE(x.first, x_cell.left()) << "X is drawn in its cell";
        EXPECT_GT(x.last, x.first);
        const Ink after = ink_in(image, band.translated(x_cell.width(), 0));
        EXPECT_EQ(after.first, -1) << "nothing after X";
    }
    // A tab's cells stay blank.
    TextView view(document_of("\tX"));
    view.resize(400, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRect tab = view.cell_rect({0, 0});
    const QImage image = view.viewport()->grab().toImage();
    EXPECT_EQ(ink_in(image, QRect(tab.left() + 1, tab.top(), tab.width() - 2, tab.height())).first, -1);
}

// Every glyph is drawn within its own cells: one wider than them (as a
// fallback font's "\ufffd" is) is narrowed to them and covers nothing of
// the blank after it; one narrower is centred in them.
TEST(ViewerCells, EveryGlyphIsDrawnWithinItsOwnCells)
{
    // "\ufffd", "\u00e9", "\u20ac", "\u00b5" and a wide letter, a blank cell after each.
    TextDocument doc;
    set_bytes(doc, "\xef\xbf\xbd \xc3\xa9 \xe2\x82\xac \xc2\xb5 \xe4\xb8\xad ");
    const ShownLine& shown = shown_line(doc, 0);
    struct Glyph {
        int cell, cells;
    };
    const Glyph glyphs[] = {{0, 1}, {2, 1}, {4, 1}, {6, 1}, {8, 2}};
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    const QFontMetricsF metrics(font);
    for (const qreal advance : {8.0, 40.0}) {
        SCOPED_TRACE(advance);
        const bool narrow = advance < metrics.horizontalAdvance(QChar(QChar::ReplacementCharacter));
        QImage image(int(advance * 12), 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            draw_line_glyphs(painter, shown, 0, 30, advance, 0, 12);
        }
        for (const Glyph& g : glyphs) {
            SCOPED_TRACE(g.cell);
            const int from = int(advance * g.cell), to = int(advance * (g.cell + g.cells)) - 1;
            const Ink whole = ink_in(image, QRect(0, 0, image.width(), image.height()).intersected(
                                                QRect(from - int(advance) + 1, 0, to - from + 2 * int(advance) - 1, 40)));
            ASSERT_GE(whole.first, 0) << "the glyph is drawn";
            EXPECT_GE(whole.first, from - 1) << "nothing drawn in the cell before";
            EXPECT_LE(whole.last, to + 1) << "nothing drawn in the blank after";
            if (!narrow) {
                // Centred: as much room on the left as on the right, to a pixel or two.
                EXPECT_NEAR(whole.first - from, to - whole.last, 2.0);
            }
        }
    }
}

// The largest difference of a colour channel between two images of one size.
int largest_difference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// Letters other than ASCII go to the painter a line at a time, yet a line
// drawn whole shows just what its steps show drawn each alone, and each
// within its own cells: no letter is moved, reordered (Hebrew stays left to
// right, a cell a letter) or shaped with its neighbours; a tab's cells stay
// blank. In a fixed-pitch font, and in a wider one whose glyphs are narrowed
// to small cells or centred in large ones.
TEST(ViewerCells, ALineDrawnWholeShowsItsStepsDrawnEachAlone)
{
    const char* const lines[] = {
        "\u03b1\u03b2\u03b3 \u03b4\u03b5\u03b6 \u03a9\u03bc\u03ad\u03b3\u03b1",
        "\u05d0\u05d1\u05d2a \u05e9\u05dc\u05d5\u05dd",
        "\u0301e e\u0301e\u0301 o\u0308x\u0301",
        "\u4e2d\u6587 \u5b57x\u4e2d",
        "\u03b1\t\u05e9\t\u4e2d\te\u0301\tx\u03b2",
        "\ufeff\u03b1\u200b\u03b2 \ufffd\u00ad-\u0301\u00e9",
    };
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(16);
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(24);
    struct Grid {
        QFont font;
        qreal advance;
    };
    const Grid grids[] = {{mono, QFontMetricsF(mono).horizontalAdvance(QLatin1Char('0'))}, {sans, 8}, {sans, 40}};
    for (const char* utf8 : lines) {
        SCOPED_TRACE(utf8);
        TextDocument doc;
        set_bytes(doc, utf8);
        const ShownLine& shown = shown_line(doc, 0);
        const QString& text = shown.text;
        const int64_t cells = cells_of(shown);
        for (const Grid& grid : grids) {
            SCOPED_TRACE(grid.advance);
            const qreal x0 = 2 * grid.advance, baseline = 34;
            const auto drawn = [&](const auto& draw) {
                QImage image(int(grid.advance * qreal(cells + 4)), 48, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setFont(grid.font);
                painter.setPen(Qt::black);
                draw(painter);
                return image;
            };
            const QImage whole = drawn([&](QPainter& p) { draw_line_glyphs(p, shown, x0, baseline, grid.advance, 0, cells); });
            std::vector<CellStep> steps;
            for (int64_t at = 0, cell = 0; at < text.size(); at = steps.back().end, cell += steps.back().cells)
                steps.push_back(step_at(text, at, cell));
            const QImage each = drawn([&](QPainter& p) {
                for (const CellStep& s : steps)
                    draw_line_glyphs(p, shown, x0, baseline, grid.advance, s.cell, s.cells);
            });
            EXPECT_LE(largest_difference(whole, each), 2) << "the line drawn whole as its steps drawn each alone";
            for (const CellStep& s : steps) {
                SCOPED_TRACE(s.cell);
                const QString step = text.mid(s.begin, s.end - s.begin);
                if (step.size() == 1 && step[0].unicode() < 0x80 && step[0] != QLatin1Char('\t'))
                    continue;  // ASCII keeps the font's own advance, which only a fixed-pitch font fits to cells
                const Ink ink = ink_in(drawn([&](QPainter& p) {
                                           draw_line_glyphs(p, shown, x0, baseline, grid.advance, s.cell, s.cells);
                                       }),
                                       QRect(0, 0, int(grid.advance * qreal(cells + 4)), 48));
                if (step == QLatin1String("\t")) {
                    EXPECT_EQ(ink.first, -1) << "a tab draws nothing";
                    continue;
                }
                ASSERT_GE(ink.first, 0) << "the step is drawn";
                EXPECT_GE(ink.first, int(x0 + grid.advance * qreal(s.cell)) - 1) << "nothing in the cells before";
                EXPECT_LE(ink.last, int(x0 + grid.advance * qreal(s.cell + s.cells)) + 1) << "nothing in the cells after";
            }
        }
    }
}

// A long line keeps marks of its cells so that a column far along costs a
// short walk: every answer agrees with a walk from the line's start.
TEST(ViewerCells, MarksOfALongLineAgreeWithAWalkFromItsStart)
{
    QString text;
    for (int k = 0; k < 400; ++k)
        text += QString::fromUtf8("ab\tc\u4e2d") + emoji + QString::fromUtf8("e\u0301 ");
    std::string bytes = text.toStdString() + "\r\n" + std::string(3000, 'x');
    TextDocument doc;
    set_bytes(doc, bytes);
    for (int64_t line : {0, 1}) {
        SCOPED_TRACE(line);
        const ShownLine& shown = shown_line(doc, line);
        const QString plain = line_text(doc, line);
        ASSERT_EQ(shown.text, plain);
        for (int64_t column = 0;; column = next_step(plain, column)) {
            ASSERT_EQ(cell_at(shown, column), cells_before(plain, column)) << "column " << column;
            if (column == plain.size())
                break;
        }
        const int64_t width = line_cells(plain);
        EXPECT_EQ(cells_of(shown), width);
        for (int64_t cell = 0; cell <= width; ++cell) {
            ASSERT_EQ(column_at(shown, double(cell) + 0.25), column_at_cell(plain, double(cell) + 0.25)) << cell;
            const CellStep s = step_from_cell(shown, cell);
            if (cell < width) {
                ASSERT_LE(s.cell, cell) << "the step drawn first holds the cell";
                ASSERT_GT(s.cell + s.cells, cell);
                ASSERT_EQ(s.cell, cells_before(plain, s.begin));
            }
        }
    }
    // The first line's 400 pieces: the first takes 15 cells (a, b, the tab
    // to 8, c, two for the wide letter, two for the emoji, e with its mark,
    // the blank); each after it starts a cell before a stop, its tab runs a
    // whole stop, and it takes 16. The second line: 3000 x.
    EXPECT_EQ(doc.longest_line, 15 + 399 * 16);
}

namespace {

const QString bom = QString(QChar(0xFEFF));

// Format characters take no cell anywhere: at a line's start (where a file
// with a byte order mark was appended) they ride with the character after
// them, further on with the one before, as other zero-width characters do.
const CellsCase format_cases[] = {
    {"a U+FEFF at a line's start", bom + "ab", {0, 2, 3}, {0, 1, 2}},
    {"a U+FEFF inside a line", "a" + bom + "b", {0, 2, 3}, {0, 1, 2}},
    {"two at the start and a tab after them", bom + bom + "\tb", {0, 3, 4}, {0, 8, 9}},
    {"a zero-width space at the start", QString::fromUtf8("\u200bx"), {0, 2}, {0, 1}},
    {"a U+FEFF before a mark: the mark shows on its own", bom + QString::fromUtf8("\u0301a"), {0, 2, 3},
     {0, 1, 2}},
    {"a U+FEFF before a wide letter", bom + QString::fromUtf8("\u4e2dx"), {0, 2, 3}, {0, 2, 3}},
    {"a line of nothing else is one step of no cell", bom + bom, {0, 2}, {0, 0}},
};

}  // namespace

TEST(ViewerCells, FormatCharactersTakeNoCellAtALinesStartNorInside)
{
    for (const CellsCase& c : format_cases) {
        SCOPED_TRACE(c.name);
        expect_steps_and_cells(c);
        // The view's kept line agrees with the walk from the start.
        TextDocument doc;
        std::string bytes(1, '\n');
        bytes += c.line.toStdString();
        set_bytes(doc, bytes);
        const ShownLine& shown = shown_line(doc, 1);
        EXPECT_EQ(cells_of(shown), c.cells.back());
        for (std::size_t k = 0; k < c.steps.size(); ++k)
            EXPECT_EQ(cell_at(shown, c.steps[k]), c.cells[k]) << "stop " << k;
    }
}

// No cell before the line's start reads before its marks: a point left of
// the text takes the line's start, and drawing from there starts at the
// first step.
TEST(ViewerCells, ANegativeCellIsTheLinesStart)
{
    TextDocument doc;
    set_bytes(doc, "\t\xc3\xa9x\nab");
    for (int64_t line : {0, 1}) {
        SCOPED_TRACE(line);
        const ShownLine& shown = shown_line(doc, line);
        for (double cell : {-0.25, -1.0, -1e18, -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()})
            EXPECT_EQ(column_at(shown, cell), 0) << cell;
        EXPECT_EQ(column_at_cell(shown.text, -3.0), 0);
        for (int64_t cell : {int64_t(-1), int64_t(-8), std::numeric_limits<int64_t>::min()}) {
            const CellStep s = step_from_cell(shown, cell);
            EXPECT_EQ(s.begin, 0);
            EXPECT_EQ(s.cell, 0);
            EXPECT_EQ(s.end, 1);
        }
    }
}

// A line is a cell a unit only when every unit is ASCII other than a tab:
// one unit of another kind at any place of a 16-byte block or of its tail
// is seen, in bytes and in UTF-16 alike.
TEST(ViewerCells, OneUnitOfAnotherKindAnywhereIsSeen)
{
    const std::string plain = "Node  -0.1234567E-05  \x7f end of the row.";  // DEL is ASCII: one cell
    const std::u16string plain16(plain.begin(), plain.end());
    EXPECT_TRUE(one_cell_each(plain.data(), plain.data() + plain.size()));
    EXPECT_TRUE(one_cell_each(plain16.data(), plain16.data() + plain16.size()));
    std::u16string widened(plain.size(), u'?');
    EXPECT_EQ(widen_one_cell_each(plain.data(), plain.data() + plain.size(), widened.data()), int64_t(plain.size()));
    EXPECT_EQ(widened, plain16);
    for (std::size_t at = 0; at < plain.size(); ++at) {
        SCOPED_TRACE(at);
        for (const char other : {'\t', '\x80', '\xe9', '\xff'}) {
            std::string bytes = plain;
            bytes[at] = other;
            EXPECT_FALSE(one_cell_each(bytes.data(), bytes.data() + bytes.size())) << int(other);
            std::u16string out(plain.size(), u'?');
            EXPECT_EQ(widen_one_cell_each(bytes.data(), bytes.data() + bytes.size(), out.data()), int64_t(at))
                << "copied up to the unit of another kind, " << int(other);
            EXPECT_EQ(out.substr(0, at), plain16.substr(0, at));
            EXPECT_EQ(out.substr(at), std::u16string(plain.size() - at, u'?')) << "and nothing past it";
        }
        for (const char16_t other : {u'\t', u'\u0080', u'\u0100', u'\u00e9', u'\uffff'}) {
            std::u16string units = plain16;
            units[at] = other;
            EXPECT_FALSE(one_cell_each(units.data(), units.data() + units.size())) << int(other);
        }
    }
}

// The cells of ASCII with tabs, counted sixteen units at a time, agree with
// the walk over steps, in bytes and in UTF-16, for tabs anywhere in a block
// and from any cell; a unit of another kind anywhere makes it -1.
TEST(ViewerCells, TabsCountedByBlocksAgreeWithTheWalk)
{
    std::mt19937 random(3);
    for (int round = 0; round < 400; ++round) {
        std::string bytes(std::size_t(random() % 70), 'x');
        for (char& b : bytes)
            if (random() % (1 + round % 4) == 0)
                b = '\t';
        const std::u16string units(bytes.begin(), bytes.end());
        const int64_t from = int64_t(random() % 9);
        const QString line = QString(qsizetype(from), QChar(u'y')) + QString::fromStdString(bytes);
        const int64_t cells = line_cells(line) - from;
        SCOPED_TRACE(testing::Message() << "round " << round << ", from " << from);
        EXPECT_EQ(ascii_line_cells(bytes.data(), bytes.data() + bytes.size(), from), from + cells);
        EXPECT_EQ(ascii_line_cells(units.data(), units.data() + units.size(), from), from + cells);
        if (bytes.empty())
            continue;
        const std::size_t at = random() % bytes.size();
        std::string other = bytes;
        other[at] = '\xc3';
        std::u16string other16 = units;
        other16[at] = u'\u0100';
        EXPECT_EQ(ascii_line_cells(other.data(), other.data() + other.size(), from), -1) << at;
        EXPECT_EQ(ascii_line_cells(other16.data(), other16.data() + other16.size(), from), -1) << at;
    }
}

// A line's plain start is copied as it is checked and the rest decoded by
// the line's encoding: wherever in a 16-byte block, or how far into a line
// of megabytes, the first other unit falls, the line shows its own text and
// takes its own cells.
TEST(ViewerCells, AShownLineIsItsTextWhereverItsPlainStartEnds)
{
    struct Insert {
        const char* name;
        std::string bytes;
        QString shown;
        int64_t cells;
    };
    const Insert inserts[] = {
        {"a tab", "\t", "\t", -1},  // cells: to the next stop
        {"a UTF-8 letter", "\xc3\xa9", QString(QChar(0xe9)), 1},
        {"an emoji", "\xf0\x9f\x98\x80", emoji, 2},
        {"a Windows-1252 letter", "\xe9x", QString(QChar(0xe9)) + "x", 2},
        {"a cut letter after a whole one", "\xc3\xa9\xc3", QString(QChar(0xe9)) + QChar(0xfffd), 2},
        {"a U+FEFF inside", "\xef\xbb\xbf", bom, 0},
        {"nothing", "", "", 0},
    };
    const int64_t starts[] = {0, 1, 15, 16, 17, 31, 32, 33, 47, long_line_bytes + 5};
    std::string bytes;
    std::vector<QString> shown;
    std::vector<int64_t> cells;
    for (const Insert& insert : inserts)
        for (const int64_t start : starts) {
            bytes += std::string(std::size_t(start), 'a') + insert.bytes + " tail\n";
            shown.push_back(QString(qsizetype(start), QChar(u'a')) + insert.shown + " tail");
            const int64_t own = insert.cells >= 0 ? insert.cells : tab_stop - start % tab_stop;
            cells.push_back(start + own + 5);
        }
    TextDocument doc;
    set_bytes(doc, bytes);
    for (std::size_t line = 0; line < shown.size(); ++line) {
        SCOPED_TRACE(testing::Message() << inserts[line / std::size(starts)].name << " after "
                                        << starts[line % std::size(starts)] << " bytes");
        const ShownLine& s = shown_line(doc, int64_t(line));
        ASSERT_EQ(s.text.size(), shown[line].size());
        EXPECT_TRUE(s.text == shown[line]);  // not printed: a line of megabytes
        EXPECT_EQ(cells_of(s), cells[line]);
        EXPECT_EQ(column_at(s, double(cells[line])), shown[line].size());
    }
}
