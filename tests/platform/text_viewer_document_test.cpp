// The viewer's document: its line index over the bytes, the shown text of
// lines and ranges, and Find over the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "frontend/viewer/document_text.h"
#include "frontend/viewer/text_cells.h"
#include "frontend/viewer/text_find.h"
#include "frontend/viewer/text_room.h"
#include "tests/platform/viewer_reading.h"

namespace {

// The lines as a plain split on CR LF, LF and lone CR would give them.
std::vector<std::string> split_lines(const std::string& bytes)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else
            lines.back() += bytes[i];
    }
    return lines;
}

}  // namespace

TEST(ViewerDocument, LinesLengthsAndEncodingFromOnePass)
{
    struct Case {
        const char* name;
        std::string bytes;
        int64_t lines, longest;  // longest in cells
        LineEncoding first;      // of the first line
        QString last_line;
    };
    const Case cases[] = {
        {"empty", "", 1, 0, LineEncoding::utf8, ""},
        {"no final break", "ab\r\ncde", 2, 3, LineEncoding::utf8, "cde"},
        {"final CR LF", "ab\r\ncde\r\n", 3, 3, LineEncoding::utf8, ""},
        {"lone CR and CR CR LF", "a\rbb\r\r\nc", 4, 2, LineEncoding::utf8, "c"},
        {"UTF-8 counted in characters", "\xc3\xa2\xc3\xa2\xc3\xa2\nabcd", 2, 4, LineEncoding::utf8, "abcd"},
        {"a four-byte character is two units", "\xf0\x9f\x98\x80\n", 2, 2, LineEncoding::utf8, ""},
        {"Windows-1252 a byte each", "\xe2\xe2\xe2\xe2\xe2\na\n\x80", 3, 5, LineEncoding::windows1252, QString(QChar(0x20AC))},
        {"only breaks", "\n\n\n", 4, 0, LineEncoding::utf8, ""},
        {"a byte order mark is no part of the first line", "\xef\xbb\xbf" "ab\ncd", 2, 2, LineEncoding::utf8, "cd"},
        {"one further on is a character of its own, of no cell", "ab\n\xef\xbb\xbf" "cd", 2, 2, LineEncoding::utf8,
         QChar(0xfeff) + QString("cd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextDocument doc;
        set_bytes(doc, c.bytes);
        EXPECT_EQ(doc.line_count, c.lines);
        EXPECT_EQ(doc.longest_line, c.longest);
        EXPECT_EQ(encoding_at(doc, 0), c.first);
        EXPECT_EQ(line_text(doc, doc.line_count - 1), c.last_line);
    }
}

// Lines of every length around the index's marks, with all three breaks:
// each line, its offsets and every range read back as a plain split says.
TEST(ViewerDocument, EveryLineAndOffsetAcrossTheIndexMarks)
{
    std::mt19937 random(7);
    std::string bytes;
    const char* breaks[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 5 * lines_per_mark + 3; ++i) {
        bytes += std::string(random() % 40, char('a' + i % 26));
        bytes += breaks[random() % 3];
    }
    bytes += "tail";
    TextDocument doc;
    set_bytes(doc, bytes);
    const std::vector<std::string> lines = split_lines(bytes);
    ASSERT_EQ(doc.line_count, int64_t(lines.size()));
    QString all;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(line_text(doc, int64_t(k)), QString::fromStdString(lines[k]));
        const TextPosition middle{int64_t(k), int64_t(lines[k].size() / 2)};
        EXPECT_EQ(position_of(doc, offset_of(doc, middle)), middle);
        const int64_t size = int64_t(lines[k].size());
        EXPECT_EQ(range_text(doc, {int64_t(k), std::min<int64_t>(1, size)}, {int64_t(k), std::min<int64_t>(4, size)}),
                  QString::fromStdString(lines[k].substr(std::min<std::size_t>(1, lines[k].size()), 3)));
        all += QString::fromStdString(lines[k]) + (k + 1 < lines.size() ? "\n" : "");
    }
    EXPECT_EQ(whole_text(doc), all);
    EXPECT_EQ(range_text(doc, {3, 2}, {1, 1}), range_text(doc, {1, 1}, {3, 2})) << "either order";
}

// Runs of empty lines, as a file of nothing but breaks is, are indexed a
// block at a time: runs that start at every offset of a block and at every
// line count against the marks, after each kind of break, land where a
// plain split says.
TEST(ViewerDocument, RunsOfEmptyLinesLandWhereAPlainSplitSays)
{
    std::string bytes;
    const char* breaks[] = {"\r\n", "\n", "\r"};
    for (int run = 0; run < 70; ++run) {
        bytes += std::string(std::size_t(run % 5), 'a') + breaks[run % 3];
        bytes += std::string(std::size_t(64 + run * 3), '\n');
    }
    bytes += "end";
    TextDocument doc;
    set_bytes(doc, bytes);
    const std::vector<std::string> lines = split_lines(bytes);
    ASSERT_EQ(doc.line_count, int64_t(lines.size()));
    int64_t begin = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        const LineSpan span = line_span(doc, int64_t(k));
        ASSERT_EQ(span.begin, begin);
        ASSERT_EQ(span.end - span.begin, int64_t(lines[k].size()));
        ASSERT_EQ(line_of_offset(doc, begin), int64_t(k));
        begin = span.next;
    }
    EXPECT_EQ(begin, int64_t(bytes.size()));
    EXPECT_EQ(line_text(doc, doc.line_count - 1), "end");
    EXPECT_EQ(doc.longest_line, 4);
}

