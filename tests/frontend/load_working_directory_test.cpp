// The BEGIN handler end to end: scripted choosers and boxes, working
// directories written by the workdir writer, the dialogs from their templates.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <cstdio>

#include "frontend/load_progress.h"
#include "results/fixed_text.h"
#include "tests/frontend/load_test_fixture.h"

namespace {

using LoadTest = LoadFixture;

// The missing-files box has retry and cancel buttons and no owner. answer is what the script
// returns when the box appears.
ExpectedBox missing_box(const std::string& text, MessageBoxAnswer answer)
{
    ExpectedBox b;
    b.text = text;
    b.caption = "Verify Message";
    b.buttons = MessageBoxButtons::retry_cancel;
    b.icon = MessageBoxIcon::error;
    b.owned = false;
    b.answer = answer;
    return b;
}

// The box of a fatal I/O error, owned by the main dialog.
ExpectedBox fatal_error_box(const std::string& text)
{
    ExpectedBox b;
    b.text = text;
    b.caption = "Error";
    b.icon = MessageBoxIcon::error;
    b.owned = true;
    return b;
}

// The call ends the process with this exit code.
void expect_process_end(const std::function<void()>& call, int code)
{
    // The scripted platform ends the process by throwing ProcessEnded, so reaching the next line
    // means the call returned normally.
    try {
        call();
        ADD_FAILURE() << "the load ended normally";
    } catch (const ProcessEnded& ended) {
        EXPECT_EQ(ended.code, code);
    }
}

TEST_F(LoadTest, FullLoadFillsTablesTextsComboPagesAndSaveStates)
{
    WorkdirModel model = example_frame_model();
    const std::string dir = write_dir("Case12", model);
    // VIEW_BUTTON is enabled first, so the load can be seen to disable it.
    DLGSTOREFLAG(main_dialog, VIEW_BUTTON, true, PROP_ENABLED);  // as after an earlier save
    load_dir(dir);

    EXPECT_EQ(working_directory, dir);
    EXPECT_EQ(load_case_number, 12);
    // The loaded directory must now be the process's current one; a slash is added to getcwd's
    // result for the comparison.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here) + "/", dir) << "the working directory is made current";

    const ControlData& c = control_data;
    ASSERT_EQ(node_table.size(), std::size_t(c.nnodes));
    ASSERT_EQ(element_table.size(), std::size_t(c.nelem));
    for (int32_t e = 1; e <= c.nelem; ++e) {
        EXPECT_EQ(element_table[std::size_t(e - 1)].node1, model.node1[std::size_t(e - 1)]);
        EXPECT_EQ(element_table[std::size_t(e - 1)].node2, model.node2[std::size_t(e - 1)]);
    }
    EXPECT_EQ(support_count, int32_t(model.control.restraints.size() + model.control.elastics.size()));

    EXPECT_EQ(text_of(main_dialog, PROBLEM_TITLE_TEXT), model.title);
    EXPECT_EQ(text_of(main_dialog, WORKING_DIRECTORY_TEXT), dir);
    // DT shows the model's step and IDT shows nsteps minus one, with a carriage return between
    // them.
    EXPECT_EQ(text_of(main_dialog, TIME_STEP_TEXT), "DT= 0.01\rIDT= 199");

    // The fixture writes no language.dat, so the combo starts on its first entry, with
    // report_language_flag 0.
    EXPECT_EQ(int_of(main_dialog, SAVE_LANGUAGE_COMBO, PROP_ITEM_COUNT), 2);
    EXPECT_EQ(text_of(main_dialog, SAVE_LANGUAGE_COMBO, 1), "English");
    EXPECT_EQ(text_of(main_dialog, SAVE_LANGUAGE_COMBO, 2), "Romanian");
    EXPECT_EQ(int_of(main_dialog, SAVE_LANGUAGE_COMBO, PROP_STATE), 1);
    EXPECT_EQ(report_language_flag, 0);

    EXPECT_TRUE(flag_of(main_dialog, SAVE_BUTTON, PROP_ENABLED));
    EXPECT_TRUE(flag_of(main_dialog, RESULT_TABS, PROP_ENABLED));
    EXPECT_EQ(int_of(main_dialog, RESULT_TABS, PROP_STATE), 1);
    EXPECT_FALSE(flag_of(main_dialog, VIEW_BUTTON, PROP_ENABLED)) << "a new load offers no old report";
    // After a load, all three save checks are enabled and checked.
    for (int id : {SAVE_DISPLACEMENT_CHECK, SAVE_STRESS_CHECK, SAVE_REACTION_CHECK}) {
        EXPECT_TRUE(flag_of(main_dialog, id, PROP_ENABLED)) << id;
        EXPECT_TRUE(flag_of(main_dialog, id, PROP_STATE)) << id;
    }

    // The three page set-ups ran on their own pages.
    EXPECT_EQ(int_of(displacement_page, NODE_LIST, PROP_ITEM_COUNT), c.nnodes);
    EXPECT_EQ(int_of(stress_page, ELEMENT_LIST, PROP_ITEM_COUNT), c.nelem);
    EXPECT_EQ(int_of(reaction_page, SUPPORT_LIST, PROP_ITEM_COUNT), support_count);

    // The monitor ran to its end and is gone again.
    EXPECT_EQ(dialog_window(progress_dialog), nullptr);
    // The total is (nodes + elements + restraints + elastic supports) × steps. The range maximum
    // equals it here, so this model stays within the unscaled range, and the bar ends at its
    // total.
    const int64_t total = int64_t(c.nnodes + c.nelem + c.nrestr + c.nelast) * c.nsteps;
    EXPECT_EQ(int_of(progress_dialog, PROGRESS_BAR, PROP_RANGE_MIN), 0);
    EXPECT_EQ(int_of(progress_dialog, PROGRESS_BAR, PROP_RANGE_MAX), total);
    EXPECT_EQ(int_of(progress_dialog, PROGRESS_BAR, PROP_POSITION), total);
}

TEST_F(LoadTest, CancelAtTheFirstPickReadsNothing)
{
    // Here the flag is set and the tabs are enabled, as after a load. The cancel must still clear
    // the flag and disable the tabs, while the earlier title text stays.
    loaded_flag = 1;  // a previous load's tables, still whole
    DLGSTOREFLAG(main_dialog, RESULT_TABS, true, PROP_ENABLED);
    DLGSTORETEXT(main_dialog, PROBLEM_TITLE_TEXT, "Earlier");
    script.expect_chooser(cancel_pick());
    load();
    EXPECT_EQ(loaded_flag, 0);
    EXPECT_FALSE(flag_of(main_dialog, RESULT_TABS, PROP_ENABLED));
    EXPECT_EQ(text_of(main_dialog, PROBLEM_TITLE_TEXT), "Earlier");
    EXPECT_EQ(dialog_window(progress_dialog), nullptr);
}

TEST_F(LoadTest, MissingFilesBoxListsThemInOrderAndRetryPicksAgain)
{
    const std::string broken = write_dir("Case3", chain_model(4, 2, 3));
    // nei.unf is removed before el.unf, yet the box lists el.unf first, so the listed order is the
    // check's own.
    std::remove((broken + "nei.unf").c_str());
    std::remove((broken + "el.unf").c_str());
    const std::string good = write_dir("Case4", chain_model(4, 2, 3));

    script.expect_chooser(pick_in(broken));
    ExpectedBox box = missing_box("Missing files(s):\rel.unf\rnei.unf", MB_RETRY);
    // The during step runs while the box is open, before any tables may be read.
    box.during = [] { EXPECT_EQ(loaded_flag, 0) << "no tables are read while files are missing"; };
    script.expect_box(box);
    // Retry reopens the chooser, which this time picks Case4 and loads it, giving load case 4.
    script.expect_chooser(pick_in(good));
    load();
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_TRUE(is_set(loaded_flag));
    EXPECT_EQ(working_directory, good);
    EXPECT_EQ(load_case_number, 4);
}

TEST_F(LoadTest, RetryThenCancelKeepsThePreviousLoadsTexts)
{
    const std::string first = write_dir("Case1", chain_model(5, 2, 4));
    load_dir(first);
    const std::size_t nodes = node_table.size();
    const std::string broken = write_dir("Run7", chain_model(3, 2, 2));
    std::remove((broken + "comdin.dat").c_str());

    script.expect_chooser(pick_in(broken));
    // comdin.dat is the only file removed, so the box names it alone.
    script.expect_box(missing_box("Missing files(s):\rcomdin.dat", MB_RETRY));
    script.expect_chooser(cancel_pick());
    load();
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_EQ(loaded_flag, 0);
    EXPECT_FALSE(flag_of(main_dialog, RESULT_TABS, PROP_ENABLED));
    // After the cancel, the flag is cleared and the tabs disabled. The texts, the save button and
    // the first load's tables stay until a later load replaces them.
    EXPECT_EQ(text_of(main_dialog, WORKING_DIRECTORY_TEXT), first);
    EXPECT_EQ(text_of(main_dialog, PROBLEM_TITLE_TEXT), "Test problem");
    EXPECT_TRUE(flag_of(main_dialog, SAVE_BUTTON, PROP_ENABLED));
    EXPECT_EQ(node_table.size(), nodes) << "the old tables are left for the next load to discard";
    EXPECT_EQ(load_case_number, 1) << "Run7 is load case 1";
}

// The chooser and the missing-files box have no owner: a second BEGIN click
// can load another directory inside their wait. When the waiting load is then
// cancelled, nothing may stay open on tables that loaded_flag no longer covers.
TEST_F(LoadTest, CancelAfterALoadThatRanInsideTheWaitLeavesTheTabsDisabled)
{
    const std::string inner = write_dir("Case8", chain_model(4, 2, 3));
    const std::string broken = write_dir("Case9", chain_model(3, 2, 2));
    std::remove((broken + "nei.unf").c_str());
    // The nested load runs as a during step and takes the next scripted chooser. It must finish
    // and enable the tabs before the outer load resumes.
    const auto nested_load = [this, inner] {
        load();
        EXPECT_TRUE(is_set(loaded_flag)) << "the inner load ran to its end";
        EXPECT_TRUE(flag_of(main_dialog, RESULT_TABS, PROP_ENABLED));
    };
    // The two rounds run the nested load in two places. In the first it runs inside the first
    // chooser, which is then cancelled. In the second it runs inside the missing-files box, whose
    // retry leads to a cancelled pick. Either way the outer cancel must leave the flag cleared and
    // the tabs disabled over the inner load's tables.
    for (bool inside_box : {false, true}) {
        SCOPED_TRACE(inside_box ? "inside the missing-files box" : "inside the first chooser");
        if (inside_box) {
            script.expect_chooser(pick_in(broken));
            ExpectedBox box = missing_box("Missing files(s):\rnei.unf", MB_RETRY);
            box.during = nested_load;
            script.expect_box(box);
            script.expect_chooser(pick_in(inner));
            script.expect_chooser(cancel_pick());
        } else {
            ExpectedChooser first = cancel_pick();
            first.during = nested_load;
            script.expect_chooser(first);
            script.expect_chooser(pick_in(inner));
        }
        load();
        EXPECT_EQ(script.steps_left(), 0u);
        EXPECT_EQ(loaded_flag, 0);
        EXPECT_FALSE(flag_of(main_dialog, RESULT_TABS, PROP_ENABLED));
    }
}

TEST_F(LoadTest, SaveInsideTheChoosersWaitReportsThePreviousLoad)
{
    WorkdirModel first_model = chain_model(5, 2, 4);
    first_model.title = "First model";
    const std::string first = write_dir("Case1", first_model);
    load_dir(first);
    const std::string next = write_dir("Case2", chain_model(3, 2, 2));
    // The report goes under the fixture's root, outside both working directories.
    const std::string report = root_ + "/inside.dat";

    ExpectedChooser pick = pick_in(next);
    // The save runs inside the pick, before the new directory is read. So the report holds the
    // first model, and its chooser opens in the first directory.
    pick.during = [this, first] {
        write_save_report(main_dialog, SAVE_BUTTON, REASON_CLICKED);
        EXPECT_TRUE(flag_of(main_dialog, VIEW_BUTTON, PROP_ENABLED)) << "a report was written";
    };
    script.expect_chooser(pick);
    ExpectedChooser save;
    save.title = "Select \"Save\" File";
    save.filters = {{"Dat Files", "*.dat"}, {"Text Files", "*.txt"}, {"All files", "*.*"}};
    save.initial_directory = first;
    save.proposed_name = "save.dat";
    save.default_extension = ".";
    save.accept = true;
    save.chosen = report;
    script.expect_chooser(save);
    load();
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_NE(read_whole_file(report).find("First model"), std::string::npos)
        << "the report holds the load that was complete when it was asked for";
    EXPECT_TRUE(is_set(loaded_flag));
    EXPECT_EQ(working_directory, next);
    EXPECT_FALSE(flag_of(main_dialog, VIEW_BUTTON, PROP_ENABLED)) << "the new load offers no old report";
}

TEST_F(LoadTest, AnyAnswerButRetryEndsTheProgramWithCodeZero)
{
    // Cancel and closing the box both end the program with code 0, and end_codes records one entry
    // per answer.
    for (MessageBoxAnswer answer : {MB_CANCEL, MB_CLOSED}) {
        // Case5 is rewritten each round, so u01.unf is there to remove again.
        const std::string broken = write_dir("Case5", chain_model(3, 2, 2));
        std::remove((broken + "u01.unf").c_str());
        script.expect_chooser(pick_in(broken));
        script.expect_box(missing_box("Missing files(s):\ru01.unf", answer));
        try {
            load();
            ADD_FAILURE() << "the load went on after answer " << answer;
        } catch (const ProcessEnded& ended) {
            EXPECT_EQ(ended.code, 0);
        }
        EXPECT_EQ(loaded_flag, 0);
    }
    EXPECT_EQ(script.end_codes, (std::vector<int>{0, 0}));
}

TEST_F(LoadTest, LanguageFileDecidesTheReportLanguage)
{
    struct Case {
        const char* language_dat;  // nullptr: no language.dat
        const char* comdin_language;
        int32_t flag;
        int combo_state;
    };
    // When language.dat is present it decides over comdin.dat. "romana" and a bare "R" count as
    // Romanian, with flag -1 and combo state 2, but " Romanian" with a leading space does not.
    // Without the file, comdin's text decides, lowercase included.
    const Case cases[] = {
        {"romana\r\n", "English", -1, 2},
        {" Romanian\n", "Romanian", 0, 1},
        {"R", "English", -1, 2},
        {nullptr, "romanian", -1, 2},
        {nullptr, "English", 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.language_dat ? k.language_dat : "(none)") + " / " + k.comdin_language);
        // language.dat is removed before each case, so a file left by the previous case cannot
        // decide this one.
        std::remove(language_file_path.c_str());
        if (k.language_dat)
            write_text_file(language_file_path, k.language_dat);
        WorkdirModel m = chain_model(3, 2, 2);
        m.control.language_text = k.comdin_language;
        load_dir(write_dir("Case1", m));
        EXPECT_EQ(report_language_flag, k.flag);
        EXPECT_EQ(int_of(main_dialog, SAVE_LANGUAGE_COMBO, PROP_STATE), k.combo_state);
    }
}

