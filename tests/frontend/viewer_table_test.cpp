// The viewer table and the exit question under the scripted platform:
// counts at their own width, the table's 100 entries never overrun, a
// failed start recorded in its own entry even when a click ran inside its box.
#include <gtest/gtest.h>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/exit_sequence.h"
#include "frontend/handlers.h"
#include "frontend/startup.h"
#include "report/report_path.h"
#include "resources/control_ids.h"
#include "tests/support/scripted_platform.h"

namespace {

ExpectedBox question(const std::string& text, MessageBoxAnswer answer)
{
    return {text, "PostProcessor Message", MessageBoxButtons::yes_no, MessageBoxIcon::information,
            false, answer, {}};
}

// The OK box shown when program fails to start; its title differs from the exit question's.
ExpectedBox failure_box(const std::string& program)
{
    return {program + ": Failed run!", "Vardun: Process Message", MessageBoxButtons::ok,
            MessageBoxIcon::information, false, MB_OK, {}};
}

// Calls the handler just as a click on VIEW_BUTTON would, times in a row.
void click_view(int times = 1)
{
    for (int i = 0; i < times; ++i)
        view_saved_file(main_dialog, VIEW_BUTTON, REASON_CLICKED);
}

// Under the scripted platform no process runs: the script records each start in starts and each
// termination in terminated; the table is global, so SetUp empties it.
class ViewerTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_viewer_table();
        report_path = "/data/runs/save.dat";
    }
    std::string viewer() const { return script.program_directory + "/text_viewer"; }
    ScriptedPlatform script;
};

struct QuestionCase {
    int running;
    const char* text;
};
// Without it the case is printed as raw bytes, padding included.
void PrintTo(const QuestionCase& c, std::ostream* out) { *out << c.running << " running"; }

class ExitQuestion : public ViewerTable, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(ExitQuestion, CountsTheRunningViewersAndYesTerminatesEach)
{
    // Yes must terminate every started viewer, in the order they were started.
    click_view(GetParam().running);
    script.expect_box(question(GetParam().text, MB_YES));
    offer_to_end_running_viewers();
    std::vector<ProcessId> expected;
    for (const StartedProcess& s : script.starts)
        expected.push_back(s.id);
    EXPECT_EQ(script.terminated, expected);
}

// 1 takes the singular wording, 12 has two digits, and 100 fills the table and has three digits.
INSTANTIATE_TEST_SUITE_P(
    Counts, ExitQuestion,
    ::testing::Values(
        QuestionCase{1, "1 Copy of \"Notepad\" Is Still Running!\nWould You Like to Terminate It?"},
        QuestionCase{2, "2 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?"},
        QuestionCase{3, "3 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?"},
        QuestionCase{12, "12 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?"},
        QuestionCase{100, "100 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?"}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) {
        // Instance names such as 12_running show which count failed.
        return std::to_string(info.param.running) + "_running";
    });

TEST_F(ViewerTable, OnlyNoLeavesTheViewersRunning)
{
    // Only No keeps the viewers: closing the box or Cancel terminates both, as the expectation of
    // 0 or 2 shows.
    for (MessageBoxAnswer answer : {MB_NO, MB_CLOSED, MB_CANCEL}) {
        SCOPED_TRACE(answer);
        // Every round starts empty; otherwise the table would hold four viewers and the box would
        // read "4 Copies".
        reset_viewer_table();
        script.running.clear();
        script.terminated.clear();
        click_view(2);
        script.expect_box(question(
            "2 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?", answer));
        offer_to_end_running_viewers();
        EXPECT_EQ(script.terminated.size(), answer == MB_NO ? 0u : 2u);
    }
}

TEST_F(ViewerTable, EachClickStartsTheViewerOnTheReportPath)
{
    // The spaces show that the path is passed as one argument, not split.
    report_path = "/data/my runs/save report.dat";
    click_view(2);
    ASSERT_EQ(script.starts.size(), 2u);
    for (const StartedProcess& s : script.starts) {
        EXPECT_EQ(s.program, viewer());
        EXPECT_EQ(s.arguments, std::vector<std::string>{report_path});
    }
    EXPECT_EQ(viewer_table.viewer_count, 2);
    // process_id keeps the script's id as uint32_t.
    EXPECT_EQ(viewer_table.viewer_entries[1].process_id, uint32_t(script.starts[1].id));
}

