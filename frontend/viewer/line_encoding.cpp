#include "frontend/viewer/line_encoding.h"

#include <sys/mman.h>

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frontend/dialog_layer/text_decoding.h"

namespace {

bool is_blank(unsigned char b)
{
    return b == ' ' || b == '\t';
}

bool continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length a lead byte announces; 0 for a byte no sequence starts with.
int announced_length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The bytes of a character cut short at i: a lead and fewer continuation
// bytes than it announces, then the line's end or a blank. 0 if it is not.
int64_t cut_length(const unsigned char* p, int64_t i, int64_t size)
{
    const int length = announced_length(p[i]);
    int64_t j = i + 1;
    while (j < size && j - i < length && continuation(p[j]))
        ++j;
    if (length == 0 || j - i >= length)
        return 0;
    // The part that is there must be the start of a character that exists.
    char whole[4] = {char(p[i]), '\x80', '\x80', '\x80'};
    std::memcpy(whole, p + i, std::size_t(j - i));
    if (utf8_sequence_length(whole, std::size_t(length)) == 0)
        return 0;
    return (j == size || is_blank(p[j])) ? j - i : 0;
}

// One character of a UTF-8 line with cuts: its bytes and its units.
struct Step {
    int64_t bytes;
    int units;
};

Step step_at(const unsigned char* p, int64_t i, int64_t size)
{
    const std::size_t whole = utf8_sequence_length(reinterpret_cast<const char*>(p + i), std::size_t(size - i));
    if (whole != 0)
        return {int64_t(whole), whole == 4 ? 2 : 1};
    const int64_t cut = cut_length(p, i, size);
    return {cut > 0 ? cut : 1, 1};  // U+FFFD for either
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

constexpr int64_t long_line = int64_t(1) << 20;

// Room for a long line's text of `units` UTF-16 units, not yet written, on
// huge pages: on this kind of machine the faults of fresh small pages cost
// far more than the decoding.
QString room_for_units(int64_t units)
{
    QString text(qsizetype(units), Qt::Uninitialized);
    constexpr std::uintptr_t page = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + std::uintptr_t(units) * 2) & ~(page - 1);
    if (to > from)
        (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    return text;
}

bool starts_with_bom(const char* bytes, int64_t size)
{
    return size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0;
}

// Valid UTF-8 as it stands: a U+FEFF at its start stays a character (Qt's
// own conversion drops it), so that the text has the columns counted for it.
QString utf8_text(const char* bytes, int64_t size)
{
    if (size < long_line && !starts_with_bom(bytes, size))
        return QString::fromUtf8(bytes, qsizetype(size));
    QString text = size < long_line ? QString(qsizetype(size), Qt::Uninitialized) : room_for_units(size);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(text.data(), QByteArrayView(bytes, qsizetype(size)));
    text.resize(end - text.constData());
    return text;
}

}  // namespace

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
    // cut kept a continuation byte.
    bool evidence = false;
    for (int64_t i = 0; i < size;) {
        const std::size_t valid = utf8_valid_prefix(bytes + i, std::size_t(size - i));
        for (int64_t k = i; k < i + int64_t(valid) && !evidence; ++k)
            evidence = p[k] >= 0x80;
        i += int64_t(valid);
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
    default:
        break;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int64_t units = 0;
    for (int64_t i = 0; i < size;) {
        const Step s = step_at(p, i, size);
        units += s.units;
        i += s.bytes;
    }
    return units;
}

int64_t bytes_of_units(LineEncoding encoding, const char* bytes, int64_t size, int64_t columns)
{
    if (columns <= 0)
        return 0;
    if (encoding == LineEncoding::windows1252)
        return std::min(columns, size);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int64_t i = 0;
    while (i < size) {
        Step s{1, 1};
        if (encoding == LineEncoding::utf8_cut)
            s = step_at(p, i, size);
        else {
            s.units = p[i] >= 0xF0 ? 2 : 1;
            while (i + s.bytes < size && continuation(p[i + s.bytes]))
                ++s.bytes;
        }
        if (columns < s.units)
            break;
        columns -= s.units;
        i += s.bytes;
    }
    return i;
}

QString shown_line_text(LineEncoding encoding, const char* bytes, int64_t size)
{
    if (encoding == LineEncoding::windows1252)
        return windows1252_text(bytes, std::size_t(size));
    if (encoding == LineEncoding::utf8)
        return utf8_text(bytes, size);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    QString text;
    text.reserve(qsizetype(size));
    for (int64_t i = 0; i < size;) {
        const Step s = step_at(p, i, size);
        const std::size_t whole = utf8_sequence_length(bytes + i, std::size_t(size - i));
        if (whole != 0)
            text += utf8_text(bytes + i, int64_t(whole));
        else
            text += QChar(QChar::ReplacementCharacter);
        i += s.bytes;
    }
    return text;
}
