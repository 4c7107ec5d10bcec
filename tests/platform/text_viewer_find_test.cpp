// Find finds what the viewer shows, and only that: a "\uFFFD" finds a cut
// letter, a hit is whole caret steps (what is selected is what is copied),
// the file's byte order mark is no part of the text, and case is folded by
// one rule both ways. Driven as a user does: Ctrl+F, the text pasted into
// "Find what", Enter, F3, Ctrl+C.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "frontend/viewer/text_find.h"
#include "frontend/viewer/view_find.h"
#include "tests/platform/viewer_fixture.h"
#include "tests/platform/viewer_reading.h"
#include "tests/support/scripted_platform.h"

namespace {

const QString fffd(QChar::ReplacementCharacter);
const QString feff(QChar(0xfeff));  // QString::fromUtf8 would drop it at a text's start

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The message a miss gives, from the text as typed.
ExpectedBox cannot_find(const std::string& typed_utf8)
{
    return {"Cannot find \"" + typed_utf8 + "\"", "Text Viewer", MessageBoxButtons::ok, MessageBoxIcon::information,
            true, MB_OK, {}};
}

struct ViewerFind : ViewerFileTest {
    FindBox* open_find()
    {
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        return find_box_of(*view);
    }
    // Into "Find what" by the clipboard, as any text gets there, a lone
    // mark or a zero-width character too.
    void paste_into(FindBox& box, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box.text_field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.text_field, Qt::Key_V, Qt::ControlModifier);
    }
    QString copied()
    {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
};

struct Hit {
    TextPosition start;
    QString text;  // selected, and copied by Ctrl+C
    Qt::KeyboardModifiers f3 = Qt::NoModifier;  // how F3 reached it after the first: Shift for up
};

}  // namespace

