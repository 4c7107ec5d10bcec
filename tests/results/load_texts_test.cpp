/*
 * Tests helpers that read a case's setup: the load case number from a directory name, the check
 * for required input files, the time-step text, progress counts scaled to a 16-bit range, the
 * language file, and the problem title file with its path and failure message. TempDirectory gives
 * each file test a fresh directory from mkdtemp. It also installs a handler that throws
 * FatalError, so fatal errors arrive as exceptions carrying their number and text. TearDown
 * removes the directory and clears the handler.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>

#include "results/fatal_error.h"
#include "results/load_texts.h"
#include "tests/support/temp_pattern.h"

namespace {

struct FatalError : std::runtime_error {
    int number;
    FatalError(int n, const std::string& text) : std::runtime_error(text), number(n) {}
};

// Each fatal error becomes an exception that carries its number and text.
void throwing_handler(int number, const std::string& text) { throw FatalError(number, text); }

// A fresh directory per test, removed afterwards.
class TempDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_fatal_error_handler(throwing_handler);
        std::string pattern_text = temp_pattern("load_texts_");
        // mkdtemp rewrites the pattern in place, so it needs writable characters; pattern_text
        // owns them for the call.
        char* pattern = pattern_text.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash lets file names be appended by plain concatenation, matching the
        // directory strings the helpers take.
        dir_ = std::string(pattern) + "/";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir_);
        set_fatal_error_handler(nullptr);
    }
    std::string write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is used.
        std::ofstream(dir_ + name, std::ios::binary) << bytes;
        return dir_ + name;
    }
    std::string dir_;
};

TEST(LoadCaseNumber, FromTheDirectorysOwnName)
{
    struct Case { const char* dir; int32_t number; };
    // The number comes from the last directory name after the exact prefix "Case". "case12",
    // "Run12" and "/Case12/other/" give 1, and "Case" with no digits or a bare sign gives 0.
    // Reading stops at the first non-digit ("Case07b" gives 7), a blank may precede the digits,
    // and values beyond int32 clamp to its limits.
    const Case cases[] = {
        {"/data/Case12/", 12}, {"/data/case12/", 1}, {"/data/Run12/", 1}, {"/data/Case/", 0},
        {"/data/Case07b/", 7}, {"/", 1}, {"/Case3/", 3}, {"/data/Case 42/", 42},
        {"/data/Case-5/", -5}, {"/data/Case+6/", 6}, {"/data/Case-/", 0}, {"/data/Casex9/", 0},
        {"/Case12/other/", 1}, {"/data/Case99999999999/", std::numeric_limits<int32_t>::max()},
        {"/data/Case-99999999999/", std::numeric_limits<int32_t>::min()},
        {"/data/Case2147483647/", 2147483647}, {"/data/Case-2147483648/", -2147483647 - 1},
        {"Case8/", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load_case_number_of(c.dir), c.number) << c.dir;
}

TEST_F(TempDirectory, CheckInputFilesListsMissingOnesInOrder)
{
    int32_t count = -1;
    // With no file present, all five names come back in this fixed order, each preceded by "\r".
    EXPECT_EQ(check_input_files(dir_, count), "\rcomdin.dat\ru01.unf\rel.unf\relem0.unf\rnei.unf");
    EXPECT_EQ(count, 5);

    // p.unf is not among the checked names, so writing it changes neither the list nor the count.
    for (const char* name : {"comdin.dat", "u01.unf", "elem0.unf", "p.unf"})
        write(name, "x");
    const std::string list = check_input_files(dir_, count);
    EXPECT_EQ(list, "\rel.unf\rnei.unf");
    EXPECT_EQ(count, 2);
    // The heading goes straight before the list, whose leading "\r" starts the next line.
    EXPECT_EQ(missing_files_message(list), "Missing files(s):\rel.unf\rnei.unf");

    write("el.unf", "x");
    write("nei.unf", "x");
    EXPECT_EQ(check_input_files(dir_, count), "");
    EXPECT_EQ(count, 0);
}

// A search for the path finds an entry of any kind: a directory or a pipe
// under the name is present (its read then fails with the file's own
// error), and only a name that leads nowhere is missing.
TEST_F(TempDirectory, CheckInputFilesCountsAnyKindOfEntryAsPresent)
{
    for (const char* name : {"comdin.dat", "u01.unf", "elem0.unf", "el.unf"})
        write(name, "x");
    struct Case { const char* what; void (*make)(const std::string& path); int32_t missing; };
    const Case cases[] = {
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, 0},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, 0},
        {"a link to a file", [](const std::string& p) { std::filesystem::create_symlink("el.unf", p); }, 0},
        {"a link to nothing", [](const std::string& p) { std::filesystem::create_symlink("gone", p); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each kind of entry is made under the one name still missing, then removed at the end so
        // the next case starts without it.
        c.make(dir_ + "nei.unf");
        int32_t count = -1;
        EXPECT_EQ(check_input_files(dir_, count), c.missing ? "\rnei.unf" : "");
        EXPECT_EQ(count, c.missing);
        std::filesystem::remove(dir_ + "nei.unf");
    }
}

TEST(TimeStepText, StepAndLastStep)
{
    struct Case { float dt; int32_t nsteps; const char* text; };
    // Each text is "DT=", the step, "\r", "IDT=" and nsteps - 1 in the width of nsteps. For
    // example, 1000 steps give " 999" in four places and 10 give " 9". With 0 steps, -1 does not
    // fit one place, so it prints "*". The rows match the tidied fixed form 13.5 for steps of
    // 0.001 and above, and the tidied scaled form 13.5 for smaller steps and zero.
    const Case cases[] = {
        {0.01f, 500, "DT= 0.01\rIDT= 499"},
        {0.0005f, 1000, "DT= 5.E-04\rIDT=  999"},
        {0.001f, 100, "DT= 0.001\rIDT=  99"},
        {0.00099999f, 3, "DT= 9.9999E-04\rIDT= 2"},
        {0.01f, 0, "DT= 0.01\rIDT= *"},
        {0.01f, 1, "DT= 0.01\rIDT= 0"},
        {0.01f, 10, "DT= 0.01\rIDT=  9"},
        {0.0f, 5, "DT= 0.E+00\rIDT= 4"},
        {std::numeric_limits<float>::quiet_NaN(), 5, "DT= NaN\rIDT= 4"},
        {123456.5f, 2, "DT= 123456.5\rIDT= 1"},
        // Too large for the fixed form: asterisks, and the step count stays whole.
        {1.0e7f, 123456789, "DT= *************\rIDT= 123456788"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(time_step_text(c.dt, c.nsteps), c.text) << c.dt << " " << c.nsteps;
}

TEST(ProgressMonitor, ScalesLargeTotalsTo16Bits)
{
    // Both rows equal the sum of the first four arguments times the fifth: (1000 + 2000 + 15 + 5)
    // × 100 = 302000.
    const int64_t total = progress_total(1000, 2000, 15, 5, 100);
    EXPECT_EQ(total, 302000);
    // Totals above 65535 cap the range there, while smaller totals such as 6000 keep their range
    // and their positions unchanged.
    EXPECT_EQ(progress_range_max(total), 65535);
    // 50000 × 65535 / 302000 ≈ 10850.17, which gives 10850.
    EXPECT_EQ(progress_position(50000, total), 10850);
    EXPECT_EQ(progress_position(total, total), 65535);
    EXPECT_EQ(progress_position(0, total), 0);

    EXPECT_EQ(progress_range_max(6000), 6000);
    for (int64_t c : {0, 1, 2999, 6000})
        EXPECT_EQ(progress_position(c, 6000), c);
    EXPECT_EQ(progress_range_max(65535), 65535);
    EXPECT_EQ(progress_position(65535, 65535), 65535);
    EXPECT_EQ(progress_range_max(0), 0);
}

TEST(ProgressMonitor, TotalBeyond32BitsStaysExact)
{
    const int64_t total = progress_total(2000000, 2000000, 0, 0, 1000);
    // Four billion exceeds int32, so totals and positions need 64 bits.
    EXPECT_EQ(total, int64_t(4000000) * 1000);
    EXPECT_EQ(progress_range_max(total), 65535);
    EXPECT_EQ(progress_position(total, total), 65535);
    EXPECT_EQ(progress_position(total / 2, total), 32768) << "65535/2 rounds half away from zero";
}

TEST_F(TempDirectory, LanguageFileFirstLineOnly)
{
    struct Case { const char* bytes; const char* text; bool romanian; };
    // Only the first line counts. It is padded or cut to 20 characters and any "\r" is dropped.
    // The Romanian check looks at the text as read, so the leading blank in " Romanian" prevents a
    // match.
    const Case cases[] = {
        {"romana\nEnglish\n", "romana              ", true},
        {"Romanian\r\n", "Romanian            ", true},
        {" Romanian\n", " Romanian           ", false},
        {"English", "English             ", false},
        {"\n", "                    ", false},
        {"Romanian language of the report\n", "Romanian language of", true},
    };
    for (const Case& c : cases) {
        const std::string path = write("language.dat", c.bytes);
        // Preset so that each read must overwrite all 20 characters.
        FixedText<20> language = make_fixed_text<20>("English");
        EXPECT_TRUE(read_language_file(path, language));
        EXPECT_EQ(full_text(language), c.text) << c.bytes;
        EXPECT_EQ(language_is_romanian(language), c.romanian) << c.bytes;
    }
}

TEST_F(TempDirectory, LanguageFileMissingOrEmpty)
{
    FixedText<20> language = make_fixed_text<20>("Romanian");
    EXPECT_FALSE(read_language_file(dir_ + "language.dat", language));
    EXPECT_EQ(trimmed_text(language), "Romanian") << "the control file's language holds";

    const std::string path = write("language.dat", "");
    try {
        // An empty file is an end of file on unit 1, reported with the file's full path.
        read_language_file(path, language);
        FAIL() << "an empty language file is an end-of-file error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.number, 24);
        EXPECT_STREQ(e.what(), ("Error 24: end-of-file during read, unit 1, file " + path).c_str());
    }
}

TEST_F(TempDirectory, ProblemTitleSkipsCommentLines)
{
    struct Case { const char* bytes; const char* title; };
    // Only lines beginning with "//" are skipped; a single slash or a leading blank makes a title
    // line. An empty line after comments is itself the title, giving "". A last line without a
    // line feed still counts.
    const Case cases[] = {
        {"// comment\r\n//another\r\nBridge over the river\r\nnext\r\n", "Bridge over the river"},
        {"/ single slash title\n", "/ single slash title"},
        {" // not a comment\n", " // not a comment"},
        {"//\n\nafter empty\n", ""},
        {"//c\nlast line without LF", "last line without LF"},
    };
    for (const Case& c : cases) {
        const std::string path = write("title.txt", c.bytes);
        FixedText<80> title = make_fixed_text<80>("old");
        EXPECT_TRUE(read_problem_title(path, title));
        EXPECT_EQ(trimmed_text(title), c.title) << c.bytes;
    }
    const std::string long_line(100, 'T');
    FixedText<80> title;
    // A line longer than 80 characters is cut to its first 80.
    EXPECT_TRUE(read_problem_title(write("title.txt", long_line + "\n"), title));
    EXPECT_EQ(full_text(title), std::string(80, 'T'));
}

TEST_F(TempDirectory, ProblemTitleMissingOrOnlyComments)
{
    FixedText<80> title = make_fixed_text<80>("kept");
    EXPECT_FALSE(read_problem_title(dir_ + "none.txt", title));
    EXPECT_FALSE(read_problem_title(dir_, title)) << "a directory does not open as a title file";
    EXPECT_EQ(trimmed_text(title), "kept");
    // Empty files and files holding only comment lines reach end of file before any title, with or
    // without a final line feed.
    for (const char* bytes : {"", "// one\n// two\n", "//only"}) {
        const std::string path = write("title.txt", bytes);
        try {
            read_problem_title(path, title);
            ADD_FAILURE() << "no title line in '" << bytes << "'";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 24);
            EXPECT_STREQ(e.what(), ("Error 24: end-of-file during read, unit 1, file " + path).c_str());
        }
    }
}

TEST(ProblemTitle, PathAndFailureMessage)
{
    EXPECT_EQ(resolve_title_path("/data/Case1/", "title.txt"), "/data/Case1/title.txt");
    EXPECT_EQ(resolve_title_path("/data/Case1/", "sub/t.txt"), "/data/Case1/sub/t.txt");
    // An absolute name is taken as it is; a relative one is appended to the case directory.
    EXPECT_EQ(resolve_title_path("/data/Case1/", "/etc/titles/t.txt"), "/etc/titles/t.txt");
    // Trailing blanks of the name are trimmed, and the three parts are joined by "\r".
    EXPECT_EQ(title_failure_message("title.txt   "),
              "Can't open (for problem title):\rtitle.txt\rTile set = Unknown Problem");
}

}  // namespace
