#include "frontend/viewer/text_offsets.h"

#include <algorithm>

#include "frontend/dialog_layer/text_decoding.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Bytes counted at a time: a question scans at most one block's part.
constexpr int64_t block_bytes = int64_t(1) << 16;

#ifdef __SSE2__
int64_t lane_sum(__m128i counts)
{
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}
#endif

#ifdef __SSE2__
// Adds to byte counts the sixteen bytes v, `after` the sixteen from the
// second of them; `high` when any byte of theirs is not ASCII.
void count_sixteen(__m128i v, __m128i after, bool high, __m128i& more, __m128i& fewer)
{
    const __m128i crlf =
        _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(after, _mm_set1_epi8('\n')));
    more = _mm_sub_epi8(more, crlf);
    if (!high)
        return;
    const __m128i continuation = _mm_cmplt_epi8(v, _mm_set1_epi8(-64));  // signed: 0x80..0xBF lie below
    const __m128i four = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-17)), _mm_cmplt_epi8(v, _mm_setzero_si128()));
    more = _mm_sub_epi8(more, continuation);
    fewer = _mm_sub_epi8(fewer, four);
}
#endif

// The bytes of [from, to) that count no unit as UTF-8, less the units that
// count no byte: a continuation byte and the CR of a CR LF add one, a lead
// of four bytes (two units) takes one away. `size` bounds the look at the
// byte after a CR. Plain ASCII without a CR is passed at memory speed.
int64_t surplus_of(const char* data, int64_t from, int64_t to, int64_t size)
{
    int64_t surplus = 0;
    int64_t i = from;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const int64_t stop = std::min(to, size - 1);  // the byte after each 64 is read too
    while (i + 64 <= stop) {
        __m128i more = _mm_setzero_si128(), fewer = _mm_setzero_si128();  // at most 4 a step
        for (int k = 0; k < 63 && i + 64 <= stop; ++k, i += 64) {
            __m128i v[4];
            __m128i any = _mm_setzero_si128(), crs = _mm_setzero_si128();
            for (int j = 0; j < 4; ++j) {
                v[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * j));
                any = _mm_or_si128(any, v[j]);
                crs = _mm_or_si128(crs, _mm_cmpeq_epi8(v[j], cr));
            }
            const bool high = _mm_movemask_epi8(any) != 0;
            if (!high && _mm_movemask_epi8(crs) == 0)
                continue;
            for (int j = 0; j < 4; ++j)
                count_sixteen(v[j], _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * j + 1)), high,
                              more, fewer);
        }
        surplus += lane_sum(more) - lane_sum(fewer);
    }
#endif
    for (; i < to; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        surplus += (b & 0xC0) == 0x80;
        surplus -= b >= 0xF0;
        surplus += b == '\r' && i + 1 < size && data[i + 1] == '\n';
    }
    return surplus;
}

}  // namespace

int64_t TextOffsets::surplus_between(int64_t from, int64_t to) const
{
    const char* data = doc_.bytes.data();
    const int64_t size = doc_.bytes.size();
    int64_t surplus = 0;
    int64_t at = from;  // what is counted
    for (EncodedLine other; next_other_line(doc_, at, to, other);) {
        // Between two such lines, up to two bytes are their breaks: one,
        // a CR LF, or two with an empty line between.
        const int64_t gap = std::max(other.begin, at) - at;
        if (at == from || gap > 2)
            surplus += surplus_of(data, at, at + gap, size);
        else if (gap == 2)
            surplus += data[at] == '\r' && data[at + 1] == '\n';
        const int64_t bytes = other.end - other.begin;
        if (other.end <= to && other.encoding != LineEncoding::windows1252)  // Windows-1252: a unit a byte
            surplus += bytes - shown_units(other.encoding, data + other.begin, bytes);
        at = std::max(at, other.end);
    }
    return surplus + surplus_of(data, at, std::max(at, to), size);
}

int64_t TextOffsets::surplus_before(int64_t byte)
{
    const int64_t first = doc_.marks.front();
    const int64_t size = doc_.bytes.size();
    byte = std::clamp(byte, first, size);
    const auto block = std::size_t((byte - first) / block_bytes);
    while (block_surplus_.size() <= block) {
        const int64_t begin = first + int64_t(block_surplus_.size() - 1) * block_bytes;
        block_surplus_.push_back(block_surplus_.back() + surplus_between(begin, std::min(begin + block_bytes, size)));
    }
    return block_surplus_[block] + surplus_between(first + int64_t(block) * block_bytes, byte);
}