namespace {

// Random lines with all three breaks, and each line's span as a plain scan
// finds it.
struct PlainLines {
    std::string bytes;
    std::vector<LineSpan> spans;
};

PlainLines random_lines(std::mt19937& random, int count)
{
    PlainLines p;
    const char* breaks[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < count; ++i) {
        const int64_t begin = int64_t(p.bytes.size());
        // Never empty, so that a CR and the LF after it never meet as one break.
        p.bytes += std::string(1 + (random() % 3 == 0 ? random() % 3000 : random() % 20), char('a' + i % 26));
        const int64_t end = int64_t(p.bytes.size());
        p.bytes += breaks[random() % 3];
        p.spans.push_back({begin, end, int64_t(p.bytes.size())});
    }
    const int64_t size = int64_t(p.bytes.size());
    p.spans.push_back({size, size, size});  // the empty line after the last break
    return p;
}

}  // namespace

// The lines looked up last are kept to walk on from: asked in any order,
// of two documents in turn, every line and every offset still lands where a
// plain scan says.
TEST(ViewerDocument, LinesAskedInAnyOrderOfTwoDocumentsInTurn)
{
    std::mt19937 random(11);
    PlainLines plain[2] = {random_lines(random, 6 * lines_per_mark + 5), random_lines(random, 4 * lines_per_mark)};
    TextDocument docs[2];
    set_bytes(docs[0], plain[0].bytes);
    set_bytes(docs[1], plain[1].bytes);
    for (int ask = 0; ask < 4000; ++ask) {
        const int d = int(random() % 2);
        const std::vector<LineSpan>& spans = plain[d].spans;
        ASSERT_EQ(docs[d].line_count, int64_t(spans.size()));
        const int64_t line = int64_t(random() % spans.size());
        SCOPED_TRACE(testing::Message() << "document " << d << ", line " << line << ", ask " << ask);
        const LineSpan span = line_span(docs[d], line);
        EXPECT_EQ(span.begin, spans[std::size_t(line)].begin);
        EXPECT_EQ(span.end, spans[std::size_t(line)].end);
        EXPECT_EQ(span.next, spans[std::size_t(line)].next);
        const LineSpan& s = spans[std::size_t(line)];
        const int64_t offset = s.begin + int64_t(random() % std::size_t(s.next - s.begin + 1));
        const int64_t expected = offset == s.next && line + 1 < docs[d].line_count ? line + 1 : line;
        EXPECT_EQ(line_of_offset(docs[d], offset), expected) << "offset " << offset;
    }
}

// The index keeps the span of every line of a megabyte or more, so that a
// walk passes it without a scan: lines just under, at and over that size,
// with each break, and a last one without, land where a plain split says,
// from every start a walk may take.
TEST(ViewerDocument, LinesOfMegabytesLandWhereAPlainSplitSays)
{
    PlainLines plain;
    const int64_t lengths[] = {long_line_bytes - 1, long_line_bytes, long_line_bytes + 1, 0, 7};
    const char* breaks[] = {"\r\n", "\n", "\r"};
    for (int round = 0; round < 3; ++round)
        for (const int64_t length : lengths) {
            const int64_t begin = int64_t(plain.bytes.size());
            plain.bytes += std::string(std::size_t(length), char('a' + round));
            plain.spans.push_back({begin, begin + length, 0});
            plain.bytes += breaks[(round + length) % 3];
            plain.spans.back().next = int64_t(plain.bytes.size());
        }
    const int64_t last = int64_t(plain.bytes.size());
    plain.bytes += std::string(std::size_t(long_line_bytes), 'z');
    plain.spans.push_back({last, int64_t(plain.bytes.size()), int64_t(plain.bytes.size())});
    std::mt19937 random(5);
    for (int round = 0; round < 4; ++round) {
        TextDocument doc;  // a new one each round: no line known yet to walk on from
        set_bytes(doc, plain.bytes);
        ASSERT_EQ(doc.line_count, int64_t(plain.spans.size()));
        std::vector<std::size_t> order(plain.spans.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = round == 1 ? order.size() - 1 - k : k;
        if (round > 1)
            std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t line : order) {
            SCOPED_TRACE(testing::Message() << "line " << line << ", round " << round);
            const LineSpan span = line_span(doc, int64_t(line));
            const LineSpan& s = plain.spans[line];
            EXPECT_EQ(span.begin, s.begin);
            EXPECT_EQ(span.end, s.end);
            EXPECT_EQ(span.next, s.next);
            EXPECT_EQ(line_of_offset(doc, s.end), int64_t(line)) << "its break is its own";
        }
    }
}

