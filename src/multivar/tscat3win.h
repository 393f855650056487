#pragma once
// The 3-D scatter plot of the multi-variable data window: up to eight
// column triples of one plot inventory seen in perspective inside a box,
// with a polynomial surface z = f(x, y) fitted to the active triple, the
// residual lines to it, the box's corner coordinates and a legend. The view
// and the picture are computed by view3d/; this window keeps its own copy
// of the owner's cells, runs the commands and draws the primitive list on
// the screen, the printer and into every export.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "multivar/plot_sections.h"
#include "multivar/scatter_dialogs.h"
#include "multivar/scatterplotwin.h"
#include "view3d/picture.h"
#include "view3d/surface.h"
#include "view3d/view.h"

class TTextWin;
class TScat3Win;

// Commands of the 3-D plot window.
namespace cm3 {
inline constexpr int ActivePlot = 566;
inline constexpr int Inventory = 600;
inline constexpr int Variables = 854;
inline constexpr int TextEquation = 853;
inline constexpr int Interpolate = 574;
inline constexpr int Residuals = 573;
inline constexpr int ShowSurface = 855;
inline constexpr int Divisions = 857;
inline constexpr int Transparent = 859;
inline constexpr int ShowResiduals = 570;
inline constexpr int ResidualThickness = 858;
inline constexpr int Dotted = 571;
inline constexpr int ShowBox = 547;
inline constexpr int Coordinates = 596;
inline constexpr int HideThings = 856;
inline constexpr int PointInventory = 860;
inline constexpr int RotateUp = 602;
inline constexpr int RotateDown = 609;
inline constexpr int Turn = 608;
inline constexpr int Back = 607;
inline constexpr int Angle = 601;
inline constexpr int ObserverIn = 604;
inline constexpr int ObserverOut = 606;
inline constexpr int FarOut = 605;
inline constexpr int ObserverCoords = 603;
inline constexpr int Restore = 862;
}  // namespace cm3

inline constexpr int kScatter3WindowFileKind = 103;
inline constexpr int kSurfaceTermCount = 15;

// TERMS: check boxes 270..284 for the 15 terms. OK writes the window's
// terms only when it accepts (a term besides the constant chosen); a
// refused choice changes nothing of the window.
class TTermDlg : public TDlg {
 public:
  TTermDlg(TScat3Win* plot, unsigned* mask);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TScat3Win* plot_;
  unsigned* mask_;
};

// INTERP3: x (211) and y (212), button 91 evaluates, 233 shows z or "?".
class TFit3Dlg : public TDlg {
 public:
  TFit3Dlg(TScat3Win* plot, Real x0, Real y0);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void Evaluate();

 private:
  TScat3Win* plot_;
  Real x0_, y0_;
};

// PAGER: the row numbers; a new choice or closing tells the plot.
using TPage3Dlg = TRowPagerDlg;

class TScat3Win : public TScatterPlotWin {
 public:
  // A plot of owner's data; parent is the window it belongs to (the owner's
  // own, or a harness).
  TScat3Win(ui::Window* parent, ScatterOwner* owner, std::string_view caption,
            ScatterInventory* inventory, int letter);
  ~TScat3Win() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // --- Overrides ---
  void SetupWindow() override;
  void Destroy() override;
  void FormatChanged() override;
  void FontChanged(int n) override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void RestoreLayout() override;
  void ResizeView(ui::DC& dc) override;
  void Zoom(bool out) override;
  void PropagateBulletSize() override;
  void SelectPlot(int plot, bool recompute) override;
  std::string InventoryLine(int p) const override;
  bool AlreadyPlotted(int x, int y, int z) const override;
  bool ActivePlotEmpty() const override { return FitCount == 0; }

  // --- Operations the owner calls ---
  // Box, point index, fit and grid again; a new layout when the box moved.
  void Recompute();
  void CellChanged(int row, int column);
  void ColumnRenamed(int column);
  void SetInventory(ScatterInventory* inventory) { Inventory = inventory; }
  // The window's settings block, and the block applied (a file just read).
  Scatter3Settings CollectSettings() const;
  void ApplySettings(const Scatter3Settings& s);

