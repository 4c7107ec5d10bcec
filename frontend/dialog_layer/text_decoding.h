// Texts that come from the solver's files. The solver runs on Windows and
// writes code page 1252, while files made here are UTF-8: a text that is
// valid UTF-8 is taken as UTF-8, any other as Windows-1252. The dialogs and
// the viewer both show texts by this one rule; the bytes themselves are kept
// as read (the report writes them back unchanged). A text cut to a dialog's
// field is stored as it shows, in UTF-8, the rule decided on the whole text.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>

// Whether a byte continues a UTF-8 character (10xxxxxx).
inline bool utf8_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no sequence cut short.
bool is_valid_utf8(const char* bytes, std::size_t size);
// How many bytes from the start are valid UTF-8 (size when all are).
std::size_t utf8_valid_prefix(const char* bytes, std::size_t size);
// The length of the well-formed UTF-8 character at bytes, of at most
// `available` bytes; 0 when there is none.
std::size_t utf8_sequence_length(const char* bytes, std::size_t available);

// The well-formed UTF-8 character at bytes, of at most `available` bytes:
// its code point and length; length 0 when there is none.
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Char utf8_char(const char* bytes, std::size_t available);

// Appends c as UTF-8: one to four bytes (a lone surrogate as three).
void append_utf8(std::string& out, char32_t c);

// How a UTF-8 character starts at bytes, `available` of them there: the
// length its first byte announces (1 for ASCII, 0 for a byte no character
// starts with) and how many bytes from the first fit a character that exists
// (after E0 the second byte is A0..BF, after ED 80..9F, after F0 90..BF,
// after F4 80..8F; any other is 80..BF). The character is whole where the
// two agree; a character cut short keeps fewer than announced. The one
// lead-byte rule of the dialogs and the viewer.
struct Utf8Start {
    std::size_t announced = 0;
    std::size_t fitting = 0;
};
Utf8Start utf8_start(const char* bytes, std::size_t available);

// Each byte as Windows-1252. The five bytes that code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// value, as Windows itself maps them.
QString windows1252_text(const char* bytes, std::size_t size);

// The rule: UTF-8 where the bytes are valid UTF-8, else Windows-1252.
QString shown_text(std::string_view bytes);

// The first `room` bytes of a text, for a field of that many: where they
// would end inside a character of a UTF-8 text, they end before it, so that
// the part shown is still UTF-8.
std::string_view text_in_field(std::string_view text, std::size_t room);

// The same text as UTF-8, for the message boxes, which take UTF-8.
std::string shown_utf8(std::string_view bytes);

// What a field of `room` bytes shows of a text, as UTF-8: the rule is decided
// on the whole text, then a UTF-8 text is cut as text_in_field cuts it and a
// Windows-1252 one at the byte count. Its part then reads as the whole text
// does, even where the bytes kept by the cut would pass for UTF-8 alone.
std::string shown_utf8_in_field(std::string_view text, std::size_t room);

// The Windows-1252 bytes of a text; false when a character has none.
bool windows1252_bytes(QStringView text, std::string& bytes);
