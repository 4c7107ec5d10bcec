#include "results/number_text.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Every real form works on the exact binary value of the 32-bit float and lets
// the C library round it: glibc's printf expands the double exactly and
// rounds to nearest, ties to even, on that expansion. The float is widened
// from its bits so that a denormals-are-zero floating-point mode cannot turn
// a tiny value into zero before it is written.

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

std::string asterisks(int w) { return std::string(w > 0 ? w : 0, '*'); }

// Right-justified in w positions, or asterisks when it does not fit.
std::string right_justified(const std::string& s, int w)
{
    if (w < 0)
        return std::string();
    if (static_cast<int>(s.size()) > w)
        return asterisks(w);
    return std::string(w - s.size(), ' ') + s;
}

// The word of a non-finite value, right-justified in its field.
std::string non_finite_form(const FloatParts& p, int w)
{
    if (p.nan)
        return right_justified("NaN", w);
    return right_justified(p.negative ? "-Infinity" : "Infinity", w);
}

// "D.ddd" digits and decimal exponent of |x| to `digits` significant digits.
struct Scientific {
    std::string digits;  // `digits` characters, first non-zero unless the value is zero
    int exponent = 0;    // value = D.ddd x 10^exponent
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
u128 round_half_even(u128 quotient, u128 remainder, u128 den)
{
    const u128 twice = remainder << 1;  // den < 2^126: no overflow
    if (twice > den || (twice == den && (quotient & 1) != 0))
        return quotient + 1;
    return quotient;
}

// mantissa x 2^binary_exponent / 10^q rounded half to even, exactly, in
// 128-bit integers; false when the operands would not fit.
bool divided_by_power_of_ten(std::uint32_t mantissa, int binary_exponent, int q, u128& rounded)
{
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
        rounded = round_half_even(n / d, n % d, d);
    } else {
        rounded = round_half_even(num / den, num % den, den);
    }
    return true;
}

// The digits by exact integer arithmetic on the float's bits, as the C
// library would give them; false when the value lies outside the range
// this covers (below about 1e-24 with 7 digits, or more than 18 digits).
bool exact_scientific(const FloatParts& p, int digits, Scientific& s)
{
    if (digits < 1 || digits > 18 || p.mantissa == 0)
        return false;
    const auto lowest = static_cast<std::uint64_t>(power_of_ten(digits - 1));
    // floor(log10 |x|) is this estimate or one more: log2 of the mantissa's
    // fraction t in [1, 2) is at least t - 1.
    const int length = bit_length(p.mantissa);
    const double t = static_cast<double>(p.mantissa) / static_cast<double>(std::uint64_t(1) << (length - 1));
    const int top_bit = length - 1 + p.binary_exponent;
    int e = static_cast<int>(std::floor((top_bit + (t - 1.0)) * 0.30102999566398120));
    for (int attempt = 0; attempt < 3; ++attempt) {
        u128 n = 0;
        if (!divided_by_power_of_ten(p.mantissa, p.binary_exponent, e - digits + 1, n))
            return false;
        if (n < lowest) {
            --e;
            continue;
        }
        if (n > u128(lowest) * 10 - 1) {
            ++e;
            // Exactly 10^digits: the rounding reached the next power of ten.
            if (n != u128(lowest) * 10)
                continue;
            n = lowest;
        }
        char buf[24];
        auto v = static_cast<std::uint64_t>(n);
        for (int i = digits - 1; i >= 0; --i, v /= 10)
            buf[i] = static_cast<char>('0' + v % 10);
        s.digits.assign(buf, static_cast<std::size_t>(digits));
        s.exponent = e;
        return true;
    }
    return false;
}

Scientific scientific_of(const FloatParts& p, int digits)
{
    Scientific exact;
    if (exact_scientific(p, digits, exact))
        return exact;
    const double magnitude = p.magnitude;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, magnitude);
    Scientific s;
    const char* c = buf;
    for (; *c != 'e'; ++c)
        if (*c != '.')
            s.digits += *c;
    s.exponent = std::atoi(c + 1);
    return s;
}

