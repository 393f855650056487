/*
 * Lets the user change the axes, grid and visible range of a graph window through two modeless
 * dialogs, and fits the tick intervals to the window size. The grid dialog works on a ViewRecord:
 * the window's state is saved into it, the controls are read over it, and if something differs the
 * old view goes on the view stack and the record is written back. The view dialog reads a centre
 * or corners and hands them to ApplyViewDlg. Both dialogs hold a plain pointer to the window that
 * owns them, so Destroy removes them before the window itself.
 */
#include "graphics/tgridwin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "interp/funclang.h"
#include "platform/screen.h"

namespace {

constexpr int kStrDecimalPlaces = 105;  // the label of the normal grid's places

// Grid dialog controls.
enum : int {
  // Consecutive runs matter here: Fill clears kIdBoth to kIdOnBorder and kIdAxes to kIdDotted in
  // loops, so a new id inside a run is treated as a check box.
  kIdTickLength = 211,
  kIdXInterval = 212,
  kIdXPlaces = 213,
  kIdXFreq = 214,
  kIdYInterval = 215,
  kIdYPlaces = 216,
  kIdYFreq = 217,
  kIdSectors = 218,
  kIdTickLengthLabel = 240,
  kIdXLabel = 241,
  kIdYLabel = 242,
  kIdIntervalLabel = 243,
  kIdPlacesLabel = 244,
  kIdScaleLabel = 245,
  kIdFreqLabel = 246,
  kIdPiLabel = 247,
  kIdScaleGroup = 248,
  kIdQuadrantsLabel = 249,
  kIdMarkScaleLabel = 250,
  kIdBoth = 251,
  kIdXAxis = 252,
  kIdYAxis = 253,
  kIdPolar = 254,
  kIdOnAxes = 255,
  kIdOnBorder = 256,
  kIdAxes = 271,
  kIdTicks = 272,
  kIdArrows = 273,
  kIdDots = 274,
  kIdNames = 275,
  kIdXScale = 276,
  kIdXPi = 277,
  kIdYScale = 278,
  kIdYPi = 279,
  kIdSectorsOn = 280,
  kIdRectangular = 281,
  // The other three quadrants have no names of their own; they are kIdQuadrantI + 1 to + 3, that
  // is 283 to 285, and must stay free.
  kIdQuadrantI = 282,
  kIdDotted = 286,
  kIdApply = 91,
};

// View dialog controls.
enum : int {
  // These numbers overlap the grid dialog's and belong to other templates. ReadView takes the
  // corners as kIdLeft + i, so the order left, right, down, up has to stay.
  kIdLeft = 211,
  kIdRight = 212,
  kIdDown = 213,
  kIdUp = 214,
  kIdHori = 215,
  kIdVert = 216,
  kIdWidth = 217,
  kIdSetCentre = 251,
  kIdSetCorners = 252,
};

// Indexed by the kind of view dialog, so the order follows kViewCentre, kViewCorners, kViewBoth.
constexpr const char* kViewTemplates[] = {"VIEWCEN", "VIEWCOR", "VIEWALL"};

std::string Trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// A plain decimal integer (blanks around it allowed); false for anything
// else, or a value beyond a few digits.
bool ParseSmallInt(std::string_view text, int& out) {
  const std::string t = Trimmed(text);
  // Nine characters give at most 999999999, which fits a 32-bit int, so the loop below cannot
  // overflow. On failure out keeps its old value.
  if (t.empty() || t.size() > 9) return false;
  std::size_t i = 0;
  bool negative = false;
  if (t[0] == '-' || t[0] == '+') {
    negative = t[0] == '-';
    i = 1;
  }
  // A sign with no digit after it is refused.
  if (i >= t.size()) return false;
  int v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  out = negative ? -v : v;
  return true;
}

// The text up to the first '@' (cut to maxChars first), and whether one was
// there; rest receives what follows it.
std::string SplitAt(std::string text, std::size_t maxChars, bool& at, std::string* rest = nullptr) {
  // The cut comes before the search, so an '@' beyond maxChars counts as absent. "3@176" gives "3"
  // with rest "176"; without an '@' rest is left untouched.
  if (text.size() > maxChars) text.resize(maxChars);
  const auto p = text.find('@');
  at = p != std::string::npos;
  if (!at) return text;
  if (rest) *rest = text.substr(p + 1);
  return text.substr(0, p);
}

// The tolerance is absolute, not relative to the size of the numbers.
bool Differs(Real a, Real b) {
  return std::fabs(a - b) > TinyTolerance;
}

}  // namespace

