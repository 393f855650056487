/*
 * Holds the default colours and derives greys from a palette. ComputeGreyLevels weighs each colour
 * through GreyValue into a table, and GreyColor turns an entry of that table back into a colour,
 * so the levels must be computed again when the palette changes.
 */
#include "settings/palette.h"

#include <cmath>

namespace {
constexpr ColorRef C(int r, int g, int b) {
  return MakeColorRef(r, g, b);
}
}  // namespace

const Palette DefaultPalette = {
    C(0, 0, 0),       C(255, 255, 255), C(255, 0, 255),   C(224, 224, 0),   C(255, 0, 0),
    C(0, 191, 63),    C(0, 0, 255),     C(0, 127, 127),   C(255, 127, 0),   C(255, 0, 127),
    C(160, 47, 0),    C(0, 255, 255),   C(191, 191, 127), C(127, 0, 127),   C(32, 255, 0),
    C(255, 127, 127), C(135, 135, 0),   C(0, 60, 160),    C(224, 224, 224), C(192, 192, 192),
    C(160, 160, 160), C(128, 128, 128), C(96, 96, 96),    C(64, 64, 64),    C(191, 0, 63),
    C(126, 222, 255), C(255, 204, 204), C(255, 126, 222), C(255, 222, 126), C(222, 255, 126),
    C(126, 255, 222), C(255, 255, 191), C(255, 191, 255), C(191, 255, 255), C(255, 255, 222),
    C(255, 222, 255), C(222, 255, 255), C(177, 222, 212), C(177, 212, 222), C(212, 177, 222),
    C(212, 222, 177), C(222, 177, 212), C(222, 212, 177), C(191, 241, 222), C(191, 222, 241),
    C(222, 241, 191), C(222, 191, 241), C(241, 222, 191), C(241, 191, 222), C(255, 150, 234),
    C(150, 234, 255), C(204, 204, 204), C(200, 112, 0),   C(222, 205, 0),   C(222, 104, 32),
    C(20, 130, 40),   C(192, 0, 160),   C(212, 40, 40),   C(80, 132, 176),  C(100, 160, 200),
    C(20, 100, 20),
};

const std::array<std::int16_t, kSeriesColorCount> DefaultSeriesColors = {24, 6,  7, 0,  10,
                                                                         8,  13, 2, 14, 17};

// An index out of range falls back to entry 0, whereas GreyColor wraps it round.
ColorRef PaletteColor(const Palette& palette, int index) {
  return (index >= 1 && index < kPaletteSize) ? palette[index] : palette[0];
}

Real GreyValue(ColorRef c) {
  // The weights add up to 1, so the result stays within 0 to 255.
  return 0.30L * RedValue(c) + 0.59L * GreenValue(c) + 0.11L * BlueValue(c);
}

GreyLevels ComputeGreyLevels(const Palette& palette) {
  GreyLevels g{};
  g[0] = 0;
  g[1] = 255;
  // Entries 0 and 1 stay pure black and white; the others are squeezed into light greys, from 180
  // for black to 255 for white.
  for (int i = 2; i < kPaletteSize; ++i)
    g[i] = static_cast<std::int16_t>(std::trunc(180 + 0.29412L * GreyValue(palette[i])));
  return g;
}

ColorRef GreyColor(const GreyLevels& levels, int index) {
  // The second remainder brings negative indexes into range: -1 becomes kPaletteSize - 1.
  const int i = ((index % kPaletteSize) + kPaletteSize) % kPaletteSize;
  const int g = levels[i] < 0 ? 0 : (levels[i] > 255 ? 255 : levels[i]);
  return MakeColorRef(g, g, g);
}
