/*
 * Replaces the program's platform calls with answers that need no user: the file choosers return
 * fixed paths, and any message box or process end marks the run as failed. install_bench_platform
 * stores the paths in file-level state before installing the table, so later chooser calls see
 * them, and bench_platform_failed reads the flag the box handler sets.
 */
#include "bench/bench_platform.h"

#include <unistd.h>

#include <cstdio>

#include "platform/gui/platform_calls.h"

namespace {

std::string picked_directory;
std::string picked_report;
bool failed = false;

MessageBoxAnswer answer_box(QWidget*, const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                            MessageBoxIcon)
{
    std::fprintf(stderr, "message box \"%s\": %s\n", caption.c_str(), text.c_str());
    failed = true;
    // Gives the refusing answer the buttons allow: OK for an OK box, No for yes/no, Cancel
    // otherwise.
    return buttons == MessageBoxButtons::ok ? MB_OK : buttons == MessageBoxButtons::yes_no ? MB_NO : MB_CANCEL;
}

bool answer_chooser(const FileChooserRequest& request, std::string& chosen)
{
    // The save's chooser proposes the report's own name; the load's comdin.dat.
    chosen = request.proposed_name == "comdin.dat" ? picked_directory + "comdin.dat" : picked_report;
    return true;
}

void end_run(int code)
{
    std::fprintf(stderr, "the program ended with code %d\n", code);
    std::fflush(nullptr);
    ::_exit(code == 0 ? 3 : code);
}

}  // namespace

void install_bench_platform(const std::string& working_directory, const std::string& report_path)
{
    picked_directory = working_directory;
    picked_report = report_path;
    // Cleared here so each install starts with no failure recorded.
    failed = false;
    PlatformCalls calls = system_platform_calls();
    calls.message_box = answer_box;
    calls.choose_file = answer_chooser;
    calls.end_process = end_run;
    set_platform_calls(calls);
}

bool bench_platform_failed()
{
    return failed;
}
