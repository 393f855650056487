// Grid, axes, ticks, tick labels, axis names and the tick note.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "graphics/tzelwing.h"
#include "platform/resources.h"

namespace {

// Selects a pen and a brush for one drawing step and puts the old ones back.
class PenScope {
 public:
  // SelectPen hands back the pen that was in use, which is kept in old_ until the destructor
  // selects it again. Scopes may nest: DrawAxisLine style callers can open one inside another as
  // long as they end in reverse order, which block scope ensures.
  PenScope(ui::DC& dc, const ui::Pen& pen) : dc_(dc), old_(dc.SelectPen(pen)) {}
  ~PenScope() { dc_.SelectPen(old_); }
  // A copy would run the destructor twice and select the old pen a second time, perhaps in the
  // middle of another drawing step.
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  ui::DC& dc_;
  ui::Pen old_;
};

// Tells a labelled (major) tick from a minor one. A freq of 0 or 1 makes every tick major and also
// keeps the remainder from dividing by zero. Negative indices work: with freq 5, -10 gives
// remainder 0 and is major, -7 gives -2 and is minor.
bool MultipleOf(long long r, int freq) {
  return freq < 2 || r % freq == 0;
}

}  // namespace

// --- Whole coordinate system ---

void TZELWing::DrawAxesAndGrid(ui::DC& dc) {
  // With all three switched off nothing below runs, so the ticks are not adjusted, gridRefresh
  // keeps its value and a tick note that is due stays due.
  if (!axesOn && !gridDots && gridFlags == 0) return;
  const bool blackWhite = printing && !printSpecs.colorPrinter;
  const int mult = metafileMode ? penMultiplier : 1;

  int axesIndex = blackWhite ? 0 : colorRoles[kRoleAxes];
  // The entry the screen shows (ContrastColor's choice), so that the
  // writers, which take the pen's entry, draw the axes in the same colour.
  if (!printing && axesIndex == colorRoles[kRoleBackground]) axesIndex = axesIndex == 0 ? 1 : 0;
  const ColorRef axesColor = blackWhite ? PaletteColor(0) : ContrastColor(axesIndex);
  // Widths are scaled by mult here, once, and the same number goes into the device pen and into
  // the PenSpec for the writers. Scaling again further down would count the multiplier twice.
  const int axesWidth = (printing ? axesPenPrinted : axesPenScreen) * mult;
  const ui::Pen axesPen{axesColor, axesWidth, ui::PenStyle::Solid};
  const ui::Brush axesBrush = ui::Brush::SolidOf(axesColor);
  const PenSpec axesSpec{static_cast<std::int16_t>(axesIndex), static_cast<std::int16_t>(axesWidth),
                         kStyleSolid};

  const int gridIndex = blackWhite ? 0 : colorRoles[kRoleGridlines];
  const ColorRef gridColor = PaletteColor(gridIndex);
  const int major = (printing ? gridPenPrinted : gridPenScreen) * mult;
  // Minor lines are one unit thinner than major ones, but at least one unit wide. The multiplier
  // is divided out first and put back afterwards: a grid pen of 3 with mult 4 gives major 12 and
  // minor (12 / 4 - 1) * 4 = 8, while a grid pen of 1 gives 4 for both.
  const int minor = std::max(1, major / mult - 1) * mult;
  // One style code for the device and every writer: dotted stays dotted.
  const int gridStyle = (gridFlags & kGridDotted) ? kStyleDotted : kStyleSolid;
  const ui::Pen majorPen{gridColor, major, DevicePenStyle(gridStyle)};
  const ui::Pen minorPen{gridColor, minor, DevicePenStyle(gridStyle)};
  const PenSpec majorSpec{static_cast<std::int16_t>(gridIndex), static_cast<std::int16_t>(major),
                          static_cast<std::int16_t>(gridStyle)};
  const PenSpec minorSpec{static_cast<std::int16_t>(gridIndex), static_cast<std::int16_t>(minor),
                          static_cast<std::int16_t>(gridStyle)};

  // Comes before the first drawing step because the grid, the marks and both axes all loop over
  // the same tick range, origin and interval; a change between two of those steps would put lines
  // and ticks out of register.
  AdjustTicks();

  // TeXRule is given two end points and no style, so the dotted style is set on the writer around
  // the grid calls. It has to go back to solid before the marks and axes, which would otherwise
  // come out dotted.
  const bool texDotted = texExport && gridStyle == kStyleDotted && exportSink;
  if (texDotted) exportSink->TeXLineStyle(kStyleDotted);
  DrawGridLines(dc, majorPen, minorPen, majorSpec, gridStyle, minorSpec, gridStyle);
  DrawPolarGrid(dc, majorPen, majorSpec, gridStyle);
  if (texDotted) exportSink->TeXLineStyle(kStyleSolid);
  DrawGridMarks(dc, majorPen, majorSpec, gridStyle);
  // The axes follow the grid so that they paint over the grid lines they share a place with.
  DrawXAxis(dc, axesPen, axesBrush, axesSpec, kStyleSolid);
  DrawYAxis(dc, axesPen, axesBrush, axesSpec, kStyleSolid);
  // With labelsOnTop set, DrawTickLabels draws the names instead, after the labels; testing the
  // flag in both places keeps them from being drawn twice.
  if (!labelsOnTop) DrawAxisNames(dc);
  gridRefresh = false;
  ShowTickNote(dc);
}

