#include "frontend/dialog_layer/text_decoding.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// 0x80..0x9F of code page 1252; the undefined bytes keep their own value.
constexpr char16_t high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t windows1252_char(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return high_controls[byte - 0x80];
    return byte;
}

Utf8Start start_at(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead < 0x80)
        return {1, 1};
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // overlong below U+0800
        if (lead == 0xED)
            high = 0x9F;  // the surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;  // overlong below U+10000
        if (lead == 0xF4)
            high = 0x8F;  // above U+10FFFF
    } else
        return {};
    Utf8Start start{length, 1};
    if (end - p < 2 || p[1] < low || p[1] > high)
        return start;
    start.fitting = 2;
    while (start.fitting < length && std::size_t(end - p) > start.fitting && utf8_continuation(p[start.fitting]))
        ++start.fitting;
    return start;
}

// The length of the well-formed sequence at p (at most end - p bytes), or 0.
std::size_t sequence_length(const unsigned char* p, const unsigned char* end)
{
    const Utf8Start start = start_at(p, end);
    return start.fitting == start.announced ? start.announced : 0;
}

}  // namespace

bool is_valid_utf8(const char* bytes, std::size_t size)
{
    return utf8_valid_prefix(bytes, size) == size;
}

namespace {

// Whether the eight bytes of word (in memory order) are four two-byte
// characters: each a lead C2..DF and a continuation. Latin, Greek and
// Cyrillic text is then checked eight bytes at a time too.
bool four_two_byte_characters(std::uint64_t word)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;  // the lanes below read the first byte as the lowest
    constexpr std::uint64_t lanes = 0x0001000100010001ull;
    const bool leads = (word & (0xE0 * lanes)) == 0xC0 * lanes;
    const bool continuations = (word & (0xC000 * lanes)) == 0x8000 * lanes;
    // C0 and C1 would be overlong: some bit of 0x1E is set in every lead.
    const bool not_overlong = (((word & (0x1E * lanes)) + 0x1F * lanes) & (0x20 * lanes)) == 0x20 * lanes;
    return leads && continuations && not_overlong;
}

}  // namespace

std::size_t utf8_valid_prefix(const char* bytes, std::size_t size)
{
    const auto* start = reinterpret_cast<const unsigned char*>(bytes);
    const auto* p = start;
    const unsigned char* end = p + size;
    while (p < end) {
        // Reports are almost all ASCII: eight bytes at a time.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) == 0 || four_two_byte_characters(word)) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const std::size_t length = sequence_length(p, end);
        if (length == 0)
            return std::size_t(p - start);
        p += length;
    }
    return size;
}

std::size_t utf8_sequence_length(const char* bytes, std::size_t available)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    return available == 0 ? 0 : sequence_length(p, p + available);
}

Utf8Char utf8_char(const char* bytes, std::size_t available)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const std::size_t length = available == 0 ? 0 : sequence_length(p, p + available);
    if (length == 0)
        return {};
    char32_t c = length == 1 ? p[0] : p[0] & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (p[k] & 0x3F);
    return {c, length};
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static constexpr unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(lead[length] | (c >> (6 * (length - 1))));
    for (int k = length - 2; k >= 0; --k)
        out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

Utf8Start utf8_start(const char* bytes, std::size_t available)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    return available == 0 ? Utf8Start{} : start_at(p, p + available);
}

QString windows1252_text(const char* bytes, std::size_t size)
{
    QString text(qsizetype(size), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (std::size_t i = 0; i < size; ++i)
        out[i] = windows1252_char(static_cast<unsigned char>(bytes[i]));
    return text;
}

QString shown_text(std::string_view bytes)
{
    if (is_valid_utf8(bytes.data(), bytes.size()))
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return windows1252_text(bytes.data(), bytes.size());
}

std::string_view text_in_field(std::string_view text, std::size_t room)
{
    if (text.size() <= room)
        return text;
    std::size_t cut = room;
    while (cut > 0 && utf8_continuation(static_cast<unsigned char>(text[cut])))
        --cut;
    // Only a well-formed character that the field's end would split moves
    // the cut, and only in a text valid as UTF-8 up to it.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (cut != room && sequence_length(p + cut, p + text.size()) > room - cut &&
        is_valid_utf8(text.data(), cut))
        return text.substr(0, cut);
    return text.substr(0, room);
}

std::string shown_utf8(std::string_view bytes)
{
    if (is_valid_utf8(bytes.data(), bytes.size()))
        return std::string(bytes);
    return windows1252_text(bytes.data(), bytes.size()).toStdString();
}

std::string shown_utf8_in_field(std::string_view text, std::size_t room)
{
    if (is_valid_utf8(text.data(), text.size()))
        return std::string(text_in_field(text, room));
    const std::string_view part = text.substr(0, room);
    return windows1252_text(part.data(), part.size()).toStdString();
}

bool windows1252_bytes(QStringView text, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.push_back(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (high_controls[i] == u)
                found = i;
        if (found < 0)
            return false;
        bytes.push_back(char(0x80 + found));
    }
    return true;
}
