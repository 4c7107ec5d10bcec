// The two file choosers of the program: any file of the working directory
// to load, and the file that receives the save report. Both are open-file
// choosers without an owner window: the program's dialogs stay usable, and
// their handlers may run, while the user chooses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/platform_calls.h"

// Shows one open-file chooser. file_buffer holds the proposed name on entry
// and the chosen full path when the user accepts (it is untouched on a
// cancel); status := 1 when a file was accepted, 0 on cancel or failure.
// A save chooser's accept button reads "Save"; it is an open chooser still.
void open_file_dialog(const std::string& initial_directory, const std::vector<FileFilter>& filters,
                      const std::string& title, int filter_index, const std::string& default_extension,
                      std::string& file_buffer, int32_t& status,
                      FileChooserPurpose purpose = FileChooserPurpose::open);

// Asks for any file in the working directory (title "Select Any File in the
// Working Directory", proposed "comdin.dat", starting in "../work"). On an
// accepted pick, directory := the chosen file's directory, whole, ending
// with '/'; on a cancel it stays as it was. The load passes working_directory.
void choose_working_directory(std::string& directory, int32_t& status);

// Asks for the file of the save report, starting in initial_directory with
// the caller's title and the proposed name in file_buffer; its button says
// "Save". Accepted: the full path is in file_buffer; a cancel leaves
// file_buffer as it was.
void choose_save_file(const std::string& initial_directory, const std::string& title,
                      std::string& file_buffer, int32_t& status);
