// The paired t test and t interval of the Student t window, with their
// sample-data windows: one column of differences, or two columns paired
// cell by cell.
#include <cmath>
#include <vector>

#include "core/numbers.h"
#include "core/strings.h"
#include "core/window_slots.h"
#include "inference/samples.h"
#include "platform/resources.h"
#include "probability/twin.h"
#include "probability/twin_dialogs.h"

namespace {

// Runs the t test and the t interval on paired observations, either typed in as a mean difference,
// deviation and size or taken from sample windows. PairSamples holds the window handling that both
// dialogs share: it checks, loads and draws either one window of differences or two windows paired
// cell by cell. Each dialog keeps its values and current form in Data, and its sample box must
// always be pointed at the windows of that form, which SetForm does. Computing reloads a shown
// sample first and otherwise reads the fields.
constexpr int kStrPaired = 367;
constexpr int kFillStudent = static_cast<int>(SampleFillKind::Student);
// A two-column form needs room for two windows.
constexpr int kSlotsTwoColumns = 10;

// The result is null when the slot has no window, so callers check it before use.
TSampWin* SampleAt(TContWin& w, int k) {
  return w.SampleWindows[static_cast<std::size_t>(k)];
}

// The sample windows of a paired dialog whose windows start at `first`:
// first and first + 1 the two columns, first + 2 the column of differences.
struct PairSamples {
  // The struct owns nothing: it is built on the spot for each call around the dialog's window and
  // first sample number.
  TContWin& w;
  int first;

  // For the test this is 6 + 2 = 8, for the interval 9 + 2 = 11.
  int OneColumnWindow() const { return first + 2; }

  // The dialog's box follows the form: one window of differences, or the
  // two columns.
  void SetForm(DialogSamples& samples, bool oneColumn) const {
    // For the test, one column means window 8 alone, and two columns mean 2 windows from 6, that
    // is 6 and 7. Both values must change together, or the box would cover windows of the other
    // form.
    samples[0].first = oneColumn ? OneColumnWindow() : first;
    samples[0].windows = oneColumn ? 1 : 2;
  }

  bool Usable() const {
    for (int k : {first, first + 1}) {
      // A missing window, a grouped or one-column reading, or a restriction column rules the pair
      // out, since then cells and observations no longer correspond one to one.
      const TSampWin* s = SampleAt(w, k);
      // Pairs are cell by cell: every cell of both windows is data.
      if (!s || s->active.Grouped || s->active.OneColumn || s->active.RestrictionColumn >= 0)
        return false;
    }
    // The tables may be reached only after the loop has shown that both windows exist.
    const DataMatrix& a = SampleAt(w, first)->Table();
    const DataMatrix& b = SampleAt(w, first + 1)->Table();
    // The shapes must agree, not just the number of cells: 2 by 6 and 3 by 4 both hold 12 values
    // but have no common cell positions.
    return a.Rows() == b.Rows() && a.Cols() == b.Cols();
  }

  bool Shown(bool oneColumn) const {
    // In the two-column form the first window alone decides.
    return oneColumn ? w.SampleVisible(OneColumnWindow()) : w.SampleVisible(first);
  }

  // The statistics of the form's windows into d.
  MsgCode Load(bool oneColumn, PairedData& d) const {
    if (oneColumn) {
      TSampWin* s = SampleAt(w, OneColumnWindow());
      // No window is not an error here: d keeps its values.
      if (!s) return msg::Ok;
      if (const MsgCode c = s->ComputeSummaryStats(); c != msg::Ok) return c;
      // The active values, which are the cells while no row is restricted.
      d.SampleSize = s->Stats().Count;
      d.Degrees = d.SampleSize - 1;
      d.MeanDifference = s->Stats().Mean;
      d.SampleSd = s->Stats().SdN1;
      return msg::Ok;
    }
    // In this form a missing window does count as a failure, because Usable covers it.
    if (!Usable()) return msg::Inconsistent;
    // Flattens a table row by row. Both tables have the same shape at this point, so cell (r, c)
    // lands at index r * Cols + c in both lists and the pairs stay aligned.
    const auto cells = [](const DataMatrix& m) {
      std::vector<Real> v;
      // The cast comes before the multiplication so that the product is formed in the wider type.
      v.reserve(static_cast<std::size_t>(m.Rows()) * m.Cols());
      for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Cols(); ++c) v.push_back(m.At(r, c));
      return v;
    };
    const PairedStats p = PairedDifferences(cells(SampleAt(w, first)->Table()),
                                            cells(SampleAt(w, first + 1)->Table()));
    // Nothing has been written to d yet, so a failure leaves the earlier values whole.
    if (p.code != msg::Ok) return p.code;
    d.SampleSize = p.n;
    d.Degrees = p.df;
    d.MeanDifference = p.meanDifference;
    d.SampleSd = p.sd;
    return msg::Ok;
  }

