/*
 * Runs the walk window and its tick dialog. A run command lets the game make the walk, fits the
 * world window to it if FitWalk is on, and repaints; DrawItems then draws the axes and, while
 * WalkShown is set, the polygon of positions. During an animation animatedSteps_ limits how far
 * that polygon goes, and each repaint shows one step more. The dialog reads and writes the
 * window's tick fields directly, so the window refills it whenever a fit changes them.
 */
#include "simulation/walkwin.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "core/numbers.h"
#include "framework/string_ids.h"
#include "graphics/plotdraw.h"
#include "graphics/tgridwin.h"
#include "interp/funclang.h"
#include "platform/dc.h"
#include "platform/msgbox.h"
#include "platform/screen.h"

namespace {

constexpr int kStrAborted = 200;
constexpr int kStrAverage = 255;
constexpr int kStrWalk = 784;
constexpr int kStrLength = 788;
constexpr int kStrProbWin = 789;
constexpr int kStrPolygon = 640;

// Index into colorRoles for both the polygon and its dots.
constexpr int kRoleGraph = 1;
constexpr int kDotKind = 1;

// Controls of the tick dialog.
constexpr int kIdApply = 91;
constexpr int kIdTickLength = 211;
constexpr int kIdXInterval = 212;
constexpr int kIdXPlaces = 213;
constexpr int kIdXFrequency = 214;
constexpr int kIdYInterval = 215;
constexpr int kIdYPlaces = 216;
constexpr int kIdYFrequency = 217;
constexpr int kIdBothAxes = 251;
constexpr int kIdXAxis = 252;
constexpr int kIdTicks = 272;
constexpr int kIdXLabels = 276;
constexpr int kIdGreek = 277;
constexpr int kIdYLabels = 278;
constexpr int kIdPlacesTitle = 244;

std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  // Cannot fail here, since a character that is not blank was found above.
  const auto b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// A typed whole number; false for a text that is none. Its range (1..98)
// is the caller's: a number outside it is passed over.
bool ReadFrequency(const std::string& text, int& out) {
  int v = 0, sign = 0;
  // The bounds are wide on purpose: 250 is read as a number and then ignored by ApplyGrid, while
  // an unreadable text makes the whole entry fail.
  if (simcore::ParseBound(text, v, sign, -1000000, 1000000, 0) != 0) return false;
  out = v;
  return true;
}

}  // namespace

// ------------------------------------------------------------------ ticks

TWalkGridDlg::TWalkGridDlg(TWalkWin* window) : TDlg(window, "WALKGRID"), window_(window) {}

// Built once on first use; commands not listed here go on to the map of TDlg.
const ui::MessageMapBase& TWalkGridDlg::Map() {
  static const ui::MessageMap<TWalkGridDlg> map(&TDlg::Map(),
                                                {
                                                    {kIdApply, &TWalkGridDlg::CmApply},
                                                });
  return map;
}

void TWalkGridDlg::SetupWindow() {
  TDlg::SetupWindow();
  // Tick lengths are shown as a percentage of this width. It must be set before Fill divides by
  // it, and the minimum of 1 rules out a division by zero.
  screenWidth_ = std::max(1, ui::GetScreenMetrics().width);
  // The walk has ticks on both axes and finds its label places itself.
  for (int id : {kIdBothAxes, kIdXAxis, kIdXPlaces, kIdYPlaces, kIdPlacesTitle, kIdGreek})
    ShowItem(id, false);
  Fill();
}

// Copies the window's current tick settings into the controls. It also runs after Apply and after
// a fit, so it replaces whatever was typed there.
void TWalkGridDlg::Fill() {
  const TWalkWin& w = *window_;
  CheckDlgButton(kIdTicks, w.ticksOn ? 1 : 0);
  CheckDlgButton(kIdXLabels, (w.scaleFlags & kScaleX) ? 1 : 0);
  CheckDlgButton(kIdYLabels, (w.scaleFlags & kScaleY) ? 1 : 0);
  // Pixels to percent: a tick of 10 pixels on a screen 1000 wide shows as 1.0.
  SetItemText(kIdTickLength, Trim(FormatFixed(w.tickLength * Real(100) / screenWidth_, 3, 1)));
  SetItemText(kIdXInterval, Trim(FormatFixed(w.tickInterval.x, 8, 6)));
  SetItemText(kIdYInterval, Trim(FormatFixed(w.tickInterval.y, 8, 6)));
  SetItemText(kIdXFrequency, std::to_string(w.labelFrequency[0]));
  SetItemText(kIdYFrequency, std::to_string(w.labelFrequency[1]));
}

