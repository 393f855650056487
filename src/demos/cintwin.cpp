/*
 * Runs a confidence interval demonstration: a picture window that holds simulated intervals, and a
 * dialog that supplies level, sample size and count. The dialog passes its texts to the window's
 * Simulate, which evaluates and checks them, builds a separate batch and adds it to Intervals only
 * after a complete run. LastBatch then tells the next drawing where to scroll. Drawing on the
 * screen stores RowsShown and RowHeight, which printed and metafile output reuses to show the same
 * rows at its own scale.
 */
#include "demos/cintwin.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "graphics/plotdraw.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrWidth = 202;
constexpr int kStrConfidenceIntervals = 386;
constexpr int kStrSuccessful = 390;
constexpr int kStrLine = 362;
constexpr int kStrFailed = 391;
constexpr int kLabelFontSlot = 7;
constexpr int kStatusPressQ = 1;  // "press Q to quit"

const std::string& Str(int id) {
  return ui::LoadString(id);
}

}  // namespace

// --- The dialog ---

TCIntDlg::TCIntDlg(TCIntWin* owner) : TDlg(owner, "CINT"), owner_(owner) {}

const ui::MessageMapBase& TCIntDlg::Map() {
  static const ui::MessageMap<TCIntDlg> map(&TDlg::Map(), {
                                                              {kCmCIntTest, &TCIntDlg::CmTest},
                                                              {kCmCIntAddOne, &TCIntDlg::CmAddOne},
                                                              {kCmCIntClear, &TCIntDlg::CmClear},
                                                          });
  return map;
}

void TCIntDlg::SetupWindow() {
  TDlg::SetupWindow();
  SetItemText(kIdCIntLevel, "0.95");
  SetItemText(kIdCIntSampleSize, "20");
  SetItemText(kIdCIntCount, "100");
}

void TCIntDlg::Simulate(bool add) {
  owner_->Simulate(add, GetItemText(kIdCIntLevel), GetItemText(kIdCIntSampleSize),
                   GetItemText(kIdCIntCount));
}

void TCIntDlg::CmTest() {
  Simulate(false);
}
void TCIntDlg::CmAddOne() {
  Simulate(true);
}
void TCIntDlg::CmClear() {
  owner_->Clear();
}

// --- The window ---

TCIntWin::TCIntWin(ui::Window* parent, std::string_view title) : TBasWin(parent, title) {
  windowFileKind = 64;
  helpNames[0] = "CONFHELP";
  // Not the point demonstrations' "mvd.ini": the two kinds of settings
  // would overwrite each other's.
  helpNames[1] = "cint.ini";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "CINTEDITHELP";
  helpNames[4] = "CINTVIEWHELP";
  helpNames[5] = "BTNS2HELP";
  metafileName = "windemo";
  epsCreator = svgTitle = "Morvanta confidence demo";
  shiftFraction = 0.9L;
  colorRoles[kRoleCovered] = 0;
  colorRoles[kRoleMissed] = 4;
  colorRoles[kRoleCentreLine] = 6;
  roleCaptionIds[kRoleCovered] = kStrConfidenceIntervals;
  roleCaptionIds[kRoleMissed] = kStrFailed;
  roleCaptionIds[kRoleCentreLine] = kStrLine;
  Intervals.reserve(cidemo::kMaxIntervals);
  // w is the window's height, and its width is two thirds of that: a screen 1080 high gives 480 by
  // 720.
  const int w = ui::GetScreenMetrics().height * 2 / 3;
  const ui::Rect place =
      KeepOnScreen(30 + PlacementDraw() % 60, 48 + PlacementDraw() % 20, w * 2 / 3, w);
  ::SetPlacement(placement, place.left, place.top, place.Width(), place.Height(), 0);
}

TCIntWin::~TCIntWin() {
  // After Destroy the pointer is null and this does nothing; otherwise the dialog is freed here.
  delete Dialog;
}

const ui::MessageMapBase& TCIntWin::Map() {
  static const ui::MessageMap<TCIntWin> map(&TBasWin::Map(),
                                            {
                                                {kCmCIntWidth, &TCIntWin::CmWidth},
                                                {kCmCIntTest, &TCIntWin::CmTest},
                                                {kCmCIntAddOne, &TCIntWin::CmAddOne},
                                                {kCmCIntClear, &TCIntWin::CmClear},
                                            });
  return map;
}

void TCIntWin::SetupWindow() {
  TBasWin::SetupWindow();
  SetMenu("CINTMENU");
  LoadAccelerators("CINTMENU");
  SetFileName(Str(kStrConfidenceIntervals));
  Dialog = new TCIntDlg(this);
  Dialog->Create();
  Dialog->Show();
}

void TCIntWin::Destroy() {
  // The dialog goes before the window because it keeps a pointer to it; the null stops the
  // destructor from deleting it again.
  if (Dialog) {
    Dialog->Destroy();
    delete Dialog;
    Dialog = nullptr;
  }
  TBasWin::Destroy();
}

