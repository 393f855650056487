// The 2-D scatter plot window: its copy of the owner's data, framing, view
// commands and the settings its owner's file keeps for it. Its drawing is
// in tscat2win_draw.cpp, its functions in tscat2win_fit.cpp.
#include "multivar/tscat2win.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "data/slider.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "core/window_slots.h"
#include "multivar/fit_dialogs.h"
#include "multivar/scatter_dialogs.h"
#include "multivar/tbivwin.h"
#include "graphics/plotdraw.h"
#include "data/plot_zoom.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrDetermination = 184;
constexpr int kStrHighlight = 196;
constexpr int kStrCentroid = 359;
constexpr int kLabelFont = 3;
constexpr int kInventoryFontSlot = 7;
// The constructor stores these codes in roleNotifyCodes and ColorChanged branches on them; a code
// it does not know goes on to TBasWin.
constexpr int kRoleNotifyOwner = 2;
constexpr int kRoleNotifyHighlight = 3;
// Settings entry of the second int block.
constexpr std::size_t kEntryButtonMode = 0;

// The unit of the first window size: a screen 1080 pixels high gives 720, from which the
// constructor derives a window of 864 by 720.
int ScreenS() {
  return ui::GetScreenMetrics().height * 2 / 3;
}

}  // namespace

TScat2Win::TScat2Win(ui::Window* parent, ScatterOwner* owner, std::string_view caption,
                     ScatterInventory* inventory, int letter)
    : TScatterPlotWin(parent, owner, caption, inventory, letter, 2) {
  windowFileKind = kScatter2WindowFileKind;
  epsCreator = svgTitle = "Morvanta scatter plot";
  texAllowed = false;
  helpNames[0] = "SCAT2HELP";
  helpNames[1] = "scat2.ini";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "LINEHELP";
  helpNames[4] = "SCAT2EDITHELP";
  helpNames[5] = "VIEW2HELP";
  helpNames[6] = "BTNS2HELP";
  helpNames[7] = "SCAT2MISCHELP";
  numberFormat.decimals = 5;
  colorRoles[kRoleSelectedPoint] = 14;
  roleCaptionIds[kRoleSelectedPoint] = kStrHighlight;
  roleCaptionIds[kRoleHighlightIcon] = kStrHighlight;
  roleCaptionIds[kRoleCentroid] = kStrCentroid;
  for (int role : {0, 3, 5, 6, 7, 8, 10, 12}) roleNotifyCodes[role] = kRoleNotifyOwner;
  for (int role : {kRoleSelectedPoint, kRoleHighlightIcon})
    roleNotifyCodes[role] = kRoleNotifyHighlight;
  showExtremes = true;
  const int s = ScreenS();
  ::SetPlacement(placement, 40 + PlacementDraw() % 40, 48 + PlacementDraw() % 40, s * 6 / 5, s, 0);
}

TScat2Win::~TScat2Win() = default;

