#include "frontend/viewer/text_find.h"

#include <algorithm>
#include <string>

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

struct Matcher {
    const char* data = nullptr;
    int64_t size = 0;
    std::string needle;            // in the file's encoding
    unsigned char fold[256] = {};  // bytes equal when their folds are
    bool code_points = false;      // UTF-8 text compared by folded characters
    std::u32string folded;
    ByteSet first, last;
    int64_t last_at = 0;           // where `last` is checked, from a hit's start
    int64_t max_start = 0;         // one past the last possible start
};

void identity_fold(Matcher& m)
{
    for (int b = 0; b < 256; ++b)
        m.fold[b] = static_cast<unsigned char>(b);
}

// Windows-1252 letters with a case partner in the code page fold to it.
void windows1252_fold(Matcher& m)
{
    identity_fold(m);
    for (int b = 0x41; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        std::string folded;
        if (windows1252_bytes(windows1252_text(&byte, 1).toCaseFolded(), folded) && folded.size() == 1)
            m.fold[b] = static_cast<unsigned char>(folded[0]);
    }
}

void ascii_fold(Matcher& m)
{
    identity_fold(m);
    for (int b = 'A'; b <= 'Z'; ++b)
        m.fold[b] = static_cast<unsigned char>(b - 'A' + 'a');
}

void byte_sets(Matcher& m)
{
    const auto n0 = static_cast<unsigned char>(m.needle.front());
    const auto nl = static_cast<unsigned char>(m.needle.back());
    for (int b = 0; b < 256; ++b) {
        if (m.fold[b] == m.fold[n0])
            m.first.add(static_cast<unsigned char>(b));
        if (m.fold[b] == m.fold[nl])
            m.last.add(static_cast<unsigned char>(b));
    }
    m.last_at = int64_t(m.needle.size()) - 1;
    m.max_start = m.size - m.last_at;
}

// The lead bytes of the first character in each of its cases.
void code_point_sets(Matcher& m, char32_t c)
{
    const char32_t fold = QChar::toCaseFolded(c);
    for (char32_t v : {c, QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c)})
        if (QChar::toCaseFolded(v) == fold)
            m.first.add(static_cast<unsigned char>(QString::fromUcs4(&v, 1).toUtf8().front()));
    m.last.any();  // a hit's length in bytes is not known before it is matched
    m.last_at = 0;
    m.max_start = m.size;
}

bool prepare(Matcher& m, const TextDocument& doc, const FindRequest& request)
{
    m.data = doc.bytes.data();
    m.size = doc.bytes.size();
    if (request.text.isEmpty())
        return false;
    if (!doc.utf8) {
        if (!windows1252_bytes(request.text, m.needle))
            return false;
        request.match_case ? identity_fold(m) : windows1252_fold(m);
    } else {
        m.needle = request.text.toStdString();
        bool ascii = std::all_of(m.needle.begin(), m.needle.end(), [](char c) { return (c & 0x80) == 0; });
        if (request.match_case || ascii) {
            request.match_case ? identity_fold(m) : ascii_fold(m);
        } else {
            m.code_points = true;
            for (char32_t c : request.text.toUcs4())
                m.folded.push_back(QChar::toCaseFolded(c));
            code_point_sets(m, request.text.toUcs4().front());
            return true;
        }
    }
    byte_sets(m);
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

// The end of a hit starting at i, or -1.
int64_t match_at(const Matcher& m, int64_t i)
{
    if (m.code_points) {
        int64_t j = i;
        for (char32_t want : m.folded) {
            if (j >= m.size)
                return -1;
            int length = 0;
            if (QChar::toCaseFolded(code_point_at(m.data, j, length)) != want)
                return -1;
            j += length;
        }
        return j;
    }
    const auto* d = reinterpret_cast<const unsigned char*>(m.data) + i;
    const auto* n = reinterpret_cast<const unsigned char*>(m.needle.data());
    for (std::size_t k = 0; k < m.needle.size(); ++k)
        if (m.fold[d[k]] != m.fold[n[k]])
            return -1;
    return i + int64_t(m.needle.size());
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
        for (; i + 16 <= hi; i += 16)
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
