// Pure colour and font records: default palette, grey levels, colour texts,
// colour-window layout, font slot defaults and their stored form.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "settings/colorgrid.h"
#include "settings/fontslots.h"
#include "settings/palette.h"

namespace {

// Each fixture row holds an index, three colour components, a grey level and a hex text, so one
// row checks the palette entry, its computed grey and its text form together. Grey levels are
// computed once from the whole palette before the rows are read.
TEST(FontpalPalette, DefaultsGreyLevelsAndHexMatchReferenceTable) {
  std::ifstream in(MORVANTA_FIXTURES "/palette/palette_table.txt");
  ASSERT_TRUE(in) << "missing palette_table.txt";
  const GreyLevels grey = ComputeGreyLevels(DefaultPalette);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int i, r, g, b, level;
    std::string hex;
    s >> i >> r >> g >> b >> level >> hex;
    // A short or malformed row stops the test here, before its index is used to read the palette.
    ASSERT_TRUE(s) << line;
    EXPECT_EQ(DefaultPalette[i], MakeColorRef(r, g, b)) << "entry " << i;
    EXPECT_EQ(grey[i], level) << "entry " << i;
    EXPECT_EQ(ColorToHex(DefaultPalette[i]), hex) << "entry " << i;
    ++rows;
  }
  // Without this count, a truncated or comment-only fixture would pass, because the loop would
  // compare little or nothing.
  EXPECT_EQ(rows, kPaletteSize);
}

// The two lookups treat a bad index differently, so each case lists both results. Index 62 is
// black in colour, but wraps to 62 - 61 = 1 in grey and gives entry 1's white; -5 wraps to 56.
TEST(FontpalPalette, OutOfRangeIndicesFallBackSafely) {
  // Anything outside 1..60 draws black; grey levels wrap modulo 61.
  const GreyLevels grey = ComputeGreyLevels(DefaultPalette);
  struct Case {
    int index;
    ColorRef color;
    // Not simply the weighted value of the colour: entry 60 is (20, 100, 20), whose weighted value
    // is 6 + 59 + 2.2 = 67.2, yet its grey level is 199.
    ColorRef greyColor;
  } cases[] = {
      {0, MakeColorRef(0, 0, 0), MakeColorRef(0, 0, 0)},
      {1, MakeColorRef(255, 255, 255), MakeColorRef(255, 255, 255)},
      {60, MakeColorRef(20, 100, 20), MakeColorRef(199, 199, 199)},
      {61, MakeColorRef(0, 0, 0), MakeColorRef(0, 0, 0)},
      {62, MakeColorRef(0, 0, 0), MakeColorRef(255, 255, 255)},
      {-5, MakeColorRef(0, 0, 0), GreyColor(grey, 56)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaletteColor(DefaultPalette, c.index), c.color) << c.index;
    EXPECT_EQ(GreyColor(grey, c.index), c.greyColor) << c.index;
  }
}

TEST(FontpalPalette, ColourTextsAndGreyValue) {
  EXPECT_EQ(ColorToHex(MakeColorRef(10, 0, 255)), "#0a00ff");
  EXPECT_EQ(ColorToHex(MakeColorRef(255, 128, 0)), "#ff8000");
  char buf[8];
  // The buffer form needs eight chars: '#', six digits and the terminating zero.
  ColorToHex(0, buf);
  EXPECT_STREQ(buf, "#000000");
  // The three terms are the weights 0.30, 0.59 and 0.11 applied to red 100, green 200 and blue 50;
  // the result keeps its fraction.
  EXPECT_NEAR(static_cast<double>(GreyValue(MakeColorRef(100, 200, 50))), 30 + 118 + 5.5, 1e-12);
}

