#pragma once
#include <algorithm>

#include "core/ui_types.h"

// Where the screen inks a rectangle drawn with Rectangle(left, top, right,
// bottom): its outline runs along the pixels from (left, top) to
// (right - 1, bottom - 1), the far edges one pixel in from the bounds, and
// an empty rectangle (right == left) runs back to left - 1, two pixels
// across. x0..x1 and y0..y1 are the pixels the pen's middle passes; with a
// pen of several pixels the outline spreads to both sides of them.
struct ScreenOutline {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  explicit ScreenOutline(const ui::Rect& r)
      : x0(std::min(r.left, r.right - 1)),
        y0(std::min(r.top, r.bottom - 1)),
        x1(std::max(r.left, r.right - 1)),
        y1(std::max(r.top, r.bottom - 1)) {}

  // A single row or column: a path along it has no inside, and readers draw
  // a closed path of no area as nothing or as a round dot.
  bool Flat() const { return x0 == x1 || y0 == y1; }

  // The pixels a pen of the width inks when the outline is flat: its width
  // spread about the pixels' middles (an even pen one pixel more to the
  // left and top, as the screen draws it), as a box of whole pixels
  // left..right-1, top..bottom-1.
  ui::Rect FlatPixels(int width) const {
    const int w = std::max(1, width);
    return {x0 - w / 2, y0 - w / 2, x1 + (w - 1) / 2 + 1, y1 + (w - 1) / 2 + 1};
  }

  // With no pen the screen fills the pixels inside the path alone, one
  // pixel less than the bounds on the right and bottom.
  ui::Rect FillOnlyPixels() const { return {x0, y0, x1, y1}; }
};