// --- Grid ---

void TZELWing::DrawGridLines(ui::DC& dc, const ui::Pen& majorPen, const ui::Pen& minorPen,
                             const PenSpec& majorSpec, int majorStyle, const PenSpec& minorSpec,
                             int minorStyle) {
  if (!(gridFlags & kGridRectangular)) return;
  const WorldRect& win = dataBoxInUse ? dataBox : worldWindow;
  const bool q1 = gridFlags & kGridQuadrant1;
  const bool q2 = gridFlags & kGridQuadrant2;
  const bool q3 = gridFlags & kGridQuadrant3;
  const bool q4 = gridFlags & kGridQuadrant4;

  // Sends one grid line to a single target: the first export mode that is on, or else the device.
  // A printed minor line uses the major pen, so both kinds have the same width on paper. The TeX
  // call drops a line with an end outside the world window.
  auto drawLine = [&](Point2 a, Point2 b, bool isMinor) {
    if (texExport) {
      TeXRule(a, b, true);
    } else if (svgExport) {
      SvgLine(a, b, isMinor ? minorSpec : majorSpec, isMinor ? minorStyle : majorStyle);
    } else if (epsExport) {
      EpsLine(a, b, isMinor ? minorSpec : majorSpec, isMinor ? minorStyle : majorStyle);
    } else {
      PenScope pen(dc, isMinor && !printing ? minorPen : majorPen);
      LineWorld(dc, a, b, false);
    }
  };

  // Horizontal lines; index 0 belongs to both blocks.
  const Real e = halfWidths.x * 0.002L;
  // Draws the horizontal lines r0 to r1 between x0 and x1. The x range is cut to the data box
  // once, as it is the same for each row; the zero y values are placeholders that a horizontal cut
  // doesn't read. If nothing of the range is left, no row is drawn.
  auto rows = [&](long long r0, long long r1, Real x0, Real x1) {
    Point2 lo{x0, 0};
    Point2 hi{x1, 0};
    if (!ClipRangeToDataBox(true, lo, hi)) return;
    for (long long r = r0; r <= r1; ++r) {
      const Real y = tickOrigin.y + r * tickInterval.y;
      // Written as a negated comparison so that a NaN is skipped too. A line exactly on the lower
      // edge is left out.
      if (!(y > win.ymin)) continue;
      drawLine({lo.x, y}, {hi.x, y}, !MultipleOf(r, labelFrequency[1]));
    }
  };
  // The rows from the first tick up to 0 serve quadrants 3 and 4. Each quadrant switched on
  // extends the lines to its side of the window, otherwise they stop at x = 0: with only quadrant
  // 4 on they run from 0 to xmax - e. The inset e is 0.2 percent of the half width, 0.02 for a
  // half width of 10.
  if ((q3 || q4) && yFirstTick < 0)
    rows(yFirstTick, 0, q3 ? win.xmin + e : 0, q4 ? win.xmax - e : 0);
  if ((q1 || q2) && yLastTick >= 1)
    rows(0, yLastTick, q2 ? win.xmin + e : 0, q1 ? win.xmax - e : 0);

  const Real f = halfWidths.y * 0.002L;
  // The same scheme as rows with the axes exchanged: the y range is cut once and the tick index
  // gives x.
  auto columns = [&](long long r0, long long r1, Real y0, Real y1) {
    Point2 lo{0, y0};
    Point2 hi{0, y1};
    if (!ClipRangeToDataBox(false, lo, hi)) return;
    for (long long r = r0; r <= r1; ++r) {
      const Real x = tickOrigin.x + r * tickInterval.x;
      if (!(x > win.xmin)) continue;
      drawLine({x, lo.y}, {x, hi.y}, !MultipleOf(r, labelFrequency[0]));
    }
  };
  // Columns left of the origin serve quadrants 2 and 3: quadrant 3 extends them down, quadrant 2
  // up. The block after this one does the same for 4 and 1 on the right.
  if ((q2 || q3) && xFirstTick < 0)
    columns(xFirstTick, 0, q3 ? win.ymin + f : 0, q2 ? win.ymax - f : 0);
  if ((q1 || q4) && xLastTick >= 1)
    columns(0, xLastTick, q4 ? win.ymin + f : 0, q1 ? win.ymax - f : 0);
}

