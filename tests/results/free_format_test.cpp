/*
 * Tests a free-format reader that reads a file, opened on a unit number, in groups. Each item is
 * an integer or a real, separated by blanks, tabs, commas or line ends, with null values, repeat
 * counts and a slash that ends a group; whole text lines can be read after a group. Failures go
 * through a settable fatal-error handler, and the fixture installs one that throws FatalError. It
 * writes each input to a per-process temporary directory and presets every target, so items the
 * input leaves alone stay visible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "results/fatal_error.h"
#include "results/free_format.h"

namespace {

// Keeps the error number beside the text so both can be checked after the catch.
struct FatalError : std::runtime_error {
    int number;
    FatalError(int n, const std::string& text) : std::runtime_error(text), number(n) {}
};

// Throwing turns every fatal error into an exception the test can catch, so reading stops at the
// first failure.
[[noreturn]] void throwing_handler(int number, const std::string& text)
{
    throw FatalError(number, text);
}

// Preset values for targets: no input holds 99 or 9.5, so these values mark an item left unchanged
// by a null value, a repeat without a value or a slash.
constexpr int32_t kept_integer = 99;
constexpr float kept_real = 9.5f;
constexpr int unit = 7;

class FreeFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_fatal_error_handler(throwing_handler);
        // Named by process id so that separate processes running these tests never share a
        // directory.
        dir = std::filesystem::temp_directory_path() /
              ("free_format_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "input.dat").string();
    }
    void TearDown() override
    {
        // Cleared so the throwing handler does not outlive the fixture.
        set_fatal_error_handler(nullptr);
        std::filesystem::remove_all(dir);
    }

    void write(const std::string& content)
    {
        // Binary mode writes "\r\n" bytes unchanged. trunc matters because every case of a test
        // reuses one path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    // Reads groups described by kinds ('i' integer, 'r' real, '|' next group)
    // into targets preset to the kept values; returns every item's value.
    std::vector<double> read_groups(const std::string& content, const std::string& kinds)
    {
        write(content);
        FreeFormatFile file;
        open_free_format_file(file, unit, path);
        std::vector<double> values;
        // A '|' in kinds ends the current group and begins the next one, which is where any rest
        // of the line is skipped, as the slash and extra-value rows show.
        begin_group(file);
        for (char kind : kinds) {
            if (kind == '|') {
                end_group(file);
                begin_group(file);
            } else if (kind == 'i') {
                int32_t v = kept_integer;
                read_integer_value(file, v);
                // Integers and reals share one vector of doubles, which holds every int32 and
                // float exactly, so plain equality works.
                values.push_back(v);
            } else {
                float v = kept_real;
                read_real_value(file, v);
                values.push_back(v);
            }
        }
        end_group(file);
        close_free_format_file(file);
        return values;
    }

    int error_of(const std::string& content, const std::string& kinds, std::string& text)
    {
        try {
            read_groups(content, kinds);
        } catch (const FatalError& e) {
            text = e.what();
            return e.number;
        }
        return 0;
    }

    std::filesystem::path dir;
    std::string path;
};

struct ValueCase {
    const char* content;
    const char* kinds;
    std::vector<double> expected;
};

TEST_F(FreeFormat, ReadsGroupsWithEveryKindOfSeparatorNullRepeatAndSlash)
{
    const double K = kept_integer;
    const double R = kept_real;
    // In "2* 5" a repeat count with no value means two nulls, so the items read 99, 99 and 5. "1 2
    // 3 4 5\n6" read as "ii|i" takes 1 and 2 in the first group; ending that group skips 3 4 5,
    // and the next group reads 6. Reals in integer places truncate, so -2.9 gives -2 and 1.5D1
    // gives 15.
    const ValueCase cases[] = {
        // Separators: blanks, tabs, one comma with blanks, line ends, empty lines.
        {"1 2 3\n", "iii", {1, 2, 3}},
        {"1,2 , 3\n", "iii", {1, 2, 3}},
        {"1\t2,\t3", "iii", {1, 2, 3}},
        {"1\n\n   \n\t\n2\n  3\n", "iii", {1, 2, 3}},
        {"\n\n1 2 3\n", "iii", {1, 2, 3}},
        // Null values keep the item's value.
        {"1,,3\n", "iii", {1, K, 3}},
        {"1 , , 3\n", "iii", {1, K, 3}},
        {",2,3\n", "iii", {K, 2, 3}},
        {",,3\n", "iii", {K, K, 3}},
        {"1,\n,3\n", "iii", {1, K, 3}},
        // A comma after a line end is only a separator.
        {"1\n,2\n3\n", "iii", {1, 2, 3}},
        // Repeat counts.
        {"3*7\n", "iii", {7, 7, 7}},
        {"2* 5\n", "iii", {K, K, 5}},
        {"2*,5\n", "iii", {K, K, 5}},
        {"1 2*\n", "iii", {1, K, K}},
        {"2*1.5\n", "ir", {1, 1.5}},
        {"3*4\n5\n", "ii|i", {4, 4, 5}},
        // A slash ends the group; the rest of its line is skipped.
        {"1 /\n", "iii", {1, K, K}},
        {"1/ 5\n6 7 8\n", "iii|i", {1, K, K, 6}},
        {"/\n2\n", "ii|i", {K, K, 2}},
        {"1,/\n", "ir", {1, R}},
        // Extra values and comments are skipped with the rest of the line.
        {"1 2 3 4 5\n6\n", "ii|i", {1, 2, 6}},
        {"5 7 nodes and elements\n8\n", "ii|i", {5, 7, 8}},
        // CR LF line ends.
        {"1 2\r\n3\r\n", "ii|i", {1, 2, 3}},
        {"1\r\n\r\n2\r\n", "ii", {1, 2}},
        // Reals in integer places are truncated toward zero.
        {"3.0 2.9 -2.9 1e1 25e-1 -0.5 .9 1.5D1\n", "iiiiiiii", {3, 2, -2, 10, 2, 0, 0, 15}},
        {"2147483647 -2147483648 -2147483648.9 0e999999\n", "iiii", {2147483647, -2147483648.0, -2147483648.0, 0}},
        // Exponent letters E, D, Q in either case; integers in real places.
        {"1.5E2 1.5e2 1.5D2 1.5d2 1.5Q2 1.5q2\n", "rrrrrr", {150, 150, 150, 150, 150, 150}},
        {"-2.5e-1 +3 7. .25 1E+1 -0\n", "rrrrrr", {-0.25, 3, 7, 0.25, 10, 0}},
        {"0.1\n", "r", {double(0.1f)}},
        {"1e-50\n", "r", {0}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.content);
        const std::vector<double> got = read_groups(c.content, c.kinds);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.expected[i]) << "item " << i + 1;
    }
}

TEST_F(FreeFormat, RoundsRealsOnceToTheNearestFloat)
{
    // Just above the midpoint between 1 and the next float: rounding through
    // a double would land on the midpoint and then round down to 1.
    const std::vector<double> got = read_groups("1.0000000596046447753906251\n3.4028235e38\n", "r|r");
    // A single rounding from decimal straight to float must give the float just above 1.
    EXPECT_EQ(float(got[0]), std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(float(got[1]), 3.4028235e38f);
}

TEST_F(FreeFormat, LinesHaveNoLengthLimit)
{
    // Blanks far beyond any fixed line buffer, placed around two values on one line.
    const std::string line = std::string(200000, ' ') + "42" + std::string(100000, ' ') + "43";
    const std::vector<double> got = read_groups(line + "\n44", "ii|i");
    EXPECT_EQ(got, (std::vector<double>{42, 43, 44}));
}

TEST_F(FreeFormat, FailuresNameTheirNumberUnitAndFullPath)
{
    struct ErrorCase { const char* content; const char* kinds; int number; };
    // Rows are grouped by expected number: malformed items give 59, values beyond the target's
    // range give 64, and running out of input gives 24. A bare "\r" inside a line is no separator,
    // so "2\r3" is malformed. "1 2\n3" read as "ii|ii" finds only one value for the second group.
    const ErrorCase cases[] = {
        {"abc\n", "i", 59},
        {"12x\n", "i", 59},
        {"1.5.2\n", "r", 59},
        {"1e\n", "r", 59},
        {"1e+\n", "r", 59},
        {"1.0+5\n", "r", 59},
        {"INF\n", "r", 59},
        {"-Infinity\n", "r", 59},
        {"NAN\n", "r", 59},
        {"0x10\n", "i", 59},
        {"+\n", "i", 59},
        {".\n", "r", 59},
        {"'text'\n", "i", 59},
        {"*5\n", "i", 59},
        {"0*5\n", "i", 59},
        {"2*x\n", "i", 59},
        {"1 2\r3\n", "iii", 59},
        {"2147483648\n", "i", 64},
        {"-2147483649\n", "i", 64},
        {"99999999999999999999\n", "i", 64},
        {"3e9\n", "i", 64},
        {"-2147483649.0\n", "i", 64},
        {"1e39\n", "r", 64},
        {"-1D39\n", "r", 64},
        {"", "i", 24},
        {"\n\n", "i", 24},
        {"1 2", "iii", 24},
        {"1 2\n3\n", "ii|ii", 24},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.content);
        std::string text;
        EXPECT_EQ(error_of(c.content, c.kinds, text), c.number);
        // The caught text must equal fatal_error_text for the same number, the fixture's unit 7
        // and the full path.
        EXPECT_EQ(text, fatal_error_text(c.number, unit, path));
    }
}

TEST_F(FreeFormat, AbsentFileIsError29WithItsFullPath)
{
    FreeFormatFile file;
    try {
        // Nothing was written at path in this test, so the file is absent. Unit 3 differs from the
        // fixture's unit, which shows the text takes the unit passed here.
        open_free_format_file(file, 3, path);
        FAIL() << "opened an absent file";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 29);
        EXPECT_EQ(std::string(e.what()), "Error 29: file not found, unit 3, file " + path);
    }
}

TEST_F(FreeFormat, TextLinesAreTakenWholeAfterAGroup)
{
    // After the group reads 1 and 2, end_group skips "rest of line". read_text_line then returns
    // the next line as it stands: the tab, blanks, comma, slash and asterisk are kept, and the
    // "\r" of the CR LF end is dropped.
    write("1 2 rest of line\n\t  a, b/ c*\r\n\nlast");
    FreeFormatFile file;
    open_free_format_file(file, unit, path);
    begin_group(file);
    int32_t a = 0, b = 0;
    read_integer_value(file, a);
    read_integer_value(file, b);
    end_group(file);
    EXPECT_EQ(read_text_line(file), "\t  a, b/ c*");
    EXPECT_EQ(read_text_line(file), "");
    EXPECT_EQ(read_text_line(file), "last");  // no final line feed
    try {
        read_text_line(file);
        FAIL() << "read past the end";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 24);
    }
}

} // namespace
