#pragma once
// The test and interval dialogs of the Student t window: the t tests for
// one mean, two means and paired observations, and the t intervals for two
// means and paired observations (the one-mean interval is the t form of
// TConfDlg). Each can take its data from sample-data windows of the window;
// the computing is the inference core's.
#include <array>

#include "probability/contwin_dialogs.h"

class TStudWin;

// Sample numbers of the t window.
inline constexpr int kSampleTTest = 0;
inline constexpr int kSampleT2Test1 = 1;
inline constexpr int kSampleT2Int1 = 3;
inline constexpr int kSampleTInt = 5;
inline constexpr int kSamplePairTest = 6;  // 6, 7 the two columns, 8 the differences
inline constexpr int kSamplePairInt = 9;   // 9, 10 the two columns, 11 the differences

inline constexpr int kIdPooled = 275;
inline constexpr int kIdPooledInterval = 273;
inline constexpr int kIdOneColumn = 251;
inline constexpr int kIdTwoColumns = 252;

// The checks of a t sample box before a sample is drawn: its centre and
// spread, then the window slots and the size (a t sample needs two values
// for a degree of freedom); the values when they pass.
MsgCode CheckTSample(const Field& centre, const Field& sd, const Field& n, bool exists, Real* m,
                     Real* s, Real* size);

// What the fields of a t sample box (ids: mean, sd, size, df) ask for; a
// sample has n - 1 degrees of freedom, whatever was typed before.
SampleAsk AskTSample(TContWin& w, ui::Dialog& dlg, const int (&ids)[4], bool exists);

// What a box remembers of the sample it puts away: the sample as its fields
// now show it, so that checking the box again with the fields unchanged
// brings that sample back; the sample drawn when the fields no longer read.
RememberedSample ShownSample(TContWin& w, const std::string& mean, const std::string& sd,
                             const std::string& size, const RememberedSample& drawn);

// t test for one mean (TTEST, sample window 0). Its degrees of freedom are
// always n - 1: the field shows them and cannot be typed.
class TTTestDlg : public TL2RDlg, public SampleSource {
 public:
  explicit TTTestDlg(TStudWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void Test(int mode) override;
  void CmSampleBox() { Samples.Click(0); }
  // The sample's statistics, at full precision, into the fields; the code
  // of a sample without values.
  MsgCode LoadSample();
  void ShowSampleFields();

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  RememberedSample SampleLeft(int i) override;

  Real PopMean = 0, SampleMean = 0, SampleSd = 1, SampleSize = 10, Degrees = 9;
};

// t test for two means, pooled or separate variances (T2TEST, sample
// windows 1 and 2).
class TT2TestDlg : public TL2RDlg, public SampleSource {
 public:
  explicit TT2TestDlg(TStudWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void Test(int mode) override;
  void CmSampleBox1() { Samples.Click(0); }
  void CmSampleBox2() { Samples.Click(1); }
  void CmPooled() { Test(Window->Tails + 100); }
  MsgCode LoadSample(int i);
  void ShowSampleFields(int which);

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  RememberedSample SampleLeft(int i) override;

  std::array<Real, 2> Means{0, 0}, Sds{1, 1}, Sizes{10, 10}, Dfs{9, 9};
};

// t interval for two means, pooled or separate variances (T2INT, sample
// windows 3 and 4).
class TSCon2Dlg : public TCalcIntDlg, public SampleSource {
 public:
  explicit TSCon2Dlg(TStudWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void ComputeInterval() override;
  void ShowValues(bool withLevel) override;
  void CmSampleBox1() { Samples.Click(0); }
  void CmSampleBox2() { Samples.Click(1); }
  void SetDefaults();
  void ShowSampleFields(int which);
  MsgCode LoadSample(int i);

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  RememberedSample SampleLeft(int i) override;

  std::array<Real, 2> Means{}, Sds{}, Sizes{}, Dfs{};
};

// The paired dialogs' data: a mean difference, its standard deviation and
// size typed in, or sample windows in one of two forms (one column of
// differences, or two columns paired cell by cell).
struct PairedData {
  Real MeanDifference = 0, SampleSd = 1, SampleSize = 2, Degrees = 1;
  bool OneColumn = false;
};

// t test for paired observations (TPAIRS, sample windows 6, 7, 8).
class TTPairsDlg : public TL2RDlg, public SampleSource {
 public:
  TTPairsDlg(TStudWin* window, bool oneColumn);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void Test(int mode) override;
  void CmSampleBox() { Samples.Click(0); }
  void CmOne() { CmForm(true); }
  void CmTwo() { CmForm(false); }
  void CmForm(bool oneColumn);
  MsgCode LoadPairs();
  bool PairsUsable() const;
  bool SampleShown() const;
  void ShowSampleFields();

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  RememberedSample SampleLeft(int i) override;

  PairedData Data{2.318L, 4.849L, 25, 24, false};
  bool SavedOneColumn = false;
};

// t interval for paired observations (TPAIRINT, sample windows 9, 10, 11).
class TPairIntDlg : public TCalcIntDlg, public SampleSource {
 public:
  TPairIntDlg(TStudWin* window, bool oneColumn);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void ComputeInterval() override;
  void ShowValues(bool withLevel) override;
  void CmSampleBox() { Samples.Click(0); }
  void CmOne() { CmForm(true); }
  void CmTwo() { CmForm(false); }
  void CmForm(bool oneColumn);
  MsgCode LoadPairs();
  bool PairsUsable() const;
  bool SampleShown() const;

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  RememberedSample SampleLeft(int i) override;

  PairedData Data{2.718L, 1.414L, 81, 80, false};
  bool SavedOneColumn = false;
};
