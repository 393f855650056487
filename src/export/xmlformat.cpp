/*
 * Turns Windows-1252 bytes into text a file can carry. A byte is first widened to a code point,
 * which then leaves either as UTF-8 or as pure ASCII XML with numeric references. Base64 stands
 * apart from that path and packs raw bytes. Nothing is kept between calls.
 */
#include "export/xmlformat.h"

char32_t Cp1252CodePoint(unsigned char c) {
  static constexpr char32_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // Only 0x80 to 0x9F differ from Latin-1, so any other byte is its own code point.
  return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c;
}

std::string Utf8FromCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, 0xE9 would be negative and widen to a huge code point without the
    // cast.
    const char32_t u = Cp1252CodePoint(static_cast<unsigned char>(ch));
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Three bytes are enough, as the table's largest value is 0x2122. The euro sign, 0x20AC,
      // becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

void AppendXmlChar(std::string& out, char32_t c) {
  switch (c) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    case '\'':
      out += "&apos;";
      return;
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) {
    out += static_cast<char>(c);
    return;
  }
  // Tabs and line breaks go out as references too, so a parser does not normalize them to spaces
  // inside an attribute.
  const bool allowed = c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x7F && c < 0xD800) ||
                       (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
  if (!allowed) return;
  out += "&#";
  out += std::to_string(static_cast<unsigned long>(c));
  out += ';';
}

std::string XmlEscape(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (const char ch : cp1252) AppendXmlChar(out, Cp1252CodePoint(static_cast<unsigned char>(ch)));
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    // v holds 24 bits, so the top digit needs no mask.
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One byte left over fills two digits and two bytes fill three, with zero bits below: "M"
    // gives "TQ==".
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}
