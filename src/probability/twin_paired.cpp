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

constexpr int kStrPaired = 367;
constexpr int kFillStudent = static_cast<int>(SampleFillKind::Student);
// A two-column form needs room for two windows.
constexpr int kSlotsTwoColumns = 10;

std::string CountText(Real n) {
  return std::to_string(static_cast<long long>(n));
}

TSampWin* SampleAt(TContWin& w, int k) {
  return w.SampleWindows[static_cast<std::size_t>(k)];
}

// The sample windows of a paired dialog whose windows start at `first`:
// first and first + 1 the two columns, first + 2 the column of differences.
struct PairSamples {
  TContWin& w;
  int first;

  int OneColumnWindow() const { return first + 2; }

  bool Usable() const {
    for (int k : {first, first + 1}) {
      const TSampWin* s = SampleAt(w, k);
      // Pairs are cell by cell: every cell of both windows is data.
      if (!s || s->active.Grouped || s->active.OneColumn || s->active.RestrictionColumn >= 0)
        return false;
    }
    const DataMatrix& a = SampleAt(w, first)->Table();
    const DataMatrix& b = SampleAt(w, first + 1)->Table();
    return a.Rows() == b.Rows() && a.Cols() == b.Cols();
  }

  bool Shown(bool oneColumn) const {
    return oneColumn ? w.SampleVisible(OneColumnWindow()) : w.SampleVisible(first);
  }

  // The statistics of the form's windows into d.
  MsgCode Load(bool oneColumn, PairedData& d) const {
    if (oneColumn) {
      TSampWin* s = SampleAt(w, OneColumnWindow());
      if (!s) return msg::Ok;
      if (const MsgCode c = s->ComputeSummaryStats(); c != msg::Ok) return c;
      // The active values, which are the cells while no row is restricted.
      d.SampleSize = s->Stats().Count;
      d.Degrees = d.SampleSize - 1;
      d.MeanDifference = s->Stats().Mean;
      d.SampleSd = s->Stats().SdN1;
      return msg::Ok;
    }
    if (!Usable()) return msg::Inconsistent;
    const auto cells = [](const DataMatrix& m) {
      std::vector<Real> v;
      v.reserve(static_cast<std::size_t>(m.Rows()) * m.Cols());
      for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Cols(); ++c) v.push_back(m.At(r, c));
      return v;
    };
    const PairedStats p = PairedDifferences(cells(SampleAt(w, first)->Table()),
                                            cells(SampleAt(w, first + 1)->Table()));
    if (p.code != msg::Ok) return p.code;
    d.SampleSize = p.n;
    d.Degrees = p.df;
    d.MeanDifference = p.meanDifference;
    d.SampleSd = p.sd;
    return msg::Ok;
  }

  bool MayHide() const {
    for (int k = first; k < first + 3; ++k)
      if (!w.SampleMayHide(k)) return false;
    return true;
  }

  bool MayClose() const {
    for (int k = first; k < first + 3; ++k)
      if (!w.SampleMayClose(k)) return false;
    return true;
  }

  void HideAll() const {
    for (int k = first; k < first + 3; ++k) w.HideSample(k);
  }

  // The checks of the box: the typed values, then the window slots and
  // the size. A sample needs two pairs for a degree of freedom.
  MsgCode Check(const Field f[4], bool oneColumn, Real* d, Real* s, Real* n) const {
    for (int i = 0; i < 4; ++i)
      if (f[i].code != msg::Ok) return f[i].code;
    if (!std::isfinite(f[0].value) || !std::isfinite(f[1].value)) return msg::TooLarge;
    if (f[1].value < 0) return msg::PositiveValue;
    if (f[1].value < SmallTolerance) return msg::NotEnoughVariation;
    const bool exists = SampleAt(w, oneColumn ? OneColumnWindow() : first) != nullptr;
    const MsgCode c = CheckSampleBox(f[2].value, 2, exists, CountFreeSlots(),
                                     oneColumn ? kSampleSlotsNeeded : kSlotsTwoColumns);
    if (c != msg::Ok) return c;
    *d = f[0].value;
    *s = f[1].value;
    *n = RoundToInt(f[2].value);
    return msg::Ok;
  }

  // New samples of the form, centred at `centre` (the test's hypothesis 0,
  // or the interval's d̄), whose differences have the standard deviation s.
  void Draw(bool oneColumn, int n, Real centre, Real s) const {
    const std::string caption = ui::LoadString(kStrPaired);
    const std::vector<SampleFill> fills = PairedSampleFills(oneColumn, n, centre, s);
    if (oneColumn) {
      w.DrawNewSample(OneColumnWindow(), caption, n, fills[0].centre, fills[0].sd, kFillStudent);
      return;
    }
    for (int i = 0; i < 2; ++i)
      w.DrawNewSample(first + i, caption + (i == 0 ? " #1" : " #2"), n, fills[i].centre,
                      fills[i].sd, kFillStudent);
  }

  void Reshow(bool oneColumn) const {
    if (oneColumn) {
      w.ReshowSample(OneColumnWindow());
      return;
    }
    w.ReshowSample(first);
    w.ReshowSample(first + 1);
  }

  void Hide(bool oneColumn) const {
    if (oneColumn) {
      w.HideSample(OneColumnWindow());
      return;
    }
    w.HideSample(first);
    w.HideSample(first + 1);
  }

  // Hides the samples and opens the dialog's fields (ids: mean, sd, size,
  // df) to typing again. What the fields show is remembered (the form's
  // values when they cannot be read), so that checking the box again with
  // the fields unchanged brings these samples back.
  void Release(ui::Dialog& dlg, const int (&ids)[4], const PairedData& data,
               RememberedSample& saved, bool& savedOneColumn) const {
    Hide(data.OneColumn);
    ReadOnly(dlg, {ids[0], ids[1], ids[2], ids[3]}, false);
    Real d = data.MeanDifference, s = data.SampleSd, n = data.SampleSize;
    const Field f[4] = {ExpressionField(w, dlg.GetItemText(ids[0])),
                        ExpressionField(w, dlg.GetItemText(ids[1])),
                        CountField(dlg.GetItemText(ids[2])), CountField(dlg.GetItemText(ids[3]))};
    if (Check(f, data.OneColumn, &d, &s, &n) != msg::Ok)
      d = data.MeanDifference, s = data.SampleSd, n = data.SampleSize;
    saved = {d, s, n};
    savedOneColumn = data.OneColumn;
  }
};

}  // namespace

