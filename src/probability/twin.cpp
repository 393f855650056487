// The Student t distribution window and its calculator.
#include "probability/twin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/numbers.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "inference/calculators.h"
#include "interp/distrib.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "probability/normwin.h"

namespace {

// Keeps a Student t curve described by one number, TDegrees, and opens the dialogs that work on
// it. ApplyParameters turns TDegrees into the caption, spread, density constant and x range, so it
// must run after each change before the curve is used; SetupWindow and EditParameters both do
// this. Menu commands hide competing dialogs before opening their own, and UpdateFromSample passes
// a changed sample window on to the dialog that uses it. Destroy reads the paired dialogs' forms
// into the settings block before the dialogs are dropped.
constexpr int kStrStudent = 119;
constexpr int kStrDegreesOfFreedom = 190;
constexpr int kStrStudentCalculations = 388;
// The caption's distribution name is cut to this many characters.
constexpr std::size_t kMaxNameLength = 40;
// The settings entry of the paired dialogs' forms.
constexpr int kEntryPairForms = 12;

}  // namespace

// --- TStudWin ---

TStudWin::TStudWin(ui::Window* parent, std::string_view title) : TContWin(parent, title) {
  DistType = 1;
  helpNames[1] = "student.ini";
  helpNames[3] = "STUDEDITHELP";
  helpNames[4] = "STUDCALCHELP";
  ShadeLow = PlacementReal(1, 2);
  ShadeHigh = 100;
  TDegrees = PlacementReal(2, 7);
  SimpsonSteps = 2000;
  // This value stands only until SetupWindow, which replaces it when settings were read.
  PairForms = PlacementDraw() % 4;
}

TStudWin::~TStudWin() = default;

const ui::MessageMapBase& TStudWin::Map() {
  // Built once, on the first call, and chained to the base map so that the base commands stay
  // reachable.
  static const ui::MessageMap<TStudWin> map(&TContWin::Map(),
                                            {
                                                {kCmStudProbabilities, &TStudWin::CmProbabilities},
                                            });
  return map;
}

void TStudWin::SetupWindow() {
  TContWin::SetupWindow();
  SetMenu("STUDMENU");
  LoadAccelerators("STUDMENU");
  // The remainder keeps the sign in C++, so a stored -7 gives -3 and then 3: the result is 0 to 3
  // whatever was stored. Taking the remainder first also keeps std::abs away from the most
  // negative integer, which has no positive counterpart.
  if (settingsRead) PairForms = std::abs(blocks.standard.ints[1][kEntryPairForms] % 4);
  ApplyParameters();
  SetCaption(false, nullptr);
  UpdateMenuChecks(false);
}

void TStudWin::Destroy() {
  // The forms are read from the dialogs' own data, so this must come before they are dropped. An
  // interval in one column and a test in two gives 1 + 0 = 1. If neither dialog was ever made, the
  // remembered value stays.
  if (PairsDlg || PairIntervalDlg)
    PairForms = (PairIntervalDlg && PairIntervalDlg->Data.OneColumn ? 1 : 0) +
                (PairsDlg && PairsDlg->Data.OneColumn ? 2 : 0);
  blocks.standard.ints[1][kEntryPairForms] = PairForms;
  // Each dialog puts its sample windows away before the base deletes them.
  DropDialog(CalcDlg);
  DropDialog(TestDlg);
  DropDialog(Test2Dlg);
  DropDialog(PairsDlg);
  DropDialog(MeanIntervalDlg);
  DropDialog(Interval2Dlg);
  DropDialog(PairIntervalDlg);
  TContWin::Destroy();
}

// Cancels the visible test dialogs except the one at the address `keep`. A null `keep` spares none
// of them, which is how EditParameters uses it.
void TStudWin::CancelTests(const void* keep) {
  const auto cancel = [keep](auto& dlg) {
    if (dlg && dlg.get() != keep && dlg->IsVisible()) dlg->CmCancel();
  };
  cancel(PairsDlg);
  cancel(Test2Dlg);
  cancel(TestDlg);
}