TEST_F(LoadTest, EmptyLanguageFileIsFatalErrorTwentyFour)
{
    write_text_file(language_file_path, "");
    const std::string dir = write_dir("Case1", chain_model(3, 2, 2));
    script.expect_chooser(pick_in(dir));
    ExpectedBox box;
    // An empty language.dat ends in fatal error 24 on unit 1, naming the file. The box is owned by
    // the main dialog and the process ends with code 1.
    box.text = "Error 24: end-of-file during read, unit 1, file " + language_file_path;
    box.caption = "Error";
    box.icon = MessageBoxIcon::error;
    box.owned = true;
    script.expect_box(box);
    EXPECT_THROW(load(), ProcessEnded);
    EXPECT_EQ(script.end_codes, std::vector<int>{1});
    EXPECT_EQ(loaded_flag, 0);
}

TEST_F(LoadTest, ProblemTitleFromTheTitleFile)
{
    struct Case {
        std::vector<std::string> comments;
        std::string title_line;
        std::string shown;
    };
    // The title is shown cut to 60 bytes, as this 70-character case shows.
    const std::string long_title(70, 'T');
    // 59 ASCII bytes are followed by a two-byte UTF-8 letter that would take bytes 60 and 61, so
    // the shown text stops after byte 59.
    const std::string utf8_title = std::string(59, 'T') + "\xc4\x83" "dire";
    const std::string pad(52, 'w');
    // Lines starting with "//" are skipped as comments, but a single slash or a later "//" is
    // kept. In the last case, 2 + 2 + 4 + 52 = 60 bytes come before the lone E9.
    const Case cases[] = {
        {{"// first", "//second"}, "Portal frame", "Portal frame"},
        {{}, "/ single slash", "/ single slash"},
        {{}, "x // not a comment", "x // not a comment"},
        {{}, long_title, long_title.substr(0, 60)},
        // A UTF-8 letter across the 60th byte is left out whole.
        {{}, utf8_title, utf8_title.substr(0, 59)},
        // Its first 60 bytes would pass for UTF-8, the lone E9 after them
        // makes the title Windows-1252: stored as it shows, in UTF-8.
        {{}, "Fa\xc3\xa7" "ade " + pad + "\xe9t\xe9", "Fa\xc3\x83\xc2\xa7" "ade " + pad},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title_line);
        WorkdirModel m = chain_model(3, 2, 2);
        m.title_comments = k.comments;
        m.title = k.title_line;
        load_dir(write_dir("Case1", m));
        // problem_title keeps up to 80 characters of the line, trimmed; only the shown text is cut
        // to 60 bytes.
        EXPECT_EQ(trimmed_text(problem_title), k.title_line.substr(0, 80));
        EXPECT_EQ(text_of(main_dialog, PROBLEM_TITLE_TEXT), k.shown);
    }
}