const ui::MessageMapBase& TScat2Win::Map() {
  // Built once, on the first call, and shared by all windows of the class. A command may stand
  // here twice, once with its action (Cm...) and once with its enabler (Ce...); the two are told
  // apart by the handler's signature.
  static const ui::MessageMap<TScat2Win> map(
      &TBasWin::Map(), {
                           {kCmDataIncluded, &TScat2Win::CmDataIncluded},
                           {kCmActivePlot, &TScat2Win::CmActivePlot},
                           {kCmActivePlot, &TScat2Win::CeBestClosed},
                           {kCmInventory, &TScat2Win::CmInventory},
                           {kCmPointInventory, &TScat2Win::CmPointInventory},
                           {kCmSwapAxes, &TScat2Win::CmSwapAxes},
                           {kCmShowFunctions, &TScat2Win::CmShowFunctions},
                           {kCmShowR, &TScat2Win::CmShowR},
                           {kCmShowRSquared, &TScat2Win::CmShowRSquared},
                           {kCmShowCentroid, &TScat2Win::CmShowCentroid},
                           {kCmCentroidCoords, &TScat2Win::CmCentroidCoords},
                           {kCmDeleteAllFunctions, &TScat2Win::CmDeleteAllFunctions},
                           {kCmDeleteAllFunctions, &TScat2Win::CeDeleteAll},
                           {kCmAutoframe, &TScat2Win::CmFitData},
                           {106, &TScat2Win::CeZoom},
                           {107, &TScat2Win::CeZoom},
                           {kCmTypeLinear, &TScat2Win::CmTypeLinear},
                           {kCmTypePolynomial, &TScat2Win::CmTypePolynomial},
                           {kCmTypePower, &TScat2Win::CmTypePower},
                           {kCmTypeExponential, &TScat2Win::CmTypeExponential},
                           {kCmTypeLogarithmic, &TScat2Win::CmTypeLogarithmic},
                           {kCmLeastSquares, &TScat2Win::CmLeastSquares},
                           {kCmMedianMedian, &TScat2Win::CmMedianMedian},
                           {kCmMedianMedian, &TScat2Win::CeMedianMedian},
                           {kCmOtherFunction, &TScat2Win::CmOtherFunction},
                           {kCmLaGrange, &TScat2Win::CmLaGrange},
                           {kCmLaGrange, &TScat2Win::CeLaGrange},
                           {kCmDeleteFunction, &TScat2Win::CmDeleteFunction},
                           {kCmDeleteFunction, &TScat2Win::CeHasFunction},
                           {kCmShowMedianPoints, &TScat2Win::CmShowMedianPoints},
                           {kCmMedianCoords, &TScat2Win::CmMedianCoords},
                           {kCmInterpolate, &TScat2Win::CmInterpolate},
                           {kCmInterpolate, &TScat2Win::CeHasFunction},
                           {kCmPlotResiduals, &TScat2Win::CmPlotResiduals},
                           {kCmPlotResiduals, &TScat2Win::CePlotResiduals},
                           {kCmPlotRegression, &TScat2Win::CmPlotRegression},
                           {kCmPrediction, &TScat2Win::CmPrediction},
                           {kCmPrediction, &TScat2Win::CePrediction},
                           {kCmBestLook, &TScat2Win::CmBestLook},
                           {kCmBestSummary, &TScat2Win::CmBestSummary},
                       });
  return map;
}

// ------------------------------------------------------------ life

void TScat2Win::SetupWindow() {
  TBasWin::SetupWindow();
  freeAspect = true;
  viewDialogKind = kViewCorners;
  SetMenu("SCAT2MENU");
  LoadAccelerators("SCAT2MENU");
  // The button mode was stored by Destroy in this entry. It is taken back only when it names a
  // mode in the known range, which also makes the narrowing to 16 bits lossless.
  if (settingsRead) {
    const std::int32_t mode = blocks.standard.ints[1][kEntryButtonMode];
    if (mode >= kCmTextMode && mode <= kCmCoordinatesMode)
      SetButtonMode(static_cast<std::int16_t>(mode));
  }
  PointDialog = std::make_unique<TPagePtDlg>(this);
  PointDialog->Create();
  PointDialog->Hide();
  // The data come last but for the menu checks: copying them selects a plot and repaints, so the
  // menu, view kind and point dialog are already in place by then.
  CopyOwnerData();
  UpdateMenuChecks(false);
}

void TScat2Win::Destroy() {
  // Stored first, while the window still has its state; SetupWindow reads the same entry when
  // settings were read.
  blocks.standard.ints[1][kEntryButtonMode] = buttonMode;
  if (BestDialog && BestDialog->IsCreated()) {
    // A running best fit is ended while its dialog still exists; only then is the dialog destroyed
    // and released. The base class tears down the window itself last, after both dialogs are gone.
    EndBestFit();
    BestDialog->Destroy();
  }
  BestDialog.reset();
  if (PredictionDialog && PredictionDialog->IsCreated()) PredictionDialog->Destroy();
  PredictionDialog.reset();
  TScatterPlotWin::Destroy();
}

void TScat2Win::Hide() {
  if (PredictionDialog && PredictionDialog->IsVisible()) PredictionDialog->Hide();
  // Hiding the game's dialog ends the game.
  if (BestDialogOpen()) BestDialog->Hide();
  if (slider && slider->IsVisible()) slider->Hide();
  // Text windows that were never opened are null and skipped. The qualified call runs ui::Window's
  // own Hide and bypasses any override in TTextWin.
  for (TTextWin* w : {CentroidWindow, MedianWindow, RegressionWindow, BestSummaryWindow})
    if (w) w->ui::Window::Hide();
  TScatterPlotWin::Hide();
}

