#include "report/report_records.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "results/number_text.h"

namespace {

// Records are handed to the file in blocks of about this size: a large
// report goes out in a few large writes.
constexpr std::size_t flush_threshold = std::size_t(1) << 20;

// Blanks up to a field's position take one copy of this many when fewer.
constexpr std::size_t short_blanks = 16;

// A buffer of at least `capacity` bytes, holding what it held.
[[gnu::noinline]] void grow(RecordBytes& o, std::size_t capacity)
{
    capacity = std::max({o.capacity * 2, capacity, flush_threshold + 4096});
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (o.size > 0)
        std::memcpy(data.get(), o.data.get(), o.size);
    o.data = std::move(data);
    o.capacity = capacity;
}

// Room for n more bytes at the end of the output; returns where they go.
inline char* room(RecordBytes& o, std::size_t n)
{
    if (o.size + n > o.capacity)
        grow(o, o.size + n);
    return o.data.get() + o.size;
}

std::size_t record_length(const RecordWriter& w)
{
    return w.output.size - w.record_begin;
}

// Blanks up to the current position, then room for n characters; the field
// is ended by end_field.
inline char* field_room(RecordWriter& w, std::size_t n)
{
    const std::size_t blanks = w.position > record_length(w) ? w.position - record_length(w) : 0;
    char* at = room(w.output, blanks + short_blanks + n);
    if (blanks <= short_blanks)
        std::memset(at, ' ', short_blanks);
    else
        std::memset(at, ' ', blanks);
    return at + blanks;
}

void end_field(RecordWriter& w, const char* end)
{
    w.output.size = std::size_t(end - w.output.data.get());
    w.position = record_length(w);
}

} // namespace

std::string_view text_of(const RecordBytes& bytes)
{
    return std::string_view(bytes.data.get(), bytes.size);
}

bool operator==(const RecordBytes& bytes, std::string_view text)
{
    return text_of(bytes) == text;
}

std::ostream& operator<<(std::ostream& out, const RecordBytes& bytes)
{
    return out << text_of(bytes);
}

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
    char* at = field_room(w, text.size());
    if (!text.empty())  // an empty view may hold no pointer at all
        std::memcpy(at, text.data(), text.size());
    end_field(w, at + text.size());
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
    std::memcpy(room(w.output, 2), "\r\n", 2);
    w.output.size += 2;
    w.record_begin = w.output.size;
    w.position = 0;
    if (w.file && w.output.size >= flush_threshold)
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
        if (std::fwrite(w.output.data.get(), 1, w.record_begin, w.file) != w.record_begin)
            w.error_number = errno != 0 ? errno : EIO;
    }
    // The current record, begun or not, stays.
    char* data = w.output.data.get();
    std::memmove(data, data + w.record_begin, w.output.size - w.record_begin);
    w.output.size -= w.record_begin;
    w.record_begin = 0;
}
