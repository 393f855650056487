#pragma once
// The normal distribution window: the normal curve with its Greek scale,
// Calc > Quantiles, the calculator, the four Z tests and the four Z and
// proportion intervals; and the normal-sample demonstration, which shows
// the curve of the mean of n observations beside it.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "probability/contwin.h"
#include "probability/contwin_dialogs.h"

inline constexpr int kCmNormProbabilities = 579;
inline constexpr int kCmNormQuantiles = 524;
inline constexpr int kCmNormGreekCodes = 624;

// Sample numbers of the normal window.
inline constexpr int kSampleZTest = 0;
inline constexpr int kSampleZ2Test1 = 1;
inline constexpr int kSampleZ2Test2 = 2;
inline constexpr int kSampleZ2Int1 = 3;
inline constexpr int kSampleZ2Int2 = 4;
inline constexpr int kSampleZInt = 5;

class TNormWin;

// The calculator (NORMBOX).
class TNormDlg : public TContProbDlg {
 public:
  explicit TNormDlg(TNormWin* window);
  void ShowParameters() override;
  CalcResult ComputeProbability() override;
  CalcResult ComputeCritical() override;
};

// Z test for one mean (ZTEST).
class TZTestDlg : public TL2RDlg, public SampleSource {
 public:
  explicit TZTestDlg(TNormWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void Test(int mode) override;
  void CmSampleBox() { Samples.Click(0); }
  // The sample's statistics, kept at full precision, into the fields.
  void LoadFromSample();

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  // What the sample was drawn from, so checking the box again reshows it.
  RememberedSample SampleLeft(int i) override;

  // The statistics of the sample last loaded.
  Real SampleMean = 0, SampleN = 0, SampleMu = 0, SampleSigma = 0;
};

// Z test for two means (Z2TEST).
class TZ2TestDlg : public TL2RDlg, public SampleSource {
 public:
  explicit TZ2TestDlg(TNormWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void Test(int mode) override;
  void CmSampleBox1() { Samples.Click(0); }
  void CmSampleBox2() { Samples.Click(1); }
  void LoadSample(int i);

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  RememberedSample SampleLeft(int i) override;

  std::array<Real, 2> SampleMean{}, SampleN{}, SampleSigma{};
};

// Z test for one proportion (PROP).
class TPropDlg : public TL2RDlg {
 public:
  explicit TPropDlg(TNormWin* window);
  void SetupWindow() override;
  void Test(int mode) override;
};

// Z test for two proportions (PROP2).
class TProp2Dlg : public TL2RDlg {
 public:
  explicit TProp2Dlg(TNormWin* window);
  void SetupWindow() override;
  void Test(int mode) override;
};

// Z interval for one proportion (SUCC1).
class TSuccDlg : public TCalcIntDlg {
 public:
  explicit TSuccDlg(TNormWin* window);
  void SetupWindow() override;
  void ComputeInterval() override;
  void ShowValues(bool withLevel) override;
};

// Z interval for two proportions (SUCC2).
class TSucc2Dlg : public TCalcIntDlg {
 public:
  explicit TSucc2Dlg(TNormWin* window);
  void SetupWindow() override;
  void ComputeInterval() override;
  void ShowValues(bool withLevel) override;
};

// Z interval for one mean (ZINT); its t form (zVersion false) shows the
// degrees of freedom and draws its samples from the t distribution.
class TConfDlg : public TCalcIntDlg, public SampleSource {
 public:
  explicit TConfDlg(TNormWin* window);
  TConfDlg(TContWin* window, std::string_view templateName, bool zVersion, int sampleNumber);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void ComputeInterval() override;
  void ComputeTInterval();
  void ShowValues(bool withLevel) override;
  void CmSampleBox() { Samples.Click(0); }
  void LoadFromSample();

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  RememberedSample SampleLeft(int i) override;

  bool ZVersion = true;
  int SampleNumber = kSampleZInt;
  Real Mean = 12.34L, Sd = 3.46L, N = 81;
};

// Z interval for two means (Z2INT).
class TConf2Dlg : public TCalcIntDlg, public SampleSource {
 public:
  explicit TConf2Dlg(TNormWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void ComputeInterval() override;
  void ShowValues(bool withLevel) override;
  void CmSampleBox1() { Samples.Click(0); }
  void CmSampleBox2() { Samples.Click(1); }
  void LoadSample(int i);
  void ShowSampleFields(int i);

  SampleAsk AskSample(int i) override;
  void DrawSample(int i, const RememberedSample& asked) override;
  void SampleReady(int i, bool drawn) override;
  RememberedSample SampleLeft(int i) override;

  std::array<Real, 2> Means{4.183L, 3.011L}, Sds{0.479L, 0.959L}, Ns{10, 13};
};

class TNormWin : public TContWin {
 public:
  TNormWin(ui::Window* parent, std::string_view title);
  ~TNormWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  Real Density(Real x) override;
  void ApplyParameters() override;
  CurveSpec Curve() const override;
  void SetCurve(const CurveSpec& curve) override;
  void ComputeXRange() override;
  void LayoutCurve() override;
  void AlignTicksToParameters() override;
  bool DrawXTickLabel(ui::DC& dc, Point2 p, bool onBorder, ColorRef textColor, int mode,
                      const ColorRef* background) override;
  void SetupWindow() override;
  void Destroy() override;
  void UpdateFromSample(int code) override;
  void EditParameters() override;
  void CmCalcCommand(int index) override;

  void CmProbabilities();
  void CmQuantiles();
  void CmGreekCodes();
  // The Greek label of x: mu, mu+sigma, mu-2sigma ... in the two codes.
  std::string GreekLabel(Real x) const;

  std::int32_t QuantileCount = 20;
  std::unique_ptr<TNormDlg> NormDlg;
  std::unique_ptr<TZTestDlg> ZTestDlg;
  std::unique_ptr<TPropDlg> PropDlg;
  std::unique_ptr<TZ2TestDlg> Z2TestDlg;
  std::unique_ptr<TProp2Dlg> Prop2Dlg;
  std::unique_ptr<TSuccDlg> Succ1Dlg;
  std::unique_ptr<TSucc2Dlg> Succ2Dlg;
  std::unique_ptr<TConfDlg> ZIntDlg;
  std::unique_ptr<TConf2Dlg> Z2IntDlg;
  std::string menuName = "NORMMENU";

 protected:
  void CloseTests(const void* keep);
  void CloseIntervals(const void* keep);
};

class TNormDemoWin;

// The demonstration's parameters (MUSIGSZ).
class TNormParamDlg : public TDlg {
 public:
  explicit TNormParamDlg(TNormDemoWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmOk() override {}
  void CmCancel() override { Hide(); }
  void CmApply();

 private:
  TNormDemoWin* window_;
};

class TNormDemoWin : public TNormWin {
 public:
  TNormDemoWin(ui::Window* parent, std::string_view title);
  ~TNormDemoWin() override;
  void LayoutCurve() override;
  void EditParameters() override;
  void Destroy() override;
  std::unique_ptr<TNormParamDlg> ParamDlg;
};
