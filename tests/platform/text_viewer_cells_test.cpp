// What is drawn and where the caret falls agree: tabs stop every eight
// cells, a character is one caret step, wide characters take two cells and
// zero-width ones none, on the grid the view draws and the caret uses.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frontend/viewer/line_drawing.h"
#include "frontend/viewer/shown_line.h"
#include "frontend/viewer/text_cells.h"
#include "frontend/viewer/text_view.h"
#include "frontend/viewer/text_words.h"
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

namespace {

// A line as the step-by-step walk has it: each step's start, cell and
// cells, whether it is blank; the reference for every quicker path.
struct Walk {
    std::vector<int64_t> starts;  // and the line's length last
    std::vector<int64_t> cells;   // the cell of each start
    std::vector<bool> blank;      // of each step
};

bool blank_step(QStringView line, int64_t at)
{
    at = step_character(line, at);
    if (at >= line.size())
        return false;
    if (line[at].isHighSurrogate() && at + 1 < line.size() && line[at + 1].isLowSurrogate())
        return QChar::isSpace(QChar::surrogateToUcs4(line[at], line[at + 1]));
    return line[at].isSpace();
}

Walk walk_of(QStringView line, int64_t cell = 0)
{
    Walk w;
    for (int64_t at = 0; at < line.size();) {
        const CellStep s = step_at(line, at, cell);
        w.starts.push_back(at);
        w.cells.push_back(cell);
        w.blank.push_back(blank_step(line, at));
        cell += s.cells;
        at = s.end;
    }
    w.starts.push_back(line.size());
    w.cells.push_back(cell);
    return w;
}

// The step that holds column (the last at the line's end).
std::size_t step_of(const Walk& w, int64_t column)
{
    const auto after = std::upper_bound(w.starts.begin(), w.starts.end(), column);
    return std::size_t(after - w.starts.begin()) - 1;
}

int64_t walked_cells_before(const Walk& w, int64_t column)
{
    const std::size_t k = step_of(w, column);
    return w.starts[k] == column ? w.cells[k] : w.cells[k + 1];
}

int64_t walked_next_word_start(const Walk& w, int64_t column)
{
    std::size_t k = step_of(w, column);
    const std::size_t n = w.blank.size();
    while (k < n && !w.blank[k])
        ++k;
    while (k < n && w.blank[k])
        ++k;
    return w.starts[k];
}

int64_t walked_previous_word_start(const Walk& w, int64_t column)
{
    std::size_t k = step_of(w, column);
    while (k > 0 && w.blank[k - 1])
        --k;
    while (k > 0 && !w.blank[k - 1])
        --k;
    return w.starts[k];
}

ColumnRun walked_word_at(const Walk& w, int64_t column)
{
    const std::size_t n = w.blank.size();
    if (n == 0)
        return {};
    const std::size_t k = std::min(step_of(w, column), n - 1);
    std::size_t begin = k, end = k;
    while (begin > 0 && w.blank[begin - 1] == w.blank[k])
        --begin;
    while (end < n && w.blank[end] == w.blank[k])
        ++end;
    return {w.starts[begin], w.starts[end]};
}

// Every column's cell and words, by the quick paths and by the walk.
void expect_as_walked(const QString& line, const Walk& w)
{
    for (int64_t column = 0; column <= line.size(); ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        ASSERT_EQ(cells_before(line, column), walked_cells_before(w, column));
        ASSERT_EQ(next_word_start(line, column), walked_next_word_start(w, column));
        ASSERT_EQ(previous_word_start(line, column), walked_previous_word_start(w, column));
        const ColumnRun word = word_at(line, column), walked = walked_word_at(w, column);
        ASSERT_EQ(word.begin, walked.begin);
        ASSERT_EQ(word.end, walked.end);
    }
}

// The kept line of a document holding the line agrees with the walk too
// (a lone surrogate is written to the file as a question mark); a point in
// a cell is looked up at every so many steps, as each is a walk of its own.
void expect_shown_as_walked(const QString& line, std::size_t points_every = 1)
{
    TextDocument doc;
    const std::string bytes = line.toStdString();
    set_bytes(doc, "\n" + bytes);  // not the first line, where a U+FEFF would be the file's own mark
    const ShownLine& shown = shown_line(doc, 1);
    const QString text = QString::fromStdString("x" + bytes).mid(1);  // a U+FEFF at its start kept
    ASSERT_TRUE(shown.text == text);
    ASSERT_EQ(shown.one_cell_each, one_cell_letters(QStringView(text).utf16(), QStringView(text).utf16() + text.size()));
    const Walk w = walk_of(text);
    for (std::size_t k = 0; k < w.starts.size(); ++k) {
        ASSERT_EQ(cell_at(shown, w.starts[k]), w.cells[k]) << "column " << w.starts[k];
        if (k % points_every == 0 && k + 1 < w.starts.size() && w.cells[k + 1] > w.cells[k]) {
            // a point a quarter into its cell
            ASSERT_EQ(column_at(shown, double(w.cells[k]) + 0.25), w.starts[k]) << "cell " << w.cells[k];
        }
    }
}

enum Kind { not_letter, one_cell_letter, other_letter };  // a letter of two cells, or a tab

struct Piece {
    const char* name;
    QString units;
    Kind kind;
};

const Piece bases[] = {
    {"e", "e", one_cell_letter},
    {"é", QString(QChar(0x00E9)), one_cell_letter},
    {"Cyrillic", QString(QChar(0x0436)), one_cell_letter},
    {"Greek", QString(QChar(0x03B1)), one_cell_letter},
    {"CJK", QString(QChar(0x4E2D)), other_letter},
    {"Hangul", QString(QChar(0xAC00)), other_letter},
    {"blank", " ", one_cell_letter},
    {"no-break space", QString(QChar(0x00A0)), one_cell_letter},
};

const Piece pieces[] = {
    {"a combining mark", QString(QChar(0x0301)), not_letter},
    {"two combining marks", QString(QChar(0x0301)) + QChar(0x0308), not_letter},
    {"a zero-width space", QString(QChar(0x200B)), not_letter},
    {"a U+FEFF", QString(QChar(0xFEFF)), not_letter},
    {"a surrogate pair", emoji, not_letter},
    {"a lone high surrogate", QString(QChar(0xD83D)), not_letter},
    {"a lone low surrogate", QString(QChar(0xDE00)), not_letter},
    {"a cut letter", QString(QChar(0xFFFD)), not_letter},
    {"an ideographic space", QString(QChar(0x3000)), not_letter},
    {"an Ogham space", QString(QChar(0x1680)), not_letter},
    {"a wide letter", QString(QChar(0x4E2D)), other_letter},
    {"a tab", "\t", other_letter},
    {"a blank", " ", one_cell_letter},
    {"a no-break space", QString(QChar(0x00A0)), one_cell_letter},
    {"a next line", QString(QChar(0x0085)), one_cell_letter},
    {"an ASCII letter", "x", one_cell_letter},
};

// Lines of every length about the sixteen units a block looks at.
const int lengths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33, 40};

}  // namespace

