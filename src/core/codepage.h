#pragma once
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
// Malformed UTF-8 sequences become '?'.
std::string Utf8ToCp1252(std::string_view text);
