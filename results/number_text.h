// The number forms: every number the program shows or writes becomes text
// through one of these. Each form returns exactly w characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Characters needed to write n in decimal (1 for 0, one more for a minus sign).
int32_t integer_text_width(int32_t n);

std::string integer_form(int32_t n, int w);
std::string zero_padded_integer_form(int32_t n, int w, int m);
std::string fixed_form(float x, int w, int d);
std::string exponent_form(float x, int w, int d);
std::string scaled_exponent_form(float x, int w, int d);
std::string general_form(float x, int w, int d);
// Right-justified in w positions when shorter, else its first w characters.
std::string text_field(std::string_view text, int w);

// Left-adjusts s and blanks the trailing zeros of its mantissa's fraction,
// keeping the exponent; s keeps its length.
void tidy_float_text(std::string& s);

// The length of a number text's working text, and so the most characters
// a number text can have.
constexpr int number_text_room = 24;

// A written number put into a 24-character text, tidied and trimmed.
std::string tidied_number_text(std::string_view written);

// The number text of x: general form w.d, tidied and trimmed.
std::string number_text(float x, int w = 14, int d = 7);

// The same number text written at out, which has room for number_text_room
// characters (the working text is tidied there); returns the text's end.
char* write_number_text(char* out, float x, int w = 14, int d = 7);

// Integer form w of n, zero-padded to at least m digits, written at out:
// exactly w characters (none when w <= 0); returns their end.
char* write_integer_form(char* out, int32_t n, int w, int m = 1);
