#include "frontend/viewer/text_find.h"

#include <algorithm>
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

// A part of the searched text between its line breaks.
struct Segment {
    std::u32string keys;   // its characters as compared: folded unless case matters
    std::string utf8;
    bool replacement = false;  // holds a U+FFFD, which a cut letter shows as
};

struct Matcher {
    const TextDocument* doc = nullptr;
    const char* data = nullptr;
    int64_t begin = 0;              // where the text starts: after a byte order mark
    int64_t size = 0;
    std::vector<Segment> segments;  // one more than the text's line breaks
    bool match_case = false;
    bool code_points = false;       // UTF-8 lines compared character by character
    unsigned char utf8_fold[256] = {};
    char32_t windows1252_keys[256] = {};  // each byte's character as compared
    ByteSet first, last;
    int64_t last_at = 0;            // where `last` is checked, from a hit's start
    int64_t max_start = 0;          // one past the last possible start
};

void identity_fold(unsigned char* fold)
{
    for (int b = 0; b < 256; ++b)
        fold[b] = static_cast<unsigned char>(b);
}

void ascii_fold(unsigned char* fold)
{
    identity_fold(fold);
    for (int b = 'A'; b <= 'Z'; ++b)
        fold[b] = static_cast<unsigned char>(b - 'A' + 'a');
}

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

unsigned char lead_byte(char32_t c)
{
    std::string bytes;
    append_utf8(bytes, c);
    return static_cast<unsigned char>(bytes.front());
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

// The searched text cut at its line breaks: CR LF, LF and a lone CR each
// end a segment, as each ends a line of the file.
std::vector<std::u32string> split_at_breaks(const std::u32string& text)
{
    std::vector<std::u32string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            parts.emplace_back();
        } else
            parts.back() += c;
    }
    return parts;
}

Segment segment_of(const std::u32string& part, bool match_case)
{
    Segment s;
    for (char32_t c : part) {
        s.keys.push_back(key_of(c, match_case));
        append_utf8(s.utf8, c);
        s.replacement = s.replacement || c == QChar::ReplacementCharacter;
    }
    return s;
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

// The bytes a character can start with in the file, in every encoding and
// case: for a U+FFFD also the lead of any cut letter.
void add_starts(Matcher& m, ByteSet& set, char32_t c, char32_t key)
{
    add_windows1252(m, set, key);
    if (m.match_case)
        set.add(lead_byte(c));
    else
        for (char32_t v : same_fold(c))
            set.add(lead_byte(v));
    if (c == QChar::ReplacementCharacter)
        for (int b = 0xC2; b <= 0xF4; ++b)
            set.add(static_cast<unsigned char>(b));
}

// A character that is one byte in every encoding and case.
bool one_byte(const Matcher& m, char32_t c)
{
    return m.match_case ? c < 0x80 : ascii_alone(c);
}

// The bytes a hit can start with: its first character's, or any line break
// when the text starts with one. Then a second check further on: where the
// text's first characters are one byte each, the byte after them starts the
// next character (or is the last of them), at a fixed place in every hit.
void first_and_last_bytes(Matcher& m, const std::u32string& text)
{
    const Segment& s = m.segments.front();
    const std::size_t length = s.keys.size();
    if (length == 0) {
        m.first.add('\r');
        m.first.add('\n');
    } else
        add_starts(m, m.first, text[0], s.keys[0]);
    std::size_t fixed = 0;
    while (fixed < length && one_byte(m, text[fixed]))
        ++fixed;
    if (fixed == 0) {
        m.last.any();
        m.last_at = 0;
    } else {
        const std::size_t at = fixed < length ? fixed : fixed - 1;
        add_starts(m, m.last, text[at], s.keys[at]);
        m.last_at = int64_t(at);
    }
    m.max_start = m.size - m.last_at;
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
    for (const std::u32string& part : split_at_breaks(text))
        m.segments.push_back(segment_of(part, request.match_case));
    // Bytes compare as characters do unless a character has a case beyond
    // ASCII, or is a U+FFFD that a cut letter of any length may show as.
    const bool bytes_alike = request.match_case || std::all_of(text.begin(), text.end(), ascii_alone);
    m.code_points = !bytes_alike || std::any_of(m.segments.begin(), m.segments.end(),
                                                [](const Segment& s) { return s.replacement; });
    request.match_case ? identity_fold(m.utf8_fold) : ascii_fold(m.utf8_fold);
    if (!doc.other_lines.empty())
        windows1252_keys(m.windows1252_keys, request.match_case);
    first_and_last_bytes(m, text);
    return true;
}

// The code point of the valid UTF-8 sequence at i, and its length.
char32_t code_point_at(const char* data, int64_t i, int& length)
{
    const auto b = static_cast<unsigned char>(data[i]);
    length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(data[i + k]) & 0x3F);
    return c;
}

// The end of a run of bytes equal to `bytes` under fold from j, or -1.
int64_t bytes_at(const Matcher& m, int64_t j, const std::string& bytes, const unsigned char* fold)
{
    if (m.size - j < int64_t(bytes.size()))
        return -1;
    const auto* d = reinterpret_cast<const unsigned char*>(m.data) + j;
    const auto* n = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t k = 0; k < bytes.size(); ++k)
        if (fold[d[k]] != fold[n[k]])
            return -1;
    return j + int64_t(bytes.size());
}

// The bytes of a letter cut at j, which its line shows as one U+FFFD; 0
// where there is none.
int64_t cut_at(const Matcher& m, int64_t j, const EncodedLine* line)
{
    if (!line || line->encoding != LineEncoding::utf8_cut)
        return 0;
    return cut_letter_bytes(m.data + line->begin, j - line->begin, line->end - line->begin);
}

