#include "onevar/timwin.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "graphics/plotdraw.h"
#include "platform/resources.h"

namespace {

constexpr int kStrTime = 641;
constexpr int kFrameBackgroundEntry = 34;
constexpr int kWindowBackgroundEntry = 19;

}  // namespace

bool TimeSeriesExtremes(std::span<const TimeSeries> series, Real tolerance, Point2& low,
                        Point2& high) {
  std::size_t longest = 0;
  Real most = -Exp42, least = Exp42;
  bool any = false;
  for (const TimeSeries& s : series) {
    longest = std::max(longest, s.Values.size());
    for (Real v : s.Values) {
      least = std::min(least, v);
      most = std::max(most, v);
      any = true;
    }
  }
  if (!any) return false;
  low = {0, least - tolerance};
  high = {static_cast<Real>(longest - 1), most + tolerance};
  return true;
}

TTimWin::TTimWin(ui::Window* parent, std::string_view title) : TBasWin(parent, title) {
  epsCreator = svgTitle = "Morvanta time plot";
  helpNames[0] = "TIMVIEWHELP";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "TIMVIEWHELP";
  helpNames[4] = "TIMEDITHELP";
  helpNames[5] = "BTNS2HELP";
  windowFileKind = kTimeWindowFileKind;
  helpNames[1] = "timew.ini";
  // As characters: GCC 12 at -O3 wrongly warns (-Wrestrict) on a one-letter
  // literal assigned here.
  axisNames[0] = 't';
  axisNames[1] = 'x';
  timePlotLabels = true;
  colorRoles[kRoleBackground] = kWindowBackgroundEntry;
  colorRoles[kRoleInterior] = kFrameBackgroundEntry;
  numberFormat.decimals = 4;
}

TTimWin::~TTimWin() = default;

const ui::MessageMapBase& TTimWin::Map() {
  static const ui::MessageMap<TTimWin> map(&TBasWin::Map(), {});
  return map;
}

// Settings in the second int block: the button mode.
void TTimWin::SetupWindow() {
  TBasWin::SetupWindow();
  freeAspect = true;
  if (!menuName.empty()) {
    SetMenu(menuName);
  }
  RemoveMenuItem(kCmOverlayAxes);
  RemoveMenuItem(kCmBox);
  if (settingsRead) {
    const IntBlock& b = blocks.standard.ints[1];
    if (b[0] >= kCmTextMode && b[0] <= kCmCoordinatesMode)
      SetButtonMode(static_cast<std::int16_t>(b[0]));
  }
  UpdateMenuChecks(false);
}

void TTimWin::Destroy() {
  blocks.standard.ints[1][0] = buttonMode;
  TBasWin::Destroy();
}

void TTimWin::SetSeries(std::vector<TimeSeries> series) {
  if (series.size() > kMaxSeries) series.resize(kMaxSeries);
  // The legend shares the left margin with the scale: a long name would
  // leave no room for the plot.
  for (TimeSeries& s : series)
    if (s.Name.size() > kSeriesNameChars) s.Name.resize(kSeriesNameChars);
  series_ = std::move(series);
  ComputeExtremes();
  RepaintPicture();
}

void TTimWin::ComputeExtremes() {
  SetZeroTolerance();
  Point2 low{}, high{};
  dataValid = TimeSeriesExtremes(series_, numberFormat.zeroTolerance, low, high);
  if (dataValid) DataExtremes = {low, high};
  Corners = DataExtremes;
  userCorners = false;
  cornersChanged_ = false;
}

int TTimWin::CheckCorners(Point2* lower, Point2* upper) {
  if (!dataValid) return 0;
  const Real tol = numberFormat.zeroTolerance;
  const Point2 low = DataExtremes[0], high = DataExtremes[1];
  const bool keeps = low.x >= lower->x + tol && low.y >= lower->y + tol &&
                     upper->x >= high.x + tol && upper->y >= high.y + tol;
  if (!keeps) return msg::LeavesOutPoints;
  cornersChanged_ = true;
  return 0;
}

void TTimWin::LastWindow() {
  if (ViewStackEmpty()) return;
  ViewStack(-1);
  if (!userCorners) showExtremes = true;
  RepaintPicture();
}

std::string TTimWin::YLimitText(Real y) const {
  const int d = numberFormat.decimals;
  std::string text = FormatFixed(y, d + 3, d);
  TrimLeadingBlanks(text);
  return text;
}

