#pragma once
#include <algorithm>
#include <cmath>
#include <span>

#include "core/ui_pen.h"
#include "geometry/point2.h"

// The screen's dash patterns of one-pixel styled pens, in pixels (on, off,
// ...); a pen wider than one pixel draws solid whatever its style, and so
// must the files. Empty for solid and unknown styles.
inline std::span<const int> ScreenDashes(ui::PenStyle style) {
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case ui::PenStyle::Dash:
      return kDash;
    case ui::PenStyle::Dot:
      return kDot;
    case ui::PenStyle::DashDot:
      return kDashDot;
    case ui::PenStyle::DashDotDot:
      return kDashDotDot;
    default:
      return {};
  }
}

// The drawing layer's line-style codes: 1 dotted, 2 dashed, 3 dash-dot,
// 4 dash-dot-dot; any other code is solid.
inline ui::PenStyle StyleCodePen(int code) {
  switch (code) {
    case 1:
      return ui::PenStyle::Dot;
    case 2:
      return ui::PenStyle::Dash;
    case 3:
      return ui::PenStyle::DashDot;
    case 4:
      return ui::PenStyle::DashDotDot;
    default:
      return ui::PenStyle::Solid;
  }
}

// A pattern as a reader strokes it with square ends half a pixel beyond
// each dash's ends: every dash one pixel shorter, every gap one longer, so
// the dash inks the screen's whole pixels, from the line's first one on.
inline int DashLength(std::span<const int> pattern, std::size_t i) {
  return pattern[i] + (i % 2 == 0 ? -1 : 1);
}

// Where a one-pixel styled line from pixel a to pixel b stops being inked.
// The screen draws each pixel of a line up to, not including, its end
// pixel, so the last one lies a step of the longer axis short of b; a
// reader's square end reaches that pixel's far side. Nothing is drawn when
// a and b are the same pixel (the result is then a).
inline Point2 LastPixelOf(Point2 a, Point2 b) {
  const Real n = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  if (!(n >= 1)) return a;
  return {b.x - (b.x - a.x) / n, b.y - (b.y - a.y) / n};
}
