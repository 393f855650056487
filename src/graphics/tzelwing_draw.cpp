// The drawing primitives of the graph layer: pens, markers, clipped lines,
// arcs, arrowheads, the frame, placed text and the text dispatcher.
#include <array>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "graphics/tzelwing.h"

// --- Pens ---

int TZELWing::PenWidthFor(const ui::DC& dc, int w) const {
  // The leading colons pick the free function, which takes the horizontal resolution; without them
  // the member would be looked up instead.
  int width = ::PenWidthFor(dc.GetDeviceCaps().horzRes, w);
  if (metafileMode) width *= penMultiplier;
  return width;
}

void TZELWing::DevicePenWidth(const ui::DC& dc) {
  devicePen = PenWidthFor(dc, penWidthSetting);
}

// Builds the device pen for a spec. The printing allowance is added before the metafile
// multiplier, so it is scaled as well: width 1 with a framePenWidth of 2 and a multiplier of 3
// gives 9 when both apply. A printer without colour gets colour value 0 whatever the spec says.
ui::Pen TZELWing::MakeStylePen(const PenSpec& spec, int styleCode) const {
  int width = spec.width;
  if (printing) width += framePenWidth;
  if (metafileMode) width *= penMultiplier;
  ColorRef color = ContrastColor(spec.index);
  if (printing && !printSpecs.colorPrinter) color = 0;
  return ui::Pen{color, width, DevicePenStyle(styleCode)};
}

// The same width rule as MakeStylePen, but colour and style are taken as the caller gives them.
ui::Pen TZELWing::MakePen(ColorRef color, int width, ui::PenStyle style) const {
  if (printing) width += framePenWidth;
  if (metafileMode) width *= penMultiplier;
  return ui::Pen{color, width, style};
}

// --- Markers ---

namespace {

// A marker stroke from (x0, y0) to (x1, y1), its end pixel left out. Strokes
// are horizontal, vertical or diagonal; one that runs left (or straight up)
// is drawn as the same pixels from the other side, one step shifted, so
// the shape does not depend on the order in which a device walks a line.
void MarkerStroke(ui::DC& dc, int x0, int y0, int x1, int y1) {
  // The signs of the two differences, each -1, 0 or 1, form the step from one pixel of the stroke
  // to the next.
  const int dx = (x1 > x0) - (x1 < x0);
  const int dy = (y1 > y0) - (y1 < y0);
  if (dx < 0 || (dx == 0 && dy < 0)) {
    // Shifting both ends back by one step keeps the same pixels: a stroke from x = 5 to 2 covers
    // 5, 4 and 3, and is drawn from 3 to 6, which covers 3, 4 and 5.
    dc.Line(x1 - dx, y1 - dy, x0 - dx, y0 - dy);
  } else {
    dc.Line(x0, y0, x1, y1);
  }
}

}  // namespace

