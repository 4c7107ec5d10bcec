#include "frontend/viewer/text_cells.h"

#include <QChar>

#include <algorithm>
#include <iterator>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct Range {
    char32_t first, last;
};

// East Asian wide and full-width characters and the emoji drawn as
// pictures, as terminals count them.
constexpr Range wide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

bool is_wide(char32_t c)
{
    const auto at = std::upper_bound(std::begin(wide), std::end(wide), c,
                                     [](char32_t v, const Range& r) { return v < r.first; });
    return at != std::begin(wide) && c <= std::prev(at)->last;
}

// The character at column and the columns it takes (2 for a surrogate pair).
char32_t char_at(QStringView line, int64_t column, int64_t& units)
{
    const QChar c = line[column];
    if (c.isHighSurrogate() && column + 1 < line.size() && line[column + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, line[column + 1]);
    }
    units = 1;
    return c.unicode();
}

bool zero_width(QStringView line, int64_t column)
{
    if (line[column].unicode() < 0x80)
        return false;
    int64_t units = 0;
    const char32_t c = char_at(line, column, units);
    return c != U'\t' && character_cells(c) == 0;
}

// Where the character that ends at column starts (a surrogate pair is one).
int64_t char_start_before(QStringView line, int64_t column)
{
    --column;
    if (line[column].isLowSurrogate() && column > 0 && line[column - 1].isHighSurrogate())
        --column;
    return column;
}

bool inside_pair(QStringView line, int64_t column)
{
    return column > 0 && line[column].isLowSurrogate() && line[column - 1].isHighSurrogate();
}

// The last character of cells before column, walking back over zero-width
// ones only; -1 when there is none.
int64_t base_before(QStringView line, int64_t column)
{
    while (column > 0) {
        column = char_start_before(line, column);
        if (!zero_width(line, column))
            return column;
    }
    return -1;
}

// Past the characters from column on that `skip` holds for.
int64_t past_each(QStringView line, int64_t column, bool (*skip)(QStringView, int64_t))
{
    int64_t units = 0;
    while (column < line.size() && skip(line, column)) {
        char_at(line, column, units);
        column += units;
    }
    return column;
}

// Past the zero-width characters at column.
int64_t past_zero_width(QStringView line, int64_t column)
{
    return past_each(line, column, zero_width);
}

// A zero-width format character (U+FEFF, U+200B, the direction marks): at
// a line's start it rides with the character after it. A combining mark
// there still shows on its own.
bool rider(QStringView line, int64_t column)
{
    int64_t units = 0;
    return zero_width(line, column) && QChar::category(char_at(line, column, units)) == QChar::Other_Format;
}

int64_t past_riders(QStringView line, int64_t column)
{
    return past_each(line, column, rider);
}

// Whether only format characters lie before column: it is then the
// character of the line's first step.
bool only_riders_before(QStringView line, int64_t column)
{
    while (column > 0) {
        column = char_start_before(line, column);
        if (!rider(line, column))
            return false;
    }
    return true;
}

// The cells of the step that starts at begin, drawn after cell cells: those
// of its character (a mark with nothing before it shows on its own).
int64_t step_cells(QStringView line, int64_t begin, int64_t cell)
{
    begin = step_character(line, begin);
    if (begin >= line.size())
        return 0;  // nothing but format characters
    int64_t units = 0;
    const char32_t c = char_at(line, begin, units);
    if (c == U'\t')
        return tab_stop - cell % tab_stop;
    return std::max(character_cells(c), 1);
}

#ifdef __SSE2__
// Whether the sixteen bytes at p hold only ASCII other than a tab.
bool plain_block(const char* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')))) == 0;
}

bool plain_block(const char16_t* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128());
    return _mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\t')), ascii)) == 0xFFFF;
}
#endif

// Sixteen bytes at a time: a line of tens of megabytes is looked at in
// milliseconds.
template <class Unit>
bool plain_units(const Unit* begin, const Unit* end)
{
#ifdef __SSE2__
    constexpr std::ptrdiff_t per_block = 16 / sizeof(Unit);
    for (; end - begin >= per_block; begin += per_block)
        if (!plain_block(begin))
            return false;
#endif
    for (; begin != end; ++begin) {
        const auto u = static_cast<std::make_unsigned_t<Unit>>(*begin);
        if (u >= 0x80 || u == u'\t')
            return false;
    }
    return true;
}

#ifdef __SSE2__
// Of the sixteen units at p, a bit for each that is not ASCII and one for
// each tab.
struct BlockBits {
    unsigned other = 0;
    unsigned tabs = 0;
};

BlockBits block_bits(const char* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return {unsigned(_mm_movemask_epi8(v)), unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))))};
}

BlockBits block_bits(const char16_t* p)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    const __m128i high = _mm_set1_epi16(short(0xFF80)), zero = _mm_setzero_si128(), tab = _mm_set1_epi16('\t');
    const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, high), zero),
                                          _mm_cmpeq_epi16(_mm_and_si128(b, high), zero));
    const __m128i tabs = _mm_packs_epi16(_mm_cmpeq_epi16(a, tab), _mm_cmpeq_epi16(b, tab));
    return {~unsigned(_mm_movemask_epi8(ascii)) & 0xFFFF, unsigned(_mm_movemask_epi8(tabs))};
}
#endif

