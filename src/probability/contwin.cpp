// The continuous distribution window base.
#include "probability/contwin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "core/ticks.h"
#include "core/window_slots.h"
#include "datamatrix/matrix_records.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "graphics/plotdraw.h"
#include "inference/examples.h"
#include "inference/samples.h"
#include "inference/table.h"
#include "interp/regress.h"
#include "onevar/tuniwin.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "probability/contwin_dialogs.h"

namespace {

// Carries what the continuous distribution windows share: settings, curves, tail shading, critical
// lines, the value table, the summary, and the sample and example windows. Derived classes supply
// the density, its range and its layout. LayoutCurve sets the view, then DrawPage paints the
// content that the screen and the exports have in common. A test result enters through ApplyTest,
// which changes the curve, critical values and shading before it repaints. SetupWindow reads the
// settings from the block entries that Destroy fills, and Destroy also deletes the table and
// sample windows.
constexpr int kStrMinimum = 131;
constexpr int kStrMaximum = 135;
constexpr int kStrSteps = 336;
constexpr int kStrCriticalValue = 245;
constexpr int kStrPenThickness = 242;
constexpr int kStrProb = 778;
constexpr int kStrSummary = 809;
constexpr int kStrPressQ = 601;
constexpr int kTableFontSlot = 6;
constexpr int kFieldChars = 40;
// An example's data window needs this many free window slots (its own displays).
constexpr int kExampleSlotsNeeded = 7;
constexpr int kExampleFileVersion = 11;

// Entries of the settings blocks (int block B, real block B).
enum IntEntry : std::size_t {
  kEntryButtonMode = 0,
  kEntryMuCode = 1,
  kEntrySigmaCode = 2,
  kEntryCurvePen = 3,
  kEntryGreek = 4,
  kEntryDegrees1 = 5,
  kEntryDegrees2 = 6,
  kEntryShade = 7,
  kEntryScaleFlags = 8,
  kEntryGridFlags = 9,
  kEntryTableSteps = 10,
  kEntryCriticalPen = 11,
  kEntrySummaryFont = 13,
};
enum RealEntry : std::size_t {
  kEntryTableMin = 0,
  kEntryTableMax = 1,
  kEntryTDegrees = 2,
  kEntryShadeLow = 3,
  kEntryShadeHigh = 4,
};

// Takes the pointer by reference and nulls it, so a second call does nothing and ShowTableText
// would make a new window.
void DestroyText(TTextWin*& w) {
  if (!w) return;
  w->Destroy();
  delete w;
  w = nullptr;
}

// The example's data window: its close box only hides it, so the owner's
// pointer stays good and the next use of the menu item refills the same window.
class TExampleWin : public TUniWinX {
 public:
  using TUniWinX::TUniWinX;
  void EvClose() override { Hide(); }
};

}  // namespace

// Turns an evaluation failure into a Field that carries the code, so callers can pass several
// fields on and let the calculation report the error.
Field ExpressionField(TContWin& w, const std::string& text) {
  Real v = 0;
  const MsgCode code = w.EvalText(text, v);
  if (code != msg::Ok) return Field::Failed(code);
  return Field::Of(v);
}

// Hands ReadField the text first shown and the full-precision value next to the new text, since
// the shown text may be rounded.
Field KeptField(TContWin& w, const std::string& text, const std::string& shown, Real value) {
  Real v = 0;
  const MsgCode code = w.ReadField(text, shown, value, v);
  if (code != msg::Ok) return Field::Failed(code);
  return Field::Of(v);
}

// Accepts a plain number and no expression. It does not itself require a whole number.
Field CountField(const std::string& text) {
  Real v = 0;
  if (!ParseReal(v, text)) return Field::Failed(msg::CannotUnderstand);
  return Field::Of(v);
}

Real PlacementReal(Real a, Real b) {
  // The draw is reduced to 0 to 10000, so both ends can be reached: 5000 between 4.5 and 6 gives
  // 5.25.
  return a + (b - a) * static_cast<Real>(PlacementDraw() % 10001) / 10000;
}

TContWin::TContWin(ui::Window* parent, std::string_view title) : TBasWin(parent, title) {
  windowFileKind = kContWindowFileKind;
  epsCreator = svgTitle = "Morvanta probability distribution";
  metafileName = "winprob";
  // The caption is the distribution and its parameters, not a path:
  // "Gauss [0.00000,1.00000]" keeps its decimals.
  captionNameOnly = false;
  // No menu item opens or saves a distribution's data file; the filter is
  // the one its file dialogs would offer.
  fileData = std::make_unique<ui::FileDialogData>();
  fileData->filter = "Prob Files (*.PRB)|*.prb";
  fileData->defaultExt = "prb";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "CONTEDITHELP";
  helpNames[4] = "CONTCALCHELP";
  helpNames[5] = "BTNS2HELP";
  roleCaptionIds[kRoleCritical] = kStrCriticalValue;
  colorRoles[kRoleCritical] = 5;
  scaleFlags = kScaleX | kScaleY;
  axesOn = true;
  // The size follows the screen height: at 1080 pixels the window is 720 wide and 576 high before
  // KeepOnScreen adjusts the place.
  const int w = ui::GetScreenMetrics().height * 2 / 3;
  // Drawn in turn: the left edge first, then the top.
  const int left = std::max(0, w - PlacementDraw() % 60);
  const int top = barsHeight + PlacementDraw() % 60;
  const ui::Rect place = KeepOnScreen(left, top, w, w * 4 / 5);
  ::SetPlacement(placement, place.left, place.top, place.Width(), place.Height(), 0);
}

