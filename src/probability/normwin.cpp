// The normal distribution window, its calculator, quantiles and Greek
// scale, and the normal-sample demonstration.
#include "probability/normwin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "inference/calculators.h"
#include "inference/table.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

// Draws the normal curve for a mean and a standard deviation and runs the dialogs that compute
// with them. Changed parameters take effect through ApplyParameters, which rebuilds the caption,
// the density constant, the peak, the ticks and the x range, and so has to run before a repaint.
// The tests and the interval dialogs form two groups, and opening one dialog closes the others of
// its group. The demonstration window follows the same path and adds MeanCurveSize, the sample
// size behind a second curve for the mean.
constexpr int kStrGauss = 120;
constexpr int kStrQuantiles = 153;
constexpr int kStrCurve = 162;
constexpr int kMaxQuantiles = 300;

}  // namespace

// --- TNormWin ---

TNormWin::TNormWin(ui::Window* parent, std::string_view title) : TContWin(parent, title) {
  DistType = 0;
  helpNames[0] = "NORMCALCHELP";
  helpNames[1] = "norm.ini";
  helpNames[3] = "NORMEDITHELP";
  helpNames[4] = "NORMCALCHELP";
  gridFlags = 0;
  ShadeLow = PlacementReal(0.5L, 1.0L);
  ShadeHigh = PlacementReal(1.5L, 2.2L);
  SimpsonSteps = 2000;
}

TNormWin::~TNormWin() = default;

const ui::MessageMapBase& TNormWin::Map() {
  static const ui::MessageMap<TNormWin> map(&TContWin::Map(),
                                            {
                                                {kCmNormProbabilities, &TNormWin::CmProbabilities},
                                                {kCmNormQuantiles, &TNormWin::CmQuantiles},
                                                {kCmNormGreekCodes, &TNormWin::CmGreekCodes},
                                            });
  return map;
}

void TNormWin::SetupWindow() {
  TContWin::SetupWindow();
  // A derived constructor can choose another menu through menuName, as TNormDemoWin does; an empty
  // name skips both the menu and its accelerators.
  if (!menuName.empty()) {
    SetMenu(menuName);
    LoadAccelerators(menuName);
  }
  ApplyParameters();
  SetCaption(false, nullptr);
  UpdateMenuChecks(false);
}

void TNormWin::Destroy() {
  // Each dialog puts its sample windows away before the base deletes them.
  DropDialog(NormDlg);
  DropDialog(ZTestDlg);
  DropDialog(PropDlg);
  DropDialog(Z2TestDlg);
  DropDialog(Prop2Dlg);
  DropDialog(Succ1Dlg);
  DropDialog(Succ2Dlg);
  DropDialog(ZIntDlg);
  DropDialog(Z2IntDlg);
  TContWin::Destroy();
}

// Needs a positive StdDev and a DensityConstant formed for it. With mean 10 and deviation 2, x =
// 13 gives z = 1.5 and a height of exp(-1.125) times the constant.
Real TNormWin::Density(Real x) {
  const Real z = (x - Mean) / StdDev;
  return DensityConstant * std::exp(-z * z / 2);
}

void TNormWin::ApplyParameters() {
  const int d = numberFormat.decimals;
  const auto f = [d](Real x) { return FormatFixed(x, d + 2, d); };
  const std::string gauss = ui::LoadString(kStrGauss);
  CaptionText = gauss + " [" + f(Mean) + "," + f(StdDev) + ",x]";
  // The mean of n values has the deviation StdDev / sqrt(n): 2 with n = 16 gives 0.5. A size of 0
  // means that there is no second curve.
  if (MeanCurveSize > 0)
    CaptionText += " ; " + gauss + " [" + f(Mean) + " , " +
                   f(StdDev / std::sqrt(static_cast<Real>(MeanCurveSize))) + " , x ]";
  SetFileName(CaptionText);
  DensityConstant = 1 / (std::sqrt(2 * Pi) * StdDev);
  PeakHeight = DensityConstant;
  // The curve of the mean is narrower and therefore sqrt(n) times as high, 4 times for n = 16, so
  // it sets the peak of the picture.
  if (MeanCurveSize > 0) PeakHeight *= std::sqrt(static_cast<Real>(MeanCurveSize));
  // Ticks go back to whole units at each call; the Greek scale then replaces them with steps of
  // the deviation.
  tickInterval.x = 1;
  tickOrigin.x = 0;
  if (GreekScale) {
    AlignTicksToParameters();
    if (GridDlg && GridDlg->IsVisible()) GridDlg->ShowIntervals();
  }
  TickStep();
  ComputeXRange();
}

