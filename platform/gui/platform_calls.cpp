/*
 * Keeps one process-wide table of function pointers, filled with the Qt and POSIX implementations
 * on first use, and forwards each free call through it. set_platform_calls swaps the whole table,
 * so later calls reach the replacement.
 */
#include "platform/gui/platform_calls.h"

#include <cstdio>
#include <unistd.h>

#include "platform/gui/file_chooser.h"
#include "platform/gui/message_box.h"
#include "platform/gui/processes.h"

PlatformCalls system_platform_calls()
{
    PlatformCalls calls;
    calls.message_box = qt_message_box;
    calls.choose_file = qt_choose_file;
    calls.start_process = posix_start_process;
    calls.process_running = posix_process_running;
    calls.terminate_process = posix_terminate_process;
    calls.end_process = posix_end_process;
    calls.executable_directory = proc_executable_directory;
    return calls;
}

namespace {
PlatformCalls& table()
{
    // A function-local static builds the table on its first use, whichever of the calls comes
    // first.
    static PlatformCalls calls = system_platform_calls();
    return calls;
}
}

const PlatformCalls& platform_calls()
{
    return table();
}

PlatformCalls set_platform_calls(const PlatformCalls& calls)
{
    // Copied before the assignment, so the caller can reinstall it afterwards.
    PlatformCalls previous = table();
    table() = calls;
    return previous;
}

MessageBoxAnswer message_box(QWidget* owner, const std::string& text, const std::string& caption,
                             MessageBoxButtons buttons, MessageBoxIcon icon)
{
    return table().message_box(owner, text, caption, buttons, icon);
}

bool choose_file(const FileChooserRequest& request, std::string& chosen)
{
    return table().choose_file(request, chosen);
}

ProcessId start_process(const std::string& program, const std::vector<std::string>& arguments)
{
    return table().start_process(program, arguments);
}

bool process_running(ProcessId id)
{
    return table().process_running(id);
}

bool terminate_process(ProcessId id)
{
    return table().terminate_process(id);
}

void end_process(int code)
{
    table().end_process(code);
    // Called directly, not through the table, so a replacement that returns cannot keep the
    // process alive; one that throws skips this line.
    posix_end_process(code);
}

std::string executable_directory()
{
    return table().executable_directory();
}