  // The checks of the box: the typed values, then the window slots and
  // the size. A sample needs two pairs for a degree of freedom.
  MsgCode Check(const Field f[4], bool oneColumn, Real* d, Real* s, Real* n) const {
    // All four fields must read, even the degrees of freedom, whose value is not used below.
    for (int i = 0; i < 4; ++i)
      if (f[i].code != msg::Ok) return f[i].code;
    // Infinite and NaN values are turned away first, so the comparisons that follow see ordinary
    // numbers.
    if (!std::isfinite(f[0].value) || !std::isfinite(f[1].value)) return msg::TooLarge;
    // A negative deviation and one too close to zero get different messages, so the sign has to be
    // tested first: -1 would also be below the tolerance.
    if (f[1].value < 0) return msg::PositiveValue;
    if (f[1].value < SmallTolerance) return msg::NotEnoughVariation;
    // Only the first window of the form is looked up, for two columns as well.
    const bool exists = SampleAt(w, oneColumn ? OneColumnWindow() : first) != nullptr;
    const MsgCode c = CheckSampleBox(f[2].value, 2, exists, CountFreeSlots(),
                                     oneColumn ? kSampleSlotsNeeded : kSlotsTwoColumns);
    // The outputs are written only after the last check, so a caller never receives part of a
    // sample.
    if (c != msg::Ok) return c;
    *d = f[0].value;
    *s = f[1].value;
    *n = RoundToInt(f[2].value);
    return msg::Ok;
  }

  // The fields (ids: mean, sd, size, df) as the box reads them.
  MsgCode Read(const ui::Dialog& dlg, const int (&ids)[4], bool oneColumn,
               RememberedSample* r) const {
    const Field f[4] = {ExpressionField(w, dlg.GetItemText(ids[0])),
                        ExpressionField(w, dlg.GetItemText(ids[1])),
                        CountField(dlg.GetItemText(ids[2])), CountField(dlg.GetItemText(ids[3]))};
    // r is filled only when the code is Ok; otherwise it keeps what the caller put there.
    return Check(f, oneColumn, &r->mean, &r->sd, &r->n);
  }

  // What the box's fields ask for; a form other than the remembered
  // sample's asks for a new draw. A sample has n - 1 degrees of freedom,
  // whatever was typed before.
  SampleAsk Ask(ui::Dialog& dlg, const int (&ids)[4], bool oneColumn, bool savedOneColumn) const {
    SampleAsk a;
    a.code = Read(dlg, ids, oneColumn, &a.sample);
    // Suppose the box was left with one column and the form was then switched to two: the flags
    // differ, and the remembered sample cannot serve.
    a.fresh = savedOneColumn != oneColumn;
    // A size of 25 puts 24 into the field. When the fields do not read, the typed text is left for
    // the user to correct.
    if (a.code == msg::Ok) dlg.SetItemText(ids[3], CountText(a.sample.n - 1));
    return a;
  }

  // What the box remembers as it goes off: what the fields show, or the
  // form's values when they cannot be read.
  RememberedSample Left(const ui::Dialog& dlg, const int (&ids)[4], const PairedData& d) const {
    RememberedSample r;
    // Any failed check leads to the fallback, including those on size and window slots, not only
    // unreadable text.
    if (Read(dlg, ids, d.OneColumn, &r) != msg::Ok)
      r = {d.MeanDifference, d.SampleSd, d.SampleSize};
    return r;
  }

