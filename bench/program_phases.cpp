/*
 * Times the program's own BEGIN and SAVE handlers offscreen, each inside run_in_child with a
 * record it fills, passed along with its size. run_program_with starts a QApplication in a start
 * directory of its own, installs the bench platform and queues a step that clicks real buttons and
 * chains later steps through when_idle; end_run then closes the main dialog, which ends win_main's
 * loop. Failures inside the loop go through run_failure rather than exceptions. run_program_parts
 * swaps BEGIN's callback for timed_load_steps, which reads parts_record and parts_directory, so
 * both must be set before the program starts.
 */
#include "bench/program_phases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "bench/bench_data.h"
#include "bench/bench_phases.h"
#include "bench/bench_platform.h"
#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/handlers.h"
#include "frontend/load_progress.h"
#include "frontend/startup.h"
#include "platform/files.h"
#include "report/save_report.h"
#include "resources/control_ids.h"
#include "results/control_file.h"
#include "results/shared_state.h"

namespace {


// Why the run inside the message loop failed; exceptions do not cross the loop.
std::string run_failure;

// Ends the program's run: the main dialog goes, and with it the loop.
void end_run(const std::string& failure = {})
{
    // Only the first failure is kept; a later plain end_run() with an empty text leaves it as it
    // is.
    if (run_failure.empty())
        run_failure = failure;
    DLGEXIT(main_dialog);
}

// When the control is not a button or is disabled, the run ends with a failure and false comes
// back, so the caller only has to return.
bool click(DialogObject& dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog_control_widget(dialog, id));
    if (!button || !button->isEnabled()) {
        end_run("button " + std::to_string(id) + " cannot be clicked");
        return false;
    }
    button->click();
    return true;
}

// Runs `then` once the loop has handled what is pending (layouts, paints).
void when_idle(std::function<void()> then)
{
    // The second pass handles events the first pass posted, such as repaints after a layout.
    QTimer::singleShot(0, [then] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        then();
    });
}

// Starts the program in a start directory of its own (no language file, no
// images) and runs step inside its message loop; step must end the main
// dialog. Throws when the program did not run through.
void run_program_with(const std::string& directory, const std::string& report_path, std::function<void()> step)
{
    // An existing QT_QPA_PLATFORM setting is kept; only an unset one becomes offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Two levels up from the working directory: for data/cases/big the start is data/start.
    const std::string start = std::filesystem::path(directory).parent_path().parent_path().string() + "/start";
    std::filesystem::create_directories(start);
    change_directory(start);
    int argc = 1;
    char name[] = "program_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    install_bench_platform(directory, report_path);
    // run_failure is namespace-level and outlives a run, so it is cleared for each one.
    run_failure.clear();
    QTimer::singleShot(0, step);
    // A nonzero return, a failure recorded by the bench platform, or one recorded through end_run
    // each count as the program not running through.
    if (win_main(SHOW_NORMAL) != 0 || bench_platform_failed() || !run_failure.empty())
        throw std::runtime_error("the program did not run through" +
                                 (run_failure.empty() ? std::string() : ": " + run_failure));
}

int64_t file_bytes(const std::string& path)
{
    std::error_code e;
    const auto n = std::filesystem::file_size(path, e);
    // -1 for a missing or unreadable file, so the caller's check for at most zero also catches an
    // empty report.
    return e ? -1 : int64_t(n);
}

// What the breakdown's BEGIN handler measures.
ProgramParts* parts_record = nullptr;
std::string parts_directory;

