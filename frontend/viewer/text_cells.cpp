#include "frontend/viewer/text_cells.h"

#include <QChar>

#include <algorithm>
#include <cstring>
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

// The letters, as UTF-16 units; what character_cells and QChar::isSpace say
// of each is checked unit by unit by the tests. The narrow ones hold the
// tab, which every caller takes first.
constexpr Range narrow_letters[] = {{0x0000, 0x02FF}, {0x0370, 0x0482}, {0x048A, 0x0590}, {0x1E00, 0x1FFF}};
constexpr Range wide_letters[] = {{0x4E00, 0xA4CF}, {0xAC00, 0xD7A3}, {0x309B, 0x4DBF}, {0x3041, 0x3096}};
constexpr Range blank_letters[] = {{0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}};

template <std::size_t n>
[[gnu::always_inline]] inline bool unit_in(const Range (&ranges)[n], unsigned u)
{
#pragma GCC unroll 8
    for (const Range& r : ranges)
        if (u >= r.first && u <= r.last)
            return true;
    return false;
}

// The cells of a letter; 0 for a unit that is not one.
[[gnu::always_inline]] inline int letter_cells(unsigned u)
{
    return unit_in(narrow_letters, u) ? 1 : unit_in(wide_letters, u) ? 2 : 0;
}

// A letter or a tab, blank or not as asked.
bool letter_of(char16_t u, bool blank)
{
    return letter_cells(u) > 0 && unit_in(blank_letters, u) == blank;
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
    unsigned wide = 0;  // each of two cells
};

[[gnu::always_inline]] inline BlockBits block_bits(const char* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return {unsigned(_mm_movemask_epi8(v)), unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))))};
}

[[gnu::always_inline]] inline BlockBits block_bits(const char16_t* p)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    const __m128i high = _mm_set1_epi16(short(0xFF80)), zero = _mm_setzero_si128(), tab = _mm_set1_epi16('\t');
    const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, high), zero),
                                          _mm_cmpeq_epi16(_mm_and_si128(b, high), zero));
    const __m128i tabs = _mm_packs_epi16(_mm_cmpeq_epi16(a, tab), _mm_cmpeq_epi16(b, tab));
    return {~unsigned(_mm_movemask_epi8(ascii)) & 0xFFFF, unsigned(_mm_movemask_epi8(tabs))};
}

// All ones in each unit of v that lies in the range.
[[gnu::always_inline]] inline __m128i units_in(__m128i v, const Range& r)
{
    if (r.first == r.last)
        return _mm_cmpeq_epi16(v, _mm_set1_epi16(short(r.first)));
    const __m128i offset = _mm_sub_epi16(v, _mm_set1_epi16(short(r.first)));
    const __m128i past = _mm_subs_epu16(offset, _mm_set1_epi16(short(r.last - r.first)));
    return _mm_cmpeq_epi16(past, _mm_setzero_si128());
}

// A bit for each of the sixteen units at p that lies in one of the ranges;
// the ranges after those that hold them all are not looked at.
template <std::size_t n>
[[gnu::always_inline]] inline unsigned bits_in(const char16_t* p, const Range (&ranges)[n])
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    unsigned bits = 0;
#pragma GCC unroll 8
    for (const Range& r : ranges) {
        bits |= unsigned(_mm_movemask_epi8(_mm_packs_epi16(units_in(a, r), units_in(b, r))));
        if (bits == 0xFFFF)
            break;
    }
    return bits;
}

[[gnu::always_inline]] inline BlockBits letter_block_bits(const char16_t* p)
{
    // Most blocks are of one script, of the first range of its kind.
    const Range first_narrow[] = {narrow_letters[0]}, first_wide[] = {wide_letters[0]};
    if (bits_in(p, first_narrow) == 0xFFFF)
        return {0, block_bits(p).tabs, 0};
    if (bits_in(p, first_wide) == 0xFFFF)
        return {0, 0, 0xFFFF};
    const unsigned narrow = bits_in(p, narrow_letters);
    const unsigned wide = narrow == 0xFFFF ? 0 : bits_in(p, wide_letters);
    return {~(narrow | wide) & 0xFFFF, block_bits(p).tabs, wide};
}

// Most blocks of a long word are letters of one script: tried first.
constexpr Range common_word_letters[] = {{0x0021, 0x0084}, {0x00A1, 0x02FF}, {0x4E00, 0xA4CF}};

// A bit for each of the sixteen units at p that is a letter or a tab, blank
// or not as asked.
[[gnu::always_inline]] inline unsigned letter_bits_of(const char16_t* p, bool blank)
{
    if (!blank)
        if (const unsigned common = bits_in(p, common_word_letters); common == 0xFFFF)
            return common;
    const unsigned letters = bits_in(p, narrow_letters) | bits_in(p, wide_letters);
    const unsigned blanks = bits_in(p, blank_letters);
    return letters & (blank ? blanks : ~blanks) & 0xFFFF;
}

