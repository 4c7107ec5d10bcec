#include "frontend/viewer/text_find.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "frontend/dialog_layer/text_decoding.h"

namespace {

// The few bytes a hit may begin (or end) with.
struct ByteSet {
    unsigned char bytes[4] = {};
    int count = 0;
    bool full = false;  // more than four: scanned byte by byte
    bool has[256] = {};
    void add(unsigned char b)
    {
        if (has[b])
            return;
        has[b] = true;
        if (count < 4)
            bytes[count++] = b;
        else
            full = true;
    }
    // Every byte: a check that passes all.
    void any()
    {
        std::fill(std::begin(has), std::end(has), true);
        count = 0;
        full = false;
    }
};

// Where a hit may lie, looked at before any character is read: the byte at
// its start (or end) and a second one `offset` bytes further in.
struct ByteFilter {
    ByteSet near, far;
    int64_t offset = 0;
};

// Keys beyond Unicode: a line break, of the file or of the text, and a place
// of the file that no character of the text matches.
constexpr char32_t break_key = 0x110000;
constexpr char32_t dead_key = 0x110001;

// The text as keys, and for each first q of them their longest proper
// border, where a match goes on from once whole. Where the key after q
// differs from the file's, the match goes on from the longest border whose
// next key differs from that one too (`fallback`; none: from nothing), so
// that a run of one key falls back in one step.
struct Pattern {
    std::u32string keys;
    std::vector<std::size_t> border;
    std::vector<std::size_t> fallback;
};

constexpr std::size_t none = std::size_t(-1);

struct Matcher {
    const TextDocument* doc = nullptr;
    const char* data = nullptr;
    int64_t begin = 0;              // where the text starts: after a byte order mark
    int64_t size = 0;
    bool match_case = false;
    char32_t ascii_keys[128] = {};        // each ASCII byte's character as compared
    char32_t windows1252_keys[256] = {};  // each byte's character as compared
    // Folding: the characters beyond ASCII that fold to a key of the text,
    // {character, key} in order, and a bit for the low 16 bits of each, so
    // that most characters are told apart from the text's in one look.
    std::vector<std::pair<char32_t, char32_t>> folds;
    std::vector<uint64_t> fold_bits;
    Pattern forward, backward;      // the text's keys, and the same reversed
    ByteFilter starts, ends;        // where a hit can start, and where it can end
    int64_t max_start = 0;          // one past the last possible start
};

char32_t key_of(char32_t c, bool match_case)
{
    return match_case ? c : QChar::toCaseFolded(c);
}

// Each Windows-1252 byte's character, folded as UTF-8 text is, so that a
// text is found alike in lines of either encoding.
void windows1252_keys(char32_t* keys, bool match_case)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        keys[b] = key_of(windows1252_text(&byte, 1).front().unicode(), match_case);
    }
}

// {fold, code point} for every code point whose simple fold is another,
// in order of fold: made once, on the first search that folds.
using FoldPairs = std::vector<std::pair<char32_t, char32_t>>;

const FoldPairs& fold_pairs()
{
    static const FoldPairs pairs = [] {
        FoldPairs p;
        for (char32_t c = 0; c < 0x20000; ++c)  // no script beyond has case
            if (const char32_t f = QChar::toCaseFolded(c); f != c)
                p.emplace_back(f, c);
        std::sort(p.begin(), p.end());
        return p;
    }();
    return pairs;
}

// Every code point that folds as c does, c among them.
std::vector<char32_t> same_fold(char32_t c)
{
    const char32_t f = QChar::toCaseFolded(c);
    std::vector<char32_t> all{f};
    const FoldPairs& pairs = fold_pairs();
    for (auto at = std::lower_bound(pairs.begin(), pairs.end(), std::pair<char32_t, char32_t>{f, 0});
         at != pairs.end() && at->first == f; ++at)
        all.push_back(at->second);
    return all;
}

// An ASCII character every other case of which is ASCII too ("k" is not:
// the Kelvin sign folds to it).
bool ascii_alone(char32_t c)
{
    if (c >= 0x80)
        return false;
    const auto all = same_fold(c);
    return std::all_of(all.begin(), all.end(), [](char32_t v) { return v < 0x80; });
}

// The first or the last byte of c in UTF-8.
unsigned char end_byte(char32_t c, bool last)
{
    std::string bytes;
    append_utf8(bytes, c);
    return static_cast<unsigned char>(last ? bytes.back() : bytes.front());
}