void TZELWing::DrawGridMarks(ui::DC& dc, const ui::Pen& pen, const PenSpec& spec, int styleCode) {
  (void)styleCode;
  if (!gridDots) return;
  const WorldRect& win = dataBoxInUse ? dataBox : worldWindow;
  // The half lengths of the mark are turned into pixels once, so all marks have the same size
  // wherever they fall on the pixel raster.
  const int hx = PixelSpan(halfMark.x * pixelsPerUnit.x);
  const int hy = PixelSpan(halfMark.y * pixelsPerUnit.y);
  // Lengthens the start of both strokes for thick pens: width 1 adds nothing, width 3 adds 4
  // pixels.
  const int g = 2 * pen.width - 2;
  PenScope scope(dc, pen);
  for (long long r = yFirstTick; r <= yLastTick; ++r) {
    const Real y = tickOrigin.y + r * tickInterval.y;
    // Marks on the upper or lower edge are left out, while those on the left or right edge are
    // kept, as the x test below includes both bounds.
    if (!(y > win.ymin && y < win.ymax)) continue;
    for (long long c = xFirstTick; c <= xLastTick; ++c) {
      const Real x = tickOrigin.x + c * tickInterval.x;
      if (!(x >= win.xmin && x <= win.xmax)) continue;
      ui::Point p;
      WorldToPixel({x, y}, p);
      if (texExport) {
        TeXSymbol({x, y}, 0, false);
      } else if (svgExport) {
        SvgCrossPath(p, hx, PaletteColor(spec.index), spec.width);
      } else if (epsExport) {
        // The same plus as the SVG mark, so the EPS grid keeps its marks.
        if (exportSink) {
          // Both arms measure hx pixels, as in the SVG mark, which has a single half size. Each
          // direction is converted with its own scale, so the plus keeps equal arms when x and y
          // have different units per pixel.
          const Real ux = hx * unitsPerPixel.x;
          const std::array<Point2, 4> plus{Point2{x - ux, y}, Point2{x + ux, y},
                                           Point2{x, y - hx * unitsPerPixel.y},
                                           Point2{x, y + hx * unitsPerPixel.y}};
          // The four letters go with the four points in order: the first two points form the
          // horizontal stroke, the last two the vertical one.
          exportSink->EpsStrokePath(plus, PaletteColor(spec.index), spec.width, "MLML");
        }
      } else {
        // The end pixel of a line is not drawn, so the + 1 makes the stroke reach p.x + hx and
        // match the other side.
        dc.Line(p.x - hx - g, p.y, p.x + hx + 1, p.y);
        dc.Line(p.x, p.y - hy - g, p.x, p.y + hy + 1);
      }
    }
  }
}

// Draws circles about the origin at multiples of the x tick interval, then rays that divide the
// full turn into polarSectors parts. AngleRange and DistanceRange supply the angles and distances
// that bound both loops, so the work depends on what the window shows rather than on how far it
// lies from the origin.
void TZELWing::DrawPolarGrid(ui::DC& dc, const ui::Pen& pen, const PenSpec& spec, int styleCode) {
  if (!(gridFlags & kGridPolar)) return;
  const WorldRect& win = dataBoxInUse ? dataBox : worldWindow;
  Real a0 = 0;
  Real a1 = 0;
  Real d0 = 0;
  Real d1 = 0;
  const bool inside = AngleRange(win, Origin2, a0, a1);
  DistanceRange(win, Origin2, d0, d1);
  PenScope scope(dc, pen);

  const Real step = tickInterval.x;
  // Only the circles that cross the window: about its diagonal over the
  // step, which the tick rule keeps small.
  if (step > 0 && std::isfinite(d1 / step) && d1 / step < 1e9L) {
    // Circles are outlines; the brush in use is put back after the loop so that later shapes are
    // filled as before.
    const ui::Brush old = dc.SelectBrush(ui::Brush::HollowBrush());
    // One more than the last whole step, because the test inside the loop settles the bounds. With
    // step 2, d0 = 3 and d1 = 9, k runs from 2 to 5: radii 4, 6 and 8 are drawn and 10 is
    // rejected. A d0 of 0 starts at k = 1, so there is no circle of radius 0.
    const long long k1 = static_cast<long long>(std::floor(d1 / step)) + 1;
    for (long long k = static_cast<long long>(std::floor(d0 / step)) + 1; k <= k1; ++k) {
      const Real r = k * step;
      if (!(d0 < r && r < d1)) continue;
      // The writers draw the circles too, so an export shows the grid the
      // window shows.
      if ((svgExport || epsExport) && exportSink) ExportPenGaps();
      if (svgExport && exportSink) {
        exportSink->SvgArc(Origin2, r, a0, a1, spec, styleCode);
      } else if (epsExport && exportSink) {
        exportSink->EpsArc(Origin2, r, a0, a1, spec, styleCode);
      } else {
        ArcWorld(dc, Origin2, r, a0, a1);
      }
    }
    dc.SelectBrush(old);
  }

  // No sectors means no rays, and the division below needs a count of at least 1.
  if (polarSectors < 1) return;
  const Real s = 2 * Pi / polarSectors;
  if (inside) a1 = 2 * Pi;
  // Must precede the conversions to long long, which have no defined result for an infinite or NaN
  // value.
  if (!std::isfinite(a0) || !std::isfinite(a1)) return;
  // The first ray beyond a0 and the last one not beyond a1. With 12 sectors s is about 0.524, so
  // a0 = 0.6 and a1 = 1.8 give k0 = 2 and k1 = 3, the rays at 60 and 90 degrees.
  long long k0 = static_cast<long long>(std::floor(a0 / s)) + 1;
  const long long k1 = static_cast<long long>(std::floor(a1 / s));
  // The first index is always past a0, so the ray at angle 0 is missed when a0 lies below the
  // first sector line. It is added back here for even values of axesKind only.
  if (k0 == 1 && axesKind % 2 == 0) k0 = 0;
  const WorldRect& w = worldWindow;
  for (long long k = k0; k <= k1; ++k) {
    Point2 p = Origin2;
    // The ray is made long enough to reach the greatest distance d1 and is then cut to the window
    // less one pixel on each side. A ray that misses this rectangle is skipped.
    Point2 q{d1 * std::cos(k * s), d1 * std::sin(k * s)};
    if (!ClipSegmentToRect(w.xmin + unitsPerPixel.x, w.xmax - unitsPerPixel.x,
                           w.ymin + unitsPerPixel.y, w.ymax - unitsPerPixel.y, p, q, false))
      continue;
    if (svgExport) {
      SvgLine(p, q, spec, styleCode);
    } else if (epsExport) {
      EpsLine(p, q, spec, styleCode);
    } else {
      LineWorld(dc, p, q, false);
    }
  }
}

