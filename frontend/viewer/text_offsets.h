// Offsets into the whole shown text, as screen readers count it: UTF-16
// units from the text's start, one LF between lines. Made from the index
// and the bytes, never by decoding lines: a count of the file's bytes in
// blocks, each block counted once and only when a question reaches it; a
// line that is not plain UTF-8 counts as the index says it shows. A
// question then costs a part of one block, however long the lines or many
// the lines before.
#pragma once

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
    // The units before a line's start or end, or a byte inside a UTF-8 line.
    int64_t units_before(int64_t byte);
    // The units before a mark's line.
    int64_t units_before_mark(int64_t mark);
    // Bytes minus units from the text's start to `byte`, and from one byte
    // to another: the bytes of UTF-8 and of breaks counted, a line of
    // another encoding taken whole where it ends, its bytes not looked at.
    int64_t surplus_before(int64_t byte);
    int64_t surplus_between(int64_t from, int64_t to) const;

    const TextDocument& doc_;
    std::vector<int64_t> block_surplus_ = {0};  // before each counted block's start
};