// The code points of a text as typed. A U+FEFF stays one (Qt's own UCS-4
// conversion drops a leading one as a byte order mark); a lone surrogate
// stays too, and matches nothing a file shows.
std::u32string code_points_of(const QString& text)
{
    std::u32string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else
            out.push_back(c.unicode());
    }
    return out;
}

// The searched text's keys: CR LF, LF and a lone CR each become one break,
// as each ends a line of the file.
std::u32string keys_of(const std::u32string& text, bool match_case)
{
    std::u32string keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            keys.push_back(break_key);
        } else
            keys.push_back(key_of(c, match_case));
    }
    return keys;
}

Pattern pattern_of(std::u32string keys)
{
    Pattern p{std::move(keys), {}, {}};
    p.border.assign(p.keys.size() + 1, 0);
    for (std::size_t q = 1, k = 0; q < p.keys.size(); ++q) {
        while (k > 0 && p.keys[q] != p.keys[k])
            k = p.border[k];
        if (p.keys[q] == p.keys[k])
            ++k;
        p.border[q + 1] = k;
    }
    p.fallback.assign(p.keys.size(), none);
    for (std::size_t q = 1; q < p.keys.size(); ++q) {
        const std::size_t k = p.border[q];
        p.fallback[q] = p.keys[k] == p.keys[q] ? p.fallback[k] : k;
    }
    return p;
}

// The Windows-1252 bytes whose character is compared as `key`.
void add_windows1252(Matcher& m, ByteSet& set, char32_t key)
{
    if (m.doc->other_lines.empty())
        return;
    for (int b = 0; b < 256; ++b)
        if (m.windows1252_keys[b] == key)
            set.add(static_cast<unsigned char>(b));
}

// The bytes a character can start (or end) with in the file, in every
// encoding and case: for a U+FFFD also those of any cut letter, which is a
// lead byte and up to two continuation bytes.
void add_ends(Matcher& m, ByteSet& set, char32_t c, bool last)
{
    add_windows1252(m, set, key_of(c, m.match_case));
    if (m.match_case)
        set.add(end_byte(c, last));
    else
        for (char32_t v : same_fold(c))
            set.add(end_byte(v, last));
    if (c == QChar::ReplacementCharacter)
        for (int b = last ? 0x80 : 0xC2; b <= 0xF4; ++b)
            if (b < 0xC0 || b >= 0xC2)
                set.add(static_cast<unsigned char>(b));
}

// A character that is one byte in every encoding and case.
bool one_byte(const Matcher& m, char32_t c)
{
    return m.match_case ? c < 0x80 : ascii_alone(c);
}

// The filter at one end of a hit, from the characters up to the text's
// first (or last) line break, nearest first: the bytes that end can be, or
// any line break when the text has one there. Then a second check further
// in: where the nearest characters are one byte each, the byte after them
// belongs to the next character (or is the last of them), at a fixed place
// in every hit.
ByteFilter filter_of(Matcher& m, const std::u32string& nearest, bool last)
{
    ByteFilter f;
    const std::size_t length = nearest.size();
    if (length == 0) {
        f.near.add('\r');
        f.near.add('\n');
    } else
        add_ends(m, f.near, nearest[0], last);
    std::size_t fixed = 0;
    while (fixed < length && one_byte(m, nearest[fixed]))
        ++fixed;
    if (fixed == 0) {
        f.far.any();
        return f;
    }
    const std::size_t at = fixed < length ? fixed : fixed - 1;
    add_ends(m, f.far, nearest[at], last);
    f.offset = int64_t(at);
    return f;
}

// The characters of a text before its first line break.
std::u32string first_line(const std::u32string& text)
{
    return text.substr(0, text.find_first_of(U"\r\n"));
}

void add_folds(Matcher& m, const std::u32string& text)
{
    m.fold_bits.assign(1024, 0);
    for (char32_t c : text)
        for (char32_t v : same_fold(c))
            if (v >= 0x80) {
                m.folds.emplace_back(v, QChar::toCaseFolded(c));
                m.fold_bits[(v & 0xFFFF) >> 6] |= uint64_t(1) << (v & 63);
            }
    std::sort(m.folds.begin(), m.folds.end());
    m.folds.erase(std::unique(m.folds.begin(), m.folds.end()), m.folds.end());
}

