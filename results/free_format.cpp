/*
 * Reads list-directed groups of values from a FreeFormatFile, one item per call. next_item walks
 * the current line from position, taking a fresh line when it runs out, and keeps the comma, slash
 * and repeat state in the file record between calls. read_integer_value and read_real_value check
 * each value's text with split_number before converting it, and any error ends the program through
 * fail. begin_group must come before a group's first read and end_group after its last, so that
 * each group starts on a line not yet read.
 */
#include "results/free_format.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <string_view>

#include "results/fatal_error.h"

namespace {

// The parts of a number as written: sign, digits before and after the
// decimal point, and the exponent.
struct NumberParts {
    bool negative = false;
    std::string_view whole_digits;
    std::string_view fraction_digits;
    bool has_point = false;
    bool has_exponent = false;
    // Once the exponent reaches 10^9 further digits are dropped, so it stays below 10^10 and the
    // int64 cannot overflow.
    int64_t exponent = 0;  // saturated far beyond any representable value
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_exponent_letter(char c)
{
    return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

std::size_t take_digits(std::string_view text, std::size_t i)
{
    while (i < text.size() && is_digit(text[i]))
        ++i;
    return i;
}

// [sign] digits [. [digits]] | [sign] . digits, then [letter [sign] digits].
bool split_number(std::string_view text, NumberParts& parts)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        parts.negative = text[i] == '-';
        ++i;
    }
    std::size_t end = take_digits(text, i);
    parts.whole_digits = text.substr(i, end - i);
    i = end;
    if (i < text.size() && text[i] == '.') {
        parts.has_point = true;
        end = take_digits(text, i + 1);
        parts.fraction_digits = text.substr(i + 1, end - i - 1);
        i = end;
    }
    // Rejects a text with no digit on either side of the point, such as "+", "." or "e5".
    if (parts.whole_digits.empty() && parts.fraction_digits.empty())
        return false;
    if (i < text.size() && is_exponent_letter(text[i])) {
        parts.has_exponent = true;
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        end = take_digits(text, i);
        if (end == i)
            return false;
        for (; i < end; ++i)
            if (parts.exponent < 1000000000)
                parts.exponent = parts.exponent * 10 + (text[i] - '0');
        if (negative)
            parts.exponent = -parts.exponent;
    }
    // Any character left over, as in "1.5x" or "1 2", makes the whole text invalid.
    return i == text.size();
}

// The integer part of the written value, exactly (truncated toward zero).
int integer_part(const NumberParts& parts, int32_t& target)
{
    std::string digits(parts.whole_digits);
    digits += parts.fraction_digits;
    // point is where the decimal point falls in the joined digits, e.g. "12.5e1" gives digits
    // "125" and point 2 + 1 = 3, so the value is 125.
    int64_t point = int64_t(parts.whole_digits.size()) + parts.exponent;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        target = 0;
        return 0;
    }
    digits.erase(0, first);
    // Leading zeros move the point left: "0.0042e3" gives "00042" with point 4, then "42" with
    // point 1, so the value is 4.
    point -= int64_t(first);
    if (point > 10)  // at least 10^10
        return 64;
    int64_t value = 0;
    // Positions past the written digits count as zeros, so "3e2" gives 300; a point at or below
    // zero leaves the value 0.
    for (int64_t i = 0; i < point; ++i)
        value = value * 10 + (i < int64_t(digits.size()) ? digits[std::size_t(i)] - '0' : 0);
    if (parts.negative)
        value = -value;
    // The range is checked after the sign is applied, so -2147483648 is accepted while 2147483648
    // is error 64.
    if (value < INT32_MIN || value > INT32_MAX)
        return 64;
    target = int32_t(value);
    return 0;
}

// Text to float, rounded once to the nearest float whatever the process locale.
float parse_float(const std::string& text, bool& overflow)
{
    // Built once, so every call reads '.' as the decimal point whatever setlocale has set for the
    // process.
    static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    const float value = strtof_l(text.c_str(), nullptr, c_locale);
    overflow = std::isinf(value);
    return value;
}

[[noreturn]] void fail(const FreeFormatFile& file, int number)
{
    fatal_io_error(number, file.unit, file.path);
}

