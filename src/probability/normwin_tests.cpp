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

// Runs the Z tests from dialog fields or, for the mean tests, from sample windows. Each
// SetupWindow fills in a complete example and calls Test, so the dialog opens with a result; Test
// gathers the inputs, calls the matching test function with the tail taken from mode, and shows
// the outcome. A shown sample overrides the typed numbers at full precision while its fields are
// rewritten to match. The sample hooks check a request, draw it, and then either rerun the test or
// just reload the statistics.
constexpr int kStrMean = 783;
constexpr int kFillNormal = 2;

// The first random defaults draw from a generator of their own, so opening
// a dialog never shifts the program's seeded stream (a simulation replayed
// from its seed still matches).
class DefaultsVariates : public VariateSource {
 public:
  // The cast comes before the shift, so the high bits of the first draw are kept in 64 bits, and
  // << binds tighter than ^. Draws of 3 and 5 give 3 * 1048576 + 5 = 3145733.
  DefaultsVariates()
      : engine_(static_cast<std::uint64_t>(PlacementDraw()) << 20 ^
                static_cast<std::uint64_t>(PlacementDraw())) {}
  Real Normal() override { return std::normal_distribution<double>(0, 1)(engine_); }
  // Meets the interface with a normal value; the argument has no effect.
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
  // A NaN spread would slip through the comparison that follows, so finiteness is settled first.
  if (!std::isfinite(sigma.value)) return msg::TooLarge;
  // Zero and negative spreads share one message here, unlike in the interval dialogs.
  if (sigma.value < TinyTolerance) return msg::PositiveValue;
  if (n.code != msg::Ok) return n.code;
  const MsgCode c = CheckSampleBox(n.value, 1, exists, CountFreeSlots(), kSampleSlotsNeeded);
  // The outputs stay untouched unless every check has passed.
  if (c != msg::Ok) return c;
  *s = sigma.value;
  *size = RoundToInt(n.value);
  return msg::Ok;
}

}  // namespace

// --- TZTestDlg ---

TZTestDlg::TZTestDlg(TNormWin* window) : TL2RDlg(window, "ZTEST") {
  // The significance level in 215 is left out of the list because it is typed even when a sample
  // is shown.
  Samples.Use(this, {{kIdSampleBox, kSampleZTest, {211, 212, 213, 214}}});
}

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
  // Ten times the window's spread with n = 100 gives a standard error of 10 * StdDev / 10 =
  // StdDev, so the mean of the example varies just as the window's curve does. With StdDev = 1,
  // sigma is 10 and the standard error is 1. The sample mean equals the hypothesized mean, so z
  // starts at 0.
  SetItemText(212, Trimmed(Window->Number(10 * Window->StdDev)));
  SetItemText(213, Trimmed(Window->Number(Window->Mean)));
  SetItemText(214, "100");
  SetItemText(215, "0.05");
  CheckDlgButton(kIdSampleBox, 0);
  // Has to come last, since Test reads the fields filled above. Modes are the tail setting plus
  // 100, as in SampleReady.
  Test(101);
}

void TZTestDlg::LoadFromSample() {
  TSampWin* w = Window->SampleWindows[kSampleZTest];
  if (!w) return;
  w->ComputeSummaryStats();
  SampleMean = w->Stats().Mean;
  SampleN = w->Stats().Count;
  // The hypothesized mean and sigma are those the sample was drawn with, while the mean and count
  // are what the sample shows.
  SampleMu = w->fill.mean;
  SampleSigma = w->fill.sd;
  SetItemText(211, Trimmed(Window->Number(SampleMu)));
  SetItemText(212, Trimmed(Window->Number(SampleSigma)));
  SetItemText(213, Trimmed(Window->Number(SampleMean)));
  // The cast matters: std::to_string on a floating value would write 100 as 100.000000.
  SetItemText(214, std::to_string(static_cast<long long>(SampleN)));
}

