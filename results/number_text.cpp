#include "results/number_text.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "results/float_digits.h"
#include "results/text_tidying.h"

// One conversion serves every real form:
//   the float's bits -> its significant digits, rounded to nearest, ties to
//   even, on the exact binary value (float_digits) -> the form's text, by one
//   choice between fixed and exponent form for the general form -> justified
//   in its field -> for a number text, one tidying in its working text
//   (text_tidying).

namespace {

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