int64_t TextOffsets::units_before(int64_t byte)
{
    byte = std::clamp<int64_t>(byte, doc_.marks.front(), doc_.bytes.size());
    return byte - doc_.marks.front() - surplus_before(byte);
}

int64_t TextOffsets::units_before_mark(int64_t mark)
{
    return units_before(doc_.marks[std::size_t(mark)]);
}

int64_t TextOffsets::count()
{
    return units_before(doc_.bytes.size());
}

int64_t TextOffsets::line_units(int64_t line)
{
    const LineSpan span = line_span(doc_, line);
    return units_before(span.end) - units_before(span.begin);
}

int64_t TextOffsets::offset(TextPosition p)
{
    const LineSpan span = line_span(doc_, p.line);
    const int64_t start = units_before(span.begin);
    if (p.column <= 0)
        return start;
    return start + std::min(p.column, units_before(span.end) - start);
}

TextPosition TextOffsets::position(int64_t offset)
{
    if (offset <= 0)
        return {0, 0};
    // The last mark at or before the offset: by steps that double from the
    // text's start, so that only the blocks up to about there are counted.
    const auto marks = int64_t(doc_.marks.size());
    int64_t below = 0, step = 1;
    while (below + step < marks && units_before_mark(below + step) <= offset) {
        below += step;
        step *= 2;
    }
    for (int64_t above = std::min(below + step, marks); above - below > 1;) {
        const int64_t middle = below + (above - below) / 2;
        (units_before_mark(middle) <= offset ? below : above) = middle;
    }
    int64_t line = below * lines_per_mark;
    LineSpan span = line_from(doc_, doc_.marks[std::size_t(below)]);
    int64_t start = units_before(span.begin);
    while (line + 1 < doc_.line_count) {
        const int64_t next = units_before(span.next);
        if (next > offset)
            break;
        ++line;
        start = next;
        span = line_from(doc_, span.next);
    }
    return {line, std::min(offset - start, units_before(span.end) - start)};
}

int64_t TextOffsets::column_of(const LineSpan& span, int64_t byte)
{
    byte = std::clamp(byte, span.begin, span.end);
    switch (encoding_at(doc_, span.begin)) {
    case LineEncoding::windows1252:
        return byte - span.begin;
    case LineEncoding::utf8_cut:
        return shown_units(LineEncoding::utf8_cut, doc_.bytes.data() + span.begin, byte - span.begin);
    case LineEncoding::utf8:
        break;
    }
    return units_before(byte) - units_before(span.begin);  // exact within a UTF-8 line, at any byte
}

int64_t TextOffsets::byte_of(TextPosition p)
{
    const LineSpan span = line_span(doc_, p.line);
    const int64_t column = std::clamp<int64_t>(p.column, 0, span.end - span.begin);  // no more units than bytes
    switch (encoding_at(doc_, span.begin)) {
    case LineEncoding::windows1252:
        return std::min(span.begin + column, span.end);
    case LineEncoding::utf8_cut:
        return offset_of(doc_, {p.line, column});
    case LineEncoding::utf8:
        break;
    }
    const int64_t target = units_before(span.begin) + column;
    if (target >= units_before(span.end))
        return span.end;
    // The last block that starts in the line at or before the target, then
    // a character at a time from there; a character the block's start cuts
    // is counted before it.
    const int64_t first = doc_.marks.front();
    int64_t from = span.begin;
    for (int64_t low = (span.begin - first) / block_bytes + 1, high = (span.end - first) / block_bytes; low <= high;) {
        const int64_t middle = low + (high - low) / 2;
        const int64_t start = first + middle * block_bytes;
        if (units_before(start) <= target) {
            from = start;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    const auto* data = reinterpret_cast<const unsigned char*>(doc_.bytes.data());
    const auto continuation = [data](int64_t i) { return utf8_continuation(data[i]); };
    int64_t at = units_before(from);
    int64_t i = from;
    while (i < span.end && continuation(i))
        ++i;
    while (i < span.end) {
        const int units = data[i] >= 0xF0 ? 2 : 1;
        if (at + units > target)
            break;
        at += units;
        ++i;
        while (i < span.end && continuation(i))
            ++i;
    }
    return i;
}
