// Each line of a viewed file in its own encoding. A report mixes texts from
// several files: a UTF-8 problem title beside units written in Windows-1252,
// so one rule for the whole file would show one of them wrong. A line is
// UTF-8 where it is valid UTF-8, else Windows-1252; a letter cut at a
// field's end (an incomplete sequence at the line's end or before a blank)
// leaves a UTF-8 line UTF-8 and shows as one U+FFFD.
#pragma once

#include <QString>

#include <cstdint>

enum class LineEncoding : unsigned char {
    utf8,         // valid UTF-8 throughout
    utf8_cut,     // UTF-8 with letters cut at a field's end
    windows1252,
};

// The bytes of a UTF-8 byte order mark at the start of bytes: 3, or 0 where
// there is none. The file's own mark says how it is written and is no part
// of its first line.
int64_t byte_order_mark_bytes(const char* bytes, int64_t size);

// The encoding of one line's bytes (without its break).
LineEncoding line_encoding_of(const char* bytes, int64_t size);

// The bytes of a letter cut short at `at` of a line of `size` bytes: the
// start of a character that exists, shorter than its lead byte announces
// (utf8_start), then the line's end or a blank. 0 where there is none. A
// UTF-8 line with cuts shows each as one U+FFFD.
int64_t cut_letter_bytes(const char* bytes, int64_t at, int64_t size);

// Columns are UTF-16 units of the shown text: the units of a line's first
// `size` bytes, and the bytes of its first `columns` units (within
// [0, size], never inside a character).
int64_t shown_units(LineEncoding encoding, const char* bytes, int64_t size);
int64_t bytes_of_units(LineEncoding encoding, const char* bytes, int64_t size, int64_t columns);

// The cells of a line's bytes, as line_cells counts them on the text they
// show, counted from the bytes themselves: a line of tens of megabytes is
// measured without being decoded. The encoding is the line's own, as
// line_encoding_of tells it.
int64_t shown_cells(LineEncoding encoding, const char* bytes, int64_t size);

// The text that bytes of a line show.
QString shown_line_text(LineEncoding encoding, const char* bytes, int64_t size);