TEST(FontpalPalette, PenRecordsAndSeriesDefaults) {
  PenSpec p;
  SetPenSpec(p, 24, 2, 1);
  EXPECT_EQ(p, (PenSpec{24, 2, 1}));
  ColorPen c;
  SetColorPen(c, MakeColorRef(1, 2, 3), 3, 2);
  // Red sits in the lowest byte, so components (1, 2, 3) read as 0x030201, the reverse of the
  // order in the hex text.
  EXPECT_EQ(c, (ColorPen{0x030201, 3, 2}));
  const std::array<std::int16_t, 10> series = {24, 6, 7, 0, 10, 8, 13, 2, 14, 17};
  EXPECT_EQ(DefaultSeriesColors, series);
}

TEST(FontpalColorGrid, CellsOfA400By280Window) {
  // The cell width is an eighth of the window's width and the height a fourteenth of its height:
  // 400 / 8 = 50 and 280 / 14 = 20.
  const ColorGrid g = ColorGridFor(400, 280);
  EXPECT_EQ(g.cw, 50);
  EXPECT_EQ(g.ch, 20);
  // Right and bottom are one past the cell size (50 + 50 + 1 = 101), so neighbouring cells overlap
  // by one pixel.
  EXPECT_EQ(ColorCellRect(g, 1), (CellRect{50, 60, 101, 81}));  // grid starts at y = 60
  EXPECT_EQ(ColorCellRect(g, 6), (CellRect{300, 60, 351, 81}));
  // Entries run six to a row: 60 is column 6 of row 10, so left is 50 + 5 * 50 = 300 and top is 60
  // + 9 * 20 = 240.
  EXPECT_EQ(ColorCellRect(g, 60), (CellRect{300, 240, 351, 261}));
  // Entry 0 lies outside the six-column numbering and has its own cell directly above entry 1.
  EXPECT_EQ(ColorCellRect(g, 0), (CellRect{50, 40, 101, 61}));
  EXPECT_EQ(SwatchRect(g), (CellRect{150, 20, 250, 40}));
}

TEST(FontpalColorGrid, ClicksMapToEntries) {
  const ColorGrid g = ColorGridFor(400, 280);
  struct Case {
    int x, y, entry;
    bool swatch;
  } cases[] = {
      {55, 45, 0, false},     // entry 0 above the first column
      {105, 45, -1, false},   // other cells of the top band do nothing
      {55, 65, 1, false},     // first cell of the grid
      {310, 255, 60, false},  // column 6 of row 10
      {360, 65, -1, false},   // right of the grid
      {25, 65, -1, false},    // left of the grid
      {55, 265, -1, false},   // below the grid
      {160, 25, -1, true},    // swatch band
      {60, 25, -1, true},     // column 1 of the swatch band also counts
      {310, 25, -1, false},   // column 6 of that band does not
      {-10, 25, -1, false},   // captured mouse left of the window
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorEntryAt(g, c.x, c.y), c.entry) << c.x << "," << c.y;
    // The area that accepts swatch clicks is wider than the drawn swatch: x = 60 counts although
    // SwatchRect starts at 150.
    EXPECT_EQ(IsOnSwatch(g, c.x, c.y), c.swatch) << c.x << "," << c.y;
  }
  // A window too small for cells selects nothing instead of dividing by zero.
  const ColorGrid tiny = ColorGridFor(7, 13);
  // Both cell sizes come out as 0 here, since 7 is below 8 and 13 is below 14.
  EXPECT_EQ(ColorEntryAt(tiny, 3, 3), -1);
  EXPECT_FALSE(IsOnSwatch(tiny, 3, 3));
}

// Parsing takes the leading number and reads text without one as 0, so an empty field is a valid
// 0. Range checking is a separate step, IsColorValue.
TEST(FontpalColorGrid, RgbFieldsParseLikeIntegers) {
  struct Case {
    const char* text;
    int value;
    bool valid;
  } cases[] = {
      {"0", 0, true},      {"255", 255, true}, {" 17", 17, true},
      {"12abc", 12, true}, {"abc", 0, true},   {"", 0, true},
      {"256", 256, false}, {"-1", -1, false},  {"99999999999999999999", 0, false},
  };
  for (const Case& c : cases) {
    const int v = ParseColorField(c.text);
    // For rejected texts the parsed number is left open; the overflowing one only has to land
    // outside the accepted range.
    if (c.valid) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(IsColorValue(v), c.valid) << c.text;
  }
}