// ------------------------------------------------------------ the data

void TScat2Win::CopyOwnerData() {
  if (!Owner) return;
  // The plot works on its own copy of the cells, so everything derived from them is rebuilt here.
  // SelectPlot(0, true) also makes the first plot active again, whichever one was active before.
  CopyOwnerCells();
  Correlations(-1);
  SelectPlot(0, true);
}

void TScat2Win::CollectRows() {
  ActiveRowList.clear();
  // Zero means there are rows to show. Otherwise it holds the message code for the empty picture:
  // NothingToShow without a plot, NotEnoughData when no row qualifies.
  EmptyReason = 0;
  if (!Inventory || Inventory->plotCount <= 0) {
    ActiveRowCount = 0;
    EmptyReason = msg::NothingToShow;
    return;
  }
  ActiveRowList = CollectActiveRows(Data(), *Inventory, Inventory->activePlot);
  ActiveRowCount = static_cast<std::int32_t>(ActiveRowList.size());
  // No row passing the restriction is said in the picture: the plot never
  // falls back to all rows, which would show data the user excluded.
  if (ActiveRowCount == 0) EmptyReason = msg::NotEnoughData;
}

void TScat2Win::UpdateExtremes() {
  // Without a usable point the box becomes -1..1 in both directions. LayoutView divides the box's
  // extent over the pixels and gives up on an extent of zero, so even an empty plot needs a real
  // box.
  if (!Inventory) return;
  if (const auto box = ComputeExtremes(Data(), *Inventory))
    DataExtremes = *box;
  else
    DataExtremes = {Point2{-1, -1}, Point2{1, 1}};
}

// Brings what depends on the active plot up to date. A negative plot keeps the active one, as
// CellChanged does after its own recomputation; without recompute the row list and the extremes
// stay as they are.
void TScat2Win::SelectPlot(int plot, bool recompute) {
  if (!Inventory) return;
  if (plot >= 0) Inventory->SetActivePlot(plot);
  if (recompute) {
    // The rows must be collected before the centroid is computed below, since Centroid works from
    // ActiveRowList.
    CollectRows();
    UpdateExtremes();
  }
  Correlations(Inventory->activePlot);
  Best.Reset();
  ComputeMedianPoints();
  if (const auto c = Centroid(Data(), *Inventory, Inventory->activePlot, ActiveRowList))
    CentroidPoint = *c;
  RepaintPicture();
}

void TScat2Win::Correlations(int plot) {
  if (Inventory) ComputePlotCorrelations(Data(), *Inventory, plot);
}

void TScat2Win::CellChanged(int row, int column) {
  if (!Owner || row < 0 || row >= RowCount || column < 0 || column >= ColCount) return;
  const DataMatrix& t = Owner->PlotTable();
  // The copy is indexed by its own row and column counts. If the owner's table has another shape
  // by now, a single cell can't be patched in and the whole table is copied again.
  if (t.Rows() != RowCount || t.Cols() != ColCount) return CopyOwnerData();
  // Cells lie row by row: in a table of 4 columns, row 2, column 1 is entry 2 * 4 + 1 = 9. The
  // cast makes the product 64-bit on a 64-bit build, so a large table does not overflow int.
  cellCopy[static_cast<std::size_t>(row) * ColCount + column] = t.At(row, column);
  // A changed value may add or remove a row from the active ones, so rows come first, then
  // extremes and corners, then correlations and fitted functions. SelectPlot(-1, false) finishes
  // with medians, centroid and the repaint, without collecting the rows twice.
  CollectRows();
  UpdateExtremes();
  CornersFromExtremes();
  Correlations(-1);
  RefitAllFunctions(false);
  SelectPlot(-1, false);
}

void TScat2Win::ColumnRenamed(int column) {
  if (!Owner || column < 0 || column >= ColCount) return;
  // Headings are copied like the cells, so the new name has to be fetched. No value changes, hence
  // no refit; the inventory dialog and the picture both show headings and are refreshed.
  columnCopy[static_cast<std::size_t>(column)].heading = Owner->PlotTable().Record(column).heading;
  RefreshInventoryDialog();
  RepaintPicture();
}

std::string TScat2Win::InventoryLine(int p) const {
  // Needs an Inventory and a p below its plotCount; neither is checked here.
  return Heading(Inventory->yColumns[p]);
}

