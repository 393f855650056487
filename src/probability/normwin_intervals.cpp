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

constexpr int kStrMean = 783;
constexpr int kStrConfidenceIntervals = 386;
constexpr int kFillNormal = 2;
constexpr int kFillStudent = 4;

std::string CountText(Real n) {
  return std::to_string(static_cast<long long>(n));
}

// Mean, standard deviation and size of a new sample: the spread must vary,
// then the window slots and the size's bounds.
MsgCode CheckSampleFields(const Field& mean, const Field& sd, const Field& n, bool exists, Real* m,
                          Real* s, Real* size) {
  for (const Field* f : {&mean, &sd, &n})
    if (f->code != msg::Ok) return f->code;
  if (!std::isfinite(mean.value) || !std::isfinite(sd.value)) return msg::TooLarge;
  if (sd.value < 0) return msg::PositiveValue;
  if (sd.value < SmallTolerance) return msg::NotEnoughVariation;
  const MsgCode c = CheckSampleBox(n.value, 1, exists, CountFreeSlots(), kSampleSlotsNeeded);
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
  SetItemText(211, "231");
  SetItemText(212, "495");
  SetItemText(213, "0.95");
}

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

TConfDlg::TConfDlg(TNormWin* window) : TCalcIntDlg(window, "ZINT") {}

TConfDlg::TConfDlg(TContWin* window, std::string_view templateName, bool zVersion, int sampleNumber)
    : TCalcIntDlg(window, templateName), ZVersion(zVersion), SampleNumber(sampleNumber) {}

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
  ShowItem(233, false);
  CheckDlgButton(kIdSampleBox, 0);
  ShowValues(true);
}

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
  if (!w) return;
  w->ComputeSummaryStats();
  Mean = w->Stats().Mean;
  N = w->Stats().Count;
  Sd = ZVersion ? w->fill.sd : w->Stats().SdN1;
  ShowValues(false);
}