// Replaces BEGIN's registered handler and runs its load steps with a clock around each: the
// control file, the results under the progress dialog, then the three page set-ups. It also sets
// loaded_flag and enables SAVE and the result tabs itself.
void timed_load_steps(DialogObject& dialog, int control_id, int reason)
{
    ProgramParts& p = *parts_record;
    // The directory comes from parts_directory, set in the child before the program started,
    // instead of from a chooser.
    working_directory = parts_directory;
    change_directory(working_directory);
    double t = seconds_now();
    read_control_file(1, working_directory);
    p.control = seconds_now() - t;
    t = seconds_now();
    read_results_with_progress(dialog);
    p.load_core = seconds_now() - t;
    loaded_flag = 1;
    DLGSTOREFLAG(dialog, SAVE_BUTTON, true, PROP_ENABLED);
    DLGSTOREFLAG(dialog, RESULT_TABS, true, PROP_ENABLED);
    DLGSTOREINT(dialog, RESULT_TABS, 1, PROP_STATE);
    // p.pages keeps the order displacement, stress, reaction, which program_bench's labels follow.
    void (*const setups[3])(DialogObject&, int, int) = {setup_displacement_page, setup_stress_page,
                                                         setup_reaction_page};
    DialogObject* pages[3] = {&displacement_page, &stress_page, &reaction_page};
    for (int i = 0; i < 3; ++i) {
        t = seconds_now();
        setups[i](*pages[i], control_id, reason);
        p.pages[i] = seconds_now() - t;
    }
}

}  // namespace

ProgramRun run_program(const std::string& directory, const std::string& report_path)
{
    ProgramRun run;
    // The report is removed first, so report_bytes measures only this run's file.
    std::filesystem::remove(report_path);
    run.ok = run_in_child(
        [&](void* into) {
            ProgramRun& r = *static_cast<ProgramRun*>(into);
            run_program_with(directory, report_path, [&r] {
                r.start_rss_kb = status_kb("VmRSS:");
                const double t0 = seconds_now();
                if (!click(main_dialog, BEGIN_BUTTON))
                    return;
                // Timing stops only once the loop is idle, so load_and_pages covers the handler
                // and the events it left.
                when_idle([&r, t0] {
                    r.load_and_pages = seconds_now() - t0;
                    r.load_peak_kb = status_kb("VmHWM:");
                    // Without loaded_flag SAVE is never clicked and the run ends as a failure.
                    if (!is_set(loaded_flag))
                        return end_run("the load did not finish");
                    const double t1 = seconds_now();
                    if (!click(main_dialog, SAVE_BUTTON))
                        return;
                    when_idle([&r, t1] {
                        r.save = seconds_now() - t1;
                        r.save_peak_kb = status_kb("VmHWM:");
                        end_run();
                    });
                });
            });
        },
        &run, sizeof run);
    // Read after the child has ended; an absent or empty report marks the run failed even when the
    // child succeeded.
    run.report_bytes = file_bytes(report_path);
    if (run.report_bytes <= 0)
        run.ok = false;
    return run;
}

ProgramParts run_program_parts(const std::string& directory, const std::string& report_path)
{
    ProgramParts parts;
    std::filesystem::remove(report_path);
    parts.ok = run_in_child(
        [&](void* into) {
            ProgramParts& p = *static_cast<ProgramParts*>(into);
            parts_record = &p;
            parts_directory = directory;
            run_program_with(directory, report_path, [&p, report_path] {
                // With the callback replaced, the click below runs timed_load_steps instead of the
                // normal handler.
                DLGREGISTERCALLBACK(main_dialog, BEGIN_BUTTON, timed_load_steps);
                const double clicked = seconds_now();
                if (!click(main_dialog, BEGIN_BUTTON))
                    return;
                const double t0 = seconds_now();
                // Covers the whole synchronous click, meaning the handler and the layer's writes
                // of its stores; program_bench subtracts the timed parts to get those writes.
                p.click = t0 - clicked;
                when_idle([&p, t0, report_path] {
                    p.events = seconds_now() - t0;
                    ReportOptions options;
                    options.displacement_section = options.stress_section = options.reaction_section = true;
                    options.now = local_time_now();
                    run_date_of(working_directory, options.run_date);
                    std::string error;
                    const double t1 = seconds_now();
                    // A failing writer ends the run with its error text, which run_program_with
                    // then throws.
                    if (!write_report_file(report_path, options, error))
                        return end_run(error);
                    p.report = seconds_now() - t1;
                    end_run();
                });
            });
        },
        &parts, sizeof parts);
    return parts;
}
