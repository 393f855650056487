// The 2-D plot's picture, drawn the same way on the screen, the printer,
// metafiles and into the exports: the points, the labels and legend, and
// the function curves.
#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "multivar/tscat2win.h"
#include "graphics/plotdraw.h"
#include "platform/resources.h"

namespace {

constexpr int kStrCorrelation = 183;
constexpr int kStrAborted = 200;
constexpr int kLabelFont = 3;

}  // namespace

// ------------------------------------------------------------ drawing

bool TScat2Win::DrawPage(ui::DC& dc, bool frame) {
  // Without a layout nothing is drawn, yet the result is still true, the same as after a full
  // picture.
  if (!laidOut_) return true;
  DrawPlotFrame(dc);
  DrawAxesAndGrid(dc);
  // Cleared before the curves because DrawFunction only ever sets it; the value left after them
  // decides on the notice below.
  DrawingStopped = false;
  // The order is the stacking: points are drawn over the curves, and the labels over both.
  DrawFunctions(dc);
  DrawPoints(dc);
  DrawLabels(dc);
  // A curve stopped with Q is missing: the picture says so.
  if (DrawingStopped) {
    const PixelBox& b = dataBoxPixels;
    const ColorRef back = RoleFill(kRoleInterior);
    plotdraw::Text(*this, dc, ui::LoadString(kStrAborted), (b.left + b.right) / 2, b.bottom - 4, 0,
                   1, kLabelFont, fontSlots.color[kLabelFont], &back);
  }
  if (frame) DrawFrame(dc);
  return true;
}

// Marks go down in layers, so a later one covers an earlier one at the same place: the plots in
// turn, then median points, centroid and highlighted row. The plot index is the marker kind; the
// last three layers use the active plot's kind and differ from its points only by colour.
void TScat2Win::DrawPoints(ui::DC& dc) {
  if (!Inventory) return;
  const WorldRect& box = dataBox;
  const ScatterCells d = Data();
  const auto inside = [&](Point2 p) {
    return p.x >= box.xmin && p.x <= box.xmax && p.y >= box.ymin && p.y <= box.ymax;
  };
  // The exchange comes before the range test because dataBox is held in screen orientation. With
  // SwapAxes the data point (2, 9) becomes (9, 2), and 9 is then tested against xmin and xmax.
  const auto mark = [&](Point2 data, int kind, ColorRef colour) {
    const Point2 s = Shown(data);
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !inside(s)) return;
    ui::Point p{};
    WorldToPixel(s, p);
    plotdraw::Marker(*this, dc, p, kind, bulletSize, colour);
  };
  for (int i = 0; i < Inventory->plotCount; ++i) {
    if (!PlotColumnsValid(d, *Inventory, i)) continue;
    if (BestFitActive && i != Inventory->activePlot) continue;
    const ColorRef colour = RoleColor(i == Inventory->activePlot ? kRoleHighlightIcon : kRoleIcon);
    for (int r = 0; r < d.rows; ++r)
      if (RowIncluded(d, *Inventory, i, r))
        mark({d.At(r, Inventory->xColumns[i]), d.At(r, Inventory->yColumns[i])}, i, colour);
  }
  const int a = Inventory->activePlot;
  if (Inventory->showMedianPoints && MedianPointsValid)
    for (const Point2& m : MedianPoints) mark(m, a, RoleColor(kRoleMedianPoints));
  if (ShowCentroid && !ActiveRowList.empty()) mark(CentroidPoint, a, RoleColor(kRoleCentroid));
  // A selected row that the active plot's restriction leaves out gets no highlight, since it has
  // no point there to mark.
  if (ShowHighlight && PlotColumnsValid(d, *Inventory, a) && SelectedRow >= 0 &&
      SelectedRow < d.rows && RowIncluded(d, *Inventory, a, SelectedRow))
    mark({d.At(SelectedRow, Inventory->xColumns[a]), d.At(SelectedRow, Inventory->yColumns[a])}, a,
         RoleColor(kRoleSelectedPoint));
}