// --- TTPairsDlg ---

namespace {
constexpr int kTestMean = 212, kTestSd = 213, kTestSize = 214, kTestDf = 211;
}  // namespace

TTPairsDlg::TTPairsDlg(TStudWin* window, bool oneColumn) : TL2RDlg(window, "TPAIRS") {
  Data.OneColumn = oneColumn;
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
  SampleOn = false;
  CheckDlgButton(kIdOneColumn, Data.OneColumn ? 1 : 0);
  CheckDlgButton(kIdTwoColumns, Data.OneColumn ? 0 : 1);
  SetItemText(215, "0.05");
  ShowSampleFields();
  Test(101);
}

void TTPairsDlg::ShowSampleFields() {
  SetItemText(kTestMean, Trimmed(Window->Number(Data.MeanDifference)));
  SetItemText(kTestSd, Trimmed(Window->Number(Data.SampleSd)));
  SetItemText(kTestSize, CountText(Data.SampleSize));
  SetItemText(kTestDf, CountText(Data.Degrees));
}

bool TTPairsDlg::PairsUsable() const {
  return !Data.OneColumn && PairSamples{*Window, kSamplePairTest}.Usable();
}

bool TTPairsDlg::SampleShown() const {
  return PairSamples{*Window, kSamplePairTest}.Shown(Data.OneColumn);
}

MsgCode TTPairsDlg::LoadPairs() {
  const MsgCode c = PairSamples{*Window, kSamplePairTest}.Load(Data.OneColumn, Data);
  if (c == msg::Ok) ShowSampleFields();
  return c;
}