// --- TGridDlg ---

TGridDlg::TGridDlg(TGridWin* window, std::string_view templateName, bool noPolar)
    : TDlg(window, templateName), window_(window), noPolar_(noPolar) {}

// A pair of ids registers a range: CmDependent answers for kIdAxes to kIdTicks and for
// kIdSectorsOn to kIdRectangular, the four boxes whose state ShowDependents reads.
const ui::MessageMapBase& TGridDlg::Map() {
  static const ui::MessageMap<TGridDlg> map(
      &TDlg::Map(), {
                        {kIdApply, &TGridDlg::CmApply},
                        {kIdAxes, kIdTicks, &TGridDlg::CmDependent},
                        {kIdSectorsOn, kIdRectangular, &TGridDlg::CmDependent},
                    });
  return map;
}

void TGridDlg::SetupWindow() {
  TDlg::SetupWindow();
  // Copied before Fill runs, because ShowDependents decides by it what may be shown.
  gridDialogKind = window_->gridDialogKind;
  const int k = gridDialogKind;
  // Any kind above 0 is a reduced dialog: the axis choice, polar and quadrant controls go, and the
  // axes box gets another label.
  if (k > 0) {
    SetItemText(kIdAxes, ui::LoadString(kStrDecimalPlaces));
    for (int id : {kIdBoth, kIdXAxis, kIdYAxis, kIdPolar, kIdDots, kIdQuadrantsLabel,
                   kIdMarkScaleLabel, kIdOnAxes, kIdOnBorder, kIdSectors})
      ShowItem(id, false);
    for (int id = kIdSectorsOn; id <= kIdDotted; ++id) ShowItem(id, false);
  }
  // Kind 1 loses the x column, kind 2 the y column, and kind 3 both.
  if (k == 1 || k == 3)
    for (int id : {kIdXInterval, kIdXPlaces, kIdXFreq, kIdXLabel, kIdXScale, kIdXPi})
      ShowItem(id, false);
  if (k == 2 || k == 3)
    for (int id : {kIdYInterval, kIdYPlaces, kIdYFreq, kIdYLabel, kIdYScale, kIdYPi})
      ShowItem(id, false);
  if (k == 3)
    for (int id :
         {kIdAxes, kIdTicks, kIdArrows, kIdNames, kIdIntervalLabel, kIdPlacesLabel, kIdScaleLabel,
          kIdFreqLabel, kIdPiLabel, kIdScaleGroup, kIdTickLengthLabel, kIdTickLength})
      ShowItem(id, false);
  if (window_->timePlotLabels) {
    SetItemText(kIdXLabel, "t");
    SetItemText(kIdYLabel, "x");
    SetItemText(kIdXAxis, "t");
    SetItemText(kIdYAxis, "x");
  }
  // Comes last: Fill ends in ShowDependents, which settles the controls that depend on the boxes
  // just checked.
  Fill();
}