  // New samples of the form, centred at `centre` (the test's hypothesis 0,
  // or the interval's d̄), whose differences have the standard deviation s.
  void Draw(bool oneColumn, int n, Real centre, Real s) const {
    const std::string caption = ui::LoadString(kStrPaired);
    // There is one fill per window, so the one-column form uses just fills[0].
    const std::vector<SampleFill> fills = PairedSampleFills(oneColumn, n, centre, s);
    if (oneColumn) {
      w.DrawNewSample(OneColumnWindow(), caption, n, fills[0].centre, fills[0].sd, kFillStudent);
      return;
    }
    // Both columns get the same n, which the pairing needs.
    for (int i = 0; i < 2; ++i)
      w.DrawNewSample(first + i, caption + (i == 0 ? " #1" : " #2"), n, fills[i].centre,
                      fills[i].sd, kFillStudent);
  }
};

}  // namespace

// --- TTPairsDlg ---

namespace {
// The order of these ids differs from the interval dialog's, where 211 is the mean rather than the
// degrees of freedom.
constexpr int kTestMean = 212, kTestSd = 213, kTestSize = 214, kTestDf = 211;
}  // namespace

TTPairsDlg::TTPairsDlg(TStudWin* window, bool oneColumn) : TL2RDlg(window, "TPAIRS") {
  Data.OneColumn = oneColumn;
  Samples.Use(this, {{kIdSampleBox, kSamplePairTest, {kTestMean, kTestSd, kTestSize, kTestDf}}});
  // Must follow Samples.Use, because SetForm edits the box entry that Use has just registered.
  PairSamples{*Window, kSamplePairTest}.SetForm(Samples, oneColumn);
}

const ui::MessageMapBase& TTPairsDlg::Map() {
  static const ui::MessageMap<TTPairsDlg> map(&TL2RDlg::Map(),
                                              {
                                                  {kIdSampleBox, &TTPairsDlg::CmSampleBox},
                                                  {kIdOneColumn, &TTPairsDlg::CmOne},
                                                  {kIdTwoColumns, &TTPairsDlg::CmTwo},
                                              });
  return map;
}

void TTPairsDlg::SetupWindow() {
  TL2RDlg::SetupWindow();
  CheckDlgButton(kIdSampleBox, 0);
  CheckDlgButton(kIdOneColumn, Data.OneColumn ? 1 : 0);
  CheckDlgButton(kIdTwoColumns, Data.OneColumn ? 0 : 1);
  SetItemText(215, "0.05");
  ShowSampleFields();
  // The fields have to be filled first, since Test reads them when no sample is shown.
  Test(101);
}

void TTPairsDlg::ShowSampleFields() {
  SetItemText(kTestMean, Trimmed(Window->Number(Data.MeanDifference)));
  SetItemText(kTestSd, Trimmed(Window->Number(Data.SampleSd)));
  SetItemText(kTestSize, CountText(Data.SampleSize));
  SetItemText(kTestDf, CountText(Data.Degrees));
}

// Also false in the one-column form, so callers must ask about that form separately, as
// UpdateFromSample does.
bool TTPairsDlg::PairsUsable() const {
  return !Data.OneColumn && PairSamples{*Window, kSamplePairTest}.Usable();
}

bool TTPairsDlg::SampleShown() const {
  return PairSamples{*Window, kSamplePairTest}.Shown(Data.OneColumn);
}

MsgCode TTPairsDlg::LoadPairs() {
  const MsgCode c = PairSamples{*Window, kSamplePairTest}.Load(Data.OneColumn, Data);
  // On failure the fields keep their earlier contents and the caller decides whether to report the
  // code.
  if (c == msg::Ok) ShowSampleFields();
  return c;
}

void TTPairsDlg::CmForm(bool oneColumn) {
  // While a sample is shown its form is fixed: the request is replaced by the current form, and
  // the button updates below put the marks back where they were.
  if (Samples.On(0) && SampleShown()) oneColumn = Data.OneColumn;
  Data.OneColumn = oneColumn;
  PairSamples{*Window, kSamplePairTest}.SetForm(Samples, oneColumn);
  CheckDlgButton(kIdOneColumn, oneColumn ? 1 : 0);
  CheckDlgButton(kIdTwoColumns, oneColumn ? 0 : 1);
}

