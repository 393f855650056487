// Font mapping, the symbol font's characters and text metrics of the
// families we draw with, against tables made from the font files and Ghostscript's symbol
// encoding by tests/fixtures/draw_fonts/make_tables.py.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/font.h"

namespace {

const std::string kDir = std::string(MORVANTA_FIXTURES) + "/draw_fonts/";

std::vector<std::string> DataLines(const std::string& file) {
  std::ifstream in(kDir + file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

TEST(DrawFont, SystemFacesMapToFamiliesOfTheReadersMetrics) {
  struct Case {
    const char* face;
    int pitchAndFamily;
    const char* family;
  };
  // Ghostscript draws the PostScript faces with the URW fonts; fontconfig
  // gives the Windows faces their Liberation twins.
  const Case cases[] = {
      {"MS Sans Serif", 0, "Liberation Sans"},
      {"Arial", 0, "Liberation Sans"},
      {"Helvetica", 0, "Nimbus Sans"},
      {"Symbol", 0x31, "DejaVu Sans"},
      {"Courier New", 0x31, "Liberation Mono"},
      {"Courier", 0, "Nimbus Mono PS"},
      {"Times", 2, "Nimbus Roman"},
      {"Times New Roman", 0, "Liberation Serif"},
      {"DejaVu Serif", 0x31, "DejaVu Serif"},     // a family chosen in the dialog stays
      {"No Such Face", 0x31, "Liberation Mono"},  // unknown: by pitch and family
      {"No Such Face", 0x12, "Liberation Serif"},
      {"", 0, "Liberation Sans"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::MappedFamily(c.face, c.pitchAndFamily), c.family) << c.face;
}

TEST(DrawFont, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, result;
  };
  const Case cases[] = {{12, 96, 72, 16},
                        {10, 96, 72, 13},
                        {8, 96, 72, 11},
                        {7, 96, 72, 9},
                        {-7, 96, 72, -9},
                        {1, 1, 2, 1},
                        {-1, 1, 2, -1},
                        {3, 1, 4, 1},
                        {10, 600, 72, 83},
                        {5, 7, 0, -1},
                        {100000, 100000, 1, 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(ui::MulDiv(c.a, c.b, c.c), c.result) << c.a << " " << c.b;
  const ui::Font f = ui::FontFromPoints("Symbol", 10, 96);
  EXPECT_EQ(f.height, -13);
  EXPECT_EQ(f.charSet, ui::kSymbolCharset);
}

TEST(DrawFont, SymbolCodesAreTheirUnicodeCharacters) {
  const std::vector<std::string> lines = DataLines("symbol_codes.txt");
  ASSERT_GT(lines.size(), 150u);
  for (const std::string& line : lines) {
    unsigned code = 0, unicode = 0;
    std::istringstream(line) >> std::hex >> code >> unicode;
    EXPECT_EQ(static_cast<unsigned>(ui::SymbolToUnicode(static_cast<unsigned char>(code))), unicode)
        << line;
  }
  // Pieces the glyph list leaves in the private use area get real characters.
  EXPECT_EQ(ui::SymbolToUnicode(0xE6), U'\u239B');
  EXPECT_EQ(ui::SymbolToUnicode(0x10), U'\u0010');
}

TEST(DrawFont, MetricsMatchTheFontFiles) {
  const std::vector<std::string> lines = DataLines("font_metrics.txt");
  ASSERT_EQ(lines.size(), 45u);
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string family, field;
    std::getline(in, family, '|');
    // "-": a metric the table does not give.
    std::vector<double> v;
    while (std::getline(in, field, '|')) v.push_back(field == "-" ? -1 : std::stod(field));
    ui::Font f;
    f.face = family;
    f.height = -static_cast<int>(v[0]);
    const ui::TextMetrics m = ui::GetTextMetrics(f);
    if (v[1] >= 0) {
      EXPECT_EQ(m.ascent, v[1]) << line;
      EXPECT_EQ(m.descent, v[2]) << line;
      EXPECT_EQ(m.height, v[1] + v[2]) << line;
    }
    // Hinting moves each of the 52 advances by under a pixel.
    const ui::Size extent =
        ui::GetTextExtent(f, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_NEAR(extent.cx, v[3], 26) << line;
    EXPECT_EQ(extent.cy, m.height);
    const ui::Size units = ui::DialogBaseUnits(f);
    EXPECT_NEAR(units.cx, (v[3] / 26 + 1) / 2, 1) << line;
    EXPECT_EQ(units.cy, m.height);
  }
}

TEST(DrawFont, CellHeightAndStyleChangeTheFont) {
  ui::Font cell;
  cell.face = "Arial";
  cell.height = 19;  // positive: the whole cell, as a 16-pixel character height has
  EXPECT_EQ(ui::GetTextMetrics(cell).height, 19);
  ui::Font bold = cell;
  bold.weight = 700;
  EXPECT_GT(ui::GetTextExtent(bold, "mmmm").cx, ui::GetTextExtent(cell, "mmmm").cx);
  ui::Font mono = ui::FontFromPoints("Courier New", 10, 96);
  EXPECT_EQ(ui::GetTextExtent(mono, "iiii").cx, ui::GetTextExtent(mono, "MMMM").cx);
}

TEST(DrawFont, SymbolFontDrawsGreekLetters) {
  // "p" drawn in the symbol font is a pi, which differs from a Latin p.
  ui::Bitmap symbol(40, 40), latin(40, 40);
  for (auto [bitmap, face] : {std::pair{&symbol, "Symbol"}, std::pair{&latin, "Arial"}}) {
    ui::BitmapDC dc(*bitmap);
    dc.SelectFont(ui::FontFromPoints(face, 20, 96));
    dc.TextOut(5, 5, "p");
  }
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) differing += symbol.GetPixel(x, y) != latin.GetPixel(x, y);
  EXPECT_GT(differing, 20);
  EXPECT_NE(ui::GetTextExtent(ui::FontFromPoints("Symbol", 20, 96), "p"),
            ui::GetTextExtent(ui::FontFromPoints("Arial", 20, 96), "p"));
}

}  // namespace