void TConfDlg::ComputeInterval() {
  if (!ZVersion) {
    ComputeTInterval();
    return;
  }
  ZMeanIntervalInput in;
  if (FromSample && Window->SampleVisible(SampleNumber)) {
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
  in.level = ExpressionField(*Window, GetItemText(214));
  in.listed = Listed();
  const IntervalResult r = ZIntervalMean(in);
  if (r.code == msg::Ok) {
    Mean = in.mean.value;
    Sd = in.sd.value;
    N = RoundToInt(in.n.value);
  }
  ShowIntervalResult(r, {231, 232});
}

void TConfDlg::ComputeTInterval() {
  TMeanIntervalInput in;
  if (FromSample && Window->SampleVisible(SampleNumber)) {
    LoadFromSample();
    in.mean = Field::Of(Mean);
    in.sd = Field::Of(Sd);
    in.n = Field::Of(N);
    in.df = Field::Of(N - 1);
  } else {
    in.mean = ExpressionField(*Window, GetItemText(211));
    in.sd = ExpressionField(*Window, GetItemText(212));
    in.n = CountField(GetItemText(213));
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

void TConfDlg::CmSampleBox() {
  const int k = SampleNumber;
  if (IsDlgButtonChecked(kIdSampleBox)) {
    const bool exists = Window->SampleWindows[static_cast<std::size_t>(k)] != nullptr;
    Real m = 0, s = 0, n = 0;
    MsgCode code = CheckSampleFields(ExpressionField(*Window, GetItemText(211)),
                                     ExpressionField(*Window, GetItemText(212)),
                                     CountField(GetItemText(213)), exists, &m, &s, &n);
    // A t sample needs a degree of freedom.
    if (code == msg::Ok && !ZVersion && n < 2) code = msg::NotEnoughData;
    if (code != msg::Ok) {
      CheckDlgButton(kIdSampleBox, 0);
      Window->ShowMsg(code);
      return;
    }
    SetReadOnly(true);
    if (!ZVersion) ReadOnly(*this, {215}, true);
    FromSample = true;
    if (exists && n == RememberedN && std::fabs(s - RememberedSd) < SmallTolerance &&
        std::fabs(m - RememberedMean) < SmallTolerance) {
      Window->ReshowSample(k);
      LoadFromSample();
      return;
    }
    Window->DrawNewSample(k, ui::LoadString(kStrConfidenceIntervals), n, m, s,
                          ZVersion ? kFillNormal : kFillStudent);
    LoadFromSample();
    return;
  }
  if (!Window->SampleMayHide(k)) {
    CheckDlgButton(kIdSampleBox, 1);
    return;
  }
  ReleaseSample();
}

void TConfDlg::ReleaseSample() {
  Window->HideSample(SampleNumber);
  SetReadOnly(false);
  if (!ZVersion) ReadOnly(*this, {215}, false);
  // Remembered as the fields show them (the sample's statistics rounded to
  // the window's decimals): checking the box again with the fields
  // unchanged brings back this sample instead of drawing a new one.
  Real m = Mean, s = Sd, n = N;
  if (CheckSampleFields(ExpressionField(*Window, GetItemText(211)),
                        ExpressionField(*Window, GetItemText(212)), CountField(GetItemText(213)),
                        true, &m, &s, &n) != msg::Ok) {
    m = Mean;
    s = Sd;
    n = N;
  }
  RememberedMean = m;
  RememberedSd = s;
  RememberedN = RoundToInt(n);
  FromSample = false;
}

void TConfDlg::CmCancel() {
  if (FromSample) {
    if (!Window->SampleMayHide(SampleNumber)) return;
    ReleaseSample();
    CheckDlgButton(kIdSampleBox, 0);
  }
  TCalcIntDlg::CmCancel();
}

bool TConfDlg::CanClose() {
  if (FromSample && !Window->SampleMayClose(SampleNumber)) return false;
  return TCalcIntDlg::CanClose();
}

void TConfDlg::Destroy() {
  if (FromSample) Window->HideSample(SampleNumber);
  TCalcIntDlg::Destroy();
}

// --- TConf2Dlg ---

namespace {
constexpr int kMeanId[2] = {211, 212};
constexpr int kSdId[2] = {213, 214};
constexpr int kSizeId[2] = {215, 216};
constexpr int kBoxId[2] = {kIdSampleBox, kIdSampleBox2};
}  // namespace

TConf2Dlg::TConf2Dlg(TNormWin* window) : TCalcIntDlg(window, "Z2INT") {
  IncludeZero = true;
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
    if (FromSample[i] && Window->SampleVisible(kSampleZ2Int1 + i)) {
      LoadSample(i);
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

void TConf2Dlg::SampleBox(int i) {
  const int k = kSampleZ2Int1 + i;
  if (IsDlgButtonChecked(kBoxId[i])) {
    const bool exists = Window->SampleWindows[static_cast<std::size_t>(k)] != nullptr;
    Real m = 0, s = 0, n = 0;
    MsgCode code = CheckSampleFields(ExpressionField(*Window, GetItemText(kMeanId[i])),
                                     ExpressionField(*Window, GetItemText(kSdId[i])),
                                     CountField(GetItemText(kSizeId[i])), exists, &m, &s, &n);
    // The interval needs two values of each sample.
    if (code == msg::Ok && n < 2) code = msg::NotEnoughData;
    if (code != msg::Ok) {
      CheckDlgButton(kBoxId[i], 0);
      Window->ShowMsg(code);
      return;
    }
    ReadOnly(*this, {kMeanId[i], kSdId[i], kSizeId[i]}, true);
    FromSample[static_cast<std::size_t>(i)] = true;
    if (exists && n == RememberedN[i] && std::fabs(s - RememberedSd[i]) < SmallTolerance &&
        std::fabs(m - RememberedMean[i]) < SmallTolerance) {
      Window->ReshowSample(k);
    } else {
      Window->DrawNewSample(k, "2-" + ui::LoadString(kStrMean) + (i == 0 ? "(1)" : " (2)"), n, m, s,
                            kFillNormal);
    }
    LoadSample(i);
    ShowSampleFields(i);
    return;
  }
  if (!Window->SampleMayHide(k)) {
    CheckDlgButton(kBoxId[i], 1);
    return;
  }
  ReleaseSample(i);
}

void TConf2Dlg::ReleaseSample(int i) {
  Window->HideSample(kSampleZ2Int1 + i);
  ReadOnly(*this, {kMeanId[i], kSdId[i], kSizeId[i]}, false);
  // As the fields show them, as in the one-mean interval.
  Real m = Means[i], s = Sds[i], n = Ns[i];
  if (CheckSampleFields(ExpressionField(*Window, GetItemText(kMeanId[i])),
                        ExpressionField(*Window, GetItemText(kSdId[i])),
                        CountField(GetItemText(kSizeId[i])), true, &m, &s, &n) != msg::Ok) {
    m = Means[i];
    s = Sds[i];
    n = Ns[i];
  }
  RememberedMean[i] = m;
  RememberedSd[i] = s;
  RememberedN[i] = RoundToInt(n);
  FromSample[static_cast<std::size_t>(i)] = false;
}

void TConf2Dlg::CmCancel() {
  if (!Window->SamplesMayHide(FromSample, kSampleZ2Int1)) return;
  for (int i = 0; i < 2; ++i) {
    if (!FromSample[i]) continue;
    ReleaseSample(i);
    CheckDlgButton(kBoxId[i], 0);
  }
  TCalcIntDlg::CmCancel();
}

bool TConf2Dlg::CanClose() {
  if (!Window->SamplesMayClose(FromSample, kSampleZ2Int1)) return false;
  return TCalcIntDlg::CanClose();
}

void TConf2Dlg::Destroy() {
  Window->HideSamples(FromSample, kSampleZ2Int1);
  TCalcIntDlg::Destroy();
}
