/*
 * Draws three spinners as wheels side by side and words the outcome of their runs for the caption
 * and the data summary. The dialog edits copies of the owner and weight arrays; once it is
 * accepted, EditParameters hands them to game and drops the rows, pointers and result that
 * belonged to the old spinners. game.statIndex steers the wording: 0 to 2 stand for one spinner's
 * value, 3 to 5 for a pair and 6 for all three, and both MakeCaption and SetSummaryColumns branch
 * on it. The drawing code reads angles, values and pointers straight from game.
 */
#include "simulation/spinwin.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "graphics/plotdraw.h"
#include "onevar/tuniwin.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

// Several of these ids are bases to which a spinner, pair or column index is added, so their
// strings must stay consecutive: kStrAverage + 3 is 258, which is kStrSample, and kStrLValue + 3
// is 660, which is kStrLBeatsM.
constexpr int kStrAborted = 200;
constexpr int kStrAverage = 255;
constexpr int kStrSpinners = 656;
constexpr int kStrLValue = 657;
constexpr int kStrLBeatsM = 660;
constexpr int kStrMBeatsL = 664;
constexpr int kStrAllNames = 671;
constexpr int kStrLWins = 672;
constexpr int kStrLeft = 667;
constexpr int kStrRay = 356;
constexpr int kStrActiveCircle = 357;
constexpr int kStrText = 174;
constexpr int kStrValues = 144;
constexpr int kStrSample = 258;

constexpr int kRoleRay = 5;
constexpr int kRoleActive = 7;
constexpr int kRoleText = 9;
constexpr int kRoleSpinner = 11;

constexpr int kIdValue = 292;
constexpr int kIdOwner = 293;
constexpr int kIdWeight = 294;

// Wheel centres stand one unit apart, so a radius of 0.4 leaves a gap of 0.2 between rims. Labels
// and pointers use smaller lengths and stay inside the wheel.
constexpr Real kWheelRadius = 0.4L;
constexpr Real kLabelRadius = 0.24L;
constexpr Real kPointerLength = 0.35L;
constexpr Real kArrowSide = 0.07L;

// The spinners statistics 3..5 pit against each other (first, second).
constexpr int kFirst[3] = {0, 1, 2};
// Read with kFirst, the pairs run 0-1, 1-2 and 2-0, closing the circle; statistic s uses entry s -
// 3.
constexpr int kSecond[3] = {1, 2, 0};

std::string Percent(Real fraction) {
  return FormatFixed(100 * fraction, 4, 1) + "%";
}

}  // namespace

// ------------------------------------------------------------------ dialog

TSpinDlg::TSpinDlg(ui::Window* parent, std::array<int, simcore::kSpinValues>& owners,
                   std::array<int, simcore::kSpinValues>& weights)
    : TDlg(parent, "SPINBOX"), owners_(owners), weights_(weights) {}

// The lists are filled before anything is selected, because ShowValue picks entries by index. If
// one of the three controls is absent, nothing is filled.
void TSpinDlg::SetupWindow() {
  TDlg::SetupWindow();
  ui::Control* value = GetItem(kIdValue);
  ui::Control* owner = GetItem(kIdOwner);
  ui::Control* weight = GetItem(kIdWeight);
  if (!value || !owner || !weight) return;
  value->ClearList();
  owner->ClearList();
  weight->ClearList();
  for (int v = 1; v <= simcore::kSpinValues; ++v) value->AddString(std::to_string(v));
  // The loop includes kSpinNone itself, so the last entry lets a value belong to no spinner.
  for (int s = 0; s <= simcore::kSpinNone; ++s) owner->AddString(ui::LoadString(kStrLeft + s));
  for (int w = 1; w <= 100; ++w) weight->AddString(std::to_string(w));
  value->SetSelIndex(0);
  ShowValue();
}

// An empty selection counts as the first value, and stored owners and weights are clamped to the
// lists' ranges before they become indexes.
void TSpinDlg::ShowValue() {
  ui::Control* value = GetItem(kIdValue);
  if (!value) return;
  const int v = std::clamp(value->GetSelIndex(), 0, simcore::kSpinValues - 1);
  const auto at = static_cast<std::size_t>(v);
  if (ui::Control* owner = GetItem(kIdOwner))
    owner->SetSelIndex(std::clamp(owners_[at], 0, simcore::kSpinNone));
  // Weights start at 1 and list indexes at 0: a weight of 25 selects entry 24, and EvControlNotify
  // adds the 1 back.
  if (ui::Control* weight = GetItem(kIdWeight))
    weight->SetSelIndex(std::clamp(weights_[at], 1, 100) - 1);
}