// --- Axes ---

namespace {
// The polar kind has an x axis but no y axis, which is why it is tested here and not in
// HasYAxisKind.
bool HasXAxisKind(int kind) {
  return kind == kAxesX || kind == kAxesBoth || kind == kAxesPolar;
}
bool HasYAxisKind(int kind) {
  return kind == kAxesY || kind == kAxesBoth;
}
}  // namespace

// The axis shows only if the line y = 0 can be placed in the window and, with a data box in use,
// also lies within the box, edges included. Drawing and label code both ask this method, so that
// they agree; py is not needed here.
bool TZELWing::XAxisShown() const {
  int py = 0;
  if (!axesOn || !HasXAxisKind(axesKind) || !WorldToPixelYClip(0, py)) return false;
  return !dataBoxInUse || (dataBox.ymin <= 0 && 0 <= dataBox.ymax);
}

bool TZELWing::YAxisShown() const {
  int px = 0;
  if (!axesOn || !HasYAxisKind(axesKind) || !WorldToPixelXClip(0, px)) return false;
  return !dataBoxInUse || (dataBox.xmin <= 0 && 0 <= dataBox.xmax);
}

// Keeps ticks and labels to the part of the axis that is drawn. When the masked flags equal 17 the
// axis lines start at 0, so negative indices are dropped; the polar x axis also drops index 0.
// From a first tick of -5 this gives 0 and 1 respectively, while a first tick of 3 is kept in both
// cases.
long long TZELWing::FirstTickShown(bool xAxis) const {
  long long first = xAxis ? xFirstTick : yFirstTick;
  if ((gridFlags & 31) == 17) first = std::max(first, 0LL);
  if (xAxis && axesKind == kAxesPolar) first = std::max(first, 1LL);
  return first;
}

// Gives the anchor of a label before DrawXTickLabel or DrawYTickLabel adds its gap of a few
// pixels. Normally it lies half a tick below or left of the axis. With the scale on the border it
// moves to the edge of the data box, half a tick further out when printing, or to the edge of the
// window if no box is used.
Point2 TZELWing::BorderLabelPoint(bool xAxis, Real value) const {
  const bool border = scaleFlags & kScaleOnBorder;
  if (xAxis) {
    Real y = -halfTick.y;
    if (border) y = dataBoxInUse ? dataBox.ymin - (printing ? halfTick.y : 0) : worldWindow.ymin;
    return {value, y};
  }
  Real x = -halfTick.x;
  if (border) x = dataBoxInUse ? dataBox.xmin - (printing ? halfTick.x : 0) : worldWindow.xmin;
  return {x, value};
}