bool TScat2Win::AlreadyPlotted(int, int y, int) const {
  // The plots share their x column: a y column is plotted once.
  for (int p = 0; p < Inventory->plotCount; ++p)
    if (Inventory->yColumns[p] == y) return true;
  return false;
}

void TScat2Win::InventoryChanged(int p) {
  TScatterPlotWin::InventoryChanged(p);
  CornersFromExtremes();
}

// ------------------------------------------------------------ settings

Scatter2Settings TScat2Win::CollectSettings() const {
  // The lists below are filled by position, while ApplySettings reads them through the s2short,
  // s2flag and s2real indexes. A new entry must be placed the same in both, or settings files are
  // read with shifted values.
  Scatter2Settings s;
  GetPlacement(s.placement);
  s.colorRoles = colorRoles;
  s.degree = PolynomialDegree;
  s.fitType = FitType;
  s.shorts = {numberFormat.decimals,
              bulletSize,
              axesPenScreen,
              CurvePenWidth,
              PrintExtraWidth,
              scaleFlags,
              gridFlags,
              polarSectors,
              tickLength,
              arrowLength,
              axesKind};
  // ReservedFlag has no effect in this function or in ApplySettings: it is only carried along, so
  // that a value read from a file is written back unchanged.
  s.flags = {ShowR,        ticksOn,      axesOn,       gridDots,   axisNamesOn,
             ShowCentroid, showExtremes, ReservedFlag, userCorners};
  s.reals = {ConfidenceLevel, zoomFactor,   shiftFraction,  Corners[0].x,  Corners[0].y,
             Corners[1].x,    Corners[1].y, tickInterval.x, tickInterval.y};
  // Entry i belongs to font slot kScatter2FontSlots[i]; ApplySettings walks the same table, so its
  // order is part of the stored layout.
  for (std::size_t i = 0; i < kScatter2FontSlots.size(); ++i)
    s.fonts[i] = FontRecord(kScatter2FontSlots[i]);
  return s;
}

namespace {
// Both ends are included. Callers with 16-bit values name the type explicitly, because the literal
// bounds are int and deduction would find two different types for T.
template <typename T>
bool InRange(T v, T lo, T hi) {
  return v >= lo && v <= hi;
}
bool Finite(Real v) {
  return std::isfinite(v);
}
}  // namespace