// Works from the boxes as they stand in the dialog, not from the window, so a click shows its
// effect before "apply". Each ShowItem here is tied to kind 0, so controls hidden by SetupWindow
// for other kinds do not come back.
void TGridDlg::ShowDependents() {
  const bool k0 = gridDialogKind == 0;
  const bool axes = IsDlgButtonChecked(kIdAxes) == ui::kChecked;
  const bool ticks = IsDlgButtonChecked(kIdTicks) == ui::kChecked;
  const bool sectors = IsDlgButtonChecked(kIdSectorsOn) == ui::kChecked;
  const bool rect = IsDlgButtonChecked(kIdRectangular) == ui::kChecked;
  for (int id : {kIdBoth, kIdXAxis, kIdYAxis, kIdPolar, kIdTicks, kIdArrows, kIdNames})
    ShowItem(id, k0 && axes);
  // The ticks box keeps its check while it is hidden, so the length field has to ask for the axes
  // as well.
  ShowItem(kIdTickLengthLabel, k0 && axes && ticks);
  ShowItem(kIdTickLength, k0 && axes && ticks);
  for (int id = kIdQuadrantI; id < kIdQuadrantI + 4; ++id) ShowItem(id, k0 && rect);
  ShowItem(kIdQuadrantsLabel, k0 && rect);
  ShowItem(kIdSectorsOn, k0 && !noPolar_);
  // The sectors box may be checked from gridFlags even where polar grids are barred, hence the
  // second test of noPolar_.
  ShowItem(kIdSectors, k0 && sectors && !noPolar_);
  ShowItem(kIdDotted, k0 && (sectors || rect));
}

void TGridDlg::Fill() {
  TGridWin& w = *window_;
  // At least 1, because the tick length is divided by it below and ReadControls multiplies by the
  // same value.
  screenWidth = std::max(1, ui::GetScreenMetrics().width);
  // Cleared first, since an axesKind outside 1 to 4 checks none of the axis buttons and an old
  // choice would otherwise remain.
  for (int id = kIdBoth; id <= kIdOnBorder; ++id) CheckDlgButton(id, ui::kUnchecked);
  for (int id = kIdAxes; id <= kIdDotted; ++id) CheckDlgButton(id, ui::kUnchecked);
  CheckDlgButton(kIdAxes, w.axesOn != 0);
  CheckDlgButton(kIdTicks, w.ticksOn != 0);
  CheckDlgButton(kIdArrows, w.arrowsOn != 0);
  CheckDlgButton(kIdDots, w.gridDots != 0);
  CheckDlgButton(kIdNames, w.axisNamesOn != 0);
  // 1 is the x axis, 2 the y axis, 3 both and 4 polar; ReadControls maps the buttons back the same
  // way.
  switch (w.axesKind) {
    case 3:
      CheckDlgButton(kIdBoth, 1);
      break;
    case 1:
      CheckDlgButton(kIdXAxis, 1);
      break;
    case 2:
      CheckDlgButton(kIdYAxis, 1);
      break;
    case 4:
      CheckDlgButton(kIdPolar, 1);
      break;
    default:
      break;
  }
  // scaleFlags is a bit set: 1 for the x scale, 2 for the y scale, 4 for labels on the border
  // instead of on the axes.
  CheckDlgButton(kIdXScale, (w.scaleFlags & 1) != 0);
  CheckDlgButton(kIdYScale, (w.scaleFlags & 2) != 0);
  CheckDlgButton((w.scaleFlags & 4) ? kIdOnBorder : kIdOnAxes, 1);
  CheckDlgButton(kIdXPi, w.xPi != 0);
  CheckDlgButton(kIdYPi, w.yPi != 0);
  // In gridFlags bits 0 to 3 are the quadrants, 16 the rectangular grid, 32 the sectors and 64
  // dotted lines. ReadControls must build the same layout.
  CheckDlgButton(kIdSectorsOn, (w.gridFlags & 32) != 0);
  CheckDlgButton(kIdRectangular, (w.gridFlags & 16) != 0);
  for (int q = 0; q < 4; ++q) CheckDlgButton(kIdQuadrantI + q, (w.gridFlags >> q) & 1);
  CheckDlgButton(kIdDotted, (w.gridFlags & 64) != 0);
  // Stored in pixels, shown as a percentage of the screen width: 10 pixels on a 1920 pixel screen
  // read 0.5, and entering 0.5 gives 9.6, rounded back to 10.
  SetItemText(kIdTickLength, FormatFixed(Real(w.tickLength) * 100 / screenWidth, 3, 1));
  SetItemText(kIdSectors, std::to_string(w.polarSectors));
  FillIntervals();
  FillPlaces();
  ShowDependents();
}