// A segment in a UTF-8 line, character by character as the line shows them.
int64_t characters_at(const Matcher& m, int64_t j, const Segment& s, const EncodedLine* line)
{
    for (char32_t want : s.keys) {
        if (j >= m.size)
            return -1;
        const auto b = static_cast<unsigned char>(m.data[j]);
        if (b < 0x80) {
            if (m.utf8_fold[b] != want)
                return -1;
            ++j;
            continue;
        }
        if (utf8_sequence_length(m.data + j, std::size_t(m.size - j)) == 0) {
            const int64_t cut = want == QChar::ReplacementCharacter ? cut_at(m, j, line) : 0;
            if (cut == 0)
                return -1;
            j += cut;
            continue;
        }
        int length = 0;
        if (key_of(code_point_at(m.data, j, length), m.match_case) != want)
            return -1;
        j += length;
    }
    return j;
}

// A segment in a Windows-1252 line: a byte a character.
int64_t windows1252_at(const Matcher& m, int64_t j, const Segment& s)
{
    if (m.size - j < int64_t(s.keys.size()))
        return -1;
    const auto* d = reinterpret_cast<const unsigned char*>(m.data) + j;
    for (std::size_t k = 0; k < s.keys.size(); ++k)
        if (m.windows1252_keys[d[k]] != s.keys[k])
            return -1;
    return j + int64_t(s.keys.size());
}

// A segment at j, in the encoding of the line it lies in.
int64_t segment_at(const Matcher& m, int64_t j, const Segment& s)
{
    if (s.utf8.empty())
        return j;
    const EncodedLine found = encoded_line_at(*m.doc, j);
    const EncodedLine* line = found.encoding == LineEncoding::utf8 ? nullptr : &found;
    if (line && line->encoding == LineEncoding::windows1252)
        return windows1252_at(m, j, s);
    return m.code_points ? characters_at(m, j, s, line) : bytes_at(m, j, s.utf8, m.utf8_fold);
}

// The end of a line break at j, or -1.
int64_t break_at(const Matcher& m, int64_t j)
{
    if (j >= m.size || (m.data[j] != '\r' && m.data[j] != '\n'))
        return -1;
    return j + ((m.data[j] == '\r' && j + 1 < m.size && m.data[j + 1] == '\n') ? 2 : 1);
}

// The end of a hit starting at i, or -1.
int64_t match_at(const Matcher& m, int64_t i)
{
    // A break in the text matches CR LF whole, never from its LF.
    if (m.segments.front().utf8.empty() && i > 0 && m.data[i] == '\n' && m.data[i - 1] == '\r')
        return -1;
    int64_t j = i;
    for (std::size_t k = 0; k < m.segments.size() && j >= 0; ++k) {
        if (k > 0)
            j = break_at(m, j);
        if (j >= 0)
            j = segment_at(m, j, m.segments[k]);
    }
    return j;
}

bool candidate(const Matcher& m, int64_t i)
{
    return m.first.has[static_cast<unsigned char>(m.data[i])] &&
           m.last.has[static_cast<unsigned char>(m.data[i + m.last_at])];
}

#ifdef __SSE2__
__m128i in_set(__m128i v, const ByteSet& set)
{
    if (set.count == 0)
        return _mm_set1_epi8(-1);
    __m128i any = _mm_setzero_si128();
    for (int k = 0; k < set.count; ++k)
        any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(set.bytes[k]))));
    return any;
}

// The candidates among the 16 starts from i, one bit each.
unsigned candidates16(const Matcher& m, int64_t i)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.data + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.data + i + m.last_at));
    return unsigned(_mm_movemask_epi8(_mm_and_si128(in_set(a, m.first), in_set(b, m.last))));
}
#endif

bool vectors(const Matcher& m)
{
#ifdef __SSE2__
    return !m.first.full && !m.last.full;
#else
    (void)m;
    return false;
#endif
}

// The first hit starting in [lo, hi).
std::optional<FindHit> search_forward(const Matcher& m, int64_t lo, int64_t hi)
{
    lo = std::max(lo, m.begin);
    hi = std::min(hi, m.max_start);
    int64_t i = lo;
#ifdef __SSE2__
    if (vectors(m))
        for (; i + 16 <= hi && i + 16 + m.last_at <= m.size; i += 16)
            for (unsigned bits = candidates16(m, i); bits != 0; bits &= bits - 1) {
                const int64_t at = i + __builtin_ctz(bits);
                if (const int64_t end = match_at(m, at); end >= 0)
                    return FindHit{at, end};
            }
#endif
    for (; i < hi; ++i)
        if (candidate(m, i))
            if (const int64_t end = match_at(m, i); end >= 0)
                return FindHit{i, end};
    return std::nullopt;
}

// The last hit starting in [lo, hi).
std::optional<FindHit> search_backward(const Matcher& m, int64_t lo, int64_t hi)
{
    lo = std::max(lo, m.begin);
    hi = std::min(hi, m.max_start);
    int64_t j = hi;
#ifdef __SSE2__
    if (vectors(m))
        for (; j - 16 >= lo; j -= 16)
            for (unsigned bits = candidates16(m, j - 16); bits != 0; bits &= ~(1u << (31 - __builtin_clz(bits)))) {
                const int64_t at = j - 16 + (31 - __builtin_clz(bits));
                if (const int64_t end = match_at(m, at); end >= 0)
                    return FindHit{at, end};
            }
#endif
    for (int64_t i = j - 1; i >= lo; --i)
        if (candidate(m, i))
            if (const int64_t end = match_at(m, i); end >= 0)
                return FindHit{i, end};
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
