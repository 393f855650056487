// The F test for the equality of two variances, with its two sample-data
// windows.
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "probability/fwin.h"

namespace {

constexpr int kStrFDistribution = 368;
constexpr int kStrDegrees = 369;
constexpr int kStrSampleSize = 380;
constexpr int kFillNormal = 2;
constexpr int kVarianceField[2] = {211, 212};
constexpr int kDfField[2] = {213, 214};
constexpr int kDfLabel[2] = {243, 244};
constexpr int kBox[2] = {272, 273};
constexpr int kAlphaField = 215;

}  // namespace

TFTestDlg::TFTestDlg(TFDisWin* window) : TL2RDlg(window, "FTEST") {
  std::vector<DialogSamples::Box> boxes =
      DialogSamples::Pair(kBox, kSampleFTest1, {kVarianceField, kDfField});
  // While the sample is shown the degrees field holds its size.
  for (int i = 0; i < 2; ++i) boxes[i].Label(kDfLabel[i], kStrSampleSize, kStrDegrees);
  Samples.Use(this, std::move(boxes));
}

const ui::MessageMapBase& TFTestDlg::Map() {
  static const ui::MessageMap<TFTestDlg> map(&TL2RDlg::Map(),
                                             {
                                                 {kBox[0], &TFTestDlg::CmSampleBox1},
                                                 {kBox[1], &TFTestDlg::CmSampleBox2},
                                             });
  return map;
}

void TFTestDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  Variance = {3.65L, 1.88L};
  Df = {37, 29};
  for (int i = 0; i < 2; ++i) CheckDlgButton(kBox[i], 0);
  SetItemText(kAlphaField, "0.05");
  ShowSampleFields(-1);
  Test(102);
}

void TFTestDlg::ShowSampleFields(int which) {
  for (int i = 0; i < 2; ++i) {
    if (which != -1 && which != i) continue;
    const auto k = static_cast<std::size_t>(i);
    SetItemText(kVarianceField[i], Trimmed(Window->Number(Variance[k])));
    // While the sample is shown the field holds its size.
    SetItemText(kDfField[i], CountText(Samples.Shown(i) ? Df[k] + 1 : Df[k]));
  }
}

MsgCode TFTestDlg::LoadSample(int i) {
  TSampWin* w = Window->SampleWindows[static_cast<std::size_t>(kSampleFTest1 + i)];
  if (!w) return msg::Ok;
  if (const MsgCode c = w->ComputeSummaryStats(); c != msg::Ok) return c;
  const auto k = static_cast<std::size_t>(i);
  Variance[k] = w->Stats().SdN1 * w->Stats().SdN1;
  Df[k] = static_cast<std::int32_t>(w->Stats().Count) - 1;
  ShowSampleFields(i);
  return msg::Ok;
}

void TFTestDlg::Test(int mode) {
  Field v[2], df[2];
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (Samples.Shown(i)) {
      if (const MsgCode c = LoadSample(i); c != msg::Ok) {
        TestResult failed;
        failed.code = c;
        ShowTestResult(failed, mode, {231, 232});
        return;
      }
      // The sample's statistics at full precision, not as the fields show them.
      v[i] = Field::Of(Variance[k]);
      df[i] = Field::Of(Df[k]);
    } else {
      v[i] = ExpressionField(*Window, GetItemText(kVarianceField[i]));
      df[i] = CountField(GetItemText(kDfField[i]));
    }
  }
  const FTestInput in{v[0], df[0], v[1], df[1], ExpressionField(*Window, GetItemText(kAlphaField))};
  const TestResult r = FTestVariances(in, TailOf(mode));
  if (r.code == msg::Ok) {
    for (int i = 0; i < 2; ++i) {
      Variance[static_cast<std::size_t>(i)] = v[i].value;
      Df[static_cast<std::size_t>(i)] = RoundToInt(df[i].value);
    }
  }
  ShowTestResult(r, mode, {231, 232});
}

// The box remembers the variance and the degrees of freedom.
SampleAsk TFTestDlg::AskSample(int i) {
  return AskVarianceSample(ExpressionField(*Window, GetItemText(kVarianceField[i])),
                           CountField(GetItemText(kDfField[i])), Samples.Exists(i));
}

void TFTestDlg::DrawSample(int i, const RememberedSample& asked) {
  Window->DrawNewSample(kSampleFTest1 + i,
                        ui::LoadString(kStrFDistribution) + (i == 0 ? " (1)" : " (2)"), asked.n + 1,
                        0, std::sqrt(asked.sd), kFillNormal);
}

void TFTestDlg::SampleReady(int, bool) {
  Test(Window->Tails + 100);
}

void TFTestDlg::SampleLeaving(int i) {
  if (Samples.Shown(i)) LoadSample(i);
}

RememberedSample TFTestDlg::SampleLeft(int i) {
  const auto k = static_cast<std::size_t>(i);
  ShowSampleFields(i);
  // Remembered as the field shows it, so that ticking the box again with
  // the fields unchanged brings back this sample.
  const Field shown = ExpressionField(*Window, GetItemText(kVarianceField[i]));
  return {0, shown.code == msg::Ok ? shown.value : Variance[k], static_cast<Real>(Df[k])};
}