namespace {

// Every hit a plain search from `from` would give, going round the ends.
std::optional<int64_t> plain_find(const std::string& text, const std::string& needle, int64_t from, bool down)
{
    std::vector<int64_t> hits;
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (text.compare(i, needle.size(), needle) == 0)
            hits.push_back(int64_t(i));
    if (hits.empty())
        return std::nullopt;
    if (down) {
        for (int64_t h : hits)
            if (h >= from)
                return h;
        return hits.front();
    }
    for (auto h = hits.rbegin(); h != hits.rend(); ++h)
        if (*h < from)
            return *h;
    return hits.back();
}

}  // namespace

// The vector scan against a plain one, from every start, both directions,
// on a text whose hits fall at every place of a 16-byte block and its tail.
TEST(ViewerFind, AgreesWithAPlainSearchFromEveryStart)
{
    std::mt19937 random(3);
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "ab\n"[random() % 3];
    TextDocument doc;
    set_bytes(doc, text);
    for (const char* needle : {"a", "ab", "bab", "abba", "b\na", "aaaa"})
        for (bool down : {true, false})
            for (int64_t from = 0; from <= int64_t(text.size()); ++from) {
                SCOPED_TRACE(std::string(needle) + (down ? " down from " : " up from ") + std::to_string(from));
                const auto hit = find_text(doc, {QString::fromLatin1(needle), true, down}, from);
                const auto want = plain_find(text, needle, from, down);
                ASSERT_EQ(hit.has_value(), want.has_value());
                if (hit) {
                    ASSERT_EQ(hit->begin, *want);
                    ASSERT_EQ(hit->end, *want + int64_t(std::strlen(needle)));
                }
            }
}

