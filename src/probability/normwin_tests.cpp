// The Z tests of the normal window: one mean, two means, one proportion,
// two proportions; the mean tests with their sample-data windows.
#include <cmath>
#include <random>

#include "core/numbers.h"
#include "core/strings.h"
#include "core/window_slots.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "probability/normwin.h"

namespace {

constexpr int kStrMean = 783;
constexpr int kFillNormal = 2;

// The first random defaults draw from a generator of their own, so opening
// a dialog never shifts the program's seeded stream (a simulation replayed
// from its seed still matches).
class DefaultsVariates : public VariateSource {
 public:
  DefaultsVariates()
      : engine_(static_cast<std::uint64_t>(PlacementDraw()) << 20 ^
                static_cast<std::uint64_t>(PlacementDraw())) {}
  Real Normal() override { return std::normal_distribution<double>(0, 1)(engine_); }
  Real Student(Real) override { return Normal(); }
  Real Uniform(Real a, Real b) override {
    return std::uniform_real_distribution<double>(static_cast<double>(a),
                                                  static_cast<double>(b))(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

// The checks of a sample box before a new sample is drawn: the population
// spread and the size, then the window slots and the size's bounds.
MsgCode CheckNewSample(const Field& sigma, const Field& n, bool exists, Real* s, Real* size) {
  if (sigma.code != msg::Ok) return sigma.code;
  if (!std::isfinite(sigma.value)) return msg::TooLarge;
  if (sigma.value < TinyTolerance) return msg::PositiveValue;
  if (n.code != msg::Ok) return n.code;
  const MsgCode c = CheckSampleBox(n.value, 1, exists, CountFreeSlots(), kSampleSlotsNeeded);
  if (c != msg::Ok) return c;
  *s = sigma.value;
  *size = RoundToInt(n.value);
  return msg::Ok;
}

}  // namespace

// --- TZTestDlg ---

TZTestDlg::TZTestDlg(TNormWin* window) : TL2RDlg(window, "ZTEST") {}

const ui::MessageMapBase& TZTestDlg::Map() {
  static const ui::MessageMap<TZTestDlg> map(&TL2RDlg::Map(),
                                             {
                                                 {kIdSampleBox, &TZTestDlg::CmSampleBox},
                                             });
  return map;
}

void TZTestDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  SetItemText(211, Trimmed(Window->Number(Window->Mean)));
  SetItemText(212, Trimmed(Window->Number(10 * Window->StdDev)));
  SetItemText(213, Trimmed(Window->Number(Window->Mean)));
  SetItemText(214, "100");
  SetItemText(215, "0.05");
  CheckDlgButton(kIdSampleBox, 0);
  Test(101);
}

void TZTestDlg::LoadFromSample() {
  TSampWin* w = Window->SampleWindows[kSampleZTest];
  if (!w) return;
  w->ComputeSummaryStats();
  SampleMean = w->Stats().Mean;
  SampleN = w->Stats().Count;
  SampleMu = w->fill.mean;
  SampleSigma = w->fill.sd;
  SetItemText(211, Trimmed(Window->Number(SampleMu)));
  SetItemText(212, Trimmed(Window->Number(SampleSigma)));
  SetItemText(213, Trimmed(Window->Number(SampleMean)));
  SetItemText(214, std::to_string(static_cast<long long>(SampleN)));
}

void TZTestDlg::Test(int mode) {
  ZMeanTestInput in;
  if (FromSample && Window->SampleVisible(kSampleZTest)) {
    LoadFromSample();
    // The sample's statistics at full precision, not as the fields show them.
    in.mu0 = Field::Of(SampleMu);
    in.sigma = Field::Of(SampleSigma);
    in.n = Field::Of(SampleN);
    in.mean = Field::Of(SampleMean);
  } else {
    in.mu0 = ExpressionField(*Window, GetItemText(211));
    in.sigma = ExpressionField(*Window, GetItemText(212));
    in.mean = ExpressionField(*Window, GetItemText(213));
    in.n = CountField(GetItemText(214));
  }
  in.alpha = ExpressionField(*Window, GetItemText(215));
  ShowTestResult(ZTestMean(in, TailOf(mode)), mode, {231, 232});
}

void TZTestDlg::CmSampleBox() {
  if (IsDlgButtonChecked(kIdSampleBox)) {
    const bool exists = Window->SampleWindows[kSampleZTest] != nullptr;
    const Field mu = ExpressionField(*Window, GetItemText(211));
    Real sigma = 0, n = 0;
    MsgCode code = mu.code;
    if (code == msg::Ok && !std::isfinite(mu.value)) code = msg::TooLarge;
    if (code == msg::Ok)
      code = CheckNewSample(ExpressionField(*Window, GetItemText(212)),
                            CountField(GetItemText(214)), exists, &sigma, &n);
    if (code != msg::Ok) {
      CheckDlgButton(kIdSampleBox, 0);
      Window->ShowMsg(code);
      return;
    }
    ReadOnly(*this, {211, 212, 213, 214}, true);
    FromSample = true;
    if (exists && n == RememberedN && std::fabs(mu.value - RememberedMu) < SmallTolerance &&
        std::fabs(sigma - RememberedSigma) < SmallTolerance) {
      Window->ReshowSample(kSampleZTest);
      LoadFromSample();
      return;
    }
    Window->DrawNewSample(kSampleZTest, "1-" + ui::LoadString(kStrMean), n, mu.value, sigma,
                          kFillNormal);
    Test(Window->Tails + 100);
    return;
  }
  // Unchecked: the sample goes away only when it can.
  if (!Window->SampleMayHide(kSampleZTest)) {
    CheckDlgButton(kIdSampleBox, 1);
    return;
  }
  ReleaseSample();
}

void TZTestDlg::ReleaseSample() {
  Window->HideSample(kSampleZTest);
  ReadOnly(*this, {211, 212, 213, 214}, false);
  RememberedMu = SampleMu;
  RememberedSigma = SampleSigma;
  RememberedN = SampleN;
  FromSample = false;
}

void TZTestDlg::CmCancel() {
  if (FromSample) {
    if (!Window->SampleMayHide(kSampleZTest)) return;
    ReleaseSample();
    CheckDlgButton(kIdSampleBox, 0);
  }
  TL2RDlg::CmCancel();
}

bool TZTestDlg::CanClose() {
  if (FromSample && !Window->SampleMayClose(kSampleZTest)) return false;
  return TL2RDlg::CanClose();
}

void TZTestDlg::Destroy() {
  if (FromSample) Window->HideSample(kSampleZTest);
  TL2RDlg::Destroy();
}

// --- TZ2TestDlg ---

namespace {
constexpr int kZ2Sigma[2] = {213, 214};
constexpr int kZ2Mean[2] = {215, 216};
constexpr int kZ2Size[2] = {217, 218};
constexpr int kZ2Box[2] = {kIdSampleBox, kIdSampleBox2};
}  // namespace

TZ2TestDlg::TZ2TestDlg(TNormWin* window) : TL2RDlg(window, "Z2TEST") {}

const ui::MessageMapBase& TZ2TestDlg::Map() {
  static const ui::MessageMap<TZ2TestDlg> map(&TL2RDlg::Map(),
                                              {
                                                  {kIdSampleBox, &TZ2TestDlg::CmSampleBox1},
                                                  {kIdSampleBox2, &TZ2TestDlg::CmSampleBox2},
                                              });
  return map;
}

void TZ2TestDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  DefaultsVariates source;
  const ZTwoMeansDefaults d = MakeZTwoMeansDefaults(Window->StdDev, source);
  const Real sigma[2] = {d.sigma1, d.sigma2}, mean[2] = {d.mean1, d.mean2};
  for (int i = 0; i < 2; ++i) {
    SetItemText(kZ2Sigma[i], Trimmed(Window->Number(sigma[i])));
    SetItemText(kZ2Mean[i], Trimmed(Window->Number(mean[i])));
    SetItemText(kZ2Size[i], "100");
    CheckDlgButton(kZ2Box[i], 0);
  }
  SetItemText(219, "0.05");
  SetItemText(220, "0.00");
  Test(101);
}

void TZ2TestDlg::LoadSample(int i) {
  TSampWin* w = Window->SampleWindows[static_cast<std::size_t>(kSampleZ2Test1 + i)];
  if (!w) return;
  w->ComputeSummaryStats();
  SampleMean[i] = w->Stats().Mean;
  SampleN[i] = w->Stats().Count;
  SampleSigma[i] = w->fill.sd;
  SetItemText(kZ2Sigma[i], Trimmed(Window->Number(SampleSigma[i])));
  SetItemText(kZ2Mean[i], Trimmed(Window->Number(SampleMean[i])));
  SetItemText(kZ2Size[i], std::to_string(static_cast<long long>(SampleN[i])));
}

void TZ2TestDlg::Test(int mode) {
  Field sigma[2], mean[2], n[2];
  for (int i = 0; i < 2; ++i) {
    if (FromSample[i] && Window->SampleVisible(kSampleZ2Test1 + i)) {
      LoadSample(i);
      sigma[i] = Field::Of(SampleSigma[i]);
      mean[i] = Field::Of(SampleMean[i]);
      n[i] = Field::Of(SampleN[i]);
    } else {
      sigma[i] = ExpressionField(*Window, GetItemText(kZ2Sigma[i]));
      mean[i] = ExpressionField(*Window, GetItemText(kZ2Mean[i]));
      n[i] = CountField(GetItemText(kZ2Size[i]));
    }
  }
  ZTwoMeansTestInput in{sigma[0],
                        mean[0],
                        n[0],
                        sigma[1],
                        mean[1],
                        n[1],
                        ExpressionField(*Window, GetItemText(219)),
                        ExpressionField(*Window, GetItemText(220))};
  ShowTestResult(ZTestTwoMeans(in, TailOf(mode)), mode, {231, 232});
}

void TZ2TestDlg::SampleBox(int i) {
  const int k = kSampleZ2Test1 + i;
  if (IsDlgButtonChecked(kZ2Box[i])) {
    const bool exists = Window->SampleWindows[static_cast<std::size_t>(k)] != nullptr;
    Real sigma = 0, n = 0;
    const MsgCode code = CheckNewSample(ExpressionField(*Window, GetItemText(kZ2Sigma[i])),
                                        CountField(GetItemText(kZ2Size[i])), exists, &sigma, &n);
    if (code != msg::Ok) {
      CheckDlgButton(kZ2Box[i], 0);
      Window->ShowMsg(code);
      return;
    }
    ReadOnly(*this, {kZ2Sigma[i], kZ2Mean[i], kZ2Size[i]}, true);
    FromSample[static_cast<std::size_t>(i)] = true;
    if (exists && n == RememberedN[i] && std::fabs(sigma - RememberedSigma[i]) < SmallTolerance) {
      Window->ReshowSample(k);
      LoadSample(i);
      return;
    }
    Window->DrawNewSample(k, "2-" + ui::LoadString(kStrMean) + (i == 0 ? "(1)" : " (2)"), n, 0,
                          sigma, kFillNormal);
    Test(Window->Tails + 100);
    return;
  }
  if (!Window->SampleMayHide(k)) {
    CheckDlgButton(kZ2Box[i], 1);
    return;
  }
  ReleaseSample(i);
}

void TZ2TestDlg::ReleaseSample(int i) {
  Window->HideSample(kSampleZ2Test1 + i);
  ReadOnly(*this, {kZ2Sigma[i], kZ2Mean[i], kZ2Size[i]}, false);
  RememberedSigma[i] = SampleSigma[i];
  RememberedN[i] = SampleN[i];
  FromSample[static_cast<std::size_t>(i)] = false;
}

void TZ2TestDlg::CmCancel() {
  if (!Window->SamplesMayHide(FromSample, kSampleZ2Test1)) return;
  for (int i = 0; i < 2; ++i) {
    if (!FromSample[i]) continue;
    ReleaseSample(i);
    CheckDlgButton(kZ2Box[i], 0);
  }
  TL2RDlg::CmCancel();
}

bool TZ2TestDlg::CanClose() {
  if (!Window->SamplesMayClose(FromSample, kSampleZ2Test1)) return false;
  return TL2RDlg::CanClose();
}

void TZ2TestDlg::Destroy() {
  Window->HideSamples(FromSample, kSampleZ2Test1);
  TL2RDlg::Destroy();
}

// --- TPropDlg ---

TPropDlg::TPropDlg(TNormWin* window) : TL2RDlg(window, "PROP") {}

void TPropDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  SetItemText(211, "0.5");
  SetItemText(212, "231");
  SetItemText(213, "495");
  SetItemText(214, "0.05");
  Test(101);
}

void TPropDlg::Test(int mode) {
  const ProportionTestInput in{ExpressionField(*Window, GetItemText(211)),
                               CountField(GetItemText(212)), CountField(GetItemText(213)),
                               ExpressionField(*Window, GetItemText(214))};
  ShowTestResult(ZTestProportion(in, TailOf(mode)), mode, {231, 232, 233});
}

// --- TProp2Dlg ---

TProp2Dlg::TProp2Dlg(TNormWin* window) : TL2RDlg(window, "PROP2") {}

void TProp2Dlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  SetItemText(211, "231");
  SetItemText(213, "495");
  SetItemText(212, "195");
  SetItemText(214, "378");
  SetItemText(215, "0.05");
  Test(101);
}

void TProp2Dlg::Test(int mode) {
  const TwoProportionsTestInput in{CountField(GetItemText(211)), CountField(GetItemText(212)),
                                   CountField(GetItemText(213)), CountField(GetItemText(214)),
                                   ExpressionField(*Window, GetItemText(215))};
  ShowTestResult(ZTestTwoProportions(in, TailOf(mode)), mode, {231, 232, 233, 234, 235});
}