// A character beyond ASCII as compared: dead where it folds to no key of
// the text, which is as good for the match and costs no folding.
char32_t key_beyond_ascii(const Matcher& m, char32_t c)
{
    if (m.match_case)
        return c;
    if ((m.fold_bits[(c & 0xFFFF) >> 6] & (uint64_t(1) << (c & 63))) == 0)
        return dead_key;
    const auto at = std::lower_bound(m.folds.begin(), m.folds.end(), std::pair<char32_t, char32_t>{c, 0});
    return at != m.folds.end() && at->first == c ? at->second : dead_key;
}

bool prepare(Matcher& m, const TextDocument& doc, const FindRequest& request)
{
    m.doc = &doc;
    m.data = doc.bytes.data();
    m.size = doc.bytes.size();
    m.begin = doc.marks.empty() ? 0 : std::min(doc.marks.front(), m.size);
    const std::u32string text = code_points_of(request.text);
    if (text.empty())
        return false;
    m.match_case = request.match_case;
    for (int b = 0; b < 128; ++b)
        m.ascii_keys[b] = key_of(char32_t(b), m.match_case);
    m.ascii_keys['\r'] = m.ascii_keys['\n'] = break_key;  // bytes read as breaks, not as characters
    if (!doc.other_lines.empty())
        windows1252_keys(m.windows1252_keys, request.match_case);
    if (!m.match_case)
        add_folds(m, text);
    m.forward = pattern_of(keys_of(text, m.match_case));
    m.backward = pattern_of(std::u32string(m.forward.keys.rbegin(), m.forward.keys.rend()));
    m.starts = filter_of(m, first_line(text), false);
    const std::u32string reversed(text.rbegin(), text.rend());
    m.ends = filter_of(m, first_line(reversed), true);
    m.max_start = m.size - m.starts.offset;
    return true;
}

// What the file shows from j, as one key: a character, a line break (CR LF
// whole) or a cut letter (U+FFFD); `length` bytes.
struct Token {
    char32_t key = dead_key;
    int64_t length = 1;
};

// The line a scan is in, looked up at its first byte beyond ASCII (ASCII
// reads alike in either encoding) and kept until the scan passes a line
// break or jumps. With it the last character beyond ASCII that the scan
// read in a UTF-8 line: four bytes decide a character or a cut letter (which
// ends at a blank or at its line's break), so a run of one is decoded once.
struct LineCache {
    EncodedLine found;                  // the index's answer, held here
    const EncodedLine* line = nullptr;  // &found where it is not UTF-8
    bool known = false;
    bool has_last = false;
    int64_t last_line = -1;             // the begin of the line of `last`, -1 for UTF-8
    uint32_t last_bytes = 0;
    Token last;
};

const EncodedLine* line_of(const Matcher& m, LineCache& cache, int64_t j)
{
    if (!cache.known || (cache.line && (j < cache.line->begin || j > cache.line->end))) {
        cache.found = encoded_line_at(*m.doc, j);
        cache.line = cache.found.encoding == LineEncoding::utf8 ? nullptr : &cache.found;
        cache.known = true;
    }
    return cache.line;
}

// The bytes of a letter cut at j, which its line shows as one U+FFFD; 0
// where there is none.
int64_t cut_at(const Matcher& m, int64_t j, const EncodedLine* line)
{
    if (!line || line->encoding != LineEncoding::utf8_cut)
        return 0;
    return cut_letter_bytes(m.data + line->begin, j - line->begin, line->end - line->begin);
}

// A byte beyond ASCII at j: a Windows-1252 character, or a UTF-8 one, cut
// or whole. Anything else (a continuation byte, where a scan starts inside
// a character) matches nothing.
Token utf8_token_at(const Matcher& m, int64_t j, const EncodedLine* line)
{
    if (const Utf8Char c = utf8_char(m.data + j, std::size_t(m.size - j)); c.length > 0)
        return {key_beyond_ascii(m, c.code), int64_t(c.length)};
    if (const int64_t cut = cut_at(m, j, line); cut > 0)
        return {QChar::ReplacementCharacter, cut};
    return {};
}

