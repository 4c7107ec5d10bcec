#include "report/report_records.h"

#include <cerrno>

#include "results/number_text.h"

namespace {

// Records are handed to the file in blocks of about this size: a large
// report goes out in a few large writes.
constexpr std::size_t flush_threshold = std::size_t(1) << 20;

std::size_t record_length(const RecordWriter& w)
{
    return w.output.size() - w.record_begin;
}

// Blanks up to the current position, then room for n characters; the field
// is ended by end_field.
char* field_room(RecordWriter& w, std::size_t n)
{
    const std::size_t at = w.output.size() + (w.position > record_length(w) ? w.position - record_length(w) : 0);
    w.output.resize(at + n, ' ');
    return w.output.data() + at;
}

void end_field(RecordWriter& w, const char* end)
{
    w.output.resize(std::size_t(end - w.output.data()));
    w.position = record_length(w);
}

} // namespace

void put_number_text(RecordWriter& w, float x, int width, int d)
{
    char* at = field_room(w, number_text_room);
    end_field(w, write_number_text(at, x, width, d));
}

void put_integer_form(RecordWriter& w, int32_t n, int width)
{
    char* at = field_room(w, std::size_t(width > 0 ? width : 0));
    end_field(w, write_integer_form(at, n, width));
}

void put_text(RecordWriter& w, std::string_view text)
{
    if (w.position > record_length(w))
        w.output.append(w.position - record_length(w), ' ');
    w.output.append(text);
    w.position = record_length(w);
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
    w.output += "\r\n";
    w.record_begin = w.output.size();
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
    if (!w.file || w.record_begin == 0)
        return;
    if (w.error_number == 0) {
        errno = 0;
        if (std::fwrite(w.output.data(), 1, w.record_begin, w.file) != w.record_begin)
            w.error_number = errno != 0 ? errno : EIO;
    }
    // The current record, begun or not, stays.
    w.output.erase(0, w.record_begin);
    w.record_begin = 0;
}