// Draws with the pen and brush the caller has selected. The size s is half the marker's extent in
// pixels and is scaled up for the printer here, so callers pass the screen size.
void TZELWing::DrawMarker(ui::DC& dc, int x, int y, int kind, int s) const {
  if (printing) s = RoundToInt(s * printRatio);
  auto seg = [&dc](int x0, int y0, int x1, int y1) { MarkerStroke(dc, x0, y0, x1, y1); };
  switch (kind) {
    case kMarkFilledSquare:
      // The + 1 makes the box 2s + 1 wide and high, an odd number, so that it is centred on the
      // point.
      dc.Rectangle(x - s, y - s, x + s + 1, y + s + 1);
      break;
    case kMarkFilledCircle:
      dc.Ellipse(x - s, y - s, x + s + 1, y + s + 1);
      break;
    case kMarkTriangleUp: {
      const std::array<ui::Point, 3> p{{{x - s, y + s}, {x + s, y + s}, {x, y - s}}};
      dc.Polygon(p);
      break;
    }
    case kMarkTriangleDown: {
      const std::array<ui::Point, 3> p{{{x - s, y - s}, {x + s, y - s}, {x, y + s}}};
      dc.Polygon(p);
      break;
    }
    case kMarkTriangleRight: {
      const std::array<ui::Point, 3> p{{{x - s, y - s}, {x - s, y + s}, {x + s, y}}};
      dc.Polygon(p);
      break;
    }
    case kMarkTriangleLeft: {
      const std::array<ui::Point, 3> p{{{x + s, y - s}, {x + s, y + s}, {x - s, y}}};
      dc.Polygon(p);
      break;
    }
    case kMarkPlusInSquare:
      // The plus is drawn first and control then falls into the square's case for the outline;
      // moving either case away would break the other marker.
      seg(x, y - s, x, y + s + 1);
      seg(x - s, y, x + s + 1, y);
      [[fallthrough]];
    case kMarkSquare: {
      const std::array<ui::Point, 5> p{
          {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}, {x - s, y - s}}};
      dc.Polyline(p);
      break;
    }
    case kMarkCross:
      seg(x - s, y - s, x + s + 1, y + s + 1);
      seg(x - s, y + s, x + s + 1, y - s - 1);
      break;
    case kMarkPlus:
      seg(x, y - s, x, y + s);
      seg(x - s, y, x + s, y);
      break;
    case kMarkCrossInSquare: {
      // Only one diagonal is a separate stroke. The polyline starts with the other diagonal and
      // then goes round all four sides, and it also covers the corner pixel that the stroke leaves
      // out.
      seg(x - s, y - s, x + s, y + s);
      const std::array<ui::Point, 6> p{{{x - s, y + s},
                                        {x + s, y - s},
                                        {x - s, y - s},
                                        {x - s, y + s},
                                        {x + s, y + s},
                                        {x + s, y - s}}};
      dc.Polyline(p);
      break;
    }
    case kMarkArrowDown:
      // The tip is the marked point itself. Pixel rows count downwards, so the shaft of a down
      // arrow goes to y - 3s, above the point.
      seg(x, y, x, y - 3 * s);
      seg(x, y, x + s, y - s);
      seg(x, y, x - s, y - s);
      break;
    case kMarkArrowUp:
      seg(x, y, x, y + 3 * s);
      seg(x, y, x + s, y + s);
      seg(x, y, x - s, y + s);
      break;
    default:
      break;  // 13 (lines across) is the writers' only; others draw nothing
  }
}

void TZELWing::DrawMarkerWorld(ui::DC& dc, Point2 p, int kind, int s) const {
  ui::Point px;
  WorldToPixel(p, px);
  DrawMarker(dc, px.x, px.y, kind, s);
}

// Takes one corner and the two edge vectors (ax, ay) and (bx, by). The first corner is repeated to
// close the outline, which is not filled.
bool TZELWing::DrawParallelogram(ui::DC& dc, int x, int y, int ax, int ay, int bx, int by) const {
  const std::array<ui::Point, 5> p{
      {{x, y}, {x + ax, y + ay}, {x + ax + bx, y + ay + by}, {x + bx, y + by}, {x, y}}};
  dc.Polyline(p);
  return true;
}

// --- Lines and clipping ---

bool TZELWing::LineWorld(ui::DC& dc, Point2 p, Point2 q, bool clip) const {
  // The points are copies, so clipping leaves the caller's values alone. False means that nothing
  // of the segment is in the window and nothing was drawn.
  if (clip && !ClipToWindow(p, q)) return false;
  ui::Point a;
  ui::Point b;
  WorldToPixel(p, a);
  WorldToPixel(q, b);
  dc.Line(a.x, a.y, b.x, b.y);
  return true;
}

// Changes the points in place. A segment with both ends inside is kept as it is; any other is cut
// to the window less one pixel on each side.
bool TZELWing::ClipToWindow(Point2& p, Point2& q) const {
  if (InsideWorld(p) && InsideWorld(q)) return true;
  const WorldRect& w = worldWindow;
  return ClipSegmentToRect(w.xmin + unitsPerPixel.x, w.xmax - unitsPerPixel.x,
                           w.ymin + unitsPerPixel.y, w.ymax - unitsPerPixel.y, p, q, false);
}

