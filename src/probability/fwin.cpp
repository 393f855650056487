// The F distribution window, its calculator and the example data set of
// Calc > One-way ANOVA.
#include "probability/fwin.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "core/window_slots.h"
#include "inference/calculators.h"
#include "inference/examples.h"
#include "interp/distrib.h"
#include "onevar/tuniwin.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

// Keeps the picture and dialogs of an F curve in step with its pair of degrees of freedom. New
// degrees take effect through ApplyParameters, which renews the normalising constant, then the
// caption and the peak height, then the x range. Density, ViewRight and ComputeXRange all read
// that constant, so degrees changed without ApplyParameters leave them out of step. The calculator
// reads the degrees from the window at each computation and holds no copy.
constexpr int kStrDegreesOfFreedom = 190;
constexpr int kStrDegrees = 369;
constexpr int kStrFCalculations = 389;
constexpr int kStrAnalysisOfVariance = 870;
constexpr int kIntChars = 20;

}  // namespace

// --- TFDisWin ---

TFDisWin::TFDisWin(ui::Window* parent, std::string_view title) : TContWin(parent, title) {
  DistType = 3;
  helpNames[1] = "fdist.ini";
  helpNames[4] = "FCALCHELP";
  // A draw that is not negative gives 3 to 12 degrees: 27 gives 3 + 7 = 10. With more than 2
  // degrees the first curve starts with its peak to the right of 0.
  Degrees1 = 3 + PlacementDraw() % 10;
  Degrees2 = 3 + PlacementDraw() % 10;
}

TFDisWin::~TFDisWin() = default;

const ui::MessageMapBase& TFDisWin::Map() {
  static const ui::MessageMap<TFDisWin> map(&TContWin::Map(),
                                            {
                                                {kCmFProbabilities, &TFDisWin::CmProbabilities},
                                                {kCmFAnova, &TFDisWin::CmAnova},
                                            });
  return map;
}

void TFDisWin::SetupWindow() {
  TContWin::SetupWindow();
  SetMenu("FMENU");
  LoadAccelerators("FMENU");
  ApplyParameters();
  ShadeLow = 1;
  ShadeHigh = 15;
  SetCaption(false, nullptr);
  UpdateMenuChecks(false);
}

void TFDisWin::Destroy() {
  // The test puts its sample windows away before the base deletes them.
  DropDialog(CalcDlg);
  DropDialog(TestDlg);
  DropExample(AnovaWindow);
  TContWin::Destroy();
}

bool TFDisWin::CanClose() {
  // A refusal by the example window settles the answer, and the base is not asked.
  if (!ExampleMayClose(AnovaWindow)) return false;
  return TContWin::CanClose();
}

Real TFDisWin::Density(Real x) {
  return FDensity(x, DensityConstant, Degrees1, Degrees2);
}

void TFDisWin::ApplyParameters() {
  const int m = Degrees1, n = Degrees2;
  Real Kf = 0, L = 0;
  // The degrees reach here only once their constants were formed (the
  // parameter entry and the test check them); the constants are kept
  // otherwise.
  if (FLogConstant(m, n, &Kf, &L)) {
    DensityConstant = Kf;
    FGammaLogRatio = L;
  }
  CaptionText = "F [" + std::to_string(m) + "," + std::to_string(n) + ",x]";
  SetFileName(CaptionText);
  // With m = 1 the density grows without bound towards x = 0, so a fixed height stands in for the
  // peak.
  if (m == 1) {
    PeakHeight = 1;
  } else if (m == 2) {
    // With m = 2 the density only falls, so its largest value is at 0.
    PeakHeight = Density(0);
  } else {
    // The mode for m > 2: m = 5 and n = 10 give 10 * 3 / (5 * 12) = 0.5.
    const Real x0 = static_cast<Real>(n) * (m - 2) / (static_cast<Real>(m) * (n + 2.0L));
    PeakHeight = Density(x0);
  }
  TickStep();
  ComputeXRange();
}

CurveSpec TFDisWin::Curve() const {
  CurveSpec c;
  c.kind = CurveKind::F;
  c.df1 = Degrees1;
  c.df2 = Degrees2;
  return c;
}

// Takes over the degrees only, after a trial run of their constants; a curve that fails a test
// leaves the window unchanged. The constants formed here are dropped, so ApplyParameters must
// follow.
void TFDisWin::SetCurve(const CurveSpec& curve) {
  Real Kf = 0, L = 0;
  if (curve.kind != CurveKind::F || curve.df1 < 1 || curve.df2 < 1 ||
      !FLogConstant(curve.df1, curve.df2, &Kf, &L))
    return;
  Degrees1 = curve.df1;
  Degrees2 = curve.df2;
}