// Enter finds the first hit, each F3 the next one; no hits: "Cannot find".
TEST_F(ViewerFind, FindsWhatIsShownAsWholeStepsFoldedBothWays)
{
    const QString e_acute = utf8("e\xcc\x81");  // e + U+0301
    struct Case {
        const char* name;
        std::string bytes;
        QString typed;
        bool match_case;
        std::vector<Hit> hits;  // Enter, then F3 for each further one
    };
    const Case cases[] = {
        // Line 0 is cut after a lead byte, line 1 after a continuation byte;
        // line 2 holds a real U+FFFD.
        {"a U+FFFD finds cut letters and a real one",
         "Cl\xc4\x83" "dire \xc8\r\nkN \xe2\x82 m\r\nx \xef\xbf\xbd y", fffd, false,
         {{{0, 8}, fffd}, {{1, 3}, fffd}, {{2, 2}, fffd}, {{0, 8}, fffd}}},
        {"a U+FFFD with match case", "\xc4\x83" "b \xc8\r\n", "b " + fffd, true, {{{0, 1}, "b " + fffd}}},
        {"a cut letter's text with the letters around it", "x caf\xc3\xa9 \xc8\r\ncaf\xc3\xa9 \xc4",
         utf8("CAFÉ ") + fffd, false, {{{0, 2}, utf8("café ") + fffd}, {{1, 0}, utf8("café ") + fffd}}},
        {"e in e + U+0301 selects the whole letter", "caf" "e\xcc\x81 e\xcc\x81", "e", false,
         {{{0, 3}, e_acute}, {{0, 6}, e_acute}, {{0, 3}, e_acute}}},
        {"U+0301 alone selects its letter, down and up", "caf" "e\xcc\x81 e\xcc\x81", utf8("\xcc\x81"), false,
         {{{0, 3}, e_acute}, {{0, 6}, e_acute}, {{0, 3}, e_acute, Qt::ShiftModifier},
          {{0, 6}, e_acute, Qt::ShiftModifier}}},
        {"U+200B selects the step it rides on", "a\xe2\x80\x8b" "b a\xe2\x80\x8b" "b", utf8("\xe2\x80\x8b"), false,
         {{{0, 0}, utf8("a\xe2\x80\x8b")}, {{0, 4}, utf8("a\xe2\x80\x8b")}}},
        {"the byte order mark is no part of a Windows-1252 line", "\xef\xbb\xbf" "ab\xff", utf8("\xc2\xbf" "ab"),
         false, {}},
        {"the byte order mark is not a U+FEFF of the text", "\xef\xbb\xbf" "ab", feff, false, {}},
        {"a U+FEFF further on is found", "\xef\xbb\xbf" "ab\r\nx\xef\xbb\xbf" "cd", feff, true,
         {{{1, 0}, utf8("x\xef\xbb\xbf")}, {{1, 0}, utf8("x\xef\xbb\xbf")}}},
        {"the text after the mark is found", "\xef\xbb\xbf" "ab\xff", "AB", false, {{{0, 0}, "ab"}}},
        {"a search text starting with U+FEFF, missing", "ab", feff + "ab", false, {}},
        {"a search text starting with U+FEFF, found", "x\xef\xbb\xbf" "ab", feff + "ab", false,
         {{{0, 0}, utf8("x\xef\xbb\xbf" "ab")}}},
        {"long s and e acute find S and s", "S\xc3\xa9 s\xc3\xa9", utf8("\xc5\xbf\xc3\xa9"), false,
         {{{0, 0}, utf8("S\xc3\xa9")}, {{0, 3}, utf8("s\xc3\xa9")}}},
        {"s finds the long s", "\xc5\xbf" "a", "SA", false, {{{0, 0}, utf8("\xc5\xbf" "a")}}},
        {"sharp s finds the capital sharp s", "\xe1\xba\x9e", utf8("\xc3\x9f"), false, {{{0, 0}, utf8("\xe1\xba\x9e")}}},
        {"the capital sharp s finds sharp s", "Stra\xc3\x9f" "e", utf8("\xe1\xba\x9e" "E"), false,
         {{{0, 4}, utf8("\xc3\x9f" "e")}}},
        {"k finds the Kelvin sign and K", "5 \xe2\x84\xaa, 7 K", "k", false,
         {{{0, 2}, utf8("\xe2\x84\xaa")}, {{0, 7}, "K"}}},
        {"the Kelvin sign finds k", "5 k", utf8("\xe2\x84\xaa"), false, {{{0, 2}, "k"}}},
        {"match case keeps k from the Kelvin sign", "5 \xe2\x84\xaa", "k", true, {}},
        {"a Windows-1252 line by the same fold", "Stra\xdf" "e \xff", utf8("\xe1\xba\x9e" "E"), false,
         {{{0, 4}, utf8("\xc3\x9f" "e")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.bytes);
        FindBox* box = open_find();
        ASSERT_TRUE(box);
        paste_into(*box, c.typed);
        ASSERT_EQ(box->text_field->text(), c.typed);
        box->match_case->setChecked(c.match_case);
        if (c.hits.empty())
            platform.expect_box(cannot_find(c.typed.toStdString()));
        QTest::keyClick(box->text_field, Qt::Key_Return);
        EXPECT_EQ(platform.steps_left(), 0u);
        if (c.hits.empty()) {
            EXPECT_EQ(view->selection_start(), view->selection_end()) << "a miss selects nothing";
            continue;
        }
        for (std::size_t k = 0; k < c.hits.size(); ++k) {
            SCOPED_TRACE("hit " + std::to_string(k));
            if (k > 0)
                QTest::keyClick(view, Qt::Key_F3, c.hits[k].f3);
            EXPECT_EQ(view->selection_start(), c.hits[k].start);
            EXPECT_EQ(view->caret(), view->selection_end()) << "the caret ends the hit";
            EXPECT_EQ(copied().toStdString(), c.hits[k].text.toStdString());
        }
    }
}

namespace {

// Runs in the death test's child: an address space with little room beyond
// what the process holds, and a text whose keys need more.
[[noreturn]] void find_with_little_memory(TextView& view, ScriptedPlatform& platform)
{
    const QString huge(20'000'000, QChar('x'));
    std::ifstream status("/proc/self/status");
    std::string line;
    int64_t size_kb = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            size_kb = std::stoll(line.substr(7));
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(size_kb + (64 << 10)) << 10;
    setrlimit(RLIMIT_AS, &limit);
    platform.expect_box({"Not enough memory to search for the text.", "Text Viewer", MessageBoxButtons::ok,
                         MessageBoxIcon::error, true, MB_OK, {}});
    const bool found = find_next(view, {huge, false, true});
    std::fprintf(stderr, found || platform.steps_left() != 0 ? "no message\n" : "the message shown\n");
    std::_Exit(0);
}

}  // namespace

// A search whose tables find no memory says so, and the viewer goes on.
TEST_F(ViewerFind, ASearchWithoutMemoryGivesItsMessage)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit a small address space";
#endif
    open("abc\r\n");
    EXPECT_EXIT(find_with_little_memory(*view, platform), ::testing::ExitedWithCode(0), "the message shown");
}

// The title's line as the viewer shows it, cut letter and all, taken into
// the Find box from the selection, is found again, and F3 goes on.
TEST_F(ViewerFind, ASelectedLineWithACutLetterIsFoundAgain)
{
    const std::string title = "Cl\xc4\x83" "dire caf\xc3\xa9, accelerogram\xc4";
    open(title + "\r\n NODE  X\r\n" + title + "\r\n");
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    FindBox* box = open_find();
    ASSERT_TRUE(box);
    const QString shown = utf8("Clădire café, accelerogram") + fffd;
    ASSERT_EQ(box->text_field->text(), shown);
    QTest::keyClick(box->text_field, Qt::Key_Return);
    EXPECT_EQ(view->selection_start(), (TextPosition{2, 0}));
    EXPECT_EQ(view->selection_end(), (TextPosition{2, shown.size()}));
    QTest::keyClick(view, Qt::Key_F3);
    EXPECT_EQ(view->selection_start(), (TextPosition{0, 0})) << "round to the first";
    EXPECT_EQ(copied(), shown);
}

namespace {

// A text as its characters, each with its UTF-8 bytes' start.
struct Characters {
    std::u32string chars;
    std::vector<int64_t> starts;  // one more: the end
    std::string bytes;
};

Characters random_text(std::mt19937& random, const std::vector<QString>& alphabet, int count)
{
    Characters t;
    for (int i = 0; i < count; ++i) {
        const QString c = alphabet[random() % alphabet.size()];
        t.starts.push_back(int64_t(t.bytes.size()));
        t.chars += c.toStdU32String();
        t.bytes += c.toStdString();
    }
    t.starts.push_back(int64_t(t.bytes.size()));
    return t;
}

// Every hit a plain search over the characters from `from` would give,
// round the file's ends: {begin, end} in bytes.
std::optional<std::pair<int64_t, int64_t>> plain_find(const Characters& t, const std::u32string& needle,
                                                      bool match_case, int64_t from, bool down)
{
    const auto key = [match_case](char32_t c) { return match_case ? c : QChar::toCaseFolded(c); };
    std::vector<std::pair<int64_t, int64_t>> hits;
    for (std::size_t i = 0; i + needle.size() <= t.chars.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && key(t.chars[i + k]) == key(needle[k]))
            ++k;
        if (k == needle.size())
            hits.emplace_back(t.starts[i], t.starts[i + k]);
    }
    if (hits.empty())
        return std::nullopt;
    if (down) {
        for (const auto& h : hits)
            if (h.first >= from)
                return h;
        return hits.front();
    }
    for (auto h = hits.rbegin(); h != hits.rend(); ++h)
        if (h->first < from)
            return *h;
    return hits.back();
}

}  // namespace

