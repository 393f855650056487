#pragma once
// The one-variable statistics layer of the data table: which cells are the
// data (all cells, one column, value/frequency pairs, rows restricted by
// another column), their summary statistics, quartiles, quantiles,
// stemplots and frequency tables, and the text windows the reports go to.
// The computing is in onevar_stats, grouping, stemplot and onevar_reports;
// this layer holds the choices and the windows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tmatwin.h"
#include "univariate/grouping.h"
#include "univariate/onevar_stats.h"
#include "univariate/stemplot.h"

class TTextWin;

// Commands of the layer.
inline constexpr int kCmAllColumns = 520;
inline constexpr int kCmOnlyColumn = 521;
inline constexpr int kCmRestrictedRows = 522;
inline constexpr int kCmFrequencies = 523;
inline constexpr int kCmQuantiles = 524;
inline constexpr int kCmOverall = 525;
inline constexpr int kCmStemplot = 526;
inline constexpr int kCmSplitStems = 527;
inline constexpr int kCmDoubleStems = 528;
inline constexpr int kCmMultipleBoxplots = 539;
inline constexpr int kCmUngrouped = 540;
inline constexpr int kCmGrouped = 541;
inline constexpr int kCmDataColumn = 542;
inline constexpr int kCmFrequencyColumn = 543;
inline constexpr int kCmMultipleTimeplots = 642;
inline constexpr int kCmOutliers = 677;
inline constexpr int kCmQuartileFirst = 730;  // 730 + QuartileMethod
inline constexpr int kCmQuartileLast = 733;
inline constexpr int kCmQuantileFirst = 740;  // 740 + QuantileMethod
inline constexpr int kCmQuantileLast = 745;

// The ROWRESTR dialog's edits.
inline constexpr int kIdRestrictLow = 211;
inline constexpr int kIdRestrictColumn = 212;
inline constexpr int kIdRestrictHigh = 213;

inline constexpr int kTimeSeriesSlots = 9;  // entries 1..8 used

class TDat1Win : public TMatWin {
 public:
  TDat1Win(ui::Window* parent, std::string_view title, int rows, int cols, Real lower, Real upper);
  ~TDat1Win() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // --- Virtual operations of the layer, in slot order ---
  // 1: copy the derived window's display settings into `settings` before
  // they are saved. Nothing here.
  virtual void StoreDisplaySettings() {}
  // 2: hide every output window whose contents would be stale; called
  // after every change of the data or of the active-data choice.
  virtual void HideOutputWindows();
  // 3: the matrix has at least two columns and the data are not grouped.
  virtual bool HasRawValues() const;
  // 4: adjust the number-of-groups controls after settings were loaded.
  virtual void UpdateGroupRange() {}
  // 5: Stats > Boxplots > Outliers. Nothing here.
  virtual void ToggleOutliers() {}

  // --- Overrides ---
  void DataChanged(bool newData, bool relayout) override;
  void UpdateValues() override;
  void SetGrouped(bool grouped) override;
  ColorRef CellColor(int row, int column) override;
  MsgCode ReadFile() override;
  void SetupWindow() override;
  void Destroy() override;
  void Hide() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;

  // --- Operations ---
  // The choice of active cells with every column the table lost put back
  // to its default.
  ActiveChoice Choice() const;
  CellArray TableCells() const;
  MsgCode ExtractActiveValues();
  // Extraction, sorting, statistics and five-number summary: 0, the
  // extraction's code, or msg::NotEnoughVariation.
  MsgCode ComputeSummaryStats();
  // The grouping of the simulations (value/frequency rows in columns 0, 1).
  void SetGrouping(int groups, int width, Real start, Real end);
  bool RowActive(int row) const;
  bool FrequenciesValid(int column) const;
  bool ColumnIncreasing(int column) const;
  void UpdateClassWidth();
  void LoadOneVarSettings(bool fromFile);
  Real OrderValue(int k) const { return data.OrderValue(k); }
  std::vector<Real> ComputeQuantiles(int q) const { return data.ComputeQuantiles(q, methods); }
  MsgCode CountGroupFrequencies();
  // The reports: Overall (command 525), the frequency table (523), the
  // stemplot (526) and the quantile list (524).
  MsgCode ShowOverallStats();
  MsgCode ShowFrequencyTable(bool recompute);
  void CmStemplot();
  void CmQuantiles();
  // The caption of a report: MakeTitle(id), with the column in one-column
  // mode.
  std::string ReportTitle(int stringId) const;
  const UniStats& Stats() const { return data.Stats; }