// Reads all five texts before it writes to the window, so an unreadable one returns its code with
// nothing changed.
MsgCode TWalkGridDlg::ApplyGrid() {
  TWalkWin& w = *window_;
  Real xInterval = 0, yInterval = 0, length = 0;
  for (const auto& [id, out] : {std::pair<int, Real*>{kIdXInterval, &xInterval},
                                {kIdYInterval, &yInterval},
                                {kIdTickLength, &length}})
    if (const MsgCode c = w.EvalText(GetItemText(id), *out); c != msg::Ok) return c;
  int xFreq = 0, yFreq = 0;
  if (!ReadFrequency(GetItemText(kIdXFrequency), xFreq) ||
      !ReadFrequency(GetItemText(kIdYFrequency), yFreq))
    return msg::CannotUnderstand;
  // A text that is no number changes nothing and says so; a number outside
  // its field's range is passed over without a word, and the other fields
  // still apply. A tick interval finer than the screen can show would only
  // make the layer widen it again; a huge one leaves the axes bare.
  const auto intervalOk = [](Real v) { return std::isfinite(v) && v > TinyTolerance && v < 1e9L; };
  // The upper limit also keeps the value well inside the 16-bit field it is cast to.
  const auto frequencyOk = [](int f) { return f >= 1 && f <= 98; };
  w.ticksOn = IsDlgButtonChecked(kIdTicks) != 0;
  if (intervalOk(xInterval)) w.tickInterval.x = xInterval;
  if (intervalOk(yInterval)) w.tickInterval.y = yInterval;
  if (frequencyOk(xFreq)) w.labelFrequency[0] = static_cast<std::int16_t>(xFreq);
  if (frequencyOk(yFreq)) w.labelFrequency[1] = static_cast<std::int16_t>(yFreq);
  const int scale = (IsDlgButtonChecked(kIdXLabels) ? kScaleX : 0) |
                    (IsDlgButtonChecked(kIdYLabels) ? kScaleY : 0);
  // Replaces only the two label bits; the others, such as kScaleOnBorder from SetupWindow, must
  // survive.
  w.scaleFlags = static_cast<std::int16_t>((w.scaleFlags & ~(kScaleX | kScaleY)) | scale);
  // The length is a percentage: 1.0 on a screen 1920 wide is 19.2, rounded to 19 pixels. A NaN
  // fails the comparison and leaves the old length.
  if (length > 0.2L && length < 98) {
    w.tickLength =
        static_cast<std::int16_t>(std::clamp(RoundToInt(length * 0.01L * screenWidth_), 1, 2000));
    w.UpdateTickSizes();
  }
  return msg::Ok;
}

void TWalkGridDlg::CmApply() {
  const MsgCode code = ApplyGrid();
  if (code != msg::Ok) {
    // Codes from 1 to 99 are shown as they are; any other is reported as out of bounds.
    window_->ShowMsg(code > 0 && code < 100 ? code : msg::OutOfBounds);
    return;
  }
  window_->RepaintPicture();
  // Shows the values now in force, so a number that was passed over gives way to the one still
  // used.
  Fill();
}

// ------------------------------------------------------------------ window

TWalkWin::TWalkWin(ui::Window* parent, std::string_view title) : TSimWin(parent, title, game) {
  menuName = "WALKMENU";
  helpNames[0] = "WALKHELP";
  helpNames[1] = "walk.ini";
  KindNameId = kStrWalk;
  const int names[] = {785, 256, 257, 786, 787};
  for (std::size_t i = 0; i < 5; ++i) StatNameIds[i] = names[i];
  ColumnTitleIds[4] = kStrLength;
  ColumnTitleIds[5] = kStrProbWin;
  ColumnIsInteger[4] = true;
  ColumnCount = 6;
  numberFormat.decimals = 3;
  // A starting value; LoadSettings replaces it with the stored delay.
  millisecondDelay = simcore::kDefaultWalkDelay;
  colorRoles[kRoleGraph] = 0;
  roleCaptionIds[kRoleGraph] = kStrPolygon;
  bulletSize = 2;
  // Wider than the other simulations: the walk runs from left to right.
  const int d = ui::GetScreenMetrics().height * 2 / 3;
  const ui::Rect place =
      KeepOnScreen(PlacementDraw() % 80, 48 + PlacementDraw() % 30, d * 4 / 3, d * 2 / 3);
  ::SetPlacement(placement, place.left, place.top, place.Width(), place.Height(), 0);
}

TWalkWin::~TWalkWin() = default;

