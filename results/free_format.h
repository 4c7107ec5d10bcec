// Reading a text file the way the solver writes its control file: free-format
// (list-directed) groups of numbers, and texts of one whole line each.
//
// A group starts at the next line not yet read and takes values until each of
// its items has one or a slash ends it; the rest of its last line is skipped.
// Values are separated by blanks, tabs, line ends or one comma with blanks
// around it; two commas in a row (or a comma first in the group) give a null
// value, "r*v" is r copies of v and "r*" is r null values. An item that gets no
// value keeps what it held. Every failure ends the program through
// fatal_io_error with the file's unit and full path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "results/fixed_text.h"

struct FreeFormatFile {
    std::ifstream stream;
    int unit = 0;
    std::string path;

    // The line being read, without its line end, and the next character in it.
    std::string line;
    std::size_t position = 0;
    bool line_open = false;

    // State of the group being read.
    bool group_ended = false;  // a slash ended it
    bool after_comma = true;   // a comma, or the group's start, comes before the next value
    int64_t repeats_left = 0;  // copies of a repeated value still to hand out
    bool repeat_is_null = false;
    std::string repeat_value;
};

// Opens the file for reading: error 29 when it does not exist, 9 when it
// exists but cannot be opened.
void open_free_format_file(FreeFormatFile& file, int unit, const std::string& path);
void close_free_format_file(FreeFormatFile& file);

// Starts a group on the next line not yet read.
void begin_group(FreeFormatFile& file);
// Skips what is left of the line on which the group ended.
void end_group(FreeFormatFile& file);

// The group's next item. True when a value was given and stored; false for a
// null value or after a slash, leaving the target as it was. Error 59 for a
// value of no allowed form, 64 for one outside the target's range, 24 when
// the file ends first.
bool read_integer_value(FreeFormatFile& file, int32_t& target);
bool read_real_value(FreeFormatFile& file, float& target);

// The next whole line as it stands (leading blanks and tabs kept, the CR of a
// CR LF line end dropped). Error 24 when the file has no more lines.
std::string read_text_line(FreeFormatFile& file);

template <std::size_t N>
void read_text_value(FreeFormatFile& file, FixedText<N>& target)
{
    assign_fixed_text(target, read_text_line(file));
}

// Conversions of one value's text, exposed for the tests. They return 0 when
// the value is stored, otherwise the error number (59 or 64).
int convert_integer_value(const std::string& text, int32_t& target);
int convert_real_value(const std::string& text, float& target);
