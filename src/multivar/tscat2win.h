#pragma once
// The 2-D scatter plot of the multi-variable data window: up to eight
// column pairs of one plot inventory, each in its own marker, with the
// inventory's functions, the centroid, a highlighted row, a legend and the
// correlation of each pair. It works on its own copy of the owner's cells,
// which the owner pushes to it on every change.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datamatrix/scatter_data.h"
#include "fitting/curvefit.h"
#include "fitting/predict.h"
#include "multivar/plot_sections.h"
#include "multivar/scatterplotwin.h"

class TTextWin;
class TPredDlg;
class TBestDlg;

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
// The fitting commands.
inline constexpr int kCmTypeLinear = 572;
inline constexpr int kCmTypePolynomial = 567;
inline constexpr int kCmTypePower = 568;
inline constexpr int kCmTypeExponential = 569;
inline constexpr int kCmTypeLogarithmic = 613;
inline constexpr int kCmLeastSquares = 581;
inline constexpr int kCmMedianMedian = 575;
inline constexpr int kCmOtherFunction = 582;
inline constexpr int kCmLaGrange = 580;
inline constexpr int kCmInterpolate = 574;
inline constexpr int kCmPlotResiduals = 573;
inline constexpr int kCmPlotRegression = 578;
inline constexpr int kCmPrediction = 651;
inline constexpr int kCmBestLook = 589;
inline constexpr int kCmBestSummary = 591;

// Colour roles of the plot window.
inline constexpr int kRoleSelectedPoint = 4;
inline constexpr int kRoleCentroid = 6;
inline constexpr int kRoleIcon = 8;
inline constexpr int kRoleHighlightIcon = 11;
inline constexpr int kRoleMedianPoints = 12;
inline constexpr int kRoleScatterBack = 13;

inline constexpr int kScatter2WindowFileKind = 102;

