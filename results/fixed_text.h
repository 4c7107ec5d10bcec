// Fixed-length, blank-padded texts, as the control file and the report hold them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
using FixedText = std::array<char, N>;

// Cut to N characters or pad with blanks to N.
template <std::size_t N>
void assign_fixed_text(FixedText<N>& dst, std::string_view src)
{
    for (std::size_t i = 0; i < N; ++i)
        dst[i] = i < src.size() ? src[i] : ' ';
}

template <std::size_t N>
FixedText<N> make_fixed_text(std::string_view src)
{
    FixedText<N> t;
    assign_fixed_text(t, src);
    return t;
}

// The text without its trailing blanks (leading blanks stay).
template <std::size_t N>
std::string trimmed_text(const FixedText<N>& t)
{
    std::size_t n = N;
    while (n > 0 && t[n - 1] == ' ')
        --n;
    return std::string(t.data(), n);
}

// The full text, trailing blanks included.
template <std::size_t N>
std::string full_text(const FixedText<N>& t)
{
    return std::string(t.data(), N);
}