void TZTestDlg::Test(int mode) {
  ZMeanTestInput in;
  if (Samples.Shown(0)) {
    // Reloading at each test picks up the current contents of the sample window.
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

SampleAsk TZTestDlg::AskSample(int) {
  SampleAsk a;
  const Field mu = ExpressionField(*Window, GetItemText(211));
  a.code = mu.code;
  if (a.code == msg::Ok && !std::isfinite(mu.value)) a.code = msg::TooLarge;
  if (a.code == msg::Ok)
    a.code =
        CheckNewSample(ExpressionField(*Window, GetItemText(212)), CountField(GetItemText(214)),
                       Samples.Exists(0), &a.sample.sd, &a.sample.n);
  // Copied even when a check has failed, so the code has to be looked at before the sample is
  // used.
  a.sample.mean = mu.value;
  return a;
}

void TZTestDlg::DrawSample(int, const RememberedSample& asked) {
  Window->DrawNewSample(kSampleZTest, "1-" + ui::LoadString(kStrMean), asked.n, asked.mean,
                        asked.sd, kFillNormal);
}

void TZTestDlg::SampleReady(int, bool drawn) {
  // Test loads the statistics itself, so a new sample needs no separate load, and Tails + 100
  // repeats the current tail choice. A reshown sample just gets its fields back.
  if (drawn)
    Test(Window->Tails + 100);
  else
    LoadFromSample();
}

// Gives the loaded values at full precision, not as the fields show them; they are zero until a
// sample has been loaded.
RememberedSample TZTestDlg::SampleLeft(int) {
  return {SampleMu, SampleSigma, SampleN};
}

// --- TZ2TestDlg ---

namespace {
constexpr int kZ2Sigma[2] = {213, 214};
constexpr int kZ2Mean[2] = {215, 216};
constexpr int kZ2Size[2] = {217, 218};
constexpr int kZ2Box[2] = {kIdSampleBox, kIdSampleBox2};
}  // namespace

TZ2TestDlg::TZ2TestDlg(TNormWin* window) : TL2RDlg(window, "Z2TEST") {
  Samples.Use(this, DialogSamples::Pair(kZ2Box, kSampleZ2Test1, {kZ2Sigma, kZ2Mean, kZ2Size}));
}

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
  // Drawing from the local source keeps the program's seeded stream where it was.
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

// Stores the statistics and also rewrites the three fields of sample i, leaving the other sample's
// fields as typed. With no window it changes nothing.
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
    // Each sample is decided on its own, so one may come from a window while the other is typed.
    if (Samples.Shown(i)) {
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
  // Matched by position, with sigma ahead of the mean, whereas the two-mean interval takes the
  // mean first. All are Fields, so the compiler would not catch a swap.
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

// A sample of the hypothesis of no difference: mean 0, the spread typed.
SampleAsk TZ2TestDlg::AskSample(int i) {
  SampleAsk a;
  a.sample.mean = 0;
  a.code = CheckNewSample(ExpressionField(*Window, GetItemText(kZ2Sigma[i])),
                          CountField(GetItemText(kZ2Size[i])), Samples.Exists(i), &a.sample.sd,
                          &a.sample.n);
  return a;
}

void TZ2TestDlg::DrawSample(int i, const RememberedSample& asked) {
  Window->DrawNewSample(kSampleZ2Test1 + i, TwoMeansCaption(i), asked.n, 0, asked.sd, kFillNormal);
}

void TZ2TestDlg::SampleReady(int i, bool drawn) {
  if (drawn)
    Test(Window->Tails + 100);
  else
    LoadSample(i);
}

RememberedSample TZ2TestDlg::SampleLeft(int i) {
  // The mean is the same constant 0 that AskSample puts in its request, so two requests can differ
  // only in spread and size.
  return {0, SampleSigma[i], SampleN[i]};
}

// --- TPropDlg ---

TPropDlg::TPropDlg(TNormWin* window) : TL2RDlg(window, "PROP") {}

void TPropDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  // The example sets 231/495, about 0.4667, against a hypothesized proportion of 0.5.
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
  // Here the counts are 211 and 212 and the sizes 213 and 214, so 231 goes with 495 (about 0.4667)
  // and 195 with 378 (about 0.5159). The interval dialog for two proportions orders its fields
  // differently.
  SetItemText(211, "231");
  SetItemText(213, "495");
  SetItemText(212, "195");
  SetItemText(214, "378");
  SetItemText(215, "0.05");
  Test(101);
}

void TProp2Dlg::Test(int mode) {
  // Both counts come first and then both sizes, matching the field ids; the order is positional
  // and must follow the input structure.
  const TwoProportionsTestInput in{CountField(GetItemText(211)), CountField(GetItemText(212)),
                                   CountField(GetItemText(213)), CountField(GetItemText(214)),
                                   ExpressionField(*Window, GetItemText(215))};
  ShowTestResult(ZTestTwoProportions(in, TailOf(mode)), mode, {231, 232, 233, 234, 235});
}
