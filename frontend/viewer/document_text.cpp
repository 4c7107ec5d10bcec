#include "frontend/viewer/document_text.h"

#include <algorithm>

#include "frontend/dialog_layer/text_decoding.h"

namespace {

// The offset of column within the UTF-8 bytes [begin, end): the start of
// the sequence that holds it.
int64_t utf8_offset(const char* data, int64_t begin, int64_t end, int64_t column)
{
    int64_t i = begin;
    while (i < end) {
        const auto b = static_cast<unsigned char>(data[i]);
        const int64_t units = b >= 0xF0 ? 2 : 1;
        if (column < units)
            break;
        column -= units;
        ++i;
        while (i < end && (static_cast<unsigned char>(data[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

int64_t column_offset(const TextDocument& doc, const LineSpan& span, int64_t column)
{
    column = std::max<int64_t>(column, 0);
    if (!doc.utf8)
        return span.begin + std::min(column, span.end - span.begin);
    return utf8_offset(doc.bytes.data(), span.begin, span.end, column);
}

}  // namespace

int64_t utf8_units(const char* bytes, int64_t size)
{
    int64_t units = 0;
    for (int64_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}

QString decoded(const TextDocument& doc, const char* bytes, int64_t size)
{
    if (doc.utf8)
        return QString::fromUtf8(bytes, qsizetype(size));
    return windows1252_text(bytes, std::size_t(size));
}

int64_t line_length(const TextDocument& doc, int64_t line)
{
    const LineSpan span = line_span(doc, line);
    const int64_t bytes = span.end - span.begin;
    return doc.utf8 ? utf8_units(doc.bytes.data() + span.begin, bytes) : bytes;
}

QString line_text(const TextDocument& doc, int64_t line)
{
    const LineSpan span = line_span(doc, line);
    return decoded(doc, doc.bytes.data() + span.begin, span.end - span.begin);
}

QString line_slice(const TextDocument& doc, int64_t line, int64_t first, int64_t count)
{
    const LineSpan span = line_span(doc, line);
    const int64_t from = column_offset(doc, span, first);
    LineSpan rest = span;
    rest.begin = from;
    const int64_t to = column_offset(doc, rest, count);
    return decoded(doc, doc.bytes.data() + from, to - from);
}

int64_t offset_of(const TextDocument& doc, TextPosition position)
{
    return column_offset(doc, line_span(doc, position.line), position.column);
}

TextPosition position_of(const TextDocument& doc, int64_t offset)
{
    const int64_t line = line_of_offset(doc, offset);
    const LineSpan span = line_span(doc, line);
    const int64_t bytes = std::min(offset, span.end) - span.begin;
    return {line, doc.utf8 ? utf8_units(doc.bytes.data() + span.begin, bytes) : bytes};
}

QString range_text(const TextDocument& doc, TextPosition from, TextPosition to)
{
    if (to < from)
        std::swap(from, to);
    QString text;
    LineSpan span = line_span(doc, from.line);
    int64_t begin = column_offset(doc, span, from.column);
    text.reserve(qsizetype(std::max<int64_t>(offset_of(doc, to) - begin, 0)));
    for (int64_t line = from.line;; ++line) {
        const int64_t end = line == to.line ? column_offset(doc, span, to.column) : span.end;
        text += decoded(doc, doc.bytes.data() + begin, end - begin);
        if (line == to.line || line + 1 >= doc.line_count)
            break;
        text += QLatin1Char('\n');
        span = line_from(doc, span.next);
        begin = span.begin;
    }
    return text;
}
