#include "frontend/viewer/line_encoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "frontend/dialog_layer/text_decoding.h"
#include "frontend/viewer/text_cells.h"
#include "frontend/viewer/text_room.h"

namespace {

bool is_blank(unsigned char b)
{
    return b == ' ' || b == '\t';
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
        while (i < size && utf8_continuation(p[i]))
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

// How a character takes cells, as text_cells counts them: its cells (0, 1
// or 2), whether it is a format character, which rides with the character
// after it at a line's start, or whether it is a tab.
constexpr unsigned char format_class = 4;
constexpr unsigned char tab_class = 8;

unsigned char cell_class(char32_t c)
{
    if (c == U'\t')
        return tab_class;
    const int cells = character_cells(c);
    const bool format = cells == 0 && QChar::category(c) == QChar::Other_Format;
    return static_cast<unsigned char>(cells | (format ? format_class : 0));
}

// Every character of the basic plane, looked up once, so that a line of
// millions of letters beyond ASCII costs a table look-up a letter.
const unsigned char* plane_classes()
{
    static const auto table = [] {
        std::array<unsigned char, 0x10000> t{};
        for (char32_t c = 0; c < 0x10000; ++c)
            t[c] = cell_class(c);
        return t;
    }();
    return table.data();
}

// The cells counted so far on a line, step by step as text_cells takes
// them: a character of cells starts a step, a zero-width one rides on the
// step before it, and before the first step a format character rides with
// the one after it (a mark with nothing before it shows on its own).
struct CellCount {
    int64_t cell = 0;
    bool stepped = false;
};

void add_character(CellCount& n, const unsigned char* classes, char32_t c)
{
    const unsigned char k = c < 0x10000 ? classes[c] : cell_class(c);
    if (k == tab_class) {
        n.cell += tab_stop - n.cell % tab_stop;
    } else {
        const int cells = k & 3;
        if (cells == 0 && (n.stepped || (k & format_class)))
            return;
        n.cell += std::max(cells, 1);
    }
    n.stepped = true;
}

// Letters from p, widened and counted a block at a time as a shown line's
// are: a line of millions of accented or CJK letters is measured at memory
// speed. The bytes they take; 0 where no letter starts at p.
int64_t add_letters(CellCount& n, const unsigned char* p, int64_t size)
{
    constexpr int64_t block = 1024;
    char16_t units[block];
    int64_t done = 0;
    while (done < size) {
        const auto* from = reinterpret_cast<const char*>(p + done);
        const int64_t bytes = std::min(size - done, block);
        const WidenedLetters w = widen_utf8_letters(from, from + bytes, units);
        const int64_t cell = w.bytes == 0 ? -1 : letter_line_cells(units, units + w.units, n.cell);
        if (cell < 0)
            break;
        n.cell = cell;
        n.stepped = true;
        done += w.bytes;
        if (w.bytes + 4 <= bytes)
            break;  // not a letter, or a letter cut by the block's end: one step on its own
    }
    return done;
}

// Valid UTF-8: runs of letters a block at a time, else a character at a
// time; a character of one cell (nearly all letters) needs no more than its
// look-up.
void add_utf8(CellCount& n, const unsigned char* classes, const unsigned char* p, int64_t size)
{
    int64_t slow = 0;  // characters to take one at a time before trying a run again
    for (int64_t i = 0; i < size;) {
        if (slow == 0 && size - i >= 64) {
            const int64_t letters = add_letters(n, p + i, size - i);
            i += letters;
            slow = letters == 0 ? 16 : 1;
            if (i >= size)
                break;
        }
        slow = std::max<int64_t>(slow - 1, 0);
        const unsigned b = p[i];
        char32_t c = b;
        if (b < 0x80)
            i += 1;
        else if (b < 0xE0) {
            c = ((b & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
            i += 2;
        } else if (b < 0xF0) {
            c = ((b & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
            i += 3;
        } else {
            c = ((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
            i += 4;
        }
        if (c < 0x10000 && classes[c] == 1) {
            ++n.cell;
            n.stepped = true;
        } else
            add_character(n, classes, c);
    }
}

// Windows-1252: every byte is a character of one cell (none of the code
// page's characters is wide, zero-width or a format character of no
// width), but for the tabs.
int64_t windows1252_cells(const char* bytes, int64_t size)
{
    int64_t cell = 0;
    for (const char *p = bytes, *end = bytes + size; p < end;) {
        const auto* tab = static_cast<const char*>(std::memchr(p, '\t', std::size_t(end - p)));
        if (!tab)
            return cell + (end - p);
        cell += tab - p;
        cell += tab_stop - cell % tab_stop;
        p = tab + 1;
    }
    return cell;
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

int64_t shown_cells(LineEncoding encoding, const char* bytes, int64_t size)
{
    if (encoding == LineEncoding::windows1252)
        return windows1252_cells(bytes, size);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* classes = plane_classes();
    CellCount n;
    if (encoding == LineEncoding::utf8) {
        add_utf8(n, classes, p, size);
        return n.cell;
    }
    for (int64_t i = 0; i < size;) {
        const int64_t valid = valid_run(bytes, i, size);
        add_utf8(n, classes, p + i, valid);
        i += valid;
        if (i < size) {
            add_character(n, classes, QChar::ReplacementCharacter);
            i += replaced_bytes(p, i, size);
        }
    }
    return n.cell;
}