void TGridDlg::FillIntervals() {
  TGridWin& w = *window_;
  // The '@' carries a flag in the same field as the number, and ReadControls splits it off again.
  SetItemText(kIdXInterval, FormatFixed(w.tickInterval.x, 8, 6) + (w.originMark ? "@" : ""));
  SetItemText(kIdYInterval, FormatFixed(w.tickInterval.y, 8, 6));
  SetItemText(kIdXFreq, std::to_string(w.labelFrequency[0]) + (w.xLabelsWithAxis ? "@" : ""));
  SetItemText(kIdYFreq, std::to_string(w.labelFrequency[1]) + (w.yLabelsWithAxis ? "@" : ""));
}

void TGridDlg::FillPlaces() {
  TGridWin& w = *window_;
  for (int i = 0; i < 2; ++i) {
    // The last digit is the number of places and an added 10 means the suffix character is used,
    // so 12 is shown as "2@".
    const int places = w.labelPlaces[i];
    SetItemText(i == 0 ? kIdXPlaces : kIdYPlaces,
                std::to_string(places % 10) + (places >= 10 ? "@" : ""));
  }
}

// The record must already hold the window's view, as CmApply arranges with SaveView; a rejected
// entry simply leaves the saved value in place.
void TGridDlg::ReadControls(ViewRecord& v) {
  TGridWin& w = *window_;
  auto checked = [&](int id) { return IsDlgButtonChecked(id) == ui::kChecked; };
  v.axesOn = checked(kIdAxes);
  v.ticksOn = checked(kIdTicks);
  v.arrowsOn = checked(kIdArrows);
  v.gridDots = checked(kIdDots);
  v.axisNamesOn = checked(kIdNames);
  v.xPi = checked(kIdXPi);
  v.yPi = checked(kIdYPi);
  // The first checked button wins, and 0 stands for none.
  v.axesKind = checked(kIdBoth)    ? 3
               : checked(kIdXAxis) ? 1
               : checked(kIdYAxis) ? 2
               : checked(kIdPolar) ? 4
                                   : 0;

  // Intervals: an '@' after the x interval marks the origin.
  bool at = false;
  Real value = 0;
  std::string number = SplitAt(GetItemText(kIdXInterval), 19, at);
  v.originMark = at;
  // Zero and negative intervals are refused along with text that fails to evaluate.
  if (w.EvalText(number, value) == 0 && value > TinyTolerance) v.tickInterval.x = value;
  // An '@' is cut off here too, but for the y interval it has no meaning and is dropped.
  number = SplitAt(GetItemText(kIdYInterval), 19, at);
  if (w.EvalText(number, value) == 0 && value > TinyTolerance) v.tickInterval.y = value;

  // Each check counts as 0 or 1, so both scales on the border give 1 + 2 + 4 = 7.
  v.scaleFlags = static_cast<std::int16_t>(checked(kIdXScale) + 2 * checked(kIdYScale) +
                                           4 * checked(kIdOnBorder));

  // Frequencies: an '@' draws that axis's labels with the axis.
  int n = 0;
  number = SplitAt(GetItemText(kIdXFreq), 8, at);
  v.xLabelsWithAxis = at;
  if (ParseSmallInt(number, n) && n >= 1 && n <= 98) v.labelFrequency[0] = n;
  number = SplitAt(GetItemText(kIdYFreq), 8, at);
  v.yLabelsWithAxis = at;
  if (ParseSmallInt(number, n) && n >= 1 && n <= 98) v.labelFrequency[1] = n;

  // Tick length in per cent of the screen width.
  if (GetItem(kIdTickLength) && w.EvalText(GetItemText(kIdTickLength), value) == 0 &&
      value > 0.2L && value < 98) {
    // Back from per cent to pixels with the screen width that Fill measured, so Fill has to have
    // run before.
    v.tickLength = static_cast<std::int16_t>(RoundToInt(value * 0.01L * screenWidth));
    // Arrows follow the ticks at seven tenths, rounded down: a tick of 10 gives 7, as in the
    // defaults, and 15 gives 10.
    v.arrowLength = static_cast<std::int16_t>(v.tickLength * 7 / 10);
  }

  v.gridFlags = static_cast<std::int16_t>(
      checked(kIdQuadrantI) + 2 * checked(kIdQuadrantI + 1) + 4 * checked(kIdQuadrantI + 2) +
      8 * checked(kIdQuadrantI + 3) + 16 * checked(kIdRectangular) + 32 * checked(kIdSectorsOn) +
      64 * checked(kIdDotted));

  // Places: an '@' appends the suffix character, whose code may follow it.
  for (int i = 0; i < 2; ++i) {
    // "3@176" sets the suffix code to 176 and the places to 13, while "3@" keeps the code already
    // in the record. Both axes share one code, so a valid one in the y field overrides that of the
    // x field.
    std::string rest;
    number = SplitAt(GetItemText(i == 0 ? kIdXPlaces : kIdYPlaces), 8, at, &rest);
    if (at) {
      int code = 0;
      if (ParseSmallInt(rest, code) && code >= 33 && code <= 255)
        v.suffixCharCode = static_cast<std::int16_t>(code);
    }
    if (ParseSmallInt(number, n) && n >= 0 && n <= 9)
      v.labelPlaces[i] = static_cast<std::int16_t>(n + (at ? 10 : 0));
  }

  if (GetItem(kIdSectors) && ParseSmallInt(GetItemText(kIdSectors), n) && n >= 4 && n <= 100 &&
      n != w.polarSectors)
    v.polarSectors = static_cast<std::int16_t>(n);
}