// The height is the negated points * dpi / 72, rounded: 8 * 96 / 72 = 10.67 gives -11, and 9 * 100
// / 72 = 12.5 gives -13. Negative points flip the sign.
TEST(FontpalFontSlots, HeightsFollowPointsAndResolution) {
  struct Case {
    int points, dpi, height;
  } cases[] = {
      {12, 96, -16},  {10, 96, -13}, {8, 96, -11},
      {10, 120, -17}, {9, 100, -13},  // 12.5 rounds away from zero
      {0, 96, 0},     {-12, 96, 16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FontHeightForPoints(c.points, c.dpi), c.height) << c.points << "pt " << c.dpi;
}

TEST(FontpalFontSlots, Defaults) {
  const FontSlots s = DefaultFontSlots(96);
  struct Row {
    const char* face;
    int points, height, charSet, pitch;
  } rows[] = {
      {"Courier New", 12, -16, 0, 0x31}, {"Symbol", 10, -13, 2, 0x31},
      {"Courier New", 10, -13, 0, 0x31}, {"Courier New", 8, -11, 0, 0x31},
      {"Times", 12, -16, 0, 2},          {"Times", 10, -13, 0, 2},
  };
  for (int i = 0; i < kFontSlotCount; ++i) {
    const Row& r = rows[i < 6 ? i : 2];  // slots 6..9 start as slot 2
    const LogFont& f = s.logFont[i];
    EXPECT_EQ(f.Face(), r.face) << i;
    EXPECT_EQ(s.pointSize[i], r.points) << i;
    EXPECT_EQ(f.height, r.height) << i;
    EXPECT_EQ(f.charSet, r.charSet) << i;
    EXPECT_EQ(f.pitchAndFamily, r.pitch) << i;
    // The fields are OR-ed together, so the result is 0 only if each of them is 0.
    EXPECT_EQ(f.width | f.escapement | f.orientation, 0) << i;
    EXPECT_EQ(f.weight, 400) << i;
    EXPECT_EQ(f.italic | f.underline | f.strikeOut, 0) << i;
    EXPECT_EQ(f.outPrecision, 8) << i;
    EXPECT_EQ(f.clipPrecision, 2) << i;
    EXPECT_EQ(f.quality, 1) << i;
    EXPECT_EQ(s.color[i], 0u) << i;
    EXPECT_EQ(s.effects[i], 0) << i;
    EXPECT_EQ(s.captionId[i], 63) << i;
  }
}

// Slot 9 is changed in every group of fields, then the record is applied to slots built for
// another resolution, which shows what travels and what stays behind.
TEST(FontpalFontSlots, RecordCarriesSizesFontsAndColoursOnly) {
  FontSlots s = DefaultFontSlots(96);
  s.logFont[9].SetFace("Times");
  s.logFont[9].italic = 1;
  s.pointSize[9] = 14;
  s.color[9] = 0x00112233;
  s.effects[9] = 1;
  const FontSlotsRecord rec = ToRecord(s);
  EXPECT_EQ(rec.pointSizes[9], 14);
  EXPECT_EQ(rec.colors[9], 0x00112233);

  // At 120 dpi the 12-point default would be -20 rather than -16, so equal fonts below prove that
  // heights are copied and not recomputed.
  FontSlots back = DefaultFontSlots(120);
  back.captionId[3] = 65;  // not stored: must survive
  ApplyRecord(rec, back);
  EXPECT_EQ(back.logFont, s.logFont);  // heights as stored, not for 120 dpi
  EXPECT_EQ(back.pointSize, s.pointSize);
  EXPECT_EQ(back.color, s.color);
  EXPECT_EQ(back.captionId[3], 65);
  // The source slot had effects 1, but the record does not carry them, so the target still has its
  // default 0.
  EXPECT_EQ(back.effects[9], 0);
}

}  // namespace