TEST(ViewerFind, CaseEncodingAndMisses)
{
    struct Case {
        const char* name;
        std::string bytes;
        QString needle;
        bool match_case, down;
        int64_t from;
        int64_t begin;  // -1: no hit
        int64_t end;
    };
    const Case cases[] = {
        {"ASCII folds", "Node 12\nnode 13", "NODE 13", false, true, 0, 8, 15},
        {"match case skips the other case", "Node 12\nnode 13\nNode 14", "Node", true, true, 1, 16, 20},
        {"match case misses", "node", "Node", true, true, 0, -1, -1},
        {"up finds the one before", "xx xx xx", "xx", false, false, 6, 3, 5},
        {"up goes round to the last", "xx xx xx", "xx", false, false, 0, 6, 8},
        {"down goes round to the first", "xx xx xx", "xx", false, true, 7, 0, 2},
        {"a hit at the very end", std::string(40, '.') + "end", "END", false, true, 0, 40, 43},
        {"longer than the file", "ab", "abc", false, true, 0, -1, -1},
        {"empty text", "ab", "", false, true, 0, -1, -1},
        {"Windows-1252 letters fold", "Tensiuni \xce" "nc\xc3rcare", QString::fromUtf8("\xc3\xaenc\xc3\xa3"), false, true, 0, 9, 13},
        {"Windows-1252 cannot hold the text", "abc\xe9", QString::fromUtf8("\xe4\xb8\xad"), false, true, 0, -1, -1},
        {"UTF-8 letters fold", "x \xc4\x82nc\xc4\x83rcare", QString::fromUtf8("\xc4\x83NC\xc4\x82"), false, true, 0, 2, 8},
        {"UTF-8 exact bytes", "x \xc4\x82nc", QString::fromUtf8("\xc4\x82n"), true, true, 0, 2, 5},
        {"a break in the text matches CR LF whole", "ab\r\ncd", "b\nc", false, true, 0, 1, 5},
        // The file's byte order mark holds no hit, going up or down (a U+FEFF
        // in the text is built from its character: fromUtf8 would drop it).
        {"U+FEFF down from the start", "\xef\xbb\xbf" "ab", QString(QChar(0xfeff)), false, true, 0, -1, -1},
        {"U+FEFF up, round from the start", "\xef\xbb\xbf" "ab", QString(QChar(0xfeff)), true, false, 0, -1, -1},
        {"an inverted question mark over the mark's last byte", "\xef\xbb\xbf" "ab\xff", QString::fromUtf8("\xc2\xbf" "a"), true,
         true, 0, -1, -1},
        {"up round the end to the text's first hit", "\xef\xbb\xbf" "ab ab", "AB", false, false, 3, 6, 8},
        {"down round to the first hit after the mark", "\xef\xbb\xbf" "ab ab", "ab", true, true, 7, 3, 5},
        {"a U+FFFD takes the cut letter's bytes", "x\xc3\xa9 \xe2\x82", QString(QChar::ReplacementCharacter), false, true, 0, 4, 6},
        {"a U+FFFD takes a real one's three", "\xef\xbf\xbd", QString(QChar::ReplacementCharacter), true, true, 0, 0, 3},
        {"a U+FFFD is no continuation byte", "\xc3\xa9 \xe2\x82", QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd"), false, true, 0,
         -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextDocument doc;
        set_bytes(doc, c.bytes);
        const auto hit = find_text(doc, {c.needle, c.match_case, c.down}, c.from);
        ASSERT_EQ(hit.has_value(), c.begin >= 0);
        if (hit) {
            EXPECT_EQ(hit->begin, c.begin);
            EXPECT_EQ(hit->end, c.end);
        }
    }
}

namespace {

const QString replacement(QChar::ReplacementCharacter);

}  // namespace

// A report mixes texts from several files: each line shows in its own
// encoding, and a UTF-8 letter cut at a field's end leaves its line UTF-8.
TEST(ViewerDocument, EachLineInItsOwnEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;  // one line
        LineEncoding encoding;
        QString shown;
    };
    const Case cases[] = {
        {"a UTF-8 title", "Cl\xc4\x83" "dire caf\xc3\xa9", LineEncoding::utf8, QString::fromUtf8("Clădire café")},
        {"a Windows-1252 unit", "m\xb2", LineEncoding::windows1252, QString::fromUtf8("m²")},
        {"cut at the line's end", "Cl\xc4\x83" "dire \xc8", LineEncoding::utf8_cut, QString::fromUtf8("Clădire ") + replacement},
        {"cut before a blank, with a continuation byte", "kN \xe2\x80 m", LineEncoding::utf8_cut,
         "kN " + replacement + " m"},
        {"two cuts, each one character", "\xc4\x83\xc8 \xf0\x9f\x98", LineEncoding::utf8_cut,
         QString::fromUtf8("ă") + replacement + " " + replacement},
        {"a Windows-1252 letter ending a word is no cut", "caf\xe9 kN", LineEncoding::windows1252,
         QString::fromUtf8("café kN")},
        {"an invalid byte inside the line", "\xc4\x83\xc8x", LineEncoding::windows1252, QString::fromUtf8("ÄƒÈx")},
        {"a lead no character starts with", "\xc4\x83 \xc0 ", LineEncoding::windows1252, QString::fromUtf8("Äƒ À ")},
        {"the start of a surrogate is no letter", "\xc4\x83\xed\xa0 ", LineEncoding::windows1252,
         QString::fromUtf8("Äƒí\u00a0 ")},
        // E0 and F0 cut alone: their second byte would be A0.. and 90.., not 80.
        {"E0 cut at the line's end", "\xc3\xa9 \xe0", LineEncoding::utf8_cut, QString::fromUtf8("é ") + replacement},
        {"E0 cut before a blank", "\xc3\xa9 \xe0 kN", LineEncoding::utf8_cut,
         QString::fromUtf8("é ") + replacement + " kN"},
        {"E0 A0 cut at the line's end", "x \xe0\xa0", LineEncoding::utf8_cut, "x " + replacement},
        {"an emoji line cut after F0", "\xf0\x9f\x98\x80 \xf0", LineEncoding::utf8_cut,
         QString::fromUtf8("\xf0\x9f\x98\x80 ") + replacement},
        {"an emoji cut after F0 9F", "ab \xf0\x9f", LineEncoding::utf8_cut, "ab " + replacement},
        {"F4 8F cut: the last plane's start", "\xc4\x83 \xf4\x8f", LineEncoding::utf8_cut,
         QString::fromUtf8("ă ") + replacement},
        {"E0 ending a Windows-1252 word is no cut", "voil\xe0", LineEncoding::windows1252, QString::fromUtf8("voilà")},
        {"E0 80 starts no letter", "\xc4\x83 \xe0\x80 x", LineEncoding::windows1252,
         QString::fromUtf8("Äƒ à€ x")},
        {"ED A0 at the line's end is no cut", "\xc4\x83 \xed\xa0", LineEncoding::windows1252,
         QString::fromUtf8("Äƒ í\u00a0")},
        {"F4 90 is above U+10FFFF, no cut", "\xc4\x83 \xf4\x90", LineEncoding::windows1252,
         QString::fromUtf8("Äƒ ô\u0090")},
        {"a U+FEFF after a cut stays a character", "\xc4\x83\xc8 \xef\xbb\xbf" "a", LineEncoding::utf8_cut,
         QString::fromUtf8("ă") + replacement + " " + QChar(0xfeff) + "a"},
    };
    std::string file;
    QString all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextDocument doc;
        set_bytes(doc, c.bytes);
        EXPECT_EQ(encoding_at(doc, 0), c.encoding);
        EXPECT_EQ(line_text(doc, 0), c.shown);
        EXPECT_EQ(line_length(doc, 0), c.shown.size());
        for (int64_t column = 0; column <= c.shown.size(); ++column) {
            if (column < c.shown.size() && c.shown[column].isLowSurrogate())
                continue;  // half a character is no column
            EXPECT_EQ(range_text(doc, {0, 0}, {0, column}), c.shown.left(column)) << "column " << column;
        }
        file += c.bytes + "\r\n";
        all += c.shown + "\n";
    }
    TextDocument doc;
    set_bytes(doc, file);
    EXPECT_EQ(whole_text(doc).toStdString(), all.toStdString()) << "each line keeps its encoding within one file";
    EXPECT_EQ(doc.longest_line, QString::fromUtf8("Clădire café").size());
}