TContWin::~TContWin() = default;

void TContWin::SetXRange(const XRange& r) {
  XRangeLow = r.low;
  XRangeHigh = r.high;
  // The table's limits are pulled into the new range. std::clamp requires low <= high, so the
  // caller must pass an ordered range.
  TableMin = std::clamp(TableMin, XRangeLow, XRangeHigh);
  TableMax = std::clamp(TableMax, XRangeLow, XRangeHigh);
}

void TContWin::LayoutCurveOver(Real centre, Real halfWidth) {
  if (printing || metafileMode) return;
  int margin = 0, h = 0;
  MeasureYLabels(&margin, &h);
  // Besides skipping tiny drawings, this keeps drawHeight - 2 * h positive for the division below.
  if (drawWidth < 10 || drawHeight < 3 * h || h <= 0) return;
  const Real top = 1.1L * PeakHeight;
  // Leaves two label lines below the x axis. With a height of 400, h = 20 and top = 0.55, bottom
  // is -0.55 * 40 / 360 = -0.061, which is 40 pixels of the view.
  const Real bottom = -top * 2 * h / (drawHeight - 2 * h);
  // The negated comparisons also reject NaN; the view then stays as it was.
  if (!(halfWidth > 0) || !std::isfinite(halfWidth) || !(top > bottom) || !std::isfinite(top))
    return;
  SetView(centre, (top + bottom) / 2, halfWidth, (top - bottom) / 2, true);
}

const ui::MessageMapBase& TContWin::Map() {
  static const ui::MessageMap<TContWin> map(
      &TBasWin::Map(), {
                           {kCmContTable, &TContWin::CmTable},
                           {kCmContRange, &TContWin::CmRange},
                           {kCmContShade, &TContWin::CmShade},
                           {kCmContCriticalPen, &TContWin::CmCriticalPen},
                           {kCmContSummary, &TContWin::CmSummary},
                           {kCmContCalcFirst, kCmContCalcLast, &TContWin::CmCalc},
                       });
  return map;
}

// Each stored entry is checked against its own range, so one bad value costs just that setting and
// the default set earlier stays.
void TContWin::SetupWindow() {
  TBasWin::SetupWindow();
  if (settingsRead) {
    const IntBlock& b = blocks.standard.ints[1];
    const RealBlock& r = blocks.standard.reals[1];
    if (b[kEntryMuCode] >= 1 && b[kEntryMuCode] <= 255)
      distCharCodes[0] = static_cast<std::int16_t>(b[kEntryMuCode]);
    if (b[kEntrySigmaCode] >= 1 && b[kEntrySigmaCode] <= 255)
      distCharCodes[1] = static_cast<std::int16_t>(b[kEntrySigmaCode]);
    GreekScale = b[kEntryGreek] != 0;
    // Just the two axis bits come from the settings; the other scale flags keep their present
    // values.
    scaleFlags = static_cast<std::int16_t>((scaleFlags & ~(kScaleX | kScaleY)) |
                                           (b[kEntryScaleFlags] & (kScaleX | kScaleY)));
    gridFlags = static_cast<std::int16_t>(b[kEntryGridFlags] & 0x7f);
    if (b[kEntryCurvePen] >= 1 && b[kEntryCurvePen] <= 100)
      CurvePenWidth = static_cast<std::int16_t>(b[kEntryCurvePen]);
    if (b[kEntryDegrees1] >= 1) Degrees1 = b[kEntryDegrees1];
    if (b[kEntryDegrees2] >= 1) Degrees2 = b[kEntryDegrees2];
    ShadeOn = b[kEntryShade] != 0;
    if (b[kEntryTableSteps] >= 1 && b[kEntryTableSteps] <= 1000) TableSteps = b[kEntryTableSteps];
    if (b[kEntryCriticalPen] >= 1 && b[kEntryCriticalPen] <= 100)
      CriticalPenWidth = static_cast<std::int16_t>(b[kEntryCriticalPen]);
    const int slot = b[kEntrySummaryFont];
    // An out-of-range slot falls back to 6 here instead of keeping the earlier value.
    SummaryFontSlot = slot >= 0 && slot <= 9 ? slot : 6;
    // A damaged file's reals are not taken.
    if (std::isfinite(r[kEntryTableMin]) && std::isfinite(r[kEntryTableMax]) &&
        r[kEntryTableMax] > r[kEntryTableMin]) {
      TableMin = r[kEntryTableMin];
      TableMax = r[kEntryTableMax];
    }
    if (std::isfinite(r[kEntryTDegrees]) && r[kEntryTDegrees] >= 1) TDegrees = r[kEntryTDegrees];
    if (std::isfinite(r[kEntryShadeLow]) && std::isfinite(r[kEntryShadeHigh])) {
      ShadeLow = r[kEntryShadeLow];
      ShadeHigh = r[kEntryShadeHigh];
    }
  }
  if (!settingsRead) {
    // The scale's numbers in a text face: the symbol face's digits differ
    // between the screen and the exported pictures. The Greek letters take
    // the symbol face for themselves.
    LogFont& f = fontSlots.logFont[kTickLabelFontSlot];
    // Clearing the name first supplies the terminator, as the copy below takes the five letters
    // without one.
    f.faceName.fill(0);
    std::memcpy(f.faceName.data(), "Times", 5);
    f.charSet = kCharsetAnsi;
  }
  ApplyStoredPlacement(false);
  if (TPreTextWin* summary = DataWindow()) {
    const std::string name = ui::LoadString(kStrSummary) + ".txt";
    summary->SetFileName(name);
    summary->SetCaption(name);
    summary->captionText = name;
    summary->SetFontSlot(SummaryFontSlot);
    summary->SetText("");
  }
  UpdateMenuChecks(false);
}

