/*
 * Works out the plain values of one load. The case number comes from the directory's name, and the
 * input-file check lists the missing files. The language and title files are read through
 * LineReader, the time-step text is built with the number_text writers, and progress counts are
 * scaled to a bar of at most 65535. Only the two file readers touch files, and a file that gives
 * no usable line ends the program through fatal_io_error on unit 1.
 */
#include "results/load_texts.h"

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/files.h"
#include "results/fatal_error.h"
#include "results/number_text.h"

namespace {

std::string without_trailing_blanks(std::string s)
{
    // Only spaces are trimmed, not tabs; an all-blank text becomes empty.
    const std::size_t last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
    return s;
}

// The directory's own name: the text between the last two '/'.
std::string own_name(const std::string& directory)
{
    std::string d = directory;
    if (!d.empty() && d.back() == '/')
        d.pop_back();
    // For example "/runs/Case12/" gives "Case12"; a name without a slash is returned whole.
    const std::size_t slash = d.rfind('/');
    return slash == std::string::npos ? d : d.substr(slash + 1);
}

// Blanks, an optional sign, then digits up to the first other character.
int32_t leading_integer(const std::string& s)
{
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos)
        return 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-')
        negative = s[i++] == '-';
    // The negative limit is 2147483648, so "-2147483648" is exact and "-99999999999" saturates to
    // INT32_MIN.
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > limit)
            value = limit;  // saturate: more digits cannot bring it back
    }
    return static_cast<int32_t>(negative ? -value : value);
}

const char* const input_files[] = {"comdin.dat", "u01.unf", "el.unf", "elem0.unf", "nei.unf"};

// The lines of a text file: LF ends a line, a CR before it is dropped, and
// a last line without LF still counts.
class LineReader {
public:
    explicit LineReader(const std::string& path) : in_(path, std::ios::binary) {}
    bool is_open() const { return in_.is_open(); }
    // Returns true when any character was read, so an empty line still counts and only the end of
    // the file gives false.
    bool next(std::string& line)
    {
        line.clear();
        char c;
        bool any = false;
        while (in_.get(c)) {
            any = true;
            if (c == '\n')
                break;
            line += c;
        }
        // A CR is dropped only as the last character before the LF or the file's end.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return any;
    }

private:
    std::ifstream in_;
};

bool opens(const std::string& path) { return file_exists(path); }

}  // namespace

int32_t load_case_number_of(const std::string& working_directory)
{
    const std::string name = own_name(working_directory);
    // The match is case-sensitive; "Case" with nothing after it gives 0 from leading_integer.
    if (name.compare(0, 4, "Case") != 0)
        return 1;
    return leading_integer(name.substr(4));
}

std::string check_input_files(const std::string& directory, int32_t& count)
{
    const std::string base = without_trailing_blanks(directory);
    std::string list;
    count = 0;
    // Present is whatever is found under the name: a directory or a pipe
    // there is not missing, its read fails with that file's own error.
    for (const char* name : input_files) {
        // The names are appended directly, so the directory must end with '/'.
        if (!path_exists(base + name)) {
            ++count;
            // Each missing name is preceded by a CR: missing el.unf and nei.unf give
            // "\rel.unf\rnei.unf" and a count of 2.
            list += '\r';
            list += name;
        }
    }
    return list;
}

std::string missing_files_message(const std::string& list)
{
    return "Missing files(s):" + without_trailing_blanks(list);
}

std::string time_step_text(float dt, int32_t nsteps)
{
    // NaN fails the comparison and so takes the scaled exponent form.
    const std::string step = tidied_number_text(dt >= 0.001f ? fixed_form(dt, 13, 5)
                                                             : scaled_exponent_form(dt, 13, 5));
    const int width = integer_text_width(nsteps);
    // nsteps - 1 of the most negative count does not fit its field anyway.
    const std::string last = nsteps == std::numeric_limits<int32_t>::min()
                                 ? std::string(width, '*')
                                 : integer_form(nsteps - 1, width);
    // Held whole: a cut here would show a wrong step count.
    return without_trailing_blanks("DT= " + step + "\r" + "IDT= " + without_trailing_blanks(last));
}

int64_t progress_total(int32_t nnodes, int32_t nelem, int32_t nrestr, int32_t nelast, int32_t nsteps)
{
    // Each count is widened before the sum, so the four 32-bit counts are added in 64 bits.
    return (int64_t(nnodes) + nelem + nrestr + nelast) * int64_t(nsteps);
}

int32_t progress_range_max(int64_t total)
{
    if (total <= 0)
        return 0;
    return total > 65535 ? 65535 : static_cast<int32_t>(total);
}

int32_t progress_position(int64_t count, int64_t total)
{
    // Up to 65535 the count is the position itself.
    if (total <= 65535)
        return static_cast<int32_t>(count);
    // For example a total of 131070 and a count of 65535 give 0.5 x 65535 = 32767.5, which lround
    // takes to 32768; counts above 2^24 lose precision in the float.
    const float quotient = static_cast<float>(count) / static_cast<float>(total);
    const float scaled = quotient * 65535.0f;
    return static_cast<int32_t>(std::lround(scaled));
}

bool read_language_file(const std::string& path, FixedText<20>& language_text)
{
    if (!opens(path))
        return false;
    LineReader in(path);
    if (!in.is_open())
        return false;
    std::string line;
    // An empty first line is still a line; only a file with no character at all is fatal.
    if (!in.next(line))
        fatal_io_error(24, 1, path);
    assign_fixed_text(language_text, line);
    return true;
}

bool language_is_romanian(const FixedText<20>& language_text)
{
    return language_text[0] == 'R' || language_text[0] == 'r';
}

std::string resolve_title_path(const std::string& working_directory, const std::string& title_file_path)
{
    // A relative name is joined directly, so the working directory must end with '/'.
    if (!title_file_path.empty() && title_file_path[0] == '/')
        return title_file_path;
    return working_directory + title_file_path;
}

bool read_problem_title(const std::string& path, FixedText<80>& title)
{
    if (!opens(path))
        return false;
    LineReader in(path);
    if (!in.is_open())
        return false;
    std::string line;
    while (in.next(line)) {
        // A line starting with "//" is skipped; the first other line is taken, even if it is
        // empty.
        if (line.compare(0, 2, "//") != 0) {
            assign_fixed_text(title, line);
            return true;
        }
    }
    // Reached when the file has no line that does not start with "//".
    fatal_io_error(24, 1, path);
}

std::string title_failure_message(const std::string& title_file_path)
{
    // The CRs separate the lines of the box.
    return "Can't open (for problem title):\r" + without_trailing_blanks(title_file_path) +
           "\rTile set = Unknown Problem";
}
