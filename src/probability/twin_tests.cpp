// The t tests of the Student t window for one mean and for two means,
// with their sample-data windows.
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "core/window_slots.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "probability/twin.h"
#include "probability/twin_dialogs.h"

namespace {

constexpr int kStrMean = 783;
constexpr int kFillStudent = static_cast<int>(SampleFillKind::Student);

std::string CountText(Real n) {
  return std::to_string(static_cast<long long>(n));
}

}  // namespace

bool RememberedSample::Matches(Real m, Real s, Real size) const {
  return size == n && std::fabs(m - mean) < SmallTolerance && std::fabs(s - sd) < SmallTolerance;
}

MsgCode CheckTSample(const Field& centre, const Field& sd, const Field& n, bool exists, Real* m,
                     Real* s, Real* size) {
  for (const Field* f : {&centre, &sd, &n})
    if (f->code != msg::Ok) return f->code;
  if (!std::isfinite(centre.value) || !std::isfinite(sd.value)) return msg::TooLarge;
  if (sd.value < 0) return msg::PositiveValue;
  if (sd.value < SmallTolerance) return msg::NotEnoughVariation;
  const MsgCode c = CheckSampleBox(n.value, 2, exists, CountFreeSlots(), kSampleSlotsNeeded);
  if (c != msg::Ok) return c;
  *m = centre.value;
  *s = sd.value;
  *size = RoundToInt(n.value);
  return msg::Ok;
}

RememberedSample ShownSample(TContWin& w, const std::string& mean, const std::string& sd,
                             const std::string& size, const RememberedSample& drawn) {
  RememberedSample shown;
  if (CheckTSample(ExpressionField(w, mean), ExpressionField(w, sd), CountField(size), true,
                   &shown.mean, &shown.sd, &shown.n) != msg::Ok)
    return drawn;
  return shown;
}

// --- TTTestDlg ---

TTTestDlg::TTTestDlg(TStudWin* window) : TL2RDlg(window, "TTEST") {}

const ui::MessageMapBase& TTTestDlg::Map() {
  static const ui::MessageMap<TTTestDlg> map(&TL2RDlg::Map(),
                                             {
                                                 {kIdSampleBox, &TTTestDlg::CmSampleBox},
                                             });
  return map;
}

void TTTestDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  CheckDlgButton(kIdSampleBox, 0);
  SampleOn = false;
  SetItemText(215, "0.05");
  PopMean = PlacementReal(0, 4);
  SampleMean = PopMean + PlacementReal(0, 1);
  SampleSd = 1;
  SampleSize = 10;
  Degrees = 9;
  ShowSampleFields();
  Test(101);
}

void TTTestDlg::ShowSampleFields() {
  SetItemText(211, Trimmed(Window->Number(PopMean)));
  SetItemText(212, Trimmed(Window->Number(SampleMean)));
  SetItemText(213, Trimmed(Window->Number(SampleSd)));
  SetItemText(214, CountText(SampleSize));
  SetItemText(216, CountText(Degrees));
}

MsgCode TTTestDlg::LoadSample() {
  TSampWin* w = Window->SampleWindows[kSampleTTest];
  if (!w) return msg::Ok;
  if (const MsgCode c = w->ComputeSummaryStats(); c != msg::Ok) return c;
  SampleMean = w->Stats().Mean;
  SampleSd = w->Stats().SdN1;
  SampleSize = w->Stats().Count;
  Degrees = SampleSize - 1;
  PopMean = w->fill.mean;
  ShowSampleFields();
  return msg::Ok;
}

void TTTestDlg::Test(int mode) {
  TMeanTestInput in;
  if (SampleOn && Window->SampleVisible(kSampleTTest)) {
    if (const MsgCode c = LoadSample(); c != msg::Ok) {
      TestResult failed;
      failed.code = c;
      ShowTestResult(failed, mode, {231, 232});
      return;
    }
    // The sample's statistics at full precision, not as the fields show them.
    in.mu0 = Field::Of(PopMean);
    in.mean = Field::Of(SampleMean);
    in.sd = Field::Of(SampleSd);
    in.n = Field::Of(SampleSize);
    in.df = Field::Of(Degrees);
  } else {
    in.mu0 = ExpressionField(*Window, GetItemText(211));
    in.mean = ExpressionField(*Window, GetItemText(212));
    in.sd = ExpressionField(*Window, GetItemText(213));
    in.n = CountField(GetItemText(214));
    in.df = CountField(GetItemText(216));
  }
  in.alpha = ExpressionField(*Window, GetItemText(215));
  const TestResult r = TTestMean(in, TailOf(mode));
  if (r.code == msg::Ok) {
    PopMean = in.mu0.value;
    SampleMean = in.mean.value;
    SampleSd = in.sd.value;
    SampleSize = RoundToInt(in.n.value);
    Degrees = RoundToInt(in.df.value);
  }
  ShowTestResult(r, mode, {231, 232});
}