void TContWin::Destroy() {
  if (GridDlg && GridDlg->IsCreated()) GridDlg->Destroy();
  GridDlg.reset();
  // The table and sample windows are created with auto-delete off, so they have to be deleted here
  // explicitly.
  DestroyText(TableWindow);
  for (TSampWin*& w : SampleWindows) {
    if (!w) continue;
    // Detached first, so that while it is being destroyed the sample window cannot reach back to
    // this one through Owner.
    w->Owner = nullptr;
    // The generated samples are not the user's files: nothing to ask.
    w->ClearModified();
    w->Destroy();
    delete w;
    w = nullptr;
  }
  IntBlock& b = blocks.standard.ints[1];
  RealBlock& r = blocks.standard.reals[1];
  // The blocks are filled before the base's Destroy runs, while the members still hold the final
  // state.
  b[kEntryButtonMode] = buttonMode;
  b[kEntryMuCode] = distCharCodes[0];
  b[kEntrySigmaCode] = distCharCodes[1];
  b[kEntryCurvePen] = CurvePenWidth;
  b[kEntryGreek] = GreekScale;
  b[kEntryDegrees1] = Degrees1;
  b[kEntryDegrees2] = Degrees2;
  b[kEntryShade] = ShadeOn;
  b[kEntryScaleFlags] = scaleFlags & (kScaleX | kScaleY);
  b[kEntryGridFlags] = gridFlags;
  b[kEntryTableSteps] = TableSteps;
  b[kEntryCriticalPen] = CriticalPenWidth;
  b[kEntrySummaryFont] = SummaryFontSlot;
  r[kEntryTableMin] = TableMin;
  r[kEntryTableMax] = TableMax;
  r[kEntryTDegrees] = TDegrees;
  r[kEntryShadeLow] = ShadeLow;
  r[kEntryShadeHigh] = ShadeHigh;
  TBasWin::Destroy();
}

void TContWin::FormatChanged() {
  TBasWin::FormatChanged();
  // The x range can depend on the number of decimals, as it does for chi-square, so a format
  // change recalculates the range and what is derived from it.
  ComputeXRange();
  ApplyParameters();
  SetCaption(false, nullptr);
  RepaintPicture();
}

void TContWin::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuCmd(kCmContShade, ShadeOn);
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}

// --- Drawing ---

