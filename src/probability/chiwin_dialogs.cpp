// The chi-square test of a variance and the interval for a variance, with
// their sample-data windows.
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "core/window_slots.h"
#include "inference/checks.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "probability/chiwin.h"

namespace {

// Runs the chi-square test and interval for a variance, either on typed values or on a generated
// sample. While SampleOn is set and the sample window is visible, the statistics are reloaded from
// that window before each calculation and the degrees of freedom field shows the sample size.
// Ticking the box draws a sample or brings back the remembered one; unticking takes its statistics
// into the fields, hides it and remembers the inputs. The sample windows belong to the
// distribution window, so the dialogs just show and hide them.
constexpr int kStrChiSquare = 363;
constexpr int kStrSampleSize = 380;
constexpr int kStrDegreesOfFreedom = 382;
constexpr int kStrConfidenceIntervals = 386;
constexpr int kFillNormal = 2;
constexpr int kIdTestDfLabel = 241;
constexpr int kIdIntervalDfLabel = 234;

// The variance and the degrees of freedom a new sample is drawn from: the
// variance must vary, the sample (df + 1 values) must fit a sample window
// and the window slots must allow a new one.
MsgCode CheckNewSample(const Field& variance, const Field& df, bool exists, Real* v, int* d) {
  // The results go to v and d only after the last check has passed; on failure both keep what they
  // held.
  Real value = 0, dfr = 0;
  if (MsgCode c = inference::ReadValue(variance, &value); c != msg::Ok) return c;
  if (MsgCode c = inference::CheckSpread(value); c != msg::Ok) return c;
  if (MsgCode c = inference::ReadCount(df, 1, msg::PositiveValue, &dfr); c != msg::Ok) return c;
  // A sample needs one value more than its degrees of freedom: df = 29 asks for 30.
  const MsgCode c = CheckSampleBox(dfr + 1, 1, exists, CountFreeSlots(), kSampleSlotsNeeded);
  if (c != msg::Ok) return c;
  *v = value;
  *d = static_cast<int>(dfr);
  return msg::Ok;
}

std::string CountText(Real n) {
  return std::to_string(static_cast<long long>(n));
}

}  // namespace

// --- TChiTestDlg ---

TChiTestDlg::TChiTestDlg(TChiSWin* window) : TL2RDlg(window, "CHITEST") {}

// A function-local static, built on the first call and chained to the base's map, so the base's
// commands keep working.
const ui::MessageMapBase& TChiTestDlg::Map() {
  static const ui::MessageMap<TChiTestDlg> map(&TL2RDlg::Map(),
                                               {
                                                   {kIdSampleBox, &TChiTestDlg::CmSampleBox},
                                               });
  return map;
}

void TChiTestDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  PopVariance = 4.55L;
  SampleVariance = 6.7L;
  Degrees = 29;
  // The fields are filled before Test runs, because with no sample shown Test reads its input from
  // them.
  SetItemText(214, "0.05");
  CheckDlgButton(kIdSampleBox, 0);
  SampleOn = false;
  ShowSampleFields();
  Test(102);
}

bool TChiTestDlg::SampleShown() const {
  // Both conditions count: if the box is ticked but the window is hidden, the dialog goes back to
  // reading its fields.
  return SampleOn && Window->SampleVisible(kSampleChiTest);
}

void TChiTestDlg::ShowSampleFields() {
  SetItemText(211, Trimmed(Window->Number(PopVariance)));
  SetItemText(212, Trimmed(Window->Number(SampleVariance)));
  // While the sample is shown the field holds its size.
  SetItemText(213, CountText(SampleShown() ? Degrees + 1 : Degrees));
}

MsgCode TChiTestDlg::LoadSample() {
  TSampWin* w = Window->SampleWindows[kSampleChiTest];
  if (!w) return msg::Ok;
  // A failure returns before any member is assigned, so the last usable statistics stay.
  if (const MsgCode c = w->ComputeSummaryStats(); c != msg::Ok) return c;
  SampleVariance = w->Stats().SdN1 * w->Stats().SdN1;
  // CmSampleBox drew the sample with the square root of the population variance, so squaring the
  // fill's deviation gives that variance back: 4.55 is drawn with about 2.133.
  PopVariance = w->fill.sd * w->fill.sd;
  Degrees = static_cast<std::int32_t>(w->Stats().Count) - 1;
  ShowSampleFields();
  return msg::Ok;
}

void TChiTestDlg::Test(int mode) {
  ChiVarianceTestInput in;
  if (SampleShown()) {
    if (const MsgCode c = LoadSample(); c != msg::Ok) {
      TestResult failed;
      failed.code = c;
      ShowTestResult(failed, mode, {231, 232});
      return;
    }
    // The sample's statistics at full precision, not as the fields show them.
    in.popVariance = Field::Of(PopVariance);
    in.sampleVariance = Field::Of(SampleVariance);
    in.df = Field::Of(Degrees);
  } else {
    in.popVariance = ExpressionField(*Window, GetItemText(211));
    in.sampleVariance = ExpressionField(*Window, GetItemText(212));
    in.df = ExpressionField(*Window, GetItemText(213));
  }
  in.alpha = ExpressionField(*Window, GetItemText(214));
  const TestResult r = ChiTestVariance(in, TailOf(mode));
  // The members follow the input only when the test succeeds; a rejected entry leaves the previous
  // values for later display.
  if (r.code == msg::Ok) {
    PopVariance = in.popVariance.value;
    SampleVariance = in.sampleVariance.value;
    Degrees = RoundToInt(in.df.value);
  }
  ShowTestResult(r, mode, {231, 232});
}

