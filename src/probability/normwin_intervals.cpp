// The Z and proportion intervals of the normal window; the mean intervals
// with their sample-data windows.
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "core/window_slots.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "probability/normwin.h"

namespace {

// Builds confidence intervals from dialog text: the fields are read into Field values, handed to
// an interval function, and its result goes to ShowIntervalResult with the ids of the result
// fields. In the mean dialogs a shown sample takes the place of the typed numbers, and its
// statistics are loaded afresh at each computation. Their stored means, spreads and sizes change
// when a sample is loaded or an interval succeeds, and the fields can be rewritten from them.
// Around a sample, AskSample checks the fields, DrawSample passes the request to the window,
// SampleReady loads the statistics and SampleLeft reports what to remember.
constexpr int kStrConfidenceIntervals = 386;
constexpr int kFillNormal = 2;
constexpr int kFillStudent = 4;

// Mean, standard deviation and size of a new sample: the spread must vary,
// then the window slots and the size's bounds.
MsgCode CheckSampleFields(const Field& mean, const Field& sd, const Field& n, bool exists, Real* m,
                          Real* s, Real* size) {
  // The first field with an error, in the order mean, spread, size, decides the message.
  for (const Field* f : {&mean, &sd, &n})
    if (f->code != msg::Ok) return f->code;
  // Must come before the comparisons below: every comparison with NaN is false, so a NaN spread
  // would pass both of them.
  if (!std::isfinite(mean.value) || !std::isfinite(sd.value)) return msg::TooLarge;
  if (sd.value < 0) return msg::PositiveValue;
  // Negative spreads have already been answered, so what stops here is a spread too close to zero
  // to vary.
  if (sd.value < SmallTolerance) return msg::NotEnoughVariation;
  const MsgCode c = CheckSampleBox(n.value, 1, exists, CountFreeSlots(), kSampleSlotsNeeded);
  // The outputs are written only past this point, so on any other code the caller's variables keep
  // their values.
  if (c != msg::Ok) return c;
  *m = mean.value;
  *s = sd.value;
  *size = RoundToInt(n.value);
  return msg::Ok;
}

}  // namespace

// --- TSuccDlg ---

TSuccDlg::TSuccDlg(TNormWin* window) : TCalcIntDlg(window, "SUCC1") {}

void TSuccDlg::SetupWindow() {
  TCalcIntDlg::SetupWindow();
  ShowItem(214, false);
  ShowItem(215, false);
  // The starting example is 231 out of 495, a proportion of about 0.4667.
  SetItemText(211, "231");
  SetItemText(212, "495");
  SetItemText(213, "0.95");
}

// The typed counts and level stay as they are and only the results are blanked, so withLevel makes
// no difference.
void TSuccDlg::ShowValues(bool withLevel) {
  (void)withLevel;
  for (int id : {231, 232, 233}) SetItemText(id, "");
}

void TSuccDlg::ComputeInterval() {
  const ProportionIntervalInput in{CountField(GetItemText(211)), CountField(GetItemText(212)),
                                   ExpressionField(*Window, GetItemText(213)), Listed()};
  ShowIntervalResult(ZIntervalProportion(in), {231, 232, 233});
}

// --- TSucc2Dlg ---

TSucc2Dlg::TSucc2Dlg(TNormWin* window) : TCalcIntDlg(window, "SUCC2") {}

void TSucc2Dlg::SetupWindow() {
  TCalcIntDlg::SetupWindow();
  // Each count is followed by its size: 231/495 is about 0.4667 and 195/440 about 0.4432, a
  // difference of about 0.0235.
  SetItemText(211, "231");
  SetItemText(212, "495");
  SetItemText(213, "195");
  SetItemText(214, "440");
  SetItemText(215, "0.95");
}

void TSucc2Dlg::ShowValues(bool withLevel) {
  (void)withLevel;
  for (int id : {231, 232, 233}) SetItemText(id, "");
}

void TSucc2Dlg::ComputeInterval() {
  const TwoProportionsIntervalInput in{CountField(GetItemText(211)),
                                       CountField(GetItemText(212)),
                                       CountField(GetItemText(213)),
                                       CountField(GetItemText(214)),
                                       ExpressionField(*Window, GetItemText(215)),
                                       Listed()};
  ShowIntervalResult(ZIntervalTwoProportions(in), {231, 232, 233});
}