void TContWin::DrawCurve(ui::DC& dc, int role, int n) {
  const Real savedSd = StdDev;
  Real factor = 1;
  if (n > 0) {
    factor = std::sqrt(static_cast<Real>(n));
    StdDev /= factor;
  }
  // Points lie 0.8 pixel apart, so the polyline follows the curve at screen resolution.
  const Real step = 0.8L * unitsPerPixel.x;
  // A pixel inside the drawing at both ends: a pen's half width at the
  // very edge would put ink outside an exported picture's box.
  const Real right = worldWindow.xmax - unitsPerPixel.x;
  // Types from 2 up start just above 0 instead of at the view's left edge; the chi-square density,
  // for one, may be unbounded at 0 itself.
  Real x = DistType >= 2 ? SmallTolerance : worldWindow.xmin + unitsPerPixel.x;
  std::vector<Point2> points;
  if (step > 0 && std::isfinite(step))
    for (int i = 0; x < right && i < 100000; ++i, x += step) {
      Real y = Density(x) * factor;
      if (!std::isfinite(y)) y = 0;
      points.push_back({x, y});
    }
  // Density reads StdDev, so the narrowed value is put back before the first return below;
  // otherwise the window would keep the wrong spread.
  StdDev = savedSd;
  if (points.size() < 2) return;
  const ColorRef color = RoleColor(role);
  const int width = std::max<int>(1, CurvePenWidth);
  if (Exporting()) {
    if (!exportSink) return;
    if (svgExport) {
      std::vector<ui::Point> pixels;
      for (const Point2& p : points)
        pixels.push_back({RoundToInt(std::clamp<Real>(WorldToPixelXReal(p.x), -1e6L, 1e6L)),
                          RoundToInt(std::clamp<Real>(WorldToPixelYReal(p.y), -1e6L, 1e6L))});
      exportSink->SvgPath(pixels, color, width, "");
    } else if (epsExport) {
      // EPS output takes the points in world coordinates, so extreme heights are limited here
      // instead of in pixels.
      for (Point2& p : points) p.y = std::clamp(p.y, -Exp42, Exp42);
      exportSink->EpsStrokePolyline(points, color, width);
    } else if (texExport) {
      for (std::size_t i = 1; i < points.size(); ++i) {
        // The TeX branch emits one rule per segment and clips each of them, skipping segments that
        // lie outside the view.
        Point2 a = points[i - 1], b = points[i];
        if (ClipToWindow(a, b)) TeXRule(a, b, true);
      }
    }
    return;
  }
  std::vector<ui::Point> pixels;
  pixels.reserve(points.size());
  for (const Point2& p : points)
    pixels.push_back(
        {ui::ClampCoord(std::llround(std::clamp<Real>(WorldToPixelXReal(p.x), -1e6L, 1e6L))),
         ui::ClampCoord(std::llround(std::clamp<Real>(WorldToPixelYReal(p.y), -1e6L, 1e6L)))});
  const ui::Pen old = dc.SelectPen(MakePen(color, PenWidthFor(dc, width), ui::PenStyle::Solid));
  dc.Polyline(pixels);
  dc.SelectPen(old);
}

void TContWin::ShadeBetween(ui::DC& dc, Real a, Real b, int role) {
  // The interval is trimmed to the view, a pixel inside its edges. An interval that ends up empty,
  // or is not a number, draws nothing.
  a = DistType >= 2 ? std::max(a, SmallTolerance) : std::max(a, worldWindow.xmin + unitsPerPixel.x);
  b = std::min(b, worldWindow.xmax - unitsPerPixel.x);
  if (!(b > a)) return;
  const int d = std::max(1, drawWidth / 3);
  const Real half = (worldWindow.xmax - worldWindow.xmin) / 2;
  // The number of pieces grows with the width of the strip, from 8 up to a third of the drawing's
  // pixels. In a 600-pixel drawing, a strip across a quarter of the view gets 50 pieces.
  int count = half > 0 ? static_cast<int>(std::clamp<Real>(std::round((b - a) * 0.5L * d / half), 8,
                                                           std::max(8, d)))
                       : 8;
  count = std::clamp(count, 8, std::max(8, d));
  std::vector<Point2> points;
  points.reserve(static_cast<std::size_t>(count) + 3);
  for (int i = 0; i <= count; ++i) {
    // The last point takes b itself, so rounding cannot leave a sliver between the curve and the
    // closing edge.
    const Real x = i == count ? b : a + i * (b - a) / count;
    Real y = Density(x);
    if (!std::isfinite(y)) y = 0;
    points.push_back({x, y});
  }
  // The two points on the x axis close the outline under the curve.
  points.push_back({b, 0});
  points.push_back({a, 0});
  const std::int16_t index = colorRoles[role];
  const ColorRef color = RoleColor(role);
  const ui::Pen oldPen = dc.SelectPen(MakePen(color, 1, ui::PenStyle::Solid));
  const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(color));
  FillPolygon(dc, points, index, index, true);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void TContWin::ShadeTails(ui::DC& dc) {
  if (!ShadeOn || !shadeAllowed) return;
  // With Tails = 3 the shading lies outside ShadeLow and ShadeHigh; for other values it lies
  // between them, so a one-sided test has to set both ends.
  if (Tails == 3) {
    ShadeBetween(dc, worldWindow.xmin, ShadeLow, kRoleCurve);
    ShadeBetween(dc, ShadeHigh, worldWindow.xmax, kRoleCurve);
  } else {
    ShadeBetween(dc, ShadeLow, ShadeHigh, kRoleCurve);
  }
}

bool TContWin::YLabelsOnBorder() const {
  // The normal and t curves are highest at their centre, in the middle of
  // the view, and the y tick rule puts the top label at about that height:
  // beside the axis the curve would run through it. A curve re-centred
  // far from 0 leaves the axis, and the labels beside it, out of the view.
  return DistType <= 1 || !YAxisShown();
}

