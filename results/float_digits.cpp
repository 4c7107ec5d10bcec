#include "results/float_digits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The digits are rounded to nearest, ties to even, on the float's exact
// binary value. They come from exact integer arithmetic on the bits where
// that fits in 128 bits, and from the C library (glibc's printf expands the
// double exactly and rounds the same way) outside that range; the texts are
// built from the digits alike, whichever gave them. The float is widened from
// its bits so that a denormals-are-zero floating-point mode cannot turn a tiny
// value into zero before it is written.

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

namespace {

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

}  // namespace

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