// Folding beyond ASCII against a plain search of the characters, from every
// start and both ways, with letters whose cases differ in length: the long
// s, the Kelvin sign, the capital sharp s; then a text of few letters in long
// runs, where a match that fails goes on from the part of the text it still
// ends with.
TEST(ViewerFindText, FoldsAgreeWithAPlainSearchFromEveryStart)
{
    struct Round {
        std::vector<QString> alphabet;
        std::vector<QString> needles;
    };
    const Round rounds[] = {
        {{"a", "A", "s", "S", utf8("\xc5\xbf"), "k", "K", utf8("\xe2\x84\xaa"), utf8("\xc3\xa9"), utf8("\xc3\x89"),
          utf8("\xc3\x9f"), utf8("\xe1\xba\x9e"), " ", "\n"},
         {"as", "sk", "a s", utf8("\xc5\xbf" "k"), utf8("\xe1\xba\x9e" "a"), "k\ns", "  k", utf8("\xc3\xa9S"), "aa", "K"}},
        {{"a", "a", "a", "A", "s", utf8("\xc5\xbf"), utf8("\xc3\xa9")},
         {"aaa", "aaaa", "aAaA", "asa", "aasaa", "aaas", utf8("a\xc3\xa9" "a"), utf8("\xc5\xbf" "aS")}},
    };
    std::mt19937 random(7);
    for (const Round& round : rounds) {
        const Characters t = random_text(random, round.alphabet, 200);
        TextDocument doc;
        set_bytes(doc, t.bytes);
        for (const QString& needle : round.needles)
            for (bool match_case : {false, true})
                for (bool down : {true, false})
                    for (int64_t from = 0; from <= int64_t(t.bytes.size()); ++from) {
                        SCOPED_TRACE(needle.toStdString() + (match_case ? " match case" : "") +
                                     (down ? " down from " : " up from ") + std::to_string(from));
                        const auto hit = find_text(doc, {needle, match_case, down}, from);
                        const auto want = plain_find(t, needle.toStdU32String(), match_case, from, down);
                        ASSERT_EQ(hit.has_value(), want.has_value());
                        if (hit) {
                            ASSERT_EQ(hit->begin, want->first);
                            ASSERT_EQ(hit->end, want->second);
                        }
                    }
    }
}

