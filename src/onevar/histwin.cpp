/*
 * Draws a histogram with optional labels, a normal curve and a frequency polygon, and lets a
 * dialog change the number of groups. HistogramInputFor gathers the results of a grouping,
 * SetHistogram stores them, and DrawPicture and DrawPage both call LayoutBars before they paint.
 * World x counts bars, so bar i spans i to i + 1, and world y is the count; data values are worked
 * out from ClassStart and ClassWidth where labels or coordinates need them. A screen layout leaves
 * its data box in screenBox_, which output scales instead of measuring again. The dialog writes
 * its owner's GroupCount and calls RegroupData.
 */
#include "onevar/histwin.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/numbers.h"
#include "core/placement.h"
#include "core/random.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "platform/controls.h"
#include "platform/resources.h"
#include "univariate/onevar_strings.h"

namespace {

constexpr int kStrDecimalPlaces = 105;
constexpr int kNumberChars = 8;
// The peak A stands at X = M, where the exponent is 0; at X = M + S the curve has fallen to about
// 0.607 A. X is passed in bars, not data values, so M and S must be in bars too.
constexpr const char* kOverlayText = "A*EXP(-0.5*SQ((X-M)/S))";

int Scale(const THisWin& w) {
  return w.metafileMode ? std::max<int>(1, w.penMultiplier) : 1;
}

// One row of bar labels, drawn left to right. A label is drawn only where
// it stands a blank's gap clear of the last one drawn: on bars narrower
// than their labels, opaque labels would cover each other's digits and a
// bar would seem to carry its neighbour's number.
class LabelRow {
 public:
  LabelRow(THisWin& w, ui::DC& dc, ColorRef color, const ColorRef* back)
      : w_(w), dc_(dc), color_(color), back_(back) {
    gap_ = std::max(2, plotdraw::TextSize(w, dc, "0", kBarLabelFontSlot).cx / 2);
  }
  // The label centred at x, its top (vAlign -1) or bottom (1) at y.
  void Put(std::string_view text, int x, int y, int vAlign) {
    if (text.empty()) return;
    // The left edge plotdraw::Text gives a centred text.
    const int left = x - plotdraw::TextSize(w_, dc_, text, kBarLabelFontSlot).cx / 2;
    // With a last right edge of 50 and a gap of 3, a label starting at 52 is dropped and one
    // starting at 53 is drawn. A dropped label leaves lastRight_ alone, so the next is measured
    // against what really stands there.
    if (drawn_ && left < lastRight_ + gap_) return;
    lastRight_ =
        plotdraw::Text(w_, dc_, text, x, y, 0, vAlign, kBarLabelFontSlot, color_, back_).right;
    drawn_ = true;
  }

 private:
  THisWin& w_;
  ui::DC& dc_;
  ColorRef color_;
  const ColorRef* back_;
  int gap_ = 2;
  bool drawn_ = false;
  int lastRight_ = 0;
};

}  // namespace

HistogramInput HistogramInputFor(const UniStats& stats, const Grouping& grouping,
                                 const GroupFrequencies& frequencies, std::string caption) {
  HistogramInput in;
  in.Counts = frequencies.Counts;
  in.Total = stats.Count;
  in.ClassStart = grouping.ClassStart;
  in.ClassEnd = grouping.ClassEnd;
  in.ClassWidth = grouping.ClassWidth;
  in.Overlay = NormalOverlayFor(stats, grouping);
  if (caption.size() > kHistCaptionChars) caption.resize(kHistCaptionChars);
  in.Caption = std::move(caption);
  return in;
}

// Mode 1 gives the share and mode 2 the count. A count of 3 out of 8 with one decimal is 3 x 12.5,
// so "37.5%". An empty bar gives an empty text, which LabelRow skips.
std::string TopBarLabel(int mode, int32_t count, int32_t total, int decimals) {
  if (count <= 0) return {};
  switch (mode % 3) {
    case 1: {
      // No total, no share: a percentage of nothing is not drawn.
      if (total <= 0) return {};
      std::string text =
          FormatFixed(count * (100 / static_cast<Real>(total)), decimals + 2, decimals);
      TrimLeadingBlanks(text);
      return text + "%";
    }
    case 2:
      return std::to_string(count);
    default:
      return {};
  }
}