const ui::MessageMapBase& TWalkWin::Map() {
  // The two run commands lead to the walk's own versions, which keep WalkShown in step with the
  // run before or after calling CmOne or CmMany.
  static const ui::MessageMap<TWalkWin> map(&TSimWin::Map(),
                                            {
                                                {kCmSimOne, &TWalkWin::CmWalkOne},
                                                {kCmSimMany, &TWalkWin::CmWalkMany},
                                                {kCmWalkDots, &TWalkWin::CmDots},
                                                {kCmWalkFit, &TWalkWin::CmFitWalk},
                                            });
  return map;
}

void TWalkWin::SetupWindow() {
  TSimWin::SetupWindow();
  ticksOn = true;
  axesOn = true;
  gridFlags = 0;
  // The labels go along the border, where the fitted view leaves them a
  // band the walk does not enter.
  scaleFlags = static_cast<std::int16_t>(scaleFlags | kScaleX | kScaleY | kScaleOnBorder);
  tickInterval = {10, 5};
  // Steps and positions are whole numbers.
  labelPlaces = {0, 0};
  // Centre and half-sizes: x runs from -0.5 to 100.5 and y from -15 to 15. This view stays until a
  // fit replaces it.
  SetView(50, 0, 50.5L, 15, true);
  // The window opens on a walk of its own.
  CmWalkOne();
}

// The dialog goes first because it holds a pointer to this window and must not outlive it.
void TWalkWin::Destroy() {
  if (GridDlg && GridDlg->IsCreated()) GridDlg->Destroy();
  GridDlg.reset();
  TSimWin::Destroy();
}

// WalkSettings does the conversion from and to the blocks; a setting added here has to be added in
// StoreSettings too.
void TWalkWin::LoadSettings() {
  simcore::WalkSettings s;
  s.Restore(blocks.standard.ints[1], blocks.standard.reals[1]);
  game.stepProb = s.stepProb;
  game.walkSteps = s.walkSteps;
  CopyIt = s.copyIt;
  FitWalk = s.fitWalk;
  millisecondDelay = s.delay;
}

void TWalkWin::StoreSettings() {
  simcore::WalkSettings s;
  s.stepProb = game.stepProb;
  s.walkSteps = game.walkSteps;
  s.copyIt = CopyIt;
  s.fitWalk = FitWalk;
  // Limits only the stored delay; the one in use stays as it is.
  s.delay = std::clamp(millisecondDelay, 10, 100000);
  s.Store(blocks.standard.ints[1], blocks.standard.reals[1]);
}

// For 100 steps at probability 0.5 the bracket reads "100 , 0.500". After it comes the aborted
// text, the average of several trials or the value of the single one.
std::string TWalkWin::MakeCaption(bool completed) const {
  std::string s = BeginCaption() + std::to_string(game.walkSteps) + " , " +
                  Trim(FormatFixed(game.stepProb, 5, 3)) + "] : ";
  if (!completed) return s + Str(kStrAborted);
  if (game.trialCount > 1)
    return s + Trim(FormatWinNumber(Average(), false)) + " = " + Str(kStrAverage) + " [" +
           StatName() + "]";
  return s + std::to_string(game.trialValue) + " = " + StatName();
}

// --- Runs ---

void TWalkWin::CmWalkOne() {
  CmOne();
  // Only one completed trial leaves a walk worth drawing; after an aborted run the method ends
  // before any fit or animation.
  WalkShown = game.trialCount == 1 && Completed;
  if (!WalkShown) return;
  if (FitWalk) FitView();
  if (Animate && IsVisible()) {
    // Step by step; a key ends the animation and the rest shows at once.
    for (int i = 1; i < game.walkSteps; ++i) {
      // DrawWalk stops at this step. The loop ends one step short of the full walk, which the
      // repaint after it draws.
      animatedSteps_ = i;
      RepaintPicture();
      // Paints at once; otherwise the wait would begin with the step still undrawn.
      UpdateWindow();
      if (WaitPolled(std::max(1, millisecondDelay)) && PollKey() != 0) break;
    }
    // A negative value means no limit. It must be restored before the last repaint, or the walk
    // would stay cut off where a key stopped it.
    animatedSteps_ = -1;
  }
  RepaintPicture();
}

void TWalkWin::CmWalkMany() {
  // Cleared before the run, so that repaints during and after it show the axes without a walk.
  WalkShown = false;
  CmMany();
}

