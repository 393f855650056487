#pragma once
// The 2-D scatter plot of the multi-variable data window: up to eight
// column pairs of one plot inventory, each in its own marker, with the
// inventory's functions, the centroid, a highlighted row, a legend and the
// correlation of each pair. It works on its own copy of the owner's cells,
// which the owner pushes to it on every change.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/tbaswin.h"
#include "multivar/plot_sections.h"
#include "multivar/scatter_data.h"

class TBivWin;
class TTextWin;
class TSPListDlg;
class TPagePtDlg;

// Commands of the plot window.
inline constexpr int kCmDataIncluded = 565;
inline constexpr int kCmActivePlot = 566;
inline constexpr int kCmInventory = 600;
inline constexpr int kCmPointInventory = 860;
inline constexpr int kCmSwapAxes = 577;
inline constexpr int kCmShowFunctions = 592;
inline constexpr int kCmShowR = 563;
inline constexpr int kCmShowRSquared = 564;
inline constexpr int kCmShowMedianPoints = 593;
inline constexpr int kCmShowCentroid = 654;
inline constexpr int kCmMedianCoords = 590;
inline constexpr int kCmCentroidCoords = 658;
inline constexpr int kCmDeleteFunction = 52;
inline constexpr int kCmDeleteAllFunctions = 356;
// The fitting commands (types, fits, constants, interpolation, residuals,
// regression data, prediction, the best-fit game).
inline constexpr std::array<int, 19> kFitCommands{572, 567, 568, 569, 613, 581, 575, 582, 580, 623,
                                                  574, 573, 578, 651, 589, 591, 52,  590, 593};

// Colour roles of the plot window.
inline constexpr int kRoleSelectedPoint = 4;
inline constexpr int kRoleCentroid = 6;
inline constexpr int kRoleIcon = 8;
inline constexpr int kRoleHighlightIcon = 11;
inline constexpr int kRoleMedianPoints = 12;
inline constexpr int kRoleScatterBack = 13;

inline constexpr int kScatter2WindowFileKind = 102;

class TScat2Win : public TBasWin {
 public:
  TScat2Win(TBivWin* owner, std::string_view caption, ScatterInventory* inventory, int letter);
  // A plot of owner's data in a window of another parent (a harness that
  // keeps the plot without its data window on the screen).
  TScat2Win(ui::Window* parent, TBivWin* owner, std::string_view caption,
            ScatterInventory* inventory, int letter);
  ~TScat2Win() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // --- Overrides ---
  void SetupWindow() override;
  void Destroy() override;
  void Hide() override;
  void FormatChanged() override;
  void FontChanged(int n) override;
  void ColorChanged(int code) override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  bool CanClose() override { return true; }  // saved with its owner
  // The close box hides the window: its owner keeps it and its plot.
  void EvClose() override { Hide(); }
  void RestoreLayout() override;
  void Zoom(bool out) override;
  void ToggleAxes() override;
  void ShiftView(Real dx, Real dy) override;
  void ToggleSolidArrows() override { RepaintPicture(); }
  bool DrawTeXPage(ui::DC& dc, int page) override;
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  void ParameterChanged() override { RepaintPicture(); }
  int DrawPicture(ui::DC& dc) override;
  void DiscardPlot() override;
  void PropagateBulletSize() override;
  void SelectPlot(int plot, bool recompute) override;
  void ShowCoordinates(ui::Point* p) override;
  bool InPlotArea(ui::Point* p) override;
  void HighlightChanged() override;
  void CeShiftLeft(ui::CommandEnabler& ce) override { ce.Enable(!SwapAxes); }
  void CeShiftRight(ui::CommandEnabler& ce) override { ce.Enable(!SwapAxes); }
  void CeShiftUp(ui::CommandEnabler& ce) override { ce.Enable(!SwapAxes); }
  void CeShiftDown(ui::CommandEnabler& ce) override { ce.Enable(!SwapAxes); }