CurveSpec TNormWin::Curve() const {
  CurveSpec c;
  c.kind = CurveKind::Normal;
  c.mean = Mean;
  c.sd = StdDev;
  return c;
}

void TNormWin::SetCurve(const CurveSpec& curve) {
  // Written as !(sd > 0) so that NaN is refused as well. A refused curve changes nothing; after an
  // accepted one ApplyParameters still has to run.
  if (curve.kind != CurveKind::Normal || !(curve.sd > 0) || !std::isfinite(curve.sd) ||
      !std::isfinite(curve.mean))
    return;
  Mean = curve.mean;
  StdDev = curve.sd;
}

void TNormWin::ComputeXRange() {
  SetXRange(NormalXRange(Mean, StdDev, numberFormat.decimals));
}

void TNormWin::LayoutCurve() {
  // Four deviations either side of the mean: mean 10 and deviation 2 show 2 to 18, passed on as
  // centre 10 and half width 8.
  const Real x0 = Mean - 4 * StdDev, x1 = Mean + 4 * StdDev;
  LayoutCurveOver((x0 + x1) / 2, (x1 - x0) / 2);
}

// Puts the ticks on whole deviations from the mean, the positions GreekLabel can name exactly,
// since it rounds to the nearest one.
void TNormWin::AlignTicksToParameters() {
  tickInterval.x = StdDev;
  tickOrigin.x = Mean;
  labelFrequency[0] = 1;
}

std::string TNormWin::GreekLabel(Real x) const {
  const Real q = (x - Mean) / StdDev;
  // The clamp keeps the quotient within the range of int before it is rounded; a quotient that is
  // not finite counts as 0.
  const int k = std::isfinite(q) ? RoundToInt(std::clamp<Real>(q, -1e6L, 1e6L)) : 0;
  // With mean 10 and deviation 2, x = 14 gives mu+2sigma, x = 8 gives mu-sigma without the 1, and
  // x = 10 gives mu alone, each letter being one character code.
  std::string s(1, static_cast<char>(distCharCodes[0]));
  if (k != 0) s += k < 0 ? '-' : '+';
  if (std::abs(k) > 1) s += std::to_string(std::abs(k));
  if (k != 0) s += static_cast<char>(distCharCodes[1]);
  return s;
}

bool TNormWin::DrawXTickLabel(ui::DC& dc, Point2 p, bool onBorder, ColorRef textColor, int mode,
                              const ColorRef* background) {
  if (!GreekScale) return TContWin::DrawXTickLabel(dc, p, onBorder, textColor, mode, background);
  // The sign v sets the direction of the 4 pixel shift and the side on which the text is placed,
  // so the shift, PlaceText and the exports must all use the same value.
  const int v = onBorder && !dataBoxInUse && gridDialogKind == 0 ? 1 : -1;
  p.y += v * 4 * unitsPerPixel.y * (metafileMode ? penMultiplier : 1);
  std::string text = GreekLabel(p.x);
  // The letters are the two codes in the Symbol font, as the labels' font
  // for the time they are drawn.
  LogFont& slot = fontSlots.logFont[kTickLabelFontSlot];
  // The shared font slot is changed in place, so drawing code that refers to the slot by number
  // sees the Symbol font. It has to be put back before returning, or other tick labels would use
  // it too; a new early return below must do the same.
  const LogFont saved = slot;
  slot.faceName.fill(0);
  // Copies the six letters without a terminator; the zero fill above supplies it.
  std::memcpy(slot.faceName.data(), "Symbol", 6);
  slot.charSet = kCharsetSymbol;
  const ui::Font old = dc.SelectFont(SlotFont(kTickLabelFontSlot));
  // Keeps the shifted tick position for the exports, whatever PlaceText does with p.
  const Point2 anchor = p;
  ui::Rect box;
  const bool placed = PlaceText(dc, text, p, 0, v, box) && RectInsideDataBox(box);
  // A label that NoteTickLabelBox reports is not drawn, yet the method still returns true because
  // a place was found.
  if (placed && !NoteTickLabelBox(box)) {
    const ColorRef* back = labelsOnTop ? background : nullptr;
    if (texExport) {
      std::string tex;
      // TeX has no use for the Symbol font codes, so the two letters become commands, while the
      // sign and the digits are copied.
      for (char c : GreekLabel(anchor.x)) {
        if (c == static_cast<char>(distCharCodes[0]))
          tex += "\\mu ";
        else if (c == static_cast<char>(distCharCodes[1]))
          tex += "\\sigma ";
        else
          tex += c;
      }
      TeXPut(tex, v == -1 ? "[t]" : "[b]", anchor, true);
    } else if (svgExport || epsExport) {
      ui::Point px;
      WorldToPixel(anchor, px);
      if (svgExport)
        SvgText(px, text, textColor, kTickLabelFontSlot, 0, v, back);
      else
        EpsText(px, text, textColor, kTickLabelFontSlot, 0, v, back);
    } else {
      PutTextTopLeft(dc, text, box, textColor, kTickLabelFontSlot, back);
    }
  }
  dc.SelectFont(old);
  slot = saved;
  return placed;
}

