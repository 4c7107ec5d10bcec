// What a screen reader gets of the viewer's text: offsets in UTF-16 units
// of the shown text from its start, one LF between lines, whatever the
// file's breaks, encodings, byte order mark and length; texts by ranges,
// characters and lines; the caret and the selection as the keys leave them.
// Every value is checked against the shown text the case writes down.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include <QAccessible>
#include <QTest>
#include <QTextBoundaryFinder>

#include "tests/platform/viewer_fixture.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    QString shown;  // the text the view shows, LF between lines
};

QString utf8(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Lines of UTF-8 characters of one to four bytes, each longer than the
// blocks the offsets are counted in, broken by CR LF, a Windows-1252 line
// among them.
Case long_lines()
{
    const std::string piece = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 ";  // a é € 😀 and a blank
    Case c{"long lines of mixed UTF-8", {}, {}};
    for (int line = 0; line < 3; ++line) {
        for (int k = 0; k < 20000; ++k) {
            c.bytes += piece;
            c.shown += utf8(piece);
        }
        c.bytes += "\r\ncaf\xe9\r\n";
        c.shown += utf8("\ncaf\xc3\xa9\n");
    }
    c.bytes += "a " + std::string(30000, 'w') + " end";  // a word wider than a screen reader's look around
    c.shown += "a " + QString(30000, QLatin1Char('w')) + " end";
    return c;
}

// Thousands of lines in Windows-1252, continuation bytes and leads of four
// bytes among their letters, a UTF-8 line and a line with a cut letter
// between some of them.
Case windows_lines()
{
    Case c{"thousands of Windows-1252 lines", {}, {}};
    for (int k = 0; k < 3000; ++k) {
        c.bytes += "caf\xe9 m\xb2 \x80\xf0x " + std::to_string(k) + "\r\n";
        c.shown += utf8("caf\xc3\xa9 m\xc2\xb2 \xe2\x82\xac\xc3\xb0x ") + QString::number(k) + "\n";
        if (k % 7 == 0) {
            c.bytes += "\xc3\xa9\n";
            c.shown += utf8("\xc3\xa9\n");
        }
        if (k % 500 == 0) {
            c.bytes += "\xc3\xa9 \xe0\n";
            c.shown += utf8("\xc3\xa9 \xef\xbf\xbd\n");
        }
    }
    return c;
}

Case empty_lines()
{
    Case c{"100,000 empty lines", std::string(100000, '\n') + "end", {}};
    c.shown = QString(100000, QLatin1Char('\n')) + "end";
    return c;
}

std::vector<Case> cases()
{
    return {
        {"an empty file", "", ""},
        {"a byte order mark alone", "\xef\xbb\xbf", ""},
        {"empty lines", "\n\n\n", "\n\n\n"},
        {"CR LF, a lone CR and no final break", "a\r\nb\rc\r\n\r\nd", "a\nb\nc\n\nd"},
        {"a byte order mark, and U+FEFF inside", "\xef\xbb\xbf\xef\xbb\xbfx\r\n\xef\xbb\xbfy",
         QString(QChar(0xfeff)) + "x\n" + QChar(0xfeff) + "y"},
        {"UTF-8 of two, three and four bytes", "caf\xc3\xa9\n\xe2\x82\xac \xf0\x9f\x98\x80 m\xc2\xb2\n",
         utf8("caf\xc3\xa9\n\xe2\x82\xac \xf0\x9f\x98\x80 m\xc2\xb2\n")},
        {"Windows-1252 lines, leads of four bytes among them", "caf\xe9 kN\r\n5\x80\r\n\xf0\xff\x80x\r\nok",
         utf8("caf\xc3\xa9 kN\n5\xe2\x82\xac\n\xc3\xb0\xc3\xbf\xe2\x82\xacx\nok")},
        {"a letter cut after a UTF-8 one", "\xc3\xa9 \xe0\r\ncaf\xe9 kN\r\n",
         utf8("\xc3\xa9 \xef\xbf\xbd\ncaf\xc3\xa9 kN\n")},
        {"NUL bytes", std::string("a\0b\nc\0", 6), utf8(std::string("a\0b\nc\0", 6))},
        {"a block of the count starting inside a letter just before a Windows-1252 line",
         std::string(65535, 'a') + "\xc3\xa9\ncaf\xe9\n",
         QString(65535, QLatin1Char('a')) + utf8("\xc3\xa9\ncaf\xc3\xa9\n")},
        long_lines(),
        windows_lines(),
        empty_lines(),
    };
}

// The offsets a case is checked at, between whole characters: all of a
// small text; of a large one its ends, both sides of each block of 65,536
// units and some at random.
std::vector<int> checked_offsets(const QString& shown)
{
    const int count = int(shown.size());
    std::set<int> at;
    if (count <= 3000) {
        for (int o = 0; o <= count; ++o)
            at.insert(o);
    } else {
        for (int o = 0; o < count; o += 65536)
            for (int d = -3; d <= 3; ++d)
                at.insert(std::clamp(o + d, 0, count));
        for (int d = 0; d < 4; ++d)
            at.insert(count - d);
        std::mt19937 random(7);
        for (int k = 0; k < 300; ++k)
            at.insert(int(random() % unsigned(count + 1)));
    }
    std::vector<int> offsets;
    for (const int o : at)
        if (o == count || !shown[o].isLowSurrogate())
            offsets.push_back(o);
    return offsets;
}

// The word around a column of a line, as its boundaries fall in the whole line.
std::pair<int, int> word_around(const QString& line, int column)
{
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
    words.setPosition(column);
    const int from = words.isAtBoundary() && column < line.size() ? column : words.toPreviousBoundary();
    words.setPosition(from);
    const int to = words.toNextBoundary();
    return {from, to < 0 ? int(line.size()) : to};
}

// The line and column of an offset of the shown text.
TextPosition position_in(const QString& shown, int offset)
{
    const int64_t line = shown.left(offset).count(QLatin1Char('\n'));
    const int64_t start = offset == 0 ? 0 : shown.lastIndexOf(QLatin1Char('\n'), offset - 1) + 1;
    return {line, offset - start};
}

struct ViewerAccessible : ViewerFileTest {
    QAccessibleTextInterface* text_interface()
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        return a ? a->textInterface() : nullptr;
    }
};