void TTPairsDlg::Test(int mode) {
  PairedTestInput in;
  // A box that is on is not enough: with its sample window hidden, the typed fields count.
  if (Samples.On(0) && SampleShown()) {
    if (const MsgCode c = LoadPairs(); c != msg::Ok) {
      TestResult failed;
      failed.code = c;
      ShowTestResult(failed, mode, {231, 232});
      return;
    }
    // Taken from Data at full precision, because the fields show rounded text.
    in.meanDifference = Field::Of(Data.MeanDifference);
    in.sd = Field::Of(Data.SampleSd);
    in.n = Field::Of(Data.SampleSize);
    in.df = Field::Of(Data.Degrees);
  } else {
    in.meanDifference = ExpressionField(*Window, GetItemText(kTestMean));
    in.sd = ExpressionField(*Window, GetItemText(kTestSd));
    in.n = CountField(GetItemText(kTestSize));
    in.df = CountField(GetItemText(kTestDf));
  }
  in.alpha = ExpressionField(*Window, GetItemText(215));
  const TestResult r = TTestPaired(in, TailOf(mode));
  // A rejected input must not reach Data, which serves as the fallback when the sample box goes
  // off.
  if (r.code == msg::Ok) {
    Data.MeanDifference = in.meanDifference.value;
    Data.SampleSd = in.sd.value;
    // The count fields are stored as whole numbers, after the test has accepted them.
    Data.SampleSize = RoundToInt(in.n.value);
    Data.Degrees = RoundToInt(in.df.value);
  }
  ShowTestResult(r, mode, {231, 232});
}

SampleAsk TTPairsDlg::AskSample(int) {
  return PairSamples{*Window, kSamplePairTest}.Ask(*this, {kTestMean, kTestSd, kTestSize, kTestDf},
                                                   Data.OneColumn, SavedOneColumn);
}

void TTPairsDlg::DrawSample(int, const RememberedSample& asked) {
  // The differences of the hypothesis: centred at 0.
  PairSamples{*Window, kSamplePairTest}.Draw(Data.OneColumn, static_cast<int>(asked.n), 0,
                                             asked.sd);
}

void TTPairsDlg::SampleReady(int, bool drawn) {
  // Test loads the pairs itself, so a drawn sample needs no separate load. Otherwise only the
  // fields are refreshed and no test is run here.
  if (drawn)
    Test(Window->Tails + 100);
  else
    LoadPairs();
}

RememberedSample TTPairsDlg::SampleLeft(int) {
  // Recorded for AskSample, which compares it with the form in force when the box is next checked.
  SavedOneColumn = Data.OneColumn;
  return PairSamples{*Window, kSamplePairTest}.Left(*this, {kTestMean, kTestSd, kTestSize, kTestDf},
                                                    Data);
}

// --- TPairIntDlg ---

namespace {
constexpr int kIntMean = 211, kIntSd = 212, kIntSize = 213, kIntDf = 215, kIntLevel = 214;
}  // namespace

TPairIntDlg::TPairIntDlg(TStudWin* window, bool oneColumn) : TCalcIntDlg(window, "TPAIRINT") {
  Data.OneColumn = oneColumn;
  Samples.Use(this, {{kIdSampleBox, kSamplePairInt, {kIntMean, kIntSd, kIntSize, kIntDf}}});
  // As in the test dialog, the box must be registered before its form can be set.
  PairSamples{*Window, kSamplePairInt}.SetForm(Samples, oneColumn);
}

const ui::MessageMapBase& TPairIntDlg::Map() {
  static const ui::MessageMap<TPairIntDlg> map(&TCalcIntDlg::Map(),
                                               {
                                                   {kIdSampleBox, &TPairIntDlg::CmSampleBox},
                                                   {kIdOneColumn, &TPairIntDlg::CmOne},
                                                   {kIdTwoColumns, &TPairIntDlg::CmTwo},
                                               });
  return map;
}

void TPairIntDlg::SetupWindow() {
  TCalcIntDlg::SetupWindow();
  // Must be set before ShowValues(true), which writes it into its field.
  Level = 0.95L;
  ShowValues(true);
  CheckDlgButton(kIdSampleBox, 0);
  CheckDlgButton(kIdOneColumn, Data.OneColumn ? 1 : 0);
  CheckDlgButton(kIdTwoColumns, Data.OneColumn ? 0 : 1);
}

void TPairIntDlg::ShowValues(bool withLevel) {
  SetItemText(kIntMean, Trimmed(Window->Number(Data.MeanDifference)));
  SetItemText(kIntSd, Trimmed(Window->Number(Data.SampleSd)));
  SetItemText(kIntSize, CountText(Data.SampleSize));
  SetItemText(kIntDf, CountText(Data.Degrees));
  if (withLevel) SetItemText(kIntLevel, Trimmed(Window->Number(Level)));
  // An interval computed from earlier values would no longer match the fields, so it is blanked
  // with every refresh.
  for (int id : {231, 232, 233}) SetItemText(id, "");
}