// "E+05" for 5; three digits without the "E" from 100 on.
std::string exponent_text(int e)
{
    const int a = std::abs(e);
    const char sign = e < 0 ? '-' : '+';
    if (a >= 1000)
        return sign + std::to_string(a);
    if (a >= 100)
        return {sign, char('0' + a / 100), char('0' + a / 10 % 10), char('0' + a % 10)};
    return {'E', sign, char('0' + a / 10), char('0' + a % 10)};
}

bool all_zero_digits(const std::string& s)
{
    for (char c : s)
        if (c >= '1' && c <= '9')
            return false;
    return true;
}

// A negative value whose written digits are all zero (-0.0 above all) is
// written without its minus sign.
std::string signed_text(bool negative, const std::string& unsigned_text)
{
    if (negative && !all_zero_digits(unsigned_text))
        return "-" + unsigned_text;
    return unsigned_text;
}

std::string integer_digits(int32_t n, int min_digits)
{
    const long long a = std::llabs(static_cast<long long>(n));
    std::string digits = std::to_string(a);
    if (static_cast<int>(digits.size()) < min_digits)
        digits.insert(0, min_digits - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

}  // namespace

int32_t integer_text_width(int32_t n)
{
    return static_cast<int32_t>(integer_digits(n, 1).size());
}

std::string integer_form(int32_t n, int w)
{
    return right_justified(integer_digits(n, 1), w);
}

std::string zero_padded_integer_form(int32_t n, int w, int m)
{
    return right_justified(integer_digits(n, m < 1 ? 1 : m), w);
}

std::string fixed_form(float x, int w, int d)
{
    const FloatParts p = parts_of(x);
    if (p.infinite || p.nan)
        return non_finite_form(p, w);
    char buf[512];  // FLT_MAX has 39 integer digits
    std::snprintf(buf, sizeof buf, "%.*f", d, p.magnitude);
    std::string text = buf;
    if (d == 0)
        text += '.';
    text = signed_text(p.negative, text);
    if (static_cast<int>(text.size()) > w) {
        const std::size_t zero = text[0] == '-' ? 1 : 0;
        if (text.compare(zero, 2, "0.") == 0)
            text.erase(zero, 1);
    }
    return right_justified(text, w);
}

namespace {

// The exponent form's text before it is justified in w positions.
std::string exponent_text_of(const FloatParts& p, const Scientific& s, int w)
{
    std::string text = signed_text(p.negative, "0." + s.digits + exponent_text(s.exponent + 1));
    if (static_cast<int>(text.size()) == w + 1) {
        const std::size_t zero = text[0] == '-' ? 1 : 0;
        text.erase(zero, 1);
    }
    return text;
}

// The fixed form with d - k decimals of a value whose d significant digits
// have k of them before the point (0 <= k <= d): those same digits with the
// point put in, as rounding to d - k decimals gives the same d digits.
std::string fixed_text_of(const FloatParts& p, const Scientific& s, int k)
{
    std::string text = k == 0 ? "0." + s.digits : s.digits.substr(0, k) + "." + s.digits.substr(k);
    return signed_text(p.negative, text);
}

}  // namespace

std::string exponent_form(float x, int w, int d)
{
    const FloatParts p = parts_of(x);
    if (p.infinite || p.nan)
        return non_finite_form(p, w);
    if (p.zero) {
        std::string text = "0." + std::string(d, '0') + "E+00";
        if (static_cast<int>(text.size()) == w + 1)
            text.erase(0, 1);
        return right_justified(text, w);
    }
    return right_justified(exponent_text_of(p, scientific_of(p, d), w), w);
}

std::string scaled_exponent_form(float x, int w, int d)
{
    const FloatParts p = parts_of(x);
    if (p.infinite || p.nan)
        return non_finite_form(p, w);
    if (p.zero)
        return right_justified("0." + std::string(d, '0') + "E+00", w);
    const Scientific s = scientific_of(p, d + 1);
    const std::string text = s.digits.substr(0, 1) + "." + s.digits.substr(1) + exponent_text(s.exponent);
    return right_justified(signed_text(p.negative, text), w);
}

std::string general_form(float x, int w, int d)
{
    const FloatParts p = parts_of(x);
    if (p.infinite || p.nan)
        return non_finite_form(p, w);
    if (p.zero)
        return fixed_form(x, w - 4, d - 1) + "    ";
    // k digits before the point once rounded to d significant digits, so a
    // rounding that reaches the next power of ten takes that power's form.
    const Scientific s = scientific_of(p, d);
    const int k = s.exponent + 1;
    if (k >= 0 && k <= d) {
        const std::string text = fixed_text_of(p, s, k);
        // Longer than its field, the fixed form shortens or gives asterisks.
        if (static_cast<int>(text.size()) <= w - 4)
            return right_justified(text, w - 4) + "    ";
        return fixed_form(x, w - 4, d - k) + "    ";
    }
    return right_justified(exponent_text_of(p, s, w), w);
}

std::string text_field(std::string_view text, int w)
{
    if (w <= 0)
        return std::string();
    if (static_cast<std::size_t>(w) > text.size())
        return std::string(w - text.size(), ' ') + std::string(text);
    return std::string(text.substr(0, w));
}

namespace {

constexpr std::size_t mantissa_room = 19;
constexpr std::size_t exponent_room = 5;

void left_adjust(std::string& s)
{
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos || first == 0)
        return;
    s = s.substr(first) + std::string(first, ' ');
}

std::string trimmed(std::string s)
{
    const std::size_t last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
    return s;
}

}  // namespace