void TZELWing::DrawXAxis(ui::DC& dc, const ui::Pen& pen, const ui::Brush& brush,
                         const PenSpec& spec, int styleCode) {
  const bool onBorder = scaleFlags & kScaleOnBorder;
  const bool shown = XAxisShown();
  const WorldRect& win = dataBoxInUse ? dataBox : worldWindow;
  PenScope scope(dc, pen);
  if (shown) {
    Point2 a{win.xmin + halfWidths.x * 0.002L, 0};
    Point2 b{win.xmax - halfWidths.x * 0.002L, 0};
    // In these two modes the line starts at the origin, in step with FirstTickShown, which drops
    // the ticks left of it.
    if ((gridFlags & 31) == 17 || axesKind == kAxesPolar) a.x = std::max(a.x, Real{0});
    ClipRangeToDataBox(true, a, b);
    EpsComment("x axis begin");
    if (texExport) TeXRule(a, b, false);
    if (svgExport) SvgLine(a, b, spec, styleCode);
    if (epsExport) EpsLine(a, b, spec, styleCode);
    // The device line is drawn in addition to the writer's line, unlike in DrawGridLines, where
    // the device is used only when no export mode is on.
    LineWorld(dc, a, b, false);
    if (arrowsOn) {
      const Real step = unitsPerPixel.x * (metafileMode ? penMultiplier : 1);
      // The tip sits one pixel short of the line's end, or one scaled pixel in a metafile, so the
      // head stays inside the window edge.
      const Point2 tip{b.x - step, 0};
      if (texExport) TeXArrow({tip.x - arrowLengthWorld, 0}, tip, solidArrows);
      Point2 b1;
      Point2 b2;
      // The barbs come back as offsets, which is why the tip is added to each. A false result
      // means there is no head to draw, and the axis stays a plain line.
      if (ArrowBarbs({arrowLengthWorld, 0}, arrowLengthWorld, b1, b2)) {
        const ui::Brush old = dc.SelectBrush(brush);
        DrawArrowHead(dc, {tip.x + b1.x, tip.y + b1.y}, tip, {tip.x + b2.x, tip.y + b2.y},
                      solidArrows, spec, styleCode);
        dc.SelectBrush(old);
      }
    }
    EpsComment("x axis end");
    if (ticksOn) {
      EpsComment("x-ticks begin");
      int py = 0;
      WorldToPixelYClip(0, py);
      const int t = PixelSpan(halfTick.y * pixelsPerUnit.y);
      // The stroke runs upwards and its last pixel is not drawn, so the top is set one pixel
      // further. With py = 100 and t = 3 it goes from 103 to 96 and covers 97 to 103, evenly about
      // the axis.
      int top = py - t - 1;
      int bottom = py + t;
      if (dataBoxInUse) {
        // Cuts the tick to the data box in pixels. If nothing remains, top is no longer above
        // bottom and the device line is skipped below.
        top = std::max(top, dataBoxPixels.top);
        bottom = std::min(bottom, dataBoxPixels.bottom);
      }
      for (long long r = FirstTickShown(true); r <= xLastTick; ++r) {
        const Real x = tickOrigin.x + r * tickInterval.x;
        // The tick at 0 would lie on the y axis, so it is drawn only when the x axis stands alone.
        // The test uses a tolerance because the sum of origin and multiples may miss 0 slightly. A
        // nonzero gridDialogKind suppresses all ticks.
        if (!(std::fabs(x) > SmallTolerance || axesKind == kAxesX) || gridDialogKind != 0) continue;
        Point2 lo{x, -halfTick.y};
        Point2 hi{x, halfTick.y};
        if (texExport && ClipRangeToDataBox(false, lo, hi)) TeXRule(lo, hi, false);
        if (svgExport) SvgLine({x, -halfTick.y}, {x, halfTick.y}, spec, styleCode);
        if (epsExport) EpsLine({x, -halfTick.y}, {x, halfTick.y}, spec, styleCode);
        const int px = WorldToPixelX(x);
        if (top < bottom) dc.Line(px, bottom, px, top);
      }
      EpsComment("x-ticks end");
    }
  }
  // Labels come from here or from DrawTickLabels, depending on xLabelsWithAxis, never from both. A
  // scale on the border does not need a visible axis.
  if (xLabelsWithAxis && (shown || onBorder)) DrawTickLabelRow(dc, true, onBorder);
}

// Mirrors DrawXAxis with the directions exchanged, and changes to one usually belong in the other.
// The y axis has two extra conditions: yTicksOn must be set for its ticks and for its labels.
void TZELWing::DrawYAxis(ui::DC& dc, const ui::Pen& pen, const ui::Brush& brush,
                         const PenSpec& spec, int styleCode) {
  const bool onBorder = scaleFlags & kScaleOnBorder;
  const bool shown = YAxisShown();
  const WorldRect& win = dataBoxInUse ? dataBox : worldWindow;
  PenScope scope(dc, pen);
  if (shown) {
    Point2 a{0, win.ymin + halfWidths.y * 0.002L};
    Point2 b{0, win.ymax - halfWidths.y * 0.002L};
    // No polar case is needed, since YAxisShown is false for that kind.
    if ((gridFlags & 31) == 17) a.y = std::max(a.y, Real{0});
    ClipRangeToDataBox(false, a, b);
    EpsComment("y axis begin");
    if (texExport) TeXRule(a, b, false);
    if (svgExport) SvgLine(a, b, spec, styleCode);
    if (epsExport) EpsLine(a, b, spec, styleCode);
    LineWorld(dc, a, b, false);
    if (arrowsOn) {
      const Real step = unitsPerPixel.y * (metafileMode ? penMultiplier : 1);
      const Point2 tip{0, b.y - step};
      // arrowLengthWorld is measured in x units; aspect converts it to y units so that both axes
      // get heads of the same apparent length.
      if (texExport) TeXArrow({0, tip.y - arrowLengthWorld * aspect}, tip, solidArrows);
      Point2 b1;
      Point2 b2;
      if (ArrowBarbs({0, arrowLengthWorld * aspect}, arrowLengthWorld, b1, b2)) {
        const ui::Brush old = dc.SelectBrush(brush);
        DrawArrowHead(dc, {tip.x + b1.x, tip.y + b1.y}, tip, {tip.x + b2.x, tip.y + b2.y},
                      solidArrows, spec, styleCode);
        dc.SelectBrush(old);
      }
    }
    EpsComment("y axis end");
    if (ticksOn && yTicksOn) {
      EpsComment("y-ticks begin");
      int px = 0;
      WorldToPixelXClip(0, px);
      const int t = PixelSpan(halfTick.x * pixelsPerUnit.x);
      // Drawn from left to right here, so the extra pixel for the undrawn end is on the right: px
      // = 50 and t = 3 run from 47 to 54 and cover 47 to 53. The data box limit gets the same + 1.
      int left = px - t;
      int right = px + t + 1;
      if (dataBoxInUse) {
        left = std::max(left, dataBoxPixels.left);
        right = std::min(right, dataBoxPixels.right + 1);
      }
      for (long long r = FirstTickShown(false); r <= yLastTick; ++r) {
        const Real y = tickOrigin.y + r * tickInterval.y;
        if (!(std::fabs(y) > SmallTolerance || axesKind == kAxesY) || gridDialogKind != 0) continue;
        Point2 lo{-halfTick.x, y};
        Point2 hi{halfTick.x, y};
        if (texExport && ClipRangeToDataBox(true, lo, hi)) TeXRule(lo, hi, false);
        if (svgExport) SvgLine({-halfTick.x, y}, {halfTick.x, y}, spec, styleCode);
        if (epsExport) EpsLine({-halfTick.x, y}, {halfTick.x, y}, spec, styleCode);
        const int py = WorldToPixelY(y);
        if (left < right) dc.Line(left, py, right, py);
      }
      EpsComment("y-ticks end");
    }
  }
  if (yLabelsWithAxis && yTicksOn && (shown || onBorder)) DrawTickLabelRow(dc, false, onBorder);
}