// Takes the view simcore proposes, lowers its bottom edge to make room for the labels, and sets
// tick intervals to match.
void TWalkWin::FitView() {
  const simcore::WalkView v = simcore::FitWalkView(game.walkSteps, game.walkMin, game.walkMax);
  // Below the lowest point, room for the x labels: the band's share f of
  // the height, so that (low - bottom) / (top - bottom) = f.
  Real bottom = v.bottom;
  // Without a drawing height the band has no share to compute, and the proposed bottom stays.
  if (drawHeight > 0) {
    // A bitmap of one pixel is enough, since the DC serves only to measure text.
    ui::Bitmap scratch(1, 1);
    ui::BitmapDC dc(scratch);
    const int band = plotdraw::TextSize(*this, dc, "0", kTickLabelFontSlot).cy + 10;
    // The cap keeps the band from squeezing the walk in a low window and keeps 1 - f well above
    // zero.
    const Real f = std::min<Real>(0.15L, static_cast<Real>(band) / drawHeight);
    // Solves the equation above for bottom. With a low of -10, a top of 20 and f = 0.1 it gives
    // -12 / 0.9 = -13.33, and 3.33 of 33.33 is the wanted tenth. The minimum means the edge is
    // only ever lowered.
    bottom = std::min(bottom, (game.walkMin - f * v.top) / (1 - f));
  }
  SetView((v.left + v.right) / 2, (bottom + v.top) / 2, (v.right - v.left) / 2,
          (v.top - bottom) / 2, true);
  tickInterval = {static_cast<Real>(v.xTick), static_cast<Real>(v.yTick)};
  labelFrequency = {1, 1};
  labelPlaces = {0, 0};
  if (GridDlg && GridDlg->IsCreated()) GridDlg->Fill();
}

// --- Drawing ---

void TWalkWin::LayoutItems(ui::DC& dc) {
  (void)dc;  // the walk is drawn in world units
}

void TWalkWin::DrawItems(ui::DC& dc) {
  // The axes and labels come first, so the walk lies on top of them.
  DrawAxesAndGrid(dc);
  DrawTickLabels(dc);
  if (WalkShown) DrawWalk(dc);
}

// The hint goes into a corner of a quadrant the axes leave free: clear of
// each axis, its ticks and its labels.
ui::Point TWalkWin::HintPlace(ui::DC& dc, ui::Size size) {
  constexpr int kEdge = 10, kPad = 6;
  const int tick = std::max<int>(0, tickLength);
  const bool border = scaleFlags & kScaleOnBorder;
  // A strip of pixels the hint must avoid, both ends included: a range of x when vertical,
  // otherwise of y.
  struct Band {
    bool vertical;
    int lo, hi;
  };
  std::vector<Band> bands;
  if (axesOn) {
    int yLabels = 0;
    // The wider label of the two ends of the range stands for all y labels.
    if (scaleFlags & kScaleY)
      for (const Real y : {worldWindow.ymin, worldWindow.ymax})
        yLabels = std::max(
            yLabels,
            plotdraw::TextSize(*this, dc, FormatYTick(std::round(y)), kTickLabelFontSlot).cx);
    const int xLabels =
        (scaleFlags & kScaleX) ? plotdraw::TextSize(*this, dc, "0", kTickLabelFontSlot).cy : 0;
    if (YAxisShown()) {
      const int x = WorldToPixelX(0);
      // Labels that are not on the border widen the strip to the left of the y axis; for the x
      // axis below they widen it downwards.
      bands.push_back({true, x - tick - (border ? 0 : yLabels) - kPad, x + tick + kPad});
    }
    if (XAxisShown()) {
      const int y = WorldToPixelY(0);
      bands.push_back({false, y - tick - kPad, y + tick + (border ? 0 : xLabels) + kPad});
    }
    // Labels on the border sit along the left and bottom edges.
    if (border) {
      bands.push_back({true, 0, yLabels + kPad + 4});
      bands.push_back({false, drawHeight - xLabels - kPad - 4, drawHeight});
    }
  }
  // Candidate places: the near edge, just past and just before each strip, and the far edge. For a
  // strip from 100 to 120 and a hint 50 wide that gives x = 121 and x = 49, whose last pixel, 98
  // or 99, stays clear of 100.
  std::vector<int> xs{kEdge}, ys{kEdge};
  for (const Band& b : bands) {
    if (b.vertical) {
      xs.push_back(b.hi + 1);
      xs.push_back(b.lo - 1 - size.cx);
    } else {
      ys.push_back(b.hi + 1);
      ys.push_back(b.lo - 1 - size.cy);
    }
  }
  xs.push_back(drawWidth - kEdge - size.cx);
  ys.push_back(drawHeight - kEdge - size.cy);
  const auto clear = [&](int x, int y) {
    for (const Band& b : bands) {
      const int lo = b.vertical ? x : y, hi = lo + (b.vertical ? size.cx : size.cy);
      if (hi >= b.lo && lo <= b.hi) return false;
    }
    return true;
  };
  // Takes the first place that fits, rows before columns, so the top left is tried first.
  // Candidates can be negative or stick out, hence the bounds test.
  for (const int y : ys)
    for (const int x : xs)
      if (x >= 0 && y >= 0 && x + size.cx <= drawWidth && y + size.cy <= drawHeight && clear(x, y))
        return {x, y};
  // Nothing is free: the hint goes to the top left corner and may cover an axis.
  return {kEdge, kEdge};
}