// The file's byte order mark is no evidence for the first line: that line
// is decided on its own bytes, as every other line is.
TEST(ViewerDocument, TheByteOrderMarkIsNoEvidenceForTheFirstLine)
{
    struct Case {
        const char* name;
        std::string bytes;
        LineEncoding first, second;
        QString shown;
    };
    const std::string bom = "\xef\xbb\xbf";
    const Case cases[] = {
        {"Windows-1252 under a mark reads as the line after it", bom + "caf\xe9 kN\r\ncaf\xe9 kN",
         LineEncoding::windows1252, LineEncoding::windows1252, QString::fromUtf8("café kN\ncafé kN")},
        {"a lone lead at the end too", bom + "caf\xe9\ncaf\xe9", LineEncoding::windows1252, LineEncoding::windows1252,
         QString::fromUtf8("café\ncafé")},
        {"a cut with evidence of its own", bom + "\xc3\xa9 \xe0\n\xc3\xa9 \xe0", LineEncoding::utf8_cut,
         LineEncoding::utf8_cut, QString::fromUtf8("é ") + replacement + QString::fromUtf8("\né ") + replacement},
        {"a UTF-8 line", bom + "\xc3\xa9\nx", LineEncoding::utf8, LineEncoding::utf8, QString::fromUtf8("é\nx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextDocument doc;
        set_bytes(doc, c.bytes);
        ASSERT_EQ(doc.line_count, 2);
        EXPECT_EQ(encoding_at(doc, 3), c.first) << "the first line starts after the mark";
        EXPECT_EQ(encoding_at(doc, line_span(doc, 1).begin), c.second);
        EXPECT_EQ(whole_text(doc), c.shown);
    }
}

// A long line with cut letters reads, by column and offset, as a short one
// does: the valid runs between the cuts are taken whole.
TEST(ViewerDocument, ALongLineWithCutsReadsAsAShortOne)
{
    for (const int64_t run : {int64_t(5), int64_t(1) << 21}) {
        SCOPED_TRACE(run);
        // "é " run×'a' " " E2 82 " " U+FEFF "b" F0 9F 98 (cut at the end)
        const std::string bytes = "\xc3\xa9 " + std::string(std::size_t(run), 'a') + " \xe2\x82 \xef\xbb\xbf" "b\xf0\x9f\x98";
        const QString shown = QString::fromUtf8("é ") + QString(qsizetype(run), 'a') + " " + replacement + " " +
                              QChar(0xfeff) + "b" + replacement;
        TextDocument doc;
        set_bytes(doc, bytes);
        ASSERT_EQ(encoding_at(doc, 0), LineEncoding::utf8_cut);
        EXPECT_TRUE(line_text(doc, 0) == shown);
        EXPECT_EQ(line_length(doc, 0), shown.size());
        // Columns and byte offsets: the first cut, the U+FEFF, the last cut.
        const int64_t first_cut = 2 + run + 1;
        struct Stop {
            int64_t column, offset;
        };
        for (const Stop s : {Stop{0, 0}, Stop{1, 2}, Stop{first_cut, 3 + run + 1}, Stop{first_cut + 1, 3 + run + 3},
                             Stop{first_cut + 2, 3 + run + 4}, Stop{first_cut + 3, 3 + run + 7},
                             Stop{first_cut + 4, 3 + run + 8}, Stop{first_cut + 5, 3 + run + 11}}) {
            EXPECT_EQ(offset_of(doc, {0, s.column}), s.offset) << "column " << s.column;
            EXPECT_EQ(position_of(doc, s.offset), (TextPosition{0, s.column})) << "offset " << s.offset;
        }
        EXPECT_TRUE(range_text(doc, {0, first_cut}, {0, first_cut + 5}) == replacement + " " + QChar(0xfeff) + "b" + replacement);
    }
}

// Columns, offsets and the text agree around a U+FEFF: the file's byte
// order mark is left out, one at a later line's start is a character.
TEST(ViewerDocument, ByteOrderMarksKeepColumnsAndTextTogether)
{
    TextDocument doc;
    set_bytes(doc, "\xef\xbb\xbf" "ab\r\n\xef\xbb\xbf" "cd");
    EXPECT_EQ(line_text(doc, 0), QString("ab"));
    EXPECT_EQ(range_text(doc, {0, 0}, {0, 1}), QString("a"));
    EXPECT_EQ(position_of(doc, 4), (TextPosition{0, 1})) << "b";
    EXPECT_EQ(position_of(doc, 0), (TextPosition{0, 0})) << "inside the mark: the first line's start";
    EXPECT_EQ(line_length(doc, 1), 3);
    EXPECT_EQ(range_text(doc, {1, 1}, {1, 2}), QString("c"));
    EXPECT_EQ(position_of(doc, 10), (TextPosition{1, 1})) << "c";
    EXPECT_EQ(whole_text(doc), QString::fromUtf8("ab\n\ufeffcd"));
}

// Find over lines of both encodings, and line breaks in the searched text.
TEST(ViewerFind, EachLineInItsEncodingAndBreaksOfEveryKind)
{
    // "Clădire café" (UTF-8), CR LF, "m² café" (Windows-1252), LF, "end", CR, "x".
    const std::string mixed = "Cl\xc4\x83" "dire caf\xc3\xa9\r\nm\xb2 caf\xe9\nend\rx";
    struct Case {
        const char* name;
        QString needle;
        bool match_case, down;
        int64_t from;
        int64_t begin, end;  // begin -1: no hit
    };
    const Case cases[] = {
        {"a UTF-8 line", QString::fromUtf8("café"), true, true, 0, 9, 14},
        {"a Windows-1252 line", QString::fromUtf8("café"), true, true, 10, 19, 23},
        {"folded in either", QString::fromUtf8("CAFÉ"), false, true, 10, 19, 23},
        {"a character only Windows-1252 lines hold as one byte", QString::fromUtf8("m²"), false, true, 0, 16, 18},
        {"across CR LF, each part in its line's encoding", QString::fromUtf8("café\nm²"), false, true, 0, 9, 18},
        {"across LF", QString::fromUtf8("é\nend"), false, true, 0, 22, 27},
        {"across a lone CR", "end\nx", false, true, 0, 24, 29},
        {"a CR LF in the text matches a lone CR", "end\r\nx", false, true, 0, 24, 29},
        {"a text starting with a break takes CR LF whole", "\nm", false, false, 30, 14, 17},
        {"a break matches no letter", "dire\ncaf", false, true, 0, -1, -1},
    };
    TextDocument doc;
    set_bytes(doc, mixed);
    ASSERT_EQ(encoding_at(doc, 16), LineEncoding::windows1252);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = find_text(doc, {c.needle, c.match_case, c.down}, c.from);
        ASSERT_EQ(hit.has_value(), c.begin >= 0);
        if (hit) {
            EXPECT_EQ(hit->begin, c.begin);
            EXPECT_EQ(hit->end, c.end);
        }
    }
}

// The room of a long line the viewer dropped is taken by the next long
// line: that line shows its own text and nothing left of the one before,
// whether it fills the room or not; a text someone else still holds keeps
// its room.
TEST(ViewerDocument, ALongLineDecodesIntoTheRoomOfOneDroppedAndShowsOnlyItsOwnText)
{
    const int64_t long_units = long_text_units + 100;
    const int64_t before = spare_room_bytes();
    give_back_room(QString(qsizetype(long_units), QChar(u'x')));
    EXPECT_GT(spare_room_bytes(), before);
    for (const int64_t units : {long_units - 60, long_units - 1}) {  // its bytes: one more
        SCOPED_TRACE(units);
        std::string bytes(std::size_t(units - 1), 'a');
        bytes += "\xc3\xa9";  // the UTF-8 path, which decodes into the room
        const QString text = shown_line_text(LineEncoding::utf8, bytes.data(), int64_t(bytes.size()));
        EXPECT_EQ(spare_room_bytes(), before) << "the room was taken";
        ASSERT_EQ(text.size(), units);
        EXPECT_EQ(text.count(QChar(u'x')), 0);
        EXPECT_EQ(text.back(), QChar(0xe9));
        give_back_room(QString(text));  // still held here: its room stays with it
        EXPECT_EQ(spare_room_bytes(), before);
        give_back_room(QString(qsizetype(long_units), QChar(u'x')));
    }
}

namespace {

void append_utf8(std::string& out, char32_t c)
{
    const QString text = QString::fromUcs4(&c, 1);
    out += text.toUtf8().toStdString();
}

// The cells a line's bytes take as the view counts them: on its shown text.
int64_t cells_of_text(LineEncoding encoding, const std::string& bytes)
{
    return line_cells(shown_line_text(encoding, bytes.data(), int64_t(bytes.size())));
}

// Pieces that lines are made of: ASCII, tabs, UTF-8 letters of every length,
// marks and format characters, Windows-1252 bytes, letters cut short, and
// bytes no character starts with.
const char* const pieces[] = {
    "a", "Node 12", " ", "\t", "\xc3\xa9", "\xc4\x83", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\xcc\x81", "\xef\xbb\xbf",
    "\xe2\x80\x8b", "\xe9", "\xb2", "\x80", "\x9d", "\xc3", "\xe2\x82", "\xf0\x9f\x98", "\xe0", "\xc0", "\xff", "\xed\xa0",
};

// A random line of those pieces, now and then one of hundreds of bytes.
std::string random_line(std::mt19937& random)
{
    std::string line;
    const std::size_t count = random() % 4 == 0 ? 0 : random() % 16 == 0 ? 100 + random() % 100 : random() % 12;
    for (std::size_t k = 0; k < count; ++k)
        line += pieces[random() % std::size(pieces)];
    return line;
}

// A file of random lines with every break, runs of one line repeated
// (blocks of the index alike) and empty lines between, a byte order mark
// at times.
std::string random_file(std::mt19937& random)
{
    const char* breaks[] = {"\r\n", "\n", "\r"};
    std::string bytes = random() % 4 == 0 ? "\xef\xbb\xbf" : "";
    const int lines = int(random() % 300);
    for (int i = 0; i < lines; ++i) {
        const std::string line = random_line(random);
        const int times = random() % 8 == 0 ? int(random() % 100) : 1;
        for (int t = 0; t < times; ++t) {
            bytes += line;
            bytes += breaks[random() % 3];
            if (random() % 6 == 0)
                bytes += "\n";
        }
    }
    if (random() % 2 == 0)
        bytes += random_line(random);
    return bytes;
}

// Each line as a plain split of the text after the byte order mark finds it.
std::vector<LineSpan> plain_spans(const std::string& bytes, int64_t begin)
{
    std::vector<LineSpan> spans;
    const auto size = int64_t(bytes.size());
    for (int64_t at = begin;; ) {
        int64_t end = at;
        while (end < size && bytes[std::size_t(end)] != '\r' && bytes[std::size_t(end)] != '\n')
            ++end;
        int64_t next = end;
        if (end < size)
            next += bytes[std::size_t(end)] == '\r' && end + 1 < size && bytes[std::size_t(end) + 1] == '\n' ? 2 : 1;
        spans.push_back({at, end, next});
        if (end == size)
            return spans;
        at = next;
    }
}

}  // namespace

// The index tells each line's encoding from its bytes as the rule for one
// line does, and the longest line as the shown text counts it, on random
// files of lines mixing every encoding; every byte's encoding is its line's
// (none before the text or past a line's end). One document is indexed
// again and again, so that nothing of the file before is taken for the next.
TEST(ViewerDocument, EachLineOfRandomFilesAsTheOneLineRuleSays)
{
    std::mt19937 random(17);
    TextDocument doc;
    for (int round = 0; round < 300; ++round) {
        const std::string bytes = random_file(random);
        SCOPED_TRACE(testing::Message() << "round " << round);
        set_bytes(doc, bytes);
        const int64_t begin = byte_order_mark_bytes(bytes.data(), int64_t(bytes.size()));
        const std::vector<LineSpan> spans = plain_spans(bytes, begin);
        ASSERT_EQ(doc.line_count, int64_t(spans.size()));
        int64_t longest = 0;
        for (int64_t offset = 0; offset < begin; ++offset)
            ASSERT_EQ(encoding_at(doc, offset), LineEncoding::utf8);
        for (std::size_t k = 0; k < spans.size(); ++k) {
            const LineSpan& s = spans[k];
            const std::string line = bytes.substr(std::size_t(s.begin), std::size_t(s.end - s.begin));
            const LineEncoding encoding = line_encoding_of(line.data(), int64_t(line.size()));
            SCOPED_TRACE(testing::Message() << "line " << k << " of " << spans.size());
            const int64_t cells = cells_of_text(encoding, line);
            ASSERT_EQ(shown_cells(encoding, line.data(), int64_t(line.size())), cells);
            longest = std::max(longest, cells);
            for (int64_t offset = s.begin; offset < std::max(s.next, s.end + 1); ++offset) {
                const EncodedLine found = encoded_line_at(doc, offset);
                const LineEncoding want = offset <= s.end ? encoding : LineEncoding::utf8;
                ASSERT_EQ(found.encoding, want) << "offset " << offset;
                if (want != LineEncoding::utf8) {
                    ASSERT_EQ(found.begin, s.begin);
                    ASSERT_EQ(found.end, s.end);
                }
            }
        }
        ASSERT_EQ(doc.longest_line, longest);
    }
}

// A line's cells counted from its bytes are those of its shown text for
// every character: each Windows-1252 byte, each character of the basic
// plane and a sample beyond, after a letter, at a line's start (where
// format characters ride with the one after them), and before a tab.
TEST(ViewerDocument, CellsFromTheBytesAreThoseOfTheShownTextForEveryCharacter)
{
    const auto check = [](LineEncoding encoding, const std::string& c) {
        for (const std::string& line : {"x" + c + "\t", c + "y\t", c, c + c + "\t" + c, "\t" + c}) {
            ASSERT_EQ(shown_cells(encoding, line.data(), int64_t(line.size())), cells_of_text(encoding, line))
                << testing::PrintToString(line);
        }
    };
    for (int b = 0; b < 256; ++b)
        if (b != '\n' && b != '\r')
            check(LineEncoding::windows1252, std::string(1, char(b)));
    for (char32_t c = 0x80; c < 0x110000; c += c < 0x10000 ? 1 : 97) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        std::string bytes;
        append_utf8(bytes, c);
        check(LineEncoding::utf8, bytes);
        check(LineEncoding::utf8_cut, bytes + "\xc3");
    }
}

