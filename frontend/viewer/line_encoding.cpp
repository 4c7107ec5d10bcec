#include "frontend/viewer/line_encoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frontend/dialog_layer/text_decoding.h"
#include "frontend/viewer/text_room.h"

namespace {

bool is_blank(unsigned char b)
{
    return b == ' ' || b == '\t';
}

bool continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The bytes of a character cut short at i: a lead and fewer of the bytes it
// announces than it needs, then the line's end or a blank. 0 if it is not.
int64_t cut_length(const unsigned char* p, int64_t i, int64_t size)
{
    const Utf8Start start = utf8_start(reinterpret_cast<const char*>(p + i), std::size_t(size - i));
    if (start.fitting == start.announced)  // whole, or no lead at all
        return 0;
    const int64_t j = i + int64_t(start.fitting);
    return (j == size || is_blank(p[j])) ? j - i : 0;
}

// The bytes at i, where valid UTF-8 stops, that show as one U+FFFD: the cut
// letter, or (in part of a line) the one byte.
int64_t replaced_bytes(const unsigned char* p, int64_t i, int64_t size)
{
    const int64_t cut = cut_length(p, i, size);
    return cut > 0 ? cut : 1;
}

// How many bytes from i are valid UTF-8.
int64_t valid_run(const char* bytes, int64_t i, int64_t size)
{
    return int64_t(utf8_valid_prefix(bytes + i, std::size_t(size - i)));
}

// Whether any byte is not ASCII; eight at a time, for long runs.
bool has_high_byte(const unsigned char* p, int64_t size)
{
    int64_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if ((word & 0x8080808080808080ull) != 0)
            return true;
    }
    for (; i < size; ++i)
        if (p[i] >= 0x80)
            return true;
    return false;
}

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

// A new decoder for runs of valid UTF-8: a U+FEFF at a run's start stays a
// character (Qt's own conversion drops it), so that the text has the columns
// counted for it.
QStringDecoder utf8_decoder()
{
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

// Valid UTF-8 as it stands, U+FEFF at its start too.
QString utf8_text(const char* bytes, int64_t size)
{
    if (size < long_text_units && byte_order_mark_bytes(bytes, size) == 0)
        return QString::fromUtf8(bytes, qsizetype(size));
    QString text = room_for_units(size);  // UTF-8 never takes fewer bytes than units
    QStringDecoder decoder = utf8_decoder();
    const QChar* end = decoder.appendToBuffer(text.data(), QByteArrayView(bytes, qsizetype(size)));
    text.resize(end - text.constData());
    return text;
}

// The bytes of UTF-8 characters from the start that take at most `columns`
// units; columns is left with what they did not take.
int64_t utf8_bytes_of_units(const unsigned char* p, int64_t size, int64_t& columns)
{
    int64_t i = 0;
    while (i < size) {
        const int units = p[i] >= 0xF0 ? 2 : 1;
        if (columns < units)
            break;
        columns -= units;
        ++i;
        while (i < size && continuation(p[i]))
            ++i;
    }
    return i;
}

// A UTF-8 line with cut letters in runs: every run of valid UTF-8 is taken
// whole, only each cut after one by itself, so that a long line with a cut
// costs what it costs without.
int64_t cut_line_units(const char* bytes, int64_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int64_t units = 0;
    for (int64_t i = 0; i < size;) {
        const int64_t valid = valid_run(bytes, i, size);
        units += utf8_units(bytes + i, valid);
        i += valid;
        if (i < size) {
            ++units;  // U+FFFD
            i += replaced_bytes(p, i, size);
        }
    }
    return units;
}

int64_t cut_line_bytes_of_units(const char* bytes, int64_t size, int64_t columns)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int64_t i = 0;
    while (i < size) {
        const int64_t valid = valid_run(bytes, i, size);
        const int64_t taken = utf8_bytes_of_units(p + i, valid, columns);
        i += taken;
        if (taken < valid || i == size || columns < 1)
            break;
        --columns;
        i += replaced_bytes(p, i, size);
    }
    return i;
}

QString cut_line_text(const char* bytes, int64_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    // No character takes more units than bytes, a cut one neither.
    QString text = room_for_units(size);  // UTF-8 never takes fewer bytes than units
    QChar* out = text.data();
    QStringDecoder decoder = utf8_decoder();
    for (int64_t i = 0; i < size;) {
        const int64_t valid = valid_run(bytes, i, size);
        out = decoder.appendToBuffer(out, QByteArrayView(bytes + i, qsizetype(valid)));
        i += valid;
        if (i < size) {
            *out++ = QChar(QChar::ReplacementCharacter);
            i += replaced_bytes(p, i, size);
        }
    }
    text.resize(out - text.constData());
    return text;
}

}  // namespace

int64_t byte_order_mark_bytes(const char* bytes, int64_t size)
{
    return size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

int64_t cut_letter_bytes(const char* bytes, int64_t at, int64_t size)
{
    return cut_length(reinterpret_cast<const unsigned char*>(bytes), at, size);
}

LineEncoding line_encoding_of(const char* bytes, int64_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    bool cut = false;
    // A lone lead byte before a blank is also a Windows-1252 letter at a
    // word's end ("café kN"): it counts as a cut only where the line shows
    // itself UTF-8 by a whole character of more than one byte, or where the
    // cut kept a second byte.
    bool evidence = false;
    for (int64_t i = 0; i < size;) {
        const int64_t valid = valid_run(bytes, i, size);
        evidence = evidence || has_high_byte(p + i, valid);
        i += valid;
        if (i == size)
            break;
        const int64_t length = cut_length(p, i, size);
        if (length == 0)
            return LineEncoding::windows1252;
        evidence = evidence || length > 1;
        cut = true;
        i += length;
    }
    if (!cut)
        return LineEncoding::utf8;
    return evidence ? LineEncoding::utf8_cut : LineEncoding::windows1252;
}

int64_t shown_units(LineEncoding encoding, const char* bytes, int64_t size)
{
    switch (encoding) {
    case LineEncoding::windows1252:
        return size;
    case LineEncoding::utf8:
        return utf8_units(bytes, size);
    case LineEncoding::utf8_cut:
        break;
    }
    return cut_line_units(bytes, size);
}

int64_t bytes_of_units(LineEncoding encoding, const char* bytes, int64_t size, int64_t columns)
{
    if (columns <= 0)
        return 0;
    switch (encoding) {
    case LineEncoding::windows1252:
        return std::min(columns, size);
    case LineEncoding::utf8:
        return utf8_bytes_of_units(reinterpret_cast<const unsigned char*>(bytes), size, columns);
    case LineEncoding::utf8_cut:
        break;
    }
    return cut_line_bytes_of_units(bytes, size, columns);
}

QString shown_line_text(LineEncoding encoding, const char* bytes, int64_t size)
{
    switch (encoding) {
    case LineEncoding::windows1252:
        return windows1252_text(bytes, std::size_t(size));
    case LineEncoding::utf8:
        return utf8_text(bytes, size);
    case LineEncoding::utf8_cut:
        break;
    }
    return cut_line_text(bytes, size);
}