  // --- Operations the owner calls ---
  // Cells, dimensions and headings again from the owner, the see-point
  // list refilled, plot 0 selected with recomputation.
  void CopyOwnerData();
  void CellChanged(int row, int column);
  void ColumnRenamed(int column);
  // r of plot (-1: all plots).
  void Correlations(int plot);
  // After every data change. The fits come with the fitting core: until
  // then typed functions are compiled again when recompile is set.
  void RefitAllFunctions(bool recompile);
  // Every slot's text compiled again (after a file was read).
  void RecompileFunctions();
  // Refills the inventory dialog when it is open.
  void RefreshInventoryDialog();
  // Re-points the window to its inventory (the owner's table may have
  // moved it).
  void SetInventory(ScatterInventory* inventory) { Inventory = inventory; }
  // The window's settings block, and the block applied (a file just read).
  Scatter2Settings CollectSettings() const;
  void ApplySettings(const Scatter2Settings& s, bool full);
  void SetCaptionText(const std::string& caption);

  // --- Queries ---
  const std::vector<int>& ActiveRows() const { return ActiveRowList; }
  ScatterCells Data() const { return {cellCopy.data(), RowCount, ColCount}; }
  std::string Heading(int column) const;
  // The legend line of function slot k ("y = " text and R squared).
  std::string FunctionLegend(int k) const;
  // The text of the centroid window (recomputes the centroid): 0 or code.
  MsgCode CentroidText(std::string& out);

  // --- Fields ---
  TBivWin* Owner;
  ScatterInventory* Inventory;
  int Letter;
  std::vector<int> ActiveRowList;
  std::int32_t ActiveRowCount = 0;
  // Why the active plot shows no point (0 when it shows some).
  MsgCode EmptyReason = 0;
  std::int32_t FitType = 1;
  std::int32_t PolynomialDegree = 1;
  std::array<Real, kCoefficientCount> FitCoefficients{};
  std::string OtherText = "0";
  std::array<Point2, 3> MedianPoints{};
  Point2 CentroidPoint{};
  bool SwapAxes = false;
  bool ShowR = true;
  bool ShowCentroid = false;
  bool ShowHighlight = false;
  // Kept as the file gave them, so they go back unchanged.
  std::int16_t PrintExtraWidth = 0;
  std::uint8_t ReservedFlag = 0;
  ui::Font InventoryFont;
  std::unique_ptr<TPagePtDlg> PointDialog;
  std::unique_ptr<TSPListDlg> InventoryDialog;
  TTextWin* CentroidWindow = nullptr;
  int SelectedRow = 0;

 protected:
  void CmDataIncluded();
  void CmActivePlot();
  void CeActivePlot(ui::CommandEnabler& ce) { ce.Enable(Inventory && Inventory->plotCount >= 2); }
  void CmInventory();
  void CmPointInventory();
  void CmSwapAxes();
  void CmShowFunctions();
  void CmShowR();
  void CmShowRSquared();
  void CmShowCentroid();
  void CmCentroidCoords();
  void CmDeleteAllFunctions();
  void CeDeleteAll(ui::CommandEnabler& ce) { ce.Enable(Inventory && Inventory->functionCount > 0); }
  void CmFitData();
  void CeZoom(ui::CommandEnabler& ce) { ce.Enable(!SwapAxes); }
  // The fitting commands wait for the fitting core: greyed until it is
  // wired in here.
  void CeAwaitingFits(ui::CommandEnabler& ce) { ce.Enable(false); }

  void CollectRows();
  void UpdateExtremes();
  void LayoutView();
  bool DrawPage(ui::DC& dc, bool frame);
  void DrawPoints(ui::DC& dc);
  void DrawLabels(ui::DC& dc);
  void DrawFunctions(ui::DC& dc);
  void DrawFunction(ui::DC& dc, int k);
  // The function legend's lines (long texts broken at blanks).
  std::vector<std::string> LegendLines() const;
  bool FixCorners(Real dx, Real dy, Real f);
  void Toggle(bool& flag);
  void ToggleByte(std::uint8_t& flag);
  std::string Number(Real x) const;
  Point2 Shown(Point2 p) const { return SwapAxes ? Point2{p.y, p.x} : p; }
  ui::Font MakeInventoryFont() const;

  std::vector<Real> cellCopy;
  std::vector<ColumnRecord> columnCopy;
  bool laidOut_ = false;
  int lineHeight_ = 0;
  int legendWidth_ = 0;
  int gap_ = 0;
};
