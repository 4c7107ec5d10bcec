#include "frontend/page_texts.h"

#include <string>

std::string whole_number_text(int32_t n)
{
    // The integer form at the number's own width is its plain decimal text;
    // made once, as the pages make it for every row.
    return std::to_string(n);
}

int32_t leading_number(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX)
            return 0;
    }
    return int32_t(value);
}
