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
    double magnitude = 0.0;  // exactly |x|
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
        p.magnitude = std::ldexp(static_cast<double>(fraction), -149);
    } else {
        p.magnitude = std::ldexp(static_cast<double>(fraction | 0x800000u),
                                 static_cast<int>(exponent) - 150);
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

Scientific scientific_of(double magnitude, int digits)
{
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
    char buf[16];
    const int a = std::abs(e);
    if (a >= 100)
        std::snprintf(buf, sizeof buf, "%c%03d", e < 0 ? '-' : '+', a);
    else
        std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', a);
    return buf;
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

std::string exponent_form(float x, int w, int d)
{
    const FloatParts p = parts_of(x);
    if (p.infinite || p.nan)
        return non_finite_form(p, w);
    std::string text;
    if (p.zero) {
        text = "0." + std::string(d, '0') + "E+00";
    } else {
        const Scientific s = scientific_of(p.magnitude, d);
        text = signed_text(p.negative, "0." + s.digits + exponent_text(s.exponent + 1));
    }
    if (static_cast<int>(text.size()) == w + 1) {
        const std::size_t zero = text[0] == '-' ? 1 : 0;
        text.erase(zero, 1);
    }
    return right_justified(text, w);
}

std::string scaled_exponent_form(float x, int w, int d)
{
    const FloatParts p = parts_of(x);
    if (p.infinite || p.nan)
        return non_finite_form(p, w);
    if (p.zero)
        return right_justified("0." + std::string(d, '0') + "E+00", w);
    const Scientific s = scientific_of(p.magnitude, d + 1);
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
    const int k = scientific_of(p.magnitude, d).exponent + 1;
    if (k >= 0 && k <= d)
        return fixed_form(x, w - 4, d - k) + "    ";
    return exponent_form(x, w, d);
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

std::string number_text(float x, int w, int d)
{
    return tidied_number_text(general_form(x, w, d));
}
