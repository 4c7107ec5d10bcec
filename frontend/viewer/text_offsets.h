// Offsets into the whole shown text, as screen readers count it: UTF-16
// units from the text's start, one LF between lines. Made from the index
// and the bytes, never by decoding lines: a count of the file's bytes in
// blocks, each block counted once and only when a question reaches it, and
// a correction for each line that is not plain UTF-8. A question then costs
// a part of one block, however long the lines or many the lines before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/viewer/document_text.h"

class TextOffsets {
public:
    explicit TextOffsets(const TextDocument& doc) : doc_(doc) {}

    // The units of the whole text.
    int64_t count();
    // A position's offset, its column clamped to its line.
    int64_t offset(TextPosition position);
    // The position at an offset, clamped to the text.
    TextPosition position(int64_t offset);
    // A line's length in columns.
    int64_t line_units(int64_t line);
    // The byte where a position's column starts in its line (the line's
    // end at most, never inside a character), as offset_of(doc, position)
    // finds it, but by the blocks: a column far into a long line costs no
    // walk over the line.
    int64_t byte_of(TextPosition position);
    // The column where a byte of a line starts (a character's first byte).
    int64_t column_of(const LineSpan& span, int64_t byte);

private:
    // The units before a line's start or end (a byte where no line of
    // another encoding goes on).
    int64_t units_before(int64_t byte);
    // The units before a mark's line.
    int64_t units_before_mark(int64_t mark);
    // Bytes minus units from the text's start to `byte`.
    int64_t surplus_before(int64_t byte);
    // The lines of another encoding that end at or before `byte`: their
    // shown units less those their bytes count as UTF-8.
    int64_t corrections_before(int64_t byte);

    const TextDocument& doc_;
    std::vector<int64_t> block_surplus_ = {0};  // before each counted block's start
    // The lines of doc_.other_lines in runs of a few (of at most a block's
    // bytes but for the last line): each run's first line and the
    // corrections before it. A file of millions of such lines then keeps
    // few of these.
    struct CorrectedRun {
        std::size_t first = 0;
        int64_t before = 0;
    };
    std::vector<CorrectedRun> runs_ = {{}};
};
