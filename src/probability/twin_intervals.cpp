// The t interval of the Student t window for two means, pooled or with
// separate variances, with its sample-data windows.
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "probability/twin.h"
#include "probability/twin_dialogs.h"

namespace {

// Computes a t interval for the difference of two means, where each of the two samples may
// independently be typed in or taken from a sample window. ComputeInterval gathers four fields per
// sample, reloading a shown sample first, and hands them to TIntervalTwoMeans. The arrays Means,
// Sds, Sizes and Dfs hold the last accepted values, and the sample box callbacks read and refresh
// them. Control ids are kept in parallel arrays, so index i means the same sample everywhere.
constexpr int kFillStudent = static_cast<int>(SampleFillKind::Student);

constexpr int kMeanId[2] = {211, 212};
constexpr int kSdId[2] = {213, 214};
constexpr int kSizeId[2] = {215, 216};
constexpr int kDfId[2] = {218, 219};
constexpr int kBoxId[2] = {kIdSampleBox, kIdSampleBox2};

}  // namespace

TSCon2Dlg::TSCon2Dlg(TStudWin* window) : TCalcIntDlg(window, "T2INT") {
  IncludeZero = true;
  SetDefaults();
  // Box i stands for window kSampleT2Int1 + i, and the id lists are in the order mean, sd, size,
  // df.
  Samples.Use(this, DialogSamples::Pair(kBoxId, kSampleT2Int1, {kMeanId, kSdId, kSizeId, kDfId}));
}

const ui::MessageMapBase& TSCon2Dlg::Map() {
  static const ui::MessageMap<TSCon2Dlg> map(&TCalcIntDlg::Map(),
                                             {
                                                 {kIdSampleBox, &TSCon2Dlg::CmSampleBox1},
                                                 {kIdSampleBox2, &TSCon2Dlg::CmSampleBox2},
                                             });
  return map;
}

void TSCon2Dlg::SetDefaults() {
  Means = {4.183L, 3.011L};
  Sds = {0.479L, 0.959L};
  Sizes = {10, 13};
  // These must stay one below the sizes: 10 gives 9 and 13 gives 12.
  Dfs = {9, 12};
  Level = 0.95L;
}

void TSCon2Dlg::SetupWindow() {
  TCalcIntDlg::SetupWindow();
  for (int id : {kIdSampleBox, kIdSampleBox2, kIdPooledInterval}) CheckDlgButton(id, 0);
  SetItemText(217, "0.95");
  ShowSampleFields(-1);
}

// A negative `which` refreshes both samples, otherwise only the sample with that index.
void TSCon2Dlg::ShowSampleFields(int which) {
  for (int i = 0; i < 2; ++i) {
    if (which >= 0 && which != i) continue;
    SetItemText(kMeanId[i], Trimmed(Window->Number(Means[i])));
    SetItemText(kSdId[i], Trimmed(Window->Number(Sds[i])));
    SetItemText(kSizeId[i], CountText(Sizes[i]));
    SetItemText(kDfId[i], CountText(Dfs[i]));
  }
  // The results are blanked even when one sample changed, because the interval depends on both.
  for (int id : {231, 232, 233, 234}) SetItemText(id, "");
}

void TSCon2Dlg::ShowValues(bool withLevel) {
  ShowSampleFields(-1);
  if (withLevel) SetItemText(217, Trimmed(Window->Number(Level)));
}

// Without a window the members stay as they are and the call counts as a success. A failing
// computation returns before any member is written, so the previous values survive.
MsgCode TSCon2Dlg::LoadSample(int i) {
  TSampWin* w = Window->SampleWindows[static_cast<std::size_t>(kSampleT2Int1 + i)];
  if (!w) return msg::Ok;
  if (const MsgCode c = w->ComputeSummaryStats(); c != msg::Ok) return c;
  Means[i] = w->Stats().Mean;
  Sds[i] = w->Stats().SdN1;
  Sizes[i] = w->Stats().Count;
  Dfs[i] = Sizes[i] - 1;
  ShowSampleFields(i);
  return msg::Ok;
}

void TSCon2Dlg::ComputeInterval() {
  Field f[2][4];
  for (int i = 0; i < 2; ++i) {
    // Decided for each sample separately, so one may come from its window while the other is read
    // from the fields.
    if (Samples.Shown(i)) {
      if (const MsgCode c = LoadSample(i); c != msg::Ok) {
        // Stops at the first sample that cannot be loaded; the code travels in an otherwise
        // default result so that it is shown like any other failure.
        IntervalResult failed;
        failed.code = c;
        ShowIntervalResult(failed, {231, 232, 233, 234});
        return;
      }
      // The sample's statistics at full precision, not as the fields show them.
      f[i][0] = Field::Of(Means[i]);
      f[i][1] = Field::Of(Sds[i]);
      f[i][2] = Field::Of(Sizes[i]);
      f[i][3] = Field::Of(Dfs[i]);
    } else {
      f[i][0] = ExpressionField(*Window, GetItemText(kMeanId[i]));
      f[i][1] = ExpressionField(*Window, GetItemText(kSdId[i]));
      f[i][2] = CountField(GetItemText(kSizeId[i]));
      f[i][3] = CountField(GetItemText(kDfId[i]));
    }
  }
  // The initializer is positional: the level, then mean, sd, size and df of the first sample, then
  // the same four of the second.
  TTwoMeansIntervalInput in{ExpressionField(*Window, GetItemText(217)),
                            f[0][0],
                            f[0][1],
                            f[0][2],
                            f[0][3],
                            f[1][0],
                            f[1][1],
                            f[1][2],
                            f[1][3]};
  in.pooled = IsDlgButtonChecked(kIdPooledInterval) != 0;
  in.listed = Listed();
  const IntervalResult r = TIntervalTwoMeans(in);
  // Only accepted input reaches the members, so after a failure they do not take over the rejected
  // fields.
  if (r.code == msg::Ok)
    for (int i = 0; i < 2; ++i) {
      Means[i] = f[i][0].value;
      Sds[i] = f[i][1].value;
      Sizes[i] = RoundToInt(f[i][2].value);
      Dfs[i] = RoundToInt(f[i][3].value);
    }
  ShowIntervalResult(r, {231, 232, 233, 234});
}

// The id order here must match the mean, sd, size, df order that AskTSample expects.
SampleAsk TSCon2Dlg::AskSample(int i) {
  return AskTSample(*Window, *this, {kMeanId[i], kSdId[i], kSizeId[i], kDfId[i]},
                    Samples.Exists(i));
}

void TSCon2Dlg::DrawSample(int i, const RememberedSample& asked) {
  Window->DrawNewSample(kSampleT2Int1 + i, TwoMeansCaption(i), asked.n, asked.mean, asked.sd,
                        kFillStudent);
}

void TSCon2Dlg::SampleReady(int i, bool) {
  // The fields follow the sample; the interval waits for its button.
  LoadSample(i);
}

// The members are the fallback for fields that no longer read.
RememberedSample TSCon2Dlg::SampleLeft(int i) {
  return ShownSample(*Window, GetItemText(kMeanId[i]), GetItemText(kSdId[i]),
                     GetItemText(kSizeId[i]), {Means[i], Sds[i], Sizes[i]});
}
