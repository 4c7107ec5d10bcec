// The working-directory and save-file choosers, answered by a scripted
// platform, and once as the user sees them on the system's own chooser.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/file_choosers.h"
#include "platform/files.h"
#include "results/shared_state.h"
#include "tests/frontend/entry_run.h"
#include "tests/platform/chooser_reading.h"
#include "tests/support/scripted_platform.h"

namespace {

// The fields follow ExpectedChooser's order: title, filters, a 1 that selects the first filter,
// initial directory, proposed name, default extension, accept, chosen path and an empty step to
// run while waiting. "../work" is taken relative to the current directory.
ExpectedChooser working_directory_chooser(bool accept, const std::string& chosen)
{
    return {"Select Any File in the Working Directory", {{"All files", "*.*"}}, 1, "../work", "comdin.dat", "",
            accept, chosen, {}};
}

ExpectedChooser save_chooser(const std::string& initial, bool accept, const std::string& chosen)
{
    // The save chooser offers three filters, opens in the given directory, proposes "save.dat" and
    // has "." as its default extension.
    return {"Select \"Save\" File",
            {{"Dat Files", "*.dat"}, {"Text Files", "*.txt"}, {"All files", "*.*"}},
            1, initial, "save.dat", ".", accept, chosen, {}};
}

struct ChoosersFixture : testing::Test {
    ScriptedPlatform platform;
    // Each test starts from the same earlier working directory, so it can be seen whether a pick
    // changed it.
    void SetUp() override { working_directory = "/previous/Case1/"; }
};

}  // namespace

TEST_F(ChoosersFixture, WorkingDirectoryIsTheChosenFilesDirectoryWithItsSlash)
{
    const std::string long_dir = "/data/" + std::string(300, 'd') + "/";
    struct Case {
        std::string chosen;
        std::string directory;
    };
    const Case cases[] = {
        {"/data/runs/Case2/comdin.dat", "/data/runs/Case2/"},
        {"/comdin.dat", "/"},
        {"/data/my runs/Case 3/not yet there.txt", "/data/my runs/Case 3/"},
        {long_dir + "comdin.dat", long_dir},  // held whole, never cut
    };
    // The directory kept is the chosen path up to and including its last slash. The file need not
    // exist, as the third case shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        platform.expect_chooser(working_directory_chooser(true, c.chosen));
        // status starts at -7, so that the 1 of an accepted pick and the 0 of a cancel are both
        // seen to be written.
        int32_t status = -7;
        choose_working_directory(working_directory, status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(working_directory, c.directory);
    }
}