void TTTestDlg::CmSampleBox() {
  if (IsDlgButtonChecked(kIdSampleBox)) {
    const bool exists = Window->SampleWindows[kSampleTTest] != nullptr;
    Real mu = 0, s = 0, n = 0;
    MsgCode code = CheckTSample(ExpressionField(*Window, GetItemText(211)),
                                ExpressionField(*Window, GetItemText(213)),
                                CountField(GetItemText(214)), exists, &mu, &s, &n);
    // The typed degrees of freedom are checked with the rest of the fields.
    if (const Field df = CountField(GetItemText(216)); code == msg::Ok) {
      if (df.code != msg::Ok)
        code = df.code;
      else if (!(df.value >= 1))
        code = msg::PositiveValue;
      else if (RoundToInt(df.value) > n)
        code = msg::Inconsistent;
    }
    if (code != msg::Ok) {
      CheckDlgButton(kIdSampleBox, 0);
      Window->ShowMsg(code);
      return;
    }
    ReadOnly(*this, {211, 212, 213, 214, 216}, true);
    SampleOn = true;
    const Field mean = ExpressionField(*Window, GetItemText(212));
    if (exists && Saved.Matches(mu, s, n) && mean.code == msg::Ok &&
        std::fabs(mean.value - SampleMean) < SmallTolerance) {
      Window->ReshowSample(kSampleTTest);
      LoadSample();
      return;
    }
    // The population of the hypothesis, with the spread typed.
    Window->DrawNewSample(kSampleTTest, "1-" + ui::LoadString(kStrMean), n, mu, s, kFillStudent);
    Test(Window->Tails + 100);
    return;
  }
  if (!Window->SampleMayHide(kSampleTTest)) {
    CheckDlgButton(kIdSampleBox, 1);
    return;
  }
  ReleaseSample();
}

void TTTestDlg::ReleaseSample() {
  Window->HideSample(kSampleTTest);
  ReadOnly(*this, {211, 212, 213, 214, 216}, false);
  Saved = ShownSample(*Window, GetItemText(211), GetItemText(213), GetItemText(214),
                      {PopMean, SampleSd, SampleSize});
  const Field mean = ExpressionField(*Window, GetItemText(212));
  if (mean.code == msg::Ok) SampleMean = mean.value;
  SampleOn = false;
}

void TTTestDlg::CmCancel() {
  if (SampleOn) {
    if (!Window->SampleMayHide(kSampleTTest)) return;
    ReleaseSample();
    CheckDlgButton(kIdSampleBox, 0);
  }
  TL2RDlg::CmCancel();
}

bool TTTestDlg::CanClose() {
  if (SampleOn && !Window->SampleMayClose(kSampleTTest)) return false;
  return TL2RDlg::CanClose();
}

void TTTestDlg::Destroy() {
  if (SampleOn) Window->HideSample(kSampleTTest);
  TL2RDlg::Destroy();
}

// --- TT2TestDlg ---

namespace {
constexpr int kT2Mean[2] = {211, 212};
constexpr int kT2Sd[2] = {213, 214};
constexpr int kT2Size[2] = {215, 216};
constexpr int kT2Df[2] = {218, 219};
constexpr int kT2Box[2] = {kIdSampleBox, kIdSampleBox2};
}  // namespace

TT2TestDlg::TT2TestDlg(TStudWin* window) : TL2RDlg(window, "T2TEST") {}

const ui::MessageMapBase& TT2TestDlg::Map() {
  static const ui::MessageMap<TT2TestDlg> map(&TL2RDlg::Map(),
                                              {
                                                  {kIdSampleBox, &TT2TestDlg::CmSampleBox1},
                                                  {kIdSampleBox2, &TT2TestDlg::CmSampleBox2},
                                                  {kIdPooled, &TT2TestDlg::CmPooled},
                                              });
  return map;
}

void TT2TestDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  ShowSampleFields(-1);
  SetItemText(217, "0.05");
  SetItemText(220, "0.00");
  for (int id : {kIdSampleBox, kIdSampleBox2, kIdPooled}) CheckDlgButton(id, 0);
  Test(102);
}

void TT2TestDlg::ShowSampleFields(int which) {
  for (int i = 0; i < 2; ++i) {
    if (which >= 0 && which != i) continue;
    SetItemText(kT2Mean[i], Trimmed(Window->Number(Means[i])));
    SetItemText(kT2Sd[i], Trimmed(Window->Number(Sds[i])));
    SetItemText(kT2Size[i], CountText(Sizes[i]));
    SetItemText(kT2Df[i], CountText(Dfs[i]));
  }
}

MsgCode TT2TestDlg::LoadSample(int i) {
  TSampWin* w = Window->SampleWindows[static_cast<std::size_t>(kSampleT2Test1 + i)];
  if (!w) return msg::Ok;
  if (const MsgCode c = w->ComputeSummaryStats(); c != msg::Ok) return c;
  Means[i] = w->Stats().Mean;
  Sds[i] = w->Stats().SdN1;
  Sizes[i] = w->Stats().Count;
  Dfs[i] = Sizes[i] - 1;
  ShowSampleFields(i);
  return msg::Ok;
}