// Sixteen units at a time, a step for each tab: a line of tens of
// millions of tabs is measured in milliseconds.
template <class Unit>
int64_t ascii_cells(const Unit* begin, const Unit* end, int64_t cell)
{
#ifdef __SSE2__
    for (; end - begin >= 16; begin += 16) {
        const BlockBits bits = block_bits(begin);
        if (bits.other != 0)
            return -1;
        if (bits.tabs == 0xFFFF) {  // indentation: the first to a stop, each after it a whole stop
            cell = ((cell + tab_stop) & ~(tab_stop - 1)) + 15 * tab_stop;
            continue;
        }
        int plain_from = 0;
        for (unsigned t = bits.tabs; t != 0; t &= t - 1) {
            const int at = __builtin_ctz(t);
            cell = (cell + (at - plain_from) + tab_stop) & ~(tab_stop - 1);
            plain_from = at + 1;
        }
        cell += 16 - plain_from;
    }
#endif
    for (; begin != end; ++begin) {
        const auto u = static_cast<std::make_unsigned_t<Unit>>(*begin);
        if (u >= 0x80)
            return -1;
        // A tab to the next stop; no division, so that the loop stays short.
        cell = u == u'\t' ? (cell + tab_stop) & ~(tab_stop - 1) : cell + 1;
    }
    return cell;
}

}  // namespace

int64_t ascii_line_cells(const char* begin, const char* end, int64_t cell)
{
    return ascii_cells(begin, end, cell);
}

int64_t ascii_line_cells(const char16_t* begin, const char16_t* end, int64_t cell)
{
    return ascii_cells(begin, end, cell);
}

// One pass that checks and copies, sixteen bytes at a time: a line of tens
// of megabytes is read once, not once to decode and once to look at.
int64_t widen_one_cell_each(const char* begin, const char* end, char16_t* out)
{
    const char* at = begin;
#ifdef __SSE2__
    for (; end - at >= 16 && plain_block(at); at += 16, out += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, _mm_setzero_si128()));
    }
#endif
    for (; at != end && plain_units(at, at + 1); ++at)
        *out++ = char16_t(static_cast<unsigned char>(*at));
    return at - begin;
}

bool one_cell_each(const char* begin, const char* end)
{
    return plain_units(begin, end);
}

bool one_cell_each(const char16_t* begin, const char16_t* end)
{
    return plain_units(begin, end);
}

int character_cells(char32_t c)
{
    if (c >= 0x20 && c < 0x7F)
        return 1;  // most of a report: no table to look at
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return 1;  // drawn as a blank
    if (c == 0xAD)
        return 1;  // a soft hyphen shows, so that no byte of the file is hidden
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return 0;
    default:
        break;
    }
    if (c >= 0x1160 && c <= 0x11FF)
        return 0;  // Hangul vowels and finals join their syllable
    return is_wide(c) ? 2 : 1;
}

int64_t next_step(QStringView line, int64_t column)
{
    const int64_t size = line.size();
    if (column >= size)
        return size;
    // Format characters at the line's start ride with the character after
    // them, so that they take no cell of their own.
    if (column == 0)
        column = past_riders(line, 0);
    if (column >= size)
        return size;
    int64_t units = 0;
    char_at(line, column, units);
    return past_zero_width(line, column + units);
}

int64_t step_boundary(QStringView line, int64_t column)
{
    column = std::clamp<int64_t>(column, 0, line.size());
    if (column == 0 || column == line.size())
        return column;
    // A step starts at a character of cells, but for the first, which the
    // format characters before it join; only zero-width characters lie
    // between column and the step's start, so only they are walked.
    int64_t base = column;
    if (inside_pair(line, column) || zero_width(line, column))
        base = base_before(line, column);
    if (base <= 0 || only_riders_before(line, base))
        return 0;
    return base;
}

int64_t step_character(QStringView line, int64_t column)
{
    return column == 0 ? past_riders(line, 0) : column;
}

int64_t previous_step(QStringView line, int64_t column)
{
    column = step_boundary(line, column);
    return column == 0 ? 0 : step_boundary(line, column - 1);
}

CellStep step_at(QStringView line, int64_t column, int64_t cell)
{
    // An ASCII character with another after it, as most of a line is: a
    // step of its own, with no table to look at.
    const int64_t size = line.size();
    if (column >= 0 && column + 1 < size && line[column].unicode() < 0x80 && line[column + 1].unicode() < 0x80) {
        const int64_t cells = line[column] == u'\t' ? tab_stop - cell % tab_stop : 1;
        return {column, column + 1, cell, cells};
    }
    const int64_t end = next_step(line, column);
    return {column, end, cell, end > column ? step_cells(line, column, cell) : 0};
}

int64_t cells_before(QStringView line, int64_t column)
{
    column = std::min<int64_t>(column, line.size());
    int64_t cell = 0;
    for (int64_t at = 0; at < column;) {
        const CellStep s = step_at(line, at, cell);
        cell += s.cells;
        at = s.end;
    }
    return cell;
}

int64_t line_cells(QStringView line)
{
    return cells_before(line, line.size());
}

int64_t column_at_cell(QStringView line, double cell)
{
    return column_at_cell_from(line, {0, 0}, cell);
}

int64_t column_at_cell_from(QStringView line, CellStart from, double cell)
{
    if (!(cell > double(from.cell)))
        return from.column;  // also for a negative cell, or none
    int64_t at = from.column, x = from.cell;
    while (at < line.size()) {
        const CellStep s = step_at(line, at, x);
        if (cell <= double(x) + double(s.cells) / 2)  // halfway: the one before
            return at;
        x += s.cells;
        at = s.end;
    }
    return at;
}