std::string BottomValueLabel(Real value, int decimals) {
  std::string text = FormatFixed(value, decimals == 0 ? 1 : decimals + 2, decimals);
  TrimLeadingBlanks(text);
  return text;
}

// --- THisWin ---

THisWin::THisWin(ui::Window* parent, std::string_view title) : TBasWin(parent, title) {
  epsCreator = svgTitle = "Morvanta histogram";
  helpNames[0] = "HISHELP";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "HISHELP";
  helpNames[4] = "BTNS2HELP";
  // Compiled once here and evaluated for each pixel column later. OverlayTree owns the tree the
  // program is made from; if the text does not compile it stays null, and DrawNormalOverlay draws
  // nothing.
  if (lang.Compile(kOverlayText) == 0) {
    OverlayTree.reset(lang.TakeTree());
    OverlayProgram = lang.MakeProgram(OverlayTree.get());
  }
}

THisWin::~THisWin() = default;

const ui::MessageMapBase& THisWin::Map() {
  static const ui::MessageMap<THisWin> map(
      &TBasWin::Map(), {
                           {kCmTopNothing, kCmTopFrequency, &THisWin::CmTopLabels},
                           {kCmBottomNothing, kCmBottomDivision, &THisWin::CmBottomLabels},
                           {kCmTopDecimals, &THisWin::CmTopDecimals},
                           {kCmBottomDecimals, &THisWin::CmBottomDecimals},
                           {kCmNormalOverlay, &THisWin::CmNormalOverlay},
                           {kCmNormalOverlay, &THisWin::CeNormalOverlay},
                           {kCmCumulative, &THisWin::CmCumulative},
                           {kCmPolygonOverlay, &THisWin::CmPolygonOverlay},
                       });
  return map;
}

void THisWin::SetupWindow() {
  TBasWin::SetupWindow();
  freeAspect = true;
}

void THisWin::SetHistogram(const HistogramInput& in) {
  bars_.SetCounts(in.Counts);
  BarCount = static_cast<int32_t>(in.Counts.size());
  int32_t most = 0;
  for (int32_t c : in.Counts) most = std::max(most, c);
  // Taken from the plain counts, because ToggleCumulative puts it back on leaving the cumulative
  // view, while MaxCount follows what bars_ shows now. Counts of 2, 5 and 3 save 5 in either view.
  SavedMaxCount = most;
  MaxCount = bars_.MaxCount();
  Total = in.Total;
  ClassStart = in.ClassStart;
  ClassEnd = in.ClassEnd;
  ClassWidth = in.ClassWidth;
  IntegerClasses = in.IntegerClasses;
  ValueCaption = in.Caption.substr(0, kHistCaptionChars);
  OverlayValid = in.Overlay.Valid;
  // Variables are indexed by letter, 'A' being 1, 'M' 13 and 'S' 19, the names used in the overlay
  // text.
  lang.Values['A' - 64] = in.Overlay.A;
  lang.Values['M' - 64] = in.Overlay.M;
  lang.Values['S' - 64] = in.Overlay.S;
  RepaintPicture();
}

// Works in pixels from one measured text: a height of 16 gives rows of 16 + 2 x 4 = 24 and a gap
// of 6. In a small window plotWidth and plotHeight can come out negative, so the caller must check
// them before SetBarView.
void THisWin::ComputeMargins(std::string_view label, int rows) {
  const ui::Size ext = ui::GetTextExtent(SlotFont(kFrameTextFontSlot), label);
  labelWidth = ext.cx;
  labelHeight = ext.cy + 2 * (ext.cy / 4);
  gap = labelHeight / 4;
  leftMargin = gap + labelWidth + gap;
  plotWidth = drawWidth - leftMargin - gap;
  plotHeight = drawHeight - rows * labelHeight - 2 * gap;
}