// A test is rerun with the current tail setting, passed as Tails + 100, while an interval dialog
// takes in the changed sample. Either happens only if the dialog exists and its sample is on.
// Subtracting the first code of a pair gives the sample's index in the dialog.
void TNormWin::UpdateFromSample(int code) {
  const int rerun = Tails + 100;
  switch (code) {
    case kSampleZTest:
      if (ZTestDlg && ZTestDlg->Samples.On(0)) ZTestDlg->Test(rerun);
      break;
    case kSampleZ2Test1:
    case kSampleZ2Test2:
      if (Z2TestDlg && Z2TestDlg->Samples.On(code - kSampleZ2Test1)) Z2TestDlg->Test(rerun);
      break;
    case kSampleZ2Int1:
    case kSampleZ2Int2:
      if (Z2IntDlg && Z2IntDlg->Samples.On(code - kSampleZ2Int1)) {
        Z2IntDlg->LoadSample(code - kSampleZ2Int1);
        Z2IntDlg->ShowSampleFields(code - kSampleZ2Int1);
      }
      break;
    case kSampleZInt:
      if (ZIntDlg && ZIntDlg->Samples.On(0)) ZIntDlg->LoadFromSample();
      break;
    default:
      break;
  }
}

void TNormWin::EditParameters() {
  MeanSd io{Mean, StdDev};
  if (AskMeanSd(&io) != 0) return;
  if (!std::isfinite(io.mean) || !std::isfinite(io.sd)) {
    ShowMsg(msg::TooLarge);
    return;
  }
  // Open tests are closed only once the entry has been accepted, and before the mean and deviation
  // change.
  CloseTests(nullptr);
  Mean = io.mean;
  StdDev = io.sd;
  ApplyParameters();
  // Has to follow ApplyParameters, which sets the ticks to whole units when the Greek scale is
  // off.
  AlignTicksToParameters();
  // The shading moves with the curve: mean 10 and deviation 2 shade from 11 to 12.
  ShadeLow = Mean + StdDev / 2;
  ShadeHigh = Mean + StdDev;
  if (NormDlg) NormDlg->ShowParameters();
  SetCaption(false, nullptr);
  RepaintPicture();
}

// The pointer keep is only compared, so void serves for all the dialog classes. Null closes every
// visible test. A dialog not yet created also gives null, which is harmless because empty slots
// are skipped.
void TNormWin::CloseTests(const void* keep) {
  const auto close = [keep](auto& dlg) {
    if (dlg && dlg.get() != keep && dlg->IsVisible()) dlg->CmCancel();
  };
  close(ZTestDlg);
  close(PropDlg);
  close(Z2TestDlg);
  close(Prop2Dlg);
}

// Kept apart from CloseTests, so an interval dialog can stay open beside a test, and a change of
// parameters does not close it.
void TNormWin::CloseIntervals(const void* keep) {
  const auto close = [keep](auto& dlg) {
    if (dlg && dlg.get() != keep && dlg->IsVisible()) dlg->CmCancel();
  };
  close(Succ1Dlg);
  close(Succ2Dlg);
  close(ZIntDlg);
  close(Z2IntDlg);
}

