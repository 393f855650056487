// The chi-square distribution window, its calculator and the example
// contingency table of Calc > Analysis.
#include "probability/chiwin.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "core/window_slots.h"
#include "inference/calculators.h"
#include "inference/examples.h"
#include "interp/distrib.h"
#include "onevar/tuniwin.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

// Specialises the continuous distribution window for the chi-square curve with Degrees1 degrees of
// freedom. ChiLogConstant belongs to one value of Degrees1, so the two are changed together.
// ApplyParameters then derives the caption, mean, spread, peak, x range and ticks from them, and
// has to run before the curve is laid out or repainted. The calculator, test and interval dialogs
// work on this window and are dropped before the base is destroyed.
constexpr int kStrChiSquare = 363;
constexpr int kStrDegreesOfFreedom = 190;
constexpr int kStrChiCalculations = 387;
// The caption's distribution name is cut to this many characters.
constexpr std::size_t kMaxNameLength = 50;

}  // namespace

// --- TChiSWin ---

TChiSWin::TChiSWin(ui::Window* parent, std::string_view title) : TContWin(parent, title) {
  DistType = 2;
  helpNames[1] = "chisqr.ini";
  helpNames[4] = "CHICALCHELP";
  // The remainder spreads the starting curves: a draw of 13 gives 2 + 3 = 5 degrees of freedom.
  Degrees1 = 2 + PlacementDraw() % 5;
  Tails = 2;
  ChiLowerCut = 0;
}

TChiSWin::~TChiSWin() = default;

const ui::MessageMapBase& TChiSWin::Map() {
  static const ui::MessageMap<TChiSWin> map(&TContWin::Map(),
                                            {
                                                {kCmChiProbabilities, &TChiSWin::CmProbabilities},
                                                {kCmChiAnalysis, &TChiSWin::CmAnalysis},
                                            });
  return map;
}

void TChiSWin::SetupWindow() {
  TContWin::SetupWindow();
  SetMenu("CHIMENU");
  LoadAccelerators("CHIMENU");
  // The base's setup may have restored Degrees1 from the settings, so the constant is computed
  // after it, and before ApplyParameters, which uses it.
  ChiLogConstant = ChiSqLogConstant(Degrees1);
  ApplyParameters();
  // Shades from a point near the mean to the end of the range, which ApplyParameters has just set.
  // With 5 degrees of freedom the left end lies between 4.5 and 6.
  ShadeLow = PlacementReal(Degrees1 - 0.5L, Degrees1 + 1);
  ShadeHigh = XRangeHigh;
  SetCaption(false, nullptr);
  UpdateMenuChecks(false);
}

void TChiSWin::Destroy() {
  // Each dialog puts its sample window away before the base deletes it.
  DropDialog(CalcDlg);
  DropDialog(TestDlg);
  DropDialog(IntervalDlg);
  DropExample(AnalysisWindow);
  TContWin::Destroy();
}

bool TChiSWin::CanClose() {
  if (!ExampleMayClose(AnalysisWindow)) return false;
  return TContWin::CanClose();
}

Real TChiSWin::Density(Real x) {
  return ChiSqDensity(x, ChiLogConstant, Degrees1);
}

void TChiSWin::ApplyParameters() {
  const int k = Degrees1;
  ChiLowerCut = ChiSqLowerBound(k, ChiLogConstant);
  std::string name = ui::LoadString(kStrChiSquare);
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  CaptionText = name + " [" + std::to_string(k) + " , x]";
  SetFileName(CaptionText);
  Mean = k;
  StdDev = std::sqrt(2 * static_cast<Real>(k));
  // From 3 degrees of freedom the density peaks at k - 2. For k = 2 it starts at its maximum, 0.5,
  // and for k = 1 it grows without bound near 0, so 0.5 stands in as the height to scale by.
  PeakHeight = k < 3 ? 0.5L : ChiSqDensity(k - 2, ChiLogConstant, k);
  TickStep();
  // Needs the StdDev set above and yields the XRangeHigh that the tick rule below reads.
  ComputeXRange();
  const TickRule x = ChiSqXTicks(XRangeHigh);
  tickInterval.x = x.interval;
  tickOrigin.x = 0;
  labelFrequency[0] = static_cast<std::int16_t>(x.frequency);
  labelPlaces[0] = static_cast<std::int16_t>(x.places);
}

CurveSpec TChiSWin::Curve() const {
  CurveSpec c;
  c.kind = CurveKind::ChiSquare;
  c.df1 = Degrees1;
  c.mean = Degrees1;
  c.sd = std::sqrt(2 * static_cast<Real>(Degrees1));
  return c;
}