TEST_F(ChoosersFixture, CancelledWorkingDirectoryPickKeepsThePreviousDirectory)
{
    platform.expect_chooser(working_directory_chooser(false, "/elsewhere/comdin.dat"));
    int32_t status = -7;
    choose_working_directory(working_directory, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(working_directory, "/previous/Case1/");
}

TEST_F(ChoosersFixture, SaveChooserGivesTheFullPathOrLeavesTheProposedName)
{
    struct Case {
        bool accept;
        std::string chosen;
        int32_t status;
        std::string buffer;
    };
    const Case cases[] = {
        {true, "/previous/Case1/save.dat", 1, "/previous/Case1/save.dat"},
        {true, "/data/my reports/final report.txt", 1, "/data/my reports/final report.txt"},
        {false, "/ignored.dat", 0, "save.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Every save opens with the first filter, whatever was picked before.
        platform.expect_chooser(save_chooser(working_directory, c.accept, c.chosen));
        // The buffer holds the proposed name going in, and a cancel must hand it back unchanged.
        std::string report_path = "save.dat";
        int32_t status = -7;
        choose_save_file(working_directory, "Select \"Save\" File", report_path, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(report_path, c.buffer);
    }
}

// Both choosers as the user meets them, on the system's own chooser: each
// shows its title, filters, directory and proposed name, its button reads
// what it is for, and accepting the proposed name gives the caller its path.
TEST(ShownChoosers, EachShowsWhatItAsksForAndSaysOpenOrSave)
{
    StartDirectory scratch(false);
    const std::string base = scratch.path();
    for (const char* folder : {"/start", "/work", "/Case1"})
        std::filesystem::create_directory(base + folder);
    change_directory(base + "/start");  // the working-directory chooser starts in ../work
    struct Shown {
        const char* title;
        QStringList filters;
        std::string directory;
        const char* name;
        const char* button;
    };
    // On the system's chooser the "*.*" filter appears as "All files (*)", and "../work" seen from
    // base/start resolves to base/work.
    const Shown open_chooser{"Select Any File in the Working Directory", {"All files (*)"}, base + "/work",
                             "comdin.dat", "Open"};
    const Shown save_chooser{"Select \"Save\" File", {"Dat Files (*.dat)", "Text Files (*.txt)", "All files (*)"},
                             base + "/Case1", "save.dat", "Save"};
    const auto check_and_accept = [](const Shown& shown) {
        return on_chooser([&shown](QFileDialog* dialog) {
            SCOPED_TRACE(shown.title);
            EXPECT_EQ(dialog->windowTitle(), QString(shown.title));
            EXPECT_EQ(dialog->nameFilters(), shown.filters);
            EXPECT_EQ(dialog->selectedNameFilter(), shown.filters.front());
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), shown.directory);
            ASSERT_NE(name_field(dialog), nullptr);
            EXPECT_EQ(name_field(dialog)->text(), QString(shown.name));
            EXPECT_EQ(accept_button_text(dialog), shown.button);
            // The accept is queued, so it runs after this callback returns, from the chooser's own
            // event loop.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
    };

    GuiDriver open_driver({check_and_accept(open_chooser)});
    std::string directory = "/previous/Case1/";
    int32_t status = 0;
    choose_working_directory(directory, status);
    EXPECT_TRUE(open_driver.finished());
    EXPECT_EQ(status, 1);
    // Accepting the proposed comdin.dat in base/work yields that directory with its slash added.
    EXPECT_EQ(directory, base + "/work/");

    GuiDriver save_driver({check_and_accept(save_chooser)});
    std::string report_path = "save.dat";
    status = 0;
    choose_save_file(base + "/Case1/", "Select \"Save\" File", report_path, status);
    EXPECT_TRUE(save_driver.finished());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(report_path, base + "/Case1/save.dat");
}

TEST_F(ChoosersFixture, PathTooLongToOpenGivesStatusZeroAndChangesNothing)
{
    // PATH_MAX (4096) counts the ending NUL: 4095 characters still open.
    const auto path_of = [](std::size_t length) {
        const std::string tail = "/save.dat";
        // One leading slash, length minus 10 'p' characters and the 9 characters of "/save.dat"
        // add up to length. For 4095 that is 1 + 4085 + 9.
        return "/" + std::string(length - 1 - tail.size(), 'p') + tail;
    };
    struct Case {
        std::size_t length;
        int32_t status;
    };
    // 4095 characters plus the NUL fit in PATH_MAX, while 4096 and 5000 do not. For those two,
    // both choosers must report 0 and leave their outputs as they were.
    const Case cases[] = {{4095, 1}, {4096, 0}, {5000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string chosen = path_of(c.length);
        ASSERT_EQ(chosen.size(), c.length);
        platform.expect_chooser(save_chooser(working_directory, true, chosen));
        std::string report_path = "save.dat";
        int32_t status = -7;
        choose_save_file(working_directory, "Select \"Save\" File", report_path, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(report_path, c.status == 1 ? chosen : "save.dat");

        platform.expect_chooser(working_directory_chooser(true, chosen));
        status = -7;
        choose_working_directory(working_directory, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(working_directory,
                  c.status == 1 ? chosen.substr(0, chosen.size() - 8) : std::string("/previous/Case1/"));
        // Reset, so the next case starts from the same directory whatever this case did.
        working_directory = "/previous/Case1/";
    }
}

TEST_F(ChoosersFixture, ChooserOpenedInsideAnotherDeliversToItsOwnCaller)
{
    ExpectedChooser outer = save_chooser("/previous/Case1/", true, "/previous/Case1/outer.dat");
    // The outer save chooser's during step opens the working-directory chooser, which takes the
    // next scripted step. Each caller must get its own answer: the outer buffer gets outer.dat,
    // while the inner call sets working_directory.
    outer.during = [] {
        int32_t inner_status = 0;
        choose_working_directory(working_directory, inner_status);
        EXPECT_EQ(inner_status, 1);
    };
    platform.expect_chooser(outer);
    platform.expect_chooser(working_directory_chooser(true, "/data/Case9/el.unf"));
    std::string report_path = "save.dat";
    int32_t status = 0;
    choose_save_file(working_directory, "Select \"Save\" File", report_path, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(report_path, "/previous/Case1/outer.dat");
    EXPECT_EQ(working_directory, "/data/Case9/");
}