// Writes a choice straight into the referenced arrays at the selected value, so the caller must
// keep both arrays alive while the dialog runs and discard them if it is cancelled.
void TSpinDlg::EvControlNotify(int id, int code) {
  if (code != ui::kNotifySelChange) return;
  ui::Control* value = GetItem(kIdValue);
  ui::Control* item = GetItem(id);
  if (!value || !item) return;
  const int v = value->GetSelIndex();
  if (id == kIdValue) {
    ShowValue();
    return;
  }
  const int chosen = item->GetSelIndex();
  // A negative index means that no entry is selected; storing it would index outside the arrays or
  // record a meaningless owner.
  if (v < 0 || v >= simcore::kSpinValues || chosen < 0) return;
  const auto at = static_cast<std::size_t>(v);
  if (id == kIdOwner) owners_[at] = std::min(chosen, simcore::kSpinNone);
  if (id == kIdWeight) weights_[at] = std::clamp(chosen + 1, 1, 100);
}

// ------------------------------------------------------------------ window

TSpinWin::TSpinWin(ui::Window* parent, std::string_view title) : TSimWin(parent, title, game) {
  menuName = "SPINMENU";
  helpNames[0] = "SPINHELP";
  helpNames[1] = "spin.ini";
  KindNameId = kStrSpinners;
  for (std::size_t i = 0; i < simcore::kSpinStats; ++i)
    StatNameIds[i] = kStrLValue + static_cast<int>(i);
  numberFormat.decimals = 3;
  colorRoles[kRoleRay] = 4;
  roleCaptionIds[kRoleRay] = kStrRay;
  colorRoles[kRoleActive] = 3;
  roleCaptionIds[kRoleActive] = kStrActiveCircle;
  colorRoles[kRoleSpinner] = 6;
  roleCaptionIds[kRoleSpinner] = kStrSpinners;
  roleCaptionIds[kRoleText] = kStrText;
  // Reads game.statIndex, so it can run here, in the constructor's body, where game is already
  // built.
  SetSummaryColumns();
}

void TSpinWin::SetupWindow() {
  TSimWin::SetupWindow();
  // Edit > Font sets the values' face and colour.
  fontSlots.captionId[kItemFontSlot] = kStrValues;
  fontSlots.effects[kItemFontSlot] = 1;
  // The statistic read back may need a spinner that has no values.
  game.Rebuild();
  UpdateMenuChecks(true);
}

// Reads the same two blocks, in the same order, as StoreSettings writes; change the two together.
void TSpinWin::LoadSettings() {
  game.Restore(blocks.standard.ints[1], blocks.standard.ints[2]);
}

void TSpinWin::StoreSettings() {
  game.Store(blocks.standard.ints[1], blocks.standard.ints[2]);
}

void TSpinWin::SelectStat(int i) {
  TSimWin::SelectStat(i);
  ClearResult();
}

// The last run's pointers and result belong to spinners or a statistic
// that changed: the window shows the wheels and its name until the next run.
void TSpinWin::ClearResult() {
  // DrawItems finds the pointers through this list, so emptying it leaves the bare wheels.
  game.items.clear();
  ResultCaption.clear();
  SetFileName(Str(KindNameId));
  SetCaption(false, nullptr);
  RepaintPicture();
}