void TContWin::DrawPage(ui::DC& dc) {
  // The order sets what covers what: shading lies under the curves, then come the axes and labels,
  // and the critical lines go on top.
  ShadeTails(dc);
  DrawCurve(dc, kRoleCurve, -1);
  if (MeanCurveSize >= 0) DrawCurve(dc, kRoleMeanCurve, MeanCurveSize);
  DrawAxesAndGrid(dc);
  if (!(scaleFlags & kScaleOnBorder) && (scaleFlags & kScaleY) && YLabelsOnBorder()) {
    // The y labels at the view's left edge, where the curves are near 0;
    // the x labels where they always are.
    const int flags = scaleFlags;
    // The flags are changed for the two label passes and restored below. Destroy stores them in
    // the settings, so a change left behind would last.
    scaleFlags = flags & ~kScaleY;
    DrawTickLabels(dc);
    scaleFlags = flags | kScaleOnBorder;
    const ui::Font old = dc.SelectFont(SlotFont(kTickLabelFontSlot));
    DrawYTickLabels(dc);
    dc.SelectFont(old);
    scaleFlags = flags;
  } else {
    DrawTickLabels(dc);
  }
  DrawCriticalLines(dc);
}

int TContWin::DrawPicture(ui::DC& dc) {
  // The view is set before anything is drawn, because the drawing steps convert through it.
  LayoutCurve();
  if (drawWidth <= 9 || drawHeight <= 9) return 0;
  DrawAxesAndGrid(dc);
  DrawPage(dc);
  if (GridDlg && GridDlg->IsVisible()) GridDlg->ShowPlaces();
  return 0;
}

bool TContWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  // The layout is set for the size of the export. The page number plays no part: each call draws
  // the whole picture.
  LayoutCurve();
  DrawPage(dc);
  DrawFrame(dc);
  return true;
}

bool TContWin::DrawEpsPage(ui::DC& dc, int page) {
  return DrawSvgPage(dc, page);
}

// The critical lines are drawn with the picture (not over its cached copy),
// so the bitmap, printed and exported pictures show them as the screen does.
int TContWin::DrawOverlay(ui::DC& dc) {
  return TBasWin::DrawOverlay(dc);
}

void TContWin::DrawCriticalLines(ui::DC& dc) {
  if (!ShowCritical) return;
  const PenSpec pen{colorRoles[kRoleCritical], std::max<std::int16_t>(1, CriticalPenWidth), 0};
  const Real inset = unitsPerPixel.y;
  const auto line = [&](Real x) {
    // A value on or beyond the view's edge, including an infinite one, gets no line.
    if (!(x > worldWindow.xmin && x < worldWindow.xmax)) return;
    plotdraw::Line(*this, dc, {x, worldWindow.ymin + inset}, {x, worldWindow.ymax - inset}, pen);
  };
  // Tails = 1 draws the low line, 2 the high one and 3 both.
  if (Tails != 2) line(CriticalLow);
  if (Tails == 2 || Tails == 3) line(CriticalHigh);
}

void TContWin::TickStep() {
  const TickRule rule = YTickStep(PeakHeight);
  tickInterval.y = rule.interval;
  labelPlaces[1] = static_cast<std::int16_t>(std::clamp(rule.places, 0, 9));
  labelFrequency[1] = static_cast<std::int16_t>(rule.frequency);
}

void TContWin::MeasureYLabels(int* margin, int* lineHeight) {
  const Real e = PeakHeight > 0 ? std::log10(PeakHeight) : 0;
  int digits = 1;
  // Digits before the point: a peak of 12.5 has log10 of about 1.1, giving 1 + 1 = 2, and a peak
  // below 1 counts as 1.
  if (e > 0 && std::isfinite(e)) digits = RoundToInt(std::floor(e)) + 1;
  std::string sample = "  ";
  if ((scaleFlags & kScaleX) && (scaleFlags & kScaleY)) {
    // For a peak of 0.4 with 2 decimal places the sample is 1 + 1 + 2 = 4 letters after the two
    // spaces, the middle 1 being the decimal point.
    const int places = labelPlaces[1];
    sample += std::string(
        static_cast<std::size_t>(std::clamp(digits + (places > 0) + places, 0, 40)), 'd');
  }
  const ui::Font font = SlotFont(kTickLabelFontSlot);
  *margin = ui::GetTextExtent(font, sample).cx;
  // The widest label beside the axis (no label reaches above the view's top,
  // 1.1 times the peak), its offset from the axis and a pixel to spare, so
  // that no stroke of a label is cut at the window's edge.
  if (scaleFlags & kScaleY) {
    const std::string widest =
        FormatTickNumber(1.1L * PeakHeight, labelPlaces[1], yPi, piCharCode, suffixCharCode, false);
    *margin = std::max(*margin, ui::GetTextExtent(font, widest).cx + (tickLength + 1) / 2 + 4 + 2);
  }
  // Half a line is added by integer division: a height of 13 becomes 13 + 2 * 3 = 19.
  const int h = ui::GetTextExtent(font, "0").cy;
  *lineHeight = h + 2 * (h / 4);
}

