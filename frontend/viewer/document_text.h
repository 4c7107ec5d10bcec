// The shown text of parts of a document, decoded only where asked: a line,
// the columns of a line that are on screen, a range. Columns count UTF-16
// units of the decoded line, as Qt's texts do; a line break shows as LF.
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

// UTF-16 units of valid UTF-8 bytes.
int64_t utf8_units(const char* bytes, int64_t size);

// The bytes as the document's encoding shows them.
QString decoded(const TextDocument& doc, const char* bytes, int64_t size);

// A line's length in columns.
int64_t line_length(const TextDocument& doc, int64_t line);
QString line_text(const TextDocument& doc, int64_t line);
// Columns [first, first + count) of a line, fewer at its end.
QString line_slice(const TextDocument& doc, int64_t line, int64_t first, int64_t count);

// The byte offset of a position (the end of its line at most) and back.
int64_t offset_of(const TextDocument& doc, TextPosition position);
TextPosition position_of(const TextDocument& doc, int64_t offset);

// The text from one position to another, LF between lines.
QString range_text(const TextDocument& doc, TextPosition from, TextPosition to);