// --- Labels ---

void TZELWing::DrawTickLabels(ui::DC& dc) {
  // The font must be selected before any label is placed, because PlaceText measures the text with
  // the font of the device context.
  const ui::Font old = dc.SelectFont(SlotFont(kTickLabelFontSlot));
  if (!xLabelsWithAxis) DrawXTickLabels(dc);
  if (!yLabelsWithAxis) DrawYTickLabels(dc);
  if (originMark && !(scaleFlags & kScaleOnBorder)) {
    std::string text = "O";
    Point2 p{-halfTick.x, -halfTick.y};
    ui::Rect box;
    // Alignment -1, -1 puts the letter below and to the left of the origin, off both axes. It is
    // left out if it doesn't fit.
    if (PlaceText(dc, text, p, -1, -1, box) && RectInsideDataBox(box)) {
      const ColorRef back = RoleColor(labelBackRole);
      PutTextTopLeft(dc, text, box, ContrastColor(colorRoles[kRoleAxes]), kTickLabelFontSlot,
                     &back);
    }
  }
  dc.SelectFont(old);
  if (labelsOnTop) DrawAxisNames(dc);
}

void TZELWing::DrawXTickLabels(ui::DC& dc) {
  if (!(scaleFlags & kScaleX)) return;
  const bool onBorder = scaleFlags & kScaleOnBorder;
  if (!XAxisShown() && !onBorder) return;
  DrawTickLabelRow(dc, true, onBorder);
}

void TZELWing::DrawYTickLabels(ui::DC& dc) {
  if (!(scaleFlags & kScaleY) || !yTicksOn) return;
  const bool onBorder = scaleFlags & kScaleOnBorder;
  if (!YAxisShown() && !onBorder) return;
  DrawTickLabelRow(dc, false, onBorder);
}

// Every labelled tick of one axis. The label at 0 is left out where the
// other axis is shown (it would sit on that axis), except when
// gridDialogKind > 0: then every label is drawn, none clipped to the data box.
// Labels never run into each other: when neighbours would touch, only every
// k-th labelled tick (counted from the origin) keeps its label, with the
// smallest k that leaves a gap between all of them.
void TZELWing::DrawTickLabelRow(ui::DC& dc, bool xAxis, bool onBorder) {
  const ColorRef color = ContrastColor(colorRoles[kRoleAxes]);
  const ColorRef back = RoleColor(dataBoxInUse && onBorder ? kRoleBackground : labelBackRole);
  const bool otherShown = xAxis ? YAxisShown() : XAxisShown();
  const long long last = xAxis ? xLastTick : yLastTick;
  const long long freq = std::max<long long>(1, labelFrequency[xAxis ? 0 : 1]);
  // Places one label, for measuring or for drawing. dataBoxInUse is switched off for this one call
  // when gridDialogKind is at least 1, because the label methods and BorderLabelPoint read that
  // member; it must be put back before anything else is drawn.
  const auto label = [&](long long r) {
    const Real v = xAxis ? tickOrigin.x + r * tickInterval.x : tickOrigin.y + r * tickInterval.y;
    const bool box = dataBoxInUse;
    if (gridDialogKind >= 1) dataBoxInUse = false;
    if (xAxis)
      DrawXTickLabel(dc, BorderLabelPoint(true, v), onBorder, color, 1, &back);
    else
      DrawYTickLabel(dc, BorderLabelPoint(false, v), onBorder, color, 1, &back);
    dataBoxInUse = box;
  };
  // The labelled ticks and the boxes their labels would take.
  struct Slot {
    long long r;
    ui::Rect box;
  };
  std::vector<Slot> slots;
  for (long long r = FirstTickShown(xAxis); r <= last; ++r) {
    if (r % freq != 0) continue;
    const Real v = xAxis ? tickOrigin.x + r * tickInterval.x : tickOrigin.y + r * tickInterval.y;
    if (std::fabs(v) <= SmallTolerance && otherShown && gridDialogKind < 1) continue;
    // First pass: the label methods run as usual, but NoteTickLabelBox stores the box and stops
    // them before they draw. The flag must be off again before the second pass, or no label would
    // appear.
    measuringTickLabels = true;
    measuredTickLabels.clear();
    label(r);
    measuringTickLabels = false;
    // A label that doesn't fit leaves the list empty and gets no slot, so it neither pushes
    // neighbours away nor is tried again.
    if (!measuredTickLabels.empty()) slots.push_back({r, measuredTickLabels.front()});
  }
  measuredTickLabels.clear();
  // A gap of about a blank between labels on a row; stacked labels may touch.
  const int gap = std::max(2, dc.GetTextExtent("0").cx / 2);
  // With a gap of 4, a label ending at 40 collides with one starting at 43 but not with one
  // starting at 44. Boxes must overlap in height as well, so labels stacked along the y axis only
  // collide when they really overlap.
  const auto collide = [&](const ui::Rect& a, const ui::Rect& b) {
    return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom && b.top < a.bottom;
  };
  // Each round compares neighbours among the labels that would remain. With freq 2 and slots at
  // -4, -2, 2 and 4, a collision at stride 1 leads to stride 2, which keeps -4 and 4. The bound on
  // the slot count ends the search even if no stride is clear; an empty list is clear at once.
  long long stride = 1;
  for (;; ++stride) {
    const ui::Rect* previous = nullptr;
    bool clear = true;
    for (const Slot& s : slots) {
      if (s.r % (freq * stride) != 0) continue;
      if (previous && collide(*previous, s.box)) {
        clear = false;
        break;
      }
      previous = &s.box;
    }
    if (clear || stride > static_cast<long long>(slots.size())) break;
  }
  for (const Slot& s : slots)
    if (s.r % (freq * stride) == 0) label(s.r);
}

