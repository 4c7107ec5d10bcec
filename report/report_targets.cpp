// What the SAVE handler asks before it writes: whether the chosen file is
// one the loaded analysis needs, and the run date of that analysis.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "report/save_report.h"

namespace {

std::string real_path(const std::string& path)
{
    // Called with a null buffer, realpath allocates the result, which is freed after copying; any
    // failure, such as a missing file, gives an empty string.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string text(resolved);
    std::free(resolved);
    return text;
}

// The canonical form of a path; for a file that does not exist yet, its
// canonical directory followed by its name.
std::string canonical_path(const std::string& path)
{
    std::string resolved = real_path(path);
    if (!resolved.empty())
        return resolved;
    const std::size_t slash = path.find_last_of('/');
    // Examples: "out.txt" gives directory ".", "/out.txt" gives "/", and "a/b/out.txt" gives
    // "a/b".
    const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    resolved = real_path(directory);
    // An unresolvable directory leaves the path as given, so the comparison falls back to its
    // spelling.
    if (resolved.empty())
        return path;
    // The root case avoids a doubled slash such as "//name".
    return resolved == "/" ? "/" + name : resolved + "/" + name;
}

bool same_file(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    // Only when both files exist are they compared by device and inode, which also matches hard
    // links.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return canonical_path(a) == canonical_path(b);
}

std::string in_directory(const std::string& directory, const char* name)
{
    // An empty directory gives the bare name, and a trailing slash is not doubled.
    if (directory.empty() || directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

} // namespace

bool is_protected_report_target(const std::string& chosen_path, const std::string& working_directory,
                                const std::string& title_file_path_resolved,
                                const std::string& language_file_path)
{
    static const char* const input_files[] = {"comdin.dat", "nei.unf", "u01.unf", "elem0.unf", "el.unf", "p.unf"};
    std::vector<std::string> protected_files;
    for (const char* name : input_files)
        protected_files.push_back(in_directory(working_directory, name));
    // Empty paths are left out, so an absent title or language file never matches.
    if (!title_file_path_resolved.empty())
        protected_files.push_back(title_file_path_resolved);
    if (!language_file_path.empty())
        protected_files.push_back(language_file_path);

    // The first match ends the search.
    for (const std::string& file : protected_files)
        if (same_file(chosen_path, file))
            return true;
    return false;
}

bool run_date_of(const std::string& working_directory, std::time_t& when)
{
    return file_modification_time(in_directory(working_directory, "u01.unf"), when);
}
