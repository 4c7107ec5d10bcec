// The end of a run: Escape, the close box and Exit all end the message loop
// with exit code 0; then the dialog objects are released, the tables freed
// and the viewers still running offered for termination.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/handlers.h"
#include "resources/control_ids.h"
#include "results/shared_state.h"
#include "tests/frontend/entry_run.h"
#include "tests/platform/gui_driver.h"
#include "tests/support/scripted_platform.h"

namespace {

// Drives the end of a run through run_win_main and checks what happens after the message loop
// stops. end_by performs one of three endings on the main dialog's window, and a parameterized
// test runs each one with the tables sized as a load leaves them. It expects exit code 0, every
// dialog object released, the tables emptied and no message box shown. Two further tests start
// viewers through view_saved_file and end one by hand. The first checks the termination question
// with a scripted answer; the second uses the real message box, driven by a GuiDriver that tries
// Escape and the close box before clicking an answer.
enum class Ending { escape_key, close_box, exit_button };

// Must be called from inside the run_win_main body while the main dialog still has a window; a
// failed ASSERT returns only from end_by, so the ending is then skipped.
void end_by(Ending ending)
{
    QWidget* window = dialog_window(main_dialog);
    ASSERT_NE(window, nullptr);
    switch (ending) {
    case Ending::escape_key:
        QTest::keyClick(window, Qt::Key_Escape);
        break;
    case Ending::close_box:
        // close() delivers a close event to the window, the same event the close box produces.
        window->close();
        break;
    case Ending::exit_button:
        QTest::mouseClick(dialog_control_widget(main_dialog, EXIT_BUTTON), Qt::LeftButton);
        break;
    }
}

// Gives each parameter a readable suffix for the generated test names, such as
// Ways/EndOfRun.EndsTheLoop…/EscapeKey; the final return keeps every path returning a value.
std::string ending_name(const ::testing::TestParamInfo<Ending>& info)
{
    switch (info.param) {
    case Ending::escape_key: return "EscapeKey";
    case Ending::close_box: return "CloseBox";
    case Ending::exit_button: return "ExitButton";
    }
    return "Unknown";
}

class EndOfRun : public ::testing::TestWithParam<Ending> {};

TEST_P(EndOfRun, EndsTheLoopWithZeroReleasesTheDialogsAndFreesTheTables)
{
    ScriptedPlatform script;  // no viewer ran: no question
    StartDirectory start(false);
    const int code = run_win_main([] {
        node_table.resize(4);  // as a load leaves them
        element_table.resize(2);
        support_table.resize(1);
        end_by(GetParam());
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(main_dialog.window, nullptr);
    // The three pages are checked along with the main dialog because all of them are released;
    // streaming template_id names the dialog that failed.
    for (DialogObject* d : {&main_dialog, &displacement_page, &stress_page, &reaction_page}) {
        EXPECT_EQ(d->window, nullptr);
        EXPECT_TRUE(d->controls.empty()) << d->template_id;
    }
    EXPECT_TRUE(node_table.empty());
    EXPECT_TRUE(element_table.empty());
    EXPECT_TRUE(support_table.empty());
    EXPECT_TRUE(script.shown_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, EndOfRun,
                         ::testing::Values(Ending::escape_key, Ending::close_box, Ending::exit_button),
                         ending_name);

TEST(EndOfRunWithViewers, AsksAboutTheRunningViewersAfterTheLoop)
{
    // Each answer runs the whole program again with its own script and start directory, so
    // processes and boxes from one run cannot reach the other.
    for (MessageBoxAnswer answer : {MB_YES, MB_NO}) {
        SCOPED_TRACE(answer == MB_YES ? "Yes" : "No");
        ScriptedPlatform script;
        StartDirectory start(false);
        // The question says three: four viewers start and starts[2] is ended before exit. The
        // callback runs while the box is shown and checks that the main window is already gone.
        script.expect_box({"3 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?",
                           "PostProcessor Message", MessageBoxButtons::yes_no,
                           MessageBoxIcon::information, false, answer,
                           [] { EXPECT_EQ(main_dialog.window, nullptr) << "asked after the loop"; }});
        const int code = run_win_main([&script] {
            for (int i = 0; i < 4; ++i)
                view_saved_file(main_dialog, VIEW_BUTTON, REASON_CLICKED);
            script.end_child(script.starts[2].id);  // closed by the user
            end_by(Ending::exit_button);
        });
        EXPECT_EQ(code, 0);
        // Yes terminates the viewers still running, in start order and skipping starts[2]; No
        // terminates none.
        const std::vector<ProcessId> ended =
            answer == MB_YES ? std::vector<ProcessId>{script.starts[0].id, script.starts[1].id,
                                                      script.starts[3].id}
                             : std::vector<ProcessId>{};
        EXPECT_EQ(script.terminated, ended);
    }
}

// The question itself, in the real message box: Escape and the close box,
// as the window system delivers them, leave it open; the viewers' fate is
// the answer the user clicks.
TEST(EndOfRunWithViewers, TheQuestionWaitsForYesOrNo)
{
    for (QMessageBox::StandardButton clicked : {QMessageBox::Yes, QMessageBox::No}) {
        SCOPED_TRACE(clicked == QMessageBox::Yes ? "Yes" : "No");
        ScriptedPlatform script;
        // Copies the current table and replaces only the message box entry, so a real QMessageBox
        // appears while every other call stays scripted.
        PlatformCalls calls = platform_calls();
        calls.message_box = system_platform_calls().message_box;
        set_platform_calls(calls);  // the scripted table comes back with script
        StartDirectory start(false);
        int ticks_open = 0;
        // The second step returns true only on its 21st call, so the box stays open after Escape
        // and close for a while before the third step looks for it.
        GuiDriver driver({
            [] {
                QMessageBox* box = visible_window<QMessageBox>("PostProcessor Message");
                if (!box || !QTest::qWaitForWindowActive(box))
                    return false;
                QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
                box->windowHandle()->close();
                return true;
            },
            [&] { return ++ticks_open > 20; },
            [&] {
                QMessageBox* box = visible_window<QMessageBox>("PostProcessor Message");
                EXPECT_NE(box, nullptr) << "Escape or the close box answered the question";
                EXPECT_TRUE(script.terminated.empty());
                if (box)
                    box->button(clicked)->click();
                return true;
            },
        });
        const int code = run_win_main([] {
            // Two viewers start and none is ended, so Yes must terminate both.
            for (int i = 0; i < 2; ++i)
                view_saved_file(main_dialog, VIEW_BUTTON, REASON_CLICKED);
            end_by(Ending::exit_button);
        });
        EXPECT_EQ(code, 0);
        // A finished driver shows that all three steps ran, so the question was answered by the
        // clicked button.
        EXPECT_TRUE(driver.finished());
        const std::vector<ProcessId> ended = clicked == QMessageBox::Yes
                                                 ? std::vector<ProcessId>{script.starts[0].id, script.starts[1].id}
                                                 : std::vector<ProcessId>{};
        EXPECT_EQ(script.terminated, ended);
    }
}

}  // namespace
