// The scripted platform table that handler tests answer boxes and choosers with.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/scripted_platform.h"

// choose_file runs the chooser step's during code while it waits; the box opened there takes the
// next scripted step and gets MB_RETRY, so steps are used in script order even when nested.
TEST(ScriptedPlatform, AnswersInOrderAndRunsNestedStepsInsideTheWait)
{
    ScriptedPlatform platform;
    std::vector<std::string> order;
    // The chooser step must match the request built below and answers it with
    // /data/Case1/comdin.dat.
    ExpectedChooser chooser{"Select Any File in the Working Directory", {{"All files", "*.*"}}, 1, "../work",
                            "comdin.dat", "", true, "/data/Case1/comdin.dat", {}};
    chooser.during = [&] {
        order.push_back("inside chooser");
        EXPECT_EQ(message_box(nullptr, "Missing files(s):\rel.unf", "Verify Message", MessageBoxButtons::retry_cancel,
                              MessageBoxIcon::error),
                  MB_RETRY);
    };
    platform.expect_chooser(chooser);
    platform.expect_box({"Missing files(s):\rel.unf", "Verify Message", MessageBoxButtons::retry_cancel,
                         MessageBoxIcon::error, false, MB_RETRY, {}});

    FileChooserRequest request;
    request.title = chooser.title;
    request.filters = chooser.filters;
    request.initial_directory = "../work";
    request.proposed_name = "comdin.dat";
    std::string chosen = "before";
    // The scripted answer replaces "before" in chosen and choose_file reports true.
    EXPECT_TRUE(choose_file(request, chosen));
    EXPECT_EQ(chosen, "/data/Case1/comdin.dat");
    EXPECT_EQ(order, std::vector<std::string>{"inside chooser"});
    // Both steps were used up, and the box was recorded with its caption.
    EXPECT_EQ(platform.steps_left(), 0u);
    ASSERT_EQ(platform.shown_boxes.size(), 1u);
    EXPECT_EQ(platform.shown_boxes[0].caption, "Verify Message");
}

TEST(ScriptedPlatform, ReportsWhatDiffersFromTheScript)
{
    // Each block must raise one nonfatal failure naming the difference: an icon other than the
    // scripted one, a chooser with no step for it, and a box step still waiting when the platform
    // goes at the end of the block.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPlatform platform;
            platform.expect_box({"text", "Error", MessageBoxButtons::ok, MessageBoxIcon::none, false, MB_OK, {}});
            message_box(nullptr, "text", "Error", MessageBoxButtons::ok, MessageBoxIcon::error);
        },
        "icon");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPlatform platform;
            std::string chosen;
            choose_file(FileChooserRequest{}, chosen);
        },
        "unscripted file chooser");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPlatform platform;
            platform.expect_box({"never shown", "X", MessageBoxButtons::ok, MessageBoxIcon::none, false, MB_OK, {}});
        },
        "never reached");
}

TEST(ScriptedPlatform, CancelledChooserLeavesTheBufferAndProcessesAreFake)
{
    ScriptedPlatform platform;
    // This step answers the request as cancelled: choose_file returns false and chosen keeps
    // save.dat, so /ignored never reaches it.
    platform.expect_chooser({"T", {}, 1, "", "save.dat", ".", false, "/ignored", {}});
    std::string chosen = "save.dat";
    FileChooserRequest request;
    request.title = "T";
    request.proposed_name = "save.dat";
    request.default_extension = ".";
    EXPECT_FALSE(choose_file(request, chosen));
    EXPECT_EQ(chosen, "save.dat");

    platform.failing_programs.insert("/opt/postprocessor/bin/missing");
    // Under the scripted platform executable_directory gives /opt/postprocessor/bin, as the
    // recorded start below shows; no program really runs.
    const ProcessId first = start_process(executable_directory() + "/text_viewer", {"/data/my runs/save.dat"});
    const ProcessId failed = start_process("/opt/postprocessor/bin/missing", {});
    EXPECT_GT(first, 0);
    EXPECT_EQ(failed, -1);
    // The failed start is recorded too, yet only the first gets a running id; -1 is refused by
    // terminate_process.
    ASSERT_EQ(platform.starts.size(), 2u);
    EXPECT_EQ(platform.starts[0].program, "/opt/postprocessor/bin/text_viewer");
    EXPECT_EQ(platform.starts[0].arguments, std::vector<std::string>{"/data/my runs/save.dat"});
    EXPECT_TRUE(process_running(first));
    EXPECT_TRUE(terminate_process(first));
    EXPECT_FALSE(process_running(first));
    EXPECT_FALSE(terminate_process(failed));
    EXPECT_EQ(platform.terminated, std::vector<ProcessId>{first});
}

TEST(ScriptedPlatform, EndProcessThrowsAndTheSystemTableComesBack)
{
    // A copy of the system table, so its function pointers can be compared while ScriptedPlatform
    // has replaced them, and again once it is gone.
    const PlatformCalls system = system_platform_calls();
    {
        ScriptedPlatform platform;
        EXPECT_NE(platform_calls().end_process, system.end_process);
        try {
            // Under the script end_process throws ProcessEnded with its code instead of ending the
            // test, and records the code in end_codes.
            end_process(0);
            ADD_FAILURE() << "end_process returned";
        } catch (const ProcessEnded& ended) {
            EXPECT_EQ(ended.code, 0);
        }
        EXPECT_EQ(platform.end_codes, std::vector<int>{0});
    }
    EXPECT_EQ(platform_calls().end_process, system.end_process);
    EXPECT_EQ(platform_calls().message_box, system.message_box);
}