// True tells LayoutBars not to measure the screen, even when there was no screen layout to scale;
// laidOut_ then stays false and DrawPage leaves the page empty.
bool THisWin::LayoutForOutput() {
  if (!plotdraw::ForOutput(*this)) return false;
  // The screen's bars on the output's frame, labelled in its fonts.
  if (!laidOut_) return true;
  plotdraw::ScaleDataBox(*this, screenBox_);
  labelHeight = plotdraw::RowHeight(*this, kFrameTextFontSlot);
  gap = std::max(1, labelHeight / 4);
  return true;
}

// Makes low to high fill the plot and adds the margins outside it. The plot has plotWidth - 1
// steps between its pixels: 11 units over 221 pixels make 0.05 each, so a left margin of 40 pixels
// adds 2 units. A plot one pixel wide or high would divide by zero, hence the minimum of 2 in
// LayoutBars.
void THisWin::SetBarView(Point2 low, Point2 high, int rows) {
  const Real dx = (high.x - low.x) / (plotWidth - 1);
  const Real dy = (high.y - low.y) / (plotHeight - 1);
  const Real x0 = low.x - dx * leftMargin, x1 = high.x + dx * gap;
  const Real y0 = low.y - dy * (rows * (labelHeight + gap)), y1 = high.y + dy * gap;
  SetView((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, true);
  SetDataBox(low, high);
  dataBoxInUse = true;
  BarPixels = WorldToPixelX(1) - WorldToPixelX(0);
  screenBox_ = dataBoxPixels;
  laidOut_ = true;
}

void THisWin::LayoutBars() {
  if (LayoutForOutput()) return;
  // Cleared first, so that the return for a window that is too small leaves nothing to be drawn
  // from old sizes.
  laidOut_ = false;
  // The polygon ends half a bar outside the bars, so it needs the wider margin to keep its end
  // points off the sides of the data box.
  const Real m = PolygonOverlay ? 0.7L : 0.5L;
  std::string label = ui::LoadString(kStrFreq);
  const std::string most = std::to_string(MaxCount);
  if (most.size() > label.size()) label = most;
  ComputeMargins(label, 1);
  if (drawWidth < 2 * labelWidth || drawHeight < 4 * labelHeight || plotWidth < 2 || plotHeight < 2)
    return;
  // No bar above zero still gets a y range, so the empty histogram is laid
  // out without a zero-height world.
  Real top = MaxCount > 0 ? MaxCount : 1;
  // The whole normal curve is shown: its peak may stand above the tallest
  // bar.
  if (NormalOverlay && OverlayValid && !Cumulative() && lang.Values['A' - 64] > top &&
      std::isfinite(lang.Values['A' - 64]))
    top = lang.Values['A' - 64];
  // A strip of 8 percent is left below zero and above the top: ten bars with a largest count of 50
  // and no overlays give x from -0.5 to 10.5 and y from -4 to 54.
  const Point2 low{-m, -0.08L * top};
  const Point2 high{BarCount + m, 1.08L * top};
  SetBarView(low, high, 1);
}

void THisWin::RestoreLayout() {
  TBasWin::RestoreLayout();
  LayoutBars();
}

int THisWin::DrawPicture(ui::DC& dc) {
  LayoutBars();
  if (!laidOut_ || drawWidth <= 9 || drawHeight <= 9) return 0;
  // The order decides what covers what: the bars go over the frame lines, and the curve and
  // polygon over the bars and their labels.
  DrawPlotFrame(dc);
  DrawAxisLabels(dc);
  DrawBars(dc);
  DrawNormalOverlay(dc);
  DrawPolygonOverlay(dc);
  return 0;
}

bool THisWin::DrawPage(ui::DC& dc) {
  LayoutBars();
  if (!laidOut_) return true;
  DrawPlotFrame(dc);
  DrawAxisLabels(dc);
  DrawBars(dc);
  DrawNormalOverlay(dc);
  DrawPolygonOverlay(dc);
  DrawFrame(dc);
  return true;
}

bool THisWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  return DrawPage(dc);
}

bool THisWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  return DrawPage(dc);
}

