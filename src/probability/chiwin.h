#pragma once
// The chi-square distribution window: the density with k degrees of
// freedom, its table and x range, the calculator of tail probabilities and
// critical values, the chi-square test of a variance and the interval for
// a variance with their sample-data windows, and an example contingency
// table opened in a data window (Calc > Analysis).
#include <memory>
#include <string_view>

#include "probability/contwin.h"
#include "probability/contwin_dialogs.h"

class TUniWinX;
class TChiSWin;

inline constexpr int kCmChiProbabilities = 579;
inline constexpr int kCmChiAnalysis = 640;
inline constexpr int kCmChiTest = 660;
inline constexpr int kCmChiInterval = 661;

// Sample numbers of the chi-square window.
inline constexpr int kSampleChiTest = 0;
inline constexpr int kSampleChiInterval = 5;

// The calculator (CALCBOX): P(X > x) and the x with an upper tail of α.
class TChiSDlg : public TContProbDlg {
 public:
  explicit TChiSDlg(TChiSWin* window);
  void SetupWindow() override;
  CalcResult ComputeProbability() override;
  CalcResult ComputeCritical() override;

 private:
  TChiSWin* chi_;
};

// The test of a variance (CHITEST): χ² = df s²/σ².
class TChiTestDlg : public TL2RDlg, public SampleSource {
 public:
  explicit TChiTestDlg(TChiSWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void Test(int mode) override;
  void CmSampleBox() { Samples.Click(0); }
  // The sample's statistics, at full precision, into the fields; the code
  // of statistics that cannot be formed (the fields keep their values).
  MsgCode LoadSample();
  void ShowSampleFields();

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  void SampleLeaving(int i) override;
  RememberedSample SampleLeft(int i) override;

  Real PopVariance = 4.55L, SampleVariance = 6.7L;
  std::int32_t Degrees = 29;
};

// The interval for a variance (CHIINT).
class TChiIntDlg : public TCalcIntDlg, public SampleSource {
 public:
  explicit TChiIntDlg(TChiSWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void ComputeInterval() override;
  void ShowValues(bool withLevel) override;
  void CmSampleBox() { Samples.Click(0); }
  MsgCode LoadSample();

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  void SampleLeaving(int i) override;
  RememberedSample SampleLeft(int i) override;

  Real SampleVariance = 4.55L;
  std::int32_t Degrees = 29;
  int SampleNumber = kSampleChiInterval;
};

class TChiSWin : public TContWin {
 public:
  TChiSWin(ui::Window* parent, std::string_view title);
  ~TChiSWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  Real Density(Real x) override;
  void ApplyParameters() override;
  CurveSpec Curve() const override;
  void SetCurve(const CurveSpec& curve) override;
  void ComputeXRange() override;
  void LayoutCurve() override;
  void SetupWindow() override;
  void Destroy() override;
  // The example's data window asks to save the user's edits first.
  bool CanClose() override;
  void EditParameters() override;
  void UpdateFromSample(int code) override;
  void CmCalcCommand(int index) override;

  void CmProbabilities();
  void CmAnalysis();
  // The example table into the analysis window (made on first use): table
  // B when formB, else table A; a code when the window cannot be made.
  MsgCode ShowAnalysis(bool formB);

  // ln(2^(k/2) Γ(k/2)) and the x below which the density is negligible.
  Real ChiLogConstant = 0;
  Real ChiLowerCut = 0;
  TUniWinX* AnalysisWindow = nullptr;
  std::unique_ptr<TChiSDlg> CalcDlg;
  std::unique_ptr<TChiTestDlg> TestDlg;
  std::unique_ptr<TChiIntDlg> IntervalDlg;
};
