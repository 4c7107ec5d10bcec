// The shown text of parts of a document, decoded only where asked: a line,
// a range, each line in its own encoding. Columns count UTF-16 units of the
// shown line, as Qt's texts do; a line break shows as LF.
#pragma once

#include <QString>

#include <compare>
#include <cstdint>

#include "frontend/viewer/text_document.h"

struct TextPosition {
    int64_t line = 0;
    int64_t column = 0;
    auto operator<=>(const TextPosition&) const = default;
};

// The bytes [begin, end) of the line `span` as that line shows them.
QString shown_bytes(const TextDocument& doc, const LineSpan& span, int64_t begin, int64_t end);

// A line's length in columns.
int64_t line_length(const TextDocument& doc, int64_t line);
int64_t span_length(const TextDocument& doc, const LineSpan& span);
QString line_text(const TextDocument& doc, int64_t line);

// The byte offset of a position (the end of its line at most) and back.
int64_t offset_of(const TextDocument& doc, TextPosition position);
TextPosition position_of(const TextDocument& doc, int64_t offset);

// The text from one position to another, LF between lines.
QString range_text(const TextDocument& doc, TextPosition from, TextPosition to);