void THisWin::DrawAxisLabels(ui::DC& dc) {
  const ColorRef color = fontSlots.color[kFrameTextFontSlot];
  const ColorRef back = RoleColor(kRoleBackground);
  const PixelBox& b = dataBoxPixels;
  const int below = b.bottom + gap;
  if (!ValueCaption.empty())
    plotdraw::Text(*this, dc, ValueCaption, (b.left + b.right) / 2, below, 0, -1,
                   kFrameTextFontSlot, color, &back);
  // Whole-number limits are centred under the outer edges of the first and last bar; other limits
  // are aligned inward from the corners of the data box, so they do not stick out at the sides.
  if (IntegerClasses) {
    plotdraw::Text(*this, dc, std::to_string(RoundToInt(ClassStart)), WorldToPixelX(0), below, 0,
                   -1, kFrameTextFontSlot, color, &back);
    plotdraw::Text(*this, dc, std::to_string(RoundToInt(ClassEnd)), WorldToPixelX(BarCount), below,
                   0, -1, kFrameTextFontSlot, color, &back);
  } else {
    plotdraw::Text(*this, dc, FormatWinNumber(ClassStart, true), b.left, below, 1, -1,
                   kFrameTextFontSlot, color, &back);
    plotdraw::Text(*this, dc, FormatWinNumber(ClassEnd, true), b.right, below, -1, -1,
                   kFrameTextFontSlot, color, &back);
  }
  const int right = b.left - gap;
  plotdraw::Text(*this, dc, "0", right, WorldToPixelY(0), -1, 0, kFrameTextFontSlot, color, &back);
  if (MaxCount > 0)
    plotdraw::Text(*this, dc, std::to_string(MaxCount), right, WorldToPixelY(MaxCount), -1, 0,
                   kFrameTextFontSlot, color, &back);
  plotdraw::Text(*this, dc, ui::LoadString(kStrFreq), right, drawOriginY + drawHeight / 2, -1, 0,
                 kFrameTextFontSlot, color, &back);
}

void THisWin::DrawBars(ui::DC& dc) {
  const std::vector<int32_t>& counts = Counts();
  const ColorRef barColor = RoleFill(kRoleBars);
  const ColorRef labelColor = fontSlots.color[kBarLabelFontSlot];
  const ColorRef labelBack = RoleFill(kRoleHistBackground);
  const int scale = Scale(*this);
  const int base = WorldToPixelY(0);
  for (int32_t i = 0; i < BarCount; ++i) {
    const int32_t c = counts[static_cast<std::size_t>(i)];
    const int x0 = WorldToPixelX(i), x1 = WorldToPixelX(i + 1);
    const int y = WorldToPixelY(c);
    // A bar this thin is nearly all outline. In black, many such bars would merge into a black
    // area, so the outline takes the bar's colour.
    const bool narrow = x1 - x0 < 2;
    const ColorRef outline = narrow ? barColor : ui::kBlack;
    // An ordinary bar reaches one pixel past x1 so that neighbours share a border: with edges at
    // 20 and 30 it extends to 31, and the next starts at 30. Thin or very low bars get no such
    // extra pixel.
    if (base - y < 2 || narrow)
      plotdraw::Rect(*this, dc, {x0, y, x1, base}, barColor, outline, scale, true);
    else
      plotdraw::Rect(*this, dc, {x0, y, x1 + 1, base + 1}, barColor, outline, scale, false);
  }
  // The labels after all bars, so that no bar covers its neighbour's label.
  LabelRow topRow(*this, dc, labelColor, &labelBack), bottomRow(*this, dc, labelColor, &labelBack);
  const int under = base + 4 * scale;
  for (int32_t i = 0; i < BarCount; ++i) {
    const int32_t c = counts[static_cast<std::size_t>(i)];
    const int x0 = WorldToPixelX(i), x1 = WorldToPixelX(i + 1);
    topRow.Put(TopBarLabel(TopLabels, c, Total, TopDecimals), (x0 + x1) / 2, WorldToPixelY(c), 1);
    if (BottomLabels % 3 == 0 || c <= 0) continue;
    if (BottomLabels % 3 == 1) {
      const int mid = (x0 + x1) / 2;
      // By pixel: the value under the centre pixel, taken to the nearest
      // class centre, as the values of a bar chart are its centres and the
      // pixel's own value is off by up to half a pixel.
      const Real at = CentreByPixel ? std::round(PixelToWorldX(mid) - 0.5L) : i;
      // With ClassStart 10 and ClassWidth 5, bar 2 has its centre at 10 + 2.5 x 5 = 22.5; in the
      // other mode it is labelled 20 at its left edge.
      const Real value = ClassStart + (at + 0.5L) * ClassWidth;
      bottomRow.Put(BottomValueLabel(value, BottomDecimals), mid, under, -1);
    } else {
      bottomRow.Put(BottomValueLabel(ClassStart + i * ClassWidth, BottomDecimals), x0, under, -1);
    }
  }
  // There is one limit more than there are bars, and the loop writes only left ones. LabelRow may
  // still drop this one if it stands too close to the label before it.
  if (BottomLabels % 3 == 2 && BarCount > 0)
    bottomRow.Put(BottomValueLabel(ClassStart + BarCount * ClassWidth, BottomDecimals),
                  WorldToPixelX(BarCount), under, -1);
}