class TScat2Win : public TScatterPlotWin {
 public:
  // A plot of owner's data; parent is the window it belongs to (the owner's
  // own, or a harness that keeps the plot without its data window).
  TScat2Win(ui::Window* parent, ScatterOwner* owner, std::string_view caption,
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
  void RestoreLayout() override;
  void Zoom(bool out) override;
  void ToggleAxes() override;
  void ShiftView(Real dx, Real dy) override;
  void ToggleSolidArrows() override { RepaintPicture(); }
  void ParameterChanged() override { RepaintPicture(); }
  void PropagateBulletSize() override;
  void SelectPlot(int plot, bool recompute) override;
  void ShowCoordinates(ui::Point* p) override;
  std::string InventoryLine(int p) const override;
  bool AlreadyPlotted(int x, int y, int z) const override;
  void InventoryChanged(int p) override;
  bool ActivePlotEmpty() const override { return ActiveRowCount == 0; }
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
  // Every fitted slot is fitted again to the rows of the plot its columns
  // name (that plot's own restriction), its text, coefficients and R²
  // renewed; a fit that fails keeps the slot's last curve. With recompile
  // the typed slots are compiled again from their texts.
  void RefitAllFunctions(bool recompile);
  // Every slot's text compiled again and every fitted slot refitted from
  // the data (after a file was read: the file holds the texts, whose
  // numbers are rounded, and the fits come back in full precision).
  void RecompileFunctions();
  // Re-points the window to its inventory (the owner's table may have
  // moved it).
  void SetInventory(ScatterInventory* inventory) {
    Inventory = inventory;
    Fits.fill(std::nullopt);
  }
  // The window's settings block, and the block applied (a file just read).
  Scatter2Settings CollectSettings() const;
  void ApplySettings(const Scatter2Settings& s, bool full);

  // --- Queries ---
  const std::vector<int>& ActiveRows() const { return ActiveRowList; }
  ScatterCells Data() const { return {cellCopy.data(), RowCount, ColCount}; }
  // The legend line of function slot k ("y = " text and R squared).
  std::string FunctionLegend(int k) const;
  // The text of the centroid window (recomputes the centroid): 0 or code.
  MsgCode CentroidText(std::string& out);

  // --- Fitting ---
  // x and y of the active plot over its active rows (rows with an undefined
  // cell left out).
  void ActiveXY(std::vector<Real>& x, std::vector<Real>& y) const;
  // x and y of the plot with the given columns over the rows that pass
  // that plot's restriction (every row when no plot has these columns).
  void SlotXY(int xColumn, int yColumn, std::vector<Real>& x, std::vector<Real>& y) const;
  // Fits the chosen kind to the active plot and stores it in the next slot:
  // 0 or the code (shown by the commands).
  MsgCode AddFitted(int type, int degree, bool median);
  // A typed function f(x): 0 or the compiler's code.
  MsgCode AddTyped(const std::string& text);
  // Slot k's value at x (fitted slots from their own coefficients, typed
  // ones with the window's letters); false where it is undefined.
  bool EvaluateSlot(int k, Real x, Real* y);
  // Removes the listed slots (0-based positions among 1..count).
  void DeleteFunctions(const std::vector<int>& positions);
  // The median-median summary points of the active plot: 0 or the code.
  MsgCode ComputeMedianPoints();
  // The text of the median-median window: 0 or the code.
  MsgCode MedianText(std::string& out);
  // The regression report of the active plot's y on its x over the active
  // rows: 0 (or 6 with the coefficients alone, 112 for a perfect fit with
  // neither intervals nor tests) with the text, or the code.
  MsgCode RegressionText(std::string& out);
  // The prediction of the active plot's least-squares line: 0 or the code.
  MsgCode PrepareLine(fit::LinePrediction& out);
  // The residuals y - f(x) of slot k over every row of the data, as a new
  // last column of the owner named heading: 0 or the code.
  MsgCode AppendResiduals(int k, const std::string& heading);
  // The slot whose columns are the active plot's (sign ignored), else the
  // last one (1-based; 0 when there is none).
  int DefaultResidualSlot() const;
  // The line of slot k in the function lists ("y = " and its text).
  std::string FunctionLine(int k) const;
  // The best-fit game's sum for the current M and B; records it.
  void UpdateBestFit() override;
  void EndBestFit() override;
  void EditParameters() override { ShowSlider(); }
  std::string BestSummaryText() const;

  // --- Fields ---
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
  // Kept as the file gave them, so they go back unchanged.
  std::int16_t PrintExtraWidth = 0;
  std::uint8_t ReservedFlag = 0;
  TTextWin* CentroidWindow = nullptr;
  TTextWin* MedianWindow = nullptr;
  TTextWin* RegressionWindow = nullptr;
  TTextWin* BestSummaryWindow = nullptr;
  std::unique_ptr<TPredDlg> PredictionDialog;
  std::unique_ptr<TBestDlg> BestDialog;
  // Each pair of x and y the interpolation dialog showed, with its
  // function's line, one a line: what a check from outside reads.
  std::string InterpolationText;
  // The fitted curve of each function slot, in full precision (the
  // letters A..Q stay the user's).
  std::array<std::optional<fit::FittedFunction>, kFunctionSlots> Fits;
  // The text of each typed function whose curve the Q key stopped: it is
  // not evaluated again until its text changes, and the picture says so.
  std::array<std::optional<std::string>, kFunctionSlots> StoppedCurves;
  // Whether the last picture left a curve out for that reason.
  bool DrawingStopped = false;
  // The best-fit game: its records, whether it is on, its rows.
  fit::BestFitRecords Best;
  bool BestFitActive = false;
  std::vector<Real> BestX, BestY, BestSavedLetters;
  Real BestSum = 0;
  Point2 BestLine{};  // m and b when the game last closed
  // Whether the median-median points of the active plot could be found.
  bool MedianPointsValid = false;

 protected:
  void CmDataIncluded();
  void CmActivePlot();
  void CeActivePlot(ui::CommandEnabler& ce) { ce.Enable(Inventory && Inventory->plotCount >= 2); }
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
  // The fitting commands (tscat2win_fit.cpp).
  void CmTypeLinear();
  void CmTypePolynomial();
  void CmTypePower() { SetFitType(fit::kPower); }
  void CmTypeExponential() { SetFitType(fit::kExponential); }
  void CmTypeLogarithmic() { SetFitType(fit::kLogarithmic); }
  void SetFitType(int type);
  void CmLeastSquares();
  void CmMedianMedian();
  void CeMedianMedian(ui::CommandEnabler& ce);
  void CmOtherFunction();
  void CmLaGrange();
  void CeLaGrange(ui::CommandEnabler& ce);
  void CmDeleteFunction();
  void CeHasFunction(ui::CommandEnabler& ce) {
    ce.Enable(Inventory && Inventory->functionCount > 0);
  }
  void CmShowMedianPoints();
  void CmMedianCoords();
  void CmInterpolate();
  void CmPlotResiduals();
  void CePlotResiduals(ui::CommandEnabler& ce);
  void CmPlotRegression();
  void CmPrediction();
  void CePrediction(ui::CommandEnabler& ce) { ce.Enable(ActiveRowCount > 2); }
  void CmBestLook();
  void CeBestClosed(ui::CommandEnabler& ce);
  void CmBestSummary();
  void UpdateFitMenu();
  // Shows text in one of the window's text windows, made on first use.
  void ShowText(TTextWin*& window, const std::string& caption, const std::string& fileName,
                const std::string& text);
  bool BestDialogOpen() const;

  void CollectRows();
  void UpdateExtremes();
  void LayoutView() override;
  bool DrawPage(ui::DC& dc, bool frame) override;
  void DrawPoints(ui::DC& dc);
  void DrawLabels(ui::DC& dc);
  void DrawFunctions(ui::DC& dc);
  void DrawFunction(ui::DC& dc, int k);
  // The function legend's lines (long texts broken at blanks).
  std::vector<std::string> LegendLines() const;
  bool FixCorners(Real dx, Real dy, Real f);
  void Toggle(bool& flag);
  void ToggleByte(std::uint8_t& flag);
  Point2 Shown(Point2 p) const { return SwapAxes ? Point2{p.y, p.x} : p; }

  int lineHeight_ = 0;
  int legendWidth_ = 0;
  int gap_ = 0;
};
