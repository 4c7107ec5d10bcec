// Texts from the solver's files: UTF-8 where valid, Windows-1252 otherwise.
#include <gtest/gtest.h>

#include <QLabel>

#include "frontend/dialog_layer/text_decoding.h"
#include "tests/frontend/e2e_fixture.h"

namespace {

QString utf16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

}  // namespace

TEST(TextDecoding, OneRuleForEveryText)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
        std::u16string_view shown;
    };
    const Case cases[] = {
        {"ASCII", "Portal frame kN/m2", true, u"Portal frame kN/m2"},
        {"empty", "", true, u""},
        {"UTF-8", "Cl\xc4\x83" "dire \xc2\xb5 \xe2\x82\xac \xf0\x9f\x99\x82", true, u"Cl\u0103dire \u00b5 \u20ac \U0001F642"},
        {"Windows-1252", "Cl\xe4" "dire \xb5 t\xe9st m\xb2 \x80 \x93q\x94", false,
         u"Cl\u00e4dire \u00b5 t\u00e9st m\u00b2 \u20ac \u201cq\u201d"},
        {"the bytes 1252 leaves undefined", "\x81\x8d\x8f\x90\x9d", false, u"\u0081\u008d\u008f\u0090\u009d"},
        {"mixed: one UTF-8 letter, one 1252 byte", "\xc3\xa9t\xe9", false, u"\u00c3\u00a9t\u00e9"},
        {"overlong slash", "a\xc0\xaf", false, u"a\u00c0\u00af"},
        {"overlong three bytes", "\xe0\x80\xaf", false, u"\u00e0\u20ac\u00af"},
        {"surrogate", "\xed\xa0\x80", false, u"\u00ed\u00a0\u20ac"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false, u"\u00f4\u0090\u20ac\u20ac"},
        {"sequence cut short", "m\xe2\x82", false, u"m\u00e2\u201a"},
        {"E0 cut short at the end", "\xc3\xa9 \xe0", false, u"\u00c3\u00a9 \u00e0"},
        {"F0 9F cut short at the end", "\xf0\x9f\x98\x80 \xf0\x9f", false, u"\u00f0\u0178\u02dc\u20ac \u00f0\u0178"},
        {"U+0800 and U+10000, the first of their lengths", "\xe0\xa0\x80\xf0\x90\x80\x80", true, u"\u0800\U00010000"},
        {"U+D7FF and U+10FFFF, the last before the limits", "\xed\x9f\xbf\xf4\x8f\xbf\xbf", true, u"\ud7ff\U0010FFFF"},
        {"lone continuation", "\x80" "abcdefgh", false, u"\u20ac" "abcdefgh"},
        // The eight-byte step must not skip a high byte late in a long text.
        {"1252 byte after eight ASCII", "abcdefghij\xb2", false, u"abcdefghij\u00b2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_valid_utf8(c.bytes.data(), c.bytes.size()), c.utf8);
        EXPECT_EQ(shown_text(c.bytes), utf16(c.shown));
        EXPECT_EQ(QString::fromStdString(shown_utf8(c.bytes)), utf16(c.shown));
    }
}

// Letters of two bytes are checked several at a time: wherever a fault or
// a character of another length stands among them, the valid prefix ends
// where a character-by-character walk says.
TEST(TextDecoding, TheValidPrefixAmongTwoByteLettersEndsWhereTheWalkSays)
{
    const auto walked = [](const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size())
            if (const std::size_t n = utf8_sequence_length(bytes.data() + at, bytes.size() - at); n > 0)
                at += n;
            else
                break;
        return at;
    };
    const std::string letters[] = {"\xc3\xa9", "\xc2\x80", "\xdf\xbf", "\xce\xb1"};
    const char* const inserted[] = {
        "\xc0\x80", "\xc1\xbf", "\xc3 ", "\x80", "\xdf\xc3", "\xc3", "\xe0\xa0\x80", "a", "\xf0\x9f\x98\x80", "\xe0\x80\x80",
    };
    for (const char* piece : inserted)
        for (std::size_t at = 0; at <= 24; ++at) {
            std::string bytes;
            for (std::size_t k = 0; bytes.size() < 40; ++k)
                bytes += letters[k % 4];
            bytes.insert(at, piece);
            SCOPED_TRACE(testing::Message() << "at byte " << at << " of " << testing::PrintToString(bytes));
            EXPECT_EQ(utf8_valid_prefix(bytes.data(), bytes.size()), walked(bytes));
        }
}