void TTimWin::Layout() {
  if (plotdraw::ForOutput(*this)) {
    // The screen's view on the output's frame; the labels and the legend
    // are spaced by the output's fonts.
    if (!laidOut_) return;
    plotdraw::ScaleDataBox(*this, screenBox_);
    labelHeight = plotdraw::RowHeight(*this, kTimeFontSlot);
    gap = std::max(1, labelHeight / 4);
    return;
  }
  laidOut_ = false;
  const ui::Font font = SlotFont(kTimeFontSlot);
  const int d = numberFormat.decimals;
  (void)d;
  int w = 0;
  int t = ui::GetTextExtent(font, "0").cy;
  auto widen = [&](std::string_view text) {
    const ui::Size e = ui::GetTextExtent(font, text);
    w = std::max(w, e.cx);
    t = std::max(t, e.cy);
  };
  widen(YLimitText(DataExtremes[0].y));
  widen(YLimitText(DataExtremes[1].y));
  for (const TimeSeries& s : series_) widen(s.Name);
  labelWidth = w;
  labelHeight = t + 2 * (t / 4);
  gap = labelHeight / 4;
  leftMargin = 2 * bulletSize + 3 * gap + w + 1;
  // Under the frame: the row of the time labels, then the legend, one row
  // a series; the note "tick interval changed" at the bottom right finds
  // its room there, never over the labels.
  const int noteHeight =
      ui::GetTextExtent(SlotFont(kTickLabelFontSlot), ui::LoadString(kStrTickNote)).cy;
  const int legendHeight = std::max(static_cast<int>(series_.size()) * labelHeight, noteHeight);
  const int below = labelHeight + 3 * gap + legendHeight;
  const int plotWidth = drawWidth - leftMargin - gap;
  const int plotHeight = drawHeight - below;
  if (plotWidth < 2 + 4 * bulletSize || plotHeight < 2 + 4 * bulletSize) return;

  // The rectangle to show: the user's corners, else the origin, widened to
  // hold the data with room for the markers.
  Point2 low{0, 0}, high{0, 0};
  const bool given = userCorners || cornersChanged_;
  if (given) {
    low = Corners[0];
    high = Corners[1];
  }
  // A single point (or no data) still needs a rectangle with width and
  // height.
  const auto giveExtent = [&] {
    if (!(high.x - low.x > 0)) high.x = low.x + 1;
    if (!(high.y - low.y > 0)) {
      low.y -= 1;
      high.y += 1;
    }
  };
  if (!given) {
    // The origin and the data, then two marker sizes more on each side at
    // the scale they are shown: the markers at the extremes show whole.
    if (dataValid) {
      const Point2 dl = DataExtremes[0], dh = DataExtremes[1];
      low = {std::min(low.x, dl.x), std::min(low.y, dl.y)};
      high = {std::max(high.x, dh.x), std::max(high.y, dh.y)};
    }
    giveExtent();
    const Real ex = (high.x - low.x) / (plotWidth - 1 - 4 * bulletSize);
    const Real ey = (high.y - low.y) / (plotHeight - 1 - 4 * bulletSize);
    low = {low.x - 2 * bulletSize * ex, low.y - 2 * bulletSize * ey};
    high = {high.x + 2 * bulletSize * ex, high.y + 2 * bulletSize * ey};
  } else {
    if (dataValid) {
      const Point2 dl = DataExtremes[0], dh = DataExtremes[1];
      const Real px0 = (dh.x - dl.x) / (plotWidth - 4 * bulletSize);
      const Real py0 = (dh.y - dl.y) / (plotHeight - 4 * bulletSize);
      const Point2 mid{(dl.x + dh.x) / 2, (dl.y + dh.y) / 2};
      const Real hx = (dh.x - dl.x) / 2 + 2 * bulletSize * px0;
      const Real hy = (dh.y - dl.y) / 2 + 2 * bulletSize * py0;
      low = {std::min(low.x, mid.x - hx), std::min(low.y, mid.y - hy)};
      high = {std::max(high.x, mid.x + hx), std::max(high.y, mid.y + hy)};
    }
    giveExtent();
  }
  const Real px = (high.x - low.x) / (plotWidth - 1);
  const Real py = (high.y - low.y) / (plotHeight - 1);
  const Real x0 = low.x - px * leftMargin, x1 = high.x + px * gap;
  const Real y0 = low.y - py * below, y1 = high.y + py * gap;
  SetView((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, true);
  SetDataBox(low, high);
  dataBoxInUse = true;
  cornersChanged_ = false;
  screenBox_ = dataBoxPixels;
  // The corners dialog proposes the rectangle shown, which keeps every
  // point and so is accepted as it stands.
  if (!userCorners) Corners = {low, high};
  laidOut_ = true;
}

void TTimWin::RestoreLayout() {
  TBasWin::RestoreLayout();
  Layout();
}

int TTimWin::DrawPicture(ui::DC& dc) {
  // Without series the picture is the background alone.
  if (series_.empty()) return 0;
  Layout();
  if (!laidOut_ || drawWidth <= 9 || drawHeight <= 9) return 0;
  DrawPage(dc, false);
  return 0;
}

bool TTimWin::DrawPage(ui::DC& dc, bool frame) {
  if (!laidOut_) return true;
  DrawPlotFrame(dc);
  DrawAxesAndGrid(dc);
  DrawAxisLabels(dc);
  for (int s = 0; s < static_cast<int>(series_.size()); ++s) DrawSeries(dc, s);
  DrawLegend(dc);
  if (frame) DrawFrame(dc);
  return true;
}

bool TTimWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  Layout();
  return DrawPage(dc, true);
}

