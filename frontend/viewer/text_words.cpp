#include "frontend/viewer/text_words.h"

#include <QChar>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "frontend/viewer/text_cells.h"

namespace {

// Whether the step at column (column < the line's length) is blank; a step
// is judged by its character of cells, the zero-width ones with it ride along.
bool blank_at(QStringView line, int64_t column)
{
    column = step_character(line, column);
    if (column >= line.size())
        return false;
    const QChar c = line[column];
    if (c.isHighSurrogate() && column + 1 < line.size() && line[column + 1].isLowSurrogate())
        return QChar::isSpace(QChar::surrogateToUcs4(c, line[column + 1]));
    return c.isSpace();
}

// An ASCII unit is a step of its own, blank as QChar::isSpace has it.
bool ascii_of(char16_t c, bool blank)
{
    return c < 0x80 && (c == u' ' || (c >= u'\t' && c <= u'\r')) == blank;
}

#ifdef __SSE2__
// Whether each of eight units is ASCII, blank or not as asked.
bool eight_ascii_of(const char16_t* p, bool blank)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))), zero);
    const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(9)), _mm_set1_epi16(4)), zero);
    const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(0x20)), control);
    const __m128i of = blank ? _mm_and_si128(ascii, blanks) : _mm_andnot_si128(blanks, ascii);
    return _mm_movemask_epi8(of) == 0xFFFF;
}
#endif

// The end of the run of such ASCII units from column on: a word of
// millions of characters is a quick scan.
int64_t ascii_run_end(QStringView line, int64_t column, bool blank)
{
    const char16_t* p = line.utf16();
    const int64_t size = line.size();
#ifdef __SSE2__
    while (column + 8 <= size && eight_ascii_of(p + column, blank))
        column += 8;
#endif
    while (column < size && ascii_of(p[column], blank))
        ++column;
    return column;
}

// The start of the run of such ASCII units that ends at column.
int64_t ascii_run_start(QStringView line, int64_t column, bool blank)
{
    const char16_t* p = line.utf16();
#ifdef __SSE2__
    while (column >= 8 && eight_ascii_of(p + column - 8, blank))
        column -= 8;
#endif
    while (column > 0 && ascii_of(p[column - 1], blank))
        --column;
    return column;
}

// Past the steps, blank or not as asked, from the step boundary at; the
// step rules are applied only where a character is not ASCII.
int64_t skip_forward(QStringView line, int64_t at, bool blank)
{
    while (at < line.size()) {
        const int64_t run = ascii_run_end(line, at, blank);
        if (run > at) {
            at = next_step(line, step_boundary(line, run - 1));  // with any zero-width ones after it
            continue;
        }
        if (blank_at(line, at) != blank)
            break;
        at = next_step(line, at);
    }
    return at;
}

// Back over such steps to the first of them before the step boundary at.
int64_t skip_back(QStringView line, int64_t at, bool blank)
{
    while (at > 0) {
        const int64_t run = ascii_run_start(line, at, blank);
        if (run < at) {
            at = step_boundary(line, run);
            continue;
        }
        const int64_t before = previous_step(line, at);
        if (blank_at(line, before) != blank)
            break;
        at = before;
    }
    return at;
}

}  // namespace

ColumnRun word_at(QStringView line, int64_t column)
{
    if (line.isEmpty())
        return {};
    int64_t begin = step_boundary(line, column);
    if (begin >= line.size())
        begin = previous_step(line, begin);
    const bool blank = blank_at(line, begin);
    begin = skip_back(line, begin, blank);
    return {begin, skip_forward(line, begin, blank)};
}

int64_t next_word_start(QStringView line, int64_t column)
{
    const int64_t at = skip_forward(line, step_boundary(line, column), false);
    return skip_forward(line, at, true);
}

int64_t previous_word_start(QStringView line, int64_t column)
{
    const int64_t at = skip_back(line, step_boundary(line, column), true);
    return skip_back(line, at, false);
}