bool TPairIntDlg::PairsUsable() const {
  return !Data.OneColumn && PairSamples{*Window, kSamplePairInt}.Usable();
}

bool TPairIntDlg::SampleShown() const {
  return PairSamples{*Window, kSamplePairInt}.Shown(Data.OneColumn);
}

MsgCode TPairIntDlg::LoadPairs() {
  const MsgCode c = PairSamples{*Window, kSamplePairInt}.Load(Data.OneColumn, Data);
  // Passing false leaves a confidence level the user has typed untouched.
  if (c == msg::Ok) ShowValues(false);
  return c;
}

void TPairIntDlg::CmForm(bool oneColumn) {
  // Same rule as in the test dialog: a shown sample keeps its form, and the buttons are reset to
  // it.
  if (Samples.On(0) && SampleShown()) oneColumn = Data.OneColumn;
  Data.OneColumn = oneColumn;
  PairSamples{*Window, kSamplePairInt}.SetForm(Samples, oneColumn);
  CheckDlgButton(kIdOneColumn, oneColumn ? 1 : 0);
  CheckDlgButton(kIdTwoColumns, oneColumn ? 0 : 1);
}

void TPairIntDlg::ComputeInterval() {
  PairedIntervalInput in;
  // LoadPairs brings Data up to date with the windows before anything is computed, so edits made
  // there since the last load are included.
  if (Samples.On(0) && SampleShown()) {
    if (const MsgCode c = LoadPairs(); c != msg::Ok) {
      IntervalResult failed;
      failed.code = c;
      ShowIntervalResult(failed, {231, 232, 233});
      return;
    }
    in.meanDifference = Field::Of(Data.MeanDifference);
    in.sd = Field::Of(Data.SampleSd);
    in.n = Field::Of(Data.SampleSize);
    in.df = Field::Of(Data.Degrees);
  } else {
    in.meanDifference = ExpressionField(*Window, GetItemText(kIntMean));
    in.sd = ExpressionField(*Window, GetItemText(kIntSd));
    in.n = CountField(GetItemText(kIntSize));
    in.df = CountField(GetItemText(kIntDf));
  }
  // The level is read from its field in both cases, since a sample does not supply one.
  in.level = ExpressionField(*Window, GetItemText(kIntLevel));
  in.listed = Listed();
  const IntervalResult r = TIntervalPaired(in);
  // Data follows only an accepted input, so a failed attempt leaves the last good values in place.
  if (r.code == msg::Ok) {
    Data.MeanDifference = in.meanDifference.value;
    Data.SampleSd = in.sd.value;
    Data.SampleSize = RoundToInt(in.n.value);
    Data.Degrees = RoundToInt(in.df.value);
  }
  ShowIntervalResult(r, {231, 232});
  if (r.code != msg::Ok) SetItemText(233, "?");
}

SampleAsk TPairIntDlg::AskSample(int) {
  return PairSamples{*Window, kSamplePairInt}.Ask(*this, {kIntMean, kIntSd, kIntSize, kIntDf},
                                                  Data.OneColumn, SavedOneColumn);
}

void TPairIntDlg::DrawSample(int, const RememberedSample& asked) {
  // The differences are centred at the mean from the field, unlike the test's, so with the
  // starting values they are drawn around 2.718.
  PairSamples{*Window, kSamplePairInt}.Draw(Data.OneColumn, static_cast<int>(asked.n), asked.mean,
                                            asked.sd);
}

// A failing code is not shown at this point; ComputeInterval loads again and reports it while the
// sample is shown.
void TPairIntDlg::SampleReady(int, bool) {
  // The fields follow the samples; the interval waits for its button.
  LoadPairs();
}

RememberedSample TPairIntDlg::SampleLeft(int) {
  // Must be stored as the box goes off, because CmForm may change Data.OneColumn before the box is
  // checked again.
  SavedOneColumn = Data.OneColumn;
  return PairSamples{*Window, kSamplePairInt}.Left(*this, {kIntMean, kIntSd, kIntSize, kIntDf},
                                                   Data);
}