// Takes over stored settings value by value, so one bad entry does not cost the others. Without
// full only degree, fit type, decimals, bullet size, confidence level, ShowR, fonts and colours
// are taken; pens, axes, grid, zoom, corners and ticks need full.
void TScat2Win::ApplySettings(const Scatter2Settings& s, bool full) {
  // Values a damaged or foreign file may hold are kept within what the
  // window can show; the others leave the window's own.
  if (InRange(s.degree, 1, kCoefficientCount - 1)) PolynomialDegree = s.degree;
  if (s.fitType == 1 || s.fitType == 2 || s.fitType == 3 || s.fitType == 6) FitType = s.fitType;
  const auto& sh = s.shorts;
  if (InRange<std::int16_t>(sh[s2short::Decimals], 0, 18))
    numberFormat.decimals = sh[s2short::Decimals];
  if (InRange<std::int16_t>(sh[s2short::BulletSize], 1, 256)) bulletSize = sh[s2short::BulletSize];
  // The level must lie strictly between 0 and 1, at least a tolerance away from both: 0.95 is
  // taken, while 0, 1 and NaN leave the present level.
  if (Finite(s.reals[s2real::Confidence]) && s.reals[s2real::Confidence] > TinyTolerance &&
      s.reals[s2real::Confidence] + TinyTolerance < 1)
    ConfidenceLevel = s.reals[s2real::Confidence];
  ShowR = s.flags[s2flag::ShowR] != 0;
  for (std::size_t i = 0; i < kScatter2FontSlots.size(); ++i)
    ApplyFontRecord(kScatter2FontSlots[i], s.fonts[i]);
  ApplyColorRoles(s.colorRoles);
  if (full) {
    if (InRange<std::int16_t>(sh[s2short::AxesPen], 1, 20)) axesPenScreen = sh[s2short::AxesPen];
    if (InRange<std::int16_t>(sh[s2short::CurvePen], 1, 6)) CurvePenWidth = sh[s2short::CurvePen];
    PrintExtraWidth = sh[s2short::PrintExtra];
    scaleFlags = sh[s2short::ScaleFlags];
    gridFlags = sh[s2short::GridFlags];
    if (InRange<std::int16_t>(sh[s2short::PolarSectors], 1, 360))
      polarSectors = sh[s2short::PolarSectors];
    if (InRange<std::int16_t>(sh[s2short::TickLength], 0, 100))
      tickLength = sh[s2short::TickLength];
    if (InRange<std::int16_t>(sh[s2short::ArrowLength], 0, 100))
      arrowLength = sh[s2short::ArrowLength];
    axesKind = sh[s2short::AxesKind];
    ticksOn = s.flags[s2flag::Ticks] != 0;
    axesOn = s.flags[s2flag::OverlayAxes] != 0;
    gridDots = s.flags[s2flag::GridDots] != 0;
    axisNamesOn = s.flags[s2flag::AxisNames] != 0;
    ShowCentroid = s.flags[s2flag::ShowCentroid] != 0;
    showExtremes = s.flags[s2flag::ShowExtremes] != 0;
    ReservedFlag = s.flags[s2flag::Reserved];
    // Zoom multiplies by the factor to go out and by its reciprocal to go in. A factor of 1 would
    // do nothing and one below 1 would swap the two directions, so it must exceed 1.
    const Real z = s.reals[s2real::Zoom], f = s.reals[s2real::Shift];
    if (Finite(z) && z > 1 && z < 1000) zoomFactor = z;
    if (Finite(f) && f > 0 && f < 1) shiftFraction = f;
    const Point2 lo{s.reals[s2real::LowerX], s.reals[s2real::LowerY]};
    const Point2 hi{s.reals[s2real::UpperX], s.reals[s2real::UpperY]};
    // The four numbers are taken together or not at all, and userCorners with them. A box from x =
    // 3 to x = 3 is refused: LayoutView could not scale it.
    if (Finite(lo.x) && Finite(lo.y) && Finite(hi.x) && Finite(hi.y) && lo.x < hi.x &&
        lo.y < hi.y) {
      Corners = {lo, hi};
      userCorners = s.flags[s2flag::CornersChosen] != 0;
    }
    const Real tx = s.reals[s2real::TickX], ty = s.reals[s2real::TickY];
    // Both intervals must be finite and positive; one bad value leaves the pair as it was.
    if (Finite(tx) && Finite(ty) && tx > 0 && ty > 0) tickInterval = {tx, ty};
  }
  // The equations are written in the decimals just read.
  RefitAllFunctions(false);
  // The file's corners stay until a layout with chosen corners uses them.
  cornersLocked = true;
  UpdateMenuChecks(false);
  RepaintPicture();
}

// ------------------------------------------------------------ commands