  // --- The surface ---
  // Fits the chosen terms to the active plot: 0, or 112 "not enough
  // variation" (then no surface is shown until a fit succeeds).
  MsgCode FitSurface();
  void BuildGrid();
  // The fitted surface, unlimited: false without a fit or off its domain.
  bool SurfaceAt(Real x, Real y, Real& z) const;
  // The regression text of Calc > Text equation: 0, or the fit's code.
  MsgCode RegressionText(std::string& out);
  // The residual column z - f(x, y) of every row appended to the owner
  // under heading: 0 or a code.
  MsgCode AppendResidualColumn(const std::string& heading);
  void SetTermMask(unsigned mask);

  // The picture as the window draws it now (view-plane units), for the
  // tests and the benchmark.
  // The picture for the present view; valid until the next call.
  const Picture& BuildScene();

  // --- Fields ---
  View3 view;
  PointList points;
  std::vector<Point3> rowTriples;
  SurfaceGrid grid;
  unsigned TermMask = 7;
  int TermCount = 3;
  std::array<Real, 17> Coefficients{};
  bool FitValid = false;
  std::int32_t FitCount = 0;
  std::int32_t DivisionsX = 10, DivisionsY = 10;
  std::int16_t ResidualWidth = 1;
  bool ShowCoords = false;
  bool ShowBox = true;
  bool ShowSurface = false;
  bool Transparent = false;
  bool ShowResiduals = false;
  bool DottedResiduals = true;
  bool HideThings = true;
  // Each x, y and z the interpolation dialog showed, one a line, and the
  // owner's column that Calc > Residuals appended last (-1: none): what a
  // check from outside reads.
  std::string InterpolationText;
  int ResidualColumnIndex = -1;
  // Whether the last picture was stopped with Q before it was complete.
  bool DrawingStopped = false;
  LegendLayout legend;
  TTextWin* EquationWindow = nullptr;

 protected:
  void CmActivePlot();
  void CeActivePlot(ui::CommandEnabler& ce) { ce.Enable(Inventory && Inventory->plotCount >= 2); }
  void CmVariables();
  void CmTextEquation();
  void CmInterpolate();
  void CmResiduals();
  void CmShowSurface() { Toggle(ShowSurface, true); }
  void CmDivisions();
  void CmTransparent() { Toggle(Transparent, ShowSurface); }
  void CmShowResiduals() { Toggle(ShowResiduals, true); }
  void CmResidualThickness();
  void CmDotted() { Toggle(DottedResiduals, ShowResiduals); }
  void CmShowBox() { Toggle(ShowBox, true); }
  void CmCoordinates() { Toggle(ShowCoords, true); }
  void CmHideThings() { Toggle(HideThings, ShowBox || ShowResiduals); }
  void CmRotateUp() {
    ViewChanged([](View3& v) { Tilt(v, true); });
  }
  void CmRotateDown() {
    ViewChanged([](View3& v) { Tilt(v, false); });
  }
  void CmTurn() {
    ViewChanged([](View3& v) { Turn(v, 1); });
  }
  void CmBack() {
    ViewChanged([](View3& v) { Turn(v, -1); });
  }
  void CmAngle();
  void CmObserverIn() { ViewChanged(ObserverIn); }
  void CmObserverOut() { ViewChanged(ObserverOut); }
  void CmFarOut() { ViewChanged(ObserverFarOut); }
  void CmObserverCoords();
  void CmRestore();

  void Toggle(bool& flag, bool repaint);
  void ViewChanged(void (*change)(View3&));
  void CollectRowTriples();
  void LayoutView() override;
  bool DrawPage(ui::DC& dc, bool frame) override;
  void DrawPrimitives(ui::DC& dc, const Picture& pic);
  Picture picture_;
  std::vector<ui::Point> linePairs_;
  std::vector<std::string> LegendHeadings() const;
  std::vector<PlotColumns> PlotList() const;

  std::array<ColorRef, 8> plotColours{};
};
