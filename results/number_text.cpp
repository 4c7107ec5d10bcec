#include "results/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// One conversion serves every real form:
//   the float's bits -> its significant digits, rounded to nearest, ties to
//   even, on the exact binary value -> the form's text -> justified in its
//   field -> for a number text, tidied in its working text.
// The digits come from exact integer arithmetic on the bits where that fits
// in 128 bits, and from the C library (glibc's printf expands the double
// exactly and rounds the same way) outside that range; the texts are built
// from the digits alike, whichever gave them. The float is widened from its
// bits so that a denormals-are-zero floating-point mode cannot turn a tiny
// value into zero before it is written.

namespace {

struct FloatParts {
    bool negative = false;
    bool zero = false;
    bool infinite = false;
    bool nan = false;
    double magnitude = 0.0;      // exactly |x|
    std::uint32_t mantissa = 0;  // |x| = mantissa x 2^binary_exponent
    int binary_exponent = 0;
};

FloatParts parts_of(float x)
{
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t exponent = (bits >> 23) & 0xffu;
    const std::uint32_t fraction = bits & 0x7fffffu;
    FloatParts p;
    p.negative = (bits >> 31) != 0;
    if (exponent == 0xffu) {
        p.infinite = fraction == 0;
        p.nan = fraction != 0;
    } else if (exponent == 0) {
        p.zero = fraction == 0;
        p.mantissa = fraction;
        p.binary_exponent = -149;
        p.magnitude = std::ldexp(static_cast<double>(fraction), -149);
    } else {
        p.mantissa = fraction | 0x800000u;
        p.binary_exponent = static_cast<int>(exponent) - 150;
        // A normal float widens exactly, whatever the denormal mode.
        p.magnitude = static_cast<double>(std::bit_cast<float>(bits & 0x7fffffffu));
    }
    return p;
}

// ---------------------------------------------------------------------------
// The significant digits

// More digits than a float's exact expansion can give a form are never asked
// for by the program; the C library's buffer below holds this many.
constexpr int max_digits = 112;

// A few characters are moved as one copy of this many bytes, which the
// buffers they move between leave room for.
constexpr int short_copy = 16;

// |x| = D.ddd x 10^exponent, `count` digits, the first non-zero.
struct Digits {
    char digit[max_digits + short_copy];
    int count = 0;
    int exponent = 0;
};

using u128 = unsigned __int128;

struct PowersOfTen {
    u128 p[38] = {};
    constexpr PowersOfTen()
    {
        p[0] = 1;
        for (int i = 1; i < 38; ++i)
            p[i] = p[i - 1] * 10;
    }
};
constexpr PowersOfTen powers_of_ten;

// 10^n for 0 <= n <= 37.
inline u128 power_of_ten(int n) { return powers_of_ten.p[n]; }

// 10^n for 0 <= n <= 19, in 64 bits.
inline std::uint64_t power_of_ten_64(int n) { return static_cast<std::uint64_t>(powers_of_ten.p[n]); }

// Bits needed for v (0 for 0).
int bit_length(u128 v)
{
    const auto high = static_cast<std::uint64_t>(v >> 64);
    if (high != 0)
        return 128 - __builtin_clzll(high);
    const auto low = static_cast<std::uint64_t>(v);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// The quotient of an exact division rounded half to even by its remainder.
template <typename U>
U round_half_even(U quotient, U remainder, U den)
{
    // Compared with den - remainder, as twice the remainder may not fit.
    const U rest = den - remainder;
    if (remainder > rest || (remainder == rest && (quotient & 1) != 0))
        return quotient + 1;
    return quotient;
}

// mantissa x 2^binary_exponent / 10^q rounded half to even, exactly, in
// 128-bit integers; false when the operands would not fit.
bool divided_by_power_of_ten(std::uint32_t mantissa, int binary_exponent, int q, u128& rounded)
{
    // The usual magnitudes, 1e-5 to 1e7 with 7 digits, in 64 bits: a
    // product below 2^24 x 10^12 < 2^64, a shift, and the bits shifted out.
    if (q <= 0 && q >= -12 && binary_exponent < 0 && binary_exponent > -64) {
        const std::uint64_t num = mantissa * power_of_ten_64(-q);
        const int s = -binary_exponent;
        const std::uint64_t one = std::uint64_t(1) << s;
        rounded = round_half_even(num >> s, num & (one - 1), one);
        return true;
    }
    // value = num / den, num = mantissa x 2^max(e,0) x 10^max(-q,0), den = 2^max(-e,0) x 10^max(q,0).
    // 2^24 x 10^30 and 10^37 stay below 2^125.
    if (q > 37 || -q > 30)
        return false;
    u128 num = q < 0 ? mantissa * power_of_ten(-q) : u128(mantissa);
    u128 den = q > 0 ? power_of_ten(q) : 1;
    if (binary_exponent >= 0) {
        if (bit_length(num) + binary_exponent > 125)
            return false;
        num <<= binary_exponent;
    } else if (den == 1) {
        // A division by a power of two: a shift, and the bits shifted out.
        const int s = -binary_exponent;
        if (s > 125)
            return false;
        rounded = round_half_even(num >> s, num & ((u128(1) << s) - 1), u128(1) << s);
        return true;
    } else {
        if (bit_length(den) - binary_exponent > 125)
            return false;
        den <<= -binary_exponent;
    }
    if (num >> 64 == 0 && den >> 64 == 0) {
        const auto n = static_cast<std::uint64_t>(num), d = static_cast<std::uint64_t>(den);
        rounded = round_half_even<std::uint64_t>(n / d, n % d, d);
    } else {
        rounded = round_half_even(num / den, num % den, den);
    }
    return true;
}

struct DigitPairs {
    char pair[200] = {};
    constexpr DigitPairs()
    {
        for (int i = 0; i < 100; ++i) {
            pair[2 * i] = char('0' + i / 10);
            pair[2 * i + 1] = char('0' + i % 10);
        }
    }
};
constexpr DigitPairs digit_pairs;

// The last `count` decimal digits of v at out, with leading zeros, two at a
// time, as each division costs; in 32 bits where they fit.
template <typename U>
void put_digits_of(U v, char* out, int count)
{
    char* c = out + count;
    for (; c - out >= 2; v /= 100) {
        c -= 2;
        std::memcpy(c, digit_pairs.pair + 2 * (v % 100), 2);
    }
    if (c > out)
        out[0] = char('0' + v % 10);
}

void put_decimal_digits(std::uint64_t v, char* out, int count)
{
    if (v >> 32 == 0)
        put_digits_of(std::uint32_t(v), out, count);
    else
        put_digits_of(v, out, count);
}

// The digits by exact integer arithmetic on the float's bits; false when the
// value lies outside the range this covers (below about 1e-24 with 7 digits,
// or more than 18 digits).
bool exact_digits(const FloatParts& p, int count, Digits& s)
{
    if (count > 18 || p.mantissa == 0)
        return false;
    const std::uint64_t lowest = power_of_ten_64(count - 1);
    // floor(log10 |x|) is this estimate or one more: with |x| = t x 2^top_bit,
    // t in [1, 2), log2 t is at least t - 1, and 78913 / 2^18 lies just
    // below log10 2. In fixed point with 23 fraction bits.
    const int length = bit_length(p.mantissa);
    const int top_bit = length - 1 + p.binary_exponent;
    const std::int64_t t_minus_one = std::int64_t(p.mantissa << (24 - length)) - (std::int64_t(1) << 23);
    const std::int64_t log2_below = std::int64_t(top_bit) * (std::int64_t(1) << 23) + t_minus_one;
    int e = static_cast<int>((log2_below * 78913) >> 41);
    for (int attempt = 0; attempt < 3; ++attempt) {
        u128 rounded = 0;
        if (!divided_by_power_of_ten(p.mantissa, p.binary_exponent, e - count + 1, rounded))
            return false;
        // 10^count < 2^64 for the counts taken here.
        auto n = static_cast<std::uint64_t>(rounded);
        if (rounded >> 64 == 0 && n < lowest) {
            --e;
            continue;
        }
        if (rounded >> 64 != 0 || n > lowest * 10 - 1) {
            ++e;
            // Exactly 10^count: the rounding reached the next power of ten.
            if (rounded != u128(lowest) * 10)
                continue;
            n = lowest;
        }
        put_decimal_digits(n, s.digit, count);
        s.count = count;
        s.exponent = e;
        return true;
    }
    return false;
}

// The digits of a finite non-zero value.
Digits significant_digits(const FloatParts& p, int count)
{
    count = std::clamp(count, 1, max_digits);
    Digits s;
    if (exact_digits(p, count, s))
        return s;
    char buf[max_digits + 16];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, p.magnitude);
    const char* c = buf;
    for (; *c != 'e'; ++c)
        if (*c != '.')
            s.digit[s.count++] = *c;
    s.exponent = std::atoi(c + 1);
    return s;
}

// ---------------------------------------------------------------------------
// The forms' texts

// A form's characters: `field` positions holding the text right-justified
// (asterisks when it is longer), then blanks up to `width`.
struct FormText {
    char c[512];  // FLT_MAX in fixed form has 39 integer digits
    int begin = 1;  // c[0] is kept for a minus sign
    int end = 1;
    int field = 0;
    int width = 0;
    int length() const { return end - begin; }
    void put(char ch) { c[end++] = ch; }
    void put(const char* s, int n) { std::memcpy(c + end, s, std::size_t(n)); end += n; }
    void put_digits(const Digits& s, int from, int n)
    {
        if (n <= short_copy)
            std::memcpy(c + end, s.digit + from, short_copy);
        else
            std::memcpy(c + end, s.digit + from, std::size_t(n));
        end += n;
    }
};

void start_text(FormText& t, int field, int width)
{
    t.begin = t.end = 1;
    t.field = field;
    t.width = width;
}

void put_word(FormText& t, const char* word) { t.put(word, int(std::strlen(word))); }

// A negative value whose written digits are all zero (-0.0 above all) is
// written without its minus sign.
void put_sign(FormText& t, bool negative)
{
    if (negative && std::find_if(t.c + t.begin, t.c + t.end, [](char ch) { return ch >= '1' && ch <= '9'; }) !=
                        t.c + t.end)
        t.c[--t.begin] = '-';
}

// The "0" before the point left out, the sign kept.
void drop_leading_zero(FormText& t)
{
    if (t.c[t.begin] == '-')
        t.c[t.begin + 1] = '-';
    ++t.begin;
}

bool starts_with_zero_point(const FormText& t)
{
    const int zero = t.begin + (t.c[t.begin] == '-' ? 1 : 0);
    return t.end - zero >= 2 && t.c[zero] == '0' && t.c[zero + 1] == '.';
}

void word_text(const FloatParts& p, int w, FormText& t)
{
    start_text(t, w, w);
    put_word(t, p.nan ? "NaN" : p.negative ? "-Infinity" : "Infinity");
}

// "E+05" for 5; the sign and three or more digits without the "E" from 100 on.
void put_exponent(FormText& t, int e)
{
    const int a = std::abs(e);
    if (a < 100) {
        t.put('E');
        t.put(e < 0 ? '-' : '+');
        t.put(digit_pairs.pair + 2 * a, 2);
        return;
    }
    t.put(e < 0 ? '-' : '+');
    const int count = a < 1000 ? 3 : a < 10000 ? 4 : 5;
    put_decimal_digits(std::uint64_t(a), t.c + t.end, count);
    t.end += count;
}

// |x| rounded to d decimals, in `field` positions.
void fixed_text(const FloatParts& p, int field, int width, int d, FormText& t)
{
    start_text(t, field, width);
    if (p.zero) {
        t.put("0.", 2);
        std::memset(t.c + t.end, '0', std::size_t(std::clamp(d, 0, 400)));
        t.end += std::clamp(d, 0, 400);
    } else {
        const int n = std::snprintf(t.c + t.end, sizeof t.c - 2, "%.*f", d, p.magnitude);
        t.end += std::clamp(n, 0, int(sizeof t.c) - 3);
        if (d == 0)
            t.put('.');
    }
    put_sign(t, p.negative);
    if (t.length() > field && starts_with_zero_point(t))
        drop_leading_zero(t);
}

// 0.ddd, the exponent; one position short of w, without the "0".
void exponent_text(const FloatParts& p, const Digits& s, int w, FormText& t)
{
    start_text(t, w, w);
    t.put("0.", 2);
    t.put_digits(s, 0, s.count);
    put_exponent(t, s.exponent + 1);
    put_sign(t, p.negative);
    if (t.length() == w + 1)
        drop_leading_zero(t);
}

// The general form: fixed while its d significant digits have 0 to d of them
// before the point, once rounded (so a rounding that reaches the next power
// of ten takes that power's form); else the exponent form.
void general_text(const FloatParts& p, int w, int d, FormText& t)
{
    if (p.infinite || p.nan)
        return word_text(p, w, t);
    if (p.zero)
        return fixed_text(p, w - 4, w, d - 1, t);
    const Digits s = significant_digits(p, d);
    const int k = s.exponent + 1;
    if (k < 0 || k > s.count)
        return exponent_text(p, s, w, t);
    // The fixed form with d - k decimals shows those same d digits.
    start_text(t, w - 4, w);
    if (k == 0)
        t.put('0');
    t.put_digits(s, 0, k);
    t.put('.');
    t.put_digits(s, k, s.count - k);
    put_sign(t, p.negative);
    // Longer than its field, the fixed form shortens or gives asterisks.
    if (t.length() > w - 4)
        fixed_text(p, w - 4, w, d - k, t);
}

void scaled_exponent_text(const FloatParts& p, int w, int d, FormText& t)
{
    start_text(t, w, w);
    if (p.zero) {
        t.put("0.", 2);
        std::memset(t.c + t.end, '0', std::size_t(std::clamp(d, 0, 400)));
        t.end += std::clamp(d, 0, 400);
        t.put("E+00", 4);
        return;
    }
    const Digits s = significant_digits(p, d + 1);
    t.put(s.digit[0]);
    t.put('.');
    t.put_digits(s, 1, s.count - 1);
    put_exponent(t, s.exponent);
    put_sign(t, p.negative);
}

// The form's first `room` characters at out.
void write_form(char* out, const FormText& t, int room)
{
    const int width = std::min(t.width, room);
    const int field = std::clamp(t.field, 0, width);
    std::memset(out, ' ', std::size_t(std::max(width, 0)));
    if (t.length() > t.field) {
        std::memset(out, '*', std::size_t(field));
        return;
    }
    const int lead = t.field - t.length();
    if (lead < width)
        std::memcpy(out + lead, t.c + t.begin, std::size_t(std::min(t.length(), width - lead)));
}

// The form's characters within the working text of a number text, without
// the blanks around them, at out, which has the working text's room; returns
// their end.
char* write_working_text(char* out, const FormText& t)
{
    const int width = std::min(t.width, number_text_room);
    if (t.length() > t.field) {
        const int stars = std::clamp(t.field, 0, width);
        std::memset(out, '*', std::size_t(stars));
        return out + stars;
    }
    const int lead = t.field - t.length();
    const int shown = std::clamp(width - lead, 0, t.length());
    std::memcpy(out, t.c + t.begin, number_text_room);  // one copy of the whole room
    return out + shown;
}

std::string form_string(const FormText& t)
{
    std::string s(std::size_t(std::max(t.width, 0)), ' ');
    write_form(s.data(), t, t.width);
    return s;
}

// ---------------------------------------------------------------------------
// Integers

std::uint32_t magnitude_of(int32_t n)
{
    return n < 0 ? std::uint32_t(0) - std::uint32_t(n) : std::uint32_t(n);
}

// Decimal digits of v, at least one: from its bit length (1233 / 4096 is
// just above log10 2), then one comparison.
int digit_count(std::uint32_t v)
{
    // v | 1 counts the same digits, as no power of ten above 1 is odd.
    const std::uint32_t odd = v | 1u;
    const int estimate = (std::bit_width(odd) * 1233) >> 12;
    return estimate + (odd >= power_of_ten_64(estimate) ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Tidying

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

// Left-adjusts s[0..length) and blanks the trailing zeros of its mantissa's
// fraction, keeping the exponent; returns the length of the result, whose
// blanks up to `length` are left for the caller to write.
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

}  // namespace

int32_t integer_text_width(int32_t n)
{
    return digit_count(magnitude_of(n)) + (n < 0 ? 1 : 0);
}

char* write_integer_form(char* out, int32_t n, int w, int m)
{
    if (w <= 0)
        return out;
    const int count = digit_count(magnitude_of(n));
    const int zeros = std::max(m - count, 0);
    const int length = (n < 0 ? 1 : 0) + zeros + count;
    if (length > w) {
        std::memset(out, '*', std::size_t(w));
        return out + w;
    }
    char* c = out;
    for (int i = length; i < w; ++i)
        *c++ = ' ';
    if (n < 0)
        *c++ = '-';
    for (int i = 0; i < zeros; ++i)
        *c++ = '0';
    put_decimal_digits(magnitude_of(n), c, count);
    return c + count;
}

std::string integer_form(int32_t n, int w)
{
    return zero_padded_integer_form(n, w, 1);
}

std::string zero_padded_integer_form(int32_t n, int w, int m)
{
    std::string s(std::size_t(std::max(w, 0)), ' ');
    write_integer_form(s.data(), n, w, m);
    return s;
}

std::string fixed_form(float x, int w, int d)
{
    const FloatParts p = parts_of(x);
    FormText t;
    if (p.infinite || p.nan)
        word_text(p, w, t);
    else
        fixed_text(p, w, w, d, t);
    return form_string(t);
}

std::string exponent_form(float x, int w, int d)
{
    const FloatParts p = parts_of(x);
    FormText t;
    if (p.infinite || p.nan) {
        word_text(p, w, t);
    } else if (p.zero) {
        Digits zeros;
        zeros.count = std::clamp(d, 0, max_digits);
        std::memset(zeros.digit, '0', std::size_t(zeros.count));
        zeros.exponent = -1;
        exponent_text(p, zeros, w, t);
    } else {
        exponent_text(p, significant_digits(p, d), w, t);
    }
    return form_string(t);
}

std::string scaled_exponent_form(float x, int w, int d)
{
    const FloatParts p = parts_of(x);
    FormText t;
    if (p.infinite || p.nan)
        word_text(p, w, t);
    else
        scaled_exponent_text(p, w, d, t);
    return form_string(t);
}

std::string general_form(float x, int w, int d)
{
    FormText t;
    general_text(parts_of(x), w, d, t);
    return form_string(t);
}

std::string text_field(std::string_view text, int w)
{
    if (w <= 0)
        return std::string();
    if (static_cast<std::size_t>(w) > text.size())
        return std::string(w - text.size(), ' ') + std::string(text);
    return std::string(text.substr(0, w));
}

void tidy_float_text(std::string& s)
{
    const std::size_t kept = std::size_t(tidy_text(s.data(), int(s.size())));
    std::fill(s.begin() + std::ptrdiff_t(kept), s.end(), ' ');
}

std::string tidied_number_text(std::string_view written)
{
    std::string s(written.substr(0, number_text_room));
    s.resize(number_text_room, ' ');
    s.resize(std::size_t(tidy_text(s.data(), number_text_room)));
    return s;
}

char* write_number_text(char* out, float x, int w, int d)
{
    FormText t;
    general_text(parts_of(x), w, d, t);
    // The working text holds the form's characters, then blanks. Tidying
    // left-adjusts it and drops its trailing blanks, so the form's own text
    // without the blanks around it tidies to the same number text.
    char* end = write_working_text(out, t);
    return out + tidy_text(out, int(end - out));
}

std::string number_text(float x, int w, int d)
{
    char text[number_text_room];
    return std::string(text, write_number_text(text, x, w, d));
}