// A single trial shows the drawn values and the winner; a longer run divides the counters by the
// trial count. Counters 0 to 2 hold sums of values, 3 to 5 the wins of a pair's first spinner, and
// 6 to 8 each spinner's wins among all.
std::string TSpinWin::MakeCaption(bool completed) const {
  if (!completed) return Str(kStrAborted);
  const int s = game.statIndex;
  // At least 1, so a run without trials does not divide by zero.
  const Real n = static_cast<Real>(std::max<long long>(1, game.trialCount));
  const bool one = game.trialCount <= 1;
  std::string list = "[";
  for (int i = 0; i < simcore::kSpinners; ++i) {
    if (!game.IsSpinning(i)) continue;
    // The opening bracket makes the size 1, so a comma goes in only after an earlier entry.
    // Testing i instead would leave a leading comma when the first spinner has no values.
    if (list.size() > 1) list += ",";
    list += one ? std::to_string(game.result[static_cast<std::size_t>(i)])
                : Percent(game.runCounters[static_cast<std::size_t>(6 + i)] / n);
  }
  list += "]";
  std::string name = Str(StatNameIds[static_cast<std::size_t>(std::clamp(s, 0, 6))]);
  std::string text = list;
  if (s <= 2) {
    name += " =";
    text = one ? std::to_string(game.result[static_cast<std::size_t>(s)])
               : FormatFixed(game.runCounters[static_cast<std::size_t>(s)] / n, 8, 4);
  } else if (one) {
    // For statistic 4 the pair is spinners 1 and 2: winner 1 gives string 660 + 1 = 661, and any
    // other winner gives 664 + 1 = 665.
    if (s <= 5)
      name = Str(game.winner == kFirst[s - 3] ? kStrLBeatsM + s - 3 : kStrMBeatsL + s - 3);
    else
      name = Str(kStrLWins + std::clamp(game.winner, 0, 2));
  } else if (s <= 5) {
    text = Percent(game.runCounters[static_cast<std::size_t>(s)] / n);
  } else {
    name = Str(kStrAllNames) + " = ";
  }
  return name + " " + text;
}

void TSpinWin::SetSummaryColumns() {
  const int s = game.statIndex;
  // Cleared first, because a flag left from another statistic's layout would otherwise format the
  // wrong column as an integer.
  ColumnIsInteger.fill(false);
  if (s <= 2) {
    for (int c = 0; c < 4; ++c) ColumnTitleIds[static_cast<std::size_t>(c)] = kStrAverage + c;
    ColumnIsInteger[1] = ColumnIsInteger[2] = ColumnIsInteger[3] = true;
    ColumnCount = 4;
  } else if (s <= 5) {
    const int j = s - 3;
    // For statistic 5, j is 2 and the titles are 662, 659 and 657: the pair's outcome, then the
    // values of spinners 2 and 0.
    ColumnTitleIds[0] = kStrLBeatsM + j;
    ColumnTitleIds[1] = kStrLValue + kFirst[j];
    ColumnTitleIds[2] = kStrLValue + kSecond[j];
    ColumnTitleIds[3] = kStrSample;
    ColumnIsInteger[3] = true;
    ColumnCount = 4;
  } else {
    // Six consecutive titles cover the three values and the three pairs; three for the overall
    // winners and one for the sample make ten columns.
    for (int c = 0; c < 6; ++c) ColumnTitleIds[static_cast<std::size_t>(c)] = kStrLValue + c;
    for (int c = 0; c < 3; ++c) ColumnTitleIds[static_cast<std::size_t>(6 + c)] = kStrLWins + c;
    ColumnTitleIds[9] = kStrSample;
    ColumnIsInteger[9] = true;
    ColumnCount = 10;
  }
}

void TSpinWin::ShowDataSummary() {
  // The titles and the column count must match the statistic before the base class builds the
  // summary from them.
  SetSummaryColumns();
  TSimWin::ShowDataSummary();
}

void TSpinWin::EditParameters() {
  // Copies, so that leaving the dialog by anything but OK keeps the game's spinners as they were.
  std::array<int, simcore::kSpinValues> owners = game.owners, weights = game.weights;
  TSpinDlg dlg(this, owners, weights);
  if (dlg.Execute() != ui::kIdOk) return;
  game.SetSpinners(owners, weights);
  // The rows and the windows hidden below describe runs of the old spinners.
  game.ClearSummaryRows();
  for (ui::Window* w :
       std::initializer_list<ui::Window*>{StatWindow, RunFreqWindow, DataTextWindow})
    if (w) w->Hide();
  UpdateMenuChecks(true);
  ClearResult();
}

// --- Drawing ---

void TSpinWin::LayoutItems(ui::DC& dc) {
  TSimWin::LayoutItems(dc);
  // The three wheels at x = 0, 1, 2 fit the window whatever its shape.
  if (!printing) SetView(1, 0, 1.5L, 0.5L, false);
}