void TStudWin::CancelIntervals(const void* keep) {
  const auto cancel = [keep](auto& dlg) {
    if (dlg && dlg.get() != keep && dlg->IsVisible()) dlg->CmCancel();
  };
  cancel(PairIntervalDlg);
  cancel(MeanIntervalDlg);
  cancel(Interval2Dlg);
}

void TStudWin::CmCalcCommand(int index) {
  switch (index) {
    case 0:  // 660 Significance tests > Mean
      // Before the first opening TestDlg is empty and `keep` is null, which is harmless: there is
      // no dialog of this kind yet to cancel.
      CancelTests(TestDlg.get());
      OpenDialog(TestDlg, this);
      break;
    case 1:  // 661 Two means
      CancelTests(Test2Dlg.get());
      OpenDialog(Test2Dlg, this);
      break;
    case 2:  // 662 Paired observations
      CancelTests(PairsDlg.get());
      // The test's form is the flag worth 2, so it is set for 2 and 3.
      OpenDialog(PairsDlg, this, PairForms > 1);
      break;
    case 4:  // 664 Confidence intervals > Two means
      CancelIntervals(Interval2Dlg.get());
      OpenDialog(Interval2Dlg, this);
      break;
    case 5:  // 665 Paired observations
      CancelIntervals(PairIntervalDlg.get());
      // The interval's form is the flag worth 1, so it is set for the odd values 1 and 3.
      OpenDialog(PairIntervalDlg, this, PairForms % 2 == 1);
      break;
    case 6:  // 666 Mean
      CancelIntervals(MeanIntervalDlg.get());
      OpenDialog(MeanIntervalDlg, this, "TINT", false, kSampleTInt);
      break;
    default:
      break;
  }
}

// The code is the number of the sample window that changed. Subtracting the dialog's first number
// gives its box: code 2 is box 2 - 1 = 1 of the two-means test. A dialog whose box is off is left
// alone, since its fields hold typed values.
void TStudWin::UpdateFromSample(int code) {
  const int rerun = Tails + 100;
  switch (code) {
    case kSampleTTest:
      if (TestDlg && TestDlg->Samples.On(0)) TestDlg->Test(rerun);
      break;
    case kSampleT2Test1:
    case kSampleT2Test1 + 1:
      if (Test2Dlg && Test2Dlg->Samples.On(code - kSampleT2Test1)) Test2Dlg->Test(rerun);
      break;
    case kSampleT2Int1:
    case kSampleT2Int1 + 1:
      // Intervals are reloaded, not recomputed.
      if (Interval2Dlg && Interval2Dlg->Samples.On(code - kSampleT2Int1))
        Interval2Dlg->LoadSample(code - kSampleT2Int1);
      break;
    case kSampleTInt:
      if (MeanIntervalDlg && MeanIntervalDlg->Samples.On(0)) MeanIntervalDlg->LoadFromSample();
      break;
    case kSamplePairTest:
    case kSamplePairTest + 1:
    case kSamplePairTest + 2:
      // Two columns are tested only once both are there and match.
      if (PairsDlg && PairsDlg->Samples.On(0) &&
          (PairsDlg->Data.OneColumn || PairsDlg->PairsUsable()))
        PairsDlg->Test(rerun);
      break;
    case kSamplePairInt:
    case kSamplePairInt + 1:
    case kSamplePairInt + 2:
      // One column needs no partner. With two, loading waits until both windows exist with the
      // same shape.
      if (PairIntervalDlg && PairIntervalDlg->Samples.On(0) &&
          (PairIntervalDlg->Data.OneColumn || PairIntervalDlg->PairsUsable()))
        PairIntervalDlg->LoadPairs();
      break;
    default:
      break;
  }
}

// Relies on DensityConstant belonging to the current TDegrees. For ν = 1 the exponent is -1, so at
// x = 1 the height is half the constant.
Real TStudWin::Density(Real x) {
  return DensityConstant * std::pow(1 + x * x / TDegrees, -(TDegrees + 1) / 2);
}