void TContWin::RepaintNow() {
  RepaintPicture();
  UpdateWindow();
}

Real TContWin::ClampToRange(Real x) const {
  // std::clamp would pass a NaN through unchanged, so it is caught first.
  if (std::isnan(x)) return XRangeLow;
  return std::clamp(x, XRangeLow, XRangeHigh);
}

// --- Summary ---

std::string TContWin::SummaryText() const {
  TPreTextWin* w = DataWindow();
  return w ? w->Text() : std::string();
}

void TContWin::LogSummary(const SummaryEntry& entry) {
  TPreTextWin* w = DataWindow();
  // The visible control is read because its text may be newer than the stored text. The entry is
  // added to this local copy, so a failure leaves the summary unchanged.
  if (!w) return;
  // What the user typed into the summary is part of it.
  std::string text = w->IsVisible() ? w->ReadControlText() : w->Text();
  const auto strings = [](int id) { return ui::LoadString(id); };
  const auto number = [this](Real x) { return FormatWinNumber(x, false); };
  if (AppendSummaryEntry(text, entry, numberFormat.decimals, strings, number) != msg::Ok) {
    // The summary keeps what it holds; the user hears of it once a time
    // it fills up, not at every calculation after.
    if (!fullSummaryShown_) ShowMsg(msg::NoMoreRoom);
    fullSummaryShown_ = true;
    return;
  }
  fullSummaryShown_ = false;
  w->SetText(text);
}

void TContWin::CmSummary() {
  TPreTextWin* w = DataWindow();
  if (!w) return;
  w->ShowText();
  w->Show();
  w->hidden = false;
}

void TContWin::ApplyTest(const TestResult& r, bool seeCritical, bool log) {
  const int mode = static_cast<int>(r.tails);
  Tails = mode;
  ShowCritical = seeCritical;
  // SetCurve has to come first, as ApplyParameters derives the x range from the curve;
  // ClampToRange then uses the new range, not that of the previous test.
  SetCurve(r.curve);
  ApplyParameters();
  CriticalLow = r.criticalLow;
  CriticalHigh = r.criticalHigh;
  ShadeLow = ClampToRange(r.shadeLow);
  ShadeHigh = ClampToRange(r.shadeHigh);
  if (mode == 3) {
    // The tails beyond the two ends; an end outside the range shades nothing.
    ShadeLow = std::isinf(r.shadeLow) ? XRangeLow : r.shadeLow;
    ShadeHigh = std::isinf(r.shadeHigh) ? XRangeHigh : r.shadeHigh;
  }
  if (log) LogSummary(r.summary);
  SetCaption(false, nullptr);
  RepaintPicture();
}

// --- Table and range ---

TTextWin* TContWin::ShowTableText(const std::string& fileName, const std::string& caption,
                                  const std::string& text) {
  // Made on first use and refilled afterwards. Auto-delete is off so that the pointer stays valid
  // until Destroy.
  if (!TableWindow) {
    TableWindow = new TTextWin(this, caption, fileName, "", kTableFontSlot);
    TableWindow->SetAutoDelete(false);
    TableWindow->Create();
  }
  TableWindow->SetFileName(fileName);
  TableWindow->SetCaption(caption);
  TableWindow->captionText = caption;
  TableWindow->SetText(text);
  TableWindow->Show();
  TableWindow->hidden = false;
  return TableWindow;
}

void TContWin::CmTable() {
  // The caption shows a message while the rows are computed and is put back before the table
  // window opens.
  const std::string before = GetCaption();
  SetCaption(ui::LoadString(kStrPressQ));
  const std::vector<TableRow> rows = DistributionTable(Curve(), {TableMin, TableMax, TableSteps});
  const auto strings = [](int id) { return ui::LoadString(id); };
  const int d = numberFormat.decimals;
  const auto number = [d](Real x, int width) { return FormatFixed(x, width, d); };
  std::string text;
  const MsgCode code = DistributionTableText(rows, Curve().kind, d, strings, number, &text);
  SetCaption(before);
  ShowTableText(ui::LoadString(kStrProb) + ".txt", CaptionText, text);
  // A table too long for its window shows the rows that fit and says so.
  if (code != msg::Ok) ShowMsg(code);
}