void THisWin::DrawNormalOverlay(ui::DC& dc) {
  if (!NormalOverlay || !OverlayValid || !OverlayTree || Cumulative()) return;
  const Real step = unitsPerPixel.x;
  // The step is one pixel column in bars. The negated test also stops a NaN, and a step of 0 would
  // be divided by below.
  if (!(step > 0)) return;
  const PenSpec pen{colorRoles[kRoleOverlay], CurvePenWidth, 0};
  const Real top = worldWindow.ymax;
  bool have = false;
  Point2 prev{};
  // Each x is k * step, not a running sum, so rounding errors do not add up. Ten bars at 0.05 per
  // pixel take about 200 steps, from 0 to 9.95.
  const auto steps = static_cast<long long>(std::ceil(BarCount / step));
  for (long long k = 0; k < steps; ++k) {
    const Real x = k * step;
    if (x >= BarCount) break;
    Real v = 0;
    // A value that cannot be evaluated, is NaN or negative, or lies above the window breaks the
    // line; the next good point then starts a new piece instead of being joined across the hole.
    if (!lang.EvalAt(OverlayProgram, 'X', x, &v) || !(v >= 0) || v > top) {
      have = false;
      continue;
    }
    const Point2 p{x, v};
    if (have) plotdraw::Line(*this, dc, prev, p, pen);
    prev = p;
    have = true;
  }
}

void THisWin::DrawPolygonOverlay(ui::DC& dc) {
  if (!PolygonOverlay || BarCount < 1) return;
  const std::vector<int32_t>& counts = Counts();
  const PenSpec pen{colorRoles[kRolePolygon], CurvePenWidth, 0};
  const ColorRef color = RoleColor(kRolePolygon);
  std::vector<Point2> points;
  // The polygon starts and ends at zero: counts of 2 and 5 give (-0.5, 0), (0.5, 2), (1.5, 5) and
  // (2.5, 0).
  points.push_back({-0.5L, 0});
  for (int32_t i = 0; i < BarCount; ++i)
    points.push_back({i + 0.5L, static_cast<Real>(counts[static_cast<std::size_t>(i)])});
  points.push_back({BarCount + 0.5L, 0});
  for (std::size_t k = 1; k < points.size(); ++k)
    plotdraw::Line(*this, dc, points[k - 1], points[k], pen);
  for (const Point2& p : points) {
    ui::Point px;
    if (WorldToPixel(p, px)) plotdraw::Marker(*this, dc, px, kMarkFilledCircle, bulletSize, color);
  }
}

