// The chi-square test of a variance and the interval for a variance, with
// their sample-data windows.
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "probability/chiwin.h"

namespace {

constexpr int kStrChiSquare = 363;
constexpr int kStrSampleSize = 380;
constexpr int kStrDegreesOfFreedom = 382;
constexpr int kStrConfidenceIntervals = 386;
constexpr int kFillNormal = 2;
constexpr int kIdTestDfLabel = 241;
constexpr int kIdIntervalDfLabel = 234;

}  // namespace

// --- TChiTestDlg ---

TChiTestDlg::TChiTestDlg(TChiSWin* window) : TL2RDlg(window, "CHITEST") {
  Samples.Use(this, {DialogSamples::Box(kIdSampleBox, kSampleChiTest, {211, 212, 213})
                         .Label(kIdTestDfLabel, kStrSampleSize, kStrDegreesOfFreedom)});
}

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
  SetItemText(214, "0.05");
  CheckDlgButton(kIdSampleBox, 0);
  ShowSampleFields();
  Test(102);
}

void TChiTestDlg::ShowSampleFields() {
  SetItemText(211, Trimmed(Window->Number(PopVariance)));
  SetItemText(212, Trimmed(Window->Number(SampleVariance)));
  // While the sample is shown the field holds its size.
  SetItemText(213, CountText(Samples.Shown(0) ? Degrees + 1 : Degrees));
}

MsgCode TChiTestDlg::LoadSample() {
  TSampWin* w = Window->SampleWindows[kSampleChiTest];
  if (!w) return msg::Ok;
  if (const MsgCode c = w->ComputeSummaryStats(); c != msg::Ok) return c;
  SampleVariance = w->Stats().SdN1 * w->Stats().SdN1;
  PopVariance = w->fill.sd * w->fill.sd;
  Degrees = static_cast<std::int32_t>(w->Stats().Count) - 1;
  ShowSampleFields();
  return msg::Ok;
}

void TChiTestDlg::Test(int mode) {
  ChiVarianceTestInput in;
  if (Samples.Shown(0)) {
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
  if (r.code == msg::Ok) {
    PopVariance = in.popVariance.value;
    SampleVariance = in.sampleVariance.value;
    Degrees = RoundToInt(in.df.value);
  }
  ShowTestResult(r, mode, {231, 232});
}

// The box remembers the population variance and the degrees of freedom.
SampleAsk TChiTestDlg::AskSample(int) {
  return AskVarianceSample(ExpressionField(*Window, GetItemText(211)),
                           ExpressionField(*Window, GetItemText(213)), Samples.Exists(0));
}

void TChiTestDlg::DrawSample(int, const RememberedSample& asked) {
  Window->DrawNewSample(kSampleChiTest, ui::LoadString(kStrChiSquare), asked.n + 1, 0,
                        std::sqrt(asked.sd), kFillNormal);
}

void TChiTestDlg::SampleReady(int, bool) {
  Test(Window->Tails + 100);
}

void TChiTestDlg::SampleLeaving(int) {
  if (Samples.Shown(0)) LoadSample();
}

RememberedSample TChiTestDlg::SampleLeft(int) {
  ShowSampleFields();
  // Remembered as the fields show them, so that ticking the box again with
  // the fields unchanged brings back this sample.
  const Field pop = ExpressionField(*Window, GetItemText(211));
  return {0, pop.code == msg::Ok ? pop.value : PopVariance, static_cast<Real>(Degrees)};
}

// --- TChiIntDlg ---

TChiIntDlg::TChiIntDlg(TChiSWin* window) : TCalcIntDlg(window, "CHIINT") {
  Samples.Use(this, {DialogSamples::Box(kIdSampleBox, SampleNumber, {211, 212, 213})
                         .Label(kIdIntervalDfLabel, kStrSampleSize, kStrDegreesOfFreedom)});
}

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
  ShowValues(true);
}

void TChiIntDlg::ShowValues(bool withLevel) {
  SetItemText(211, Trimmed(Window->Number(SampleVariance)));
  SetItemText(212, CountText(Samples.Shown(0) ? Degrees + 1 : Degrees));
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
  ShowValues(false);
  return msg::Ok;
}

void TChiIntDlg::ComputeInterval() {
  ChiVarianceIntervalInput in;
  if (Samples.Shown(0)) {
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

// The box remembers the sample variance and the degrees of freedom.
SampleAsk TChiIntDlg::AskSample(int) {
  const SampleAsk a = AskVarianceSample(ExpressionField(*Window, GetItemText(211)),
                                        CountField(GetItemText(212)), Samples.Exists(0));
  if (a.code == msg::Ok) {
    Degrees = static_cast<std::int32_t>(a.sample.n);
    SampleVariance = a.sample.sd;
  }
  return a;
}

void TChiIntDlg::DrawSample(int, const RememberedSample& asked) {
  Window->DrawNewSample(SampleNumber, ui::LoadString(kStrConfidenceIntervals), asked.n + 1, 0,
                        std::sqrt(asked.sd), kFillNormal);
}

void TChiIntDlg::SampleReady(int, bool) {
  LoadSample();
}

void TChiIntDlg::SampleLeaving(int) {
  if (Samples.Shown(0)) LoadSample();
}

RememberedSample TChiIntDlg::SampleLeft(int) {
  SetItemText(212, CountText(Degrees));
  // Remembered as the field shows it, so that ticking the box again with
  // the fields unchanged brings back this sample.
  const Field shown = ExpressionField(*Window, GetItemText(211));
  return {0, shown.code == msg::Ok ? shown.value : SampleVariance, static_cast<Real>(Degrees)};
}
