/*
 * Builds font descriptions from point sizes, decides whether a font uses symbol codes, and maps
 * such codes to Unicode. FontFromPoints relies on MulDiv for its rounding and may set the symbol
 * character set, which IsSymbolFont later accepts as well as the face name. A caller is expected
 * to ask IsSymbolFont first and to pass only the bytes of symbol texts through SymbolToUnicode.
 * Nothing here keeps state; the code table is constant.
 */
#include "core/ui_font.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace ui {

// Works on magnitudes in 64 bits, where the product of two ints cannot overflow, and puts the sign
// back last, so halves round away from zero on both sides: 1 * 1 / 2 gives 1 and -1 * 1 / 2 gives
// -1. A result of -1 is therefore not proof that c was 0.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long p = static_cast<long long>(a) * b;
  long long q = (std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(c);
  if ((p < 0) != (c < 0)) q = -q;
  // A quotient can still exceed an int, as INT32_MIN * 1 / -1 does; it is pinned to the nearest
  // limit.
  return static_cast<int>(std::clamp<long long>(q, INT32_MIN, INT32_MAX));
}

Font FontFromPoints(std::string_view face, int points, int dpi) {
  Font f;
  f.face = std::string(face.substr(0, kFaceNameSize - 1));
  // Negative because it means character height, not cell height: 10 points at 96 dpi is 960 / 72 =
  // 13.33, so -13.
  f.height = -MulDiv(points, dpi, 72);
  // This match is exact, while IsSymbolFont ignores letter case, so "SYMBOL" keeps the ANSI set
  // here yet still counts as a symbol font.
  if (f.face == "Symbol") f.charSet = kSymbolCharset;
  return f;
}

namespace {

// Unicode of the symbol font's codes 0x20..0xFF (0: the code itself).
constexpr char32_t kSymbolCodes[224] = {
    // 0x20
    0, 0, U'\u2200', 0, U'\u2203', 0, 0, U'\u220B', 0, 0, U'\u2217', 0, 0, U'\u2212', 0, 0,
    // 0x30
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x40
    U'\u2245', U'\u0391', U'\u0392', U'\u03A7', U'\u0394', U'\u0395', U'\u03A6', U'\u0393',
    U'\u0397', U'\u0399', U'\u03D1', U'\u039A', U'\u039B', U'\u039C', U'\u039D', U'\u039F',
    // 0x50
    U'\u03A0', U'\u0398', U'\u03A1', U'\u03A3', U'\u03A4', U'\u03A5', U'\u03C2', U'\u03A9',
    U'\u039E', U'\u03A8', U'\u0396', 0, U'\u2234', 0, U'\u22A5', 0,
    // 0x60
    U'\u203E', U'\u03B1', U'\u03B2', U'\u03C7', U'\u03B4', U'\u03B5', U'\u03C6', U'\u03B3',
    U'\u03B7', U'\u03B9', U'\u03D5', U'\u03BA', U'\u03BB', U'\u03BC', U'\u03BD', U'\u03BF',
    // 0x70
    U'\u03C0', U'\u03B8', U'\u03C1', U'\u03C3', U'\u03C4', U'\u03C5', U'\u03D6', U'\u03C9',
    U'\u03BE', U'\u03C8', U'\u03B6', 0, 0, 0, U'\u223C', 0,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x90
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    U'\u20AC', U'\u03D2', U'\u2032', U'\u2264', U'\u2044', U'\u221E', U'\u0192', U'\u2663',
    U'\u2666', U'\u2665', U'\u2660', U'\u2194', U'\u2190', U'\u2191', U'\u2192', U'\u2193',
    // 0xB0
    U'\u00B0', U'\u00B1', U'\u2033', U'\u2265', U'\u00D7', U'\u221D', U'\u2202', U'\u2022',
    U'\u00F7', U'\u2260', U'\u2261', U'\u2248', U'\u2026', U'\u23D0', U'\u23AF', U'\u21B5',
    // 0xC0
    U'\u2135', U'\u2111', U'\u211C', U'\u2118', U'\u2297', U'\u2295', U'\u2205', U'\u2229',
    U'\u222A', U'\u2283', U'\u2287', U'\u2284', U'\u2282', U'\u2286', U'\u2208', U'\u2209',
    // 0xD0
    U'\u2220', U'\u2207', U'\u00AE', U'\u00A9', U'\u2122', U'\u220F', U'\u221A', U'\u22C5',
    U'\u00AC', U'\u2227', U'\u2228', U'\u21D4', U'\u21D0', U'\u21D1', U'\u21D2', U'\u21D3',
    // 0xE0
    U'\u25CA', U'\u2329', U'\u00AE', U'\u00A9', U'\u2122', U'\u2211', U'\u239B', U'\u239C',
    U'\u239D', U'\u23A1', U'\u23A2', U'\u23A3', U'\u23A7', U'\u23A8', U'\u23A9', U'\u23AA',
    // 0xF0
    0, U'\u232A', U'\u222B', U'\u2320', U'\u23AE', U'\u2321', U'\u239E', U'\u239F', U'\u23A0',
    U'\u23A4', U'\u23A5', U'\u23A6', U'\u23AB', U'\u23AC', U'\u23AD', 0};

// Whether a face name is "symbol" in any letter case.
bool EqualsSymbol(std::string_view face) {
  constexpr std::string_view kSymbol = "symbol";
  if (face.size() != kSymbol.size()) return false;
  // The cast to unsigned char is required: tolower is undefined for negative values, which
  // accented Windows-1252 letters would give where char is signed.
  for (std::size_t i = 0; i < face.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(face[i])) != kSymbol[i]) return false;
  return true;
}

}  // namespace

bool IsSymbolFont(const Font& font) {
  return font.charSet == kSymbolCharset || EqualsSymbol(font.face);
}

char32_t SymbolToUnicode(unsigned char c) {
  // Codes below 0x20 lie before the table's first entry. Beyond them the index runs from 0 to 223,
  // the last entry; 0x61 reads entry 0x41, which is U+03B1.
  if (c < 0x20) return c;
  const char32_t u = kSymbolCodes[c - 0x20];
  return u ? u : c;
}

}  // namespace ui