// The texts that a search comparing from every start took seconds over: a
// run of one letter with another inside, in a longer run of that letter, in
// each kind of line and with each kind of character. Each file holds the
// text twice, `gap` bytes apart; the searches go both ways from before,
// between, inside and after the hits.
TEST(ViewerFindText, RepetitiveTextsAreFoundAtTheirPlaces)
{
    const std::string a(1000, 'a');
    const QString A(1000, 'A'), qa(1000, 'a');
    std::string lines_of_a;
    QString lines_text;
    for (int k = 0; k < 500; ++k) {
        lines_of_a += "a\r\n";
        lines_text += "a\n";
    }
    struct Case {
        const char* name;
        std::string before, hit, after;  // the file: before, hit, gap of before, hit, after
        QString typed;
        bool match_case;
        bool found;
    };
    const std::string run(100000, 'a');
    const Case cases[] = {
        {"a run with a b", run, a + "b" + a, run, qa + "b" + qa, true, true},
        {"a run with a b, folded", run, a + "b" + a, run, A + "B" + A, false, true},
        {"match case keeps A from a", run, a + "b" + a, run, A + "b" + A, true, false},
        {"a run without the b", run, a + "a" + a, run, qa + "b" + qa, false, false},
        {"a cut letter in the run", "\xc3\xa9 " + run, a + "\xc4 " + a, run, qa + fffd + " " + qa, false, true},
        {"a real U+FFFD in the run", run, a + "\xef\xbf\xbd" + a, run, qa + fffd + qa, true, true},
        {"a Windows-1252 line", run, a + "\xe9" + a, run + "\xff", A + utf8("\xc3\x89") + A, false, true},
        {"lines of a with a b", lines_of_a + lines_of_a, lines_of_a + "b\r\n" + lines_of_a, lines_of_a,
         lines_text + "b\n" + lines_text, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextDocument doc;
        set_bytes(doc, c.before + c.hit + c.before + c.hit + c.after);
        const int64_t first = int64_t(c.before.size());
        const int64_t second = first + int64_t(c.hit.size() + c.before.size());
        const int64_t length = int64_t(c.hit.size());
        struct Search {
            int64_t from;
            bool down;
            int64_t begin;
        };
        const Search searches[] = {
            {0, true, first},           {first, true, first},           {first + 1, true, second},
            {second + 1, true, first},  {first + length, true, second}, {0, false, second},
            {first, false, second},     {first + 1, false, first},      {second, false, first},
            {second + 1, false, second}, {doc.bytes.size(), false, second},
        };
        for (const Search& s : searches) {
            SCOPED_TRACE((s.down ? "down from " : "up from ") + std::to_string(s.from));
            const auto hit = find_text(doc, {c.typed, c.match_case, s.down}, s.from);
            ASSERT_EQ(hit.has_value(), c.found);
            if (hit) {
                EXPECT_EQ(hit->begin, s.begin);
                EXPECT_EQ(hit->end, s.begin + length);
            }
        }
    }
}

// A line break in the text matches a CR LF whole: never from its LF, from
// whichever offset the search starts, and a hit that ends with a break ends
// after the LF.
TEST(ViewerFindText, ACrLfIsOneBreakFromAnyStart)
{
    struct Case {
        const char* text;
        int64_t from;
        bool down;
        int64_t begin, end;
    };
    const Case cases[] = {
        {"\nb", 2, true, 1, 4},  // from the first LF: the only hit is behind, round the end
        {"\nc", 2, true, 4, 7},  {"\nb", 2, false, 1, 4}, {"\nb", 3, false, 1, 4}, {"\n", 2, true, 4, 6},
        {"\n", 4, false, 1, 3},  {"b\n", 0, true, 3, 6},  {"b\n", 7, false, 3, 6},
    };
    TextDocument doc;
    set_bytes(doc, "a\r\nb\r\nc");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.down ? " down from " : " up from ") + std::to_string(c.from));
        const auto hit = find_text(doc, {QString::fromUtf8(c.text), false, c.down}, c.from);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->begin, c.begin);
        EXPECT_EQ(hit->end, c.end);
    }
}
