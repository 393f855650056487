#pragma once
#include <string>
#include <string_view>

// Fonts as the system describes them (its logical-font record). Texts are
// Windows-1252; a symbol font draws its character codes as the Greek letters
// and signs they stand for.
namespace ui {

inline constexpr int kAnsiCharset = 0;
inline constexpr int kSymbolCharset = 2;
inline constexpr int kFaceNameSize = 32;  // face names hold at most 31 characters

struct Font {
  // Negative: character height in pixels (without internal leading);
  // positive: cell height; 0: a default 12-pixel character height.
  int height = -16;
  int width = 0;       // ignored: widths follow the height
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int orientation = 0;
  int weight = 400;  // 100..900, 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charSet = kAnsiCharset;
  int outPrecision = 0;
  int clipPrecision = 0;
  int quality = 0;
  int pitchAndFamily = 0;
  std::string face = "MS Sans Serif";
  friend bool operator==(const Font&, const Font&) = default;
};

// The system's MulDiv: a * b / c rounded half away from zero; -1 for c = 0.
int MulDiv(int a, int b, int c);

// A font of the given face whose character height is `points` at `dpi`
// pixels per inch (height = -MulDiv(points, dpi, 72)).
Font FontFromPoints(std::string_view face, int points, int dpi);

// Whether the font draws symbol character codes (its face is "Symbol" or its
// character set is the symbol set).
bool IsSymbolFont(const Font& font);

// The Unicode character that the symbol font's code c stands for (Greek
// letters, mathematical signs); codes without a glyph give c itself.
char32_t SymbolToUnicode(unsigned char c);

}  // namespace ui
