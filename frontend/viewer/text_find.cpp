#include "frontend/viewer/text_find.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QList>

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

// A part of the searched text between its line breaks, in each encoding a
// line of the file may have.
struct Segment {
    std::string utf8;
    std::u32string folded;      // its folded characters, for UTF-8 lines
    std::string windows1252;
    bool in_windows1252 = true;  // every character has a byte there
};

struct Matcher {
    const TextDocument* doc = nullptr;
    const char* data = nullptr;
    int64_t size = 0;
    std::vector<Segment> segments;  // one more than the text's line breaks
    bool match_case = false;
    bool code_points = false;       // UTF-8 lines compared by folded characters
    unsigned char utf8_fold[256] = {};
    unsigned char windows1252_fold[256] = {};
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

// Windows-1252 letters with a case partner in the code page fold to it.
void code_page_fold(unsigned char* fold)
{
    identity_fold(fold);
    for (int b = 0x41; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        std::string folded;
        if (windows1252_bytes(windows1252_text(&byte, 1).toCaseFolded(), folded) && folded.size() == 1)
            fold[b] = static_cast<unsigned char>(folded[0]);
    }
}

// The searched text cut at its line breaks: CR LF, LF and a lone CR each
// end a segment, as each ends a line of the file.
std::vector<QString> split_at_breaks(const QString& text)
{
    std::vector<QString> parts(1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            parts.emplace_back();
        } else
            parts.back() += c;
    }
    return parts;
}

Segment segment_of(const QString& part)
{
    Segment s;
    s.utf8 = part.toStdString();
    for (char32_t c : part.toUcs4())
        s.folded.push_back(QChar::toCaseFolded(c));
    s.in_windows1252 = windows1252_bytes(part, s.windows1252);
    return s;
}

bool is_ascii(const std::string& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

// The lead bytes of a character in each of its cases.
void add_cases(ByteSet& set, char32_t c)
{
    const char32_t fold = QChar::toCaseFolded(c);
    for (char32_t v : {c, QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c)})
        if (QChar::toCaseFolded(v) == fold)
            set.add(static_cast<unsigned char>(QString::fromUcs4(&v, 1).toUtf8().front()));
}

// The bytes a hit can start with: its first character in every encoding
// and case, or any line break when the text starts with one.
void first_bytes(Matcher& m, const QString& text)
{
    const Segment& s = m.segments.front();
    if (s.utf8.empty()) {
        m.first.add('\r');
        m.first.add('\n');
        return;
    }
    const auto u0 = static_cast<unsigned char>(s.utf8.front());
    for (int b = 0; b < 256; ++b)
        if (m.utf8_fold[b] == m.utf8_fold[u0])
            m.first.add(static_cast<unsigned char>(b));
    if (m.code_points)
        add_cases(m.first, text.toUcs4().front());
    if (!m.doc->other_lines.empty() && s.in_windows1252) {
        const auto w0 = static_cast<unsigned char>(s.windows1252.front());
        for (int b = 0; b < 256; ++b)
            if (m.windows1252_fold[b] == m.windows1252_fold[w0])
                m.first.add(static_cast<unsigned char>(b));
    }
}

// One text without breaks and the same bytes in either encoding: a hit
// has a known length, and its last byte can be checked before the rest.
void last_bytes(Matcher& m)
{
    const Segment& s = m.segments.front();
    if (m.segments.size() == 1 && !m.code_points && is_ascii(s.utf8)) {
        const auto nl = static_cast<unsigned char>(s.utf8.back());
        for (int b = 0; b < 256; ++b)
            if (m.utf8_fold[b] == m.utf8_fold[nl])
                m.last.add(static_cast<unsigned char>(b));
        m.last_at = int64_t(s.utf8.size()) - 1;
    } else {
        m.last.any();
        m.last_at = 0;
    }
    m.max_start = m.size - m.last_at;
}

bool prepare(Matcher& m, const TextDocument& doc, const FindRequest& request)
{
    m.doc = &doc;
    m.data = doc.bytes.data();
    m.size = doc.bytes.size();
    if (request.text.isEmpty())
        return false;
    for (const QString& part : split_at_breaks(request.text))
        m.segments.push_back(segment_of(part));
    m.match_case = request.match_case;
    const bool ascii = std::all_of(m.segments.begin(), m.segments.end(),
                                   [](const Segment& s) { return is_ascii(s.utf8); });
    m.code_points = !request.match_case && !ascii;
    request.match_case ? identity_fold(m.utf8_fold) : ascii_fold(m.utf8_fold);
    request.match_case ? identity_fold(m.windows1252_fold) : code_page_fold(m.windows1252_fold);
    first_bytes(m, request.text);
    last_bytes(m);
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

int64_t folded_at(const Matcher& m, int64_t j, const std::u32string& folded)
{
    for (char32_t want : folded) {
        if (j >= m.size || utf8_sequence_length(m.data + j, std::size_t(m.size - j)) == 0)
            return -1;
        int length = 0;
        if (QChar::toCaseFolded(code_point_at(m.data, j, length)) != want)
            return -1;
        j += length;
    }
    return j;
}

// A segment at j, in the encoding of the line it lies in.
int64_t segment_at(const Matcher& m, int64_t j, const Segment& s)
{
    if (s.utf8.empty())
        return j;
    if (!m.doc->other_lines.empty() && encoding_at(*m.doc, j) == LineEncoding::windows1252)
        return s.in_windows1252 ? bytes_at(m, j, s.windows1252, m.windows1252_fold) : -1;
    return m.code_points ? folded_at(m, j, s.folded) : bytes_at(m, j, s.utf8, m.utf8_fold);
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
    from = std::clamp<int64_t>(from, 0, m.size);
    if (request.down) {
        if (auto hit = search_forward(m, from, m.size))
            return hit;
        return search_forward(m, 0, from);
    }
    if (auto hit = search_backward(m, 0, from))
        return hit;
    return search_backward(m, from, m.size);
}
