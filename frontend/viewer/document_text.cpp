/*
 * Maps line-and-column positions to byte offsets in a TextDocument's bytes and back, and builds
 * the shown text of a line or of a range. Each line is decoded with the encoding that encoding_at
 * reports at the line's start, and columns are counted in the units that shown_units counts.
 */
#include "frontend/viewer/document_text.h"

#include <algorithm>

namespace {

// The byte offset of column within the line.
int64_t column_offset(const TextDocument& doc, const LineSpan& span, int64_t column)
{
    const char* bytes = doc.bytes.data() + span.begin;
    // bytes_of_units turns a column count into bytes within the line's length; adding span.begin
    // makes the result an offset into the whole document.
    return span.begin + bytes_of_units(encoding_at(doc, span.begin), bytes, span.end - span.begin, column);
}

// The columns of the line's bytes before offset.
int64_t columns_before(const TextDocument& doc, const LineSpan& span, int64_t offset)
{
    // Clamping makes an offset before the line give column 0, and one past it give the line's full
    // length.
    const int64_t bytes = std::clamp(offset, span.begin, span.end) - span.begin;
    return shown_units(encoding_at(doc, span.begin), doc.bytes.data() + span.begin, bytes);
}

}  // namespace

QString shown_bytes(const TextDocument& doc, const LineSpan& span, int64_t begin, int64_t end)
{
    return shown_line_text(encoding_at(doc, span.begin), doc.bytes.data() + begin, end - begin);
}

int64_t span_length(const TextDocument& doc, const LineSpan& span)
{
    return columns_before(doc, span, span.end);
}

int64_t line_length(const TextDocument& doc, int64_t line)
{
    return span_length(doc, line_span(doc, line));
}

QString line_text(const TextDocument& doc, int64_t line)
{
    const LineSpan span = line_span(doc, line);
    return shown_bytes(doc, span, span.begin, span.end);
}

int64_t offset_of(const TextDocument& doc, TextPosition position)
{
    return column_offset(doc, line_span(doc, position.line), position.column);
}

TextPosition position_of(const TextDocument& doc, int64_t offset)
{
    const int64_t line = line_of_offset(doc, offset);
    return {line, columns_before(doc, line_span(doc, line), offset)};
}

QString range_text(const TextDocument& doc, TextPosition from, TextPosition to)
{
    // A reversed selection is swapped, so text is always gathered forward.
    if (to < from)
        std::swap(from, to);
    QString text;
    LineSpan span = line_span(doc, from.line);
    int64_t begin = column_offset(doc, span, from.column);
    text.reserve(qsizetype(std::max<int64_t>(offset_of(doc, to) - begin, 0)));
    for (int64_t line = from.line;; ++line) {
        const int64_t end = line == to.line ? column_offset(doc, span, to.column) : span.end;
        text += shown_bytes(doc, span, begin, end);
        // The loop stops at to's line, or at the document's last line if to lies beyond it.
        if (line == to.line || line + 1 >= doc.line_count)
            break;
        // Lines are joined by a single '\n'.
        text += QLatin1Char('\n');
        span = line_from(doc, span.next);
        begin = span.begin;
    }
    return text;
}
