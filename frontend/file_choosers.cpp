#include "frontend/file_choosers.h"

#include <limits.h>

#include "platform/files.h"

void open_file_dialog(const std::string& initial_directory, const std::vector<FileFilter>& filters,
                      const std::string& title, int filter_index, const std::string& default_extension,
                      std::string& file_buffer, int32_t& status, FileChooserPurpose purpose)
{
    FileChooserRequest request;
    request.title = title;
    request.filters = filters;
    request.filter_index = filter_index;
    request.initial_directory = initial_directory;
    request.proposed_name = file_buffer;
    request.default_extension = default_extension;
    request.purpose = purpose;
    std::string chosen;
    // A path of PATH_MAX characters or more cannot be opened on Linux: the
    // pick fails like a cancel, and the caller's buffer stays as it was.
    if (choose_file(request, chosen) && !chosen.empty() && chosen.size() < std::size_t(PATH_MAX)) {
        file_buffer = chosen;
        status = 1;
    } else {
        status = 0;
    }
}

namespace {

// The directory part of a chosen path, with its final '/'. A bare name (no
// directory at all) lies in the current directory.
std::string directory_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        return path.substr(0, slash + 1);
    std::string current = current_directory();
    if (current.empty() || current.back() != '/')
        current += '/';
    return current;
}

}  // namespace

void choose_working_directory(std::string& directory, int32_t& status)
{
    std::string file_buffer = "comdin.dat";
    open_file_dialog("../work", {{"All files", "*.*"}}, "Select Any File in the Working Directory", 1, "",
                     file_buffer, status);
    if (status > 0)
        directory = directory_of(file_buffer);
}

void choose_save_file(const std::string& initial_directory, const std::string& title,
                      std::string& file_buffer, int32_t& status)
{
    open_file_dialog(initial_directory, {{"Dat Files", "*.dat"}, {"Text Files", "*.txt"}, {"All files", "*.*"}},
                     title, 1, ".", file_buffer, status, FileChooserPurpose::save);
}