// The radius is in pixels while the centre is in world units. An export writes to exportSink and
// returns before the device context is touched; without a sink it draws nothing.
void TSpinWin::Disc(ui::DC& dc, Point2 c, int r, ColorRef fill, const ColorRef* outline) {
  ui::Point p;
  WorldToPixel(c, p);
  if (Exporting()) {
    if (!exportSink) return;
    if (svgExport) exportSink->SvgCircle(p, r, &fill, outline, 1, 0);
    if (epsExport) exportSink->EpsCirclePixels(p, r, 1, &fill, outline, false);
    return;
  }
  const ui::Pen oldPen = dc.SelectPen(ui::Pen{outline ? *outline : fill, 1});
  const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(fill));
  // The extra 1 makes the box 2r + 1 wide, so p sits in its middle: r = 2 runs from p - 2 to p +
  // 3.
  dc.Ellipse(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void TSpinWin::DrawWheel(ui::DC& dc, int i) {
  const auto s = static_cast<std::size_t>(i);
  const Point2 c{static_cast<Real>(i), 0};
  // On a printer without colour the rays and the rim fall back to palette entry 0.
  const bool blackWhite = printing && !printSpecs.colorPrinter;
  const std::int16_t rayIndex = blackWhite ? 0 : colorRoles[kRoleRay];
  const ColorRef ray = PaletteColor(rayIndex);
  const ColorRef fill = game.IsSpinning(i) ? RoleColor(kRoleActive) : ui::kWhite;
  const int radius = std::max(1, RoundToInt(kWheelRadius * pixelsPerUnit.x));
  Disc(dc, c, radius, fill, &ray);
  const PenSpec pen{rayIndex, 1, 0};
  const int count = game.valueCount[s];
  for (int k = 0; k < count; ++k) {
    const Real a = game.angles[s][static_cast<std::size_t>(k)];
    // A spinner with one value owns the whole wheel, so no dividing ray is drawn.
    if (count > 1)
      plotdraw::Line(*this, dc, c,
                     {c.x + kWheelRadius * std::cos(a), c.y + kWheelRadius * std::sin(a)}, pen);
    // The label stands on the bisector of its sector. The last sector also reads angles[k + 1], so
    // the table must hold one angle more than there are values.
    const Real mid = (a + game.angles[s][static_cast<std::size_t>(k + 1)]) / 2;
    ui::Point p;
    WorldToPixel({c.x + kLabelRadius * std::cos(mid), c.y + kLabelRadius * std::sin(mid)}, p);
    // Values are stored from 0 and shown from 1.
    plotdraw::Text(*this, dc, std::to_string(game.values[s][static_cast<std::size_t>(k)] + 1), p.x,
                   p.y + 4, 0, 0, kItemFontSlot, fontSlots.color[kItemFontSlot], nullptr);
  }
}

void TSpinWin::DrawPointer(ui::DC& dc, int i) {
  const Point2 c{static_cast<Real>(i), 0};
  const Real t = game.pointer[static_cast<std::size_t>(i)];
  const PenSpec pen{colorRoles[kRoleSpinner], 2, 0};
  const Point2 tip{c.x + kPointerLength * std::cos(t), c.y + kPointerLength * std::sin(t)};
  plotdraw::Line(*this, dc, c, tip, pen);
  const ColorRef colour = RoleColor(kRoleSpinner);
  Disc(dc, c, 2, colour, &colour);
  // The two rear corners lie 0.07 back from the tip, 0.6 radians to either side of the shaft. For
  // t = 0 the tip is at c.x + 0.35 and the corners are near c.x + 0.292, about 0.04 above and
  // below.
  const std::array<Point2, 3> head{tip,
                                   Point2{tip.x + kArrowSide * std::cos(t + Pi + 0.6L),
                                          tip.y + kArrowSide * std::sin(t + Pi + 0.6L)},
                                   Point2{tip.x + kArrowSide * std::cos(t + Pi - 0.6L),
                                          tip.y + kArrowSide * std::sin(t + Pi - 0.6L)}};
  const ui::Pen oldPen = dc.SelectPen(ui::Pen{colour, 1});
  const ui::Brush oldBrush = dc.SelectBrush(ui::Brush::SolidOf(colour));
  FillPolygon(dc, head, colorRoles[kRoleSpinner], colorRoles[kRoleSpinner], true);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void TSpinWin::DrawItems(ui::DC& dc) {
  // Wheels come first, since their filled discs would cover the pointers.
  for (int i = 0; i < simcore::kSpinners; ++i) DrawWheel(dc, i);
  for (const simcore::Item& it : game.items)
    if (it.kind == simcore::kItemSpin && it.a >= 0 && it.a < simcore::kSpinners)
      DrawPointer(dc, it.a);
}