Token high_token_at(const Matcher& m, LineCache& lines, int64_t j)
{
    const EncodedLine* line = line_of(m, lines, j);
    if (line && line->encoding == LineEncoding::windows1252)
        return {m.windows1252_keys[static_cast<unsigned char>(m.data[j])], 1};
    if (m.size - j < 4)
        return utf8_token_at(m, j, line);
    uint32_t four;
    std::memcpy(&four, m.data + j, 4);
    const int64_t line_begin = line ? line->begin : -1;
    if (!lines.has_last || four != lines.last_bytes || line_begin != lines.last_line) {
        lines.last = utf8_token_at(m, j, line);
        lines.last_bytes = four;
        lines.last_line = line_begin;
        lines.has_last = true;
    }
    return lines.last;
}

Token token_at(const Matcher& m, LineCache& lines, int64_t j)
{
    const auto b = static_cast<unsigned char>(m.data[j]);
    if (b == '\r' || b == '\n') {
        lines.known = false;  // the next key is another line's
        if (b == '\n' && j > 0 && m.data[j - 1] == '\r')
            return {};  // a CR LF is one break, never met from its LF
        return {break_key, b == '\r' && j + 1 < m.size && m.data[j + 1] == '\n' ? 2 : 1};
    }
    if (b < 0x80)
        return {m.ascii_keys[b], 1};
    return high_token_at(m, lines, j);
}

// The key that ends at p, read backwards, and where it starts.
struct Before {
    char32_t key = dead_key;
    int64_t start = 0;
};

Before token_before(const Matcher& m, LineCache& lines, int64_t p)
{
    const auto b = static_cast<unsigned char>(m.data[p - 1]);
    if (b == '\r' || b == '\n') {
        lines.known = false;
        if (b == '\r' && p < m.size && m.data[p] == '\n')
            return {dead_key, p - 1};  // the CR of a CR LF that goes on past p
        return {break_key, b == '\n' && p >= 2 && m.data[p - 2] == '\r' ? p - 2 : p - 1};
    }
    if (b < 0x80)
        return {m.ascii_keys[b], p - 1};
    const EncodedLine* line = line_of(m, lines, p - 1);
    if (line && line->encoding == LineEncoding::windows1252)
        return {m.windows1252_keys[b], p - 1};
    // A UTF-8 character or cut letter: back over its continuation bytes to
    // its lead byte, and read it forward from there.
    int64_t k = p - 1;
    while (k > p - 4 && k > 0 && utf8_continuation(static_cast<unsigned char>(m.data[k])))
        --k;
    if (static_cast<unsigned char>(m.data[k]) < 0xC0)
        return {dead_key, p - 1};
    const Token t = high_token_at(m, lines, k);
    return {k + t.length == p ? t.key : dead_key, k};
}

// The next state of a match of q keys when the file shows `key`.
std::size_t step(const Pattern& p, std::size_t q, char32_t key)
{
    while (p.keys[q] != key)
        if ((q = p.fallback[q]) == none)
            return 0;
    return q + 1;
}

#ifdef __SSE2__
// Inlined: a search that falls back to the filter after every few bytes
// would spend as long in the calls as in the filter.
[[gnu::always_inline]] inline __m128i in_set(__m128i v, const ByteSet& set)
{
    if (set.count == 0)
        return _mm_set1_epi8(-1);
    __m128i any = _mm_setzero_si128();
    for (int k = 0; k < set.count; ++k)
        any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(set.bytes[k]))));
    return any;
}

// Of the 16 bytes at `at`, one bit each, those in `near` whose byte `to`
// further is in `far`.
[[gnu::always_inline]] inline unsigned passing16(const ByteFilter& f, const char* at, int64_t to)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + to));
    return unsigned(_mm_movemask_epi8(_mm_and_si128(in_set(a, f.near), in_set(b, f.far))));
}
#endif

bool vectors(const ByteFilter& f)
{
#ifdef __SSE2__
    return !f.near.full && !f.far.full;
#else
    (void)f;
    return false;
#endif
}

bool passes(const Matcher& m, const ByteFilter& f, int64_t i, int64_t to)
{
    return f.near.has[static_cast<unsigned char>(m.data[i])] && f.far.has[static_cast<unsigned char>(m.data[i + to])];
}

// The first place in [i, hi) where a hit may start; -1 for none.
int64_t next_start(const Matcher& m, int64_t i, int64_t hi)
{
    const ByteFilter& f = m.starts;
#ifdef __SSE2__
    if (vectors(f))
        for (; i + 16 <= hi; i += 16)
            if (const unsigned bits = passing16(f, m.data + i, f.offset))
                return i + __builtin_ctz(bits);
#endif
    for (; i < hi; ++i)
        if (passes(m, f, i, f.offset))
            return i;
    return -1;
}

