#pragma once
// The "1-var data" window: the data table with the one-variable statistics,
// its settings file "mv1.ini", the display sections of its matrix file and
// the variants that other windows open for their data (TUniWinX) and that
// the simulations fill with their outcomes (TStatWin).
#include <array>
#include <cstdint>
#include <string_view>

#include "inference/anova.h"
#include "onevar/onevar_file.h"
#include "onevar/tdat1win.h"

class THistWin;
class TBoxxWin;
class TTimeWin;
class TPieeWin;
class TIntervalWin;
class TNumGrpDlg;

// Commands of the window.
inline constexpr int kCmAnovaBalanced = 680;
inline constexpr int kCmAnovaUnbalanced = 681;
inline constexpr int kCmNumberOfGroups = 531;
inline constexpr int kCmHistogramInterval = 532;
inline constexpr int kCmNormalityTest = 537;
inline constexpr int kCmBoxplot = 547;
inline constexpr int kCmHistogram = 529;
inline constexpr int kCmPieChart = 648;
inline constexpr int kCmTimeplot = 530;
inline constexpr int kCmSeeBoxplots = 687;
inline constexpr int kCmSeeIntervals = 688;
inline constexpr int kCmOneWayTable = 671;
inline constexpr int kCmTwoWayTable = 672;
inline constexpr int kCmBoxPercentage = 538;

class TUniWin : public TDat1Win {
 public:
  TUniWin(ui::Window* parent, std::string_view title, int rows, int cols, Real lower, Real upper);
  ~TUniWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Destroy() override;
  bool WriteFile() override;
  MsgCode ReadFile() override;
  void FileRead() override;
  void CellChanged(int row, int column) override;
  // Save and Save As: the report and display windows take the new name.
  bool Save() override;
  void RegroupData(int recompute, int copySettings) override;
  void StoreDisplaySettings() override;
  // What its display windows change in it (kept in its matrix file): one
  // display entry, and whether the time plot connects its points.
  void SetDisplayEntry(int entry, int value);
  void SetTimeConnect(bool connect);
  void ToggleOutliers() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;

  void WriteGraphTexts(ByteWriter& w) const override { display.WriteGraphTexts(w); }
  void WriteGraphPictures(ByteWriter& w) const override { display.WriteGraphPictures(w); }
  void WriteGraphSettings(ByteWriter& w) const override { display.WriteGraphSettings(w); }
  bool ReadGraphTexts(ByteReader& r, bool multi) override;
  bool ReadGraphPictures(ByteReader& r, bool multi) override;
  bool ReadGraphSettings(ByteReader& r, bool multi) override;

  // The Close item leaves the menu bar of a window nothing owns.
  void RemoveCloseItem();

  // --- Display windows and analyses (uni_displays.cpp, uni_analyses.cpp) ---
  // Each returns 0 or the message code of the step that failed; nothing is
  // shown then.
  MsgCode ShowHistogram(bool recompute, bool copySettings);
  MsgCode ShowPieChart(bool recompute);
  void ShowTimePlot();
  void ShowBoxplot();
  void ShowAnovaBoxplots();
  void ShowAnovaIntervals();
  void ShowAnovaReport(const std::string& text);
  void HideOutputWindows() override;
  void UpdateGroupRange() override;
  bool QuerySave() override;
  bool CanClose() override;
  void ClearModified() override;
  // A slot of WindowSlots for a new display window: false, after the
  // message, when none is free.
  bool TakeDisplaySlot(TZELWin& w);
  // The windows exist from their first showing to the window's Destroy.
  THistWin* HistWindow = nullptr;
  TBoxxWin* BoxWindow = nullptr;
  TTimeWin* TimeWindow = nullptr;
  TPieeWin* PieWindow = nullptr;
  TBoxxWin* AnovaBoxWindow = nullptr;
  TIntervalWin* IntervalWindow = nullptr;
  TNumGrpDlg* NumGroupsDialog = nullptr;
  // The data's boxes and outliers (up to ten), and the last analysis of
  // variance with its group labels.
  std::vector<BoxRecord> DataBoxes;
  std::vector<std::vector<Real>> DataOutliers;
  AnovaRecord Anova;
  std::vector<std::string> AnovaLabels;