// Trims a range to the data box and tells whether anything is left; low must not exceed high. For
// a box from 0 to 10, the range -5 to 12 becomes 0 to 10, while 11 to 15 gives false with high
// already changed. Without a box it returns true and changes nothing.
bool TZELWing::ClipRangeToDataBox(bool horizontal, Point2& low, Point2& high) const {
  if (!dataBoxInUse) return true;
  if (horizontal) {
    if (low.x < dataBox.xmin) low.x = dataBox.xmin;
    if (high.x > dataBox.xmax) high.x = dataBox.xmax;
    return !(high.x < dataBox.xmin || low.x > dataBox.xmax);
  }
  if (low.y < dataBox.ymin) low.y = dataBox.ymin;
  if (high.y > dataBox.ymax) high.y = dataBox.ymax;
  return !(high.y < dataBox.ymin || low.y > dataBox.ymax);
}

// --- Arcs and arrowheads ---

bool TZELWing::ArcWorld(ui::DC& dc, Point2 c, Real r, Real a0, Real a1) const {
  // Radii far larger than the window give coordinates beyond what a device takes, so each value is
  // limited before use.
  auto clampPx = [](Real v) { return ui::ClampCoord(RoundToInt(v)); };
  const int left = clampPx(WorldToPixelXReal(c.x - r));
  const int top = clampPx(WorldToPixelYReal(c.y + r));
  const int right = clampPx(WorldToPixelXReal(c.x + r)) + 1;
  const int bottom = clampPx(WorldToPixelYReal(c.y - r)) + 1;
  // A whole turn has the same start and end point, which does not describe an arc clearly, so it
  // is drawn as an ellipse. The hollow brush keeps its inside unpainted.
  if (std::fabs(a1 - a0 - 2 * Pi) < TinyTolerance) {
    const ui::Brush old = dc.SelectBrush(ui::Brush::HollowBrush());
    dc.Ellipse(left, top, right, bottom);
    dc.SelectBrush(old);
    return true;
  }
  const int x0 = clampPx(WorldToPixelXReal(c.x + r * std::cos(a0)));
  const int y0 = clampPx(WorldToPixelYReal(c.y + r * std::sin(a0)));
  const int x1 = clampPx(WorldToPixelXReal(c.x + r * std::cos(a1)));
  const int y1 = clampPx(WorldToPixelYReal(c.y + r * std::sin(a1)));
  dc.Arc(left, top, right, bottom, x0, y0, x1, y1);
  return true;
}

// Adds the graph's aspect and spread to the free function. The barbs are offsets, to which the
// caller adds the position of the tip.
bool TZELWing::ArrowBarbs(Point2 d, Real length, Point2& barb1, Point2& barb2) const {
  return ::ArrowBarbs(d, length, aspect, arrowSpread, barb1, barb2);
}

void TZELWing::DrawArrowHead(ui::DC& dc, Point2 barb1, Point2 tip, Point2 barb2, bool solid,
                             PenSpec pen, int styleCode) {
  // An open head is two lines, each from a barb to the tip, sent to the writer or the device.
  if (!solid) {
    if (svgExport) {
      SvgLine(barb1, tip, pen, styleCode);
      SvgLine(barb2, tip, pen, styleCode);
    } else if (epsExport) {
      EpsLine(barb1, tip, pen, styleCode);
      EpsLine(barb2, tip, pen, styleCode);
    } else {
      LineWorld(dc, barb1, tip, false);
      LineWorld(dc, barb2, tip, false);
    }
    return;
  }
  // A solid head needs an outline of at least 1 for the writers; pen is a copy, so the caller's
  // spec is unchanged.
  if (pen.width == 0) pen.width = 1;
  const ColorRef color = PaletteColor(pen.index);
  if (epsExport) {
    if (exportSink) {
      // The EPS writer takes world points, while the SVG writer and the device below take pixels,
      // hence the conversion between the two branches.
      const std::array<Point2, 3> p{barb1, tip, barb2};
      exportSink->EpsPolygon(p, false, color, pen.width, color);
    }
    return;
  }
  std::array<ui::Point, 3> p{};
  WorldToPixel(barb1, p[0]);
  WorldToPixel(tip, p[1]);
  WorldToPixel(barb2, p[2]);
  if (svgExport) {
    if (exportSink) exportSink->SvgPolygon(p, false, color, pen.width, color);
    return;
  }
  // Filled with the brush the caller has selected, which the axis methods do just before the call.
  dc.Polygon(p);
}