// Each UTF-16 unit, as a block of sixteen and alone: a letter, as the bulk
// paths have it, is a step of its own with the cells and the blank the walk
// gives it; every other unit is left to the walk.
TEST(ViewerCells, EachUnitIsALetterOnlyWhereTheWalkAgrees)
{
    int letters = 0;
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << u);
        const QString line(16, QChar(char16_t(u)));
        const char16_t* p = QStringView(line).utf16();
        const Walk w = walk_of(line, 3);
        const int64_t cells = letter_line_cells(p, p + 16, 3);
        const bool letter = cells >= 0;
        letters += letter;
        ASSERT_EQ(letter_line_cells(p, p + 1, 3), letter ? walk_of(line.left(1), 3).cells.back() : -1);
        const bool one_cell = u != '\t' && cells == 3 + 16;
        ASSERT_EQ(one_cell_letters(p, p + 16), one_cell);
        ASSERT_EQ(one_cell_letters(p, p + 1), one_cell);
        for (const bool blank : {false, true}) {
            const bool run = letter && w.blank[0] == blank;
            ASSERT_EQ(letter_run_end(p, p + 16, blank), run ? p + 16 : p) << blank;
            ASSERT_EQ(letter_run_start(p, p + 16, blank), run ? p : p + 16) << blank;
            ASSERT_EQ(letter_run_end(p, p + 1, blank), run ? p + 1 : p) << blank;
        }
        if (!letter)
            continue;
        ASSERT_EQ(w.starts.size(), 17u) << "each unit is a step of its own";
        ASSERT_EQ(cells, w.cells.back());
        for (std::size_t k = 1; k < 16; ++k)
            ASSERT_EQ(w.blank[k], w.blank[0]);
    }
    for (const char16_t u : {u'e', u'\u00e9', u'\u0436', u'\u03b1', u'\u4e2d', u'\uac00', u'\u3042'}) {
        const QString line(1, QChar(u));
        EXPECT_GE(letter_line_cells(QStringView(line).utf16(), QStringView(line).utf16() + 1), 1) << "U+" << std::hex << unsigned(u);
    }
    EXPECT_GT(letters, 40000) << "ASCII, Latin, Greek, Cyrillic, CJK and Hangul";
}

