/*
 * Builds the text of every fatal error and passes it, with its number, to one replaceable handler.
 * I/O and memory errors take their wording from a numbered catalogue with the unit and path filled
 * in, while data errors carry their own problem text. If the handler returns, the process still
 * ends with code 1.
 */
#include "results/fatal_error.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Numbers not listed fall back to the general I/O text, which still names the unit and file.
const char* catalogue_text(int number)
{
    switch (number) {
    case 9: return "permission to access file denied, unit %d, file %s";
    case 24: return "end-of-file during read, unit %d, file %s";
    case 29: return "file not found, unit %d, file %s";
    case 36: return "attempt to access non-existent record, unit %d, file %s";
    case 39: return "error during read, unit %d, file %s";
    case 41: return "insufficient virtual memory";
    case 59: return "list-directed I/O syntax error, unit %d, file %s";
    case 64: return "input conversion error, unit %d, file %s";
    case 67: return "input statement requires too much data, unit %d, file %s";
    case 179: return "Cannot allocate array - overflow on array size calculation.";
    default: return "I/O error, unit %d, file %s";
    }
}

void default_handler(int, const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::exit(1);
}

FatalErrorHandler current_handler = default_handler;

// The exit after the call covers a handler that returns, which keeps the noreturn promise made to
// every caller.
[[noreturn]] void raise(int number, const std::string& text)
{
    current_handler(number, text);
    std::exit(1);
}

} // namespace

std::string fatal_error_text(int number, int unit, const std::string& path)
{
    std::string text = "Error " + std::to_string(number) + ": ";
    // Only the %d and %s pairs are replaced, so error 24 on unit 2 reads "Error 24: end-of-file
    // during read, unit 2, file " followed by the path.
    for (const char* p = catalogue_text(number); *p; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            text += std::to_string(unit);
            ++p;
        } else if (p[0] == '%' && p[1] == 's') {
            text += path;
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

void set_fatal_error_handler(FatalErrorHandler handler)
{
    // Passing nullptr puts the default handler back, so current_handler is never null.
    current_handler = handler ? handler : default_handler;
}

void fatal_io_error(int number, int unit, const std::string& path)
{
    raise(number, fatal_error_text(number, unit, path));
}

// The unit 0 and the empty path never appear, because the texts of 41 and 179 hold no
// placeholders.
void fatal_memory_error(int number)
{
    raise(number, fatal_error_text(number, 0, ""));
}

void fatal_data_error(const std::string& path, const std::string& problem)
{
    // These errors have no catalogue number, so the handler receives 0.
    raise(0, "Invalid data in file " + path + ": " + problem);
}