// Toggles the sample. SampleOn is the state the code trusts, so on each refusal the box is set
// back to agree with it.
void TChiTestDlg::CmSampleBox() {
  if (!SampleOn) {
    const bool exists = Window->SampleWindows[kSampleChiTest] != nullptr;
    Real pop = 0;
    int df = 0;
    const MsgCode code =
        CheckNewSample(ExpressionField(*Window, GetItemText(211)),
                       ExpressionField(*Window, GetItemText(213)), exists, &pop, &df);
    if (code != msg::Ok) {
      CheckDlgButton(kIdSampleBox, 0);
      if (code > 0) Window->ShowMsg(code);
      return;
    }
    ReadOnly(*this, {211, 212, 213}, true);
    // Set before Test is called, since Test takes the sample's statistics only when SampleOn is
    // set and the window is visible.
    SampleOn = true;
    CheckDlgButton(kIdSampleBox, 1);
    SetItemText(kIdTestDfLabel, ui::LoadString(kStrSampleSize));
    // The degrees must be equal and the population variance must agree within SmallTolerance. The
    // sample variance is not compared, because the sample determines it.
    if (exists && SavedDegrees == df && std::fabs(SavedPopVariance - pop) < SmallTolerance) {
      // The same inputs bring back the same sample.
      Window->ReshowSample(kSampleChiTest);
      Test(Window->Tails + 100);
      return;
    }
    Window->DrawNewSample(kSampleChiTest, ui::LoadString(kStrChiSquare), df + 1, 0, std::sqrt(pop),
                          kFillNormal);
    Test(Window->Tails + 100);
    return;
  }
  if (!Window->SampleMayHide(kSampleChiTest)) {
    CheckDlgButton(kIdSampleBox, 1);
    return;
  }
  SampleOff();
}

void TChiTestDlg::SampleOff() {
  // The statistics have to be taken while the window is still visible; once it is hidden,
  // SampleShown is false.
  if (SampleShown()) LoadSample();
  Window->HideSample(kSampleChiTest);
  ReadOnly(*this, {211, 212, 213}, false);
  SetItemText(kIdTestDfLabel, ui::LoadString(kStrDegreesOfFreedom));
  // Cleared before ShowSampleFields, so that the third field goes back from the sample size to the
  // degrees of freedom.
  SampleOn = false;
  CheckDlgButton(kIdSampleBox, 0);
  ShowSampleFields();
  // Remembered as the fields show them, so that ticking the box again with
  // the fields unchanged brings back this sample.
  const Field pop = ExpressionField(*Window, GetItemText(211));
  const Field var = ExpressionField(*Window, GetItemText(212));
  SavedDegrees = Degrees;
  SavedPopVariance = pop.code == msg::Ok ? pop.value : PopVariance;
  SavedSampleVariance = var.code == msg::Ok ? var.value : SampleVariance;
}

void TChiTestDlg::CmCancel() {
  if (SampleOn) {
    // A sample that may not be hidden keeps the dialog open as well, with nothing changed.
    if (!Window->SampleMayHide(kSampleChiTest)) return;
    SampleOff();
  }
  TL2RDlg::CmCancel();
}

bool TChiTestDlg::CanClose() {
  if (SampleOn && !Window->SampleMayClose(kSampleChiTest)) return false;
  return TL2RDlg::CanClose();
}

void TChiTestDlg::Destroy() {
  // By now closing can no longer be refused, so the sample is hidden without a question. The
  // distribution window still owns it and deletes it later.
  if (SampleOn) Window->HideSample(kSampleChiTest);
  TL2RDlg::Destroy();
}

// --- TChiIntDlg ---

TChiIntDlg::TChiIntDlg(TChiSWin* window) : TCalcIntDlg(window, "CHIINT") {}

const ui::MessageMapBase& TChiIntDlg::Map() {
  static const ui::MessageMap<TChiIntDlg> map(&TCalcIntDlg::Map(),
                                              {
                                                  {kIdSampleBox, &TChiIntDlg::CmSampleBox},
                                              });
  return map;
}

void TChiIntDlg::SetupWindow() {
  TCalcIntDlg::SetupWindow();
  SampleVariance = 4.55L;
  Degrees = 29;
  CheckDlgButton(kIdSampleBox, 0);
  SampleOn = false;
  ShowValues(true);
}

bool TChiIntDlg::SampleShown() const {
  return SampleOn && Window->SampleVisible(SampleNumber);
}