TEST_F(LoadTest, MissingTitleFileShowsTheTitleBoxAndGoesOn)
{
    WorkdirModel m = chain_model(3, 2, 2);
    m.write_title_file = false;
    // The title file path comes from the control data. When that file can't be opened, a box owned
    // by the main dialog names it, the title becomes "Unknown Problem" and the load goes on.
    m.control.title_file_path = "titles/problem.txt";
    const std::string dir = write_dir("Case1", m);
    script.expect_chooser(pick_in(dir));
    ExpectedBox box;
    box.text = "Can't open (for problem title):\rtitles/problem.txt\rTile set = Unknown Problem";
    box.caption = "Kremalyx Message";
    box.icon = MessageBoxIcon::error;
    box.owned = true;
    script.expect_box(box);
    load();
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_TRUE(is_set(loaded_flag));
    EXPECT_EQ(trimmed_text(problem_title), "Unknown Problem");
    EXPECT_EQ(text_of(main_dialog, PROBLEM_TITLE_TEXT), "Unknown Problem");
}

TEST_F(LoadTest, TitleFileWithOnlyCommentsIsFatalErrorTwentyFour)
{
    WorkdirModel m = chain_model(3, 2, 2);
    const std::string dir = write_dir("Case1", m);
    // A title file holding only comment lines reaches end of file before any title, so the load
    // ends in fatal error 24, as with an empty language.dat.
    write_text_file(dir + "title.dat", "// one\r\n// two\r\n");
    script.expect_chooser(pick_in(dir));
    ExpectedBox box;
    box.text = "Error 24: end-of-file during read, unit 1, file " + dir + "title.dat";
    box.caption = "Error";
    box.icon = MessageBoxIcon::error;
    box.owned = true;
    script.expect_box(box);
    EXPECT_THROW(load(), ProcessEnded);
    EXPECT_EQ(script.end_codes, std::vector<int>{1});
}