// --- TConfDlg ---

TConfDlg::TConfDlg(TNormWin* window) : TConfDlg(window, "ZINT", true, kSampleZInt) {}

TConfDlg::TConfDlg(TContWin* window, std::string_view templateName, bool zVersion, int sampleNumber)
    : TCalcIntDlg(window, templateName), ZVersion(zVersion), SampleNumber(sampleNumber) {
  // The t form's degrees of freedom follow the sample too.
  std::vector<int> fields{211, 212, 213};
  if (!zVersion) fields.push_back(215);
  // A single box is registered, so Samples knows it as index 0; SampleNumber is the separate index
  // into Window->SampleWindows.
  Samples.Use(this, {{kIdSampleBox, sampleNumber, fields}});
}

const ui::MessageMapBase& TConfDlg::Map() {
  static const ui::MessageMap<TConfDlg> map(&TCalcIntDlg::Map(),
                                            {
                                                {kIdSampleBox, &TConfDlg::CmSampleBox},
                                            });
  return map;
}

void TConfDlg::SetupWindow() {
  TCalcIntDlg::SetupWindow();
  if (ZVersion) ShowItem(215, false);
  // The mean interval fills 231 and 232 only, so the third result field is hidden.
  ShowItem(233, false);
  CheckDlgButton(kIdSampleBox, 0);
  ShowValues(true);
}

// Rewrites the fields from the stored values and blanks the results, which belonged to the earlier
// numbers. The degrees of freedom are derived, not stored: N = 81 shows 80. LoadFromSample passes
// false so that a level the user has typed survives.
void TConfDlg::ShowValues(bool withLevel) {
  SetItemText(211, Trimmed(Window->Number(Mean)));
  SetItemText(212, Trimmed(Window->Number(Sd)));
  SetItemText(213, CountText(N));
  SetItemText(215, CountText(N - 1));
  if (withLevel) SetItemText(214, Trimmed(Window->Number(Level)));
  for (int id : {231, 232, 233}) SetItemText(id, "");
}

void TConfDlg::LoadFromSample() {
  TSampWin* w = Window->SampleWindows[static_cast<std::size_t>(SampleNumber)];
  // Without a sample window the stored values and the fields stay as they were.
  if (!w) return;
  w->ComputeSummaryStats();
  Mean = w->Stats().Mean;
  N = w->Stats().Count;
  // A z interval takes the spread as known, so it uses the one the sample was drawn with; the t
  // form has to estimate it from the observations.
  Sd = ZVersion ? w->fill.sd : w->Stats().SdN1;
  ShowValues(false);
}

void TConfDlg::ComputeInterval() {
  if (!ZVersion) {
    ComputeTInterval();
    return;
  }
  ZMeanIntervalInput in;
  if (Samples.Shown(0)) {
    LoadFromSample();
    // The sample's statistics at full precision, not as the fields show them.
    in.mean = Field::Of(Mean);
    in.sd = Field::Of(Sd);
    in.n = Field::Of(N);
  } else {
    in.mean = ExpressionField(*Window, GetItemText(211));
    in.sd = ExpressionField(*Window, GetItemText(212));
    in.n = CountField(GetItemText(213));
  }
  // The level is typed even when a sample is shown; loading the sample leaves this field alone.
  in.level = ExpressionField(*Window, GetItemText(214));
  in.listed = Listed();
  const IntervalResult r = ZIntervalMean(in);
  // Typed values are stored only after success, so a rejected entry does not replace the last good
  // numbers that ShowValues would write.
  if (r.code == msg::Ok) {
    Mean = in.mean.value;
    Sd = in.sd.value;
    N = RoundToInt(in.n.value);
  }
  ShowIntervalResult(r, {231, 232});
}