unsigned popcount(unsigned bits)
{
    return bits == 0xFFFF ? 16 : unsigned(__builtin_popcount(bits));  // a block of wide letters: no call
}
#endif

// Sixteen units at a time, a step for each tab: a line of tens of
// millions of tabs is measured in milliseconds. Of ASCII only, or of
// letters.
template <bool letters, class Unit>
int64_t cells_of_units(const Unit* begin, const Unit* end, int64_t cell)
{
#ifdef __SSE2__
    for (; end - begin >= 16; begin += 16) {
        BlockBits bits;
        if constexpr (letters)
            bits = letter_block_bits(begin);
        else
            bits = block_bits(begin);
        if (bits.other != 0)
            return -1;
        if (bits.tabs == 0xFFFF) {  // indentation: the first to a stop, each after it a whole stop
            cell = ((cell + tab_stop) & ~(tab_stop - 1)) + 15 * tab_stop;
            continue;
        }
        unsigned plain_from = 0;
        for (unsigned t = bits.tabs; t != 0; t &= t - 1) {
            const unsigned at = unsigned(__builtin_ctz(t));
            const unsigned wide = bits.wide == 0 ? 0 : popcount((bits.wide & ((1u << at) - 1)) >> plain_from);
            cell = (cell + (at - plain_from) + wide + tab_stop) & ~(tab_stop - 1);
            plain_from = at + 1;
        }
        cell += 16 - plain_from + (bits.wide == 0 ? 0 : popcount(bits.wide >> plain_from));
    }
#endif
    for (; begin != end; ++begin) {
        const unsigned u = static_cast<std::make_unsigned_t<Unit>>(*begin);
        // A tab to the next stop; no division, so that the loop stays short.
        if (u == u'\t') {
            cell = (cell + tab_stop) & ~(tab_stop - 1);
            continue;
        }
        const int cells = letters ? letter_cells(u) : int(u < 0x80);
        if (cells == 0)
            return -1;
        cell += cells;
    }
    return cell;
}

}  // namespace

int64_t ascii_line_cells(const char* begin, const char* end, int64_t cell)
{
    return cells_of_units<false>(begin, end, cell);
}

int64_t ascii_line_cells(const char16_t* begin, const char16_t* end, int64_t cell)
{
    return cells_of_units<false>(begin, end, cell);
}

int64_t letter_line_cells(const char16_t* begin, const char16_t* end, int64_t cell)
{
    return cells_of_units<true>(begin, end, cell);
}

bool one_cell_letters(const char16_t* begin, const char16_t* end)
{
#ifdef __SSE2__
    for (; end - begin >= 16; begin += 16)
        if (const BlockBits bits = letter_block_bits(begin); (bits.other | bits.tabs | bits.wide) != 0)
            return false;
#endif
    for (; begin != end; ++begin)
        if (*begin == u'\t' || letter_cells(*begin) != 1)
            return false;
    return true;
}

const char16_t* letter_run_end(const char16_t* begin, const char16_t* end, bool blank)
{
#ifdef __SSE2__
    for (; end - begin >= 16; begin += 16)
        if (const unsigned of = letter_bits_of(begin, blank); of != 0xFFFF)
            return begin + __builtin_ctz(~of);
#endif
    while (begin != end && letter_of(*begin, blank))
        ++begin;
    return begin;
}

const char16_t* letter_run_start(const char16_t* begin, const char16_t* end, bool blank)
{
#ifdef __SSE2__
    for (; end - begin >= 16; end -= 16)
        if (const unsigned of = letter_bits_of(end - 16, blank); of != 0xFFFF)
            return end - __builtin_clz(~(of << 16));  // the letters at the block's end
#endif
    while (end != begin && letter_of(end[-1], blank))
        --end;
    return end;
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

namespace {

#ifdef __SSE2__
// Sixteen bytes of ASCII at p, tabs too, widened into out; false, with
// nothing written, where one is not ASCII. A tab leaves the line no longer
// a cell a unit.
[[gnu::always_inline]] inline bool widen_ascii_block(const unsigned char* p, char16_t* out, bool& one_cell)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (_mm_movemask_epi8(v) != 0)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, _mm_setzero_si128()));
    one_cell = one_cell && _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))) == 0;
    return true;
}

// Eight two-byte UTF-8 letters at p, decoded into out; false, with nothing
// written, where the sixteen bytes are not that.
[[gnu::always_inline]] inline bool widen_eight_two_byte_letters(const unsigned char* p, char16_t* out)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Each pair a lead 110xxxxx and a continuation 10xxxxxx, little-endian.
    const __m128i pairs = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xC0E0))), _mm_set1_epi16(short(0x80C0)));
    if (_mm_movemask_epi8(pairs) != 0xFFFF)
        return false;
    const __m128i units = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x1F)), 6),
                                       _mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(0x3F)));
    __m128i letters = _mm_setzero_si128();
