// A text file as the viewer holds it: its bytes, read once, and a sparse
// index of line starts made in one pass. Lines break at LF, CR LF and a lone
// CR; the text after the last break is a line too (empty after a final
// break). Offsets are 64-bit, so files beyond 2 GB work alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/viewer/file_bytes.h"
#include "frontend/viewer/line_encoding.h"

// Every this many lines the index keeps a line start; a line between two is
// found by scanning on from the one before.
inline constexpr int64_t lines_per_mark = 32;

// A line whose encoding is not plain UTF-8: its bytes [begin, end).
struct EncodedLine {
    int64_t begin = 0;
    int64_t end = 0;
    LineEncoding encoding = LineEncoding::utf8;
};

// The encodings of the lines of a block of lines_per_mark lines, two bits a
// line (line k of the block at bits 2k and 2k + 1), for a run of blocks
// alike. Lines that are not UTF-8 then take a small part of the file
// whatever their encodings: a file of Windows-1252 is one run.
struct OtherBlocks {
    int64_t first = 0;       // the run's first block, which starts at marks[first]
    int64_t blocks = 0;
    uint64_t encodings = 0;  // LineEncoding values
};
static_assert(2 * lines_per_mark <= 64, "a block's encodings fit one word");

// One line's bytes: [begin, end) without its break; next is where the
// following line starts (the file's size for the last line).
struct LineSpan {
    int64_t begin = 0;
    int64_t end = 0;
    int64_t next = 0;
};

// A line of at least this many bytes has its span kept by the index: a walk
// over it then costs no scan for its end.
inline constexpr int64_t long_line_bytes = int64_t(1) << 20;

struct TextDocument {
    FileBytes bytes;
    uint64_t serial = 0;          // new at every indexing: tells caches one document from another
    int64_t line_count = 1;
    int64_t longest_line = 0;     // in cells, breaks not counted
    std::vector<int64_t> marks;   // the start of line k * lines_per_mark
    std::vector<OtherBlocks> other_lines;  // in order; every block not listed is UTF-8
    std::vector<LineSpan> long_lines;      // in order: every line of long_line_bytes or more
};

// The first LF or CR at or after from; size when there is none.
int64_t find_line_break(const char* data, int64_t from, int64_t size);

// The line that starts at begin.
LineSpan line_from(const TextDocument& doc, int64_t begin);

// The encoding of the line holding the byte at offset, and that line's
// bytes where it is not UTF-8. A byte before the text (the byte order mark)
// or past a line's end (the LF of a CR LF) counts as UTF-8.
EncodedLine encoded_line_at(const TextDocument& doc, int64_t offset);
LineEncoding encoding_at(const TextDocument& doc, int64_t offset);

// The first line not in UTF-8 that ends after `from` and begins before
// `to`, in order: a walk over [from, to) calls it again from the line's
// end. False when there is none.
bool next_other_line(const TextDocument& doc, int64_t from, int64_t to, EncodedLine& line);

// Decides each line's encoding and indexes the lines of doc.bytes.
void index_document(TextDocument& doc);

// Reads and indexes the file. False, with the reason, when it cannot be read
// or there is not memory enough for it and its index.
bool load_text_document(const std::string& path, TextDocument& doc, std::string& reason);

// The span of a line, 0 <= line < line_count.
LineSpan line_span(const TextDocument& doc, int64_t line);

// The line holding the byte at offset (a break belongs to its line).
int64_t line_of_offset(const TextDocument& doc, int64_t offset);