void TConfDlg::ComputeTInterval() {
  TMeanIntervalInput in;
  if (Samples.Shown(0)) {
    LoadFromSample();
    in.mean = Field::Of(Mean);
    in.sd = Field::Of(Sd);
    in.n = Field::Of(N);
    in.df = Field::Of(N - 1);
  } else {
    in.mean = ExpressionField(*Window, GetItemText(211));
    in.sd = ExpressionField(*Window, GetItemText(212));
    in.n = CountField(GetItemText(213));
    // Typed degrees of freedom are an input of their own, not derived from the size in 213; with a
    // sample they are N - 1.
    in.df = CountField(GetItemText(215));
  }
  in.level = ExpressionField(*Window, GetItemText(214));
  in.listed = Listed();
  const IntervalResult r = TIntervalMean(in);
  if (r.code == msg::Ok) {
    Mean = in.mean.value;
    Sd = in.sd.value;
    N = RoundToInt(in.n.value);
  }
  ShowIntervalResult(r, {231, 232});
}

SampleAsk TConfDlg::AskSample(int) {
  SampleAsk a;
  // The sample is filled in only when the code is Ok, which is why the size test below looks at
  // the code first. In the t form a size of 1 would leave 0 degrees of freedom.
  a.code = CheckSampleFields(
      ExpressionField(*Window, GetItemText(211)), ExpressionField(*Window, GetItemText(212)),
      CountField(GetItemText(213)), Samples.Exists(0), &a.sample.mean, &a.sample.sd, &a.sample.n);
  // A t sample needs a degree of freedom.
  if (a.code == msg::Ok && !ZVersion && a.sample.n < 2) a.code = msg::NotEnoughData;
  return a;
}

void TConfDlg::DrawSample(int, const RememberedSample& asked) {
  Window->DrawNewSample(SampleNumber, ui::LoadString(kStrConfidenceIntervals), asked.n, asked.mean,
                        asked.sd, ZVersion ? kFillNormal : kFillStudent);
}

// New and reshown samples are treated alike: the fields are filled and the results blanked, but no
// interval is computed here.
void TConfDlg::SampleReady(int, bool) {
  LoadFromSample();
}

RememberedSample TConfDlg::SampleLeft(int) {
  // Remembered as the fields show them (the sample's statistics rounded to
  // the window's decimals): checking the box again with the fields
  // unchanged brings back this sample instead of drawing a new one.
  RememberedSample r;
  // If a displayed mean is 12.34 for a stored 12.3417, then 12.34 is remembered, the same number
  // AskSample would read from the unchanged field. Fields that fail the checks fall back to the
  // stored values.
  if (CheckSampleFields(ExpressionField(*Window, GetItemText(211)),
                        ExpressionField(*Window, GetItemText(212)), CountField(GetItemText(213)),
                        true, &r.mean, &r.sd, &r.n) != msg::Ok)
    r = {Mean, Sd, N};
  r.n = RoundToInt(r.n);
  return r;
}

// --- TConf2Dlg ---

namespace {
// Index i picks the same sample in all four arrays: sample 0 has 211, 213 and 215, sample 1 has
// 212, 214 and 216. The window slots run in parallel as kSampleZ2Int1 + i, so the two slot numbers
// must stay consecutive.
constexpr int kMeanId[2] = {211, 212};
constexpr int kSdId[2] = {213, 214};
constexpr int kSizeId[2] = {215, 216};
constexpr int kBoxId[2] = {kIdSampleBox, kIdSampleBox2};
}  // namespace

TConf2Dlg::TConf2Dlg(TNormWin* window) : TCalcIntDlg(window, "Z2INT") {
  IncludeZero = true;
  Samples.Use(this, DialogSamples::Pair(kBoxId, kSampleZ2Int1, {kMeanId, kSdId, kSizeId}));
}

const ui::MessageMapBase& TConf2Dlg::Map() {
  static const ui::MessageMap<TConf2Dlg> map(&TCalcIntDlg::Map(),
                                             {
                                                 {kIdSampleBox, &TConf2Dlg::CmSampleBox1},
                                                 {kIdSampleBox2, &TConf2Dlg::CmSampleBox2},
                                             });
  return map;
}

void TConf2Dlg::SetupWindow() {
  TCalcIntDlg::SetupWindow();
  CheckDlgButton(kIdSampleBox, 0);
  CheckDlgButton(kIdSampleBox2, 0);
  SetItemText(217, "0.95");
  ShowSampleFields(-1);
}

