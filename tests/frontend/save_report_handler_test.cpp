// The SAVE handler over a loaded working directory: the chooser, the gates,
// refused input files, failed writes, and VIEW_BUTTON only after a report.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "report/report_path.h"
#include "tests/frontend/load_test_fixture.h"
#include "tests/support/call_watchdog.h"

namespace {

// Loads the example frame as Case1 and sets report_path beforehand, so each test can tell whether
// a save replaced it.
class SaveTest : public LoadFixture {
protected:
    void SetUp() override
    {
        LoadFixture::SetUp();
        // A fatal failure in the base set-up leaves no loaded model to work on.
        if (HasFatalFailure())
            return;
        WorkdirModel m = example_frame_model();
        m.title = "Portal frame";
        dir_ = write_dir("Case1", m);
        load_dir(dir_);
        report_path = "earlier/report.dat";  // as after an earlier save
    }

    // The chooser the SAVE handler must open: accept false acts as a cancel, and chosen is the
    // path it then returns.
    ExpectedChooser save_as(const std::string& path, bool accept = true)
    {
        ExpectedChooser c;
        c.title = "Select \"Save\" File";
        c.filters = {{"Dat Files", "*.dat"}, {"Text Files", "*.txt"}, {"All files", "*.*"}};
        c.initial_directory = dir_;
        c.proposed_name = "save.dat";
        c.default_extension = ".";
        c.accept = accept;
        c.chosen = path;
        return c;
    }

    // The error box the handler must show when a save is refused or fails.
    ExpectedBox refusal(const std::string& text)
    {
        ExpectedBox b;
        b.text = text;
        b.caption = "Kremalyx Message";
        b.icon = MessageBoxIcon::error;
        b.owned = true;
        return b;
    }

    // Calls the handler as a click on SAVE would.
    void save() { write_save_report(main_dialog, SAVE_BUTTON, REASON_CLICKED); }
    bool view_enabled() { return flag_of(main_dialog, VIEW_BUTTON, PROP_ENABLED); }

    // The loaded model's directory; file names are appended to it directly.
    std::string dir_;
};

// Splits on CR LF and drops the separators: "a\r\nb\r\n" gives {"a", "b"} and ends with at equal
// to the size; trailing text without CR LF is not returned and fails the check below.
std::vector<std::string> crlf_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
    return lines;
}

// The text matches the form, where each 'd' stands for one decimal digit.
bool matches_digit_form(const std::string& text, const std::string& form)
{
    // Lengths must match, then each 'd' takes any digit and every other character must be equal:
    // "12:34" fits "dd:dd", "1a:34" does not.
    if (text.size() != form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != form[i])
            return false;
    return true;
}

TEST_F(SaveTest, WritesTheReportAndEnablesView)
{
    ASSERT_FALSE(view_enabled());
    const std::string path = root_ + "/report.dat";
    script.expect_chooser(save_as(path));
    save();
    // No scripted step may be left unused: the chooser was really opened.
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_TRUE(view_enabled());
    EXPECT_EQ(report_path, path) << "VIEW opens the report just written";

    const std::vector<std::string> lines = crlf_lines(read_whole_file(path));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "SAVE File for the current session:");
    EXPECT_EQ(lines[1], path);
    EXPECT_TRUE(matches_digit_form(lines[2], "dd/dd/dddd   dd:dd:dd")) << lines[2];
    EXPECT_EQ(lines[3], " ");
    EXPECT_EQ(lines[4], "Problem:");
    EXPECT_EQ(lines[5], "--------");
    EXPECT_EQ(lines[6], "Portal frame");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], " Number of Nodes: 30");
    EXPECT_EQ(lines.back(), "END of SAVE File");
}

// The report writes the title and the stress unit with the bytes they were
// read with, whatever the dialogs show of them.
TEST_F(SaveTest, TitleAndUnitKeepTheBytesRead)
{
    WorkdirModel m = example_frame_model();
    // The literal is split so that the hex escape ends before the following letters, which are hex
    // digits themselves.
    m.title = "Fa\xc3\xa7" "ade panels, wind load case 3, modal damping 5 %, run 123 \xe9t\xe9";
    m.control.force_unit = "t\xc3\xa9";
    m.control.area_unit = "m\xb2";
    dir_ = write_dir("Case2", m);
    load_dir(dir_);
    const std::string path = root_ + "/bytes.dat";
    script.expect_chooser(save_as(path));
    save();
    const std::string report = read_whole_file(path);
    const std::vector<std::string> lines = crlf_lines(report);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[6], m.title);
    // The force and area units appear joined by a slash with the bytes written to the model.
    EXPECT_NE(report.find("t\xc3\xa9/m\xb2"), std::string::npos) << "the stress unit as read";
}

TEST_F(SaveTest, GatesAndLanguageAreTakenFromTheDialog)
{
    for (int id : {SAVE_DISPLACEMENT_CHECK, SAVE_STRESS_CHECK, SAVE_REACTION_CHECK})
        DLGSTOREFLAG(main_dialog, id, false, PROP_STATE);
    // Unticked gates and a language flag of -1 give the other language's report with no result
    // sections.
    report_language_flag = -1;
    const std::string path = root_ + "/bare.dat";
    script.expect_chooser(save_as(path));
    save();
    const std::vector<std::string> lines = crlf_lines(read_whole_file(path));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Fisier de SALVARE pentru sesiunea curenta:");
    // The run date is the third-last line, so no section follows it.
    EXPECT_EQ(lines[lines.size() - 3].rfind("Data rularii: ", 0), 0u) << "no section after the run date";
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), "Sfarsitul fisierului de salvare");

    // With the gates ticked again the same save is longer by its sections.
    for (int id : {SAVE_DISPLACEMENT_CHECK, SAVE_STRESS_CHECK, SAVE_REACTION_CHECK})
        DLGSTOREFLAG(main_dialog, id, true, PROP_STATE);
    script.expect_chooser(save_as(path));
    save();
    // The ticked sections add more than 30 lines to the same save.
    EXPECT_GT(crlf_lines(read_whole_file(path)).size(), lines.size() + 30);
}