// Returns true while measuring, which tells the caller to stop before it draws. The box stored is
// the one PlaceText worked out, so measured and drawn positions agree.
bool TZELWing::NoteTickLabelBox(const ui::Rect& box) {
  if (!measuringTickLabels) return false;
  measuredTickLabels.push_back(box);
  return true;
}

bool TZELWing::DrawXTickLabel(ui::DC& dc, Point2 p, bool onBorder, ColorRef textColor, int mode,
                              const ColorRef* background) {
  (void)mode;
  // On the border of the window the label goes above its point, into the picture; otherwise it
  // goes below. The same v sets the direction of the gap of 4 pixels and the text alignment.
  const int v = onBorder && !dataBoxInUse && gridDialogKind == 0 ? 1 : -1;
  p.y += v * 4 * unitsPerPixel.y * (metafileMode ? penMultiplier : 1);
  // Placed by the text the screen shows: TeX's form of a multiple of pi
  // ("3\pi/2") is longer and would push the label off the data box.
  std::string text = FormatTickNumber(p.x, labelPlaces[0], xPi, piCharCode, suffixCharCode, false);
  // PlaceText overwrites p with the corner of the text, but the writers need the point the label
  // was aligned to, so it is saved first.
  const Point2 anchor = p;
  ui::Rect box;
  if (!PlaceText(dc, text, p, 0, v, box) || !RectInsideDataBox(box)) return false;
  if (NoteTickLabelBox(box)) return true;
  const ColorRef* back = labelsOnTop ? background : nullptr;
  if (texExport) {
    // A multiple of pi is written as TeX math (\pi).
    TeXPut(FormatXTick(anchor.x), v == -1 ? "[t]" : "[b]", anchor, xPi);
  } else if (svgExport || epsExport) {
    ui::Point px;
    WorldToPixel(anchor, px);
    if (svgExport) {
      SvgText(px, text, textColor, kTickLabelFontSlot, 0, v, back);
    } else {
      EpsText(px, text, textColor, kTickLabelFontSlot, 0, v, back);
    }
  } else {
    PutTextTopLeft(dc, text, box, textColor, kTickLabelFontSlot, back);
  }
  return true;
}

bool TZELWing::DrawYTickLabel(ui::DC& dc, Point2 p, bool onBorder, ColorRef textColor, int mode,
                              const ColorRef* background) {
  (void)mode;
  // A label whose tick lies below the window is refused before its text is formatted.
  if (p.y < worldWindow.ymin) return false;
  const int h = onBorder && !dataBoxInUse && gridDialogKind == 0 ? 1 : -1;
  p.x += h * 4 * unitsPerPixel.x * (metafileMode ? penMultiplier : 1);
  std::string text = FormatTickNumber(p.y, labelPlaces[1], yPi, piCharCode, suffixCharCode, false);
  const Point2 anchor = p;
  ui::Rect box;
  if (!PlaceText(dc, text, p, h, 0, box) || !RectInsideDataBox(box)) return false;
  if (NoteTickLabelBox(box)) return true;
  const ColorRef* back = labelsOnTop ? background : nullptr;
  if (texExport) {
    TeXPut(FormatYTick(anchor.y), h == -1 ? "[r]" : "[l]", anchor, yPi);
  } else if (svgExport || epsExport) {
    ui::Point px;
    WorldToPixel(anchor, px);
    if (svgExport) {
      SvgText(px, text, textColor, kTickLabelFontSlot, h, 0, back);
    } else {
      EpsText(px, text, textColor, kTickLabelFontSlot, h, 0, back);
    }
  } else {
    PutTextTopLeft(dc, text, box, textColor, kTickLabelFontSlot, back);
  }
  return true;
}