// The lead-byte rule: how many bytes from the first can still begin a
// character that exists. After E0, ED, F0 and F4 the second byte has limits
// of its own, so E0 80 is no start, E0 A0 is.
TEST(TextDecoding, HowACharacterStartsByItsLeadByte)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t announced, fitting, whole;  // whole: utf8_sequence_length
    };
    const Case cases[] = {
        {"ASCII", "a", 1, 1, 1},
        {"nothing there", "", 0, 0, 0},
        {"a continuation byte", "\x80", 0, 0, 0},
        {"C0 never starts one", "\xc0\xaf", 0, 0, 0},
        {"F5 never starts one", "\xf5\x80\x80\x80", 0, 0, 0},
        {"two bytes whole", "\xc3\xa9", 2, 2, 2},
        {"two bytes, the second missing", "\xc3", 2, 1, 0},
        {"two bytes, a blank instead", "\xc3 ", 2, 1, 0},
        {"E0 alone", "\xe0", 3, 1, 0},
        {"E0 A0", "\xe0\xa0", 3, 2, 0},
        {"E0 A0 80 whole", "\xe0\xa0\x80", 3, 3, 3},
        {"E0 80: overlong", "\xe0\x80", 3, 1, 0},
        {"ED 9F", "\xed\x9f", 3, 2, 0},
        {"ED A0: a surrogate", "\xed\xa0", 3, 1, 0},
        {"F0 alone", "\xf0", 4, 1, 0},
        {"F0 9F", "\xf0\x9f", 4, 2, 0},
        {"F0 9F 98", "\xf0\x9f\x98", 4, 3, 0},
        {"F0 9F 98 80 whole", "\xf0\x9f\x98\x80", 4, 4, 4},
        {"F0 8F: overlong", "\xf0\x8f", 4, 1, 0},
        {"F4 8F", "\xf4\x8f", 4, 2, 0},
        {"F4 90: above U+10FFFF", "\xf4\x90", 4, 1, 0},
        {"a third byte that is no continuation", "\xe2\x82 ", 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Utf8Start start = utf8_start(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(start.announced, c.announced);
        EXPECT_EQ(start.fitting, c.fitting);
        EXPECT_EQ(utf8_sequence_length(c.bytes.data(), c.bytes.size()), c.whole);
    }
}

TEST(TextDecoding, Windows1252BytesOfAText)
{
    std::string bytes;
    ASSERT_TRUE(windows1252_bytes(utf16(u"\u201cm\u00b2\u201d \u20ac \u0081\u00ff"), bytes));
    EXPECT_EQ(bytes, "\x93m\xb2\x94 \x80 \x81\xff");
    EXPECT_EQ(windows1252_text(bytes.data(), bytes.size()), utf16(u"\u201cm\u00b2\u201d \u20ac \u0081\u00ff"));
    EXPECT_FALSE(windows1252_bytes(utf16(u"Cl\u0103dire"), bytes)) << "a breve has no byte in 1252";
}

// A field of a text: the bytes text_in_field keeps, never ending inside a
// UTF-8 character, and what the field shows, in UTF-8, of a text decided
// whole, so that its part reads as the whole text does.
TEST(TextDecoding, AFieldIsCutAfterTheWholeTextIsDecided)
{
    const std::string pad(52, 'w');
    struct Case {
        const char* what;
        std::string text;
        std::size_t room;
        std::string kept;
        std::string shown;
    };
    const Case cases[] = {
        {"shorter than its field", "kN/m\xc2\xb2", 20, "kN/m\xc2\xb2", "kN/m\xc2\xb2"},
        {"Windows-1252 shorter than its field", "kN/m\xb2", 20, "kN/m\xb2", "kN/m\xc2\xb2"},
        {"empty", "", 60, "", ""},
        {"ASCII cut", "abcdef", 4, "abcd", "abcd"},
        {"cut after a whole character", "ab\xc4\x83" "cd", 4, "ab\xc4\x83", "ab\xc4\x83"},
        {"cut inside a two-byte character", "abc\xc4\x83" "d", 4, "abc", "abc"},
        {"cut inside a four-byte character", "a\xf0\x9f\x99\x82" "b", 3, "a", "a"},
        {"cut after E0 of a three-byte character", "a\xe0\xa4\x85" "b", 2, "a", "a"},
        {"cut after F0 of a four-byte character", "a\xf0\x9f\x99\x82" "b", 2, "a", "a"},
        {"cut after F0 9F of a four-byte character", "a\xf0\x9f\x99\x82" "b", 4, "a", "a"},
        {"cut after F4 8F of the last character", "a\xf4\x8f\xbf\xbf" "b", 3, "a", "a"},
        {"a title cut inside a letter", std::string(59, 'T') + "\xc4\x83" "dire", 60, std::string(59, 'T'),
         std::string(59, 'T')},
        // Windows-1252 bytes are whole characters: cut where the field ends.
        {"Windows-1252 cut", "m\xb2\xb2\xb2", 2, "m\xb2", "m\xc2\xb2"},
        {"continuation bytes that are not UTF-8", "ab\x83\x83" "cd", 3, "ab\x83", "ab\xc6\x92"},
        {"a lead byte at the end of a Windows-1252 part", "ab\xc3\xe9", 3, "ab\xc3", "ab\xc3\x83"},
        // C3 A7 pass for UTF-8 "\u00e7" in the first 60 bytes; the lone E9
        // after them makes the whole text Windows-1252: "\u00c3\u00a7".
        {"Windows-1252 whose part passes for UTF-8", "Fa\xc3\xa7" "ade " + pad + "\xe9t\xe9", 60,
         "Fa\xc3\xa7" "ade " + pad, "Fa\xc3\x83\xc2\xa7" "ade " + pad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::string(text_in_field(c.text, c.room)), c.kept);
        EXPECT_EQ(shown_utf8_in_field(c.text, c.room), c.shown);
    }
}

// The title and the units of a working directory written on Windows show
// their letters in the main dialog and on the pages; the title read keeps
// the bytes of its file, for the report.
class WindowsTexts : public EndToEnd {};

TEST_F(WindowsTexts, TitleAndUnitsFromWindowsFilesShowTheirLetters)
{
    WorkdirModel m = chain_model(3, 2, 2);
    m.title = "Cl\xe4" "dire \xb5 test \xe9t\xe9";
    m.control.area_unit = "m\xb2";
    m.control.length_unit = "\xb5m";
    const std::string directory = write_dir("Case1", m);
    struct Shown {
        DialogObject& dialog;
        int id;
        int tab;
        std::u16string_view text;
    };
    const Shown shown[] = {
        {main_dialog, PROBLEM_TITLE_TEXT, 0, u"Cl\u00e4dire \u00b5 test \u00e9t\u00e9"},
        {displacement_page, DISPLACEMENT_UNIT_TEXT, 1, u"\u00b5m"},
        {stress_page, STRESS_UNIT_TEXT, 2, u"kN/m\u00b2"},
    };
    run_program([&] {
        begin_and_pick(directory);
        EXPECT_EQ(trimmed_text(problem_title), m.title);
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.id);
            if (s.tab > 0)
                click_tab(s.tab);
            auto* label = qobject_cast<QLabel*>(control(s.dialog, s.id));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(label->text().trimmed(), utf16(s.text));
        }
    });
}