void TContWin::CmRange() {
  const int d = numberFormat.decimals;
  std::string lo = FieldText(TableMin, d, kFieldChars), hi = FieldText(TableMax, d, kFieldChars);
  // The texts as first shown are kept, so that KeptField can be given both them and the edited
  // ones.
  const std::string shownLo = lo, shownHi = hi;
  std::string steps = std::to_string(TableSteps);
  const std::string label3 = ui::LoadString(kStrSteps);
  TInp2Dlg dlg(this, ui::LoadString(kStrInput), "THREEINPUT", ui::LoadString(kStrMinimum),
               ui::LoadString(kStrMaximum), &lo, &hi, kFieldChars, label3.c_str(), &steps);
  if (dlg.Execute() != ui::kIdOk) return;
  TableRange range;
  // The three entries are checked together against the x range, and the members change only if
  // they all pass. The new values are used by the next CmTable.
  const MsgCode code = ReadTableRange(
      KeptField(*this, lo, shownLo, TableMin), KeptField(*this, hi, shownHi, TableMax),
      ExpressionField(*this, steps), {XRangeLow, XRangeHigh}, &range);
  if (code != msg::Ok) {
    ShowMsg(code);
    return;
  }
  TableMin = range.min;
  TableMax = range.max;
  TableSteps = range.steps;
}