// --- Frame ---

void TZELWing::DrawFrame(ui::DC& dc) {
  if (!printSpecs.frameImage) return;
  if (exportSink) {
    // Set whenever a framed image goes to a writer, whichever format is on. The base class then
    // draws the frame on the device too.
    exportFramed = true;
    // The screen's frame: a rectangle around the whole drawing, its pen
    // along the outermost rows and columns of pixels.
    const ui::Rect box{0, 0, drawWidth, drawHeight};
    const int width = framePenWidth + 1;
    if (svgExport) exportSink->SvgRectangle(box, true, 0, width, 0);
    if (epsExport) exportSink->EpsRectangle(box, true, 0, width, 0);
    if (texExport) exportSink->TeXFrame();
  }
  TZELWin::DrawFrame(dc);
}

// --- Text ---

bool TZELWing::PlaceText(ui::DC& dc, std::string& text, Point2& p, int hAlign, int vAlign,
                         ui::Rect& box) const {
  // The minus signs are replaced in the caller's string before it is measured, so the box fits the
  // characters that are drawn later.
  if (minusOn) {
    for (char& c : text)
      if (c == '-') c = static_cast<char>(static_cast<unsigned char>(minusCharCode));
  }
  int px = 0;
  int py = 0;
  WorldToPixelXClip(p.x, px);
  WorldToPixelYClip(p.y, py);
  const ui::Size ext = dc.GetTextExtent(text);
  // An alignment of -1 puts the text left of or below the point, 0 centres it and 1 puts it right
  // of or above. For px = 100 and a width of 30, left is 70, 85 or 100; for py = 200 and a height
  // of 12, top is 200, 194 or 188.
  const int left = px + (hAlign - 1) * ext.cx / 2;
  const int top = py - (vAlign + 1) * ext.cy / 2;
  box = {left, top, left + ext.cx, top + ext.cy};
  // From here on p is the top left corner in world coordinates, so a caller that needs the anchor
  // must save it. Box and p are set even when the result is false, which means that the text
  // doesn't fit in the drawing area.
  p = {PixelToWorldX(left), PixelToWorldY(top)};
  return left >= drawOriginX && top >= drawOriginY && box.right < drawOriginX + drawWidth &&
         box.bottom < drawOriginY + drawHeight;
}

void TZELWing::PutTextTopLeft(ui::DC& dc, std::string_view text, const ui::Rect& box,
                              ColorRef color, int fontSlot, const ColorRef* background) {
  dc.SetTextAlign(ui::HAlign::Left, ui::VAlign::Top);
  // A metafile gets a painted background only if withBackColor asks for it. The writers follow the
  // same decision, as they are passed a null background otherwise.
  const bool opaque = background && (!metafileMode || withBackColor);
  if (opaque) {
    dc.SetBkMode(ui::BkMode::Opaque);
    dc.SetBkColor(*background);
  } else {
    dc.SetBkMode(ui::BkMode::Transparent);
  }
  dc.SetTextColor(color);
  // Alignment 1, -1 means that the text extends right and down from the point, which matches the
  // corner of the box.
  PutText(dc, box.left, box.top, text, color, fontSlot, 1, -1, opaque ? background : nullptr,
          false);
}

