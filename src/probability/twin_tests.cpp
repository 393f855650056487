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

}  // namespace

// The three outputs are written only after all checks pass, so on failure the caller's values stay
// as they were. If several fields are bad, the first in the order centre, sd, n gives the code.
MsgCode CheckTSample(const Field& centre, const Field& sd, const Field& n, bool exists, Real* m,
                     Real* s, Real* size) {
  for (const Field* f : {&centre, &sd, &n})
    if (f->code != msg::Ok) return f->code;
  // Infinity and NaN must stop here: both comparisons below are false for a NaN spread and would
  // let it through.
  if (!std::isfinite(centre.value) || !std::isfinite(sd.value)) return msg::TooLarge;
  if (sd.value < 0) return msg::PositiveValue;
  // The sign is tested first so that a negative spread gets its own message: -1 gives
  // PositiveValue, while 0 gives NotEnoughVariation.
  if (sd.value < SmallTolerance) return msg::NotEnoughVariation;
  const MsgCode c = CheckSampleBox(n.value, 2, exists, CountFreeSlots(), kSampleSlotsNeeded);
  if (c != msg::Ok) return c;
  *m = centre.value;
  *s = sd.value;
  *size = RoundToInt(n.value);
  return msg::Ok;
}

// The ids come in the order mean, spread, size, degrees of freedom. The first three are read and
// checked; the fourth is only written, and only on success, so a size of 10 puts 9 there whatever
// was typed.
SampleAsk AskTSample(TContWin& w, ui::Dialog& dlg, const int (&ids)[4], bool exists) {
  SampleAsk a;
  a.code = CheckTSample(
      ExpressionField(w, dlg.GetItemText(ids[0])), ExpressionField(w, dlg.GetItemText(ids[1])),
      CountField(dlg.GetItemText(ids[2])), exists, &a.sample.mean, &a.sample.sd, &a.sample.n);
  if (a.code == msg::Ok) dlg.SetItemText(ids[3], CountText(a.sample.n - 1));
  return a;
}

// Returns either the three texts as typed or the whole of drawn, not a mixture: one field that
// fails CheckTSample discards the other two as well.
RememberedSample ShownSample(TContWin& w, const std::string& mean, const std::string& sd,
                             const std::string& size, const RememberedSample& drawn) {
  RememberedSample shown;
  if (CheckTSample(ExpressionField(w, mean), ExpressionField(w, sd), CountField(size), true,
                   &shown.mean, &shown.sd, &shown.n) != msg::Ok)
    return drawn;
  return shown;
}

// --- TTTestDlg ---

TTTestDlg::TTTestDlg(TStudWin* window) : TL2RDlg(window, "TTEST") {
  // Field 215, the alpha of the test, is left out of the list because LoadSample does not fill it.
  Samples.Use(this, {{kIdSampleBox, kSampleTTest, {211, 212, 213, 214, 216}}});
}

const ui::MessageMapBase& TTTestDlg::Map() {
  static const ui::MessageMap<TTTestDlg> map(&TL2RDlg::Map(),
                                             {
                                                 {kIdSampleBox, &TTTestDlg::CmSampleBox},
                                             });
  return map;
}

// The fields must be filled before Test runs, since without a shown sample Test takes its input
// from their text. Mode 101 has the same form as the Tails + 100 of SampleReady, with Tails at 1.
void TTTestDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  CheckDlgButton(kIdSampleBox, 0);
  SetItemText(215, "0.05");
  PopMean = PlacementReal(0, 4);
  SampleMean = PopMean + PlacementReal(0, 1);
  SampleSd = 1;
  SampleSize = 10;
  // One less than SampleSize, the relation LoadSample keeps too.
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

// With no sample window the members stay as they are and the result is still Ok, so Test goes on
// with the last values. A failed computation also returns before any member changes.
MsgCode TTTestDlg::LoadSample() {
  TSampWin* w = Window->SampleWindows[kSampleTTest];
  if (!w) return msg::Ok;
  if (const MsgCode c = w->ComputeSummaryStats(); c != msg::Ok) return c;
  SampleMean = w->Stats().Mean;
  SampleSd = w->Stats().SdN1;
  SampleSize = w->Stats().Count;
  Degrees = SampleSize - 1;
  // The hypothesis mean comes from the window's fill settings, so while a sample is shown it
  // replaces whatever was typed in field 211.
  PopMean = w->fill.mean;
  ShowSampleFields();
  return msg::Ok;
}