void TT2TestDlg::Test(int mode) {
  Field f[2][4];
  for (int i = 0; i < 2; ++i) {
    if (SampleOn[i] && Window->SampleVisible(kSampleT2Test1 + i)) {
      if (const MsgCode c = LoadSample(i); c != msg::Ok) {
        TestResult failed;
        failed.code = c;
        ShowTestResult(failed, mode, {231, 232});
        return;
      }
      f[i][0] = Field::Of(Means[i]);
      f[i][1] = Field::Of(Sds[i]);
      f[i][2] = Field::Of(Sizes[i]);
      f[i][3] = Field::Of(Dfs[i]);
    } else {
      f[i][0] = ExpressionField(*Window, GetItemText(kT2Mean[i]));
      f[i][1] = ExpressionField(*Window, GetItemText(kT2Sd[i]));
      f[i][2] = CountField(GetItemText(kT2Size[i]));
      f[i][3] = CountField(GetItemText(kT2Df[i]));
    }
  }
  TTwoMeansTestInput in{f[0][0],
                        f[0][1],
                        f[0][2],
                        f[0][3],
                        f[1][0],
                        f[1][1],
                        f[1][2],
                        f[1][3],
                        ExpressionField(*Window, GetItemText(217)),
                        ExpressionField(*Window, GetItemText(220))};
  in.pooled = IsDlgButtonChecked(kIdPooled) != 0;
  const TestResult r = TTestTwoMeans(in, TailOf(mode));
  if (r.code == msg::Ok)
    for (int i = 0; i < 2; ++i) {
      Means[i] = f[i][0].value;
      Sds[i] = f[i][1].value;
      Sizes[i] = RoundToInt(f[i][2].value);
      Dfs[i] = RoundToInt(f[i][3].value);
    }
  ShowTestResult(r, mode, {231, 232});
}

void TT2TestDlg::SampleBox(int i) {
  const int k = kSampleT2Test1 + i;
  if (IsDlgButtonChecked(kT2Box[i])) {
    const bool exists = Window->SampleWindows[static_cast<std::size_t>(k)] != nullptr;
    Real m = 0, s = 0, n = 0;
    const MsgCode code = CheckTSample(ExpressionField(*Window, GetItemText(kT2Mean[i])),
                                      ExpressionField(*Window, GetItemText(kT2Sd[i])),
                                      CountField(GetItemText(kT2Size[i])), exists, &m, &s, &n);
    if (code != msg::Ok) {
      CheckDlgButton(kT2Box[i], 0);
      Window->ShowMsg(code);
      return;
    }
    ReadOnly(*this, {kT2Mean[i], kT2Sd[i], kT2Size[i], kT2Df[i]}, true);
    // A sample has n - 1 degrees of freedom, whatever was typed before.
    SetItemText(kT2Df[i], CountText(n - 1));
    SampleOn[static_cast<std::size_t>(i)] = true;
    if (exists && Saved[i].Matches(m, s, n)) {
      Window->ReshowSample(k);
      LoadSample(i);
      return;
    }
    // Both samples come from populations of mean 0 (the hypothesis of no
    // difference), each with its typed spread.
    Window->DrawNewSample(k, "2-" + ui::LoadString(kStrMean) + (i == 0 ? "(1)" : " (2)"), n, 0, s,
                          kFillStudent);
    Test(Window->Tails + 100);
    return;
  }
  if (!Window->SampleMayHide(k)) {
    CheckDlgButton(kT2Box[i], 1);
    return;
  }
  ReleaseSample(i);
}

void TT2TestDlg::ReleaseSample(int i) {
  Window->HideSample(kSampleT2Test1 + i);
  ReadOnly(*this, {kT2Mean[i], kT2Sd[i], kT2Size[i], kT2Df[i]}, false);
  Saved[i] = ShownSample(*Window, GetItemText(kT2Mean[i]), GetItemText(kT2Sd[i]),
                         GetItemText(kT2Size[i]), {Means[i], Sds[i], Sizes[i]});
  SampleOn[static_cast<std::size_t>(i)] = false;
}

void TT2TestDlg::CmCancel() {
  if (!Window->SamplesMayHide(SampleOn, kSampleT2Test1)) return;
  for (int i = 0; i < 2; ++i) {
    if (!SampleOn[i]) continue;
    ReleaseSample(i);
    CheckDlgButton(kT2Box[i], 0);
  }
  TL2RDlg::CmCancel();
}

bool TT2TestDlg::CanClose() {
  if (!Window->SamplesMayClose(SampleOn, kSampleT2Test1)) return false;
  return TL2RDlg::CanClose();
}

void TT2TestDlg::Destroy() {
  Window->HideSamples(SampleOn, kSampleT2Test1);
  TL2RDlg::Destroy();
}
