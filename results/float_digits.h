// The significant digits of a float, and the writers of decimal digits the
// number forms share. Internal to results/: the forms' texts are built from
// these digits.
#pragma once

#include <cstdint>
#include <cstring>

struct FloatParts {
    bool negative = false;
    bool zero = false;
    bool infinite = false;
    bool nan = false;
    double magnitude = 0.0;      // exactly |x|
    std::uint32_t mantissa = 0;  // |x| = mantissa x 2^binary_exponent
    int binary_exponent = 0;
};

// The parts of x, read from its bits.
FloatParts parts_of(float x);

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

// The digits of a finite non-zero value.
Digits significant_digits(const FloatParts& p, int count);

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
inline constexpr PowersOfTen powers_of_ten;

// 10^n for 0 <= n <= 37.
inline u128 power_of_ten(int n) { return powers_of_ten.p[n]; }

// 10^n for 0 <= n <= 19, in 64 bits.
inline std::uint64_t power_of_ten_64(int n) { return static_cast<std::uint64_t>(powers_of_ten.p[n]); }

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
inline constexpr DigitPairs digit_pairs;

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

inline void put_decimal_digits(std::uint64_t v, char* out, int count)
{
    if (v >> 32 == 0)
        put_digits_of(std::uint32_t(v), out, count);
    else
        put_digits_of(v, out, count);
}
