// The F test for the equality of two variances, with its two sample-data
// windows.
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "core/window_slots.h"
#include "inference/checks.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "probability/fwin.h"

namespace {

// Compares two variances, each typed in or taken from a sample window. Test reads the fields for a
// side without a shown sample, and the window's fresh statistics for a side with one. Ticking a
// box makes the two fields read-only and draws a sample or brings back the earlier one; unticking
// it stores the inputs in SavedVariance and SavedDf, against which the next tick is compared.
// Variance and Df hold the values last loaded or successfully tested, and the fields are rewritten
// from them.
constexpr int kStrFDistribution = 368;
constexpr int kStrDegrees = 369;
constexpr int kStrSampleSize = 380;
constexpr int kFillNormal = 2;
constexpr int kVarianceField[2] = {211, 212};
constexpr int kDfField[2] = {213, 214};
constexpr int kDfLabel[2] = {243, 244};
constexpr int kBox[2] = {272, 273};
constexpr int kAlphaField = 215;

std::string CountText(Real n) {
  return std::to_string(static_cast<long long>(n));
}

}  // namespace

TFTestDlg::TFTestDlg(TFDisWin* window) : TL2RDlg(window, "FTEST") {}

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
  for (int i = 0; i < 2; ++i) {
    CheckDlgButton(kBox[i], 0);
    SampleOn[static_cast<std::size_t>(i)] = false;
  }
  SetItemText(kAlphaField, "0.05");
  // The fields must be filled before Test, which reads its inputs back from them.
  ShowSampleFields(-1);
  Test(102);
}

// Both the tick and a visible window are needed; a ticked side whose window is not visible is
// treated as typed input.
bool TFTestDlg::SampleShown(int i) const {
  return SampleOn[static_cast<std::size_t>(i)] && Window->SampleVisible(kSampleFTest1 + i);
}

void TFTestDlg::ShowSampleFields(int which) {
  for (int i = 0; i < 2; ++i) {
    if (which != -1 && which != i) continue;
    const auto k = static_cast<std::size_t>(i);
    SetItemText(kVarianceField[i], Trimmed(Window->Number(Variance[k])));
    // While the sample is shown the field holds its size.
    SetItemText(kDfField[i], CountText(SampleShown(i) ? Df[k] + 1 : Df[k]));
  }
}

MsgCode TFTestDlg::LoadSample(int i) {
  TSampWin* w = Window->SampleWindows[static_cast<std::size_t>(kSampleFTest1 + i)];
  if (!w) return msg::Ok;
  if (const MsgCode c = w->ComputeSummaryStats(); c != msg::Ok) return c;
  const auto k = static_cast<std::size_t>(i);
  // A sample of 25 with SdN1 = 2 gives a variance of 4 and 24 degrees of freedom, while the field
  // shows the size, 25.
  Variance[k] = w->Stats().SdN1 * w->Stats().SdN1;
  Df[k] = static_cast<std::int32_t>(w->Stats().Count) - 1;
  ShowSampleFields(i);
  return msg::Ok;
}