#pragma GCC unroll 8
    for (const Range& r : narrow_letters)
        letters = _mm_or_si128(letters, units_in(units, r));
    if (_mm_movemask_epi8(letters) != 0xFFFF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units);
    return true;
}
#endif

// The character of the three bytes of valid UTF-8 at the low end of t.
[[gnu::always_inline]] inline char16_t three_byte_unit(uint64_t t)
{
    return char16_t(((t & 0x0F) << 12) | (((t >> 8) & 0x3F) << 6) | ((t >> 16) & 0x3F));
}

// Four three-byte UTF-8 letters at p (two words of two), decoded into out,
// their cells added to cells; false, with nothing written, where the twelve
// bytes are not that. It reads fourteen bytes.
[[gnu::always_inline]] inline bool widen_four_three_byte_letters(const unsigned char* p, char16_t* out, int64_t& cells)
{
    uint64_t a = 0, b = 0;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 6, 8);
    constexpr uint64_t form = 0xC0C0F0C0C0F0, two = 0x8080E08080E0;  // a lead 1110xxxx, two 10xxxxxx each
    if ((a & form) != two || (b & form) != two)
        return false;
    const uint64_t four = three_byte_unit(a) | uint64_t(three_byte_unit(a >> 24)) << 16 |
                          uint64_t(three_byte_unit(b)) << 32 | uint64_t(three_byte_unit(b >> 24)) << 48;
#ifdef __SSE2__
    // Most three-byte letters are CJK ideographs: the four looked at at once.
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&four));
    const bool ideographs = (_mm_movemask_epi8(units_in(v, wide_letters[0])) & 0xFF) == 0xFF;
#else
    const bool ideographs = false;
#endif
    int sum = 8;
    if (!ideographs) {
        sum = 0;
        for (int k = 0; k < 4; ++k) {
            const int c = letter_cells(unsigned(four >> (16 * k)) & 0xFFFF);
            if (c == 0)
                return false;
            sum += c;
        }
    }
    std::memcpy(out, &four, sizeof four);
    cells += sum;
    return true;
}

// The character of valid UTF-8 at p, within end, and its bytes; 0 bytes for
// one beyond the BMP, which is no letter.
char16_t utf8_unit_at(const unsigned char* p, const unsigned char* end, int& bytes)
{
    const unsigned b = p[0];
    bytes = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 0;
    if (bytes == 0 || end - p < bytes)
        return bytes = 0, 0;
    if (bytes == 1)
        return char16_t(b);
    if (bytes == 2)
        return char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
    return char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
}

}  // namespace

WidenedLetters widen_utf8_letters(const char* begin, const char* end, char16_t* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* stop = reinterpret_cast<const unsigned char*>(end);
    char16_t* o = out;
    bool one_cell = true;
    // Each kind of run stays in its own loop while it lasts.
    while (p != stop) {
#ifdef __SSE2__
        for (; stop - p >= 16 && widen_eight_two_byte_letters(p, o); p += 16)
            o += 8;
        for (; stop - p >= 16 && widen_ascii_block(p, o, one_cell); p += 16)
            o += 16;
#endif
        for (int64_t cells = 0; stop - p >= 14 && widen_four_three_byte_letters(p, o, cells); p += 12) {
            one_cell = one_cell && cells == 4;
            cells = 0;
            o += 4;
        }
        if (p == stop)
            break;
        int bytes = 0;
        const char16_t u = utf8_unit_at(p, stop, bytes);
        const int cells = letter_cells(u);
        if (bytes == 0 || cells == 0)
            break;
        one_cell = one_cell && cells == 1 && u != u'\t';
        *o++ = u;
        p += bytes;
    }
    return {int64_t(p - reinterpret_cast<const unsigned char*>(begin)), int64_t(o - out), one_cell};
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

CellStart cells_walked(QStringView line, CellStart from, int64_t stop)
{
    // Letters are steps of their own, so a block of them ends at a step
    // boundary where the line ends or another letter follows.
    const char16_t* units = line.utf16();
    if (stop <= line.size() && (stop == line.size() || letter_cells(units[stop]) > 0))
        if (const int64_t cell = letter_line_cells(units + from.column, units + stop, from.cell); cell >= 0)
            return {stop, cell};
    while (from.column < stop) {
        const CellStep s = step_at(line, from.column, from.cell);
        if (s.end == from.column)
            break;  // the line's end
        from = {s.end, from.cell + s.cells};
    }
    return from;
}

int64_t cells_before(QStringView line, int64_t column)
{
    // Blocks of a few hundred units: one that is not all letters costs only
    // its own walk step by step.
    constexpr int64_t block = 512;
    column = std::min<int64_t>(column, line.size());
    CellStart at;
    while (at.column < column)
        at = cells_walked(line, at, std::min(at.column + block, column));
    return at.cell;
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