// Also blanks the two result fields and hides items 213 and 215, since an old interval does not
// belong to newly shown values. ComputeInterval writes its result after this.
void TChiIntDlg::ShowValues(bool withLevel) {
  SetItemText(211, Trimmed(Window->Number(SampleVariance)));
  SetItemText(212, CountText(SampleShown() ? Degrees + 1 : Degrees));
  if (withLevel) SetItemText(214, Trimmed(Window->Number(Level)));
  SetItemText(231, "");
  SetItemText(232, "");
  ShowItem(213, false);
  ShowItem(215, false);
}

MsgCode TChiIntDlg::LoadSample() {
  TSampWin* w = Window->SampleWindows[static_cast<std::size_t>(SampleNumber)];
  if (!w) return msg::Ok;
  if (const MsgCode c = w->ComputeSummaryStats(); c != msg::Ok) return c;
  SampleVariance = w->Stats().SdN1 * w->Stats().SdN1;
  Degrees = static_cast<std::int32_t>(w->Stats().Count) - 1;
  // The level field is left alone, so a level the user has typed is still there when
  // ComputeInterval reads it.
  ShowValues(false);
  return msg::Ok;
}

void TChiIntDlg::ComputeInterval() {
  ChiVarianceIntervalInput in;
  if (SampleShown()) {
    if (const MsgCode c = LoadSample(); c != msg::Ok) {
      IntervalResult failed;
      failed.code = c;
      ShowIntervalResult(failed, {231, 232});
      return;
    }
    in.sampleVariance = Field::Of(SampleVariance);
    in.df = Field::Of(Degrees);
  } else {
    in.sampleVariance = ExpressionField(*Window, GetItemText(211));
    // The count is parsed as a plain number, whereas the variance may be an expression.
    in.df = CountField(GetItemText(212));
  }
  in.level = ExpressionField(*Window, GetItemText(214));
  in.listed = Listed();
  const IntervalResult r = ChiIntervalVariance(in);
  if (r.code == msg::Ok) {
    SampleVariance = in.sampleVariance.value;
    Degrees = RoundToInt(in.df.value);
  }
  ShowIntervalResult(r, {231, 232});
}

void TChiIntDlg::CmSampleBox() {
  const int k = SampleNumber;
  if (!SampleOn) {
    const bool exists = Window->SampleWindows[static_cast<std::size_t>(k)] != nullptr;
    Real variance = 0;
    int df = 0;
    const MsgCode code = CheckNewSample(ExpressionField(*Window, GetItemText(211)),
                                        CountField(GetItemText(212)), exists, &variance, &df);
    if (code != msg::Ok) {
      CheckDlgButton(kIdSampleBox, 0);
      if (code > 0) Window->ShowMsg(code);
      return;
    }
    SetReadOnly(true);
    SampleOn = true;
    CheckDlgButton(kIdSampleBox, 1);
    SetItemText(kIdIntervalDfLabel, ui::LoadString(kStrSampleSize));
    // The typed variance acts as the population variance of the draw, as this dialog has no
    // separate field for one. LoadSample then replaces both members with the sample's own
    // statistics.
    Degrees = df;
    SampleVariance = variance;
    if (exists && SavedDegrees == df &&
        std::fabs(variance - SavedSampleVariance) < SmallTolerance) {
      Window->ReshowSample(k);
      // Just the statistics are loaded; the results stay blank until an interval is computed.
      LoadSample();
      return;
    }
    Window->DrawNewSample(k, ui::LoadString(kStrConfidenceIntervals), df + 1, 0,
                          std::sqrt(variance), kFillNormal);
    LoadSample();
    return;
  }
  if (!Window->SampleMayHide(k)) {
    CheckDlgButton(kIdSampleBox, 1);
    return;
  }
  SampleOff();
}

void TChiIntDlg::SampleOff() {
  if (SampleShown()) LoadSample();
  // Remembered as the field shows it, so that ticking the box again with
  // the fields unchanged brings back this sample.
  const Field shown = ExpressionField(*Window, GetItemText(211));
  // Read after LoadSample has refreshed the field. If the text cannot be evaluated, the
  // full-precision member is remembered instead.
  SavedSampleVariance = shown.code == msg::Ok ? shown.value : SampleVariance;
  SavedDegrees = Degrees;
  Window->HideSample(SampleNumber);
  SetReadOnly(false);
  SetItemText(kIdIntervalDfLabel, ui::LoadString(kStrDegreesOfFreedom));
  SampleOn = false;
  CheckDlgButton(kIdSampleBox, 0);
  // Written again with SampleOn cleared, because the field held the sample size: 30 goes back to
  // 29.
  SetItemText(212, CountText(Degrees));
}

void TChiIntDlg::CmCancel() {
  if (SampleOn) {
    if (!Window->SampleMayHide(SampleNumber)) return;
    SampleOff();
  }
  TCalcIntDlg::CmCancel();
}

bool TChiIntDlg::CanClose() {
  if (SampleOn && !Window->SampleMayClose(SampleNumber)) return false;
  return TCalcIntDlg::CanClose();
}

void TChiIntDlg::Destroy() {
  if (SampleOn) Window->HideSample(SampleNumber);
  TCalcIntDlg::Destroy();
}
