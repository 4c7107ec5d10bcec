// The fatal I/O error: every unrecoverable failure to open, read or write a
// file ends here, with its number, its catalogue text, the unit and the full
// path. The front end installs a handler that shows the message box; tests
// install one that throws instead of ending the process.
#pragma once

#include <cstdint>
#include <string>

// The message text, e.g. "Error 36: attempt to access non-existent record,
// unit 2, file /data/Case1/el.unf". Errors 41 and 179 carry no unit or file.
std::string fatal_error_text(int number, int unit, const std::string& path);

using FatalErrorHandler = void (*)(int number, const std::string& text);

// The handler must not return; if it does, the process ends with code 1.
void set_fatal_error_handler(FatalErrorHandler handler);

[[noreturn]] void fatal_io_error(int number, int unit, const std::string& path);
// A value outside what the program can handle (ndof other than 2 or 3, a
// negative count, a node or element number out of range): names the file
// and the value. Text: "Invalid data in file <path>: <problem>".
[[noreturn]] void fatal_data_error(const std::string& path, const std::string& problem);
// Errors without a unit: 41 (insufficient virtual memory), 179 (array size overflow).
[[noreturn]] void fatal_memory_error(int number);
