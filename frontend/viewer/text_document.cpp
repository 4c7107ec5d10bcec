#include "frontend/viewer/text_document.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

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

bool has_tab(const char* data, int64_t size)
{
    return size > 0 && std::memchr(data, '\t', std::size_t(size)) != nullptr;
}

// Of the 64 bytes from base (fewer at the file's end), one bit each: the
// line breaks, the bytes beyond ASCII and the tabs. A file of millions of
// short lines is then indexed at memory speed, not at the cost of a search
// per line, and a line's bits show at once whether it needs a look.
struct ChunkBits {
    uint64_t breaks = 0;
    uint64_t high = 0;
    uint64_t tabs = 0;  // only where the file has tabs
};

ChunkBits chunk_bits(const char* data, int64_t base, int64_t size, bool tabs)
{
    ChunkBits bits;
    int k = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    for (; k < 64 && base + k + 16 <= size; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base + k));
        bits.breaks |= uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))))) << k;
        bits.high |= uint64_t(unsigned(_mm_movemask_epi8(v))) << k;
        if (tabs)
            bits.tabs |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)))) << k;
    }
#endif
    for (; k < 64 && base + k < size; ++k) {
        const char c = data[base + k];
        bits.breaks |= uint64_t(is_break(c)) << k;
        bits.high |= uint64_t(static_cast<unsigned char>(c) >= 0x80) << k;
        bits.tabs |= uint64_t(tabs && c == '\t') << k;
    }
    return bits;
}

// The one pass of indexing: the lines as their breaks end them, and each
// line's encoding. A line of ASCII is UTF-8, and one whose bytes beyond
// ASCII stand each alone is Windows-1252 (UTF-8 has no letter of one such
// byte, nor a cut one that would count as evidence), both told by the
// chunk's bits; only a line with two such bytes together is checked, by
// valid UTF-8 skipped at memory speed ahead of the lines until it fails.
struct Indexing {
    TextDocument& doc;
    const char* data;
    int64_t size;
    bool tabs;
    int64_t bad = -1;         // where valid UTF-8 fails next, from some line's start on
    int64_t base = 0;         // of the chunk
    uint64_t high = 0;        // its bytes beyond ASCII
    uint64_t pairs = 0;       // those after another
    uint64_t tab_bits = 0;    // its tabs
    bool high_before = false; // in the part of the line in chunks before
    bool pair_before = false;
    bool tab_before = false;
    int64_t block = 0;        // of the encodings gathered
    uint64_t encodings = 0;   // of that block's lines so far
};

// Takes the chunk at base in.
void next_chunk(Indexing& ix, int64_t base, const ChunkBits& bits)
{
    const uint64_t carried = base > ix.base ? ix.high >> 63 : 0;  // the chunk before's last byte
    ix.base = base;
    ix.high = bits.high;
    ix.tab_bits = bits.tabs;
    ix.pairs = bits.high & ((bits.high << 1) | carried);
}

// The bits [from, to) of the chunk, 0 <= from <= to <= 64.
uint64_t chunk_range(int64_t from, int64_t to)
{
    const uint64_t below_to = to >= 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1;
    return below_to & ~((uint64_t(1) << from) - 1);
}

// What the line from begin up to `to` of the chunk holds: bytes beyond
// ASCII, two of them together, tabs. (A line's first byte pairs with
// nothing: a break, or no byte of the text, stands before it.)
struct LineBytes {
    bool high = false;
    bool pair = false;
    bool tab = false;
};

LineBytes line_bytes(const Indexing& ix, int64_t begin, int64_t to)
{
    const uint64_t range = chunk_range(std::max<int64_t>(begin - ix.base, 0), to);
    return {ix.high_before || (ix.high & range) != 0, ix.pair_before || (ix.pairs & range) != 0,
            ix.tab_before || (ix.tab_bits & range) != 0};
}

// The line open at the chunk's end carries what it holds on.
void end_chunk(Indexing& ix, int64_t begin)
{
    if (begin >= ix.base + 64)
        return;
    const LineBytes b = line_bytes(ix, begin, 64);
    ix.high_before = b.high;
    ix.pair_before = b.pair;
    ix.tab_before = b.tab;
}