// Not a pure test: it also resets the window's tickNoteState. It runs before the record is written
// back, while the window still holds the old values.
bool TGridDlg::HasChanged(const ViewRecord& v) {
  TGridWin& w = *window_;
  bool changed = v.axesOn != w.axesOn || v.ticksOn != w.ticksOn ||
                 v.xLabelsWithAxis != w.xLabelsWithAxis || v.yLabelsWithAxis != w.yLabelsWithAxis;
  for (int i = 0; i < 2; ++i) {
    // An axis without a scale shows no labels, so a new frequency, pi choice or number of places
    // there does not count as a change.
    if (!(v.scaleFlags & (1 << i))) continue;
    const bool pi = i == 0 ? v.xPi : v.yPi;
    const bool winPi = i == 0 ? w.xPi : w.yPi;
    changed = changed || v.labelFrequency[i] != w.labelFrequency[i] || pi != winPi ||
              v.labelPlaces[i] != w.labelPlaces[i];
  }
  // With the axes off these details are not drawn and are left out of the comparison.
  if (v.axesOn)
    changed = changed || v.axesKind != w.axesKind || v.originMark != w.originMark ||
              v.arrowsOn != w.arrowsOn || v.axisNamesOn != w.axisNamesOn ||
              (v.ticksOn && v.tickLength != w.tickLength);
  if (Differs(v.tickInterval.x, w.tickInterval.x) || Differs(v.tickInterval.y, w.tickInterval.y)) {
    // With the state cleared, AdjustTicks starts its note afresh for the new interval.
    w.tickNoteState = 0;
    changed = true;
  }
  return changed || v.scaleFlags != w.scaleFlags || v.gridDots != w.gridDots ||
         v.gridFlags != w.gridFlags || v.polarSectors != w.polarSectors;
}

void TGridDlg::CmApply() {
  TGridWin& w = *window_;
  ViewRecord v{};
  // Fills the record with the current state, including the frame and other fields the dialog does
  // not show, so that RestoreView writes those back unchanged.
  w.SaveView(v);
  ReadControls(v);
  if (HasChanged(v)) {
    // Has to come before RestoreView, so that the stack gets the old settings and the last window
    // command can bring them back.
    w.ViewStack(1);
    w.RestoreView(v);
    w.RefreshGrid();
    FillPlaces();
  }
  // Runs even when nothing changed, to replace a rejected entry with the value in force.
  FillIntervals();
}

// --- TViewDlg ---

TViewDlg::TViewDlg(TGridWin* window, std::int32_t kind)
    : TDlg(window, kViewTemplates[std::clamp(kind, 0, 2)]),
      kind(std::clamp(kind, 0, 2)),
      window_(window) {}

