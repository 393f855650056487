#pragma once
// The multi-variable data window: the data table with its 2-D and 3-D
// scatter plots A..M, a hidden one-variable copy of a range of its columns,
// its settings file "mv2.ini" and the plot sections of its matrix file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/tmatwin.h"
#include "multivar/plot_sections.h"
#include "multivar/scatterplotwin.h"

class TDemoWinX;
class TUniWinX;
class TScat2Win;
class TScat3Win;
class TTextWin;
namespace fit {
struct RegressionWords;
}

// The words of the regression reports, from the string table.
fit::RegressionWords LoadRegressionWords();

// Commands of the window.
inline constexpr int kCmConvertUnivariate = 850;
inline constexpr int kCmScatter2First = 801;  // 2D plot A .. M: 801..813
inline constexpr int kCmScatter3First = 831;  // 3D plot A .. M: 831..843
inline constexpr int kBivWindowReserve = 5;
inline constexpr int kCmTransform = 614;
inline constexpr int kCmSumColumn = 597;
inline constexpr int kCmRegressionData = 852;
inline constexpr int kCmResiduals = 573;
inline constexpr int kCmCorrelations = 861;
inline constexpr int kCmBivLeastSquaresDemo = 432;
inline constexpr int kCmBivCorrelationDemo = 433;
// The settings entry of the plots' bullet size.
inline constexpr int kPlotBulletEntry = 14;

class TBivWin : public TMatWin, public ScatterOwner {
 public:
  TBivWin(ui::Window* parent, std::string_view title);
  ~TBivWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // --- Overrides ---
  void SetupWindow() override;
  void Destroy() override;
  bool WriteFile() override;
  bool Save() override;
  void ClearModified() override;
  // The file's code, or when the file was read the first positive code of
  // a plot window it asked for (loadKept then tells the caller the data stay).
  MsgCode LoadFile() override;
  MsgCode ReadFile() override;
  void FileRead() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  bool CanClose() override;
  bool QuerySave() override;
  void DataChanged(bool keepView, bool relayout) override;
  void CellChanged(int row, int column) override;
  void ColumnRenamed(int column) override;
  void WriteGraphTexts(ByteWriter& w) const override;
  void WriteGraphPictures(ByteWriter& w) const override;
  void WriteGraphSettings(ByteWriter& w) const override;
  bool ReadGraphTexts(ByteReader& r, bool multi) override;
  bool ReadGraphPictures(ByteReader& r, bool multi) override;
  bool ReadGraphSettings(ByteReader& r, bool multi) override;
  void DiscardScatter2(int i) override;
  void DiscardScatter3(int i) override;
  void DiscardAllPlots() override;
  // --- What its plots ask of it ---
  const DataMatrix& PlotTable() const override { return Table(); }
  std::string PlotFileName() const override { return FileName(); }
  void MarkPlotModified() override { modified = true; }
  void PlotClosed(int dimensions, int letter) override;
  int PlotBulletSize() const override { return settings.ints[kPlotBulletEntry]; }
  int PlotDecimals() const override { return numberFormat.decimals; }
  void SetPlotBulletSize(int size) override;
  void SharePlotFont(int slot, const LogFont& font, int pointSize, ColorRef colour) override;
  MsgCode AppendPlotColumn(const std::vector<Real>& values, const std::string& heading,
                           int* column) override;
  // Column -1 makes a new formula column from TransformTemplate.
  void EditColumnFormula(int column) override;
  // The regression report of the response on the explanatory columns over
  // all rows: 0 with the text, or the code (6 when no degree of freedom is
  // left: the text holds the coefficients; 112 for a perfect fit, with the
  // report without its intervals and tests).
  MsgCode RegressionReport(int response, const int* explanatory, int count,
                           std::string& text) override;

  // --- Operations ---
  // Makes or shows the 2-D plot of letter i: 0, or the code (27 without a
  // free window slot). Without show (a file was read) the window stays
  // hidden. Cancelling the column dialog of a new plot gives 0.
  MsgCode OpenScatter2Plot(int i, bool show);
  // The same for the 3-D plot of letter i (column dialog SCAT3).
  MsgCode OpenScatter3Plot(int i, bool show);
  // "scatter plot#<i + 1> [<file name>]".
  std::string PlotCaption(int i) const;
  // Copies columns first..last (from 1, either order) into the univariate
  // copy and shows it: 0, or 6 when they do not lie in the table.
  MsgCode ConvertToUnivariate(int first, int last);
  // Whether the plot window of letter i (or another window the data
  // window owns) holds a change the data's file has not taken.
  bool PlotsModified() const;
  // Fills demonstration index (0 correlation, 1 least squares) with the
  // points (column first, column second), columns from 0, and shows it:
  // 0, or 27 without a free window slot for a new one.
  MsgCode OpenDemo(int index, int first, int second);
  ScatterInventory* Inventory2(int i) { return Table().plots[i].get(); }

  // --- Fields ---
  TUniWinX* UnivariateCopy = nullptr;
  TTextWin* CorrelationText = nullptr;
  // [0] correlation, [1] least squares; made on first use.
  std::array<TDemoWinX*, 2> DemoWindows{};
  std::array<TScat2Win*, kPlotLetters> PlotWindows{};
  std::array<TScat3Win*, kPlotLetters> Plot3Windows{};
  // What the file read last holds for the plots, and what is written.
  BivFileSections PlotStates;
  ColumnRecord TransformTemplate;

 protected:
  void CmConvertUnivariate();
  void CmScatter2(int id);
  void CeScatter2(ui::CommandEnabler& ce);
  void CmScatter3(int id);
  void CeScatter3(ui::CommandEnabler& ce);
  void CmTransform() { EditColumnFormula(-1); }
  void CmSumColumn();
  void CmRegressionData();
  void CmResiduals();
  void CeResiduals(ui::CommandEnabler& ce);
  void CmCorrelations();
  void CmDemo(int id);
  void StoreWindowSettings();
  void RestoreWindowSettings();
  // The plot windows' settings, texts and pictures into PlotStates.
  void CollectPlotStates();
  // Opens the plot window of state k (2-D letters, then 3-D) hidden and
  // gives it what the file read holds for it.
  void ApplyPlotState(int k);

 private:
  // Deletes the plot windows discarded from their own dialogs.
  void DeleteRetired();
  void CloseDemos();
  BivFileSections staging_;
  MsgCode plotOpenCode_ = 0;  // see LoadFile
  std::vector<TScat2Win*> retired_;
  std::vector<TScat3Win*> retired3_;
  // Expires with the window, so a deletion posted after a discard never
  // runs on a window that is gone.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