// A combining mark, a zero-width or format character, a surrogate pair or a
// half of one, a cut letter, a wide letter, a tab, a blank: each at every
// place of a line of letters of each kind, about the edges of a block,
// lands as the step-by-step walk has it for every column's cell and words.
TEST(ViewerCells, EachKindOfCharacterInOrAtTheEdgeOfARunOfLettersLandsAsWalked)
{
    for (const Piece& base : bases)
        for (const Piece& piece : pieces)
            for (const int length : lengths)
                for (int at = 0; at <= length; ++at) {
                    SCOPED_TRACE(testing::Message() << piece.name << " at " << at << " of " << length << " "
                                                    << base.name);
                    QString line;
                    for (int k = 0; k < length; ++k)
                        line += k == at ? piece.units + base.units : base.units;
                    if (at == length)
                        line += piece.units;
                    const Walk w = walk_of(line);
                    expect_as_walked(line, w);
                    const char16_t* p = QStringView(line).utf16();
                    const int64_t cells = letter_line_cells(p, p + line.size());
                    const Kind kind = std::min(length > 0 ? base.kind : piece.kind, piece.kind, [](Kind a, Kind b) {
                        return a == not_letter || (b != not_letter && a > b);
                    });
                    ASSERT_EQ(cells >= 0, kind != not_letter);
                    if (cells >= 0) {
                        ASSERT_EQ(cells, w.cells.back());
                    }
                    ASSERT_EQ(one_cell_letters(p, p + line.size()), kind == one_cell_letter);
                    if (length == 17 || length == 40)
                        expect_shown_as_walked(line);
                }
}

// A long line keeps a mark every few hundred columns, made a block of
// letters at once: a character of another kind just before, at or after a
// mark's place moves every mark after it as the walk has it.
TEST(ViewerCells, MarksOfALongLineOfLettersAgreeWithTheWalkAroundEachMark)
{
    const int at_marks[] = {0, 15, 16, 510, 511, 512, 513, 1023, 1024, 1025, 1599};
    for (const Piece& base : {bases[1], bases[4]})
        for (const Piece& piece : pieces)
            for (const int at : at_marks) {
                SCOPED_TRACE(testing::Message() << piece.name << " at " << at << " of " << base.name);
                QString line;
                for (int k = 0; k < 1600; ++k)
                    line += k == at ? piece.units + base.units : base.units;
                const Walk w = walk_of(line);
                expect_shown_as_walked(line, 13);
                for (std::size_t k = 0; k < w.starts.size(); k += 7)
                    ASSERT_EQ(cells_before(line, w.starts[k]), w.cells[k]);
                for (const int64_t column : {int64_t(at), int64_t(at) + 1, int64_t(line.size())})
                    ASSERT_EQ(previous_word_start(line, column), walked_previous_word_start(w, column));
            }
}

// Tabs among letters of one and of two cells, counted sixteen units at a
// time, agree with the walk from any cell, however many tabs share a block.
TEST(ViewerCells, TabsAmongWideAndNarrowLettersCountedByBlocksAgreeWithTheWalk)
{
    std::mt19937 random(5);
    const char16_t kinds[] = {u'x', u'\u00e9', u'\u4e2d', u'\t'};
    for (int round = 0; round < 2000; ++round) {
        QString line(qsizetype(random() % 70), QChar(u'x'));
        for (QChar& c : line)
            c = QChar(kinds[random() % 4]);
        const int64_t from = int64_t(random() % 9);
        const char16_t* p = QStringView(line).utf16();
        SCOPED_TRACE(testing::Message() << "round " << round << ", from " << from);
        ASSERT_EQ(letter_line_cells(p, p + line.size(), from), walk_of(line, from).cells.back());
    }
}

// A UTF-8 line's letters are decoded eight two-byte or four three-byte ones
// at a time: after any number of ASCII bytes, each kind of character before,
// inside or after a run of them shows as Qt decodes it and takes the cells
// the walk gives it.
TEST(ViewerCells, LettersDecodedInBulkShowAsDecodedOneByOne)
{
    const char* runs[] = {"\xC3\xA9", "\xD0\xB6", "\xE4\xB8\xAD", "\xE1\xBA\xA0", "\xEA\xB0\x80",
                          "\xC3\xA9\xE4\xB8\xAD"};  // é, ж, 中, Ạ (three bytes, one cell), 가, é中
    const char* others[] = {"",
                            "\xCC\x81",          // a combining mark of two bytes
                            "\xE3\x80\x80",      // an ideographic space
                            "\xEF\xBB\xBF",      // U+FEFF
                            "\xE2\x80\x8B",      // a zero-width space
                            "\xF0\x9F\x98\x80",  // four bytes: a surrogate pair
                            "\xC2\x85",          // a next line: a letter, and blank
                            "\t", "x"};
    for (const char* run : runs)
        for (const char* other : others)
            for (int ascii = 0; ascii <= 17; ++ascii)
                for (const int letters : {1, 5, 9, 13}) {
                    SCOPED_TRACE(testing::Message() << "run " << run << ", other of " << std::strlen(other)
                                                    << " bytes, " << ascii << " ASCII, " << letters << " letters");
                    std::string bytes(std::size_t(ascii), 'a');
                    for (int k = 0; k < letters; ++k)
                        bytes += run;
                    bytes += other;
                    for (int k = 0; k < 9; ++k)
                        bytes += run;
                    expect_shown_as_walked(QString::fromStdString(bytes));
                }
}