// Long runs of letters are counted a block at a time: with a character of
// another kind anywhere among them, about the edges of the blocks, a line's
// cells from its bytes are still those of its shown text.
TEST(ViewerDocument, CellsOfLongRunsOfLettersWithAnythingAmongThem)
{
    const char* const runs[] = {"\xc3\xa9", "\xce\xb1", "\xe4\xb8\xad", "a", "\xc3\xa9\t", "ab\xe4\xb8\xad"};
    const char* const among[] = {"",         "\xcc\x81", "\xef\xbb\xbf", "\xe2\x80\x8b", "\xf0\x9f\x98\x80",
                                 "\xc3 ",    "\t",        "\xe9",          "\xed\x9f\xbf"};
    for (const char* run : runs)
        for (const char* piece : among)
            for (int64_t letters : {40, 700, 1500})
                for (int64_t at : {int64_t(0), int64_t(1), int64_t(31), int64_t(63), int64_t(64), letters / 2, letters - 1}) {
                    std::string line;
                    for (int64_t k = 0; k < letters; ++k) {
                        if (k == at)
                            line += piece;
                        line += run;
                    }
                    const LineEncoding encoding = line_encoding_of(line.data(), int64_t(line.size()));
                    ASSERT_EQ(shown_cells(encoding, line.data(), int64_t(line.size())), cells_of_text(encoding, line))
                        << "a run of " << letters << " x " << testing::PrintToString(std::string(run)) << " with "
                        << testing::PrintToString(std::string(piece)) << " at " << at;
                }
}

// Indexing a document again forgets the file before: its long lines and
// its lines of other encodings are no part of the new one's.
TEST(ViewerDocument, IndexingAgainForgetsTheFileBefore)
{
    TextDocument doc;
    set_bytes(doc, "caf\xe9 " + std::string(std::size_t(long_line_bytes), 'x') + "\nend");
    ASSERT_EQ(encoding_at(doc, 0), LineEncoding::windows1252);
    set_bytes(doc, "caf\xe9\nplain\n\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(doc.line_count, 3);
    EXPECT_EQ(line_span(doc, 0).end, 4);
    EXPECT_EQ(encoding_at(doc, 0), LineEncoding::windows1252);
    EXPECT_EQ(encoding_at(doc, 5), LineEncoding::utf8) << "the line after a Windows-1252 one";
    EXPECT_EQ(encoding_at(doc, 11), LineEncoding::utf8);
    EXPECT_TRUE(doc.long_lines.empty());
    EXPECT_EQ(whole_text(doc), QString::fromUtf8("café\nplain\nété"));
}
