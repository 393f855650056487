/*
 * Turns drawing calls into the few forms an export sink takes: point lists, polygons, texts and
 * images. Pen, brush, font, colours and alignments are read from state_ at the moment of each
 * call. Curves become points in ArcPoints and then go the way of straight shapes: Shape for closed
 * figures, Polyline for open ones, both calling SetGaps before they reach the sink. Bitmaps pass
 * through StretchBlt, which cuts out the source part and has ExportImageOf copy it.
 */
#include "graphics/picture_sink_dc.h"

#include <cmath>
#include <vector>

#include "core/mathconst.h"
#include "platform/screen.h"

namespace {

// Points of the arc of the ellipse in box from the ray through (xs, ys) to
// the ray through (xe, ye), counter-clockwise on the screen.
std::vector<ui::Point> ArcPoints(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  // Pixel y grows downward, so the y offset is negated to make angles grow counter-clockwise as
  // seen. A point straight above the centre gives +90 degrees.
  const double a0 = std::atan2(-(ys - cy), xs - cx);
  // The end angle is raised by full turns until it lies past the start: from 90 to 0 degrees
  // becomes 90 to 360, a sweep of 270. Equal rays give a whole turn, which Ellipse relies on.
  double a1 = std::atan2(-(ye - cy), xe - cx);
  while (a1 <= a0) a1 += 2 * static_cast<double>(Pi);
  // 48 steps give 49 points, both ends included; on a full turn that is one point every 7.5
  // degrees.
  const int steps = 48;
  std::vector<ui::Point> pts;
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    pts.push_back({static_cast<int>(std::lround(cx + rx * std::cos(a))),
                   static_cast<int>(std::lround(cy - ry * std::sin(a)))});
  }
  return pts;
}

}  // namespace

ExportImage ExportImageOf(const ui::Bitmap& bitmap, bool withPng) {
  ExportImage image;
  // A null bitmap gives a default image with no pixels added.
  if (bitmap.IsNull()) return image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  // The cast comes before the multiplication, so the product is formed in size_t and not in int.
  // Pixels follow row by row from the top, so (x, y) ends up at index y * width + x.
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.pixels.push_back(bitmap.GetPixel(x, y));
  if (withPng) image.png = bitmap.ToPng();
  return image;
}

ui::DeviceCaps PictureSinkDC::GetDeviceCaps() const {
  // The screen's capabilities serve as the base; only the resolution and the metafile mark are
  // replaced.
  ui::DeviceCaps caps = ui::ScreenDeviceCaps();
  caps.horzRes = pixels_.cx;
  caps.vertRes = pixels_.cy;
  caps.isMetafile = true;
  return caps;
}

// A styled pen's gaps take the background colour in opaque mode, as the
// screen paints them.
void PictureSinkDC::SetGaps() {
  // Both outcomes are passed to the sink, so a gap colour given for an earlier opaque stroke is
  // withdrawn by nullopt.
  if (state_.bkMode == ui::BkMode::Opaque && state_.rop2 == ui::Rop2::CopyPen)
    sink_.SetPenGaps(ui::PlainColor(state_.bkColor));
  else
    sink_.SetPenGaps(std::nullopt);
}

void PictureSinkDC::LineTo(int x, int y) {
  const ui::Point pts[] = {state_.position, {x, y}};
  Polyline(pts);
  // The position moves even when Polyline draws nothing because of a null pen, so a following
  // LineTo starts at the right place.
  state_.position = {x, y};
}

void PictureSinkDC::Polyline(std::span<const ui::Point> points) {
  const ui::Pen& pen = state_.pen;
  if (points.size() < 2 || pen.style == ui::PenStyle::Null) return;
  SetGaps();
  // A pen of width 0 still draws, as one pixel.
  sink_.PictureLines(points, ui::PlainColor(pen.color), std::max(1, pen.width),
                     static_cast<int>(pen.style));
}

void PictureSinkDC::Shape(std::span<const ui::Point> points, bool filled) {
  if (points.size() < 2) return;
  const ui::Brush& brush = state_.brush;
  const ui::Pen& pen = state_.pen;
  const ColorRef fill = ui::PlainColor(brush.color);
  const bool fills = filled && brush.style != ui::BrushStyle::Hollow;
  // Width 0 is kept for the null pen and means no outline; other pens get at least 1. In the same
  // way a null fill pointer stands for a hollow inside.
  const int width = pen.style == ui::PenStyle::Null ? 0 : std::max(1, pen.width);
  SetGaps();
  sink_.PicturePolygon(points, fills ? &fill : nullptr, ui::PlainColor(pen.color), width,
                       static_cast<int>(pen.style));
}

