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
#include "inference/calculators.h"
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
// A count (a size, degrees of freedom) as the fields show it: its whole part.
std::string CountText(Real n);

// What a sample box remembers of the sample it put away: checking it
// again with the same fields shows that sample again instead of a new draw.
struct RememberedSample {
  Real mean = -789, sd = 0, n = 0;
  bool Matches(Real m, Real s, Real size) const;
  bool Matches(const RememberedSample& o) const { return Matches(o.mean, o.sd, o.n); }
};

// What the fields of a sample box ask for as it is checked.
struct SampleAsk {
  MsgCode code = msg::Ok;
  RememberedSample sample;
  // A new draw even when the box remembers this sample.
  bool fresh = false;
};

// What a dialog with sample boxes does for them: the checks and the draw
// are its own, and so is what its fields show of a sample.
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // Box i checked: its fields read, the sample they ask for or the refusal.
  virtual SampleAsk AskSample(int i) = 0;
  // A new sample for box i.
  virtual void DrawSample(int i, const RememberedSample& asked) = 0;
  // Box i's sample on the screen (`drawn` anew, or shown again): the
  // fields follow it, a test reruns.
  virtual void SampleReady(int i, bool drawn) = 0;
  // Box i about to go off, its sample still shown.
  virtual void SampleLeaving(int i) { (void)i; }
  // Box i off and its fields open to typing: what it remembers.
  virtual RememberedSample SampleLeft(int i) = 0;
};

// The sample boxes of a test or interval dialog and the sample-data
// windows they show: a box on makes its fields read-only and its sample
// supplies them; off, its windows are hidden and what the fields show is
// remembered. Closing the dialog, or the program, asks each sample in use
// first (no message box of its own open, no cell being edited, its data
// saved or not wanted).
class DialogSamples {
 public:
  struct Box {
    Box() = default;
    Box(int check, int firstSample, std::vector<int> ids)
        : checkId(check), first(firstSample), fields(std::move(ids)) {}
    Box& Label(int id, int on, int off) {
      labelId = id, labelOn = on, labelOff = off;
      return *this;
    }
    int checkId = 0;
    // Its windows: `windows` sample numbers from `first`.
    int first = 0, windows = 1;
    std::vector<int> fields;
    // A label that names what the sample supplies while on (string ids).
    int labelId = 0, labelOn = 0, labelOff = 0;
    bool on = false;
    RememberedSample saved;
  };

  DialogSamples(ui::Dialog& dialog, TContWin& window) : dialog_(dialog), window_(window) {}
  // The boxes of a two-sample dialog: its two check boxes, the first
  // sample number, and for each kind of field the ids of the two.
  static std::vector<Box> Pair(const int (&checkIds)[2], int first,
                               std::initializer_list<const int*> fields);
  // The boxes, in their order; the source that fills them.
  void Use(SampleSource* source, std::vector<Box> boxes);
  Box& operator[](int i) { return boxes_[static_cast<std::size_t>(i)]; }
  const Box& operator[](int i) const { return boxes_[static_cast<std::size_t>(i)]; }

  bool On(int i) const { return (*this)[i].on; }
  // On, and its first window on the screen.
  bool Shown(int i) const;
  // Its first window made (then no new window slot is needed).
  bool Exists(int i) const;
  TSampWin* Sample(int i) const;

  // The click of box i.
  void Click(int i);
  // Box i off: its windows hidden, its fields editable, what they show
  // remembered.
  void Release(int i);
  // The dialog closing: false, and nothing done, while a sample in use may
  // not go; else every box off.
  bool Cancel();
  bool MayClose() const;
  void HideAll();

 private:
  bool MayHide(const Box& b) const;
  void Check(const Box& b, bool on);
  ui::Dialog& dialog_;
  TContWin& window_;
  SampleSource* source_ = nullptr;
  std::vector<Box> boxes_;
};

// The fields of a variance sample box (a variance, and degrees of freedom
// that make a sample of df + 1 values), as the box remembers them: sd holds
// the variance, n the degrees of freedom. The variance must vary and the
// sample must fit a sample window and the free window slots.
SampleAsk AskVarianceSample(const Field& variance, const Field& df, bool exists);

// The caption of sample i (0, 1) of a two-means dialog.
std::string TwoMeansCaption(int i);

// The probability calculator: low (and high) x, the significance level,
// the two results. Each window's dialog supplies its calculation from the
// fields; the shading, the result, the summary and the critical lines are
// handled here, the same for every window.
class TContProbDlg : public TDlg {
 public:
  TContProbDlg(TContWin* window, std::string_view templateName);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmCancel() override;
  void CmOk() override {}
  // The result's shading drawn first, so that it is on the screen before
  // the number (and before any message the summary gives), then the
  // number, then the summary entry.
  void CmProbability();
  // The critical lines taken off, the number, the summary entry, and the
  // window's caption as its parameters give it.
  void CmCriticalValue();
  virtual CalcResult ComputeProbability() = 0;
  virtual CalcResult ComputeCritical() = 0;
  virtual void ShowParameters();
  void CmParameters();

 protected:
  // Whether r holds a result; else "?" in the result field and its message.
  bool Computed(const CalcResult& r, int resultId);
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
  // The critical lines go with the dialog (and its samples, when they may).
  void CmCancel() override;
  bool CanClose() override { return Samples.MayClose() && TDlg::CanClose(); }
  void Destroy() override;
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

 public:
  DialogSamples Samples{*this, *Window};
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
  bool CanClose() override { return Samples.MayClose() && TDlg::CanClose(); }
  virtual void ComputeInterval() {}
  virtual void ShowValues(bool withLevel) { (void)withLevel; }
  void Destroy() override;
  void CmClear();
  void AddInterval(Real centre);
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

 public:
  DialogSamples Samples{*this, *Window};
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
