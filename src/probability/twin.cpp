// The Student t distribution window and its calculator.
#include "probability/twin.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "inference/calculators.h"
#include "interp/distrib.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

constexpr int kStrStudent = 119;
constexpr int kStrDegreesOfFreedom = 190;
constexpr int kStrStudentCalculations = 388;
// The caption's distribution name is cut to this many characters.
constexpr std::size_t kMaxNameLength = 40;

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
}

TStudWin::~TStudWin() = default;

const ui::MessageMapBase& TStudWin::Map() {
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
  ApplyParameters();
  SetCaption(false, nullptr);
  UpdateMenuChecks(false);
}

void TStudWin::Destroy() {
  if (CalcDlg) {
    if (CalcDlg->IsCreated()) CalcDlg->Destroy();
    CalcDlg.reset();
  }
  TContWin::Destroy();
}

Real TStudWin::Density(Real x) {
  return DensityConstant * std::pow(1 + x * x / TDegrees, -(TDegrees + 1) / 2);
}

void TStudWin::ApplyParameters() {
  const Real nu = TDegrees;
  const int r = RoundToInt(nu);
  const std::string degrees =
      std::fabs(nu - r) >= 0.0001L ? Trimmed(Number(nu)) : std::to_string(r);
  std::string name = ui::LoadString(kStrStudent);
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  CaptionText = name + " [" + degrees + ",x]";
  SetFileName(CaptionText);
  // The spread the x range is measured in: none exists for ν <= 2, where
  // the range then depends on ν alone.
  StdDev = StudentSpread(nu);
  DensityConstant = StudentConstant(nu);
  PeakHeight = DensityConstant;
  TickStep();
  ComputeXRange();
}

CurveSpec TStudWin::Curve() const {
  CurveSpec c;
  c.kind = CurveKind::Student;
  c.nu = TDegrees;
  c.densityConstant = DensityConstant;
  return c;
}

void TStudWin::SetCurve(const CurveSpec& curve) {
  if (curve.kind != CurveKind::Student || !(curve.nu >= 1) || !std::isfinite(curve.nu)) return;
  TDegrees = curve.nu;
}

void TStudWin::ComputeXRange() {
  SetXRange(StudentXRange(TDegrees, DensityConstant, numberFormat.decimals));
}

void TStudWin::LayoutCurve() {
  LayoutCurveOver(0, ViewHalfWidth(TDegrees));
}

void TStudWin::EditParameters() {
  std::string text = FormatFixed(TDegrees, 8, 6);
  TInpDlg dlg(this, ui::LoadString(kStrInput), "1.0 <= " + ui::LoadString(kStrDegreesOfFreedom),
              &text, 20);
  if (dlg.Execute() != ui::kIdOk) return;
  const DegreesEntry e = StudentDegrees(ExpressionField(*this, text), TDegrees);
  if (e.code != msg::Ok) {
    ShowMsg(e.code);
    return;
  }
  if (!e.changed) return;
  const Real spread = StdDev;
  TDegrees = e.nu;
  ShadeLow = 0.5L * spread;
  ShadeHigh = spread;
  ApplyParameters();
  if (CalcDlg) CalcDlg->ShowParameters();
  SetCaption(false, nullptr);
  RepaintPicture();
}

void TStudWin::CmProbabilities() {
  if (!CalcDlg) {
    CalcDlg = std::make_unique<TStudDlg>(this);
    if (!CalcDlg->Create()) {
      CalcDlg.reset();
      return;
    }
  }
  CalcDlg->Show();
}

// --- TStudDlg ---

TStudDlg::TStudDlg(TStudWin* window) : TContProbDlg(window, "CALCBOX"), stud_(window) {}

void TStudDlg::SetupWindow() {
  TContProbDlg::SetupWindow();
  SetCaption(ui::LoadString(kStrStudentCalculations));
}

void TStudDlg::CmProbability() {
  const CalcResult r =
      StudentProbability(ExpressionField(*Window, GetItemText(211)), stud_->TDegrees);
  if (r.code != msg::Ok) {
    SetItemText(233, "?");
    Window->ShowMsg(r.code);
    return;
  }
  Window->LogSummary(r.summary);
  Window->Tails = 2;
  Window->ShadeLow = Window->ClampToRange(r.shadeLow);
  Window->ShadeHigh = Window->XRangeHigh;
  Window->RepaintNow();
  SetItemText(233, Trimmed(Window->Number(r.value)));
}

void TStudDlg::CmCriticalValue() {
  const CalcResult r = StudentCritical(ExpressionField(*Window, GetItemText(212)), stud_->TDegrees);
  if (r.code != msg::Ok) {
    SetItemText(234, "?");
    Window->ShowMsg(r.code);
    return;
  }
  Window->LogSummary(r.summary);
  Window->ShowCritical = false;
  Window->RepaintPicture();
  SetItemText(234, Trimmed(Window->Number(r.value)));
  SetActive();
}
