/*
 * Draws lines, rectangles, markers and texts for the plot windows and works out layout sizes for
 * screen, printer and metafile. Lines, rectangles and markers first ask ToExport; if it holds,
 * they write to SVG, EPS or both and never touch the device context. Otherwise they select their
 * pen or brush, draw, and select the old one again, so the context comes back as the caller left
 * it. Text has no such branch and hands its box to the window.
 */
#include "graphics/plotdraw.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"

namespace plotdraw {

namespace {

// An export flag alone is not enough: the sink must exist, since the export branches of Rect and
// Marker dereference it.
bool ToExport(const TZELWing& w) {
  return w.exportSink && (w.svgExport || w.epsExport);
}

Point2 World(const TZELWing& w, ui::Point p) {
  return {w.PixelToWorldX(p.x), w.PixelToWorldY(p.y)};
}

}  // namespace

bool ForOutput(const TZELWing& w) {
  return w.printing || w.metafileMode;
}

void ScaleDataBox(TZELWing& w, const PixelBox& screen) {
  // The screen box must be stored first, because RescaleDataBox takes no box as an argument.
  w.dataBoxPixels = screen;
  w.RescaleDataBox();
}

void AddFrameMargin(Point2& lo, Point2& hi, Real margin) {
  // Both spans are taken before lo and hi change. A side below the tolerance counts as 0.00001, so
  // with a margin of 0.1 it still widens by 0.000001 at each end.
  const Real sx = hi.x - lo.x < SmallTolerance ? 0.00001L : hi.x - lo.x;
  const Real sy = hi.y - lo.y < SmallTolerance ? 0.00001L : hi.y - lo.y;
  lo = {lo.x - margin * sx, lo.y - margin * sy};
  hi = {hi.x + margin * sx, hi.y + margin * sy};
}

bool InDataBox(const TZELWing& w, const ui::Point* p) {
  if (!p) return false;
  const PixelBox& b = w.dataBoxPixels;
  // All four edges count as inside.
  return p->x >= b.left && p->x <= b.right && p->y >= b.top && p->y <= b.bottom;
}

int RowHeight(TZELWing& w, int fontSlot) {
  const int t = ui::GetTextExtent(w.SlotFont(fontSlot), "0").cy;
  // The quarter is a whole-number division: a text height of 18 gives 18 + 2 * 4 = 26.
  return t + 2 * (t / 4);
}

int OutputPixels(const TZELWing& w, int size) {
  if (w.printing) return RoundToInt(size * w.printRatio);
  // The multiplier is held to at least 1, so an unset 0 cannot shrink the size to nothing. Size 4
  // with multiplier 3 gives 12.
  if (w.metafileMode) return size * std::max<int>(1, w.penMultiplier);
  return size;
}

void Line(TZELWing& w, ui::DC& dc, Point2 a, Point2 b, PenSpec pen) {
  if (ToExport(w)) {
    // Clipping comes before both writers, so SVG and EPS get the same ends, and a rejected line
    // reaches neither.
    if (!w.ClipToWindow(a, b)) return;
    if (w.svgExport) w.SvgLine(a, b, pen, 0);
    if (w.epsExport) w.EpsLine(a, b, pen, 0);
    return;
  }
  const ui::Pen old = dc.SelectPen(w.MakeStylePen(pen, 0));
  w.LineWorld(dc, a, b, true);
  dc.SelectPen(old);
}

void PixelLine(TZELWing& w, ui::DC& dc, ui::Point a, ui::Point b, PenSpec pen) {
  if (ToExport(w)) {
    // The export path of Line takes world points, so the pixel ends are converted and are then
    // clipped like any world line.
    Line(w, dc, World(w, a), World(w, b), pen);
    return;
  }
  const ui::Pen old = dc.SelectPen(w.MakeStylePen(pen, 0));
  dc.Line(a.x, a.y, b.x, b.y);
  dc.SelectPen(old);
}

void Rect(TZELWing& w, ui::DC& dc, ui::Rect r, ColorRef fill, ColorRef outline, int width,
          bool hollow) {
  // Only the outline goes through InkColor; the fill is used as given.
  outline = w.InkColor(outline);
  if (ToExport(w)) {
    if (w.svgExport) w.exportSink->SvgRectangle(r, hollow, fill, width, outline);
    if (w.epsExport) w.exportSink->EpsRectangle(r, hollow, fill, width, outline);
    return;
  }
  const ui::Pen oldPen = dc.SelectPen(ui::Pen{outline, width});
  const ui::Brush oldBrush =
      dc.SelectBrush(hollow ? ui::Brush::HollowBrush() : ui::Brush::SolidOf(fill));
  dc.Rectangle(r.left, r.top, r.right, r.bottom);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void Marker(TZELWing& w, ui::DC& dc, ui::Point p, int kind, int size, ColorRef color) {
  color = w.InkColor(color);
  if (ToExport(w)) {
    if (w.svgExport) w.exportSink->SvgMarker(p, kind, size, color);
    // EPS takes the marker's place in world coordinates, SVG in pixels.
    if (w.epsExport) w.exportSink->EpsMarker(World(w, p), kind, size, color);
    return;
  }
  const ui::Pen oldPen = dc.SelectPen(ui::Pen{color, 1});
  const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(color));
  // The drawing layer scales markers for a printer itself.
  if (w.metafileMode) size = OutputPixels(w, size);
  w.DrawMarker(dc, p.x, p.y, kind, size);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

ui::Size TextSize(TZELWing& w, ui::DC& dc, std::string_view text, int fontSlot) {
  const ui::Font old = dc.SelectFont(w.SlotFont(fontSlot));
  const ui::Size size = dc.GetTextExtent(text);
  dc.SelectFont(old);
  return size;
}

ui::Rect Text(TZELWing& w, ui::DC& dc, std::string_view text, int x, int y, int hAlign, int vAlign,
              int fontSlot, ColorRef color, const ColorRef* background) {
  const ui::Font old = dc.SelectFont(w.SlotFont(fontSlot));
  const ui::Size ext = dc.GetTextExtent(text);
  // With x = 100 and a width of 40, hAlign 1, 0 and -1 give left = 100, 80 and 60. Likewise vAlign
  // -1, 0 and 1 put the top at y, half a height above it and a full height above it.
  const int left = x + (hAlign - 1) * ext.cx / 2;
  const int top = y - (vAlign + 1) * ext.cy / 2;
  const ui::Rect box{left, top, left + ext.cx, top + ext.cy};
  w.PutTextTopLeft(dc, text, box, w.InkColor(color), fontSlot, background);
  dc.SelectFont(old);
  return box;
}

}  // namespace plotdraw
