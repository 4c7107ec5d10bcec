#include "frontend/viewer/text_document.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "frontend/dialog_layer/text_decoding.h"
#include "frontend/viewer/text_cells.h"

namespace {

bool is_break(char c)
{
    return c == '\n' || c == '\r';
}

}  // namespace

int64_t find_line_break(const char* data, int64_t from, int64_t size)
{
    int64_t i = from;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; i < size; ++i)
        if (is_break(data[i]))
            return i;
    return size;
}

LineSpan line_from(const TextDocument& doc, int64_t begin)
{
    const auto& longs = doc.long_lines;
    if (!longs.empty()) {
        const auto known = std::lower_bound(longs.begin(), longs.end(), begin,
                                            [](const LineSpan& l, int64_t at) { return l.begin < at; });
        if (known != longs.end() && known->begin == begin)
            return *known;
    }
    const char* data = doc.bytes.data();
    const int64_t size = doc.bytes.size();
    const int64_t at = find_line_break(data, begin, size);
    if (at == size)
        return {begin, size, size};
    const bool crlf = data[at] == '\r' && at + 1 < size && data[at + 1] == '\n';
    return {begin, at, at + (crlf ? 2 : 1)};
}

namespace {

// The start of the line that holds offset, a line starting at from or after.
int64_t start_of_line_at(const char* data, int64_t from, int64_t offset)
{
    while (offset > from && !is_break(data[offset - 1]))
        --offset;
    return offset;
}

// Lists the lines that are not plain UTF-8, from the text's start (after
// the byte order mark, which is no evidence for the first line). Valid UTF-8
// is skipped at memory speed; only a line where it fails is looked at as a
// line.
void find_other_lines(TextDocument& doc, int64_t begin_of_text)
{
    const char* data = doc.bytes.data();
    const int64_t size = doc.bytes.size();
    doc.other_lines.clear();
    for (int64_t at = begin_of_text; at < size;) {
        const int64_t bad = at + int64_t(utf8_valid_prefix(data + at, std::size_t(size - at)));
        if (bad == size)
            break;
        const LineSpan line = line_from(doc, start_of_line_at(data, at, bad));
        const LineEncoding encoding = line_encoding_of(data + line.begin, line.end - line.begin);
        doc.other_lines.push_back({line.begin, line.end, encoding});
        at = line.next;
    }
}

bool has_tab(const char* data, int64_t size)
{
    return size > 0 && std::memchr(data, '\t', std::size_t(size)) != nullptr;
}

int64_t line_cells_of(const TextDocument& doc, const LineSpan& line)
{
    const char* data = doc.bytes.data() + line.begin;
    const int64_t bytes = line.end - line.begin;
    // ASCII without tabs, as a report is: a cell a byte.
    if (one_cell_each(data, data + bytes))
        return bytes;
    if (const int64_t cells = ascii_line_cells(data, data + bytes); cells >= 0)
        return cells;  // tabs, and nothing to decode
    return line_cells(shown_line_text(encoding_at(doc, line.begin), data, bytes));
}

}  // namespace

LineEncoding encoding_at(const TextDocument& doc, int64_t offset)
{
    const auto& lines = doc.other_lines;
    const auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                        [](int64_t at, const EncodedLine& l) { return at < l.begin; });
    if (after == lines.begin() || offset > std::prev(after)->end)
        return LineEncoding::utf8;
    return std::prev(after)->encoding;
}

namespace {

// The line breaks among the 64 bytes from base (fewer at the file's end),
// one bit each: a file of millions of short lines is then indexed at
// memory speed, not at the cost of a search per line.
uint64_t break_bits(const char* data, int64_t base, int64_t size)
{
    uint64_t bits = 0;
    int k = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; k < 64 && base + k + 16 <= size; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base + k));
        bits |= uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))))) << k;
    }
#endif
    for (; k < 64 && base + k < size; ++k)
        if (is_break(data[base + k]))
            bits |= uint64_t(1) << k;
    return bits;
}

// Counts the line [begin, end) towards the longest one.
void measure_line(TextDocument& doc, bool tabs, int64_t begin, int64_t end)
{
    // A line takes no more cells than it has bytes, but for its tabs.
    const int64_t bytes = end - begin;
    if (bytes > doc.longest_line || (tabs && has_tab(doc.bytes.data() + begin, bytes)))
        doc.longest_line = std::max(doc.longest_line, line_cells_of(doc, {begin, end, end}));
}

// Ends the line from begin at the break at `at` and returns where the next
// one starts: begin itself where `at` is the LF of a CR LF.
int64_t end_line(TextDocument& doc, bool tabs, int64_t begin, int64_t at)
{
    if (at < begin)
        return begin;
    if (at - begin > doc.longest_line || tabs)  // the common case without a call
        measure_line(doc, tabs, begin, at);
    const char* data = doc.bytes.data();
    const bool crlf = data[at] == '\r' && at + 1 < doc.bytes.size() && data[at + 1] == '\n';
    const int64_t next = at + (crlf ? 2 : 1);
    if (at - begin >= long_line_bytes)
        doc.long_lines.push_back({begin, at, next});
    if (doc.line_count % lines_per_mark == 0)
        doc.marks.push_back(next);
    ++doc.line_count;
    return next;
}

