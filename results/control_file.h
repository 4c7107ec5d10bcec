// The control file comdin.dat of a working directory: counts, restraint and
// elastic-support records, load law, time step and step count, dynamic-load
// parameters, title-file path, unit names and language text.
#pragma once

#include <string>

// Reads directory + "comdin.dat" (directory ends with '/') on the given unit
// into control_data, restraint_flags and elastic_constants. Returns only when
// the whole file up to its last group has been read; every failure ends the
// program through fatal_io_error, fatal_memory_error or fatal_data_error.
// A number the file leaves without a value keeps the previous load's value.
void read_control_file(int unit, const std::string& directory);