bool TTimWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  Layout();
  return DrawPage(dc, true);
}

// Thousands of points fall on each pixel of a long series: a marker is
// drawn once per pixel (drawing it again changes nothing), and the lines
// of a run of points in one pixel column become the column's first, lowest,
// highest and last point, which covers the same pixels.
void TTimWin::DrawSeries(ui::DC& dc, int s) {
  const TimeSeries& series = series_[static_cast<std::size_t>(s)];
  if (series.Values.empty()) return;
  const std::int16_t entry = seriesColors[static_cast<std::size_t>(s) % kSeriesColorCount];
  const ColorRef color = PaletteColor(entry);
  const int kind = s;  // marker shapes 0..7
  const WorldRect& box = dataBox;
  const PixelBox& pb = dataBoxPixels;
  const int width = pb.right - pb.left + 3, height = pb.bottom - pb.top + 3;
  const bool exact = width > 0 && height > 0;
  if (exact)
    drawn_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
  auto inside = [&](Real x, Real y) {
    return x >= box.xmin && x <= box.xmax && y >= box.ymin && y <= box.ymax;
  };
  auto firstMark = [&](ui::Point p) {
    if (!exact) return true;
    const int cx = p.x - pb.left + 1, cy = p.y - pb.top + 1;
    if (cx < 0 || cy < 0 || cx >= width || cy >= height) return true;
    const std::size_t k = static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(cx);
    if (drawn_[k]) return false;
    drawn_[k] = true;
    return true;
  };

  const bool toExport = exportSink && (svgExport || epsExport);
  const PenSpec pen{entry, CurvePenWidth, 0};
  const ui::Pen oldPen = dc.SelectPen(MakeStylePen(pen, 0));
  std::vector<ui::Point> run;  // the polyline of the visible stretch
  auto flush = [&] {
    if (run.size() >= 2) {
      if (toExport) {
        for (std::size_t k = 1; k < run.size(); ++k)
          plotdraw::PixelLine(*this, dc, run[k - 1], run[k], pen);
      } else {
        dc.Polyline(run);
      }
    }
    run.clear();
  };
  // Column decimation state.
  int colX = 0;
  ui::Point colFirst{}, colLow{}, colHigh{}, colLast{};
  bool colOpen = false;
  auto closeColumn = [&] {
    if (!colOpen) return;
    auto add = [&](ui::Point p) {
      if (run.empty() || run.back().x != p.x || run.back().y != p.y) run.push_back(p);
    };
    add(colFirst);
    if (colLow.y != colHigh.y) {
      // In the order the series visits them.
      add(colLow);
      add(colHigh);
    }
    add(colLast);
    colOpen = false;
  };

  const Real xmin = worldWindow.xmin, ymax = worldWindow.ymax;
  const Real ppuX = pixelsPerUnit.x, ppuY = pixelsPerUnit.y;
  const double originX = drawOriginX + 0.5, originY = drawOriginY + 0.5;
  std::vector<ui::Point> marks;
  Point2 prev{};
  bool prevInside = false;
  const std::size_t n = series.Values.size();
  for (std::size_t j = 0; j < n; ++j) {
    const Real x = static_cast<Real>(j), y = series.Values[j];
    const bool in = inside(x, y);
    ui::Point p{};
    if (in) {
      // Inside the view the pixel is a small positive number: double
      // precision and rounding by adding a half are exact enough.
      p = {static_cast<int>(static_cast<double>((x - xmin) * ppuX) + originX),
           static_cast<int>(static_cast<double>((ymax - y) * ppuY) + originY)};
      if (firstMark(p)) marks.push_back(p);
    }
    if (connect && j > 0) {
      if (in && prevInside) {
        if (!colOpen || p.x != colX) {
          closeColumn();
          colX = p.x;
          colFirst = colLow = colHigh = p;
          colOpen = true;
        }
        if (p.y < colLow.y) colLow = p;
        if (p.y > colHigh.y) colHigh = p;
        colLast = p;
      } else if (in || prevInside) {
        // Leaving or entering the view: the clipped line on its own.
        closeColumn();
        flush();
        Point2 a = prev, b{x, y};
        if (ClipToWindow(a, b)) {
          ui::Point pa, pbx;
          WorldToPixel(a, pa);
          WorldToPixel(b, pbx);
          run.push_back(pa);
          run.push_back(pbx);
          flush();
        }
        if (in) {
          colX = p.x;
          colFirst = colLow = colHigh = colLast = p;
          colOpen = true;
        }
      }
    } else if (connect && in) {
      colX = p.x;
      colFirst = colLow = colHigh = colLast = p;
      colOpen = true;
    }
    prev = {x, y};
    prevInside = in;
  }
  closeColumn();
  flush();
  dc.SelectPen(oldPen);
  for (const ui::Point& p : marks) plotdraw::Marker(*this, dc, p, kind, bulletSize, color);
}

