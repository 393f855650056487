#pragma once
// The Student t distribution window: the density with a real number of
// degrees of freedom, its table, its x range and its calculator of tail
// probabilities and critical values.
#include <cstdint>
#include <memory>
#include <string_view>

#include "probability/contwin.h"
#include "probability/contwin_dialogs.h"
#include "probability/twin_dialogs.h"

inline constexpr int kCmStudProbabilities = 579;

class TStudWin;
class TConfDlg;

// The calculator (CALCBOX): P(T > x) and the t with an upper tail of α.
class TStudDlg : public TContProbDlg {
 public:
  explicit TStudDlg(TStudWin* window);
  void SetupWindow() override;
  CalcResult ComputeProbability() override;
  CalcResult ComputeCritical() override;

 private:
  TStudWin* stud_;
};

class TStudWin : public TContWin {
 public:
  TStudWin(ui::Window* parent, std::string_view title);
  ~TStudWin() override;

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
  void EditParameters() override;
  void UpdateFromSample(int code) override;
  void CmCalcCommand(int index) override;

  void CmProbabilities();
  // Half the width of the view: 10 for ν = 1, approaching 5 for large ν.
  static Real ViewHalfWidth(Real nu) { return (5 * nu + 15) / (nu + 1); }

  std::unique_ptr<TStudDlg> CalcDlg;
  std::unique_ptr<TTTestDlg> TestDlg;
  std::unique_ptr<TT2TestDlg> Test2Dlg;
  std::unique_ptr<TTPairsDlg> PairsDlg;
  std::unique_ptr<TConfDlg> MeanIntervalDlg;
  std::unique_ptr<TSCon2Dlg> Interval2Dlg;
  std::unique_ptr<TPairIntDlg> PairIntervalDlg;
  // The remembered forms of the paired dialogs: 1 the interval uses one
  // column of differences, 2 the test does.
  std::int32_t PairForms = 0;

 private:
  void CancelTests(const void* keep);
  void CancelIntervals(const void* keep);
};