void TZELWing::PutText(ui::DC& dc, int x, int y, std::string_view text, ColorRef color,
                       int fontSlot, int hAlign, int vAlign, const ColorRef* background,
                       bool math) {
  // The first export mode that applies takes the text. On the device only position and text are
  // used, so the caller must have set font, alignment, colours and background mode.
  if (svgExport) {
    SvgText({x, y}, text, color, fontSlot, hAlign, vAlign, background);
  } else if (epsExport) {
    EpsText({x, y}, text, color, fontSlot, hAlign, vAlign, background);
  } else if (texExport && !math && exportSink) {
    // In the slot's font, as the other formats set it.
    exportSink->TeXText({x, y}, text, fontSlot, hAlign, vAlign);
  } else if (texExport) {
    // Builds TeX's position letters, naming the edge that touches the point: hAlign -1 with vAlign
    // 1 gives "[rb]". A zero adds no letter.
    std::string letters = "[";
    if (hAlign < 0) letters += 'r';
    if (hAlign > 0) letters += 'l';
    if (vAlign < 0) letters += 't';
    if (vAlign > 0) letters += 'b';
    letters += ']';
    TeXPut(text, letters, {PixelToWorldX(x), PixelToWorldY(y)}, math);
  } else {
    dc.TextOut(x, y, text);
  }
}

// --- Export dispatch points ---

void TZELWing::TeXRule(Point2 a, Point2 b, bool onlyInside) {
  if (!exportSink) return;
  // With onlyInside a rule that has an end outside the window is dropped whole, not shortened.
  if (onlyInside && !(PointInWorldRect(a, worldWindow) && PointInWorldRect(b, worldWindow))) return;
  exportSink->TeXRule(a, b);
}
void TZELWing::TeXPut(std::string_view text, std::string_view letters, Point2 p, bool math) {
  if (exportSink) exportSink->TeXPut(text, letters, p, math);
}
void TZELWing::TeXSymbol(Point2 p, int size, bool circle) {
  if (exportSink) exportSink->TeXSymbol(p, size, circle);
}
void TZELWing::TeXArrow(Point2 from, Point2 to, bool solid) {
  if (exportSink) exportSink->TeXArrow(from, to, solid);
}
void TZELWing::ExportPenGaps() {
  if (!exportSink) return;
  // In the opaque mode the screen paints a styled pen's gaps in the
  // background colour; a page drawn without a context shows through them.
  const bool opaque = exportDC && exportDC->State().bkMode == ui::BkMode::Opaque &&
                      exportDC->State().rop2 == ui::Rop2::CopyPen;
  // An empty value is passed on as well, so that a gap colour set for an earlier line does not
  // carry over to this one.
  exportSink->SetPenGaps(opaque ? std::optional<ColorRef>(ui::PlainColor(exportDC->State().bkColor))
                                : std::nullopt);
}
void TZELWing::SvgLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode) {
  // Done before each line, since the context's background mode and colour may have changed since
  // the last one.
  ExportPenGaps();
  if (exportSink) exportSink->SvgLine(a, b, pen, styleCode);
}
void TZELWing::SvgCrossPath(ui::Point c, int halfSize, ColorRef color, int width) {
  if (exportSink) exportSink->SvgCrossPath(c, halfSize, color, width);
}
void TZELWing::SvgText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
                       int vAlign, const ColorRef* background) {
  if (exportSink) exportSink->SvgText(p, text, color, fontSlot, hAlign, vAlign, background);
}
void TZELWing::EpsLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode) {
  ExportPenGaps();
  if (exportSink) exportSink->EpsLine(a, b, pen, styleCode);
}
void TZELWing::EpsText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
                       int vAlign, const ColorRef* background) {
  if (exportSink) exportSink->EpsText(p, text, color, fontSlot, hAlign, vAlign, background);
}
void TZELWing::EpsComment(std::string_view text) {
  // Serves both EPS and TeX; an SVG export gets no comments.
  if (exportSink && (epsExport || texExport)) exportSink->EpsComment(text);
}