void TWalkWin::DrawWalk(ui::DC& dc) {
  // Index 0 is the starting position, so the last index is one less than the size. Taking the
  // minimum keeps the indices valid when walkSteps and the stored positions differ; with no
  // positions n is -1 and last falls below 0.
  const int n = std::min<int>(game.walkSteps, static_cast<int>(game.positions.size()) - 1);
  int first = 0, last = 0;
  // Limits the work to the steps inside the horizontal range of the view.
  game.VisibleRange(worldWindow.xmin, worldWindow.xmax, first, last);
  last = std::min(last, n);
  if (animatedSteps_ >= 0) last = std::min(last, animatedSteps_);
  if (first > last) return;
  const PenSpec pen{colorRoles[kRoleGraph], 1, 0};
  const ColorRef color = RoleColor(kRoleGraph);
  const auto at = [&](int i) {
    // The step number is x and the position after that step is y.
    return Point2{static_cast<Real>(i),
                  static_cast<Real>(game.positions[static_cast<std::size_t>(i)])};
  };
  const auto dot = [&](int i) {
    if (!Dots) return;
    ui::Point p;
    if (WorldToPixel(at(i), p)) plotdraw::Marker(*this, dc, p, kDotKind, bulletSize, color);
  };
  // The loop draws a dot only at the end of each line, so the first point needs its own.
  dot(first);
  for (int i = first + 1; i <= last; ++i) {
    plotdraw::Line(*this, dc, at(i - 1), at(i), pen);
    dot(i);
  }
}

// --- Commands ---

void TWalkWin::EditParameters() {
  const std::vector<std::string> labels{Str(kStrProbWin),
                                        Str(kStrLength) + " (" + Str(kStrWalk) + ")"};
  std::vector<std::string> texts{FieldText(game.stepProb, numberFormat.decimals),
                                 std::to_string(game.walkSteps)};
  // Copied before the dialog, which can change texts; ReadField needs the text as it was shown.
  const std::string shownP = texts[0];
  TInpManyDlg dlg(this, Str(kStrInput), "TWOINPUT", 40, 2, 2, labels, texts);
  if (dlg.Execute() != ui::kIdOk) return;
  Real p = 0;
  if (const MsgCode code = ReadField(texts[0], shownP, game.stepProb, p); code != 0) {
    ShowMsg(LangDisplayCode(code));
    return;
  }
  int n = 0, sign = 0;
  if (simcore::ParseBound(texts[1], n, sign, -2147483647, 2147483647, 0) != 0) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  if (const int code = game.SetParameters(p, n); code != 0) {
    // The simcore code for out of bounds is translated to the message code of the same meaning;
    // other codes pass through.
    ShowMsg(code == simcore::kCodeOutOfBounds ? msg::OutOfBounds : code);
    return;
  }
  // Runs a new walk at once, since the one on screen belongs to the old parameters.
  CmWalkOne();
}

// Keeps one dialog and reuses it. A new one fills itself in SetupWindow, while an existing one is
// refilled here because the window's ticks may have changed.
void TWalkWin::ShowGridDlg() {
  if (!GridDlg) {
    GridDlg = std::make_unique<TWalkGridDlg>(this);
    if (!GridDlg->Create()) {
      // Dropped, so that the next call tries to create it again.
      GridDlg.reset();
      return;
    }
  } else {
    GridDlg->Fill();
  }
  GridDlg->Show();
}

void TWalkWin::CmDots() {
  Dots = !Dots;
  UpdateMenuChecks(true);
  RepaintPicture();
}

void TWalkWin::CmFitWalk() {
  FitWalk = !FitWalk;
  UpdateMenuChecks(true);
  // Switching the fit on applies it to the walk already shown; switching it off leaves the current
  // view alone.
  if (FitWalk && WalkShown) FitView();
  RepaintPicture();
}

void TWalkWin::UpdateMenuChecks(bool redrawMenuBar) {
  TSimWin::UpdateMenuChecks(redrawMenuBar);
  // The check marks are set only once the window exists.
  if (IsCreated()) {
    CheckMenuItem(kCmWalkDots, Dots);
    CheckMenuItem(kCmWalkFit, FitWalk);
  }
}