void TContWin::CmShade() {
  ShadeOn = !ShadeOn;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TContWin::CmCriticalPen() {
  std::int16_t width = CriticalPenWidth;
  if (InputPenWidth(width, kStrPenThickness)) modified = true;
  CriticalPenWidth = std::max<std::int16_t>(1, width);
  RepaintPicture();
}

void TContWin::ShowGridDlg() {
  if (!GridDlg) {
    GridDlg = std::make_unique<TContGridDlg>(this, DistType == 0);
    if (!GridDlg->Create()) {
      // Dropping the object after a failed creation lets the next call try again.
      GridDlg.reset();
      return;
    }
  } else {
    GridDlg->Fill();
  }
  GridDlg->Show();
}

// --- Sample windows ---

void TContWin::OpenSampleMatrix(int k, const std::string& text) {
  // An existing window is left as it is, which lets DrawNewSample call this each time and refill
  // the same window.
  if (k < 0 || k >= kSampleWindowCount || SampleWindows[static_cast<std::size_t>(k)]) return;
  const int slot = FindFreeWindowSlot();
  if (slot < 0) return;
  auto* w = new TSampWin(this, "seeUpdateFN", k, 10, 10);
  // The slot is marked as taken and its number stored in the window, so the two stay matched.
  WindowSlots[static_cast<std::size_t>(slot)] = kSlotWindow;
  w->windowSlot = slot;
  w->SetAutoDelete(false);
  w->readFlag = false;
  w->writeFlag = false;
  w->version = 11;
  w->Create();
  w->SetSampleCaption(text);
  // The sample is shown and hidden by its owner, so the user gets no way to close it alone.
  w->RemoveCloseItem();
  w->SetCloseBox(false);
  // The qualified call runs TFileMsgWin's Hide directly, even if TSampWin overrides it.
  w->TFileMsgWin::Hide();
  SampleWindows[static_cast<std::size_t>(k)] = w;
}

void TContWin::FillSampleMatrix(int k, int rows, int cols, Real mean, Real sd, int fillKind) {
  if (k < 0 || k >= kSampleWindowCount) return;
  TSampWin* w = SampleWindows[static_cast<std::size_t>(k)];
  if (!w) return;
  w->fill.mode = fillKind;
  w->fill.mean = mean;
  w->fill.sd = sd;
  // A uniform distribution over mean ± sd * sqrt(3) has the standard deviation sd: for mean 0 and
  // sd 2 the limits are about -3.46 and 3.46. The limits are set for each kind of fill and before
  // NewMatrix.
  w->fill.lower = mean - sd * std::sqrt(Real(3));
  w->fill.upper = mean + sd * std::sqrt(Real(3));
  w->fill.shift = mean;
  w->fill.df = rows * cols - 1;
  w->NewMatrix(rows, cols);
  if (fillKind == static_cast<int>(SampleFillKind::Student)) {
    // The table draws t variates as they are; scaled to unit variance and
    // then to the spread asked for, the sample's population has the
    // standard deviation sd, as the normal fill's has.
    const Real scale = MakeSampleFill(SampleFillKind::Student, rows * cols, mean, sd).scale;
    DataMatrix& t = w->Table();
    for (int r = 0; r < t.Rows(); ++r)
      for (int c = 0; c < t.Cols(); ++c) t.At(r, c) = mean + scale * (t.At(r, c) - mean);
  }
  w->DataChanged(true, true);
  w->Show();
  w->hidden = false;
  ++w->CaptionCounter;
  // Comes last, after DataChanged, so that a generated sample does not count as the user's edit.
  w->ClearModified();
}

bool TContWin::SampleNotEditing(int k) {
  TSampWin* w =
      k >= 0 && k < kSampleWindowCount ? SampleWindows[static_cast<std::size_t>(k)] : nullptr;
  // An open cell editor holds an entry not yet taken into the table, so the user gets a message
  // and the caller must stop. A missing window or an invalid k counts as ready.
  if (w && w->CellEditorOpen()) {
    ShowMsg(msg::CannotUnderstand);
    return false;
  }
  return true;
}

bool TContWin::SampleQuerySave(int k) {
  TSampWin* w =
      k >= 0 && k < kSampleWindowCount ? SampleWindows[static_cast<std::size_t>(k)] : nullptr;
  // A hidden or missing sample is not asked about and counts as permission to go on.
  if (w && w->IsVisible()) return w->QuerySave();
  return true;
}

bool TContWin::SampleBusy(int k) {
  TSampWin* w =
      k >= 0 && k < kSampleWindowCount ? SampleWindows[static_cast<std::size_t>(k)] : nullptr;
  return w && w->asking;
}

void TContWin::HideSample(int k) {
  TSampWin* w =
      k >= 0 && k < kSampleWindowCount ? SampleWindows[static_cast<std::size_t>(k)] : nullptr;
  // The window and its data are kept, so ReshowSample can bring back the same values.
  if (w) w->Hide();
}

bool TContWin::SamplesMayGo() {
  for (int k = 0; k < kSampleWindowCount; ++k) {
    const TSampWin* w = SampleWindows[static_cast<std::size_t>(k)];
    // Stops at the first visible sample that refuses; hidden ones are not consulted.
    if (w && w->IsVisible() && !SampleMayHide(k)) return false;
  }
  return true;
}

void TContWin::ReshowSample(int k) {
  TSampWin* w =
      k >= 0 && k < kSampleWindowCount ? SampleWindows[static_cast<std::size_t>(k)] : nullptr;
  if (!w) return;
  w->Show();
  w->hidden = false;
}

void TContWin::DrawNewSample(int k, const std::string& text, Real n, Real mean, Real sd,
                             int fillKind) {
  OpenSampleMatrix(k, text);
  int rows = 0, cols = 0;
  FactorPair(static_cast<int>(n), &rows, &cols);
  FillSampleMatrix(k, rows, cols, mean, sd, fillKind);
  if (k < 0 || k >= kSampleWindowCount) return;
  // Set again because OpenSampleMatrix returns early for an existing window without touching its
  // caption. If no window could be opened, the pointer is null and nothing happens.
  if (TSampWin* w = SampleWindows[static_cast<std::size_t>(k)]) w->SetSampleCaption(text);
}

bool TContWin::SampleVisible(int k) const {
  const TSampWin* w =
      k >= 0 && k < kSampleWindowCount ? SampleWindows[static_cast<std::size_t>(k)] : nullptr;
  return w && w->IsVisible();
}

// The first call makes the window, later ones refill it through the caller's pointer. That pointer
// is assigned only after Create, and a shortage of slots is reported before anything is made.
MsgCode TContWin::ShowExample(TUniWinX*& window, const ExampleTable& table, int titleId) {
  if (!window) {
    if (CountFreeSlots() < kExampleSlotsNeeded) return msg::TooManyWindows;
    const int slot = FindFreeWindowSlot();
    if (slot < 0) return msg::TooManyWindows;
    const std::string title = ui::LoadString(titleId) + ".fma";
    auto* w = new TExampleWin(this, title, 0, 0, 0, 1);
    WindowSlots[static_cast<std::size_t>(slot)] = kSlotWindow;
    w->windowSlot = slot;
    w->SetAutoDelete(false);
    w->readFlag = !useDefaults;
    w->writeFlag = false;
    w->version = kExampleFileVersion;
    w->Create();
    window = w;
  }
  TUniWinX& u = *window;
  u.Table().Assign(table.rows, table.cols, table.values, {});
  u.Table().SetDefaultHeadings();
  // Stops at the shorter of the heading list and the column count, so columns without a heading of
  // their own keep the default one.
  for (std::size_t c = 0; c < table.headings.size() && static_cast<int>(c) < table.cols; ++c)
    InitColumnRecord(u.Table().Record(static_cast<int>(c)), ui::LoadString(table.headings[c]));
  u.numberFormat.decimals = 0;
  u.DataChanged(true, true);
  u.UpdateValues();
  u.Show();
  u.hidden = false;
  u.LayoutGrid();
  // The example holds no edit of the user's yet.
  u.ClearModified();
  u.RepaintPicture();
  return msg::Ok;
}

// Deletes without asking, so the question belongs in ExampleMayClose beforehand. Nulling the
// caller's pointer makes a repeated call harmless.
void TContWin::DropExample(TUniWinX*& window) {
  if (!window) return;
  window->Destroy();
  delete window;
  window = nullptr;
}

bool TContWin::ExampleMayClose(TUniWinX* window) {
  // A missing or unmodified window may close at once; QuerySave is reached only when there are
  // edits, and its refusal keeps the window open.
  return !(window && window->modified && !window->QuerySave());
}
