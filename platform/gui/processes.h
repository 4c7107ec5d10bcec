// The POSIX calls behind the process members of platform_calls().
#pragma once

#include "platform/gui/platform_calls.h"

ProcessId posix_start_process(const std::string& program, const std::vector<std::string>& arguments);
bool posix_process_running(ProcessId id);
bool posix_terminate_process(ProcessId id);
[[noreturn]] void posix_end_process(int code);
// From /proc/self/exe.
std::string proc_executable_directory();
