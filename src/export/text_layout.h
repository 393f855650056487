#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/ui_font.h"
#include "core/ui_types.h"

// Where the EPS and SVG writers put a text: its box (a corner and two edge
// vectors, in pixels) and the start of its baseline, from the point, the
// alignments (-1, 0, 1) and the angle in tenths of a degree.
struct ExportTextBox {
  ui::Point corner{};
  ui::Point across{};  // along the text
  ui::Point down{};    // from the top edge to the bottom edge
  ui::Point baseline{};
  std::array<ui::Point, 4> Corners() const {
    return {{corner,
             {corner.x + across.x, corner.y + across.y},
             {corner.x + across.x + down.x, corner.y + across.y + down.y},
             {corner.x + down.x, corner.y + down.y}}};
  }
};

inline ExportTextBox LayoutExportText(ui::Point p, ui::Size extent, int hAlign, int vAlign,
                                      int angle) {
  const Real tw = extent.cx;
  const Real th = extent.cy;
  Real fx = (1 - hAlign) / 2.0L;
  Real fy = (vAlign + 1) / 2.0L;
  ExportTextBox box;
  if (angle != 0) {
    const Real a = angle / 10.0L * Pi / 180;
    fx *= std::cos(a);
    fy *= std::sin(a);
    box.across = {static_cast<int>(tw * std::cos(a)), static_cast<int>(-tw * std::sin(a))};
    box.down = {static_cast<int>(th * std::sin(a)), static_cast<int>(th * std::cos(a))};
  } else {
    box.across = {extent.cx, 0};
    box.down = {0, extent.cy};
  }
  box.corner = {RoundToInt(p.x - tw * fx), RoundToInt(p.y - th * fy)};
  box.baseline = {box.corner.x + RoundToInt(0.777L * box.down.x),
                  box.corner.y + RoundToInt(0.777L * box.down.y)};
  return box;
}

// A pasted picture's text in the writers' terms. Its alignments are -1
// left/top, 0 centre/baseline, 1 right/bottom; the layout above counts the
// horizontal one the other way and has no baseline, so a baseline text is
// moved up by its ascent and placed by its top. The size in points is the
// font's pixel height at 96 pixels per inch.
struct PictureTextPlace {
  ui::Point p{};
  int hAlign = 1;
  int vAlign = -1;
  int pointSize = 9;
};

inline PictureTextPlace PlacePictureText(ui::Point p, const ui::Font& font, int hAlign, int vAlign,
                                         ui::Size extent) {
  PictureTextPlace out;
  out.p = p;
  out.hAlign = -std::clamp(hAlign, -1, 1);
  out.vAlign = std::clamp(vAlign, -1, 1);
  if (out.vAlign == 0) {
    const Real a = font.escapement / 10.0L * Pi / 180;
    const Real ascent = 0.777L * extent.cy;
    out.p.x -= RoundToInt(ascent * std::sin(a));
    out.p.y -= RoundToInt(ascent * std::cos(a));
    out.vAlign = -1;
  }
  const long long h = font.height == 0 ? 12 : std::llabs(static_cast<long long>(font.height));
  out.pointSize = static_cast<int>(std::clamp<long long>((h * 3 + 2) / 4, 1, 10000));
  return out;
}