// Makes a line current; false at the end of the file.
bool take_line(FreeFormatFile& file)
{
    if (!std::getline(file.stream, file.line)) {
        // A stream failure is error 39; a plain end of file returns false and leaves the choice of
        // error to the caller.
        if (file.stream.bad())
            fail(file, 39);
        return false;
    }
    // A CR belongs to the line end only when a LF follows it.
    if (!file.stream.eof() && !file.line.empty() && file.line.back() == '\r')
        file.line.pop_back();
    // Every new line is read from its start.
    file.position = 0;
    file.line_open = true;
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

enum class Item { value, null, ended };

// Splits "r*v" or "r*" and hands out its first copy.
Item start_repeat(FreeFormatFile& file, const std::string& token, std::string& value)
{
    const std::size_t star = token.find('*');
    const std::string_view count(token.data(), star);
    // The count is the text before the first star. It must be digits only and must not be zero,
    // else error 59; a count above INT32_MAX is error 64.
    if (count.empty() || take_digits(count, 0) != count.size())
        fail(file, 59);
    int64_t repeats = 0;
    for (char c : count) {
        repeats = repeats * 10 + (c - '0');
        if (repeats > INT32_MAX)
            fail(file, 64);
    }
    if (repeats == 0)
        fail(file, 59);
    // The text after the star is not checked here but at each read of a copy, so "3*x" fails with
    // 59 on the first read; an empty rest makes every copy null.
    file.repeat_value = token.substr(star + 1);
    file.repeat_is_null = file.repeat_value.empty();
    // This call hands out the first copy, so "3*7" gives 7 now and leaves 2 for later calls.
    file.repeats_left = repeats - 1;
    value = file.repeat_value;
    return file.repeat_is_null ? Item::null : Item::value;
}

// The next item's value text, a null value, or the group's end by a slash.
Item next_item(FreeFormatFile& file, std::string& value)
{
    // Copies left from an "r*v" are handed out before any text is read.
    if (file.repeats_left > 0) {
        --file.repeats_left;
        value = file.repeat_value;
        return file.repeat_is_null ? Item::null : Item::value;
    }
    // After a slash, every later item is null-like until begin_group resets the flag.
    if (file.group_ended)
        return Item::ended;
    for (;;) {
        if (!file.line_open && !take_line(file))
            fail(file, 24);
        const std::string& line = file.line;
        while (file.position < line.size() && is_blank(line[file.position]))
            ++file.position;
        if (file.position == line.size()) {
            file.line_open = false;  // a line end separates like a blank
            continue;
        }
        const char c = line[file.position];
        // A comma that follows a value only separates. A comma at the group's start or after
        // another comma is a null value, so "1,,2" gives 1, a null and 2, and ",5" gives a null
        // and 5.
        if (c == ',') {
            ++file.position;
            if (file.after_comma)
                return Item::null;
            file.after_comma = true;
            continue;
        }
        // The slash is not consumed, so each later call in the group also sees the end.
        if (c == '/') {
            file.group_ended = true;
            return Item::ended;
        }
        const std::size_t start = file.position;
        // A value ends at a blank, tab, comma or slash, so "3/" gives 3 now and the slash on the
        // next call.
        while (file.position < line.size() && !ends_value(line[file.position]))
            ++file.position;
        const std::string token = line.substr(start, file.position - start);
        file.after_comma = false;
        // Any token holding a '*' is a repeat count, whatever follows the star.
        if (token.find('*') != std::string::npos)
            return start_repeat(file, token, value);
        value = token;
        return Item::value;
    }
}

} // namespace

int convert_integer_value(const std::string& text, int32_t& target)
{
    NumberParts parts;
    if (!split_number(text, parts))
        return 59;
    return integer_part(parts, target);
}

int convert_real_value(const std::string& text, float& target)
{
    NumberParts parts;
    if (!split_number(text, parts))
        return 59;
    // strtof only knows 'e' or 'E', so the D and Q exponent letters that split_number accepted are
    // rewritten first.
    std::string normal = text;
    for (char& c : normal)
        if (is_exponent_letter(c))
            c = 'e';
    bool overflow = false;
    const float value = parse_float(normal, overflow);
    // Only a result that rounds to infinity counts as out of range.
    if (overflow)
        return 64;
    target = value;
    return 0;
}

void open_free_format_file(FreeFormatFile& file, int unit, const std::string& path)
{
    file.unit = unit;
    file.path = path;
    file.line_open = false;
    // A named pipe or a device in the file's place would wait for a writer:
    // it is refused as a failed read, like a directory.
    std::error_code ignored;
    using std::filesystem::file_type;
    // A failed status is ignored here: a missing path falls through to the open, which then fails.
    const file_type kind = std::filesystem::status(path, ignored).type();
    if (kind == file_type::fifo || kind == file_type::socket || kind == file_type::character ||
        kind == file_type::block || kind == file_type::unknown)
        fail(file, 39);
    // Opened in binary mode, so the CR of a CR LF line end reaches take_line, which drops it.
    file.stream.open(path, std::ios::in | std::ios::binary);
    if (!file.stream.is_open()) {
        // The path's existence separates error 9 from error 29.
        fail(file, std::filesystem::exists(path, ignored) ? 9 : 29);
    }
}

void close_free_format_file(FreeFormatFile& file)
{
    file.stream.close();
    file.line_open = false;
}

void begin_group(FreeFormatFile& file)
{
    file.line_open = false;
    file.group_ended = false;
    // Starting with after_comma set makes a leading comma a null value.
    file.after_comma = true;
    file.repeats_left = 0;
    file.repeat_is_null = false;
    file.repeat_value.clear();
}

void end_group(FreeFormatFile& file)
{
    // Dropping line_open skips the rest of the group's last line, and clearing repeats_left
    // discards any unused copies.
    file.line_open = false;
    file.repeats_left = 0;
}

bool read_integer_value(FreeFormatFile& file, int32_t& target)
{
    std::string value;
    // A null value or a slash leaves the target as it was.
    if (next_item(file, value) != Item::value)
        return false;
    if (const int error = convert_integer_value(value, target))
        fail(file, error);
    return true;
}

bool read_real_value(FreeFormatFile& file, float& target)
{
    std::string value;
    if (next_item(file, value) != Item::value)
        return false;
    if (const int error = convert_real_value(value, target))
        fail(file, error);
    return true;
}

std::string read_text_line(FreeFormatFile& file)
{
    // Always reads a fresh line from the stream, so whatever is left of the current line is
    // skipped.
    if (!take_line(file))
        fail(file, 24);
    // Marked used, so the next group starts on the line after this one.
    file.line_open = false;
    return file.line;
}