void PictureSinkDC::Polygon(std::span<const ui::Point> points) {
  Shape(points, true);
}

void PictureSinkDC::Rectangle(int l, int t, int r, int b) {
  // Right and bottom are exclusive, so the outline runs one pixel inside them: a box from 10 to 20
  // has its corners at 10 and 19.
  const ui::Point pts[] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
  Shape(pts, true);
}

void PictureSinkDC::Ellipse(int l, int t, int r, int b) {
  // Start and end ray are the same point, which ArcPoints takes as a full turn. Its last point
  // lands on the first again and is dropped, as a polygon needs no repeated corner.
  std::vector<ui::Point> pts = ArcPoints(l, t, r, b, r, (t + b) / 2, r, (t + b) / 2);
  pts.pop_back();
  Shape(pts, true);
}

void PictureSinkDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Polyline(ArcPoints(l, t, r, b, xs, ys, xe, ye));
}

void PictureSinkDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  std::vector<ui::Point> pts = ArcPoints(l, t, r, b, xs, ys, xe, ye);
  // The centre added after the arc makes the two straight sides of the wedge. Chord leaves it out,
  // so its closing side joins the arc's ends directly.
  pts.push_back({(l + r) / 2, (t + b) / 2});
  Shape(pts, true);
}

void PictureSinkDC::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Shape(ArcPoints(l, t, r, b, xs, ys, xe, ye), true);
}

void PictureSinkDC::FillRect(const ui::Rect& r, const ui::Brush& brush) {
  if (brush.style == ui::BrushStyle::Hollow || r.IsEmpty()) return;
  // Unlike Rectangle, this uses the full right and bottom, because no outline adds width to the
  // area. SetPixel depends on it: pixel (5, 7) becomes the unit square from (5, 7) to (6, 8).
  const ui::Point pts[] = {
      {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  const ColorRef fill = ui::PlainColor(brush.color);
  // The brush is the argument, not the one in state_, and width 0 with the null style keeps the
  // current pen out.
  sink_.PicturePolygon(pts, &fill, fill, 0, static_cast<int>(ui::PenStyle::Null));
}

void PictureSinkDC::SetPixel(int x, int y, ui::Color c) {
  FillRect({x, y, x + 1, y + 1}, ui::Brush::SolidOf(c));
}

ui::Color PictureSinkDC::GetPixel(int, int) const {
  // No pixels are kept here to read back, so the answer is the same for every position.
  return ui::kBlack;
}

void PictureSinkDC::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  // The sink's codes are -1 for left or top and 1 for right or bottom. Vertical 0 means the
  // baseline, not the middle, so these codes differ from those of plotdraw::Text.
  const int h = state_.hAlign == ui::HAlign::Left     ? -1
                : state_.hAlign == ui::HAlign::Center ? 0
                                                      : 1;
  const int v = state_.vAlign == ui::VAlign::Top        ? -1
                : state_.vAlign == ui::VAlign::Baseline ? 0
                                                        : 1;
  // The sink gets a pointer to this local only in opaque mode, and it is valid only during the
  // call.
  const ColorRef back = ui::PlainColor(state_.bkColor);
  sink_.PictureText({x, y}, text, ui::PlainColor(state_.textColor), state_.font, h, v,
                    state_.bkMode == ui::BkMode::Opaque ? &back : nullptr);
}

void PictureSinkDC::BitBlt(int x, int y, int w, int h, const ui::Bitmap& src, int sx, int sy,
                           ui::Rop rop) {
  StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

void PictureSinkDC::StretchBlt(int x, int y, int w, int h, const ui::Bitmap& src, int sx, int sy,
                               int sw, int sh, ui::Rop rop) {
  // Only a plain copy is passed on. Other raster operations and zero or negative sizes, which
  // would ask for mirroring, draw nothing.
  if (rop != ui::Rop::SrcCopy || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  const ui::Bitmap part = src.Section({sx, sy, sx + sw, sy + sh});
  if (!part.IsNull()) sink_.PictureImage({x, y, x + w, y + h}, ExportImageOf(part));
}
