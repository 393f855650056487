#pragma once
// The dialog bases of the continuous distribution windows: the probability
// calculator, the significance test with its three tail buttons, the
// confidence interval with its list and interval window, the grid dialog
// with the Greek scale, and the sample-data window.
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/dialogs.h"
#include "inference/intervals.h"
#include "inference/tests.h"
#include "onevar/boxwin.h"
#include "onevar/tuniwin.h"
#include "probability/contwin.h"

// A window's dialog made on first use, then shown; null when it cannot be made.
template <class D, class... Args>
D* OpenDialog(std::unique_ptr<D>& dlg, Args&&... args) {
  if (!dlg) {
    dlg = std::make_unique<D>(std::forward<Args>(args)...);
    if (!dlg->Create()) {
      dlg.reset();
      return nullptr;
    }
  }
  dlg->Show();
  return dlg.get();
}

// A window's dialog put away, its own windows with it.
template <class D>
void DropDialog(std::unique_ptr<D>& dlg) {
  if (!dlg) return;
  if (dlg->IsCreated()) dlg->Destroy();
  dlg.reset();
}

// Control ids shared by the dialogs.
inline constexpr int kIdTestLeft = 616;
inline constexpr int kIdTestTwo = 617;
inline constexpr int kIdTestRight = 618;
inline constexpr int kIdSeeCritical = 274;
inline constexpr int kIdSampleBox = 271;
inline constexpr int kIdSampleBox2 = 272;
inline constexpr int kIdInterval = 91;
inline constexpr int kIdClear = 356;
inline constexpr int kIdCalcProbability = 621;
inline constexpr int kIdCalcCritical = 625;
inline constexpr int kIdCalcParameters = 623;
inline constexpr int kIdApply = 91;

// A number's text without its leading blanks, as the fields show it.
std::string Trimmed(std::string s);
// The dialog's fields ids made read-only (on) or editable.
void ReadOnly(ui::Dialog& d, std::initializer_list<int> ids, bool on);

// The probability calculator: low (and high) x, the significance level,
// the two results. The derived dialogs compute.
class TContProbDlg : public TDlg {
 public:
  TContProbDlg(TContWin* window, std::string_view templateName);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmCancel() override;
  void CmOk() override {}
  virtual void CmCriticalValue() {}
  virtual void CmProbability() {}
  virtual void ShowParameters();
  void CmParameters();

 protected:
  TContWin* Window;
};

// The significance-test base: the three tail buttons run Test with the
// tail mode, "see critical values" shows the lines.
class TL2RDlg : public TDlg {
 public:
  TL2RDlg(TContWin* window, std::string_view templateName);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmOk() override {}
  // The critical lines go with the dialog.
  void CmCancel() override;
  // mode 1..3, or + 100 for a rerun that logs nothing.
  virtual void Test(int mode) { (void)mode; }
  void CmLeft() { Test(1); }
  void CmTwo() { Test(3); }
  void CmRight() { Test(2); }
  void CmSeeCritical();
  void ClearSeeCritical();
  // Shows a computation's result, or "?" in the result fields and its
  // message; fields lists the result statics in order.
  void ShowTestResult(const TestResult& r, int mode, std::initializer_list<int> fields);

  Real CriticalValue = 0;

 protected:
  TContWin* Window;
};

class TConfWin;

// The confidence-interval base: the list of up to ten intervals and the
// interval window that draws them.
class TCalcIntDlg : public TDlg {
 public:
  TCalcIntDlg(TContWin* window, std::string_view templateName);
  ~TCalcIntDlg() override;
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void CmOk() override {}
  void CmCancel() override;
  virtual void ComputeInterval() {}
  virtual void ShowValues(bool withLevel) { (void)withLevel; }
  void Destroy() override;
  void CmClear();
  void AddInterval(Real centre);
  void SetReadOnly(bool on);
  // A computation's result: its fields, summary and list entry, or "?" and
  // its message.
  void ShowIntervalResult(const IntervalResult& r, std::initializer_list<int> fields);
  int Listed() const { return Count + 1; }

  Real Level = 0.95L;
  Real Low = 0, High = 0;
  int Count = -1;
  std::vector<BoxRecord> Intervals;
  TConfWin* ConfWin = nullptr;
  bool IncludeZero = false;

 protected:
  TContWin* Window;
};

// The interval window: each interval a box from low to high with its
// centre marked, the newest at the bottom.
class TConfWin : public TBoxWin {
 public:
  TConfWin(ui::Window* parent, std::string_view title);
  void SetupWindow() override;
  bool CanClose() override { return true; }
  // Boxes from the list; the x range keeps 0 inside when includeZero.
  void SetIntervals(const std::vector<BoxRecord>& intervals, bool includeZero);
};

// The grid dialog of the continuous windows (NORMGRID).
class TContGridDlg : public TDlg {
 public:
  TContGridDlg(TContWin* window, bool greekAllowed);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmOk() override {}
  void CmCancel() override { Hide(); }
  void CmApply();
  // Whether the picture must be rebuilt; values outside their ranges are
  // refused with "out of bounds" (message shown by CmApply) and change
  // nothing of the others.
  bool ApplyGrid(MsgCode* refused);
  void ShowPlaces();
  void ShowIntervals();
  void Fill();

  bool GreekAllowed;
  int ScreenWidth = 1000;

 private:
  TContWin* window_;
};

// A sample-data window: a one-variable data window the distribution window
// owns; every change of its data reaches the owner's UpdateFromSample.
class TSampWin : public TUniWin {
 public:
  TSampWin(TContWin* owner, std::string_view title, int sample, int rows, int cols);
  void SetupWindow() override;
  bool CanClose() override;
  // Only its dialog shows and hides it: a close sent by the window
  // manager leaves it as it is, so the dialog's check box stays true.
  void EvClose() override {}
  void SetSampleCaption(const std::string& text);
  int CaptionCounter = 0;
};
