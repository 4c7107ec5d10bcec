// Record building for the save report. A record is one CR LF line holding
// the characters written into it; positions passed over by a column or a
// skip become blanks only when something is written after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

// Bytes written and not yet handed to the file. Fields are written straight
// into it, so it grows without filling what it has not yet written; it reads
// as the text it holds.
struct RecordBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
};
std::string_view text_of(const RecordBytes& bytes);
bool operator==(const RecordBytes& bytes, std::string_view text);
std::ostream& operator<<(std::ostream& out, const RecordBytes& bytes);

struct RecordWriter {
    std::FILE* file = nullptr;    // records are flushed here; null keeps them in output
    RecordBytes output;           // finished records not yet flushed, then the current record
    std::size_t record_begin = 0; // where the current record begins in output
    std::size_t position = 0;     // 0-based position of the next field in the current record
    int error_number = 0;         // errno of the first failed write, 0 while all went well
};

// The text at the current position.
void put_text(RecordWriter& w, std::string_view text);
// The number text of x (general form width.d) at the current position,
// written straight into the output.
void put_number_text(RecordWriter& w, float x, int width = 14, int d = 7);
// n in integer form width at the current position.
void put_integer_form(RecordWriter& w, int32_t n, int width);
// The next field begins at position c (1-based). Should the field before
// have run past c (a number or node pair written whole although longer than
// its field), one blank keeps the two apart instead.
void put_column(RecordWriter& w, int c);
// The next field begins n positions further on.
void put_skip(RecordWriter& w, int n);
// Ends the current record (empty when nothing was written into it).
void record_break(RecordWriter& w);
// One blank, then the text, as one record.
void put_free_format_line(RecordWriter& w, std::string_view text = {});
// Writes the finished records to the file, noting the first failure.
void flush_records(RecordWriter& w);
