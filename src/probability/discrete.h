#pragma once
// The discrete distribution windows' base: a bar chart of P(X = k) with the
// mean, the standard deviation and the mode, the cumulative view, the
// normal overlay, the Table report, its Range and the modeless interval
// dialog. A distribution only supplies its parameters, its Parameters
// dialog and its table (computed by the exact tables of exact/tables.h).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exact/tables.h"
#include "framework/dialogs.h"
#include "framework/textwin.h"
#include "onevar/histwin.h"

// Commands of the discrete windows.
inline constexpr int kCmDistributionHelp = 331;
inline constexpr int kCmInterval = 579;
inline constexpr int kCmTable = 620;
inline constexpr int kCmRange = 622;
inline constexpr int kCmRepetition = 557;
inline constexpr int kCmIntervalProbability = 621;

inline constexpr int kProbWindowFileKind = 144;
inline constexpr int kBarScale = 1000000;
// Reports are text windows of this many characters.
inline constexpr std::size_t kReportLimit = 64000;

// Strings of the discrete windows.
inline constexpr int kStrInputCaption = 5;
inline constexpr int kStrNonameText = 29;
inline constexpr int kStrMinimumValue = 131;
inline constexpr int kStrMaximumValue = 135;
inline constexpr int kStrTitleText = 249;
inline constexpr int kStrDataText = 250;
inline constexpr int kStrStdDev = 347;
inline constexpr int kStrProb = 778;
inline constexpr int kStrMean = 783;
inline constexpr int kStrTableCut = 2760;

// One integer parameter: (minimum, value, maximum).
struct IntParam {
  std::int32_t min = 1, value = 12, max = 99;
};

// The live parameters of a distribution; the minima and maxima are
// informative (only the different-values dialog reads its maxima).
struct ParamLimits {
  std::array<IntParam, 3> ints{};
  Real real = 0.75L;
  Real realMin = 1e-13L;
  Real realMax = 1 - 1e-13L;
};

class TProbDlg;

class TPreProbWin : public THisWin {
 public:
  TPreProbWin(ui::Window* parent, std::string_view title);
  ~TPreProbWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // Stores the distribution's defaults and computes their table.
  virtual void SetDefaults() {}

  // --- Overrides ---
  void SetupWindow() override;
  void Destroy() override;
  bool CanClose() override { return true; }
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void PixelToWorld(ui::Point p, Point2& out) override;
  void ShowCoordinates(ui::Point* p) override;
  bool InPlotArea(ui::Point* p) override;
  void LayoutBars() override;
  void DrawAxisLabels(ui::DC& dc) override;
  void SetBottomLabels(int mode) override;
  void ToggleCumulative() override;

  // A finished table: becomes the window's table, title and caption (the
  // overlay, the Table range, the cumulative view and the mode follow).
  void FinishTable(const exact::DiscreteTable& t, std::string title);
  // Narrows the Table range to the bars that show at the window's height.
  void FitShownRange();
  // After a parameter change: the new range, a fresh picture.
  void TableChanged();

  // The Table report as it would be written now.
  std::string TableText() const;
  // The value k in the units shown (the average window divides by d).
  std::string ValueText(int k, int width) const;
  int Divisor() const { return Kind == exact::kDiceAverage ? Params.ints[1].value : 1; }

  // Reads the fields of a Parameters dialog as expressions: false when
  // cancelled or when a field fails (its message shown).
  bool AskParameters(const char* templ, const std::string& caption,
                     std::span<const std::string> labels, std::span<std::string> texts,
                     std::span<Real> values, std::span<const Real> shown = {});
  // A message for a code above 0 (the Q key's stop says nothing).
  void Report(MsgCode code) {
    if (code > 0) ShowMsg(code);
  }

  TTextWin* TableWindow() const { return tableWin_; }
  TProbDlg* IntervalDialog() const { return intervalDlg_; }
  bool CumulativeOn() const { return cumulative_; }
  const exact::DiscreteTable& Table() const { return table_; }

  // --- Fields ---
  std::vector<Real> Probabilities;  // P(X = k) or, while Cumulative, the running sums
  std::int32_t SupportLow = 0, SupportHigh = 0;
  std::int32_t ModeValue = 0;
  std::int32_t TableLow = 0, TableHigh = 0, TableSpan = 0;
  std::int32_t RangeLow = 0, RangeHigh = 0;
  std::int32_t ShownLow = 0, ShownHigh = 0;
  Real Mean = 0, StdDev = 0;
  std::string Title;
  std::int32_t Kind = -1;
  ParamLimits Params;

 protected:
  void CmInterval();
  void CmTable();
  void CmRange();
  void CmParameters() { EditParameters(); }
  void CeNormalOverlay(ui::CommandEnabler& ce) { ce.Enable(!cumulative_); }
  void CmNormalOverlayToggle();
  // The index into Probabilities of the largest value (the first on ties).
  void FindMode();

  exact::DiscreteTable table_;  // always P(X = k): the Table and Interval read it
  bool cumulative_ = false;
  bool emptyReported_ = false;
  TTextWin* tableWin_ = nullptr;
  TProbDlg* intervalDlg_ = nullptr;
};

class TProbWin : public TPreProbWin {
 public:
  using TPreProbWin::TPreProbWin;
};

// The modeless "interval probability" dialog (PROBBOX): P(low <= X <= high)
// over the owner's table.
inline constexpr int kIdIntervalLow = 211;
inline constexpr int kIdIntervalHigh = 212;
inline constexpr int kIdIntervalResult = 233;

class TProbDlg : public TDlg {
 public:
  explicit TProbDlg(TPreProbWin* owner);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void CmOk() override {}
  void CmCancel() override { Hide(); }
  void CmProbability();

 private:
  // A probability in the owner's decimals.
  std::string ResultText(Real p) const;
  TPreProbWin* owner_;
};