MsgCode TCIntWin::Simulate(bool add, std::string_view levelText, std::string_view sizeText,
                           std::string_view countText) {
  Real level = 0, n = 0, k = 0;
  MsgCode code = EvalText(levelText, level);
  if (code == 0) code = EvalText(sizeText, n);
  // The count is evaluated even when adding one interval, so a text that fails here refuses the
  // addition too.
  if (code == 0) code = EvalText(countText, k);
  if (code != 0) {
    ShowMsg(code);
    return code;
  }
  // Whole numbers as typed; beyond the integers the check refuses them.
  const auto whole = [](Real v) {
    // NaN, infinities and magnitudes from 9e15 up become -1 before llround, whose result is
    // unspecified when it does not fit. A typed 19.6 becomes 20.
    return std::isfinite(v) && std::fabs(v) < 9e15L ? static_cast<long long>(std::llround(v))
                                                    : -1LL;
  };
  const long long size = whole(n), count = whole(k);
  code = cidemo::CheckInputs(level, size, count);
  // Additions bring the total to kMaxIntervals - 1 at most, within the capacity the constructor
  // reserved.
  if (code == 0 && add && static_cast<int>(Intervals.size()) >= cidemo::kMaxIntervals - 1)
    code = msg::OutOfBounds;
  if (code != 0) {
    ShowMsg(code);
    return code;
  }
  // z_ is kept with its level, so further runs at that level skip HalfWidth. Sample size enters
  // only through the square root below: four times the size halves h.
  if (std::fabs(level - lastLevel_) > 1e-16L) {
    z_ = cidemo::HalfWidth(level, 1);
    lastLevel_ = level;
  }
  const Real h = z_ / std::sqrt(static_cast<Real>(size));
  std::vector<cidemo::Interval> made;
  ShowRunStatus(kStatusPressQ);
  code = cidemo::AddIntervals(
      made, add ? 1 : count, size, h, [this] { return lang.RandomNormal(); },
      [this] { return PollKey() == kKeyQuit; });
  SetCaption(false, nullptr);
  if (code != 0) return code;  // stopped with Q: the intervals stay as they were
  if (!add) Intervals.clear();
  Intervals.insert(Intervals.end(), made.begin(), made.end());
  // Must be set before the repaint: a positive value makes the next drawing scroll to the newest
  // rows.
  LastBatch = static_cast<int>(made.size());
  RepaintPicture();
  return msg::Ok;
}

void TCIntWin::Clear() {
  Intervals.clear();
  // A negative value asks for the top row. With no intervals DrawIntervals returns before using
  // it, and the next run replaces it.
  LastBatch = -1;
  RepaintPicture();
}

void TCIntWin::CmWidth() {
  std::string text = FormatFixed(ViewWidth, 4, 2);
  if (InputOne(kStrInput, kStrWidth, text, 20) != 1) return;
  Real v = 0;
  MsgCode code = EvalText(text, v);
  // The negated comparison refuses NaN along with zero and negative widths.
  if (code == 0 && !(v >= 1e-16L)) code = msg::PositiveValue;
  if (code != 0) {
    ShowMsg(code);
    return;
  }
  if (std::fabs(v - ViewWidth) > 1e-16L) {
    ViewWidth = v;
    RepaintPicture();
  }
}

void TCIntWin::Zoom(bool out) {
  const Real v = out ? ViewWidth * zoomFactor : ViewWidth / zoomFactor;
  // A width the reals cannot hold or tell from 0 would draw nothing sensible.
  if (!std::isfinite(v) || v < 1e-16L || v > 1e300L) return;
  ViewWidth = v;
  RepaintPicture();
}

void TCIntWin::ShiftView(Real dx, Real dy) {
  (void)dx;
  // dy is a fraction of the visible rows: 0.9 with 20 rows shown moves 18 lines, so a first row of
  // 30 becomes 12. dx has no effect, as PixelOfX keeps 0 in the middle.
  const int lines = RoundToInt(dy * RowsShown);
  if (lines == 0) return;
  const int count = static_cast<int>(Intervals.size());
  // The outer max has to come last: when all rows fit, count - RowsShown is negative and the first
  // row must still be 0.
  FirstShown = std::max(0, std::min(FirstShown - lines, count - RowsShown));
  RepaintPicture();
}

bool TCIntWin::DrawSvgPage(ui::DC& dc, int page) {
  (void)page;
  DrawIntervals(dc);
  return true;
}

bool TCIntWin::DrawEpsPage(ui::DC& dc, int page) {
  (void)page;
  DrawIntervals(dc);
  return true;
}

int TCIntWin::DrawPicture(ui::DC& dc) {
  if (drawWidth < 10 || drawHeight < 10) return 0;
  DrawIntervals(dc);
  return 0;
}