// The variable y is a cursor running down below the frame: axis heading, correlation rows,
// function legend, then the printed data. Each block starts where the one before it stopped, so a
// block that is skipped takes no space.
void TScat2Win::DrawLabels(ui::DC& dc) {
  if (!Inventory) return;
  const PixelBox& b = dataBoxPixels;
  const WorldRect& box = dataBox;
  const int bullet = plotdraw::OutputPixels(*this, bulletSize);
  const int line = plotdraw::RowHeight(*this, kLabelFont);
  const ColorRef text = fontSlots.color[kLabelFont];
  const ColorRef back = RoleColor(kRoleBackground);
  const ColorRef plotBack = RoleFill(kRoleInterior);
  const int plots = Inventory->plotCount;
  // With no plots the heading is empty, and the column table is not indexed.
  const std::string xHeading = plots > 0 ? Heading(Inventory->xColumns[Inventory->activePlot]) : "";
  int y = b.bottom + bullet;
  // With exchanged axes the data's x runs vertically, so its heading moves beside the left edge.
  if (SwapAxes) {
    plotdraw::Text(*this, dc, xHeading, b.left - bullet, (b.top + b.bottom) / 2, -1, 0, kLabelFont,
                   text, &back);
  } else {
    plotdraw::Text(*this, dc, xHeading, (b.left + b.right) / 2, y, 0, -1, kLabelFont, text, &back);
  }
  y += line;
  // These are the edges of the box, already in screen orientation, so they need no exchange when
  // the axes are swapped.
  if (showExtremes) {
    plotdraw::Text(*this, dc, Number(box.xmin), b.left, b.bottom + bullet, 1, -1, kLabelFont, text,
                   &back);
    plotdraw::Text(*this, dc, Number(box.xmax), b.right, b.bottom + bullet, -1, -1, kLabelFont,
                   text, &back);
    plotdraw::Text(*this, dc, Number(box.ymin), b.left - bullet, b.bottom, -1, 1, kLabelFont, text,
                   &back);
    plotdraw::Text(*this, dc, Number(box.ymax), b.left - bullet, b.top, -1, -1, kLabelFont, text,
                   &back);
  }
  // Kept at least one bullet from the left border. With b.left 120, legendWidth_ 100 and bullet 6
  // it is 32; with legendWidth_ 130 it would be 2 and is raised to 6.
  const int iconX = std::max(bullet, b.left - legendWidth_ + 2 * bullet);
  for (int p = 0; p < plots; ++p) {
    const bool active = p == Inventory->activePlot;
    if (BestFitActive && !active) continue;
    const ColorRef colour = RoleColor(active ? kRoleHighlightIcon : kRoleIcon);
    const std::string heading = Heading(Inventory->yColumns[p]);
    if (!SwapAxes) {
      // The legend column: the icon, then the y heading.
      const int yy = b.top + (p + 1) * line + line;
      plotdraw::Marker(*this, dc, {iconX, yy}, p, bulletSize, colour);
      plotdraw::Text(*this, dc, heading, iconX + 2 * bullet, yy, 1, 0, kLabelFont, text, &back);
    }
    // Exchanged axes drop the legend column, so this row is then the only place for the y heading
    // and is drawn even when ShowR is off.
    if (ShowR || SwapAxes) {
      std::string label = heading;
      if (ShowR) {
        // A correlation cannot exceed 1, so a larger stored value stands for none, and the label
        // ends after the equals sign.
        const Real r = Inventory->correlations[p];
        label += " " + ui::LoadString(kStrCorrelation) + " = " + (r > 1 ? "" : Number(r));
      }
      plotdraw::Marker(*this, dc, {b.left + bullet, y + line / 2}, p, bulletSize, colour);
      plotdraw::Text(*this, dc, label, b.left + 3 * bullet, y + line / 2, 1, 0, kLabelFont, text,
                     &back);
      y += line;
    }
  }
  for (const std::string& l : LegendLines()) {
    plotdraw::Text(*this, dc, l, b.left, y + line / 2, 1, 0, kLabelFont, text, &back);
    y += line;
  }
  // A plot without a point says why, so that an empty frame is never taken
  // for the data.
  if (EmptyReason > 0)
    plotdraw::Text(*this, dc, MessageText(EmptyReason), (b.left + b.right) / 2,
                   (b.top + b.bottom) / 2, 0, 0, kLabelFont, text, &plotBack);
  if (Inventory->showData && printing) {
    // The plotted columns printed under the legend.
    const int columnWidth = std::max(1, (b.right - b.left) / std::max(1, plots));
    int yy = y + line / 5;
    // The plots share the frame's width. A frame of 600 pixels with three plots gives columns of
    // 200, and with bullet 6 their anchors lie at 230, 430 and 630.
    for (int p = 0; p < plots; ++p)
      plotdraw::Text(*this, dc, Heading(Inventory->yColumns[p]), 5 * bullet + (p + 1) * columnWidth,
                     yy, -1, -1, kLabelFont, text, nullptr);
    yy += line * 4 / 3;
    const ScatterCells d = Data();
    // Every row of the data is printed, including those a plot's restriction leaves out. A column
    // index out of range leaves its cells blank while the other columns keep their places.
    for (int r = 0; r < d.rows; ++r, yy += line)
      for (int p = 0; p < plots; ++p)
        if (Inventory->yColumns[p] >= 0 && Inventory->yColumns[p] < d.cols)
          plotdraw::Text(*this, dc, FormatWinNumber(d.At(r, Inventory->yColumns[p]), false),
                         5 * bullet + (p + 1) * columnWidth, yy, -1, -1, kLabelFont, text, nullptr);
  }
}