void TViewDlg::SetupWindow() {
  TDlg::SetupWindow();
  // With one way only there is nothing to choose, so the radio buttons go, and below the fields of
  // the other way.
  if (kind != kViewBoth) {
    ShowItem(kIdSetCentre, false);
    ShowItem(kIdSetCorners, false);
  }
  if (kind == kViewCentre)
    for (int id = kIdLeft; id <= kIdUp; ++id) ShowItem(id, false);
  if (kind == kViewCorners)
    for (int id = kIdHori; id <= kIdWidth; ++id) ShowItem(id, false);
  ShowView();
}

void TViewDlg::ShowView() {
  const TGridWin& w = *window_;
  // The radios mirror the window's present mode, which is also what ReadView compares against.
  CheckDlgButton(kIdSetCorners, w.freeAspect != 0);
  CheckDlgButton(kIdSetCentre, w.freeAspect == 0);
  const int d = w.numberFormat.decimals;
  auto put = [&](int id, Real x) { SetItemText(id, FormatFixed(x, d + 2, d)); };
  put(kIdLeft, w.worldWindow.xmin);
  put(kIdRight, w.worldWindow.xmax);
  put(kIdDown, w.worldWindow.ymin);
  put(kIdUp, w.worldWindow.ymax);
  put(kIdHori, w.centre.x);
  put(kIdVert, w.centre.y);
  // The field holds the full width; ReadView halves it again.
  put(kIdWidth, 2 * w.halfWidths.x);
  if (ui::Control* c = GetItem(kIdHori)) {
    c->SetFocus();
    c->SelectAll();
  }
}

// Gives a centre and half widths for both ways of entry. The two are written only if reading
// succeeded, so the caller may use them only after true.
bool TViewDlg::ReadView(Point2& centre, Point2& halfWidths, bool& corners) {
  TGridWin& w = *window_;
  // The radios choose only in the dialog that shows both ways; the others
  // read the fields they show.
  corners =
      kind == kViewBoth ? IsDlgButtonChecked(kIdSetCorners) == ui::kChecked : kind == kViewCorners;
  MsgCode code = 0;
  bool changed = false;
  if (corners) {
    // Reading stops at the first field that fails, so its code is the one shown.
    Real v[4] = {};
    for (int i = 0; i < 4 && code == 0; ++i) code = w.EvalText(GetItemText(kIdLeft + i), v[i]);
    const Real left = v[0], right = v[1], down = v[2], up = v[3];
    // Equal or reversed corners are refused; ApplyView later divides by the width of the window.
    if (code == 0 && (right < left + TinyTolerance || up < down + TinyTolerance)) code = msg::Inconsistent;
    if (code == 0) {
      // Unchanged corners still count as a change if the window was in centre mode, since the
      // choice itself switches to free aspect.
      changed = Differs(left, w.worldWindow.xmin) || Differs(right, w.worldWindow.xmax) ||
                Differs(down, w.worldWindow.ymin) || Differs(up, w.worldWindow.ymax) ||
                !w.freeAspect;
      // Corners 0, 10, -2 and 4 give the centre (5, 1) and the half widths (5, 3).
      centre = {(left + right) / 2, (down + up) / 2};
      halfWidths = {(right - left) / 2, (up - down) / 2};
    }
  } else {
    Real hori = 0, vert = 0, width = 0;
    code = w.EvalText(GetItemText(kIdHori), hori);
    if (code == 0) code = w.EvalText(GetItemText(kIdVert), vert);
    if (code == 0) code = w.EvalText(GetItemText(kIdWidth), width);
    if (code == 0 && width < TinyTolerance) code = msg::PositiveValue;
    if (code == 0) {
      centre = {hori, vert};
      // Only the x half width is entered here. The y value is passed along, but SetViewCentre
      // ignores it and ApplyView derives it from the drawing's shape.
      halfWidths = {width / 2, w.halfWidths.y};
      changed = Differs(hori, w.centre.x) || Differs(vert, w.centre.y) ||
                Differs(width / 2, w.halfWidths.x) || w.freeAspect;
    }
  }
  if (code > 0) w.ShowMsg(LangDisplayCode(code));
  return code == 0 && changed;
}