int TCIntWin::PixelOfX(Real x) const {
  // ViewWidth spans the whole picture with 0 at its centre: for a width of 2 on 400 pixels, x =
  // 0.5 gives 300. The clamp comes before the cast because a far value in a narrow view may not
  // fit an int.
  const Real px = (x / ViewWidth + 0.5L) * drawWidth;
  return static_cast<int>(std::clamp<Real>(std::floor(px), -1, drawWidth + 1));
}

std::string TCIntWin::CoverageText() const {
  if (Intervals.empty()) return {};
  const Real share = 100.0L * static_cast<Real>(cidemo::CoveredCount(Intervals)) /
                     static_cast<Real>(Intervals.size());
  return FormatFixed(share, 3, 1) + "% " + Str(kStrSuccessful);
}

void TCIntWin::DrawIntervals(ui::DC& dc) {
  const int count = static_cast<int>(Intervals.size());
  // Done before the empty return, so the count in the title also drops to 0 after Clear.
  SetFileName(Str(kStrConfidenceIntervals) + ": " + std::to_string(count));
  if (count == 0) return;
  const bool output = printing || metafileMode;
  const int h = plotdraw::TextSize(*this, dc, "CELLHT", kLabelFontSlot).cy;
  const int label = h + 2 * (h / 4);
  int spacing = RowSpacing;
  if (output) {
    // RowHeight is the row spacing as a share of the screen picture's height. A spacing of 6 in
    // 300 pixels is 0.02, which becomes 60 on an output 3000 high.
    spacing = std::max(1, RoundToInt(RowHeight * drawHeight));
  } else {
    // With height 300, label 20 and spacing 6 this is (290 - 36) / 6 + 1 = 43 rows; they start at
    // y = 13 and end at 265, above the centre line's foot at 280.
    RowsShown = std::max(1, ((drawHeight - 10) - 9 * label / 5) / RowSpacing + 1);
    RowHeight = static_cast<Real>(RowSpacing) / std::max(drawHeight, 1);
  }
  // Resetting to 0 makes the scroll happen once, so later repaints keep the position the user
  // moved to.
  if (LastBatch != 0) {
    FirstShown = LastBatch < 0 ? 0 : std::max(0, count - RowsShown);
    LastBatch = 0;
  }
  // Keeps the first row a valid index. This limit is looser than ShiftView's, so a window made
  // taller can show blank space under the last row.
  FirstShown = std::clamp(FirstShown, 0, std::max(0, count - 1));
  const int x0 = PixelOfX(0);
  const int rows = std::min(RowsShown, count - FirstShown);
  int y = 2 * label / 5 + 5;
  for (int r = 0; r < rows; ++r, y += spacing) {
    const cidemo::Interval& v = Intervals[static_cast<std::size_t>(FirstShown + r)];
    int a = std::clamp(PixelOfX(v.low), 0, drawWidth);
    // The added pixel gives an interval whose ends share one pixel inside the picture a visible
    // length.
    int b = std::clamp(PixelOfX(v.high) + 1, 0, drawWidth);
    if (!v.covered && v.low > 0) a = std::max(a, x0);
    // A missed interval must not cross the centre line. At 401 pixels and ViewWidth 4, a high of
    // -0.001 falls in pixel 200, the line's own, and the added pixel would carry it to 201.
    if (!v.covered && v.high < 0) b = std::min(b, x0);
    const int role = v.covered ? kRoleCovered : kRoleMissed;
    plotdraw::PixelLine(*this, dc, {a, y}, {b, y},
                        PenSpec{static_cast<std::int16_t>(colorRoles[role]), 2, 0});
  }
  // The centre line with arrowheads where rows lie beyond the window.
  const PenSpec pen{static_cast<std::int16_t>(colorRoles[kRoleCentreLine]), 1, 0};
  const int top = label / 5, bottom = drawHeight - label;
  plotdraw::PixelLine(*this, dc, {x0, top}, {x0, bottom}, pen);
  const int arrow = std::max(3, label / 3);
  if (FirstShown > 0) {
    plotdraw::PixelLine(*this, dc, {x0, top}, {x0 - arrow, top + arrow}, pen);
    plotdraw::PixelLine(*this, dc, {x0, top}, {x0 + arrow, top + arrow}, pen);
  }
  if (FirstShown + RowsShown < count) {
    plotdraw::PixelLine(*this, dc, {x0, bottom}, {x0 - arrow, bottom - arrow}, pen);
    plotdraw::PixelLine(*this, dc, {x0, bottom}, {x0 + arrow, bottom - arrow}, pen);
  }
  // The share is taken over all intervals held, not just the rows in view, so scrolling does not
  // change it.
  plotdraw::Text(*this, dc, CoverageText(), x0, drawHeight - label / 5, 0, 1, kLabelFontSlot,
                 fontSlots.color[kLabelFontSlot], nullptr);
}