void tidy_float_text(std::string& s)
{
    const std::size_t length = s.size();
    left_adjust(s);
    const std::size_t t = trimmed(s).size();
    const std::size_t e = s.find_first_of("EDed");
    std::string mantissa, exponent;
    if (e != std::string::npos && e < t) {
        mantissa = s.substr(0, e);
        exponent = s.substr(e, t - e);
    } else {
        mantissa = s.substr(0, t);
    }
    if (mantissa.size() > mantissa_room)
        mantissa.resize(mantissa_room);
    if (exponent.size() > exponent_room)
        exponent.resize(exponent_room);
    const std::size_t point = mantissa.find('.');
    if (point == std::string::npos)
        return;
    for (std::size_t i = mantissa.size(); i > point + 1 && mantissa[i - 1] == '0'; --i)
        mantissa[i - 1] = ' ';
    std::string tidy = trimmed(mantissa) + trimmed(exponent);
    tidy.resize(length, ' ');
    s = tidy;
}

std::string tidied_number_text(std::string_view written)
{
    std::string s = text_field(written, static_cast<int>(written.size()));
    s.resize(24, ' ');
    tidy_float_text(s);
    return trimmed(s);
}

namespace {

// The trailing zeros of a mantissa's fraction go; the point stays.
void drop_fraction_zeros(std::string& mantissa)
{
    while (mantissa.size() > 1 && mantissa.back() == '0' && mantissa.find('.') != std::string::npos)
        mantissa.pop_back();
}

// The tidied general form built straight from the digits, for the texts
// whose form needs no shortening, asterisks or cutting; false for the rest.
bool direct_number_text(float x, int w, int d, std::string& out)
{
    const FloatParts p = parts_of(x);
    if (p.infinite || p.nan || p.zero || d < 1 || w > 24)
        return false;
    const Scientific s = scientific_of(p, d);
    const int k = s.exponent + 1;
    if (k >= 0 && k <= d) {
        out = fixed_text_of(p, s, k);
        if (static_cast<int>(out.size()) > w - 4 || out.size() > mantissa_room)
            return false;
        drop_fraction_zeros(out);
        return true;
    }
    std::string text = exponent_text_of(p, s, w);
    const std::size_t e = text.find('E');
    if (static_cast<int>(text.size()) > w || e == std::string::npos || e > mantissa_room ||
        text.size() - e > exponent_room)
        return false;
    out = text.substr(0, e);
    drop_fraction_zeros(out);
    out += std::string_view(text).substr(e);
    return true;
}

}  // namespace

std::string number_text(float x, int w, int d)
{
    std::string direct;
    if (direct_number_text(x, w, d, direct))
        return direct;
    return tidied_number_text(general_form(x, w, d));
}