void THisWin::SetBottomLabels(int mode) {
  if (mode == BottomLabels) return;
  BottomLabels = mode;
  modified = true;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void THisWin::ToggleCumulative() {
  if (!Cumulative()) {
    // The maximum is saved before the switch and read again after it, since bars_ answers for the
    // view it is in. The normal curve is turned off on the way in and is not turned on again on
    // the way out.
    SavedMaxCount = MaxCount;
    bars_.SetCumulative(true);
    MaxCount = bars_.MaxCount();
    NormalOverlay = false;
  } else {
    bars_.SetCumulative(false);
    MaxCount = SavedMaxCount;
  }
  UpdateMenuChecks(false);
  RepaintPicture();
}

void THisWin::CmTopLabels(int id) {
  // UpdateMenuChecks ticks kCmTopNothing + mode, so these numbers must match the order of the
  // command ids.
  SetTopLabels(id == kCmTopPercent ? 1 : id == kCmTopFrequency ? 2 : 0);
}

void THisWin::SetTopLabels(int mode) {
  if (mode == TopLabels) return;
  TopLabels = mode;
  modified = true;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void THisWin::CmBottomLabels(int id) {
  SetBottomLabels(id == kCmBottomCentre ? 1 : id == kCmBottomDivision ? 2 : 0);
}

void THisWin::CmNormalOverlay() {
  NormalOverlay = !NormalOverlay;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void THisWin::CmPolygonOverlay() {
  PolygonOverlay = !PolygonOverlay;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void THisWin::AskDecimals(int32_t& decimals) {
  int value = decimals;
  // Accepts 0 to 4. A positive code is reported, a negative one ends quietly, and both leave the
  // old value in place.
  const MsgCode code = InputInt(kStrInput, kStrDecimalPlaces, 0, 4, &value, true);
  if (code > 0) ShowMsg(code);
  if (code != 0) return;
  decimals = value;
  pictureValid = false;
  SetLayerValid(0, false);
  Invalidate(true);
}

void THisWin::FormatChanged() {
  TBasWin::FormatChanged();
  modified = true;
  RepaintPicture();
}

void THisWin::UpdateMenuChecks(bool redrawMenuBar) {
  for (int m = 0; m < 3; ++m) {
    CheckMenuCmd(kCmBottomNothing + m, BottomLabels % 3 == m);
    CheckMenuCmd(kCmTopNothing + m, TopLabels % 3 == m);
  }
  CheckMenuCmd(kCmCumulative, Cumulative());
  CheckMenuCmd(kCmNormalOverlay, NormalOverlay);
  CheckMenuCmd(kCmPolygonOverlay, PolygonOverlay);
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}

void THisWin::PixelToWorld(ui::Point p, Point2& out) {
  TBasWin::PixelToWorld(p, out);
  // The base class gives x in bars. With ClassStart 10 and ClassWidth 5, an x of 2.5 becomes the
  // data value 22.5; y stays a count.
  out.x = out.x * ClassWidth + ClassStart;
}

// The edges count as inside and a null point as outside, so ShowCoordinates does not hand a null
// pointer to its base class.
bool THisWin::InPlotArea(ui::Point* p) {
  if (!p) return false;
  const PixelBox& b = dataBoxPixels;
  return p->x >= b.left && p->x <= b.right && p->y >= b.top && p->y <= b.bottom;
}

void THisWin::ShowCoordinates(ui::Point* p) {
  if (!InPlotArea(p)) return;
  TBasWin::ShowCoordinates(p);
}

// --- THistWindow ---

THistWindow::THistWindow(ui::Window* parent, std::string_view title) : THisWin(parent, title) {
  windowFileKind = kHistWindowFileKind;
  helpNames[1] = "hist.ini";
  fileData = std::make_unique<ui::FileDialogData>();
  fileData->filter = "Histogram Files (*.HST)|*.hst";
  fileData->defaultExt = "hst";
  const int s = defaultSize;
  const int left = s - PlacementDraw() % 60;
  const int top = PlacementDraw() % 60 + barsHeight;
  // The height is four fifths of the width, so a size of 500 gives 500 by 400. The corner varies
  // from window to window, hence the check against the screen before the placement is stored.
  const ui::Rect place = KeepOnScreen(left, top, s, 4 * s / 5);
  ::SetPlacement(placement, place.left, place.top, place.Width(), place.Height(), 0);
}

// The four settings live in int block A of the extra set: entries 0..11 of
// the standard block A belong to the common writer, which would overwrite
// them.
void THistWindow::SetupWindow() {
  THisWin::SetupWindow();
  SetMenu("HISTMENU");
  LoadAccelerators("HISTMENU");
  if (settingsRead) {
    const IntBlock& a = blocks.extra.ints[0];
    if (a[0] >= kCmTextMode && a[0] <= kCmCoordinatesMode)
      SetButtonMode(static_cast<std::int16_t>(a[0]));
    TopLabels = std::clamp(a[1], 0, 2);
    BottomLabels = std::clamp(a[2], 0, 2);
    // A stored width outside 1 to 6 falls back to 1, not to the nearest limit: 7 becomes 1. The
    // label modes above are clamped instead.
    CurvePenWidth = static_cast<std::int16_t>(a[3] >= 1 && a[3] <= 6 ? a[3] : 1);
  }
  UpdateMenuChecks(false);
}

void THistWindow::Destroy() {
  // These are the entries SetupWindow reads back; they are filled before the base class's Destroy
  // runs, so that it finds the current settings in the block.
  IntBlock& a = blocks.extra.ints[0];
  a[0] = buttonMode;
  a[1] = TopLabels;
  a[2] = BottomLabels;
  a[3] = CurvePenWidth;
  THisWin::Destroy();
}

// --- TNumGrpDlg ---

TNumGrpDlg::TNumGrpDlg(TBasWin* owner) : TDlg(owner, "NUMGRP"), owner_(owner) {}

void TNumGrpDlg::SetupWindow() {
  TDlg::SetupWindow();
  if (ui::Control* bar = GetItem(kIdGroupBar)) {
    bar->SetRange(kMinGroupCount, kMaxGroupCount);
    bar->SetPosition(owner_->GroupCount);
  }
  ShowNumber(owner_->GroupCount);
}

void TNumGrpDlg::ShowNumber(int n) {
  SetItemText(kIdGroupNumber, std::to_string(n));
}

void TNumGrpDlg::EvScroll(int id, int code, int pos) {
  if (id != kIdGroupBar || code == ui::kSbEndScroll) return;
  const int n = std::clamp(pos, kMinGroupCount, upper_);
  if (ui::Control* bar = GetItem(kIdGroupBar)) bar->SetPosition(n);
  ShowNumber(n);
  // The data is regrouped while the bar is still moving; a repeated message for the same position
  // causes no new grouping.
  if (n != owner_->GroupCount) {
    owner_->GroupCount = n;
    owner_->RegroupData(1, 0);
  }
  SetActive();
}

void TNumGrpDlg::CmOk() {
  std::string text = GetItemText(kIdGroupNumber).substr(0, kNumberChars);
  TrimLeadingBlanks(text);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be one number within the limits: " 12 " passes after trimming, while "12a"
  // fails because parsing stops before the end. On failure the owner's count stays as it was and
  // is shown again.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < kMinGroupCount ||
      n > kMaxGroupCount) {
    owner_->ShowMsg(msg::OutOfBounds);
    ShowNumber(owner_->GroupCount);
    return;
  }
  owner_->GroupCount = n;
  if (ui::Control* bar = GetItem(kIdGroupBar)) bar->SetPosition(n);
  ShowNumber(n);
  owner_->RegroupData(1, 0);
  SetActive();
}

void TNumGrpDlg::SetRange(int upper) {
  // Keeping upper_ at or above kMinGroupCount matters to EvScroll, whose std::clamp needs its
  // limits in order. The owner's GroupCount is only shown here, neither changed nor regrouped.
  upper_ = std::clamp(upper, kMinGroupCount, kMaxGroupCount);
  if (ui::Control* bar = GetItem(kIdGroupBar)) {
    bar->SetRange(kMinGroupCount, upper_);
    bar->SetPosition(owner_->GroupCount);
  }
  ShowNumber(owner_->GroupCount);
}