void TNormWin::CmCalcCommand(int index) {
  switch (index) {
    case 0:
      CloseTests(ZTestDlg.get());
      OpenDialog(ZTestDlg, this);
      break;
    case 1:
      CloseTests(PropDlg.get());
      OpenDialog(PropDlg, this);
      break;
    case 2:
      CloseTests(Z2TestDlg.get());
      OpenDialog(Z2TestDlg, this);
      break;
    case 3:
      CloseTests(Prop2Dlg.get());
      OpenDialog(Prop2Dlg, this);
      break;
    case 4:
      CloseIntervals(Succ2Dlg.get());
      OpenDialog(Succ2Dlg, this);
      break;
    case 5:
      CloseIntervals(Succ1Dlg.get());
      OpenDialog(Succ1Dlg, this);
      break;
    case 6:
      CloseIntervals(ZIntDlg.get());
      OpenDialog(ZIntDlg, this);
      break;
    case 7:
      CloseIntervals(Z2IntDlg.get());
      OpenDialog(Z2IntDlg, this);
      break;
    default:
      break;
  }
}

void TNormWin::CmProbabilities() {
  OpenDialog(NormDlg, this);
}

void TNormWin::CmQuantiles() {
  std::string text = std::to_string(QuantileCount);
  TInpDlg dlg(this, ui::LoadString(kStrInput) + " 2 ... " + std::to_string(kMaxQuantiles),
              ui::LoadString(kStrQuantiles), &text, 20);
  if (dlg.Execute() != ui::kIdOk) return;
  Real v = 0;
  // A fraction such as 4.5 is refused here as not understood; a whole number such as 301 goes on
  // to the range check.
  if (!ParseReal(v, text) || v != std::floor(v)) {
    ShowMsg(msg::CannotUnderstand);
    return;
  }
  if (v < 2 || v > kMaxQuantiles) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  const int q = static_cast<int>(v);
  std::vector<Real> values;
  if (const MsgCode code = NormalQuantiles(q, Mean, StdDev, &values); code != msg::Ok) {
    ShowMsg(code);
    return;
  }
  // Stored only after the quantiles were formed, so the next prompt offers the last count that
  // worked.
  QuantileCount = q;
  const int d = numberFormat.decimals;
  // The column is 12 wide for up to 8 decimals and then grows with them: 10 decimals give 14.
  const int w = d > 8 ? d + 4 : 12;
  const auto padLeft = [](std::string s, int width) {
    // Longer text is left whole, so a wide number pushes its row out of line instead of losing
    // digits.
    if (static_cast<int>(s.size()) < width)
      s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
  };
  const std::string heading = padLeft("n", 3) + "  " + padLeft("x", w);
  std::string out = heading + "\r\n" + std::string(heading.size(), '-') + "\r\n";
  for (std::size_t i = 0; i < values.size(); ++i)
    out += padLeft(std::to_string(i + 1), 3) + "  " + FormatFixed(values[i], w, d) + "\r\n";
  SetCaption(false, nullptr);
  ShowTableText(ui::LoadString(kStrNoname) + ".txt",
                std::to_string(q) + "-" + ui::LoadString(kStrQuantiles), out);
}

void TNormWin::CmGreekCodes() {
  std::string mu = std::to_string(distCharCodes[0]), sigma = std::to_string(distCharCodes[1]);
  TInp2Dlg dlg(this, "Greek char codes", "ASCII", "mu", "sigma", &mu, &sigma, 11);
  if (dlg.Execute() != ui::kIdOk) return;
  Real a = 0, b = 0;
  MsgCode code = EvalText(mu, a);
  if (code == msg::Ok) code = EvalText(sigma, b);
  // NaN is tested by name because every comparison with it is false, and it would pass both
  // bounds.
  if (code == msg::Ok && (a < 1 || b < 1 || std::isnan(a) || std::isnan(b)))
    code = msg::Inconsistent;
  // The bounds are checked before rounding, so RoundToInt gets only values from 1 to 255.
  if (code == msg::Ok && (a > 255 || b > 255)) code = msg::TooLarge;
  // Codes that round to 0 or 256 are outside too.
  if (code == msg::Ok && (RoundToInt(a) < 1 || RoundToInt(b) < 1)) code = msg::Inconsistent;
  if (code == msg::Ok && (RoundToInt(a) > 255 || RoundToInt(b) > 255)) code = msg::TooLarge;
  if (code != msg::Ok) {
    ShowMsg(code);
    return;
  }
  // Both codes are stored together after all checks, so an error in one leaves the old pair in
  // use.
  distCharCodes[0] = static_cast<std::int16_t>(RoundToInt(a));
  distCharCodes[1] = static_cast<std::int16_t>(RoundToInt(b));
  modified = true;
  RepaintPicture();
}

