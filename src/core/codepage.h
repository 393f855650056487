#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Conversions between the system's single-byte Windows-1252 texts and
// Unicode (the resource files are UTF-8, the screen is Unicode).

// Unicode scalar value of one Windows-1252 byte (the five unassigned bytes
// map to the C1 controls of the same value).
char32_t Cp1252ToUnicode(unsigned char c);
// The byte for a code point, or '?' when Windows-1252 has no such character.
unsigned char UnicodeToCp1252(char32_t u);

std::string Cp1252ToUtf8(std::string_view text);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t u);
// The well-formed UTF-8 character at text[i] and its byte count; 0 when
// there is none (a stray or cut sequence, an overlong form, a surrogate).
char32_t Utf8CharAt(std::string_view text, std::size_t i, std::size_t& length);
// Malformed UTF-8 sequences become '?'.
std::string Utf8ToCp1252(std::string_view text);
// Bytes from outside (a word of an input line, a name on a command line)
// quoted in a message for a terminal: well-formed UTF-8 kept, every other
// byte U+FFFD, so that no message writes a byte that is not UTF-8.
std::string ShownUtf8(std::string_view bytes);