// Input comes either from the shown sample or from the typed fields, then passes through one
// TTestMean call. The mode gives the tail through TailOf and goes on to ShowTestResult.
void TTTestDlg::Test(int mode) {
  TMeanTestInput in;
  if (Samples.Shown(0)) {
    // An unusable sample ends the test here, with a result that carries just the error code to the
    // same two output fields.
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
  // Alpha is read from its field in both cases, as a sample does not supply it.
  in.alpha = ExpressionField(*Window, GetItemText(215));
  const TestResult r = TTestMean(in, TailOf(mode));
  // Members follow the input only after a successful test, so bad text leaves the last good values
  // in place. AskSample later compares the typed mean with SampleMean.
  if (r.code == msg::Ok) {
    PopMean = in.mu0.value;
    SampleMean = in.mean.value;
    SampleSd = in.sd.value;
    SampleSize = RoundToInt(in.n.value);
    Degrees = RoundToInt(in.df.value);
  }
  ShowTestResult(r, mode, {231, 232});
}

// The centre passed to the check is the hypothesis mean of field 211, not the sample mean of 212,
// because DrawSample uses it as the mean of the population.
SampleAsk TTTestDlg::AskSample(int) {
  SampleAsk a;
  a.code = CheckTSample(ExpressionField(*Window, GetItemText(211)),
                        ExpressionField(*Window, GetItemText(213)), CountField(GetItemText(214)),
                        Samples.Exists(0), &a.sample.mean, &a.sample.sd, &a.sample.n);
  // The typed degrees of freedom are checked with the rest of the fields.
  if (const Field df = CountField(GetItemText(216)); a.code == msg::Ok) {
    // Reached only if the sample fields passed, so their message comes first. Degrees may equal
    // the size but not exceed it: for a size of 10, 10 passes and 11 is Inconsistent. The negated
    // comparison also rejects NaN.
    if (df.code != msg::Ok)
      a.code = df.code;
    else if (!(df.value >= 1))
      a.code = msg::PositiveValue;
    else if (RoundToInt(df.value) > a.sample.n)
      a.code = msg::Inconsistent;
  }
  // A sample mean typed since asks for a new sample.
  const Field mean = ExpressionField(*Window, GetItemText(212));
  // A mean that cannot be read counts as changed too, while a difference below SmallTolerance does
  // not.
  a.fresh = mean.code != msg::Ok || std::fabs(mean.value - SampleMean) >= SmallTolerance;
  return a;
}

void TTTestDlg::DrawSample(int, const RememberedSample& asked) {
  // The population of the hypothesis, with the spread typed.
  Window->DrawNewSample(kSampleTTest, "1-" + ui::LoadString(kStrMean), asked.n, asked.mean,
                        asked.sd, kFillStudent);
}

// After a new draw the whole test runs, and Test loads the statistics itself if the sample is
// shown. Otherwise only the statistics are loaded and no test is made.
void TTTestDlg::SampleReady(int, bool drawn) {
  if (drawn)
    Test(Window->Tails + 100);
  else
    LoadSample();
}

RememberedSample TTTestDlg::SampleLeft(int) {
  const Field mean = ExpressionField(*Window, GetItemText(212));
  // Keeping the mean now on screen makes the next AskSample see a change only if the field is
  // edited afterwards.
  if (mean.code == msg::Ok) SampleMean = mean.value;
  return ShownSample(*Window, GetItemText(211), GetItemText(213), GetItemText(214),
                     {PopMean, SampleSd, SampleSize});
}

// --- TT2TestDlg ---

namespace {
// Index i picks the same sample in all five arrays, so their entries must stay in step.
constexpr int kT2Mean[2] = {211, 212};
constexpr int kT2Sd[2] = {213, 214};
constexpr int kT2Size[2] = {215, 216};
constexpr int kT2Df[2] = {218, 219};
constexpr int kT2Box[2] = {kIdSampleBox, kIdSampleBox2};
}  // namespace

TT2TestDlg::TT2TestDlg(TStudWin* window) : TL2RDlg(window, "T2TEST") {
  // LoadSample and DrawSample reach the second sample at kSampleT2Test1 + 1, so the two slots must
  // be neighbours.
  Samples.Use(this, DialogSamples::Pair(kT2Box, kSampleT2Test1, {kT2Mean, kT2Sd, kT2Size, kT2Df}));
}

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
  // The value -1 fills both samples' fields, which must happen before Test reads them.
  ShowSampleFields(-1);
  SetItemText(217, "0.05");
  SetItemText(220, "0.00");
  for (int id : {kIdSampleBox, kIdSampleBox2, kIdPooled}) CheckDlgButton(id, 0);
  Test(102);
}

void TT2TestDlg::ShowSampleFields(int which) {
  for (int i = 0; i < 2; ++i) {
    // An index of 0 or 1 refreshes that sample alone, leaving text typed for the other one
    // untouched.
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

// Each sample picks its own source, so one may come from a window and the other from typed fields.
// Row i of f holds mean, spread, size and degrees in that order.
void TT2TestDlg::Test(int mode) {
  Field f[2][4];
  for (int i = 0; i < 2; ++i) {
    if (Samples.Shown(i)) {
      // If the second sample fails, the first may already have updated its members and fields, but
      // no test is run.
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
  // The values are matched by position: four for the first sample, four for the second, then
  // fields 217 and 220.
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

// Unlike the one-mean dialog, typed degrees are overwritten with size - 1 rather than checked. The
// typed mean must still be valid, although DrawSample draws around 0.
SampleAsk TT2TestDlg::AskSample(int i) {
  return AskTSample(*Window, *this, {kT2Mean[i], kT2Sd[i], kT2Size[i], kT2Df[i]},
                    Samples.Exists(i));
}

void TT2TestDlg::DrawSample(int i, const RememberedSample& asked) {
  // Both samples come from populations of mean 0 (the hypothesis of no
  // difference), each with its typed spread.
  Window->DrawNewSample(kSampleT2Test1 + i, TwoMeansCaption(i), asked.n, 0, asked.sd, kFillStudent);
}

void TT2TestDlg::SampleReady(int i, bool drawn) {
  if (drawn)
    Test(Window->Tails + 100);
  else
    LoadSample(i);
}

// The centre here is the sample's own mean, since this dialog has no hypothesis mean per sample.
RememberedSample TT2TestDlg::SampleLeft(int i) {
  return ShownSample(*Window, GetItemText(kT2Mean[i]), GetItemText(kT2Sd[i]),
                     GetItemText(kT2Size[i]), {Means[i], Sds[i], Sizes[i]});
}
