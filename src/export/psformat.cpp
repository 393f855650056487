/*
 * Turns numbers, colours, dash patterns, text, font names and raw bytes into pieces of PostScript
 * that a writer strings together. Coordinates, colour components and dash lengths share one
 * integer formatter that works in thousandths, while line widths go through FormatFixed. PsCoord
 * and PsColorLine merely wrap their Append forms, which add to the caller's string and leave what
 * it holds alone. No state is kept between calls except the constant prolog, which has to run
 * before page code that uses its names.
 */
#include "export/psformat.h"

#include <cmath>

#include "core/numbers.h"
#include "export/dashes.h"

namespace {

// Thousandths as "%.3f" writes them ("-12.500", "0.020"); at least the five
// characters of the writers' field width.
void AppendThousandths(std::string& out, long long m) {
  // Filled from the back, since the digits come out lowest first; 19 digits, the point and a sign
  // fit easily.
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  const bool negative = m < 0;
  // Negating in unsigned arithmetic stays defined even for the smallest long long.
  unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(m) : m;
  // Exactly three decimals, zeros included: 20 gives "020" here and "0.020" in the end.
  for (int i = 0; i < 3; ++i, u /= 10) *--p = static_cast<char>('0' + u % 10);
  *--p = '.';
  // Runs at least once, so a value below one still gets its leading 0.
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) *--p = '-';
  out.append(p, end);
}

}  // namespace

void AppendPsCoord(std::string& out, Real v) {
  // NaN must go first: it fails both comparisons below and would reach llround.
  if (std::isnan(v)) v = 0;
  if (v > kPsCoordLimit) v = kPsCoordLimit;
  if (v < -kPsCoordLimit) v = -kPsCoordLimit;
  // Within the limit the thousandths fit easily; the C library's long
  // double conversion would cost most of a writer's time.
  AppendThousandths(out, std::llround(v * 1000));
}

std::string PsCoord(Real v) {
  std::string s;
  AppendPsCoord(s, v);
  return s;
}

std::string PsLineWidth(int penWidth, Real pointsPerPixel) {
  // The negated test also catches NaN, which "<= 0" would let through.
  if (!(pointsPerPixel > 0) || pointsPerPixel > 1e6L) pointsPerPixel = 0.75L;
  return FormatFixed(penWidth * pointsPerPixel, 4, 2);
}

void AppendPsColorLine(std::string& out, ColorRef c) {
  // c / 255 to three places; c x 2000 is even and never a tie.
  for (const int v : {RedValue(c), GreenValue(c), BlueValue(c)}) {
    // Rounds v * 1000 / 255 to the nearest integer: 128 gives 256255 / 510 = 502, written "0.502",
    // and 255 gives exactly "1.000".
    AppendThousandths(out, (v * 2000LL + 255) / 510);
    out += ' ';
  }
  out += "setrgbcolor";
}

std::string PsColorLine(ColorRef c) {
  std::string s;
  AppendPsColorLine(s, c);
  return s;
}

std::string PsString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '(';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '(' || c == ')') {
      out += '\\';
      out += ch;
    } else if (c >= 32 && c < 127) {
      out += ch;
    } else {
      out += '\\';
      // Always three octal digits, so a digit following in the text cannot be read as part of the
      // escape: byte 233 becomes \351.
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    }
  }
  out += ')';
  return out;
}

std::string PsFontName(std::string_view face) {
  std::string out;
  for (const char ch : face) {
    const auto c = static_cast<unsigned char>(ch);
    const bool delimiter = std::string_view("()<>[]{}/%").find(ch) != std::string_view::npos;
    out += (c <= 32 || c >= 127 || delimiter) ? '-' : ch;
  }
  // A lone "/" would be an empty name, so an empty face falls back to a standard font.
  if (out.empty()) out = "Courier";
  return out;
}

std::string PsFamilyFontName(std::string_view family, bool bold, bool italic) {
  std::string base;
  for (const char ch : family)
    if (ch != ' ') base += ch;
  // The URW fonts name their plain style; the others leave it out, and
  // DejaVu slants rather than italicises.
  const bool urw = family.starts_with("Nimbus") || family.starts_with("URW");
  const bool oblique = family.starts_with("DejaVu");
  // Weight comes before slant in the suffix: "DejaVu Sans" bold and italic gives
  // "DejaVuSans-BoldOblique".
  std::string style = bold ? "Bold" : "";
  if (italic) style += oblique ? "Oblique" : "Italic";
  if (style.empty() && urw) style = "Regular";
  return style.empty() ? base : base + "-" + style;
}

