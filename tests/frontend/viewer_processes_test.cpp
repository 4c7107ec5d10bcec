// VIEW_BUTTON and the exit question with real viewer processes: a stand-in
// viewer records the arguments it received and runs until it is ended.
#include <signal.h>

#include <gtest/gtest.h>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/exit_sequence.h"
#include "frontend/handlers.h"
#include "frontend/startup.h"
#include "frontend/viewer_processes.h"
#include "report/report_path.h"
#include "resources/control_ids.h"
#include "tests/frontend/stand_in_viewer.h"

namespace {

// The script answers the yes/no question with answer; the title and icon are those the exit check
// must show.
ExpectedBox question(const std::string& text, MessageBoxAnswer answer)
{
    return {text, "PostProcessor Message", MessageBoxButtons::yes_no, MessageBoxIcon::information,
            false, answer, {}};
}

class RealViewers : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_viewer_table();
        report_path = viewers.directory() + "/my runs/save report.dat";
    }
    // TearDown runs before the member's destructor, so every viewer still in the table is handed
    // over to be killed and reaped.
    void TearDown() override { viewers.track_table(); }

    // Returns the pid of the newest entry, which presumes the click added one, so viewer_count is
    // at least 1 here.
    pid_t view()
    {
        view_saved_file(main_dialog, VIEW_BUTTON, REASON_CLICKED);
        const ViewerProcess& entry = viewer_table.viewer_entries[viewer_table.viewer_count - 1];
        return static_cast<pid_t>(entry.process_id);
    }

    StandInViewers viewers;
};

TEST_F(RealViewers, ViewStartsTheViewerOnTheReportPathAsOneArgument)
{
    const pid_t pid = view();
    ASSERT_EQ(viewer_table.viewer_count, 1);
    const ViewerProcess& entry = viewer_table.viewer_entries[0];
    EXPECT_EQ(entry.state, 1);
    EXPECT_GT(pid, 0);
    // Here the stored handle is the pid itself.
    EXPECT_EQ(entry.process_handle, pid);
    EXPECT_EQ(entry.program_path, viewers.viewer_program());
    EXPECT_EQ(entry.file_argument, report_path);
    // arguments_of waits up to 10 seconds for the viewer's record and fails the test if none
    // appears.
    EXPECT_EQ(viewers.arguments_of(pid), std::vector<std::string>{report_path});
}

TEST_F(RealViewers, YesAtExitTerminatesEveryRunningViewer)
{
    const pid_t first = view();
    const pid_t second = view();
    viewers.script.expect_box(question(
        "2 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?", MB_YES));
    offer_to_end_running_viewers();
    // SIGTERM shows the viewer was ended by the exit check; waiting without reaping keeps the pid
    // from being reused before the destructor reaps it.
    EXPECT_EQ(StandInViewers::wait_until_ended(first), SIGTERM);
    EXPECT_EQ(StandInViewers::wait_until_ended(second), SIGTERM);
}

TEST_F(RealViewers, NoAtExitLeavesTheViewersRunning)
{
    const pid_t first = view();
    const pid_t second = view();
    viewers.script.expect_box(question(
        "2 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?", MB_NO));
    offer_to_end_running_viewers();
    // After No both children are still running.
    EXPECT_TRUE(process_running(first));
    EXPECT_TRUE(process_running(second));
}

TEST_F(RealViewers, AViewerThatHasEndedIsNotCounted)
{
    const pid_t closed = view();
    const pid_t open = view();
    ::kill(closed, SIGKILL);  // the user closed it
    // Waiting until the killed viewer has ended makes the count certain: a viewer not yet gone
    // could still be counted, giving "2 Copies".
    ASSERT_EQ(StandInViewers::wait_until_ended(closed), SIGKILL);
    viewers.script.expect_box(
        question("1 Copy of \"Notepad\" Is Still Running!\nWould You Like to Terminate It?", MB_YES));
    offer_to_end_running_viewers();
    EXPECT_EQ(StandInViewers::wait_until_ended(open), SIGTERM);
}

TEST_F(RealViewers, EveryViewerEndedMeansNoQuestion)
{
    const pid_t only = view();
    ::kill(only, SIGKILL);
    ASSERT_EQ(StandInViewers::wait_until_ended(only), SIGKILL);
    offer_to_end_running_viewers();  // an unscripted box would fail the test
    EXPECT_TRUE(viewers.script.shown_boxes.empty());
}

// No fixture here: StandInViewers(false) leaves the directory without text_viewer, so the real
// start fails.
TEST(ViewerStartFailure, AProgramThatCannotStartGivesTheBoxAndIsNeverCounted)
{
    StandInViewers missing(false);
    reset_viewer_table();
    report_path = "save.dat";
    const std::string program = missing.viewer_program();
    missing.script.expect_box({program + ": Failed run!", "Vardun: Process Message",
                               MessageBoxButtons::ok, MessageBoxIcon::information, false, MB_OK, {}});
    view_saved_file(main_dialog, VIEW_BUTTON, REASON_CLICKED);
    ASSERT_EQ(viewer_table.viewer_count, 1);
    // A failed start keeps its entry, marked by state -1 and handle 0, and the exit check skips
    // it.
    EXPECT_EQ(viewer_table.viewer_entries[0].state, -1);
    EXPECT_EQ(viewer_table.viewer_entries[0].process_handle, 0);
    offer_to_end_running_viewers();  // no question: nothing runs
    // Only the failure box appeared; the exit check asked nothing.
    EXPECT_EQ(missing.script.shown_boxes.size(), 1u);
}

}  // namespace