TEST_F(ViewerTable, AFailedStartUsesAnEntryAndIsNeverOffered)
{
    // Every start of this program fails until the set is cleared.
    script.failing_programs.insert(viewer());
    script.expect_box(failure_box(viewer()));
    click_view();
    script.failing_programs.clear();
    click_view();
    ASSERT_EQ(viewer_table.viewer_count, 2);
    // The failed entry counts in viewer_count, yet the question below says "1 Copy", since only
    // entry 1 is running.
    EXPECT_EQ(viewer_table.viewer_entries[0].state, -1);
    EXPECT_EQ(viewer_table.viewer_entries[1].state, 1);
    script.expect_box(
        question("1 Copy of \"Notepad\" Is Still Running!\nWould You Like to Terminate It?", MB_YES));
    offer_to_end_running_viewers();
    EXPECT_EQ(script.terminated, std::vector<ProcessId>{script.starts[1].id});
}

TEST_F(ViewerTable, AFailureIsRecordedInItsOwnEntryWhenAClickRanInsideItsBox)
{
    script.failing_programs.insert(viewer());
    ExpectedBox box = failure_box(viewer());
    // during runs while the failure box is open: the nested click takes the next entry and
    // succeeds, and the outer failure must still land in entry 0, the one its own click took, not
    // in the newest.
    box.during = [this] {
        script.failing_programs.clear();
        click_view();  // nested: takes entry 2 and starts
    };
    script.expect_box(box);
    click_view();
    ASSERT_EQ(viewer_table.viewer_count, 2);
    EXPECT_EQ(viewer_table.viewer_entries[0].state, -1);
    EXPECT_EQ(viewer_table.viewer_entries[0].process_handle, 0);
    EXPECT_EQ(viewer_table.viewer_entries[1].state, 1);
    EXPECT_EQ(viewer_table.viewer_entries[1].process_id, uint32_t(script.starts[1].id));
}

TEST_F(ViewerTable, MoreThanAHundredViewsNeverOverrunTheTable)
{
    // The first 100 clicks fill the table; the other five start untracked.
    click_view(105);
    EXPECT_EQ(viewer_table.viewer_count, VIEWER_TABLE_SIZE);
    EXPECT_EQ(script.starts.size(), 105u);  // the last five start untracked
    for (int i = 0; i < VIEWER_TABLE_SIZE; ++i)
        EXPECT_EQ(viewer_table.viewer_entries[i].process_id, uint32_t(script.starts[i].id)) << i;

    // Once a tracked viewer has ended, its entry takes the next one.
    script.end_child(script.starts[41].id);
    // Entry 41 is free again, so the new viewer takes it and the count does not grow past
    // VIEWER_TABLE_SIZE.
    click_view();
    EXPECT_EQ(viewer_table.viewer_count, VIEWER_TABLE_SIZE);
    EXPECT_EQ(viewer_table.viewer_entries[41].process_id, uint32_t(script.starts.back().id));
    EXPECT_EQ(viewer_table.viewer_entries[41].state, 1);

    // 99 tracked viewers plus the one in entry 41 make 100; the five untracked are not counted,
    // and No terminates nothing.
    script.expect_box(question(
        "100 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?", MB_NO));
    offer_to_end_running_viewers();
}

TEST_F(ViewerTable, AFullTableReusesAFailedEntry)
{
    // 99 good starts, then a failed one takes entry 99 with state -1 and fills the table; the next
    // good start reuses that entry.
    click_view(99);
    script.failing_programs.insert(viewer());
    script.expect_box(failure_box(viewer()));
    click_view();
    script.failing_programs.clear();
    click_view();
    EXPECT_EQ(viewer_table.viewer_count, VIEWER_TABLE_SIZE);
    EXPECT_EQ(viewer_table.viewer_entries[99].state, 1);
    EXPECT_EQ(viewer_table.viewer_entries[99].process_id, uint32_t(script.starts.back().id));
}

}  // namespace
