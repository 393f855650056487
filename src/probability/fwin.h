#pragma once
// The F distribution window: the density with (m, n) degrees of freedom,
// its table and x range, the calculator of tail probabilities and critical
// values, the F test for the equality of two variances with its two
// sample-data windows, and an example data set for the one-way analysis of
// variance opened in a data window (Calc > One-way ANOVA).
#include <array>
#include <memory>
#include <string_view>

#include "probability/contwin.h"
#include "probability/contwin_dialogs.h"

class TUniWinX;
class TFDisWin;

inline constexpr int kCmFProbabilities = 579;
inline constexpr int kCmFAnova = 653;
inline constexpr int kCmFTest = 660;

// The sample windows of the F test: 0 and 1.
inline constexpr int kSampleFTest1 = 0;

// The calculator (CALCBOX): P(F > x) and the x with an upper tail of α.
class TFCalcDlg : public TContProbDlg {
 public:
  explicit TFCalcDlg(TFDisWin* window);
  void SetupWindow() override;
  CalcResult ComputeProbability() override;
  CalcResult ComputeCritical() override;

 private:
  TFDisWin* f_;
};

// The F test for the equality of two variances (FTEST): F = s1²/s2².
class TFTestDlg : public TL2RDlg, public SampleSource {
 public:
  explicit TFTestDlg(TFDisWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void Test(int mode) override;
  void CmSampleBox1() { Samples.Click(0); }
  void CmSampleBox2() { Samples.Click(1); }
  // Sample i's statistics, at full precision, into its fields; the code of
  // statistics that cannot be formed (the fields keep their values).
  MsgCode LoadSample(int i);
  // The fields of sample i, or of both for -1.
  void ShowSampleFields(int which);

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  void SampleLeaving(int i) override;
  RememberedSample SampleLeft(int i) override;

  std::array<Real, 2> Variance{3.65L, 1.88L};
  std::array<std::int32_t, 2> Df{37, 29};
};

class TFDisWin : public TContWin {
 public:
  TFDisWin(ui::Window* parent, std::string_view title);
  ~TFDisWin() override;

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
  void CmAnova();
  // The example data into the ANOVA window (made on first use): form B
  // (value and group) when formB, else form A (one group per column).
  MsgCode ShowAnova(bool formB);
  // The right end of the view: where the density falls below a small
  // part of the peak, found by bisection on [1, 50].
  Real ViewRight() const;

  // lnΓ((m+n)/2) - lnΓ(m/2) - lnΓ(n/2), which the tail integration uses.
  Real FGammaLogRatio = 0;
  TUniWinX* AnovaWindow = nullptr;
  std::unique_ptr<TFCalcDlg> CalcDlg;
  std::unique_ptr<TFTestDlg> TestDlg;
};