void TStudWin::ApplyParameters() {
  const Real nu = TDegrees;
  const int r = RoundToInt(nu);
  // A value within 0.0001 of a whole number is captioned as that number: 5.00004 shows as 5, while
  // 5.5 goes through Number.
  const std::string degrees =
      std::fabs(nu - r) >= 0.0001L ? Trimmed(Number(nu)) : std::to_string(r);
  std::string name = ui::LoadString(kStrStudent);
  // The name is cut before the degrees are appended, so a long name cannot push them out of the
  // caption.
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  CaptionText = name + " [" + degrees + ",x]";
  SetFileName(CaptionText);
  // The spread the x range is measured in: none exists for ν <= 2, where
  // the window keeps the one it had.
  StdDev = StudentSpread(nu, StdDev);
  DensityConstant = StudentConstant(nu);
  // At x = 0 the power in Density is 1, so the constant itself is the greatest height.
  PeakHeight = DensityConstant;
  TickStep();
  // Comes last because it reads both the spread and the density constant set above.
  ComputeXRange();
}

CurveSpec TStudWin::Curve() const {
  CurveSpec c;
  c.kind = CurveKind::Student;
  c.nu = TDegrees;
  c.densityConstant = DensityConstant;
  return c;
}

// Writing the test as !(nu >= 1) also turns away a NaN, which fails every comparison. A rejected
// curve leaves the window as it was. An accepted one changes TDegrees alone, so the derived values
// are still the old ones until ApplyParameters runs.
void TStudWin::SetCurve(const CurveSpec& curve) {
  if (curve.kind != CurveKind::Student || !(curve.nu >= 1) || !std::isfinite(curve.nu)) return;
  TDegrees = curve.nu;
}

void TStudWin::ComputeXRange() {
  SetXRange(StudentXRange(TDegrees, DensityConstant, numberFormat.decimals, StdDev));
}

void TStudWin::LayoutCurve() {
  // The curve is symmetric about 0; for ν = 4 the half width is 35 / 5 = 7.
  LayoutCurveOver(0, ViewHalfWidth(TDegrees));
}

void TStudWin::EditParameters() {
  std::string text = FieldText(TDegrees, 6, 20);
  // The dialog writes into `text`, so the wording first shown is copied for KeptField, which gets
  // both along with the unrounded value.
  const std::string shown = text;
  TInpDlg dlg(this, ui::LoadString(kStrInput), "1.0 <= " + ui::LoadString(kStrDegreesOfFreedom),
              &text, 20);
  if (dlg.Execute() != ui::kIdOk) return;
  const DegreesEntry e = StudentDegrees(KeptField(*this, text, shown, TDegrees), TDegrees);
  if (e.code != msg::Ok) {
    ShowMsg(e.code);
    return;
  }
  // An unchanged entry leaves before any test dialog is cancelled or the shading is moved.
  if (!e.changed) return;
  // The tests show the curve of their own degrees of freedom.
  CancelTests(nullptr);
  const Real spread = StdDev;
  TDegrees = e.nu;
  ShadeLow = 0.5L * spread;
  ShadeHigh = spread;
  // Must follow the new TDegrees and precede the calculator, caption and picture updates.
  ApplyParameters();
  if (CalcDlg) CalcDlg->ShowParameters();
  SetCaption(false, nullptr);
  RepaintPicture();
}

void TStudWin::CmProbabilities() {
  OpenDialog(CalcDlg, this);
}

// --- TStudDlg ---

TStudDlg::TStudDlg(TStudWin* window) : TContProbDlg(window, "CALCBOX"), stud_(window) {}

void TStudDlg::SetupWindow() {
  TContProbDlg::SetupWindow();
  SetCaption(ui::LoadString(kStrStudentCalculations));
}

// The field is read afresh on each call, and the degrees come from the window, so the calculator
// keeps no copy that could go stale.
CalcResult TStudDlg::ComputeProbability() {
  return StudentProbability(ExpressionField(*Window, GetItemText(211)), stud_->TDegrees,
                            Window->XRangeLow, Window->XRangeHigh, Window->numberFormat.decimals);
}

CalcResult TStudDlg::ComputeCritical() {
  return StudentCritical(ExpressionField(*Window, GetItemText(212)), stud_->TDegrees);
}