void TFDisWin::ComputeXRange() {
  SetXRange(FXRange(Degrees1, Degrees2, DensityConstant, numberFormat.decimals));
  const Real n = Degrees2, m = Degrees1;
  // The variance exists only for n > 4. The table spans the mean plus and minus three standard
  // deviations, cut at 0 and XRangeHigh; e is the deviation divided by the mean. For m = 5 and n =
  // 10 the mean is 1.25 and e about 0.93, giving 0 to about 4.74.
  if (Degrees2 >= 5) {
    const Real mu = n / (n - 2);
    const Real e = std::sqrt(2 * (m + n - 2) / ((n - 4) * m));
    TableMin = std::max<Real>(0, mu - 3 * mu * e);
    TableMax = std::min(XRangeHigh, mu + 3 * mu * e);
  }
}

// The bisection may start at 1 because the mode lies below 1 and the density falls from there on.
// Ten halvings narrow the 49 units to about 0.05.
Real TFDisWin::ViewRight() const {
  const int h = std::max(drawHeight, 1);
  // This is 0.4 of a pixel when the peak fills the drawing height.
  const Real level = 0.4L * PeakHeight / h;
  Real lo = 1, hi = 50, mid = 1;
  for (int i = 0; i < 10; ++i) {
    mid = (lo + hi) / 2;
    if (FDensity(mid, DensityConstant, Degrees1, Degrees2) < level)
      hi = mid;
    else
      lo = mid;
  }
  return mid;
}

void TFDisWin::LayoutCurve() {
  if (printing || metafileMode) return;
  int margin = 0, h = 0;
  MeasureYLabels(&margin, &h);
  if (drawWidth < 2 * margin || drawHeight < 3 * h) return;
  // x = 0 sits the label margin from the left edge.
  const Real right = ViewRight();
  // With a width of 500, a margin of 50 and right = 9, left is -1: the view is 10 units wide and 0
  // falls on pixel 50.
  const Real left = -right * margin / (drawWidth - margin);
  LayoutCurveOver((left + right) / 2, (right - left) / 2);
}

void TFDisWin::EditParameters() {
  std::string m = std::to_string(Degrees1), n = std::to_string(Degrees2);
  const std::string degrees = ui::LoadString(kStrDegrees);
  TInp2Dlg dlg(this, ui::LoadString(kStrDegreesOfFreedom), "TWOINPUT", degrees + " 1",
               degrees + " 2", &m, &n, kIntChars);
  if (dlg.Execute() != ui::kIdOk) return;
  const DegreesEntry e = FDegrees(CountField(m), CountField(n), Degrees1, Degrees2);
  if (e.code != msg::Ok) {
    ShowMsg(e.code);
    return;
  }
  if (!e.changed) return;
  // Comes after the checks, so a rejected or unchanged entry leaves the test open.
  if (TestDlg && TestDlg->IsVisible()) TestDlg->CmCancel();
  Degrees1 = e.m;
  Degrees2 = e.n;
  ApplyParameters();
  ShadeLow = 1;
  ShadeHigh = 1.2L;
  if (CalcDlg) CalcDlg->ShowParameters();
  SetCaption(false, nullptr);
  RepaintPicture();
}

void TFDisWin::UpdateFromSample(int code) {
  if ((code == 0 || code == 1) && TestDlg && TestDlg->Samples.On(code)) {
    // The test loads the samples itself.
    TestDlg->Test(Tails + 100);
  }
}

void TFDisWin::CmCalcCommand(int index) {
  // The index counts from kCmContCalcFirst, so the command id is reduced by it before comparing.
  if (index == kCmFTest - kCmContCalcFirst) OpenDialog(TestDlg, this);
}

void TFDisWin::CmProbabilities() {
  OpenDialog(CalcDlg, this);
}

void TFDisWin::CmAnova() {
  const MsgCode code = ShowAnova(PlacementDraw() % 2 == 0);
  if (code > 0) ShowMsg(code);
}

MsgCode TFDisWin::ShowAnova(bool formB) {
  return ShowExample(AnovaWindow, AnovaExample(formB), kStrAnalysisOfVariance);
}

// --- TFCalcDlg ---

TFCalcDlg::TFCalcDlg(TFDisWin* window) : TContProbDlg(window, "CALCBOX"), f_(window) {}

void TFCalcDlg::SetupWindow() {
  TContProbDlg::SetupWindow();
  SetCaption(ui::LoadString(kStrFCalculations));
}

CalcResult TFCalcDlg::ComputeProbability() {
  return FProbability(ExpressionField(*Window, GetItemText(211)), f_->Degrees1, f_->Degrees2);
}

CalcResult TFCalcDlg::ComputeCritical() {
  return FCritical(ExpressionField(*Window, GetItemText(212)), f_->Degrees1, f_->Degrees2);
}
