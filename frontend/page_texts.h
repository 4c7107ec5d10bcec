// Small texts shared by the three result pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A node, element or item number as its own digits, never cut.
std::string whole_number_text(int32_t n);

// The number that the leading decimal digits of a list item spell: leading
// blanks skipped, reading stops at the first non-digit; 0 for a text without
// digits and for digits beyond the 32-bit range (which name no entity).
int32_t leading_number(std::string_view text);
