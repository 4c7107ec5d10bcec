// What the SAVE handler checks before writing: protected input files and
// the run date of the analysis.
#include <fcntl.h>
#include <sys/stat.h>

#include "report/save_report.h"
#include "report_model_fixture.h"

using namespace report_test;

namespace {

// Creates the file, or truncates an existing one, holding four bytes; only its existence matters
// to the checks below.
void touch(const std::string& path)
{
    std::ofstream(path, std::ios::binary) << "data";
}

class ReportTargets : public ReportDirectory {
protected:
    void SetUp() override
    {
        ReportDirectory::SetUp();
        std::filesystem::create_directories(directory + "/case1");
        std::filesystem::create_directories(directory + "/start");
        std::filesystem::create_directories(directory + "/titles");
        // work ends with a slash so names are appended directly; leaving p.unf absent lets the
        // first test show that a protected name need not exist.
        work = directory + "/case1/";
        for (const char* name : {"comdin.dat", "nei.unf", "u01.unf", "elem0.unf", "el.unf"})
            touch(work + name);  // p.unf is absent, as without elastic supports
        title = directory + "/titles/frame.tit";
        touch(title);
        language = directory + "/start/language.dat";
        touch(language);
    }
    // Checks the chosen path against the working directory, title file and language file set up
    // here.
    bool is_protected(const std::string& chosen)
    {
        return is_protected_report_target(chosen, work, title, language);
    }
    std::string work, title, language;
};

} // namespace

TEST_F(ReportTargets, InputFilesTitleAndLanguageFileAreProtected)
{
    for (const char* name : {"comdin.dat", "nei.unf", "u01.unf", "elem0.unf", "el.unf", "p.unf"})
        EXPECT_TRUE(is_protected(work + name)) << name;
    EXPECT_TRUE(is_protected(title));
    EXPECT_TRUE(is_protected(language));
}

TEST_F(ReportTargets, OtherSpellingsOfAProtectedFileAreCaught)
{
    // Dot segments, a doubled slash, a symbolic link and a hard link each reach a protected file
    // by another path, and each must be caught.
    EXPECT_TRUE(is_protected(directory + "/start/../case1/./u01.unf"));
    EXPECT_TRUE(is_protected(directory + "/case1//p.unf"));
    std::filesystem::create_symlink(work + "el.unf", directory + "/link_to_el");
    EXPECT_TRUE(is_protected(directory + "/link_to_el"));
    ASSERT_EQ(::link((work + "nei.unf").c_str(), (directory + "/hard_nei").c_str()), 0);
    EXPECT_TRUE(is_protected(directory + "/hard_nei"));
    // This holds only while the current directory is the fixture directory, where case1 lives.
    EXPECT_TRUE(is_protected("case1/comdin.dat"));  // relative to the current directory
    // The working directory given without its trailing slash, with empty title and language paths,
    // still protects the input files.
    EXPECT_TRUE(is_protected_report_target(work + "u01.unf", directory + "/case1", "", ""));
}

TEST_F(ReportTargets, OrdinaryReportFilesAreAllowed)
{
    EXPECT_FALSE(is_protected(work + "save.dat"));
    EXPECT_FALSE(is_protected(work + "U01.unf"));   // names are case-sensitive
    EXPECT_FALSE(is_protected(directory + "/start/u01.unf"));
    // An existing file is still allowed: being present does not make a name protected.
    touch(work + "save.dat");
    EXPECT_FALSE(is_protected(work + "save.dat"));
    // A path inside a directory that does not exist is simply allowed.
    EXPECT_FALSE(is_protected(directory + "/no_such_dir/comdin.dat"));
}

TEST_F(ReportTargets, RunDateIsTheModificationTimeOfU01)
{
    // The first entry is the access time and the second the modification time; they differ so the
    // check shows which one is read.
    const struct timespec times[2] = {{1000, 0}, {1586506542, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (work + "u01.unf").c_str(), times, 0), 0);
    std::time_t when = 0;
    ASSERT_TRUE(run_date_of(work, when));
    EXPECT_EQ(when, 1586506542);

    // Without u01.unf no date can be read: the call fails and leaves the value passed in, 77,
    // unchanged.
    std::filesystem::remove(work + "u01.unf");
    when = 77;
    EXPECT_FALSE(run_date_of(work, when));
    EXPECT_EQ(when, 77);
}