// --- TNormDlg ---

TNormDlg::TNormDlg(TNormWin* window) : TContProbDlg(window, "NORMBOX") {}

void TNormDlg::ShowParameters() {
  TContProbDlg::ShowParameters();
  // The base fills the common fields; the upper bound in field 213 is added here, and
  // ComputeProbability reads it back.
  SetItemText(213, Trimmed(Window->Number(Window->ShadeHigh)));
}

CalcResult TNormDlg::ComputeProbability() {
  return NormalProbability(ExpressionField(*Window, GetItemText(211)),
                           ExpressionField(*Window, GetItemText(213)), Window->Mean,
                           Window->StdDev);
}

CalcResult TNormDlg::ComputeCritical() {
  return NormalCritical(ExpressionField(*Window, GetItemText(212)), Window->Mean, Window->StdDev);
}

// --- The demonstration ---

TNormParamDlg::TNormParamDlg(TNormDemoWin* window) : TDlg(window, "MUSIGSZ"), window_(window) {}

const ui::MessageMapBase& TNormParamDlg::Map() {
  static const ui::MessageMap<TNormParamDlg> map(&TDlg::Map(),
                                                 {
                                                     {kIdApply, &TNormParamDlg::CmApply},
                                                 });
  return map;
}

void TNormParamDlg::SetupWindow() {
  TDlg::SetupWindow();
  SetItemText(211, Trimmed(window_->Number(window_->Mean)));
  SetItemText(212, Trimmed(window_->Number(window_->StdDev)));
  SetItemText(213, std::to_string(window_->MeanCurveSize));
}

// All three fields are read into locals and the window is changed only when every check has
// passed, so a bad entry leaves the curve as it was.
void TNormParamDlg::CmApply() {
  Real mean = 0, sd = 0;
  int n = 0;
  MsgCode code = window_->EvalText(GetItemText(211), mean);
  if (code == msg::Ok) code = window_->EvalText(GetItemText(212), sd);
  if (code == msg::Ok) {
    const std::string text = GetItemText(213);
    code = window_->EvaluateInt(text.c_str(), 2, 100, &n);
  }
  // Refuses zero, negative and NaN deviations, by which Density would divide. An infinite one
  // passes here and is caught by the next check.
  if (code == msg::Ok && !(sd >= TinyTolerance)) code = msg::PositiveValue;
  if (code == msg::Ok && (!std::isfinite(mean) || !std::isfinite(sd))) code = msg::TooLarge;
  if (code != msg::Ok) {
    window_->ShowMsg(code);
    return;
  }
  window_->Mean = mean;
  window_->StdDev = sd;
  window_->MeanCurveSize = n;
  // The new values must be applied before the caption and the picture are renewed, since both
  // depend on what is formed here.
  window_->ApplyParameters();
  window_->SetCaption(false, nullptr);
  window_->RepaintPicture();
}

TNormDemoWin::TNormDemoWin(ui::Window* parent, std::string_view title) : TNormWin(parent, title) {
  // Replaces the menu name in time for SetupWindow, which loads the menu. A size of 16 makes the
  // second curve a quarter as wide and four times as high as the first.
  menuName = "NORMDEMOMENU";
  MeanCurveSize = 16;
  shadeAllowed = false;
  roleCaptionIds[kRoleMeanCurve] = kStrCurve;
  colorRoles[kRoleMeanCurve] = 6;  // blue beside the red population curve
}

TNormDemoWin::~TNormDemoWin() = default;

void TNormDemoWin::LayoutCurve() {
  TNormWin::LayoutCurve();
}

void TNormDemoWin::EditParameters() {
  // The dialog is made once and shown again afterwards, without waiting for it to close, so
  // CmApply can change the curve while it stays open.
  if (!ParamDlg) {
    ParamDlg = std::make_unique<TNormParamDlg>(this);
    if (!ParamDlg->Create()) {
      // An empty slot after a failed creation lets the next command try again.
      ParamDlg.reset();
      return;
    }
  }
  ParamDlg->Show();
}

void TNormDemoWin::Destroy() {
  // The dialog holds a plain pointer to this window, so it is destroyed and released before the
  // base takes the window down.
  if (ParamDlg) {
    if (ParamDlg->IsCreated()) ParamDlg->Destroy();
    ParamDlg.reset();
  }
  TNormWin::Destroy();
}
