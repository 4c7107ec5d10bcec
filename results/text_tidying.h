// The tidying of a number text's working text. Internal to results/.
#pragma once

// Left-adjusts s[0..length) and blanks the trailing zeros of its mantissa's
// fraction, keeping the exponent; returns the length of the result, whose
// blanks up to `length` are left for the caller to write.
int tidy_text(char* s, int length);
