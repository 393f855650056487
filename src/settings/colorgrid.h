#pragma once
#include <string_view>

// Layout of the colour palette window: entries 1..60 in six columns and ten
// rows below a band holding entry 0 and the current-colour swatch. Pure
// arithmetic on the window's drawing size.

struct CellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

struct ColorGrid {
  int cw = 0;  // cell width: drawing width / 8
  int ch = 0;  // cell height: drawing height / 14
};

ColorGrid ColorGridFor(int drawWidth, int drawHeight);
// The cell that paints palette entry 0..60 (one pixel wider and higher than
// its pitch so neighbours meet without a seam).
CellRect ColorCellRect(const ColorGrid& g, int entry);
// The current-colour swatch above the grid.
CellRect SwatchRect(const ColorGrid& g);
// The entry a left click at (x, y) selects, or -1 when it hits no colour.
int ColorEntryAt(const ColorGrid& g, int x, int y);
// Whether a right click at (x, y) lies on the swatch band.
bool IsOnSwatch(const ColorGrid& g, int x, int y);

// One field of the RGB dialog: a leading decimal integer, 0 when the text
// starts with no number. Values too large to hold come back out of range.
int ParseColorField(std::string_view text);
// Whether v is a valid red, green or blue value.
inline bool IsColorValue(int v) {
  return v >= 0 && v <= 255;
}