TEST_F(LoadTest, TimeStepText)
{
    struct Case {
        float dt;
        int32_t nsteps;
        const char* text;
    };
    // IDT is nsteps minus one in each case. The form of DT and the spacing after "IDT=" vary with
    // the values and are matched exactly as written.
    const Case cases[] = {
        {0.01f, 500, "DT= 0.01\rIDT= 499"},
        {0.0005f, 1000, "DT= 5.E-04\rIDT=  999"},
        {0.001f, 3, "DT= 0.001\rIDT= 2"},
        {0.02f, 10, "DT= 0.02\rIDT=  9"},
        {0.01f, 1, "DT= 0.01\rIDT= 0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        WorkdirModel m = chain_model(2, 2, k.nsteps);
        m.control.dt = k.dt;
        load_dir(write_dir("Case1", m));
        EXPECT_EQ(text_of(main_dialog, TIME_STEP_TEXT), k.text);
    }
}

TEST_F(LoadTest, SecondSmallerLoadReplacesEverything)
{
    // language.dat says Romanian for both loads, so the English choice made between them is
    // overridden at the second load.
    write_text_file(language_file_path, "Romanian\n");
    WorkdirModel big = chain_model(9, 3, 5);
    big.title = "Big model";
    load_dir(write_dir("Case2", big));
    EXPECT_EQ(report_language_flag, -1);
    EXPECT_EQ(int_of(displacement_page, DIRECTION_COMBO, PROP_ITEM_COUNT), 3);
    // The user then picks English for the report.
    DLGSTOREINT(main_dialog, SAVE_LANGUAGE_COMBO, 1, PROP_STATE);
    report_language_flag = 0;
    // Clearing the stress check here shows that the second load sets every save check again.
    DLGSTOREFLAG(main_dialog, SAVE_STRESS_CHECK, false, PROP_STATE);

    WorkdirModel small = chain_model(4, 2, 3);
    small.title = "Small model";
    small.control.dt = 0.5f;
    const std::string dir = write_dir("Case3", small);
    load_dir(dir);
    EXPECT_EQ(node_table.size(), 4u);
    EXPECT_EQ(element_table.size(), 3u);
    // The small chain has a restraint at node 1 and an elastic support at node 4, so two supports,
    // in that order.
    EXPECT_EQ(support_count, 2);
    ASSERT_GE(support_table.size(), 2u);
    EXPECT_EQ(support_table[0].node, 1);
    EXPECT_EQ(support_table[1].node, 4);
    // The big model had three degrees of freedom. After a two-degree load, node 4's third extreme
    // must read 0 and the direction combo must drop to two items.
    EXPECT_EQ(node_table[3].extreme_displacement[2], 0.0f) << "no Z left over from the 3D load";
    EXPECT_EQ(report_language_flag, -1) << "language.dat holds over the choice made before";
    EXPECT_EQ(int_of(main_dialog, SAVE_LANGUAGE_COMBO, PROP_STATE), 2);
    EXPECT_EQ(text_of(main_dialog, PROBLEM_TITLE_TEXT), "Small model");
    EXPECT_EQ(text_of(main_dialog, WORKING_DIRECTORY_TEXT), dir);
    EXPECT_EQ(text_of(main_dialog, TIME_STEP_TEXT), "DT= 0.5\rIDT= 2");
    EXPECT_EQ(load_case_number, 3);
    EXPECT_EQ(int_of(displacement_page, NODE_LIST, PROP_ITEM_COUNT), 4);
    EXPECT_EQ(int_of(displacement_page, DIRECTION_COMBO, PROP_ITEM_COUNT), 2);
    EXPECT_EQ(int_of(stress_page, ELEMENT_LIST, PROP_ITEM_COUNT), 3);
    EXPECT_TRUE(flag_of(main_dialog, SAVE_STRESS_CHECK, PROP_STATE));
}

TEST_F(LoadTest, MissingLoadFileWithElasticSupportIsFatalErrorTwentyNine)
{
    WorkdirModel m = chain_model(4, 2, 3);
    // With load_law 1 and no p.unf, the load gets past the missing-files check, since the monitor
    // is up when the box shows. The read of p.unf then fails with fatal error 29 on unit 7.
    m.control.load_law = 1;
    m.write_p_unf = false;
    const std::string dir = write_dir("Case1", m);
    script.expect_chooser(pick_in(dir));
    ExpectedBox box = fatal_error_box("Error 29: file not found, unit 7, file " + dir + "p.unf");
    box.during = [] {
        EXPECT_NE(dialog_window(progress_dialog), nullptr) << "the check passed and the monitor is up";
        EXPECT_EQ(loaded_flag, 0);
    };
    script.expect_box(box);
    expect_process_end([this] { load(); }, 1);
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_EQ(loaded_flag, 0);
}

// A directory or a pipe under an input file's name is found by the check,
// so no missing-files box: the read of that file ends the program with its
// fatal error 39, naming its unit and full path.
TEST_F(LoadTest, AnEntryOfAnotherKindUnderAnInputNameIsErrorThirtyNine)
{
    // Each case names the input file to replace, whether a pipe or a directory takes its place,
    // and the unit its read error must name.
    struct Case { const char* name; bool pipe; int unit; };
    const Case cases[] = {
        {"comdin.dat", false, 1}, {"el.unf", false, 2}, {"nei.unf", true, 1}, {"el.unf", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.pipe ? " a pipe" : " a directory"));
        const std::string dir = write_dir(std::string("Case_") + c.name + (c.pipe ? "_pipe" : "_dir"),
                                          chain_model(3, 2, 2));
        const std::string path = dir + c.name;
        std::filesystem::remove(path);
        // mkfifo puts a named pipe under the file's name, so the check finds an entry there and
        // shows no missing-files box.
        if (c.pipe)
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else
            std::filesystem::create_directory(path);
        script.expect_chooser(pick_in(dir));
        script.expect_box(
            fatal_error_box("Error 39: error during read, unit " + std::to_string(c.unit) + ", file " + path));
        expect_process_end([this] { load(); }, 1);
        EXPECT_EQ(script.steps_left(), 0u);
        EXPECT_EQ(loaded_flag, 0);
        // The process end leaves the progress monitor open, so it is closed before the next case.
        DLGEXIT(progress_dialog);
    }
}

}  // namespace
