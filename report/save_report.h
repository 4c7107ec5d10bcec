// The save report: the problem data and the chosen result sections of the
// loaded working directory, written as CR LF text with English or Romanian
// captions. Reads the shared tables of results/shared_state.h only.
#pragma once

#include <ctime>
#include <string>

#include "platform/files.h"

enum class ReportLanguage { english, romanian };

struct ReportOptions {
    bool displacement_section = false;  // SAVE_DISPLACEMENT_CHECK ticked
    bool stress_section = false;        // SAVE_STRESS_CHECK ticked
    bool reaction_section = false;      // SAVE_REACTION_CHECK ticked
    ReportLanguage language = ReportLanguage::english;
    LocalTime now;                      // the current date and time, read once by the caller
    std::time_t run_date = 0;           // modification time of the working directory's u01.unf
};

// Creates or replaces the file at path and writes the whole report into it.
// Returns false, with a message naming the file and the cause in error, when
// the file cannot be created or any part of it (the close included) cannot be
// written; a false return means the report is not to be offered for viewing.
bool write_report_file(const std::string& path, const ReportOptions& options, std::string& error);

// True when chosen_path names one of the loaded directory's input files
// (comdin.dat, nei.unf, u01.unf, elem0.unf, el.unf, p.unf), the problem-title
// file or language.dat. Paths are compared in canonical form, and by device
// and inode where both files exist, so links and "../" spellings are caught.
bool is_protected_report_target(const std::string& chosen_path, const std::string& working_directory,
                                const std::string& title_file_path_resolved,
                                const std::string& language_file_path);

// The run date of the analysis: the modification time of
// working_directory + "u01.unf". False (when unchanged) when it cannot be read.
bool run_date_of(const std::string& working_directory, std::time_t& when);