std::string PsCommentText(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += (c >= 32 && c < 127) ? ch : '?';
  }
  return out;
}

std::string PsDashText(int style, Real pointsPerPixel) {
  return PsPenDashText(StyleCodePen(style), pointsPerPixel);
}

std::string PsPenDashText(ui::PenStyle style, Real pointsPerPixel) {
  if (!(pointsPerPixel > 0) || pointsPerPixel > 1e6L) pointsPerPixel = 0.75L;
  const std::span<const int> pattern = ScreenDashes(style);
  // A solid line leaves the line cap as it is; only the dashed form sets it.
  if (pattern.empty()) return "[] 0 setdash";
  std::string nums;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (!nums.empty()) nums += ' ';
    AppendPsCoord(nums, DashLength(pattern, i) * pointsPerPixel);
  }
  // Square ends, as DashLength counts on; the writer puts round ones back
  // after the stroke.
  return "[" + nums + "] 0 setdash 2 setlinecap";
}

// MvFindFont drops whichever of its two names is not wanted, then tests whether code 65 is /A to
// tell a text font from a symbol font. A text font is copied without its FID entry, as definefont
// needs, and given MvEncoding. MvFitShow scales x by wanted over natural width, 50 over 40 giving
// 1.25, inside gsave and grestore so the scale does not last. The closing "end" takes MvDict off
// the dictionary stack, so page code has to begin it again to reach these names.
std::string_view PsProlog() {
  // Windows-1252 is ISO Latin-1 with printable characters in 128..159 and
  // the plain ASCII quote, grave and hyphen.
  static const std::string text =
      "/MvDict 8 dict def\r\n"
      "MvDict begin\r\n"
      "/MvEncoding ISOLatin1Encoding 256 array copy def\r\n"
      "MvEncoding 39 /quotesingle put\r\n"
      "MvEncoding 45 /hyphen put\r\n"
      "MvEncoding 96 /grave put\r\n"
      "MvEncoding 128 [/Euro /.notdef /quotesinglbase /florin /quotedblbase /ellipsis\r\n"
      " /dagger /daggerdbl /circumflex /perthousand /Scaron /guilsinglleft /OE /.notdef\r\n"
      " /Zcaron /.notdef /.notdef /quoteleft /quoteright /quotedblleft /quotedblright\r\n"
      " /bullet /endash /emdash /tilde /trademark /scaron /guilsinglright /oe /.notdef\r\n"
      " /zcaron /Ydieresis] putinterval\r\n"
      "/MvFindFont {\r\n"
      " 1 index /Font resourcestatus { pop pop pop } { exch pop } ifelse\r\n"
      " findfont\r\n"
      " dup /Encoding get 65 get /A eq {\r\n"
      "  dup length dict begin\r\n"
      "   { 1 index /FID ne { def } { pop pop } ifelse } forall\r\n"
      "   /Encoding MvEncoding def\r\n"
      "   currentdict\r\n"
      "  end\r\n"
      "  /MvFont exch definefont\r\n"
      " } if\r\n"
      "} bind def\r\n"
      "/MvFitShow {\r\n"
      " gsave dup stringwidth pop dup 0 gt 3 index 0 gt and\r\n"
      " { 3 -1 roll exch div 1 scale show } { pop pop pop } ifelse\r\n"
      " grestore\r\n"
      "} bind def\r\n"
      "end\r\n";
  // The view outlives the call because the string is static.
  return text;
}

void AppendPsHexData(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.reserve(out.size() + bytes.size() * 2 + bytes.size() / 16 + 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += kHex[b >> 4];
    out += kHex[b & 15];
    if (i % 32 == 31) out += "\r\n";
  }
  // Ends a partly filled line only: 32 bytes give one full line and no blank one after it, and
  // empty input gives just the end mark.
  if (bytes.size() % 32 != 0) out += "\r\n";
  out += ">\r\n";
}
