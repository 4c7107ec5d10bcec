// The texts and numbers of one load that need no dialog: the load case of
// the picked directory, the input-file check and its message, the language
// and problem-title files, the time-step text and the progress scaling.
#pragma once

#include <cstdint>
#include <string>

#include "results/fixed_text.h"

// The load case of a working directory ending with '/': the number after
// "Case" in the directory's own name (blanks skipped, optional sign, digits
// up to the first other character, 0 without a digit; beyond 32 bits it
// saturates at INT32_MAX or INT32_MIN), or 1 for any other name.
int32_t load_case_number_of(const std::string& working_directory);

// Checks comdin.dat, u01.unf, el.unf, elem0.unf and nei.unf in the directory
// (full paths). Returns, for each missing one in that order, a CR and its
// name; count is the number missing.
std::string check_input_files(const std::string& directory, int32_t& count);
// "Missing files(s):" followed by the list.
std::string missing_files_message(const std::string& list);

// "DT= <time step>" CR "IDT= <last step>", without trailing blanks. The time
// step is fixed 13.5 from 0.001 on, else (NaN too) scaled exponent 13.5,
// tidied; the last step nsteps-1 is written at the width of nsteps.
std::string time_step_text(float dt, int32_t nsteps);

// One unit per node, element and support slot and stored step.
int64_t progress_total(int32_t nnodes, int32_t nelem, int32_t nrestr, int32_t nelast, int32_t nsteps);
// The bar's range maximum: the total, at most 65535 (0 for no units).
int32_t progress_range_max(int64_t total);
// The bar position of a progress count, scaled in 32-bit floats when the
// total exceeds the 16-bit range.
int32_t progress_position(int64_t count, int64_t total);

// Reads the first line of the language file into language_text (cut or
// padded). False, with language_text unchanged, when the file does not open;
// a file without any line is fatal I/O error 24 on unit 1.
bool read_language_file(const std::string& path, FixedText<20>& language_text);
// The first character selects the report language: 'R' or 'r' is Romanian.
bool language_is_romanian(const FixedText<20>& language_text);

// The title file's path: absolute as given, else in the working directory.
std::string resolve_title_path(const std::string& working_directory, const std::string& title_file_path);
// Reads the first line not starting with "//" into title (cut or padded).
// False, with title unchanged, when the file does not open; a file without
// such a line is fatal I/O error 24 on unit 1.
bool read_problem_title(const std::string& path, FixedText<80>& title);
// The text of the box shown when the title file does not open.
std::string title_failure_message(const std::string& title_file_path);