TEST_F(SaveTest, CancelWritesNothingAndKeepsView)
{
    for (bool view : {false, true}) {
        // For both VIEW states a cancel must leave the button as it was.
        DLGSTOREFLAG(main_dialog, VIEW_BUTTON, view, PROP_ENABLED);
        script.expect_chooser(save_as("", false));
        save();
        EXPECT_EQ(view_enabled(), view);
        EXPECT_EQ(report_path, "earlier/report.dat");
        struct stat st;
        // The proposed name must not have been written in the model directory.
        EXPECT_NE(::stat((dir_ + "save.dat").c_str(), &st), 0);
    }
}

TEST_F(SaveTest, NothingHappensWithoutACompleteLoad)
{
    loaded_flag = 0;
    // With loaded_flag 0 the handler returns before opening the chooser.
    save();  // an unscripted chooser would fail the test
    EXPECT_FALSE(view_enabled());

    // A load that was cancelled inside the chooser's wait.
    loaded_flag = 1;
    ExpectedChooser c = save_as(root_ + "/late.dat");
    // Runs while the chooser is open, so the handler must check the load again after the chooser
    // returns.
    c.during = [] { loaded_flag = 0; };
    script.expect_chooser(c);
    save();
    struct stat st;
    EXPECT_NE(::stat((root_ + "/late.dat").c_str(), &st), 0);
    EXPECT_FALSE(view_enabled());
    EXPECT_EQ(report_path, "earlier/report.dat");
}

TEST_F(SaveTest, InputFilesOfTheAnalysisAreRefused)
{
    // The language file must exist, so that it can be compared before and after.
    write_text_file(language_file_path, "English\n");
    const std::string u01_before = read_whole_file(dir_ + "u01.unf");
    const std::string spellings[] = {
        dir_ + "comdin.dat",
        dir_ + "../Case1/u01.unf",
        dir_ + "p.unf",
        dir_ + "title.dat",
        language_file_path,
    };
    for (const std::string& path : spellings) {
        SCOPED_TRACE(path);
        const std::string before = read_whole_file(path);
        script.expect_chooser(save_as(path));
        // The message separates its parts with CR.
        script.expect_box(refusal("The report cannot replace an input file of the analysis:\r" + path +
                                  "\rNothing was written."));
        save();
        EXPECT_EQ(script.steps_left(), 0u);
        EXPECT_EQ(read_whole_file(path), before);
        EXPECT_FALSE(view_enabled());
    }
    EXPECT_EQ(read_whole_file(dir_ + "u01.unf"), u01_before);
    EXPECT_EQ(report_path, "earlier/report.dat");
}

TEST_F(SaveTest, FailedWriteIsReportedAndLeavesViewAsItWas)
{
    struct Case {
        std::string path;
        std::string reason;
    };
    // A device that refuses writes, a directory, and a path in a missing directory.
    const Case cases[] = {
        {"/dev/full", "Not a regular file (a device)"},
        {root_, "Is a directory"},
        {root_ + "/no such dir/save.dat", "No such file or directory"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        script.expect_chooser(save_as(k.path));
        script.expect_box(refusal("Cannot write the report file " + k.path + ": " + k.reason));
        save();
        EXPECT_EQ(script.steps_left(), 0u);
        EXPECT_FALSE(view_enabled()) << "a failed report is not offered for viewing";
        EXPECT_EQ(report_path, "earlier/report.dat");
    }
    // A failed write ends nothing: no exit code is recorded.
    EXPECT_TRUE(script.end_codes.empty()) << "the session goes on";
}

// A named pipe in the chooser (with or without a reader) or a device is
// refused at once as a failed write: the GUI never waits on it, nothing
// reaches a reader, and the session goes on as after any failed write.
TEST_F(SaveTest, PipesAndDevicesAreRefusedWithoutWaiting)
{
    const std::string pipe = root_ + "/pipe.dat", read_pipe = root_ + "/read pipe.dat";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(read_pipe.c_str(), 0644), 0);
    // Opening the read side with O_NONBLOCK returns at once without a writer; this pipe has a
    // reader, the other has none.
    const int reader = ::open(read_pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (bool view : {false, true}) {
        DLGSTOREFLAG(main_dialog, VIEW_BUTTON, view, PROP_ENABLED);
        for (const std::string& path : {pipe, read_pipe, std::string("/dev/null")}) {
            SCOPED_TRACE(path);
            const char* kind = path == "/dev/null" ? "a device" : "a named pipe";
            script.expect_chooser(save_as(path));
            script.expect_box(
                refusal("Cannot write the report file " + path + ": Not a regular file (" + kind + ")"));
            bool hung = false;
            {
                // The watchdog covers only the save call; fired() is read before it leaves scope.
                CallWatchdog watchdog;
                save();
                hung = watchdog.fired();
            }
            EXPECT_FALSE(hung) << "SAVE waited on " << path;
            EXPECT_EQ(script.steps_left(), 0u);
            EXPECT_EQ(view_enabled(), view);
            EXPECT_EQ(report_path, "earlier/report.dat");
        }
    }
    char byte;
    // read gives 0 or -1 when no byte was written into the pipe.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the waiting reader";
    ::close(reader);
    EXPECT_TRUE(script.end_codes.empty()) << "the session goes on";
}

}  // namespace