void TViewDlg::CmOk() {
  Point2 centre, halfWidths;
  bool corners = false;
  // The choice of corners becomes the free aspect flag of ApplyViewDlg. The dialog is not hidden
  // here.
  if (ReadView(centre, halfWidths, corners)) window_->ApplyViewDlg(centre, halfWidths, corners);
}

// --- TGridWin ---

TGridWin::TGridWin(ui::Window* parent, std::string_view title) : TZELWing(parent, title) {}

TGridWin::~TGridWin() = default;

// Several command ids appear twice: one entry is the action, the other takes a CommandEnabler and
// decides whether the command is available.
const ui::MessageMapBase& TGridWin::Map() {
  static const ui::MessageMap<TGridWin> map(&TZELWing::Map(),
                                            {
                                                {kCmZoomOut, &TGridWin::CmZoomOut},
                                                {kCmZoomOut, &TGridWin::CeZoom},
                                                {kCmZoomIn, &TGridWin::CmZoomIn},
                                                {kCmZoomIn, &TGridWin::CeZoom},
                                                {kCmLastWindow, &TGridWin::CmLastWindow},
                                                {kCmLastWindow, &TGridWin::CeLastWindow},
                                                {kCmGridDialog, &TGridWin::CmGridDialog},
                                                {kCmView, &TGridWin::CmView},
                                                {kCmGridDefaults, &TGridWin::CmGridDefaults},
                                                {kCmSquareAspect, &TGridWin::CmSquareAspect},
                                                {kCmSquareAspect, &TGridWin::CeSquareAspect},
                                            });
  return map;
}

void TGridWin::ShowGridDlg() {
  if (!gridDlg) {
    gridDlg = std::make_unique<TGridDlg>(this, gridTemplate, noPolar);
    if (!gridDlg->Create()) {
      // Dropping the failed dialog lets the next call try again.
      gridDlg.reset();
      return;
    }
  } else {
    // The dialog is kept between uses while the window may have changed, so its controls are
    // filled anew.
    gridDlg->Fill();
  }
  gridDlg->Show();
}

void TGridWin::SetGridDefaults() {
  // Empties the stack, so the last window command cannot return to a view from before the
  // defaults.
  ViewStack(0);
  centre = {0, 0};
  halfWidths = {5, 5};
  aspect = 1;
  freeAspect = 0;
  tickLength = 10;
  arrowLength = 7;
  // Needs the mode, aspect and tick lengths set above. With freeAspect still on it would take the
  // centre back from the old corners; here it works out the y half width, replacing the 5.
  ApplyView();
  gridDots = 0;
  arrowsOn = 1;
  ticksOn = 1;
  axesOn = 1;
  axisNamesOn = 1;
  labelPlaces[0] = labelPlaces[1] = 0;
  axesKind = 3;
  scaleFlags = 3;
  xPi = yPi = 0;
  // The four quadrant bits, with rectangular grid, sectors and dots off.
  gridFlags = 15;
  tickInterval = {1, 1};
  labelFrequency[0] = labelFrequency[1] = 1;
  if (gridDlg && gridDlg->IsCreated()) gridDlg->Fill();
}

void TGridWin::CmGridDefaults() {
  SetGridDefaults();
  // SetGridDefaults changes the settings without asking for a redraw of the window; that is done
  // here.
  RefreshGrid();
  modified = true;
  pictureValid = 0;
  Invalidate(false);
}

void TGridWin::ApplyView() {
  TZELWing::ApplyView();
  // The base has derived the new centre and corners by now, so an open dialog follows zooms and
  // shifts too.
  if (viewDlg && viewDlg->IsCreated() && !viewDlg->hidden) viewDlg->ShowView();
}

void TGridWin::CmView() {
  if (!viewDlg) {
    // viewDialogKind counts only when the dialog is made; a later change has no effect on an
    // existing one.
    viewDlg = std::make_unique<TViewDlg>(this, viewDialogKind);
    if (!viewDlg->Create()) {
      viewDlg.reset();
      return;
    }
  }
  viewDlg->hidden = false;
  viewDlg->Show();
  // ApplyView skips a hidden dialog, so its fields may be out of date when it reappears.
  viewDlg->ShowView();
}

