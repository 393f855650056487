#pragma once
#include <string>
#include <string_view>

// The bytes of a text saved as UTF-16 with its byte-order mark, in either
// byte order.
inline std::string Utf16Bytes(std::u16string_view text, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t u : text) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += little ? lo : hi;
    out += little ? hi : lo;
  }
  return out;
}

// The same for a text of single bytes, each one character (Latin-1).
inline std::string Utf16Bytes(std::string_view text, bool little) {
  std::u16string wide;
  for (const char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return Utf16Bytes(std::u16string_view(wide), little);
}