void TScat2Win::DrawFunctions(ui::DC& dc) {
  if (!Inventory) return;
  ClearStop();
  // The game shows its own line alone.
  if (BestFitActive) return DrawFunction(dc, 0);
  // Tested after the game's branch, so hiding the functions does not hide the game's line, which
  // uses slot 0; the inventory's own functions start at 1.
  if (!Inventory->showFunctions) return;
  for (int k = 1; k <= Inventory->functionCount; ++k) DrawFunction(dc, k);
}

void TScat2Win::DrawFunction(ui::DC& dc, int k) {
  if (k < 0 || k >= static_cast<int>(Inventory->functions.size())) return;
  const EvalContext& slot = Inventory->functions[static_cast<std::size_t>(k)];
  // A slot without an entry in Fits is a typed one and needs its compiled tree; a fitted slot is
  // drawn without one.
  const bool typed = !Fits[static_cast<std::size_t>(k)];
  if (!slot.tree && typed) return;
  std::optional<std::string>& stopped = StoppedCurves[static_cast<std::size_t>(k)];
  if (typed && stopped == slot.text) {
    DrawingStopped = true;
    return;
  }
  // Getting here means the text has changed or the slot is now fitted, so the old stop no longer
  // applies.
  stopped.reset();
  const WorldRect& box = dataBox;
  const PenSpec pen{slot.colour, CurvePenWidth, 0};
  // Sampled once per pixel along the data's x (vertical when the axes are
  // exchanged); a failed or off-window value ends the current run.
  const Real xLo = SwapAxes ? box.ymin : box.xmin, xHi = SwapAxes ? box.ymax : box.xmax;
  // Both ranges are in data coordinates, so with exchanged axes the limits for y come from the
  // box's horizontal edges.
  const Real yLo = SwapAxes ? box.xmin : box.ymin, yHi = SwapAxes ? box.xmax : box.ymax;
  // A box 400 pixels wide showing x from 0 to 10 gives 401 samples, 0.025 apart. The minimum of 2
  // keeps the division below valid for a collapsed box.
  const int steps = std::max(2, SwapAxes ? dataBoxPixels.bottom - dataBoxPixels.top
                                         : dataBoxPixels.right - dataBoxPixels.left);
  bool have = false;
  Point2 last{};
  for (int i = 0; i <= steps; ++i) {
    const Real x = xLo + (xHi - xLo) * i / steps;
    Real y = 0;
    const bool ok = EvaluateSlot(k, x, &y) && y >= yLo && y <= yHi;
    // Asked before the sample is used, so a stop is not mistaken for an undefined value; the
    // segments already drawn remain.
    if (typed && lang.Stopped()) {
      // Q: the rest of this curve is left out, and stays out.
      stopped = slot.text;
      DrawingStopped = true;
      return;
    }
    if (!ok) {
      have = false;
      continue;
    }
    // Exchanged only now, because the range test above works on the data's own y.
    const Point2 p = Shown({x, y});
    // The first sample of a run only sets the starting point, so no line bridges a gap in the
    // curve.
    if (have) plotdraw::Line(*this, dc, last, p, pen);
    last = p;
    have = true;
  }
}
