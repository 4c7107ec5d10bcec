// What the program takes from the system about files, directories and time.
// POSIX only, no Qt: the load core and the report use it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A regular file exists at this full path.
bool file_exists(const std::string& path);

// Something of any kind (a file, a directory, a pipe ...) is found at this
// full path, following links.
bool path_exists(const std::string& path);

// Opens path for writing: a new file is created, an existing regular file is
// emptied. Anything else under that name (directory, named pipe, device,
// socket) is refused untouched, without an open that could wait for a
// reader. Returns the descriptor, or -1 with the cause in cause.
int create_or_replace_regular_file(const std::string& path, std::string& cause);

// The last-modification time of the file; false when it cannot be read.
bool file_modification_time(const std::string& path, std::time_t& when);

// The process's current directory, empty when the system cannot give it.
std::string current_directory();

// Makes the directory current; false on failure.
bool change_directory(const std::string& path);

// Local calendar time of a moment (in the TZ of the process).
struct LocalTime {
    int year = 0, month = 0, day = 0;      // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int weekday = 0;                       // 0 = Sunday
};
LocalTime local_time_of(std::time_t when);
// The current local date and time, read once.
LocalTime local_time_now();