void TTimWin::DrawLegend(ui::DC& dc) {
  const ColorRef color = fontSlots.color[kTimeFontSlot];
  const int bullet = plotdraw::OutputPixels(*this, bulletSize);
  const int x = drawOriginX + gap + bullet;
  // Under the frame, below the row of the time labels.
  int y = dataBoxPixels.bottom + 2 * gap + labelHeight + labelHeight / 2;
  for (std::size_t s = 0; s < series_.size(); ++s) {
    const std::int16_t entry = seriesColors[s % kSeriesColorCount];
    plotdraw::Marker(*this, dc, {x, y}, static_cast<int>(s), bulletSize, PaletteColor(entry));
    plotdraw::Text(*this, dc, series_[s].Name, x + bullet + gap, y, 1, 0, kTimeFontSlot, color,
                   nullptr);
    y += labelHeight;
  }
}

void TTimWin::DrawAxisLabels(ui::DC& dc) {
  if (userCorners || axesKind > kAxesPolar) return;
  const ColorRef color = fontSlots.color[kTimeFontSlot];
  const ColorRef back = RoleColor(kRoleBackground);
  const PixelBox& b = dataBoxPixels;
  const int left = b.left - gap;
  plotdraw::Text(*this, dc, YLimitText(dataBox.ymin), left, b.bottom, -1, 1, kTimeFontSlot, color,
                 &back);
  plotdraw::Text(*this, dc, YLimitText(dataBox.ymax), left, b.top, -1, -1, kTimeFontSlot, color,
                 &back);
  const int below = b.bottom + gap;
  plotdraw::Text(*this, dc, std::to_string(RoundToInt(dataBox.xmin)), b.left, below, 1, -1,
                 kTimeFontSlot, color, &back);
  plotdraw::Text(*this, dc, std::to_string(RoundToInt(dataBox.xmax)), b.right, below, -1, -1,
                 kTimeFontSlot, color, &back);
  plotdraw::Text(*this, dc, ui::LoadString(kStrTime), (b.left + b.right) / 2, below, 0, -1,
                 kTimeFontSlot, color, &back);
}

void TTimWin::FormatChanged() {
  TBasWin::FormatChanged();
  RepaintPicture();
}

bool TTimWin::InPlotArea(ui::Point* p) {
  if (!p) return false;
  const PixelBox& b = dataBoxPixels;
  return p->x >= b.left && p->x <= b.right && p->y >= b.top && p->y <= b.bottom;
}

void TTimWin::ShowCoordinates(ui::Point* p) {
  if (!InPlotArea(p)) return;
  TBasWin::ShowCoordinates(p);
}