void TGridWin::CeLastWindow(ui::CommandEnabler& ce) {
  ce.Enable(!ViewStackEmpty());
}

void TGridWin::CeSquareAspect(ui::CommandEnabler& ce) {
  ce.Enable(freeAspect != 0);
}

void TGridWin::CmSquareAspect() {
  if (!freeAspect) return;
  // Takes the coarser scale so that nothing drops out of sight. With half widths 5 and 10 on a
  // square drawing the ratio is 2 and both become 10; if y is the finer scale the ratio is 1 and
  // the y range grows instead.
  const Real ratio =
      unitsPerPixel.y / unitsPerPixel.x >= 1 ? unitsPerPixel.y / unitsPerPixel.x : Real(1);
  aspect = 1;
  SetViewCentre(centre.x, centre.y, ratio * halfWidths.x);
}

// Changes the window's own intervals, label places and tick indexes, and returns one of the kTicks
// results. Switching the ticks off overrides a widened interval in the result.
int TGridWin::AdjustTicks() {
  // 1. At most one tick per eight pixels: tenfold wider intervals.
  const int xSteps = AdjustTickInterval(tickInterval.x, halfWidths.x, drawWidth);
  const int ySteps = AdjustTickInterval(tickInterval.y, halfWidths.y, drawHeight);
  const bool widened = xSteps > 0 || ySteps > 0;
  bool changed = widened;

  // 2. At least a tick or two in the window.
  if (ticksOn) {
    // Acts when the interval is over one and a half window widths. With half width 1 and interval
    // 4 it becomes 0.5, four intervals across the window.
    if (3 * halfWidths.x < tickInterval.x) {
      tickInterval.x = halfWidths.x / 2;
      changed = true;
    }
    if (3 * halfWidths.y < tickInterval.y) {
      tickInterval.y = halfWidths.y / 2;
      changed = true;
    }
  }

  // 3. Enough label places to tell the labels apart, on the axes that show
  // labels.
  if (scaleFlags & kScaleX)
    labelPlaces[0] = static_cast<std::int16_t>(
        PlacesForInterval(labelPlaces[0], labelFrequency[0], tickInterval.x));
  if (scaleFlags & kScaleY)
    labelPlaces[1] = static_cast<std::int16_t>(
        PlacesForInterval(labelPlaces[1], labelFrequency[1], tickInterval.y));

  // 4. Tell the user once.
  if (changed) {
    tickNoteState = static_cast<std::int16_t>(TickNoteAfterChange(tickNoteState));
    // The intervals may now differ from what the user typed, so the dialog shows the new ones.
    if (gridDlg && gridDlg->IsCreated()) gridDlg->FillIntervals();
  }

  // 5. The tick indexes of the visible window; an index beyond 32 bits
  // keeps the old one and switches the ticks off.
  int result = widened ? kTicksWidened : kTicksUnchanged;
  // With a data box the ticks run along the box, not along the whole window.
  const WorldRect& r = dataBoxInUse ? dataBox : worldWindow;
  auto index = [&](Real edge, Real origin, Real interval, std::int32_t& field) {
    if (TickIndexOf(edge, origin, interval, field)) return;
    // One failing edge is enough, and ticksOn stays off in the window after this call.
    result = kTicksOff;
    ticksOn = false;
  };
  index(r.xmin, tickOrigin.x, tickInterval.x, xFirstTick);
  index(r.xmax, tickOrigin.x, tickInterval.x, xLastTick);
  index(r.ymax, tickOrigin.y, tickInterval.y, yLastTick);
  index(r.ymin, tickOrigin.y, tickInterval.y, yFirstTick);
  return result;
}

void TGridWin::Destroy() {
  if (gridDlg) {
    // The dialogs go before the window they point to. Resetting the pointers makes GridDialog and
    // ViewDialog return null from here on.
    if (gridDlg->IsCreated()) gridDlg->Destroy();
    gridDlg.reset();
  }
  if (viewDlg) {
    if (viewDlg->IsCreated()) viewDlg->Destroy();
    viewDlg.reset();
  }
  TZELWing::Destroy();
}