  // --- Fields ---
  // The display windows' texts, pictures and placements as the matrix file
  // keeps them (the windows themselves take them when they exist).
  OneVarFileSections display;
  bool SeeBoxplots = false;
  bool SeeIntervals = false;

 protected:
  // The statistics after one cell changed: the sorted values are updated
  // in place when the edited cell is a plain value of the data, else
  // computed anew.
  void FollowCellEdit(int row, int column);
  void CellEdited(int row, int column);
  void CmSeeBoxplots();
  void CmSeeIntervals();
  void CeSeeBoxplots(ui::CommandEnabler& ce) { ce.SetCheck(SeeBoxplots); }
  void CeSeeIntervals(ui::CommandEnabler& ce) { ce.SetCheck(SeeIntervals); }
  void CmHistogram();
  void CmPieChart();
  void CmNumberOfGroups();
  void CmHistogramInterval();
  void CmBoxplot() { ShowBoxplot(); }
  void CmBoxPercentage();
  void CeBoxPercentage(ui::CommandEnabler& ce);
  void CmTimeplot() { ShowTimePlot(); }
  void CeTimeplot(ui::CommandEnabler& ce) { ce.Enable(!active.Grouped); }
  void CmNormalityTest();
  void CeNormalityTest(ui::CommandEnabler& ce) { ce.Enable(grouping.GroupCount > 3); }
  void CmOneWayTable();
  void CmTwoWayTable();
  void CmAnovaBalanced();
  void CmAnovaUnbalanced();
  void CeAnovaBalanced(ui::CommandEnabler& ce);
  void CeAnovaUnbalanced(ui::CommandEnabler& ce);
  // Histogram and pie chart again after a regroup: recompute when asked,
  // and returns whether the frequency table still has to recompute.
  int RegroupDisplays(int recompute, int copySettings);
  // After a change of the data: the pictures that would be stale hide.
  void HideDataDisplays();
  void DestroyDisplays();
  // Every window this one owns, reports, pictures and the number-of-groups
  // dialog, off the screen.
  void HideOwnedWindows();
  // The file's name in the titles of the windows this one owns changes from
  // `before` to the name the window has now.
  void RetitleOwnedWindows(const std::string& before);
  // The analysis-of-variance windows whose See item is off.
  void HideAnovaDisplays();
  // The outlier mode into the box window, redrawn when shown.
  void StoreOutlierMode();
  // The display windows' label modes, decimals and sizes into the
  // MatrixSettings entries that travel in the matrix file.
  void StoreDisplayWindowSettings();

 public:
  // The settings the owner keeps (a file just read) into the display
  // windows that exist.
  void ApplyDisplaySettings();
  // The texts, pictures and places of the histogram, box plot, time plot
  // and pie chart into the file's sections, and back onto the windows (a
  // window made later takes them when it is made).
  void CollectDisplaySections();
  void RestoreDisplaySections();
  std::array<TBasWin*, kDisplaySectionWindows> DataDisplays() const;
  std::array<bool, kDisplaySectionWindows> DisplayModified() const;

 protected:
  std::string DataCaption() const;
  // The entries of "mv1.ini" this window keeps (second int block).
  void StoreWindowSettings();
  void RestoreWindowSettings();

 private:
  OneVarFileSections staging_;
  // Which windows have taken the sections of the file read last.
  std::array<bool, kDisplaySectionWindows> sectionsApplied_{};
  bool readingFile_ = false;
  bool fileLoaded_ = false;
  // The box plot's window was given its place and has not shown since.
  bool boxPlaceGiven_ = false;
  // The number-of-groups bar's upper end: every count at first, twice the
  // file's groups once settings were read from a file.
  int groupRangeUpper_ = kMaxGroupCount;
};

// A full one-variable window that another window opens for its own data.
class TUniWinX : public TUniWin {
 public:
  TUniWinX(ui::Window* parent, std::string_view title, int rows, int cols, Real lower, Real upper);
  void Hide() override;
};

// The statistics window a simulation fills with value/frequency rows.
class TStatWin : public TUniWin {
 public:
  TStatWin(ui::Window* parent, std::string_view title, int rows, int cols, Real lower, Real upper);
  void Hide() override;
  // The simulation keeps a pointer to it and destroys it with itself: the
  // close box only hides it, as File > Close does.
  void EvClose() override { Hide(); }
};
