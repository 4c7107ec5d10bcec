#include "report/report_records.h"

#include <cerrno>

namespace {

// Records are handed to the file in blocks of about this size.
constexpr std::size_t flush_threshold = 1 << 16;

} // namespace

void put_text(RecordWriter& w, std::string_view text)
{
    if (w.position > w.record.size())
        w.record.append(w.position - w.record.size(), ' ');
    w.record.append(text);
    w.position = w.record.size();
}

void put_column(RecordWriter& w, int c)
{
    const std::size_t target = c > 1 ? std::size_t(c - 1) : 0;
    if (target >= w.position)
        w.position = target;
    else
        w.position += 1;
}

void put_skip(RecordWriter& w, int n)
{
    if (n > 0)
        w.position += std::size_t(n);
}

void record_break(RecordWriter& w)
{
    w.output += w.record;
    w.output += "\r\n";
    w.record.clear();
    w.position = 0;
    if (w.file && w.output.size() >= flush_threshold)
        flush_records(w);
}

void put_free_format_line(RecordWriter& w, std::string_view text)
{
    put_text(w, " ");
    put_text(w, text);
    record_break(w);
}

void flush_records(RecordWriter& w)
{
    if (!w.file || w.output.empty())
        return;
    if (w.error_number == 0) {
        errno = 0;
        if (std::fwrite(w.output.data(), 1, w.output.size(), w.file) != w.output.size())
            w.error_number = errno != 0 ? errno : EIO;
    }
    w.output.clear();
}