void TTPairsDlg::CmForm(bool oneColumn) {
  if (SampleOn && SampleShown()) oneColumn = Data.OneColumn;
  Data.OneColumn = oneColumn;
  CheckDlgButton(kIdOneColumn, oneColumn ? 1 : 0);
  CheckDlgButton(kIdTwoColumns, oneColumn ? 0 : 1);
}

void TTPairsDlg::Test(int mode) {
  PairedTestInput in;
  if (SampleOn && SampleShown()) {
    if (const MsgCode c = LoadPairs(); c != msg::Ok) {
      TestResult failed;
      failed.code = c;
      ShowTestResult(failed, mode, {231, 232});
      return;
    }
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
  if (r.code == msg::Ok) {
    Data.MeanDifference = in.meanDifference.value;
    Data.SampleSd = in.sd.value;
    Data.SampleSize = RoundToInt(in.n.value);
    Data.Degrees = RoundToInt(in.df.value);
  }
  ShowTestResult(r, mode, {231, 232});
}

void TTPairsDlg::CmSampleBox() {
  const PairSamples samples{*Window, kSamplePairTest};
  if (IsDlgButtonChecked(kIdSampleBox)) {
    const Field f[4] = {ExpressionField(*Window, GetItemText(kTestMean)),
                        ExpressionField(*Window, GetItemText(kTestSd)),
                        CountField(GetItemText(kTestSize)), CountField(GetItemText(kTestDf))};
    Real d = 0, s = 0, n = 0;
    const MsgCode code = samples.Check(f, Data.OneColumn, &d, &s, &n);
    if (code != msg::Ok) {
      CheckDlgButton(kIdSampleBox, 0);
      Window->ShowMsg(code);
      return;
    }
    ReadOnly(*this, {kTestMean, kTestSd, kTestSize, kTestDf}, true);
    // A sample has n - 1 degrees of freedom, whatever was typed before.
    SetItemText(kTestDf, CountText(n - 1));
    SampleOn = true;
    const bool exists =
        SampleAt(*Window, Data.OneColumn ? samples.OneColumnWindow() : kSamplePairTest) != nullptr;
    if (exists && Saved.Matches(d, s, n) && SavedOneColumn == Data.OneColumn) {
      samples.Reshow(Data.OneColumn);
      LoadPairs();
      return;
    }
    // The differences of the hypothesis: centred at 0.
    samples.Draw(Data.OneColumn, static_cast<int>(n), 0, s);
    Test(Window->Tails + 100);
    return;
  }
  if (!samples.MayHide()) {
    CheckDlgButton(kIdSampleBox, 1);
    return;
  }
  ReleaseSample();
}

void TTPairsDlg::ReleaseSample() {
  PairSamples{*Window, kSamplePairTest}.Release(*this, {kTestMean, kTestSd, kTestSize, kTestDf},
                                                Data, Saved, SavedOneColumn);
  SampleOn = false;
}

void TTPairsDlg::CmCancel() {
  const PairSamples samples{*Window, kSamplePairTest};
  if (SampleOn) {
    if (!samples.MayHide()) return;
    ReleaseSample();
    CheckDlgButton(kIdSampleBox, 0);
  }
  samples.HideAll();
  TL2RDlg::CmCancel();
}

bool TTPairsDlg::CanClose() {
  if (!PairSamples{*Window, kSamplePairTest}.MayClose()) return false;
  return TL2RDlg::CanClose();
}

void TTPairsDlg::Destroy() {
  PairSamples{*Window, kSamplePairTest}.HideAll();
  TL2RDlg::Destroy();
}

// --- TPairIntDlg ---

namespace {
constexpr int kIntMean = 211, kIntSd = 212, kIntSize = 213, kIntDf = 215, kIntLevel = 214;
}  // namespace

TPairIntDlg::TPairIntDlg(TStudWin* window, bool oneColumn) : TCalcIntDlg(window, "TPAIRINT") {
  Data.OneColumn = oneColumn;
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
  Level = 0.95L;
  ShowValues(true);
  CheckDlgButton(kIdSampleBox, 0);
  SampleOn = false;
  CheckDlgButton(kIdOneColumn, Data.OneColumn ? 1 : 0);
  CheckDlgButton(kIdTwoColumns, Data.OneColumn ? 0 : 1);
}

void TPairIntDlg::ShowValues(bool withLevel) {
  SetItemText(kIntMean, Trimmed(Window->Number(Data.MeanDifference)));
  SetItemText(kIntSd, Trimmed(Window->Number(Data.SampleSd)));
  SetItemText(kIntSize, CountText(Data.SampleSize));
  SetItemText(kIntDf, CountText(Data.Degrees));
  if (withLevel) SetItemText(kIntLevel, Trimmed(Window->Number(Level)));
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
  if (c == msg::Ok) ShowValues(false);
  return c;
}

void TPairIntDlg::CmForm(bool oneColumn) {
  if (SampleOn && SampleShown()) oneColumn = Data.OneColumn;
  Data.OneColumn = oneColumn;
  CheckDlgButton(kIdOneColumn, oneColumn ? 1 : 0);
  CheckDlgButton(kIdTwoColumns, oneColumn ? 0 : 1);
}

void TPairIntDlg::ComputeInterval() {
  PairedIntervalInput in;
  if (SampleOn && SampleShown()) {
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
  in.level = ExpressionField(*Window, GetItemText(kIntLevel));
  in.listed = Listed();
  const IntervalResult r = TIntervalPaired(in);
  if (r.code == msg::Ok) {
    Data.MeanDifference = in.meanDifference.value;
    Data.SampleSd = in.sd.value;
    Data.SampleSize = RoundToInt(in.n.value);
    Data.Degrees = RoundToInt(in.df.value);
  }
  ShowIntervalResult(r, {231, 232});
  if (r.code != msg::Ok) SetItemText(233, "?");
}

void TPairIntDlg::CmSampleBox() {
  const PairSamples samples{*Window, kSamplePairInt};
  if (IsDlgButtonChecked(kIdSampleBox)) {
    const Field f[4] = {ExpressionField(*Window, GetItemText(kIntMean)),
                        ExpressionField(*Window, GetItemText(kIntSd)),
                        CountField(GetItemText(kIntSize)), CountField(GetItemText(kIntDf))};
    Real d = 0, s = 0, n = 0;
    const MsgCode code = samples.Check(f, Data.OneColumn, &d, &s, &n);
    if (code != msg::Ok) {
      CheckDlgButton(kIdSampleBox, 0);
      Window->ShowMsg(code);
      return;
    }
    ReadOnly(*this, {kIntMean, kIntSd, kIntSize, kIntDf}, true);
    SetItemText(kIntDf, CountText(n - 1));
    SampleOn = true;
    const bool exists =
        SampleAt(*Window, Data.OneColumn ? samples.OneColumnWindow() : kSamplePairInt) != nullptr;
    if (exists && Saved.Matches(d, s, n) && SavedOneColumn == Data.OneColumn)
      samples.Reshow(Data.OneColumn);
    else
      samples.Draw(Data.OneColumn, static_cast<int>(n), d, s);
    // The fields follow the samples; the interval waits for its button.
    LoadPairs();
    return;
  }
  if (!samples.MayHide()) {
    CheckDlgButton(kIdSampleBox, 1);
    return;
  }
  ReleaseSample();
}

void TPairIntDlg::ReleaseSample() {
  PairSamples{*Window, kSamplePairInt}.Release(*this, {kIntMean, kIntSd, kIntSize, kIntDf}, Data,
                                               Saved, SavedOneColumn);
  SampleOn = false;
}

void TPairIntDlg::CmCancel() {
  const PairSamples samples{*Window, kSamplePairInt};
  if (SampleOn) {
    if (!samples.MayHide()) return;
    ReleaseSample();
    CheckDlgButton(kIdSampleBox, 0);
  }
  samples.HideAll();
  TCalcIntDlg::CmCancel();
}

bool TPairIntDlg::CanClose() {
  if (!PairSamples{*Window, kSamplePairInt}.MayClose()) return false;
  return TCalcIntDlg::CanClose();
}

void TPairIntDlg::Destroy() {
  PairSamples{*Window, kSamplePairInt}.HideAll();
  TCalcIntDlg::Destroy();
}