void TChiSWin::SetCurve(const CurveSpec& curve) {
  // A curve of another kind, or one whose constant is not finite, leaves the present curve
  // untouched. The caller runs ApplyParameters afterwards, as ApplyTest does.
  if (curve.kind != CurveKind::ChiSquare || curve.df1 < 1) return;
  const Real K = ChiSqLogConstant(curve.df1);
  if (!std::isfinite(K)) return;
  Degrees1 = curve.df1;
  ChiLogConstant = K;
}

void TChiSWin::ComputeXRange() {
  SetXRange(ChiSqXRange(Degrees1, ChiLogConstant, numberFormat.decimals));
  const Real r = 3 * StdDev;
  // Three standard deviations around k - 2, cut at 0. For k = 8 the deviation is 4, so the table
  // runs from max(0, 6 - 12) = 0 to 18.
  TableMin = std::max<Real>(0, Degrees1 - 2 - r);
  TableMax = Degrees1 - 2 + r;
}

void TChiSWin::LayoutCurve() {
  if (printing || metafileMode) return;
  int margin = 0, h = 0;
  MeasureYLabels(&margin, &h);
  if (drawWidth < 2 * margin || drawHeight < 3 * h) return;
  // x = 0 sits the label margin from the left edge.
  const Real right = XRangeHigh;
  // With a width of 500 pixels, a margin of 50 and right = 20, left is -20 * 50 / 450 = -2.22. The
  // view is then 22.22 wide and x = 0 falls 50 pixels in. The test above keeps the divisor at
  // least as large as the margin.
  const Real left = -right * margin / (drawWidth - margin);
  LayoutCurveOver((left + right) / 2, (right - left) / 2);
}

void TChiSWin::EditParameters() {
  std::string text = std::to_string(Degrees1);
  TInpDlg dlg(this, ui::LoadString(kStrInput), "0 < " + ui::LoadString(kStrDegreesOfFreedom), &text,
              20);
  if (dlg.Execute() != ui::kIdOk) return;
  const DegreesEntry e = ChiSquareDegrees(ExpressionField(*this, text), Degrees1);
  if (e.code != msg::Ok) {
    ShowMsg(e.code);
    return;
  }
  if (!e.changed) return;
  if (TestDlg && TestDlg->IsVisible()) TestDlg->CmCancel();
  Degrees1 = e.m;
  ChiLogConstant = e.K;
  ApplyParameters();
  TableMin = Mean - RoundToInt(2 * StdDev);
  TableMax = Mean + RoundToInt(2 * StdDev);
  // Set after ApplyParameters, which supplies the new Mean and StdDev. For 8 degrees of freedom
  // they are 8 and 4, so the shading runs from 10 to 12.
  ShadeLow = Mean + StdDev / 2;
  ShadeHigh = Mean + StdDev;
  if (CalcDlg) CalcDlg->ShowParameters();
  SetCaption(false, nullptr);
  RepaintPicture();
}

void TChiSWin::UpdateFromSample(int code) {
  if (code == kSampleChiTest && TestDlg && TestDlg->Samples.On(0)) {
    // The test loads the sample itself.
    TestDlg->Test(Tails + 100);
  } else if (code == kSampleChiInterval && IntervalDlg && IntervalDlg->Samples.On(0)) {
    IntervalDlg->LoadSample();
  }
}

void TChiSWin::CmCalcCommand(int index) {
  // The index counts from kCmContCalcFirst, so the command numbers are shifted to match; other
  // indexes do nothing.
  if (index == kCmChiTest - kCmContCalcFirst)
    OpenDialog(TestDlg, this);
  else if (index == kCmChiInterval - kCmContCalcFirst)
    OpenDialog(IntervalDlg, this);
}

void TChiSWin::CmProbabilities() {
  OpenDialog(CalcDlg, this);
}

void TChiSWin::CmAnalysis() {
  const MsgCode code = ShowAnalysis(PlacementDraw() % 2 == 0);
  if (code > 0) ShowMsg(code);
}

MsgCode TChiSWin::ShowAnalysis(bool formB) {
  return ShowExample(AnalysisWindow, ChiSquareExample(formB), kStrChiSquare);
}

// --- TChiSDlg ---

TChiSDlg::TChiSDlg(TChiSWin* window) : TContProbDlg(window, "CALCBOX"), chi_(window) {}

void TChiSDlg::SetupWindow() {
  TContProbDlg::SetupWindow();
  SetCaption(ui::LoadString(kStrChiCalculations));
}

CalcResult TChiSDlg::ComputeProbability() {
  // The degrees of freedom are read from the window at each calculation, so a change made in the
  // parameter dialog takes effect without reopening the calculator.
  return ChiSquareProbability(ExpressionField(*Window, GetItemText(211)), chi_->Degrees1);
}

CalcResult TChiSDlg::ComputeCritical() {
  return ChiSquareCritical(ExpressionField(*Window, GetItemText(212)), chi_->Degrees1);
}