int64_t invalid_from(const Indexing& ix, int64_t from)
{
    return from + int64_t(utf8_valid_prefix(ix.data + from, std::size_t(ix.size - from)));
}

// The gathered block joins the run before it when it is alike and next to it.
void add_block(Indexing& ix)
{
    if (ix.encodings == 0)
        return;
    auto& runs = ix.doc.other_lines;
    if (!runs.empty() && runs.back().first + runs.back().blocks == ix.block && runs.back().encodings == ix.encodings)
        ++runs.back().blocks;
    else
        runs.push_back({ix.block, 1, ix.encodings});
    ix.encodings = 0;
}

// The encoding of the line being ended, when it is not UTF-8.
void note_encoding(Indexing& ix, LineEncoding encoding)
{
    const int64_t line = ix.doc.line_count - 1;
    if (line / lines_per_mark != ix.block) {
        add_block(ix);
        ix.block = line / lines_per_mark;
    }
    ix.encodings |= uint64_t(encoding) << (2 * (line % lines_per_mark));
}

// The encoding of the line [begin, end) being ended, which holds `held`.
LineEncoding encoding_of_line(Indexing& ix, int64_t begin, int64_t end, LineBytes held)
{
    ix.high_before = ix.pair_before = ix.tab_before = false;
    if (!held.high)
        return LineEncoding::utf8;
    LineEncoding encoding = LineEncoding::windows1252;
    if (held.pair) {
        if (ix.bad < begin)
            ix.bad = invalid_from(ix, begin);
        if (ix.bad >= end)
            return LineEncoding::utf8;
        encoding = line_encoding_of(ix.data + begin, end - begin);
    }
    note_encoding(ix, encoding);
    return encoding;
}

// Counts the line [begin, end), which holds `held`, towards the longest one.
void measure_line(Indexing& ix, int64_t begin, int64_t end, LineEncoding encoding, LineBytes held)
{
    // A line takes no more cells than it has bytes, but for its tabs.
    TextDocument& doc = ix.doc;
    const char* bytes = ix.data + begin;
    const int64_t size = end - begin;
    if (size <= doc.longest_line && !held.tab)
        return;
    int64_t cells = size;  // ASCII without tabs, as a report is: a cell a byte
    if (held.high)
        cells = shown_cells(encoding, bytes, size);
    else if (held.tab)
        cells = ascii_line_cells(bytes, bytes + size);
    doc.longest_line = std::max(doc.longest_line, cells);
}

// The line [begin, at), its break at `at`, into the index; returns where
// the next line starts.
inline int64_t add_line(TextDocument& doc, int64_t begin, int64_t at, int64_t size)
{
    const char* data = doc.bytes.data();
    const bool crlf = data[at] == '\r' && at + 1 < size && data[at + 1] == '\n';
    const int64_t next = at + (crlf ? 2 : 1);
    if (at - begin >= long_line_bytes)
        doc.long_lines.push_back({begin, at, next});
    if (doc.line_count % lines_per_mark == 0)
        doc.marks.push_back(next);
    ++doc.line_count;
    return next;
}

// Ends the line from begin at the break at `at` and returns where the next
// one starts: begin itself where `at` is the LF of a CR LF.
int64_t end_line(Indexing& ix, int64_t begin, int64_t at)
{
    if (at < begin)
        return begin;
    const LineBytes held = line_bytes(ix, begin, at - ix.base);
    const LineEncoding encoding = encoding_of_line(ix, begin, at, held);
    if (at - begin > ix.doc.longest_line || held.tab)  // the common case without a call
        measure_line(ix, begin, at, encoding, held);
    return add_line(ix.doc, begin, at, ix.size);
}