// An index of 0 or 1 rewrites that sample alone and -1 rewrites both. The results are blanked in
// either case, since they depend on both samples.
void TConf2Dlg::ShowSampleFields(int i) {
  for (int j = 0; j < 2; ++j) {
    if (i >= 0 && i != j) continue;
    SetItemText(kMeanId[j], Trimmed(Window->Number(Means[j])));
    SetItemText(kSdId[j], Trimmed(Window->Number(Sds[j])));
    SetItemText(kSizeId[j], CountText(Ns[j]));
  }
  for (int id : {231, 232, 233}) SetItemText(id, "");
}

void TConf2Dlg::ShowValues(bool withLevel) {
  ShowSampleFields(-1);
  if (withLevel) SetItemText(217, Trimmed(Window->Number(Level)));
}

// Updates the stored values without touching the fields, so callers follow it with
// ShowSampleFields(i).
void TConf2Dlg::LoadSample(int i) {
  TSampWin* w = Window->SampleWindows[static_cast<std::size_t>(kSampleZ2Int1 + i)];
  if (!w) return;
  w->ComputeSummaryStats();
  Means[i] = w->Stats().Mean;
  Ns[i] = w->Stats().Count;
  Sds[i] = w->fill.sd;
}

void TConf2Dlg::ComputeInterval() {
  Field mean[2], sd[2], n[2];
  for (int i = 0; i < 2; ++i) {
    if (Samples.Shown(i)) {
      LoadSample(i);
      // Passing i rather than -1 matters: with sample 0 shown and sample 1 typed, rewriting both
      // would overwrite 212, 214 and 216 before the next pass reads them.
      ShowSampleFields(i);
      mean[i] = Field::Of(Means[i]);
      sd[i] = Field::Of(Sds[i]);
      n[i] = Field::Of(Ns[i]);
    } else {
      mean[i] = ExpressionField(*Window, GetItemText(kMeanId[i]));
      sd[i] = ExpressionField(*Window, GetItemText(kSdId[i]));
      n[i] = CountField(GetItemText(kSizeId[i]));
    }
  }
  // The values are matched by position and all are Fields, so a swapped pair would still compile:
  // level first, then mean, spread and size of each sample.
  const ZTwoMeansIntervalInput in{ExpressionField(*Window, GetItemText(217)),
                                  mean[0],
                                  sd[0],
                                  n[0],
                                  mean[1],
                                  sd[1],
                                  n[1],
                                  Listed()};
  const IntervalResult r = ZIntervalTwoMeans(in);
  if (r.code == msg::Ok)
    for (int i = 0; i < 2; ++i) {
      Means[i] = mean[i].value;
      Sds[i] = sd[i].value;
      Ns[i] = RoundToInt(n[i].value);
    }
  ShowIntervalResult(r, {231, 232, 233});
}

SampleAsk TConf2Dlg::AskSample(int i) {
  SampleAsk a;
  a.code = CheckSampleFields(ExpressionField(*Window, GetItemText(kMeanId[i])),
                             ExpressionField(*Window, GetItemText(kSdId[i])),
                             CountField(GetItemText(kSizeId[i])), Samples.Exists(i), &a.sample.mean,
                             &a.sample.sd, &a.sample.n);
  // The interval needs two values of each sample.
  if (a.code == msg::Ok && a.sample.n < 2) a.code = msg::NotEnoughData;
  return a;
}

void TConf2Dlg::DrawSample(int i, const RememberedSample& asked) {
  Window->DrawNewSample(kSampleZ2Int1 + i, TwoMeansCaption(i), asked.n, asked.mean, asked.sd,
                        kFillNormal);
}

void TConf2Dlg::SampleReady(int i, bool) {
  LoadSample(i);
  ShowSampleFields(i);
}

RememberedSample TConf2Dlg::SampleLeft(int i) {
  // As the fields show them, as in the one-mean interval.
  RememberedSample r;
  if (CheckSampleFields(ExpressionField(*Window, GetItemText(kMeanId[i])),
                        ExpressionField(*Window, GetItemText(kSdId[i])),
                        CountField(GetItemText(kSizeId[i])), true, &r.mean, &r.sd, &r.n) != msg::Ok)
    r = {Means[i], Sds[i], Ns[i]};
  r.n = RoundToInt(r.n);
  return r;
}