// The first question is about the text's end, before any other: the keys
// to the last line's ends, then every offset both ways, the text by lines,
// characters and ranges.
TEST_F(ViewerAccessible, OffsetsTextsCaretAndSelectionFollowTheShownText)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        open(c.bytes);
        QAccessibleTextInterface* t = text_interface();
        ASSERT_TRUE(t);
        const int count = int(c.shown.size());
        QString read = c.shown;
        read.replace(QChar(0), QLatin1Char(' '));  // a NUL is read as the blank it shows as
        const int last_line = int(c.shown.lastIndexOf(QLatin1Char('\n')) + 1);

        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(t->cursorPosition(), count);
        QTest::keyClick(view, Qt::Key_Home);
        EXPECT_EQ(t->cursorPosition(), last_line);
        QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
        int start = -1, end = -1;
        EXPECT_EQ(t->selectionCount(), last_line < count ? 1 : 0);
        t->selection(0, &start, &end);
        EXPECT_EQ(start, last_line < count ? last_line : 0);
        EXPECT_EQ(end, last_line < count ? count : 0);
        QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
        t->selection(0, &start, &end);
        EXPECT_EQ(t->cursorPosition(), 0);
        EXPECT_EQ(end, last_line) << "the anchor stays";
        EXPECT_EQ(t->characterCount(), count);
        EXPECT_EQ(t->text(0, count), read);

        for (const int o : checked_offsets(c.shown)) {
            SCOPED_TRACE(o);
            t->setCursorPosition(o);
            ASSERT_EQ(view->caret(), position_in(c.shown, o));
            ASSERT_EQ(t->cursorPosition(), o);
            const int line_start = o == 0 ? 0 : int(c.shown.lastIndexOf(QLatin1Char('\n'), o - 1) + 1);
            const int after_break = int(c.shown.indexOf(QLatin1Char('\n'), o) + 1);
            const int line_end = after_break > 0 ? after_break : count;
            ASSERT_EQ(t->textAtOffset(o, QAccessible::LineBoundary, &start, &end),
                      read.mid(line_start, line_end - line_start));
            EXPECT_EQ(start, line_start);
            EXPECT_EQ(end, line_end);
            const int length = (after_break > 0 ? after_break - 1 : count) - line_start;
            const auto [from, to] = length > 0 ? word_around(c.shown.mid(line_start, length), o - line_start)
                                               : std::pair{0, line_end - line_start};
            ASSERT_EQ(t->textAtOffset(o, QAccessible::WordBoundary, &start, &end),
                      read.mid(line_start + from, to - from));
            EXPECT_EQ(start, line_start + from);
            const int units = o < count && c.shown[o].isHighSurrogate() ? 2 : 1;  // a pair is one character
            ASSERT_EQ(t->textAtOffset(o, QAccessible::CharBoundary, &start, &end), read.mid(o, units));
            EXPECT_EQ(end, std::min(o + units, count));
            ASSERT_EQ(t->text(line_start, o), read.mid(line_start, o - line_start));
            ASSERT_EQ(t->text(o, line_end), read.mid(o, line_end - o));
        }
        for (int o = 1, pairs = 0; o < count && pairs < 3; ++o)
            if (c.shown[o].isLowSurrogate()) {
                EXPECT_EQ(t->textAtOffset(o, QAccessible::CharBoundary, &start, &end), c.shown.mid(o - 1, 2));
                EXPECT_EQ(start, o - 1) << "from a pair's second unit, the pair";
                ++pairs;
            }
        t->textAfterOffset(last_line, QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(start, count) << "nothing after the last line";
        EXPECT_EQ(end, count);
    }
}

// A fresh view asked first for a position far into the text, and for the
// line there: what it counts up to there agrees with what a later question
// about the start finds.
TEST_F(ViewerAccessible, AFirstQuestionFarIntoTheTextIsAnsweredAlike)
{
    for (const Case& c : {long_lines(), windows_lines(), empty_lines()}) {
        SCOPED_TRACE(c.name);
        open(c.bytes);
        QAccessibleTextInterface* t = text_interface();
        ASSERT_TRUE(t);
        const int count = int(c.shown.size());
        int start = -1, end = -1;
        int far = count * 3 / 4;
        while (c.shown[far].isSurrogate() || c.shown[far - 1].isSurrogate())
            ++far;
        const int line_start = int(c.shown.lastIndexOf(QLatin1Char('\n'), far - 1) + 1);
        EXPECT_EQ(t->textAtOffset(far, QAccessible::CharBoundary, &start, &end), c.shown.mid(far, 1));
        EXPECT_EQ(t->textBeforeOffset(far, QAccessible::CharBoundary, &start, &end), c.shown.mid(far - 1, 1));
        EXPECT_EQ(start, far - 1);
        t->textAtOffset(far, QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(start, line_start);
        t->setCursorPosition(far);
        EXPECT_EQ(view->caret(), position_in(c.shown, far));
        EXPECT_EQ(t->text(0, 20), c.shown.left(20));
        EXPECT_EQ(t->characterCount(), count);
    }
}

}  // namespace