// The same for a line of single bytes without tabs: ASCII, or Windows-1252
// where a byte is beyond ASCII; a cell a byte.
int64_t end_single_byte_line(Indexing& ix, int64_t begin, int64_t at, bool high)
{
    if (at < begin)
        return begin;
    if (high)
        note_encoding(ix, LineEncoding::windows1252);
    if (at - begin > ix.doc.longest_line)
        ix.doc.longest_line = at - begin;
    return add_line(ix.doc, begin, at, ix.size);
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

// Ends the lines whose breaks lie in the chunk; returns where the line
// open at its end starts.
int64_t index_chunk(Indexing& ix, int64_t begin, const ChunkBits& bits)
{
    const int64_t base = ix.base;
    uint64_t b = bits.breaks;
    if (b == ~uint64_t(0) && only_line_feeds(ix.data + base)) {
        end_line(ix, begin, base);
        add_empty_lines(ix.doc, base + 2, 63);
        return base + 64;
    }
    if (bits.tabs != 0 || ix.tab_before || ix.pairs != 0 || ix.pair_before) {
        for (; b != 0; b &= b - 1)
            begin = end_line(ix, begin, base + __builtin_ctzll(b));
        end_chunk(ix, begin);
        return begin;
    }
    // Lines of single bytes without tabs, told by the bits alone. Plain
    // ASCII, as most of a report is:
    if (bits.high == 0 && !ix.high_before) {
        for (; b != 0; b &= b - 1)
            begin = end_single_byte_line(ix, begin, base + __builtin_ctzll(b), false);
        return begin;
    }
    // Else each line's bytes beyond ASCII are those below its break not
    // taken by the lines before.
    uint64_t rest = bits.high;
    bool carried = ix.high_before;
    for (; b != 0; b &= b - 1) {
        const uint64_t below = (b & (~b + 1)) - 1;
        begin = end_single_byte_line(ix, begin, base + __builtin_ctzll(b), carried || (rest & below) != 0);
        rest &= ~below;
        carried = false;
    }
    ix.high_before = carried || rest != 0;
    return begin;
}

// The line after the last break (empty after a final break), ending at the
// file's end.
void end_last_line(Indexing& ix, int64_t begin)
{
    const LineBytes held{ix.high_before, ix.pair_before, ix.tab_before};
    const LineEncoding encoding = encoding_of_line(ix, begin, ix.size, held);
    measure_line(ix, begin, ix.size, encoding, held);
    if (ix.size - begin >= long_line_bytes)
        ix.doc.long_lines.push_back({begin, ix.size, ix.size});
    add_block(ix);
}

// Room for the marks as the file's first megabyte suggests, and a quarter
// more: a file of lines alike, as a report or a file of empty lines is,
// then grows no copies of its marks, while a file's worst case (a line a
// byte) takes no room that its lines do not ask for.
void reserve_marks(TextDocument& doc, int64_t begin, int64_t size)
{
    const int64_t sample = std::min<int64_t>(size - begin, int64_t(1) << 20);
    if (sample <= 0)
        return;
    int64_t breaks = 0;
    for (int64_t base = begin; base < begin + sample; base += 64)
        breaks += __builtin_popcountll(chunk_bits(doc.bytes.data(), base, begin + sample, false).breaks);
    const double lines = double(breaks) * double(size - begin) / double(sample) * 1.25;
    try {
        doc.marks.reserve(std::size_t(lines / double(lines_per_mark)) + 2);
    } catch (const std::bad_alloc&) {
        // The marks grow as they are found, and say so if that fails.
    }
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
    // All of the index before goes first: nothing of another file's lines
    // may be taken for this one's. The marks grow as the lines are found.
    doc.marks.clear();
    reserve_marks(doc, begin_of_text, size);
    doc.marks.push_back(begin_of_text);
    doc.other_lines.clear();
    doc.long_lines.clear();
    doc.line_count = 1;
    doc.longest_line = 0;
    Indexing ix{doc, data, size, has_tab(data, size)};
    int64_t begin = begin_of_text;  // of the line the next break ends
    for (int64_t base = begin_of_text; base < size; base += 64) {
        const ChunkBits bits = chunk_bits(data, base, size, ix.tabs);
        next_chunk(ix, base, bits);
        begin = index_chunk(ix, begin, bits);
    }
    end_last_line(ix, begin);
}

bool load_text_document(const std::string& path, TextDocument& doc, std::string& reason)
{
    if (!read_file_bytes(path, doc.bytes, reason))
        return false;
    try {
        index_document(doc);
    } catch (const std::bad_alloc&) {
        // What the index took goes back; the bytes go with the document.
        doc.marks = {};
        doc.other_lines = {};
        doc.long_lines = {};
        reason = "not enough memory for the index of its " + std::to_string(doc.bytes.size()) + " bytes";
        return false;
    }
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

namespace {

// The line holding offset where it is short, from the bytes around it: a
// byte of a file of short lines, asked for again and again by Find, costs
// no walk from the index's mark. False for a longer line.
bool short_line_at(const TextDocument& doc, int64_t offset, LineSpan& line)
{
    constexpr int64_t reach = 256;
    const char* data = doc.bytes.data();
    const int64_t text = doc.marks.front(), size = doc.bytes.size();
    int64_t begin = offset;
    while (begin > text && !is_break(data[begin - 1]))
        if (offset - --begin >= reach)
            return false;
    const int64_t limit = std::min(size, offset + reach);
    const int64_t end = find_line_break(data, offset, limit);
    if (end == limit && limit < size)
        return false;
    line = {begin, end, end};
    return true;
}

// The encoding of a line of the run's blocks.
LineEncoding encoding_in_run(const OtherBlocks& run, int64_t line)
{
    return LineEncoding((run.encodings >> (2 * (line % lines_per_mark))) & 3);
}

}  // namespace

EncodedLine encoded_line_at(const TextDocument& doc, int64_t offset)
{
    const EncodedLine utf8{offset, offset, LineEncoding::utf8};
    const auto& runs = doc.other_lines;
    if (runs.empty() || offset < doc.marks.front())
        return utf8;
    const auto start_of = [&doc](const OtherBlocks& r) { return doc.marks[std::size_t(r.first)]; };
    const auto after = std::upper_bound(runs.begin(), runs.end(), offset,
                                        [&](int64_t at, const OtherBlocks& r) { return at < start_of(r); });
    if (after == runs.begin())
        return utf8;
    const OtherBlocks& run = *std::prev(after);
    const auto end_block = std::size_t(run.first + run.blocks);
    if (end_block < doc.marks.size() && offset >= doc.marks[end_block])
        return utf8;  // in a block after the run
    const char* data = doc.bytes.data();
    if (offset > doc.marks.front() && data[offset - 1] == '\r' && offset < doc.bytes.size() && data[offset] == '\n')
        return utf8;  // the LF of a CR LF: past its line's end
    // Every line of the run's blocks alike, as in a file of one encoding.
    const uint64_t first = run.encodings & 3;
    LineSpan span;
    if (run.encodings == first * 0x5555555555555555u && short_line_at(doc, offset, span))
        return {span.begin, span.end, LineEncoding(first)};
    const int64_t line = line_of_offset(doc, offset);
    const LineEncoding encoding = encoding_in_run(run, line);
    if (encoding == LineEncoding::utf8)
        return utf8;
    span = line_span(doc, line);
    return {span.begin, span.end, encoding};
}

LineEncoding encoding_at(const TextDocument& doc, int64_t offset)
{
    return encoded_line_at(doc, offset).encoding;
}

bool next_other_line(const TextDocument& doc, int64_t from, int64_t to, EncodedLine& line)
{
    const auto& runs = doc.other_lines;
    const auto marks = int64_t(doc.marks.size());
    const auto block_start = [&doc, marks](int64_t block) {
        return block < marks ? doc.marks[std::size_t(block)] : doc.bytes.size();
    };
    from = std::max(from, doc.marks.front());
    // The first run that does not end at or before from.
    auto run = std::partition_point(runs.begin(), runs.end(),
                                    [&](const OtherBlocks& r) { return block_start(r.first + r.blocks) <= from; });
    for (; run != runs.end() && block_start(run->first) < to; ++run) {
        int64_t at = line_of_offset(doc, std::max(from, block_start(run->first)));
        LineSpan span = line_span(doc, at);
        // Walked from the line known last, so that a walk over a run looks
        // at each of its lines once.
        for (const int64_t end = std::min(doc.line_count, (run->first + run->blocks) * lines_per_mark);
             at < end && span.begin < to; ++at, span = line_from(doc, span.next)) {
            const LineEncoding encoding = encoding_in_run(*run, at);
            if (encoding != LineEncoding::utf8 && span.end > from) {
                remember(doc, at, span);
                line = {span.begin, span.end, encoding};
                return true;
            }
        }
    }
    return false;
}