void TScat2Win::Toggle(bool& flag) {
  // For flags of this window itself: the window is marked as changed. Flags kept in the inventory
  // go through ToggleByte.
  flag = !flag;
  modified = true;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TScat2Win::ToggleByte(std::uint8_t& flag) {
  // The byte lies in the ScatterInventory, which the owner's table holds, so the owner is marked
  // and not this window. Any nonzero value counts as on and becomes 0; the next call gives 1.
  flag = flag ? 0 : 1;
  MarkOwnerModified();
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TScat2Win::CmDataIncluded() {
  if (Inventory) ToggleByte(Inventory->showData);
}
void TScat2Win::CmShowFunctions() {
  if (Inventory) ToggleByte(Inventory->showFunctions);
}
void TScat2Win::CmShowRSquared() {
  if (Inventory) ToggleByte(Inventory->showRSquared);
}
void TScat2Win::CmShowR() {
  Toggle(ShowR);
}
void TScat2Win::CmShowCentroid() {
  Toggle(ShowCentroid);
}

void TScat2Win::CmActivePlot() {
  if (!Inventory || Inventory->plotCount < 2) return;
  // The rows of the last recomputation stay.
  SelectPlot((Inventory->activePlot + 1) % Inventory->plotCount, false);
}

void TScat2Win::CmSwapAxes() {
  SwapAxes = !SwapAxes;
  SwapFigureTexts();
  // Shifting is turned off while the axes are swapped, in line with FixCorners, which refuses to
  // move or zoom a swapped picture.
  shiftAllowed = !SwapAxes;
  modified = true;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TScat2Win::CmFitData() {
  // Goes back to automatic framing: with userCorners off, LayoutView frames DataExtremes widened
  // by this margin. The lock is released too, so corners read from a file no longer hold.
  lang.FrameMargin = 0.04L;
  userCorners = false;
  cornersLocked = false;
  showExtremes = true;
  CornersFromExtremes();
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TScat2Win::CmDeleteAllFunctions() {
  // With no functions there is nothing to delete, and leaving here keeps the owner from being
  // marked as changed.
  if (!Inventory || Inventory->functionCount == 0) return;
  Inventory->ClearFunctions();
  MarkOwnerModified();
  UpdateMenuChecks(false);
  RepaintPicture();
}

MsgCode TScat2Win::CentroidText(std::string& out) {
  if (!Inventory) return msg::NothingToShow;
  // Computed afresh from the active plot's rows. On success CentroidPoint is set as well, so the
  // stored point agrees with the text; on failure neither it nor out is touched and the code tells
  // why.
  const auto c = Centroid(Data(), *Inventory, Inventory->activePlot, ActiveRowList);
  if (!c) return msg::NotEnoughData;
  CentroidPoint = *c;
  out = "x = " + Number(c->x) + "\r\ny = " + Number(c->y) + "\r\n";
  return 0;
}

void TScat2Win::CmCentroidCoords() {
  std::string text;
  if (const MsgCode code = CentroidText(text)) {
    ShowMsg(code);
    return;
  }
  const std::string caption = ui::LoadString(kStrCentroid);
  // Made on first use and kept; later calls only replace its caption and text and show it again.
  if (!CentroidWindow) {
    CentroidWindow = new TTextWin(this, caption, caption + ".txt", "", 0);
    CentroidWindow->Create();
  }
  CentroidWindow->SetCaption(caption);
  CentroidWindow->SetText(text);
  CentroidWindow->Show();
  CentroidWindow->hidden = false;
}

void TScat2Win::UpdateMenuChecks(bool redrawMenuBar) {
  // The first four marks come from the inventory and are left alone without one; the others are
  // this window's own flags.
  if (Inventory) {
    CheckMenuCmd(kCmDataIncluded, Inventory->showData != 0);
    CheckMenuCmd(kCmShowRSquared, Inventory->showRSquared != 0);
    CheckMenuCmd(kCmShowFunctions, Inventory->showFunctions != 0);
    CheckMenuCmd(kCmShowMedianPoints, Inventory->showMedianPoints != 0);
  }
  CheckMenuCmd(kCmShowR, ShowR);
  CheckMenuCmd(kCmShowCentroid, ShowCentroid);
  CheckMenuCmd(kCmPointInventory, ShowHighlight);
  CheckMenuCmd(kCmSwapAxes, SwapAxes);
  UpdateFitMenu();
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}

void TScat2Win::FormatChanged() {
  TBasWin::FormatChanged();
  modified = true;
  // The equations are written in the window's decimals.
  RefitAllFunctions(false);
  RefreshInventoryDialog();
  RepaintPicture();
}

void TScat2Win::FontChanged(int n) {
  // This slot serves only the inventory dialog: the picture is not repainted and the window not
  // marked as changed. Slots 1, 3 and 5 do both, and the rest are left to TBasWin.
  if (n == kInventoryFontSlot) {
    RefreshInventoryDialog();
    return;
  }
  if (n == 1 || n == 3 || n == 5) {
    modified = true;
    RepaintPicture();
    return;
  }
  TBasWin::FontChanged(n);
}

void TScat2Win::ColorChanged(int code) {
  if (code == kRoleNotifyOwner) {
    MarkOwnerModified();
    modified = true;
    // The background role is among those reporting with this code, so the colour is handed to the
    // window again, which is possible only once it has been created.
    if (IsCreated()) SetBackgroundColor(RoleColor(kRoleBackground));
    RepaintPicture();
    return;
  }
  if (code == kRoleNotifyHighlight) {
    // The chosen row must stand out from the active plot's points.
    if (colorRoles[kRoleSelectedPoint] == colorRoles[kRoleHighlightIcon]) {
      ShowMsg(msg::NothingToShow);
      return;
    }
    modified = true;
    RepaintPicture();
    return;
  }
  TBasWin::ColorChanged(code);
}

void TScat2Win::PropagateBulletSize() {
  if (Owner) Owner->SetPlotBulletSize(bulletSize);
  modified = true;
  RepaintPicture();
}

// ------------------------------------------------------------ view

std::string TScat2Win::FunctionLegend(int k) const {
  // Functions count from 1, so entry 0 is never a legend line. An index outside gives an empty
  // text, which LegendLines skips.
  if (!Inventory || k < 1 || k >= static_cast<int>(Inventory->functions.size())) return {};
  const EvalContext& slot = Inventory->functions[static_cast<std::size_t>(k)];
  std::string line = "y = " + slot.text;
  // The coefficient is added only for a function with a nonzero type and a value of at most 1. A
  // larger value, or NaN, fails the comparison and the equation stands alone.
  if (Inventory->showRSquared && slot.type != 0 && slot.rSquared <= 1)
    line += "; " + ui::LoadString(kStrDetermination) + " = " + Number(slot.rSquared);
  return line;
}

// Breaks the equations into lines that fit the window, the newest function first. It uses gap_ for
// the width, so LayoutView sets gap_ before asking for the lines. While a best fit is running no
// equation is listed.
std::vector<std::string> TScat2Win::LegendLines() const {
  std::vector<std::string> lines;
  if (!Inventory || !Inventory->showFunctions || BestFitActive) return lines;
  const ui::Font font = SlotFont(kLabelFont);
  const int width = std::max(40, drawWidth - 2 * gap_);
  for (int k = Inventory->functionCount; k >= 1; --k) {
    const std::string text = FunctionLegend(k);
    if (text.empty()) continue;
    // A long text is broken at blanks; continuation lines are indented.
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
      // The search starts one past the current position, so each piece keeps its leading blank: "y
      // = 2x" splits into "y", " =" and " 2x". It also means every round moves forward, even on a
      // run of blanks.
      std::size_t next = text.find(' ', at + 1);
      if (next == std::string::npos) next = text.size();
      const std::string word = text.substr(at, next - at);
      // Only a line that already has text is closed. A single word wider than the window therefore
      // stays whole on its line, and no empty line is produced.
      if (!line.empty() && ui::GetTextExtent(font, line + word).cx > width) {
        lines.push_back(line);
        // The word's own leading blanks are dropped in favour of the indent. A word of blanks
        // alone would give npos, and substr would throw on it; its size is used instead and yields
        // an empty text.
        line = "    " + word.substr(word.find_first_not_of(' ') == std::string::npos
                                        ? word.size()
                                        : word.find_first_not_of(' '));
      } else {
        line += word;
      }
      at = next;
    }
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

void TScat2Win::LayoutView() {
  // Cleared first, so each early return below leaves the layout marked as not valid; FixCorners
  // relies on that.
  laidOut_ = false;
  // For output the screen measurements below are not made again: the data box already in use is
  // only rescaled, and without one the layout counts as missing.
  if (plotdraw::ForOutput(*this)) {
    RescaleDataBox();
    laidOut_ = dataBoxInUse;
    return;
  }
  Point2 lo, hi;
  if (userCorners) {
    lo = Corners[0];
    hi = Corners[1];
    cornersLocked = false;
  } else {
    lo = DataExtremes[0];
    hi = DataExtremes[1];
    plotdraw::AddFrameMargin(lo, hi, lang.FrameMargin);
  }
  // Corners and DataExtremes are kept in unswapped coordinates. Only the local copies are
  // exchanged, and the result is exchanged back before it is stored in Corners.
  if (SwapAxes) {
    lo = {lo.y, lo.x};
    hi = {hi.y, hi.x};
  }
  const ui::Font font = SlotFont(kLabelFont);
  const int h = ui::GetTextExtent(font, "0").cy;
  // Integer quarters of the text height give the spacing: a height of 16 makes a line of 16 + 2 *
  // 4 = 24 and a gap of 6.
  lineHeight_ = h + 2 * (h / 4);
  gap_ = lineHeight_ / 4;
  const int plots = Inventory ? Inventory->plotCount : 0;
  int w = ui::GetTextExtent(font, Number(hi.y)).cx;
  // The left margin must hold the widest text beside the vertical axis: the shared x heading when
  // swapped, otherwise the widest y heading with room for its bullet.
  if (SwapAxes) {
    if (Inventory && plots > 0)
      w = std::max(w, ui::GetTextExtent(font, Heading(Inventory->xColumns[0])).cx);
  } else {
    for (int p = 0; p < plots; ++p)
      w = std::max(w, ui::GetTextExtent(font, Heading(Inventory->yColumns[p])).cx + 5 * bulletSize);
  }
  legendWidth_ = w + 4 * bulletSize + gap_;
  // The bottom margin is counted in lines: one fixed, one for each legend line and, with ShowR or
  // swapped axes, one for each plot. Two legend lines and three plots make 6 lines; at 24 pixels
  // and a gap of 6, that is 150.
  int lines = 1 + static_cast<int>(LegendLines().size());
  if (ShowR || SwapAxes) lines += plots;
  const int left = legendWidth_, bottom = lines * lineHeight_ + gap_;
  const int plotWidth = drawWidth - left - gap_;
  const int plotHeight = drawHeight - bottom - gap_;
  // Too small a window is left without a layout. The check also keeps the divisors below at 3 or
  // more.
  if (plotWidth < 4 || plotHeight < 4) return;
  // World units per pixel; n pixels span n - 1 steps. For x from 0 to 10 on 101 pixels px is 0.1,
  // so a left margin of 80 and a gap of 6 widen the view to -8..10.6.
  const Real px = (hi.x - lo.x) / (plotWidth - 1);
  const Real py = (hi.y - lo.y) / (plotHeight - 1);
  const Real x0 = lo.x - px * left, x1 = hi.x + px * gap_;
  const Real y0 = lo.y - py * bottom, y1 = hi.y + py * gap_;
  if (!std::isfinite(px) || !std::isfinite(py) || px <= 0 || py <= 0) return;
  // The view is given as centre and half extents, here 1.3 and 9.3 in x. The data box stays the
  // inner frame without the margins.
  SetView((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, true);
  SetDataBox(lo, hi);
  dataBoxInUse = true;
  // Under automatic framing Corners follow what is shown, margin included, so CollectSettings
  // stores the present frame.
  if (!userCorners)
    Corners = SwapAxes ? std::array<Point2, 2>{Point2{lo.y, lo.x}, Point2{hi.y, hi.x}}
                       : std::array<Point2, 2>{lo, hi};
  laidOut_ = true;
}

void TScat2Win::RestoreLayout() {
  TBasWin::RestoreLayout();
  LayoutView();
}

bool TScat2Win::FixCorners(Real dx, Real dy, Real f) {
  // dataBox is brought up to date before it is used. dx and dy are fractions of its size and f
  // scales it: for x from 0 to 10, dx = 0.5 and f = 1 give centre 10 and half width 5, thus 5..15.
  LayoutView();
  // With swapped axes dataBox holds exchanged coordinates that do not match Corners, so the
  // request is refused and the callers mark nothing as changed.
  if (!laidOut_ || SwapAxes) return false;
  const WorldRect& b = dataBox;
  const Point2 c{(b.xmin + b.xmax) / 2 + dx * (b.xmax - b.xmin),
                 (b.ymin + b.ymax) / 2 + dy * (b.ymax - b.ymin)};
  return plotdraw::SetZoomedCorners(*this, c, (b.xmax - b.xmin) / 2 * f, (b.ymax - b.ymin) / 2 * f);
}

void TScat2Win::Zoom(bool out) {
  // With a factor of 2, zooming in halves the half extents: 0..10 becomes 2.5..7.5 about the same
  // centre. Zooming out gives -5..15.
  if (FixCorners(0, 0, out ? zoomFactor : 1 / zoomFactor)) modified = true;
}

void TScat2Win::ShiftView(Real dx, Real dy) {
  if (FixCorners(dx, dy, 1)) MarkSettingsModified();
}

void TScat2Win::ToggleAxes() {
  axesOn = !axesOn;
  modified = true;
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TScat2Win::ShowCoordinates(ui::Point* p) {
  // The margins around the plot area hold headings and equations, so a position there is ignored
  // and not turned into data coordinates.
  if (InPlotArea(p)) TBasWin::ShowCoordinates(p);
}
