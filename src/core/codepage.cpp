/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, with a Unicode code point
 * as the step between. Cp1252ToUtf8 widens each byte and encodes it; Utf8ToCp1252 decodes each
 * sequence and looks up its byte. Utf8CharAt is the decoder behind both functions that read UTF-8:
 * a length of 0 tells them to put a replacement and move on by one byte.
 */
#include "core/codepage.h"

namespace {

// 0x80..0x9F; the unassigned bytes keep their C1 control value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// The size of u picks one to four bytes: U+20AC falls below 0x10000 and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

char32_t Cp1252ToUnicode(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
  return c;
}

unsigned char UnicodeToCp1252(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
  // The index in the table is the offset from 0x80, so U+20AC at index 0 gives byte 0x80.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == u) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string ShownUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = 0;
    Utf8CharAt(bytes, i, length);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

char32_t Utf8CharAt(std::string_view text, std::size_t i, std::size_t& length) {
  length = 0;
  if (i >= text.size()) return 0;
  const unsigned char c = static_cast<unsigned char>(text[i]);
  std::size_t extra = 0;
  char32_t u = 0;
  if (c < 0x80) {
    length = 1;
    return c;
  }
  if ((c & 0xE0) == 0xC0) {
    extra = 1, u = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, u = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, u = c & 0x07;
  } else {
    return 0;
  }
  // i is below size here, so the subtraction cannot wrap; the lead byte and all its continuation
  // bytes must be present.
  if (text.size() - i <= extra) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char d = static_cast<unsigned char>(text[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    u = (u << 6) | (d & 0x3F);
  }
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // The smallest value for each sequence length refuses overlong forms: C0 80 decodes to 0, below
  // 0x80.
  if (u < kMin[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  length = extra + 1;
  return u;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = 0;
    const char32_t u = Utf8CharAt(text, i, n);
    // Tests n, not u, because a NUL byte is a valid character whose value is also 0.
    out += n == 0 ? '?' : static_cast<char>(UnicodeToCp1252(u));
    i += n == 0 ? 1 : n;
  }
  return out;
}