// Uses TeX's form of the number during a TeX export. The label methods place their text with the
// plain form and call this only for what is written.
std::string TZELWing::FormatXTick(Real x) const {
  return FormatTickNumber(x, labelPlaces[0], xPi, piCharCode, suffixCharCode, texExport);
}
std::string TZELWing::FormatYTick(Real y) const {
  return FormatTickNumber(y, labelPlaces[1], yPi, piCharCode, suffixCharCode, texExport);
}

void TZELWing::DrawAxisNames(ui::DC& dc) {
  if (!axisNamesOn || !axesOn) return;
  const ui::Font old = dc.SelectFont(SlotFont(kAxisNameFontSlot));
  const ColorRef color = ContrastColor(colorRoles[kRoleAxes]);
  const ColorRef back = RoleColor(labelBackRole);
  const WorldRect& win = dataBoxInUse ? dataBox : worldWindow;
  const int mult = metafileMode ? penMultiplier : 1;
  const Real ux = unitsPerPixel.x * mult;
  const Real uy = unitsPerPixel.y * mult;
  // Room a name needs beside the axis: about one letter plus a whole tick. It decides below
  // whether a name fits in the data box.
  const Real bx = dc.GetTextExtent("m").cx * ux + 2 * halfTick.x;
  const Real by = dc.GetTextExtent("h").cy * uy + 2 * halfTick.y;
  const bool border = scaleFlags & kScaleOnBorder;

  // The text is taken by value because PlaceText may replace its minus signs, and the stored axis
  // names must stay as they are.
  auto put = [&](std::string text, Point2 p, int h, int v, const char* letters) {
    const Point2 anchor = p;
    ui::Rect box;
    if (!PlaceText(dc, text, p, h, v, box) || !RectInsideDataBox(box)) return;
    if (texExport) {
      TeXPut(text, letters, anchor, false);
    } else {
      PutTextTopLeft(dc, text, box, color, kAxisNameFontSlot, &back);
    }
  };

  // A gridDialogKind of 0 draws both names, 1 only the x name and 2 only the y name.
  if (gridDialogKind < 2) {
    const Real x = win.xmax - 4 * ux;
    // Without a scale beside the axis the name goes below it. With tick labels there it goes
    // above, so that the two don't overlap. The window must reach the chosen side of the axis, and
    // a data box must leave room for the name.
    if (!(scaleFlags & kScaleX) || border) {
      if (win.ymax >= -TinyTolerance && (!dataBoxInUse || win.ymin + by <= 0))
        put(axisNames[0], {x, -halfTick.y - 4 * uy}, -1, -1, "[t]");
    } else if (win.ymin <= TinyTolerance && (!dataBoxInUse || win.ymax >= by)) {
      put(axisNames[0], {x, halfTick.y + 4 * uy}, -1, 1, "[b]");
    }
  }
  if (gridDialogKind % 2 == 0) {
    const Real y = win.ymax - 2 * uy;
    // The same choice for the y name: left of the axis when that side is free, right of it when
    // the tick labels are there.
    if (!(scaleFlags & kScaleY) || border) {
      if (win.xmax >= -TinyTolerance && (!dataBoxInUse || win.xmin + bx <= 0))
        put(axisNames[1], {-halfTick.x - 4 * ux, y}, -1, -1, "[rt]");
    } else if (win.xmin <= -TinyTolerance && (!dataBoxInUse || win.xmax >= bx)) {
      put(axisNames[1], {halfTick.x + 4 * ux, y}, 1, -1, "[lt]");
    }
  }
  dc.SelectFont(old);
}

void TZELWing::ShowTickNote(ui::DC& dc) {
  // The state moves from due to shown at the end, so the note is drawn once until something sets
  // it to due again.
  if (tickNoteState != kTickNoteDue) return;
  // PutText only calls TextOut on the device, so alignment, background and colour are set here by
  // hand. The -1 and 1 passed to it tell the writers the same bottom right anchoring. Left and top
  // are restored afterwards for code that counts on them.
  dc.SetTextAlign(ui::HAlign::Right, ui::VAlign::Bottom);
  dc.SetBkMode(ui::BkMode::Opaque);
  dc.SetBkColor(RoleColor(kRoleBackground));
  const ColorRef color = PaletteColor(tickNoteColor);
  dc.SetTextColor(color);
  const ColorRef back = RoleColor(kRoleBackground);
  PutText(dc, drawOriginX + drawWidth - 2, drawOriginY + drawHeight - 2,
          ui::LoadString(kStrTickNote), color, kTickLabelFontSlot, -1, 1, &back, false);
  dc.SetTextAlign(ui::HAlign::Left, ui::VAlign::Top);
  tickNoteState = kTickNoteShown;
}
