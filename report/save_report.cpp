// The frame of the save report: open, the parts in order, the closing
// record, close; every failure on the way is reported.
#include "report/save_report.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "report/report_sections.h"

namespace {

std::string write_error_text(const std::string& path, const std::string& cause)
{
    return "Cannot write the report file " + path + ": " + cause;
}

std::string write_error_text(const std::string& path, int error_number)
{
    return write_error_text(path, std::strerror(error_number));
}

// The report's file, refused unless it is a regular file or a new one.
std::FILE* open_report_file(const std::string& path, std::string& error)
{
    std::string cause;
    const int fd = create_or_replace_regular_file(path, cause);
    if (fd < 0) {
        error = write_error_text(path, cause);
        return nullptr;
    }
    errno = 0;
    // If fdopen fails the descriptor is closed here, since no stream owns it yet; errno is reset
    // first so a stale value is not reported.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        error = write_error_text(path, errno != 0 ? errno : EIO);
        ::close(fd);
    }
    return file;
}

void write_report(RecordWriter& w, const std::string& path, const ReportOptions& options)
{
    const ReportCaptions& captions = report_captions(options.language);
    // Widths are taken once, so every section lays out numbers with the same field sizes.
    const ReportWidths widths = report_widths();
    write_report_heading(w, path, options, captions, widths);
    if (options.displacement_section)
        write_displacement_section(w, captions, widths);
    if (options.stress_section)
        write_stress_section(w, captions, widths);
    if (options.reaction_section)
        write_reaction_sections(w, captions, widths);
    // The closing record is written whatever sections were chosen.
    put_text(w, captions.closing);
    record_break(w);
}

} // namespace

bool write_report_file(const std::string& path, const ReportOptions& options, std::string& error)
{
    std::FILE* file = open_report_file(path, error);
    if (!file)
        return false;
    RecordWriter w;
    w.file = file;
    write_report(w, path, options);
    // After the last record_break the whole output is finished, so this hands everything left to
    // the file.
    flush_records(w);
    int error_number = w.error_number;
    // Only the first failure is kept: errno is cleared before each call, and EIO is used when a
    // call fails without setting it.
    errno = 0;
    if (std::fflush(file) != 0 && error_number == 0)
        error_number = errno != 0 ? errno : EIO;
    // ferror reports an error noted on the stream by any earlier call.
    if (std::ferror(file) && error_number == 0)
        error_number = EIO;
    errno = 0;
    // fclose runs even after an earlier failure, so the stream is always released.
    if (std::fclose(file) != 0 && error_number == 0)
        error_number = errno != 0 ? errno : EIO;
    if (error_number != 0) {
        error = write_error_text(path, error_number);
        return false;
    }
    error.clear();
    return true;
}