// The last place at or before e where a hit starting at lo or after may
// end; -1 for none.
int64_t previous_end(const Matcher& m, int64_t e, int64_t lo)
{
    const ByteFilter& f = m.ends;
    const int64_t low = lo + f.offset;  // the lowest last byte
#ifdef __SSE2__
    if (vectors(f))
        for (; e - 16 >= low; e -= 16)
            if (const unsigned bits = passing16(f, m.data + e - 16, -f.offset))
                return e - 16 + (32 - __builtin_clz(bits));
#endif
    for (int64_t x = e - 1; x >= low; --x)
        if (passes(m, f, x, -f.offset))
            return x + 1;
    return -1;
}

// Where the `count` keys before end start, and where those from start end.
int64_t keys_back(const Matcher& m, int64_t end, std::size_t count)
{
    LineCache lines;
    for (; count > 0; --count)
        end = token_before(m, lines, end).start;
    return end;
}

int64_t keys_on(const Matcher& m, int64_t start, std::size_t count)
{
    LineCache lines;
    for (; count > 0; --count)
        start += token_at(m, lines, start).length;
    return start;
}

// The first hit starting in [lo, hi). One pass over the keys: where a match
// fails it goes on from its longest border, not from its next start, and
// where none is open the byte filter skips to the next possible start.
std::optional<FindHit> search_forward(const Matcher& m, int64_t lo, int64_t hi)
{
    lo = std::max(lo, m.begin);
    hi = std::min(hi, m.max_start);
    const std::size_t count = m.forward.keys.size();
    LineCache lines;
    std::size_t q = 0;
    std::size_t past_hi = 0;  // keys read from hi on: a hit that starts before has fewer there
    for (int64_t p = lo; p < m.size;) {
        if (q == 0) {
            p = next_start(m, p, hi);
            if (p < 0)
                return std::nullopt;
            lines.known = false;
        } else if (p >= hi && ++past_hi > count)
            return std::nullopt;
        const auto b = static_cast<unsigned char>(m.data[p]);
        const Token t = b < 0x80 && m.ascii_keys[b] != break_key ? Token{m.ascii_keys[b], 1} : token_at(m, lines, p);
        q = step(m.forward, q, t.key);
        p += t.length;
        if (q == count) {
            const int64_t start = keys_back(m, p, count);
            if (start >= hi)
                return std::nullopt;
            return FindHit{start, p};
        }
    }
    return std::nullopt;
}

// The last hit starting in [lo, hi): the same pass backwards over the
// reversed keys, from past the end of any hit that starts before hi (a key
// is at most four bytes).
std::optional<FindHit> search_backward(const Matcher& m, int64_t lo, int64_t hi)
{
    lo = std::max(lo, m.begin);
    hi = std::min(hi, m.max_start);
    if (hi <= lo)
        return std::nullopt;
    const std::size_t count = m.backward.keys.size();
    int64_t p = hi + std::min(m.size - hi, int64_t(4 * count));
    LineCache lines;
    std::size_t q = 0;
    while (p > lo) {
        if (q == 0) {
            p = previous_end(m, p, lo);
            if (p < 0)
                return std::nullopt;
            lines.known = false;
        }
        const auto b = static_cast<unsigned char>(m.data[p - 1]);
        const Before t =
            b < 0x80 && m.ascii_keys[b] != break_key ? Before{m.ascii_keys[b], p - 1} : token_before(m, lines, p);
        if (t.start < lo)
            return std::nullopt;
        q = step(m.backward, q, t.key);
        p = t.start;
        if (q == count) {
            if (p < hi)
                return FindHit{p, keys_on(m, p, count)};
            q = m.backward.border[count];
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<FindHit> find_text(const TextDocument& doc, const FindRequest& request, int64_t from)
{
    Matcher m;
    if (!prepare(m, doc, request))
        return std::nullopt;
    from = std::clamp<int64_t>(from, m.begin, m.size);
    if (request.down) {
        if (auto hit = search_forward(m, from, m.size))
            return hit;
        return search_forward(m, 0, from);
    }
    if (auto hit = search_backward(m, 0, from))
        return hit;
    return search_backward(m, from, m.size);
}