void TFTestDlg::Test(int mode) {
  Field v[2], df[2];
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (SampleShown(i)) {
      // Either sample's failure ends the test and its code is shown as the result, so no ratio is
      // formed from stale values.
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
  // Inputs are kept only after a successful test, so a rejected entry does not reach Variance and
  // Df from the fields.
  if (r.code == msg::Ok) {
    for (int i = 0; i < 2; ++i) {
      Variance[static_cast<std::size_t>(i)] = v[i].value;
      Df[static_cast<std::size_t>(i)] = RoundToInt(df[i].value);
    }
  }
  ShowTestResult(r, mode, {231, 232});
}

void TFTestDlg::SampleBox(int i) {
  const auto k = static_cast<std::size_t>(i);
  const int sample = kSampleFTest1 + i;
  // SampleOn still tells the state before the click: false means the user is turning the sample
  // on.
  if (!SampleOn[k]) {
    const bool exists = Window->SampleWindows[static_cast<std::size_t>(sample)] != nullptr;
    Real variance = 0, dfr = 0;
    // Each check runs only if the earlier ones passed, so the first problem is the one reported.
    // SampleOn, the labels and the sample window stay untouched until all have passed.
    MsgCode code =
        inference::ReadValue(ExpressionField(*Window, GetItemText(kVarianceField[i])), &variance);
    if (code == msg::Ok) code = inference::CheckSpread(variance);
    if (code == msg::Ok)
      code =
          inference::ReadCount(CountField(GetItemText(kDfField[i])), 1, msg::PositiveValue, &dfr);
    if (code == msg::Ok)
      code = CheckSampleBox(dfr + 1, 1, exists, CountFreeSlots(), kSampleSlotsNeeded);
    if (code != msg::Ok) {
      // The tick is taken back so that the box agrees with SampleOn, which is still false.
      CheckDlgButton(kBox[i], 0);
      if (code > 0) Window->ShowMsg(code);
      return;
    }
    const int df = static_cast<int>(dfr);
    ReadOnly(*this, {kVarianceField[i], kDfField[i]}, true);
    SampleOn[k] = true;
    CheckDlgButton(kBox[i], 1);
    SetItemText(kDfLabel[i], ui::LoadString(kStrSampleSize));
    if (exists && SavedDf[k] == df && std::fabs(variance - SavedVariance[k]) < SmallTolerance) {
      // The same inputs bring back the same sample.
      Window->ReshowSample(sample);
      Test(Window->Tails + 100);
      return;
    }
    // A variance of 4 with 24 degrees of freedom asks for 25 values and passes sqrt(4) = 2 as the
    // spread.
    Window->DrawNewSample(sample, ui::LoadString(kStrFDistribution) + (i == 0 ? " (1)" : " (2)"),
                          df + 1, 0, std::sqrt(variance), kFillNormal);
    Test(Window->Tails + 100);
    return;
  }
  // When the sample may not be hidden it stays on, so the tick is restored.
  if (!Window->SampleMayHide(sample)) {
    CheckDlgButton(kBox[i], 1);
    return;
  }
  SampleOff(i);
}

void TFTestDlg::SampleOff(int i) {
  const auto k = static_cast<std::size_t>(i);
  // Must precede the hiding: SampleShown needs the window visible, and the last statistics would
  // otherwise not be loaded.
  if (SampleShown(i)) LoadSample(i);
  Window->HideSample(kSampleFTest1 + i);
  ReadOnly(*this, {kVarianceField[i], kDfField[i]}, false);
  SetItemText(kDfLabel[i], ui::LoadString(kStrDegrees));
  // Cleared before ShowSampleFields, which then writes the degrees of freedom instead of the size,
  // 24 instead of 25, to match the label set above.
  SampleOn[k] = false;
  CheckDlgButton(kBox[i], 0);
  ShowSampleFields(i);
  // Remembered as the field shows it, so that ticking the box again with
  // the fields unchanged brings back this sample.
  const Field shown = ExpressionField(*Window, GetItemText(kVarianceField[i]));
  SavedVariance[k] = shown.code == msg::Ok ? shown.value : Variance[k];
  SavedDf[k] = Df[k];
}

void TFTestDlg::CmCancel() {
  // Permission is asked for both samples before either is turned off, so a refusal leaves both
  // boxes ticked and the dialog open.
  if (!Window->SamplesMayHide(SampleOn, kSampleFTest1)) return;
  for (int i = 0; i < 2; ++i)
    if (SampleOn[static_cast<std::size_t>(i)]) SampleOff(i);
  TL2RDlg::CmCancel();
}

bool TFTestDlg::CanClose() {
  if (!Window->SamplesMayClose(SampleOn, kSampleFTest1)) return false;
  return TL2RDlg::CanClose();
}

void TFTestDlg::Destroy() {
  // SampleOff is not used here, so no field is rewritten and no inputs are remembered while the
  // dialog goes away.
  Window->HideSamples(SampleOn, kSampleFTest1);
  TL2RDlg::Destroy();
}
