#include "results/text_tidying.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr int mantissa_room = 19;
constexpr int exponent_room = 5;

// The scans read eight characters at a time as one word.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t each_byte(unsigned char c) { return 0x0101010101010101u * c; }

// The top bit of every byte of x that is zero, exactly (no carry between bytes).
std::uint64_t zero_bytes(std::uint64_t x)
{
    const std::uint64_t low7 = each_byte(0x7f);
    return ~(((x & low7) + low7) | x | low7);
}

// E, D, e or d: with bits 0 and 5 set, each of them reads 'e'.
constexpr auto exponent_letters = [](std::uint64_t word) {
    return zero_bytes((word | each_byte(0x21)) ^ each_byte('e'));
};
constexpr auto points_or_exponent_letters = [](std::uint64_t word) {
    return zero_bytes(word ^ each_byte('.')) | exponent_letters(word);
};

// The first position of a[i..t) whose byte `marked` marks, else t.
template <typename Marks>
int first_marked(const char* a, int i, int t, Marks marked)
{
    std::uint64_t word = 0;
    for (; i + 8 <= t; i += 8) {
        std::memcpy(&word, a + i, 8);
        if (const std::uint64_t marks = marked(word))
            return i + std::countr_zero(marks) / 8;
    }
    if (i == t)
        return t;
    if (t >= 8) {
        // The last eight characters, those before i left out.
        std::memcpy(&word, a + t - 8, 8);
        const std::uint64_t marks = marked(word) >> (8 * (i - (t - 8)));
        return marks != 0 ? i + std::countr_zero(marks) / 8 : t;
    }
    for (; i < t; ++i)
        if (marked(std::uint64_t(static_cast<unsigned char>(a[i]))) & 0x80)
            return i;
    return t;
}

// The trimmed length of s[0..n).
int trimmed_length(const char* s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// n characters from `from` to `to`, at or before `from`; a few characters
// copy faster in a loop than in a call.
void copy_forwards(const char* from, int n, char* to)
{
    for (int i = 0; i < n; ++i)
        to[i] = from[i];
}

}  // namespace

int tidy_text(char* s, int length)
{
    int first = 0;
    while (first < length && s[first] == ' ')
        ++first;
    // The text left-adjusted is a[0..t) followed by blanks.
    const char* a = s + first;
    const int t = trimmed_length(a, length - first);
    // The mantissa a[0..e), cut to m characters, its first point, and the
    // exponent a[e..t).
    const int point = first_marked(a, 0, t, points_or_exponent_letters);
    const int e = point < t && a[point] == '.' ? first_marked(a, point + 1, t, exponent_letters) : point;
    const int m = std::min(e, mantissa_room);
    int kept = t;
    if (point >= m) {
        if (first > 0)
            copy_forwards(a, t, s);
    } else {
        int mantissa = m;
        while (mantissa > point + 1 && a[mantissa - 1] == '0')
            --mantissa;
        mantissa = trimmed_length(a, mantissa);
        const int exponent = trimmed_length(a + e, std::min(t - e, exponent_room));
        // Copied forwards, each part to where it stands or further left.
        if (first > 0)
            copy_forwards(a, mantissa, s);
        if (first + e > mantissa)
            copy_forwards(a + e, exponent, s + mantissa);
        kept = mantissa + exponent;
    }
    return kept;
}
