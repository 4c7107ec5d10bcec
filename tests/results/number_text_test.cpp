/*
 * Tests number formatting: integer forms w.m with asterisks on overflow, text fields, and the
 * fixed, exponent, scaled-exponent and general forms of floats, plus the tidied number text
 * derived from them. Beside hand-written rows, it builds an independent reference that expands
 * each float into its exact decimal digits with base-ten big-integer arithmetic and rounds half to
 * even by hand. The reference is compared with the library over tens of thousands of floats, dense
 * near every point where a form or exponent changes. Number text is also checked when written in
 * place into number_text_room characters followed by guard bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "results/number_text.h"

namespace {

// ---------------------------------------------------------------------------
// An independent reference: the exact decimal value of a float from integer
// arithmetic, rounded half-to-even by hand, so the forms are checked against
// something that does not use the C library's conversions.

struct Decimal {
    std::string digits;  // |x| = digits * 10^-scale, no leading zeros ("0" for zero)
    int scale = 0;
    bool negative = false;
};

// Multiplies a little-endian digit vector in place. For example, {5, 2} (which is 25) times 2
// gives digit 0 with carry 1, then 5, so {0, 5} is 50.
void multiply(std::vector<int>& little_endian, std::uint64_t factor)
{
    std::uint64_t carry = 0;
    for (int& d : little_endian) {
        const std::uint64_t v = static_cast<std::uint64_t>(d) * factor + carry;
        d = static_cast<int>(v % 10);
        carry = v / 10;
    }
    for (; carry > 0; carry /= 10)
        little_endian.push_back(static_cast<int>(carry % 10));
}

// Splits the bits into sign, exponent field and 23-bit fraction, so the value is m × 2^e. Normal
// numbers add the hidden 2^23 bit with e = field - 150; subnormals have e = -149 without it. For
// negative e, m × 2^e = m × 5^-e / 10^-e, so repeated exact multiplication by 5 gives the digits
// and -e gives the scale. For example, 0.5f has m = 2^23 and e = -24. Zero keeps the digits "0",
// and -0.0 sets negative.
Decimal exact_decimal(float x)
{
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const int field = static_cast<int>((bits >> 23) & 0xff);
    std::uint32_t m = bits & 0x7fffff;
    int e = -149;
    if (field != 0) {
        m |= 0x800000;
        e = field - 150;
    }
    std::vector<int> n;
    for (std::uint32_t v = m; v > 0; v /= 10)
        n.push_back(static_cast<int>(v % 10));
    if (n.empty())
        n.push_back(0);
    Decimal r;
    r.negative = (bits >> 31) != 0;
    for (int i = 0; i < e; ++i)
        multiply(n, 2);
    for (int i = 0; i < -e; ++i)
        multiply(n, 5);
    r.scale = e < 0 ? -e : 0;
    for (auto it = n.rbegin(); it != n.rend(); ++it)
        r.digits += static_cast<char>('0' + *it);
    return r;
}

// Keeps the first `keep` digits of `digits`, rounding half to even on the
// rest; returns the kept digits, possibly one longer after a carry.
std::string round_digits(const std::string& digits, std::size_t keep)
{
    if (digits.size() <= keep)
        return digits;
    std::string q = digits.substr(0, keep);
    const std::string rest = digits.substr(keep);
    bool up = false;
    // Half to even: a first dropped digit above 5 rounds up. Exactly 5 rounds up if any later
    // digit is non-zero or the last kept digit is odd, so "125" kept to 2 gives "12" and "135"
    // gives "14".
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] == '5') {
        const bool beyond = rest.find_first_not_of('0', 1) != std::string::npos;
        // With nothing kept, the missing last digit counts as even.
        const bool odd = !q.empty() && (q.back() - '0') % 2 == 1;
        up = beyond || odd;
    }
    if (up) {
        int i = static_cast<int>(q.size()) - 1;
        for (; i >= 0 && q[i] == '9'; --i)
            q[i] = '0';
        // A carry through all nines makes the result one digit longer: "995" kept to 2 becomes
        // "100".
        if (i < 0)
            q.insert(q.begin(), '1');
        else
            ++q[i];
    }
    return q.empty() ? "0" : q;
}

std::string justified(const std::string& s, int w)
{
    // A text that is too wide fills the whole width with asterisks, as the forms under test do.
    if (static_cast<int>(s.size()) > w)
        return std::string(w, '*');
    return std::string(w - s.size(), ' ') + s;
}

std::string ref_fixed(float x, int w, int d)
{
    const Decimal v = exact_decimal(x);
    std::string all = v.digits;
    int scale = v.scale;
    if (scale < d) {
        all += std::string(d - scale, '0');
        scale = d;
    }
    // drop counts the digits beyond d decimals. For example, 1048576.5f has digits "10485765" and
    // scale 1, so at d = 0 one digit is dropped and the tie keeps the even "1048576".
    const std::size_t drop = scale - d;
    // At least one digit must remain before the point after dropping, so zeros are put in front.
    if (all.size() < drop + 1)
        all.insert(0, drop + 1 - all.size(), '0');
    std::string q = round_digits(all, all.size() - drop);
    while (q.size() > static_cast<std::size_t>(d) + 1 && q[0] == '0')
        q.erase(0, 1);
    if (q.size() < static_cast<std::size_t>(d) + 1)
        q.insert(0, d + 1 - q.size(), '0');
    std::string text = q.substr(0, q.size() - d) + "." + q.substr(q.size() - d);
    // The minus sign stays only when a non-zero digit is shown, so negative values that round to
    // zero are written unsigned.
    const bool nonzero = text.find_first_of("123456789") != std::string::npos;
    if (v.negative && nonzero)
        text = "-" + text;
    // The zero before the point is dropped only when the text is too wide: 0.5 at d = 5 is
    // "0.50000" in 7 places but ".50000" in 6.
    if (static_cast<int>(text.size()) > w) {
        const std::size_t z = text[0] == '-' ? 1 : 0;
        if (text.compare(z, 2, "0.") == 0)
            text.erase(z, 1);
    }
    return justified(text, w);
}

// n significant digits of a non-zero |x|: |x| ~ 0.D1..Dn x 10^k.
void ref_significant(float x, int n, std::string& digits, int& k)
{
    const Decimal v = exact_decimal(x);
    // k counts the digits before the point in x = 0.D1..Dn × 10^k. For example, 15.5f has exact
    // digits "155" with scale 1, so k = 2.
    k = static_cast<int>(v.digits.size()) - v.scale;
    digits = round_digits(v.digits, n);
    // Rounding carried into an extra digit. For example, 99999.7f at five digits becomes "100000",
    // which is kept as "10000" with k raised from 5 to 6.
    if (digits.size() > static_cast<std::size_t>(n)) {
        digits.resize(n);
        ++k;
    }
    digits.resize(n, '0');
}

std::string two_digit_exponent(int e)
{
    std::string t = std::to_string(std::abs(e));
    if (t.size() < 2)
        t.insert(0, "0");
    // There are always at least two exponent digits, so -2 gives "E-02".
    return std::string("E") + (e < 0 ? "-" : "+") + t;
}

std::string ref_general(float x, int w, int d)
{
    // Zero uses the fixed form with d - 1 decimals in w - 4 places, then four blanks, so 14.7
    // gives "  0.000000    ".
    if (x == 0.0f)
        return ref_fixed(x, w - 4, d - 1) + "    ";
    std::string digits;
    int k = 0;
    ref_significant(x, d, digits, k);
    const std::string sign = x < 0 ? "-" : "";
    // With 0 ≤ k ≤ d the rounded value needs no exponent: it takes the fixed form with d - k
    // decimals in w - 4 places, then four blanks. For example, 15.5f at 14.7 has "1550000" and k =
    // 2, giving "15.50000" in 10 places. k is taken after rounding, so 0.0999996f at five digits
    // reaches k = 0 and stays fixed.
    if (k >= 0 && k <= d) {
        const std::string text = k == 0 ? "0." + digits : digits.substr(0, k) + "." + digits.substr(k);
        return justified(sign + text, w - 4) + "    ";
    }
    std::string text = sign + "0." + digits + two_digit_exponent(k);
    // One character too many drops the mantissa's leading zero. Anything wider is left to
    // justified, which gives asterisks.
    if (static_cast<int>(text.size()) == w + 1)
        text.erase(sign.size(), 1);
    return justified(text, w);
}

std::string ref_scaled(float x, int w, int d)
{
    if (x == 0.0f)
        return justified("0." + std::string(d, '0') + "E+00", w);
    std::string digits;
    int k = 0;
    // d + 1 significant digits with one before the point, so the exponent is k - 1. For example,
    // 0.00025f gives "250000" with k = -3, hence "2.50000E-04".
    ref_significant(x, d + 1, digits, k);
    const std::string sign = x < 0 ? "-" : "";
    return justified(sign + digits.substr(0, 1) + "." + digits.substr(1) + two_digit_exponent(k - 1), w);
}

// The number text by the documented steps: the form's characters in a
// 24-character working text (its first 24 when it is wider), left-adjusted;
// trailing zeros of the mantissa's fraction dropped, the point and the
// exponent kept; trimmed.
std::string trimmed(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') + 1 - first);
}

std::string ref_number_text(const std::string& written)
{
    const std::string s = trimmed(written.substr(0, 24));
    const std::size_t e = std::min(s.find_first_of("EDed"), s.size());
    std::string mantissa = s.substr(0, e);
    // Integers, words and asterisks have no point and come back as they are.
    if (mantissa.find('.') == std::string::npos)
        return s;
    // The loop stops at the point, so "1.000000" becomes "1." and the point stays.
    while (mantissa.back() == '0')
        mantissa.pop_back();
    return trimmed(mantissa) + trimmed(s.substr(e));
}

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------------------

TEST(IntegerTextWidth, CountsDigitsAndSign)
{
    // Widths include the minus sign, so the smallest int32 needs 11 places.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1}, {-7, 2}, {9, 1}, {10, 2}, {9999999, 7}, {10000000, 8}, {99999999, 8},
        {999999999, 9}, {1000000000, 10}, {2147483647, 10}, {-1, 2},
        {std::numeric_limits<int32_t>::min(), 11},
    };
    for (const auto& [n, width] : cases) {
        EXPECT_EQ(integer_text_width(n), width) << n;
        EXPECT_EQ(integer_form(n, width), std::to_string(n)) << "no blank at its own width";
    }
}

TEST(IntegerForm, RightJustifiesOrFillsWithAsterisks)
{
    struct Case { int32_t n; int w; const char* text; };
    const Case cases[] = {
        {0, 1, "0"}, {-10, 2, "**"}, {100, 2, "**"}, {-5, 1, "*"}, {42, 5, "   42"},
        {-42, 4, " -42"}, {7, 2, " 7"}, {std::numeric_limits<int32_t>::min(), 11, "-2147483648"},
        {std::numeric_limits<int32_t>::min(), 10, "**********"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(integer_form(c.n, c.w), c.text) << c.n << " in " << c.w;
}

TEST(ZeroPaddedIntegerForm, PadsDigitsToMinimum)
{
    struct Case { int32_t n; int w; int m; const char* text; };
    // m is the minimum number of digits, zero-padded after the sign, so -5 with m = 2 is "-05"
    // right-justified in 4 places.
    const Case cases[] = {
        {5, 2, 2, "05"}, {0, 2, 2, "00"}, {7, 4, 4, "0007"}, {2024, 4, 4, "2024"},
        {-5, 4, 2, " -05"}, {123, 2, 2, "**"}, {12, 4, 2, "  12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zero_padded_integer_form(c.n, c.w, c.m), c.text) << c.n;
}

TEST(TextField, RightJustifiesOrCuts)
{
    EXPECT_EQ(text_field("X", 1), "X");
    EXPECT_EQ(text_field("ab", 5), "   ab");
    // Cutting keeps the leftmost characters.
    EXPECT_EQ(text_field("abcdef", 3), "abc");
    EXPECT_EQ(text_field("abc", 3), "abc");
    EXPECT_EQ(text_field("", 2), "  ");
}

// Every example row of the number texts: form, written text, number text.
TEST(NumberText, ExampleRows)
{
    enum Form { general, fixed, scaled };
    struct Case { float x; Form form; int w; int d; const char* written; const char* text; };
    // Each row is written, then tidied. For example, 12345678 has k = 8, beyond d = 7, so it takes
    // the exponent form. 0.999996 at five digits rounds to 1.0000 and stays fixed.
    const Case cases[] = {
        {1.0f, general, 14, 7, "  1.000000    ", "1."},
        {15.5f, general, 14, 7, "  15.50000    ", "15.5"},
        {-15.5f, general, 14, 7, " -15.50000    ", "-15.5"},
        {0.0f, general, 14, 7, "  0.000000    ", "0."},
        {100.0f, general, 14, 7, "  100.0000    ", "100."},
        {0.1f, general, 14, 7, " 0.1000000    ", "0.1"},
        {123.456f, general, 14, 7, "  123.4560    ", "123.456"},
        {1234567.0f, general, 14, 7, "  1234567.    ", "1234567."},
        {12345678.0f, general, 14, 7, " 0.1234568E+08", "0.1234568E+08"},
        {-0.001234f, general, 14, 7, "-0.1234000E-02", "-0.1234E-02"},
        {0.099999994f, general, 14, 7, " 0.9999999E-01", "0.9999999E-01"},
        {2.5E-10f, general, 14, 7, " 0.2500000E-09", "0.25E-09"},
        {0.999996f, general, 15, 5, "     1.0000    ", "1."},
        {99999.7f, general, 15, 5, "    0.10000E+06", "0.1E+06"},
        {12.345678f, general, 15, 5, "     12.346    ", "12.346"},
        {1500.0f, general, 16, 7, "    1500.000    ", "1500."},
        {0.0123456f, fixed, 13, 5, "      0.01235", "0.01235"},
        {0.00025f, scaled, 13, 5, "  2.50000E-04", "2.5E-04"},
        {0.0f, scaled, 13, 5, "  0.00000E+00", "0.E+00"},
        // Further examples of the forms.
        {0.001f, fixed, 13, 5, "      0.00100", "0.001"},
        {123456.5f, fixed, 13, 5, " 123456.50000", "123456.5"},
        {0.0005f, scaled, 13, 5, "  5.00000E-04", "5.E-04"},
        {9999999.0f, general, 14, 7, "  9999999.    ", "9999999."},
        {10000000.0f, fixed, 13, 5, "*************", "*************"},
    };
    for (const Case& c : cases) {
        std::string written;
        switch (c.form) {
        case general: written = general_form(c.x, c.w, c.d); break;
        case fixed: written = fixed_form(c.x, c.w, c.d); break;
        case scaled: written = scaled_exponent_form(c.x, c.w, c.d); break;
        }
        EXPECT_EQ(written, c.written) << c.x;
        EXPECT_EQ(tidied_number_text(written), c.text) << c.x;
        // number_text is the tidied general form, so only the general rows can be compared with
        // it.
        if (c.form == general) {
            EXPECT_EQ(number_text(c.x, c.w, c.d), c.text) << c.x;
        }
    }
    EXPECT_EQ(number_text(15.5f), "15.5") << "general 14.7 by default";
}

TEST(NumberForms, TiesRoundToEvenOnTheExactValue)
{
    // 1048576.5 and 1048577.5 are exact floats, so they are true ties at zero decimals and round
    // to even: 1048576 and 1048578. At seven digits, 10000005 ties between 1000000 and 1000001 and
    // keeps the even one, while 10000015 goes up to 1000002. The scaled rows below tie the same
    // way: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(fixed_form(1048576.5f, 9, 0), " 1048576.");
    EXPECT_EQ(fixed_form(1048577.5f, 9, 0), " 1048578.");
    EXPECT_EQ(exponent_form(10000005.0f, 14, 7), " 0.1000000E+08");
    EXPECT_EQ(exponent_form(10000015.0f, 14, 7), " 0.1000002E+08");
    EXPECT_EQ(general_form(10000005.0f, 14, 7), " 0.1000000E+08");
    // 0.125 is exact: a true tie at the third decimal. 0.1f lies above 0.1,
    // so it is no tie and rounds up at the seventeenth digit.
    EXPECT_EQ(fixed_form(0.125f, 5, 2), " 0.12");
    EXPECT_EQ(fixed_form(0.375f, 5, 2), " 0.38");
    EXPECT_EQ(scaled_exponent_form(2.5f, 8, 0), "  2.E+00");
    EXPECT_EQ(scaled_exponent_form(3.5f, 8, 0), "  4.E+00");
}

TEST(ExponentForm, DropsLeadingZeroWhenOneShortElseAsterisks)
{
    // "-0.1234568E+09" is 14 characters. At 13 its leading zero goes, and at 12 the positive value
    // fits once the zero is gone. The negative value at 12 is two characters too wide, so nothing
    // is dropped and it becomes asterisks.
    EXPECT_EQ(exponent_form(-123456789.0f, 13, 7), "-.1234568E+09");
    EXPECT_EQ(exponent_form(-123456789.0f, 14, 7), "-0.1234568E+09");
    EXPECT_EQ(exponent_form(123456789.0f, 12, 7), ".1234568E+09");
    EXPECT_EQ(exponent_form(-123456789.0f, 12, 7), "************");
    EXPECT_EQ(exponent_form(0.0f, 14, 7), " 0.0000000E+00");
    EXPECT_EQ(exponent_form(99999.7f, 12, 5), " 0.10000E+06") << "rounding raises the exponent";
    EXPECT_EQ(exponent_form(std::numeric_limits<float>::max(), 14, 7), " 0.3402823E+39");
    EXPECT_EQ(exponent_form(std::numeric_limits<float>::denorm_min(), 14, 7), " 0.1401298E-44");
}

TEST(FixedForm, DropsLeadingZeroWhenNeededElseAsterisks)
{
    EXPECT_EQ(fixed_form(0.5f, 7, 5), "0.50000");
    EXPECT_EQ(fixed_form(0.5f, 6, 5), ".50000");
    EXPECT_EQ(fixed_form(-0.5f, 7, 5), "-.50000");
    // "0.50000" is 7 characters: at 6 the zero is dropped, and at 5 even ".50000" does not fit.
    EXPECT_EQ(fixed_form(0.5f, 5, 5), "*****");
    EXPECT_EQ(fixed_form(12.5f, 6, 5), "******");
    EXPECT_EQ(fixed_form(0.999999f, 6, 5), "******") << "rounds to 1.00000: no zero to drop";
}

TEST(NumberForms, NegativeZeroIsWrittenWithoutSign)
{
    EXPECT_EQ(general_form(-0.0f, 14, 7), "  0.000000    ");
    EXPECT_EQ(number_text(-0.0f), "0.");
    EXPECT_EQ(fixed_form(-0.0f, 13, 5), "      0.00000");
    // -0.000001 rounds to zero at five decimals and, like -0.0, is written without a sign.
    EXPECT_EQ(fixed_form(-0.000001f, 13, 5), "      0.00000");
    EXPECT_EQ(scaled_exponent_form(-0.0f, 13, 5), "  0.00000E+00");
    EXPECT_EQ(exponent_form(-0.0f, 14, 7), " 0.0000000E+00");
}

TEST(NumberForms, NonFiniteValuesGiveTheirWord)
{
    for (int w : {13, 14, 15, 16}) {
        // Only the width of these forms is checked; the words themselves are checked through the
        // number texts below.
        EXPECT_EQ(general_form(inf, w, 7).size(), static_cast<std::size_t>(w));
        EXPECT_EQ(fixed_form(-inf, w, 5).size(), static_cast<std::size_t>(w));
    }
    EXPECT_EQ(number_text(inf), "Infinity");
    EXPECT_EQ(number_text(-inf), "-Infinity");
    EXPECT_EQ(number_text(nan), "NaN");
    // NaN loses its sign, while infinity keeps it.
    EXPECT_EQ(number_text(-nan, 15, 5), "NaN");
    EXPECT_EQ(tidied_number_text(fixed_form(inf, 13, 5)), "Infinity");
    EXPECT_EQ(tidied_number_text(scaled_exponent_form(nan, 13, 5)), "NaN");
    EXPECT_EQ(tidied_number_text(exponent_form(-inf, 14, 7)), "-Infinity");
}

TEST(TidyFloatText, KeepsPointAndExponentAndLength)
{
    struct Case { const char* in; const char* out; };
    // The text keeps its length: the tidied number is left-adjusted and blanks fill the rest, so "
    // 1.000000    " becomes "1." followed by twelve blanks.
    const Case cases[] = {
        {"  1.000000    ", "1.            "},
        {"0.5000000", "0.5      "},
        {" 0.1000000E+08", "0.1E+08       "},
        {"  1500.000    ", "1500.         "},
        {"  Infinity", "Infinity  "},
        {"       NaN", "NaN       "},
        {"   1200", "1200   "},
        {"     ", "     "},
        {"*************", "*************"},
        {"  1.2500D+03", "1.25D+03    "},
        {"  100.", "100.  "},
        {"-0.1234000E-02", "-0.1234E-02   "},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        tidy_float_text(s);
        EXPECT_EQ(s, c.out) << '"' << c.in << '"';
    }
}

// Many floats and every neighbourhood where the form or the exponent
// changes: random bits, random decades, the powers of ten and the points
// where rounding reaches them.
std::vector<float> reference_values()
{
    std::vector<float> values;
    // A fixed seed gives the same values on every run, so any failure repeats.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::uint32_t> any_bits;
    std::uniform_real_distribution<double> decade(-12.0, 12.0);
    for (int i = 0; i < 30000; ++i) {
        // Random bit patterns reach every exponent, subnormals included; NaN and infinity are
        // dropped.
        const float r = std::bit_cast<float>(any_bits(rng));
        if (std::isfinite(r))
            values.push_back(r);
        // Magnitudes are spread evenly over the decades from 10^-12 to 10^12, with alternating
        // signs.
        values.push_back(static_cast<float>(std::pow(10.0, decade(rng))) * (i % 2 ? 1.0f : -1.0f));
    }
    // Powers of ten and the points where rounding reaches them.
    for (int p = -45; p <= 38; ++p) {
        // Besides 10^p, this includes the points where rounding to seven or to five significant
        // digits reaches 10^p. p from -45 to 38 spans the float range.
        for (double edge : {std::pow(10.0, p), std::pow(10.0, p) * (1.0 - 0.5e-7),
                            std::pow(10.0, p) * (1.0 - 0.5e-5)}) {
            float v = static_cast<float>(edge);
            // Eight steps toward zero, then 16 consecutive floats upward, give a window around
            // each edge.
            for (int j = 0; j < 8; ++j)
                v = std::nextafter(v, 0.0f);
            for (int j = 0; j < 16; ++j, v = std::nextafter(v, inf))
                values.push_back(v);
        }
    }
    values.push_back(0.0f);
    values.push_back(std::numeric_limits<float>::max());
    values.push_back(std::numeric_limits<float>::denorm_min());

    return values;
}

// The general form against the independent reference, over many floats and
// every neighbourhood where the form or the exponent changes.
TEST(GeneralForm, MatchesExactReference)
{
    // The reference itself on known rows.
    ASSERT_EQ(ref_general(10000005.0f, 14, 7), " 0.1000000E+08");
    ASSERT_EQ(ref_general(0.999996f, 15, 5), "     1.0000    ");
    ASSERT_EQ(ref_general(-0.001234f, 14, 7), "-0.1234000E-02");
    ASSERT_EQ(ref_fixed(1048576.5f, 9, 0), " 1048576.");
    ASSERT_EQ(ref_fixed(0.0123456f, 13, 5), "      0.01235");
    ASSERT_EQ(ref_scaled(0.00025f, 13, 5), "  2.50000E-04");

    const std::vector<float> values = reference_values();
    int failures = 0;
    for (float x : values) {
        for (auto [w, d] : {std::pair{14, 7}, std::pair{15, 5}, std::pair{16, 7}}) {
            const std::string got = general_form(x, w, d);
            const std::string want = ref_general(x, w, d);
            // Every mismatch is counted, but only the first 20 are reported.
            if (got != want && ++failures <= 20)
                ADD_FAILURE() << x << " in " << w << "." << d << ": got '" << got << "' want '" << want << "'";
        }
        const std::string s_got = scaled_exponent_form(x, 13, 5);
        const std::string s_want = ref_scaled(x, 13, 5);
        if (s_got != s_want && ++failures <= 20)
            ADD_FAILURE() << x << " scaled 13.5: got '" << s_got << "' want '" << s_want << "'";
        const std::string f_got = fixed_form(x, 13, 5);
        const std::string f_want = ref_fixed(x, 13, 5);
        if (f_got != f_want && ++failures <= 20)
            ADD_FAILURE() << x << " fixed 13.5: got '" << f_got << "' want '" << f_want << "'";
    }
    EXPECT_EQ(failures, 0);
}

TEST(GeneralForm, SwitchPointsAfterRounding)
{
    // The float just below 0.1 stays below it in seven digits; in five it
    // rounds up to 0.1 and takes the fixed form.
    EXPECT_EQ(std::nextafter(0.1f, 0.0f), 0.099999994f);
    EXPECT_EQ(general_form(0.099999994f, 14, 7), " 0.9999999E-01");
    EXPECT_EQ(general_form(0.0999996f, 15, 5), "    0.10000    ");
    EXPECT_EQ(general_form(0.0999994f, 15, 5), "    0.99999E-01");
    // 9999999.5 is a tie between 9999999 and 10000000: even gives 10^7, exponent.
    EXPECT_EQ(general_form(9999999.5f, 14, 7), " 0.1000000E+08");
    EXPECT_EQ(general_form(9999999.0f, 14, 7), "  9999999.    ");
    EXPECT_EQ(general_form(10000000.0f, 14, 7), " 0.1000000E+08");
    EXPECT_EQ(general_form(99999.7f, 15, 5), "    0.10000E+06");
    EXPECT_EQ(general_form(99999.4f, 15, 5), "     99999.    ");
}

// The number text, returned and written in place, against the reference
// over the same floats; written in place it stays within its room. Wider
// than the working text (30.7), the form keeps only its first 24 characters.
TEST(NumberText, MatchesExactReferenceWithinItsRoom)
{
    ASSERT_EQ(ref_number_text(" 0.1234568E+08"), "0.1234568E+08");
    ASSERT_EQ(ref_number_text("-0.1234000E-02"), "-0.1234E-02");
    ASSERT_EQ(ref_number_text("  1500.000    "), "1500.");
    ASSERT_EQ(ref_number_text("*************"), "*************");
    int failures = 0;
    for (float x : reference_values()) {
        // 11.7 leaves only 7 places for fixed forms, so many values overflow to asterisks. 30.7 is
        // wider than the 24-character working text and gets cut.
        for (auto [w, d] : {std::pair{14, 7}, std::pair{15, 5}, std::pair{16, 7}, std::pair{11, 7}, std::pair{30, 7}}) {
            const std::string want = ref_number_text(ref_general(x, w, d));
            // Eight '#' guard bytes follow the room, so any write past number_text_room changes
            // them.
            char buffer[number_text_room + 8];
            std::fill(std::begin(buffer), std::end(buffer), '#');
            const char* end = write_number_text(buffer, x, w, d);
            const std::string written(static_cast<const char*>(buffer), end);
            const bool guard_kept = std::string_view(buffer + number_text_room, 8) == "########";
            const std::string returned = number_text(x, w, d);
            if ((written != want || returned != want || !guard_kept) && ++failures <= 20)
                ADD_FAILURE() << x << " in " << w << "." << d << ": wrote '" << written << "', returned '"
                              << returned << "', want '" << want << "'" << (guard_kept ? "" : ", past its room");
        }
    }
    EXPECT_EQ(failures, 0);
}

// The words, the forms wider than the working text and a text that fills
// it, written in place: the exact text and nothing past the room.
TEST(NumberText, WrittenInPlaceWordsAndWideForms)
{
    struct Case { float x; int w; int d; const char* text; };
    // The -1.0f row at 11.7 takes the fixed form with six decimals, "-1.000000", which is 9
    // characters in 7 places and so turns to asterisks.
    const Case cases[] = {
        {inf, 14, 7, "Infinity"}, {-inf, 15, 5, "-Infinity"}, {nan, 16, 7, "NaN"}, {-nan, 14, 7, "NaN"},
        {-0.0f, 14, 7, "0."}, {0.999996f, 15, 5, "1."}, {99999.7f, 15, 5, "0.1E+06"},
        {-123456789.0f, 14, 7, "-0.1234568E+09"},
        // Fixed in 26 positions: 18 blanks, then only "123456" of "1234567." is in the text.
        {1234567.0f, 30, 7, "123456"},
        // Exponent form 30.7: 17 blanks, then only "0.12345" of "0.1234568E+08".
        {12345678.0f, 30, 7, "0.12345"},
        // General form 24.14 of pi: fixed 20.13 with four blanks, the whole room.
        {3.14159274f, 24, 14, "3.1415927410126"},
        {-1.0f, 11, 7, "*******"},
    };
    for (const Case& c : cases) {
        char buffer[number_text_room + 8];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        const char* end = write_number_text(buffer, c.x, c.w, c.d);
        EXPECT_EQ(std::string(static_cast<const char*>(buffer), end), c.text) << c.x << " in " << c.w << "." << c.d;
        EXPECT_EQ(std::string_view(buffer + number_text_room, 8), "########") << c.x << ": past its room";
    }
}

// Integer form w.m written in place: exactly w characters, none past them.
TEST(IntegerForm, WrittenInPlaceIsTheFormExactly)
{
    struct Case { int32_t n; int w; int m; const char* text; };
    const Case cases[] = {
        {0, 1, 1, "0"}, {-10, 2, 1, "**"}, {42, 5, 1, "   42"}, {7, 4, 4, "0007"}, {-5, 4, 2, " -05"},
        {123, 2, 2, "**"}, {999999, 6, 1, "999999"}, {1000000, 7, 1, "1000000"}, {1000000, 6, 1, "******"},
        {std::numeric_limits<int32_t>::min(), 11, 1, "-2147483648"},
        {std::numeric_limits<int32_t>::max(), 12, 1, "  2147483647"}, {5, 0, 1, ""}, {5, -3, 1, ""},
    };
    for (const Case& c : cases) {
        char buffer[24];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        const char* end = write_integer_form(buffer, c.n, c.w, c.m);
        EXPECT_EQ(std::string(static_cast<const char*>(buffer), end), c.text) << c.n;
        // The character at index w must still be '#', so exactly w characters are written; zero or
        // negative w writes none.
        EXPECT_EQ(buffer[std::max(c.w, 0)], '#') << c.n << ": exactly w characters";
        EXPECT_EQ(zero_padded_integer_form(c.n, c.w, c.m), c.text) << c.n;
    }
}

// Around every power of ten, where the digit count changes, the integer
// forms agree with printf's "%*.*d" (asterisks where it is wider than w).
TEST(IntegerForm, MatchesPrintfAroundEveryPowerOfTen)
{
    std::vector<int32_t> values = {0, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // p runs from 1 to 10^9, and 10^9 + 1 still fits int32. Each power contributes its neighbours
    // with both signs.
    for (int64_t p = 1; p <= 1000000000; p *= 10)
        for (int64_t v : {p - 1, p, p + 1})
            for (int64_t signed_v : {v, -v})
                values.push_back(int32_t(signed_v));
    int failures = 0;
    for (int32_t n : values) {
        for (auto [w, m] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{4, 4}, std::pair{9, 1}, std::pair{10, 1},
                            std::pair{11, 1}, std::pair{12, 6}}) {
            char printed[32];
            const int length = std::snprintf(printed, sizeof printed, "%*.*d", w, m, n);
            // printf widens the field for a value too long for w instead of writing asterisks, so
            // its output serves as the expected text only when it fits.
            const std::string want = length > w ? std::string(std::size_t(w), '*') : std::string(printed);
            char buffer[24];
            const char* end = write_integer_form(buffer, n, w, m);
            const std::string written(static_cast<const char*>(buffer), end);
            const std::string returned = zero_padded_integer_form(n, w, m);
            if ((written != want || returned != want) && ++failures <= 20)
                ADD_FAILURE() << n << " in " << w << "." << m << ": wrote '" << written << "', returned '"
                              << returned << "', want '" << want << "'";
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