  // --- Fields ---
  ActiveChoice active;  // OneColumn, DataColumn, Grouped, FrequencyColumn, restriction
  OneVarStats data;
  Grouping grouping;
  GroupFrequencies frequencies;
  OrderMethods methods;
  std::int32_t QuantileCount = 4;
  bool SplitStems = false;
  bool DoubleStems = false;
  StemplotState stems;
  bool MultipleBoxplots = false;
  bool MultipleTimeplots = false;
  bool ShowOutliers = true;
  std::int32_t BoxCount = 0;
  std::int32_t SeriesCount = 0;
  std::array<std::vector<Real>, kTimeSeriesSlots> SeriesValues;
  std::array<std::string, kTimeSeriesSlots> SeriesNames;
  std::array<std::int32_t, kTimeSeriesSlots> SeriesLengths{};
  // MatrixSettings ints 7 and 8, kept and written back unchanged.
  std::int32_t keptFlag7 = 1;
  std::int32_t keptFlag8 = 0;
  // The default number of classes of a new table.
  std::int32_t defaultGroupCount = kDefaultGroupCount;

  TTextWin* FrequencyTextWin = nullptr;
  TTextWin* StatsTextWin = nullptr;
  TTextWin* QuantileTextWin = nullptr;
  TTextWin* StemTextWin = nullptr;
  TTextWin* TestTextWin = nullptr;
  TTextWin* AnovaTextWin = nullptr;

 protected:
  // A report window, created on first use; the text replaces its old text
  // and the window is shown.
  TTextWin* ShowReport(TTextWin*& win, std::string_view fileName, const std::string& caption,
                       const std::string& text);
  void HideReport(TTextWin* win);
  // Where a report window first opens.
  static void PlaceReport(TTextWin& win);
  // Shows a report or display window; while the data window only refreshes
  // what is already on the screen (after a cell edit) a visible window just
  // repaints, so the keyboard stays with the data window.
  void Present(ui::Window& w) {
    if (!(refreshingOnly && w.IsVisible())) w.Show();
  }
  bool refreshingOnly = false;
  // The Overall report of the statistics as they stand.
  void ShowCurrentOverall();
  // Fills the MatrixSettings entries of this layer before a save.
  void StoreOneVarSettings();
  void Report(MsgCode code) {
    if (code > 0) ShowMsg(code);
  }
  void CmUngrouped();
  void CmAllColumns();
  void CmOnlyColumn();
  void CmRestrictedRows();
  void CmGrouped();
  void CmDataColumn();
  void CmFrequencyColumn();
  void CmOverall() { Report(ShowOverallStats()); }
  void CmFrequencies();
  void CmSplitStems();
  void CmDoubleStems();
  void CmMultipleBoxplots();
  void CmMultipleTimeplots();
  void CmOutliers() { ToggleOutliers(); }
  void CmQuartileMethod(int id);
  void CmQuantileMethod(int id);
  void CeUngrouped(ui::CommandEnabler& ce) { ce.SetCheck(!active.Grouped); }
  void CeAllColumns(ui::CommandEnabler& ce);
  void CeOnlyColumn(ui::CommandEnabler& ce);
  void CeRestrictedRows(ui::CommandEnabler& ce);
  void CeGrouped(ui::CommandEnabler& ce) { ce.SetCheck(active.Grouped); }
  void CeWhenGrouped(ui::CommandEnabler& ce) { ce.Enable(active.Grouped); }
  void CeWhenUngrouped(ui::CommandEnabler& ce) { ce.Enable(!active.Grouped); }
  void CeSplitStems(ui::CommandEnabler& ce) { ce.SetCheck(SplitStems); }
  void CeDoubleStems(ui::CommandEnabler& ce) { ce.SetCheck(DoubleStems); }
  void CeMultipleBoxplots(ui::CommandEnabler& ce) { ce.SetCheck(MultipleBoxplots); }
  void CeMultipleTimeplots(ui::CommandEnabler& ce) { ce.SetCheck(MultipleTimeplots); }
  void CeOutliers(ui::CommandEnabler& ce) { ce.SetCheck(ShowOutliers); }
  void CeQuartileMethod(ui::CommandEnabler& ce);
  void CeQuantileMethod(ui::CommandEnabler& ce);
  // The owner of an owned data window hears of every change.
  void NotifyOwner();
  // The column typed in a one-line dialog (1-based): the 0-based column,
  // or -1 when cancelled, -2 when not a column of the table.
  // Makes next the active choice when its statistics can be computed;
  // otherwise shows why and keeps the choice and data the window showed.
  bool TryChoice(const ActiveChoice& next);
  int AskColumn(int current);
};