// Whether the 64 bytes at p are all LF.
bool only_line_feeds(const char* p)
{
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i same = _mm_set1_epi8(-1);
    for (int k = 0; k < 64; k += 16)
        same = _mm_and_si128(same, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)), lf));
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    return std::all_of(p, p + 64, [](char c) { return c == '\n'; });
#endif
}

// `count` empty lines, the first starting at `start`, each a byte after the
// one before: a file of empty lines is indexed a block at a time.
void add_empty_lines(TextDocument& doc, int64_t start, int64_t count)
{
    const int64_t first = doc.line_count;
    for (int64_t line = (first + lines_per_mark - 1) / lines_per_mark * lines_per_mark; line < first + count;
         line += lines_per_mark)
        doc.marks.push_back(start + (line - first));
    doc.line_count += count;
}

}  // namespace

void index_document(TextDocument& doc)
{
    const char* data = doc.bytes.data();
    const int64_t size = doc.bytes.size();
    static uint64_t serials = 0;
    doc.serial = ++serials;
    // A UTF-8 byte order mark says how the file is written; it is no part
    // of its first line, as Notepad shows it.
    const int64_t begin_of_text = byte_order_mark_bytes(data, size);
    find_other_lines(doc, begin_of_text);
    const bool tabs = has_tab(data, size);
    doc.marks.assign(1, begin_of_text);
    // As many as there can be, a line a byte: a file of empty lines then
    // grows no copies of its marks. Room not written to takes no memory.
    doc.marks.reserve(std::size_t((size - begin_of_text) / lines_per_mark + 2));
    doc.line_count = 1;
    doc.longest_line = 0;
    doc.long_lines.clear();
    int64_t begin = begin_of_text;  // of the line the next break ends
    for (int64_t base = begin_of_text; base < size; base += 64) {
        uint64_t bits = break_bits(data, base, size);
        if (bits == ~uint64_t(0) && only_line_feeds(data + base)) {
            begin = end_line(doc, tabs, begin, base);
            add_empty_lines(doc, base + 2, 63);
            begin = base + 64;
            continue;
        }
        for (; bits != 0; bits &= bits - 1)
            begin = end_line(doc, tabs, begin, base + __builtin_ctzll(bits));
    }
    measure_line(doc, tabs, begin, size);  // the last line, empty after a final break
    if (size - begin >= long_line_bytes)
        doc.long_lines.push_back({begin, size, size});
}

bool load_text_document(const std::string& path, TextDocument& doc, std::string& reason)
{
    if (!read_file_bytes(path, doc.bytes, reason))
        return false;
    index_document(doc);
    return true;
}

namespace {

// The lines looked up last. Callers ask for the same few lines again and
// again (a paint, a key), and a walk from the index's mark would scan once
// more every line before them, tens of megabytes where lines are long.
struct KnownSpan {
    uint64_t document = 0;
    int64_t line = -1;
    LineSpan span;
};

constexpr std::size_t known_count = 16;

struct KnownSpans {
    KnownSpan spans[known_count];
    std::size_t next = 0;
};

KnownSpans& known()
{
    static KnownSpans k;
    return k;
}

void remember(const TextDocument& doc, int64_t line, const LineSpan& span)
{
    KnownSpans& k = known();
    k.spans[k.next] = {doc.serial, line, span};
    k.next = (k.next + 1) % known_count;
}

// Where a walk to a line of the mark's block may start: the known line of
// that block nearest before it (or the line itself), else the mark.
KnownSpan walk_start(const TextDocument& doc, int64_t block, int64_t line, int64_t offset)
{
    const KnownSpan* best = nullptr;
    for (const KnownSpan& s : known().spans)
        if (s.document == doc.serial && s.line / lines_per_mark == block && s.line <= line &&
            s.span.begin <= offset && (!best || s.line > best->line))
            best = &s;
    if (best)
        return *best;
    return {doc.serial, block * lines_per_mark, line_from(doc, doc.marks[std::size_t(block)])};
}

}  // namespace

LineSpan line_span(const TextDocument& doc, int64_t line)
{
    line = std::clamp<int64_t>(line, 0, doc.line_count - 1);
    KnownSpan at = walk_start(doc, line / lines_per_mark, line, INT64_MAX);
    if (at.line == line)
        return at.span;
    for (; at.line < line; ++at.line)
        at.span = line_from(doc, at.span.next);
    remember(doc, line, at.span);
    return at.span;
}

int64_t line_of_offset(const TextDocument& doc, int64_t offset)
{
    offset = std::max(offset, doc.marks.front());
    const auto mark = std::upper_bound(doc.marks.begin(), doc.marks.end(), offset) - 1;
    KnownSpan at = walk_start(doc, mark - doc.marks.begin(), INT64_MAX, offset);
    const int64_t from = at.line;
    while (offset >= at.span.next && at.line + 1 < doc.line_count) {
        at.span = line_from(doc, at.span.next);
        ++at.line;
    }
    if (at.line != from)
        remember(doc, at.line, at.span);
    return at.line;
}
