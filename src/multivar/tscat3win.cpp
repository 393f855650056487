// The 3-D scatter plot window: its copy of the owner's data, the view
// commands, the settings its owner's file keeps for it, and the drawing of
// the picture list on the screen, the printer, metafiles and the EPS and
// SVG exports through the same code. Its dialogs and its fitted surface
// are in tscat3win_dialogs.cpp and tscat3win_surface.cpp.
#include "multivar/tscat3win.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "framework/optiondlgs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "graphics/plotdraw.h"
#include "multivar/tbivwin.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrAngle = 109;
constexpr int kStrAborted = 200;
constexpr int kStrResid = 118;
constexpr int kStrBoxOutline = 166;
constexpr int kStrRegressionCaption = 181;
constexpr int kStrHighlight = 196;
constexpr int kStrPenThickness = 242;
constexpr int kStrColumnHeading = 841;
constexpr int kStrDivisions = 842;
constexpr int kStrCoordinates = 844;
constexpr int kStrActivePlot = 845;
constexpr int kStrPlotList = 846;
constexpr int kStrResiduals = 847;

constexpr int kRoleBox = 2;
constexpr int kRoleSelected = 4;
constexpr int kRoleGraph = 6;
constexpr int kRoleCoords = 9;
constexpr int kRoleResidual = 11;
constexpr int kRolePlotList = 12;
constexpr int kRoleActive = 14;

constexpr int kLegendFont = 3;
constexpr int kCoordsFont = 4;
constexpr int kInventoryFontSlot = 7;
constexpr int kMarkerKind = 1;
constexpr std::size_t kEntryButtonMode = 0;
constexpr int kFieldChars = 20;

// Two thirds of the screen height: 1080 pixels give 720.
int ScreenS() {
  return ui::GetScreenMetrics().height * 2 / 3;
}

}  // namespace

// ------------------------------------------------------------ the window

TScat3Win::TScat3Win(ui::Window* parent, ScatterOwner* owner, std::string_view caption,
                     ScatterInventory* inventory, int letter)
    : TScatterPlotWin(parent, owner, caption, inventory, letter, 3) {
  windowFileKind = kScatter3WindowFileKind;
  epsCreator = svgTitle = "Morvanta 3-D scatter plot";
  texAllowed = false;
  // Its Btns menu offers Text mode and Paste graphics only.
  buttonMode = kCmTextMode;
  helpNames[0] = "SCAT3HELP";
  helpNames[1] = "scat3.ini";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "SCAT3CALCHELP";
  helpNames[4] = "SCAT3EDITHELP";
  helpNames[5] = "VIEW3HELP";
  helpNames[6] = "BTNS3HELP";
  helpNames[7] = "SCAT3MISCHELP";
  PenSize = 1;
  // Starts with the owner's decimals; ApplySettings may replace them with the file's.
  if (owner) numberFormat.decimals = static_cast<std::int16_t>(owner->PlotDecimals());
  colorRoles[kRoleSelected] = 14;
  colorRoles[kRoleGraph] = 28;
  colorRoles[kRoleResidual] = 7;
  colorRoles[kRolePlotList] = 0;
  colorRoles[kRoleActive] = 56;
  roleCaptionIds[kRoleBox] = kStrBoxOutline;
  roleCaptionIds[kRoleSelected] = kStrHighlight;
  roleCaptionIds[kRoleCoords] = kStrCoordinates;
  roleCaptionIds[kRoleResidual] = kStrResiduals;
  roleCaptionIds[kRolePlotList] = kStrPlotList;
  roleCaptionIds[kRoleActive] = kStrActivePlot;
  // One colour for each of eight plots. DrawPrimitives limits the plot number to 0..7 before it
  // looks here.
  static constexpr int kPlotPalette[8] = {0, 4, 5, 6, 7, 8, 10, 13};
  for (int i = 0; i < 8; ++i)
    plotColours[static_cast<std::size_t>(i)] = PaletteColor(kPlotPalette[i]);
  const int s = ScreenS();
  // Two statements' worth of draws are taken in a fixed order here; written as arguments of one
  // call their order would be unspecified. On a 1920 by 1080 screen s is 720, and a second draw of
  // 25 puts the left edge at 720 - 25 = 695.
  const int first = PlacementDraw(), second = PlacementDraw();
  // On a screen narrower than 4:3 the window is kept on it.
  const int x = std::max(0, std::min(s - second % 60, ui::GetScreenMetrics().width - s));
  ::SetPlacement(placement, x, 48 + first % 60, s, s * 4 / 5, 0);
}

TScat3Win::~TScat3Win() = default;

const ui::MessageMapBase& TScat3Win::Map() {
  // Built at the first call and shared by the windows of this class, with TBasWin's map behind it.
  // ActivePlot is entered twice, once with its command and once with its enabler.
  static const ui::MessageMap<TScat3Win> map(
      &TBasWin::Map(), {
                           {cm3::ActivePlot, &TScat3Win::CmActivePlot},
                           {cm3::ActivePlot, &TScat3Win::CeActivePlot},
                           {cm3::Inventory, &TScat3Win::CmInventory},
                           {cm3::Variables, &TScat3Win::CmVariables},
                           {cm3::TextEquation, &TScat3Win::CmTextEquation},
                           {cm3::Interpolate, &TScat3Win::CmInterpolate},
                           {cm3::Residuals, &TScat3Win::CmResiduals},
                           {cm3::ShowSurface, &TScat3Win::CmShowSurface},
                           {cm3::Divisions, &TScat3Win::CmDivisions},
                           {cm3::Transparent, &TScat3Win::CmTransparent},
                           {cm3::ShowResiduals, &TScat3Win::CmShowResiduals},
                           {cm3::ResidualThickness, &TScat3Win::CmResidualThickness},
                           {cm3::Dotted, &TScat3Win::CmDotted},
                           {cm3::ShowBox, &TScat3Win::CmShowBox},
                           {cm3::Coordinates, &TScat3Win::CmCoordinates},
                           {cm3::HideThings, &TScat3Win::CmHideThings},
                           {cm3::PointInventory, &TScat3Win::CmPointInventory},
                           {cm3::RotateUp, &TScat3Win::CmRotateUp},
                           {cm3::RotateDown, &TScat3Win::CmRotateDown},
                           {cm3::Turn, &TScat3Win::CmTurn},
                           {cm3::Back, &TScat3Win::CmBack},
                           {cm3::Angle, &TScat3Win::CmAngle},
                           {cm3::ObserverIn, &TScat3Win::CmObserverIn},
                           {cm3::ObserverOut, &TScat3Win::CmObserverOut},
                           {cm3::FarOut, &TScat3Win::CmFarOut},
                           {cm3::ObserverCoords, &TScat3Win::CmObserverCoords},
                           {cm3::Restore, &TScat3Win::CmRestore},
                       });
  return map;
}

void TScat3Win::SetupWindow() {
  TBasWin::SetupWindow();
  freeAspect = true;
  SetMenu("SCAT3MENU");
  LoadAccelerators("SCAT3MENU");
  if (settingsRead) {
    // The stored button mode is accepted only if it is one of the two modes this window offers;
    // otherwise the text mode set by the constructor stays.
    const std::int32_t mode = blocks.standard.ints[1][kEntryButtonMode];
    if (mode == kCmTextMode || mode == kCmTextMode + 1)
      SetButtonMode(static_cast<std::int16_t>(mode));
  }
  // Created once and kept hidden, so that it exists before a command wants to show it.
  PointDialog = std::make_unique<TPage3Dlg>(this);
  PointDialog->Create();
  PointDialog->Hide();
  CopyOwnerCells();
  UpdateMenuChecks(false);
}

void TScat3Win::Destroy() {
  // Written to the settings block before the base class takes the window down; SetupWindow reads
  // the mode from the same place.
  blocks.standard.ints[1][kEntryButtonMode] = buttonMode;
  TScatterPlotWin::Destroy();
}

// ------------------------------------------------------------ the data

std::string TScat3Win::InventoryLine(int p) const {
  return CharThen('(', Heading(Inventory->xColumns[p])) + " , " + Heading(Inventory->yColumns[p]) +
         " , " + Heading(Inventory->zColumns[p]) + ")";
}

// True means that the triple may not be added, either because a column repeats or because it is
// there already. The order of columns counts: (0, 1, 2) and (1, 0, 2) are different plots.
bool TScat3Win::AlreadyPlotted(int x, int y, int z) const {
  // A triple needs three different columns.
  if (x == y || x == z || y == z) return true;
  for (int p = 0; p < Inventory->plotCount; ++p)
    if (Inventory->xColumns[p] == x && Inventory->yColumns[p] == y && Inventory->zColumns[p] == z)
      return true;
  return false;
}

// Copies the inventory's parallel arrays into one record per plot. The count is held to
// 0..kMaxPlots so that a wrong one cannot read past the arrays.
std::vector<PlotColumns> TScat3Win::PlotList() const {
  std::vector<PlotColumns> list;
  if (!Inventory) return list;
  for (int p = 0; p < std::clamp(Inventory->plotCount, 0, kMaxPlots); ++p)
    list.push_back({Inventory->xColumns[p], Inventory->yColumns[p], Inventory->zColumns[p],
                    Inventory->restrictionColumns[p], Inventory->lowerBounds[p],
                    Inventory->upperBounds[p]});
  return list;
}

// Collects x, y and z of the active plot for every row, with undefined cells and restricted rows
// left in, so that entry r belongs to data row r. The list stays empty when a column lies outside
// the copied data.
void TScat3Win::CollectRowTriples() {
  rowTriples.clear();
  if (!Inventory || Inventory->plotCount <= 0) return;
  const int a = std::clamp(Inventory->activePlot, 0, Inventory->plotCount - 1);
  const int cx = Inventory->xColumns[a], cy = Inventory->yColumns[a], cz = Inventory->zColumns[a];
  if (cx < 0 || cy < 0 || cz < 0 || cx >= ColCount || cy >= ColCount || cz >= ColCount) return;
  rowTriples.reserve(static_cast<std::size_t>(RowCount));
  for (int r = 0; r < RowCount; ++r) {
    // The copy is stored row by row: with 4 columns, column 1 of row 2 is at 2 * 4 + 1 = 9. The
    // index is widened before multiplying so that a large table does not overflow an int.
    const Real* row = cellCopy.data() + static_cast<std::size_t>(r) * ColCount;
    rowTriples.push_back({row[cx], row[cy], row[cz]});
  }
}

// Rebuilds everything that depends on the cells. The order matters: the bounding box is taken from
// the new points, the grid comes after the fit, and the layout follows the box.
void TScat3Win::Recompute() {
  const std::vector<PlotColumns> plots = PlotList();
  const int active = Inventory ? Inventory->activePlot : 0;
  // A row or column outside the copy reads as NaN, so a plot that names a missing column gets
  // undefined cells and no memory beyond the copy is read.
  const CellReader cell = [this](int r, int c) -> Real {
    if (r < 0 || r >= RowCount || c < 0 || c >= ColCount) return NAN;
    return cellCopy[static_cast<std::size_t>(r) * ColCount + c];
  };
  points = CollectPoints(RowCount, plots, active, cell);
  const bool moved = ComputeBoundingBox(view, points.Points);
  CollectRowTriples();
  FitSurface();
  BuildGrid();
  // The layout is made again only if the box moved or the last attempt failed, for example because
  // the window was too small.
  if (moved || !laidOut_) LayoutView();
  RepaintPicture();
}

// Makes a plot active, or with a negative number keeps the present one. With recompute false the
// bounding box and layout are left alone, so the picture does not jump when the user steps through
// the plots.
void TScat3Win::SelectPlot(int plot, bool recompute) {
  if (!Inventory) return;
  if (plot >= 0) Inventory->SetActivePlot(plot);
  if (recompute) {
    Recompute();
    return;
  }
  // The box stays; the point index, the fit and the grid follow the plot.
  const CellReader cell = [this](int r, int c) -> Real {
    if (r < 0 || r >= RowCount || c < 0 || c >= ColCount) return NAN;
    return cellCopy[static_cast<std::size_t>(r) * ColCount + c];
  };
  const std::vector<PlotColumns> plots = PlotList();
  // Collected again because the result depends on which plot is active; BuildScene uses its row
  // index to find the selected point.
  points = CollectPoints(RowCount, plots, Inventory->activePlot, cell);
  CollectRowTriples();
  FitSurface();
  BuildGrid();
  RepaintPicture();
}

void TScat3Win::CellChanged(int row, int column) {
  if (!Owner || row < 0 || row >= RowCount || column < 0 || column >= ColCount) return;
  const DataMatrix& t = Owner->PlotTable();
  // A different shape means that the row and column numbers no longer fit the copy, so the whole
  // table is copied and not just the one cell.
  if (t.Rows() != RowCount || t.Cols() != ColCount) {
    CopyOwnerCells();
    Recompute();
    return;
  }
  cellCopy[static_cast<std::size_t>(row) * ColCount + column] = t.At(row, column);
  Recompute();
}

void TScat3Win::ColumnRenamed(int column) {
  if (!Owner || column < 0 || column >= ColCount) return;
  std::string& heading = columnCopy[static_cast<std::size_t>(column)].heading;
  // A reference into the copy: the old length must be taken before the new heading is assigned
  // through it.
  const std::size_t oldLength = heading.size();
  heading = Owner->PlotTable().Record(column).heading;
  RefreshInventoryDialog();
  // The legend's width follows the longest heading.
  if (heading.size() != oldLength) LayoutView();
  RepaintPicture();
}

// ------------------------------------------------------------ settings

Scatter3Settings TScat3Win::CollectSettings() const {
  Scatter3Settings s;
  GetPlacement(s.placement);
  s.colorRoles = colorRoles;
  s.divisionsX = DivisionsX;
  s.divisionsY = DivisionsY;
  s.termMask = static_cast<std::int32_t>(TermMask);
  s.decimals = numberFormat.decimals;
  s.bulletSize = bulletSize;
  s.penSize = PenSize;
  s.residualWidth = ResidualWidth;
  // The order must be that of the s3flag indices, since ApplySettings reads the flags through
  // those names.
  s.flags = {ShowCoords,    ShowBox,         ShowSurface, HideThings,
             ShowResiduals, DottedResiduals, Transparent};
  // The same holds for the s3real indices. The view is stored as observer and scale; the turning
  // step is not kept.
  s.reals = {ConfidenceLevel, zoomFactor,      view.Observer.x,
             view.Observer.y, view.Observer.z, view.ViewScale};
  for (int i = 0; i < kBlockFonts; ++i)
    s.fonts[static_cast<std::size_t>(i)] = FontRecord(kScatter3FirstFont + i);
  return s;
}

void TScat3Win::ApplySettings(const Scatter3Settings& s) {
  // The owner places the window.
  // Values a damaged or foreign file may hold are kept within what the
  // window can show; the others leave the window's own.
  ApplyColorRoles(s.colorRoles);
  const auto divisionsOk = [](std::int32_t n) { return n >= kMinDivisions && n <= kMaxDivisions; };
  // The two numbers are taken together or not at all, so one bad value leaves both as they were.
  if (divisionsOk(s.divisionsX) && divisionsOk(s.divisionsY)) {
    DivisionsX = s.divisionsX;
    DivisionsY = s.divisionsY;
  }
  // With 15 terms the accepted masks run from 2 to 32767. A mask of 0 or 1 has no bit above the
  // lowest and is refused.
  if (s.termMask > 1 && s.termMask < (1 << kSurfaceTermCount))
    SetTermMask(static_cast<unsigned>(s.termMask));
  // Each of these values is tested by itself, so one out of range does not cost the others.
  if (s.decimals >= 0 && s.decimals <= 18) numberFormat.decimals = s.decimals;
  if (s.bulletSize >= 1 && s.bulletSize <= 256) bulletSize = s.bulletSize;
  if (s.penSize >= 1 && s.penSize <= 20) PenSize = s.penSize;
  if (s.residualWidth >= 1 && s.residualWidth <= 20) ResidualWidth = s.residualWidth;
  const auto& f = s.flags;
  ShowCoords = f[s3flag::ShowCoords] != 0;
  ShowBox = f[s3flag::ShowBox] != 0;
  ShowSurface = f[s3flag::ShowSurface] != 0;
  HideThings = f[s3flag::HideThings] != 0;
  ShowResiduals = f[s3flag::ShowResiduals] != 0;
  DottedResiduals = f[s3flag::DottedResiduals] != 0;
  Transparent = f[s3flag::Transparent] != 0;
  const Real confidence = s.reals[s3real::Confidence], zoom = s.reals[s3real::Zoom];
  // The level must lie strictly between 0 and 1, with TinyTolerance kept clear at both ends; NaN
  // and infinity are refused first.
  if (std::isfinite(confidence) && confidence > TinyTolerance && confidence + TinyTolerance < 1)
    ConfidenceLevel = confidence;
  // A factor of 1 would leave the size unchanged and a smaller one would swap zooming in and out.
  if (std::isfinite(zoom) && zoom > 1 && zoom < 1000) zoomFactor = zoom;
  // The view is checked against the box of the data it comes with.
  CopyOwnerCells();
  Recompute();
  const Point3 observer{s.reals[s3real::ObserverX], s.reals[s3real::ObserverY],
                        s.reals[s3real::ObserverZ]};
  const Real scale = s.reals[s3real::ViewScale];
  // A short block holds no view: a zero scale says so.
  if (std::isfinite(scale) && scale > 0 && scale <= 1 && CheckObserver(view, observer) == 0) {
    // Observer and scale go together: if either is refused, the view made for the present data
    // stays.
    SetObserver(view, observer);
    view.ViewScale = scale;
  }
  for (int i = 0; i < kBlockFonts; ++i)
    ApplyFontRecord(kScatter3FirstFont + i, s.fonts[static_cast<std::size_t>(i)]);
  Recompute();
  // Asked for expressly, because Recompute skips the layout when the box has not moved, and the
  // fonts and bullet size that the legend is measured with may have changed.
  LayoutView();
  UpdateMenuChecks(false);
  RepaintPicture();
}

// ------------------------------------------------------------ commands

void TScat3Win::Toggle(bool& flag, bool repaint) {
  // The flag is part of the settings kept in the owner's file, so the owner is marked as modified.
  // The repaint is left to the caller's choice.
  flag = !flag;
  MarkOwnerModified();
  UpdateMenuChecks(false);
  if (repaint) RepaintPicture();
}

// Applies one change to the view. Points, fit and grid do not depend on where the observer stands,
// so a repaint is enough.
void TScat3Win::ViewChanged(void (*change)(View3&)) {
  change(view);
  MarkOwnerModified();
  RepaintPicture();
}

void TScat3Win::CmActivePlot() {
  if (!Inventory || Inventory->plotCount < 2) return;
  // Steps round the list: with three plots, 2 goes back to 0. Passing false keeps the box and
  // layout while stepping.
  SelectPlot(Inventory->activePlot + 1 < Inventory->plotCount ? Inventory->activePlot + 1 : 0,
             false);
  RefreshInventoryDialog();
}

void TScat3Win::CmVariables() {
  // The dialog works on a copy, so a cancelled choice leaves TermMask as it was.
  unsigned mask = TermMask;
  TTermDlg dlg(this, &mask);
  if (dlg.Execute() != ui::kIdOk || mask == TermMask) return;
  SetTermMask(mask);
  MarkOwnerModified();
  // A choice the points cannot carry is told by the picture's note and the
  // reports, not here; only a failed allocation speaks at once.
  const MsgCode code = FitSurface();
  BuildGrid();
  UpdateMenuChecks(false);
  RepaintPicture();
  if (code == msg::LowMemory) ShowMsg(code);
}

void TScat3Win::CmTextEquation() {
  std::string text;
  if (const MsgCode code = RegressionText(text)) {
    RepaintPicture();
    ShowMsg(code);
    return;
  }
  TPreTextWin* out = DataWindow();
  if (!out) return;
  // The equation's table is padded with spaces: a fixed-pitch face keeps
  // its columns in line.
  out->SetFontSlot(kPaddedReportSlot);
  out->SetCaption(ui::LoadString(kStrRegressionCaption));
  out->SetFileName(ui::LoadString(kStrRegressionCaption));
  out->SetText(text);
  out->Show();
  out->hidden = false;
  // The report was generated and not typed, so it does not count as an edited text.
  out->ClearModified();
}

void TScat3Win::CmInterpolate() {
  // On failure the grid is rebuilt and the picture repainted before the message, so that no
  // surface of an earlier fit stays on view behind it.
  if (const MsgCode code = FitSurface()) {
    BuildGrid();
    RepaintPicture();
    ShowMsg(code);
    return;
  }
  // The dialog is started with the x and y of the view's target.
  TFit3Dlg dlg(this, view.Target.x, view.Target.y);
  dlg.Execute();
}

void TScat3Win::CmResiduals() {
  std::string heading = ui::LoadString(kStrResid);
  if (InputOne(kStrInput, kStrColumnHeading, heading, kFieldChars + 1) != ui::kIdOk) return;
  if (const MsgCode code = AppendResidualColumn(heading)) ShowMsg(code);
}

void TScat3Win::CmDivisions() {
  std::string text = std::to_string(DivisionsX);
  // The limit is written out in the caption, so it has to be changed together with kMaxDivisions.
  const std::string caption = ui::LoadString(kStrDivisions) + " < 41";
  TInpDlg dlg(this, caption, ui::LoadString(kStrInput), &text, kFieldChars + 2);
  if (dlg.Execute() != ui::kIdOk) return;
  const long n = ParseDecimalInt(text);
  if (n < kMinDivisions || n > kMaxDivisions) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  // Both directions are compared because a settings file may hold different numbers. With 10 and
  // 20 the box offers 10, and confirming it sets both to 10.
  if (n == DivisionsX && n == DivisionsY) return;
  DivisionsX = DivisionsY = static_cast<std::int32_t>(n);
  // Rebuilt even while the surface is hidden, so that the grid already has the new divisions when
  // it is shown.
  BuildGrid();
  MarkOwnerModified();
  if (ShowSurface) RepaintPicture();
}

void TScat3Win::CmResidualThickness() {
  int width = ResidualWidth;
  const MsgCode code = InputInt(kStrInput, kStrPenThickness, 1, 20, &width, false);
  // A negative code ends the command without a message, a positive one is an error to show, and 0
  // means a width from 1 to 20 was entered.
  if (code < 0) return;
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  if (width == ResidualWidth) return;
  ResidualWidth = static_cast<std::int16_t>(width);
  MarkOwnerModified();
  if (ShowResiduals) RepaintPicture();
}

void TScat3Win::CmAngle() {
  std::string text = FormatWinNumber(TurnStepDegrees(view), false);
  TrimLeadingBlanks(text);
  if (InputOne(kStrInput, kStrAngle, text, kFieldChars + 1) != ui::kIdOk) return;
  Real degrees = 0;
  // The field may hold an expression. Failure to evaluate it and an angle that is refused give the
  // same message.
  MsgCode code = EvalText(text, degrees);
  if (code == 0) code = SetTurnStepDegrees(view, degrees);
  if (code != 0) ShowMsg(msg::CannotUnderstand);
}

void TScat3Win::CmObserverCoords() {
  std::string tx = FormatWinNumber(view.Observer.x, false);
  std::string ty = FormatWinNumber(view.Observer.y, false);
  std::string tz = FormatWinNumber(view.Observer.z, false);
  for (std::string* s : {&tx, &ty, &tz}) TrimLeadingBlanks(*s);
  TGenDlg dlg(this, "OBS", kFieldChars + 1, &tx, &ty, &tz);
  if (dlg.Execute() != ui::kIdOk) return;
  // Filled locally, so when one of the three fields fails no half-read position reaches the view.
  Point3 p{};
  if (EvalText(tx, p.x) != 0 || EvalText(ty, p.y) != 0 || EvalText(tz, p.z) != 0) {
    ShowMsg(msg::CannotUnderstand);
    return;
  }
  // Straight above or below the centre the view has no horizontal
  // direction: refused, and the observer stays.
  if (const MsgCode code = CheckObserver(view, p)) {
    ShowMsg(code);
    return;
  }
  SetObserver(view, p);
  MarkOwnerModified();
  RepaintPicture();
}

void TScat3Win::CmRestore() {
  // Undoes only the zoom, as 1 is the full scale; the observer stays in place.
  view.ViewScale = 1;
  RepaintPicture();
}

// The leading :: calls the free function and not this method. Its flag means inward, hence the
// negation of out.
void TScat3Win::Zoom(bool out) {
  // The texts placed on the figure grow and shrink with it.
  const Real ratio = ::Zoom(view, !out, zoomFactor);
  // Both lists of texts are scaled by the one ratio that the zoom returned, so they keep their
  // places on the figure.
  ScaleFigureAnchors(texts, ratio);
  ScaleFigureAnchors(texts2, ratio);
  MarkOwnerModified();
  RepaintPicture();
}

void TScat3Win::UpdateMenuChecks(bool redrawMenuBar) {
  CheckMenuCmd(cm3::Coordinates, ShowCoords);
  CheckMenuCmd(cm3::ShowBox, ShowBox);
  CheckMenuCmd(cm3::ShowSurface, ShowSurface);
  CheckMenuCmd(cm3::HideThings, HideThings);
  CheckMenuCmd(cm3::ShowResiduals, ShowResiduals);
  CheckMenuCmd(cm3::Dotted, DottedResiduals);
  CheckMenuCmd(cm3::Transparent, Transparent);
  CheckMenuCmd(cm3::PointInventory, ShowHighlight);
  // Called last, when this window's own items are already marked, because it is the call that
  // receives the request to redraw the menu bar.
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}

void TScat3Win::FormatChanged() {
  TBasWin::FormatChanged();
  // The number of decimals is among the settings kept in the owner's file.
  MarkOwnerModified();
  RefreshInventoryDialog();
  RepaintPicture();
}

void TScat3Win::FontChanged(int n) {
  // Both fonts affect the picture, and the legend's width and line height are measured with the
  // first, so the layout is made again before the repaint.
  if (n == kLegendFont || n == kCoordsFont) {
    // The plot list and corner fonts are the data window's too.
    if (Owner)
      Owner->SharePlotFont(n, fontSlots.logFont[n], fontSlots.pointSize[n], fontSlots.color[n]);
    LayoutView();
    RepaintPicture();
    return;
  }
  // This font belongs to the inventory dialog; the picture does not change with it.
  if (n == kInventoryFontSlot) {
    RefreshInventoryDialog();
    return;
  }
}

void TScat3Win::PropagateBulletSize() {
  if (Owner) Owner->SetPlotBulletSize(bulletSize);
  // The legend's layout takes the bullet size into account, so it is renewed before the repaint.
  LayoutView();
  RepaintPicture();
}

// ------------------------------------------------------------ layout

std::vector<std::string> TScat3Win::LegendHeadings() const {
  std::vector<std::string> headings;
  if (!Inventory) return headings;
  // The count is limited as in PlotList, so both lists cover the same plots.
  for (int p = 0; p < std::clamp(Inventory->plotCount, 0, kMaxPlots); ++p)
    for (int c : {Inventory->xColumns[p], Inventory->yColumns[p], Inventory->zColumns[p]})
      headings.push_back(Heading(c));
  return headings;
}

// Divides the window between legend and data and sets the world window to match. It must run again
// when the size, a legend font, the headings or the bounding box change.
void TScat3Win::LayoutView() {
  // Taken back first, so that each early return below leaves the layout marked as missing:
  // DrawPage then draws nothing and Recompute tries again.
  laidOut_ = false;
  // For output the data box is rescaled from the existing layout and nothing is measured with
  // screen fonts.
  if (plotdraw::ForOutput(*this)) {
    RescaleDataBox();
    laidOut_ = dataBoxInUse;
    return;
  }
  const ui::Font font = SlotFont(kLegendFont);
  // Stays 0 without plots; otherwise it is the pixel width of the widest single heading.
  int widest = 0;
  for (const std::string& h : LegendHeadings())
    widest = std::max(widest, ui::GetTextExtent(font, h).cx);
  const int heightOfM = ui::GetTextExtent(font, "M").cy;
  legend = LayoutLegend(widest, heightOfM, bulletSize, drawWidth, drawHeight);
  // Fewer than 4 pixels either way leave no room for the picture.
  if (legend.DataWidth < 4 || legend.DataHeight < 4) return;
  UpdateViewVector(view);
  // The margins in world units follow the scale the layout makes, so the
  // legend gets its pixels whatever the view was before.
  ViewLayout l = ::LayoutView(view, legend, unitsPerPixel.x, unitsPerPixel.y);
  // Units per pixel as the first pass produced them: a data box 6 units wide over 300 pixels gives
  // 0.02. The second pass uses these, so a legend of 100 pixels gets its 2 units; with the old
  // scale it would come out too wide or too narrow.
  const Real ux = (l.DataBox.xmax - l.DataBox.xmin) / legend.DataWidth;
  const Real uy = (l.DataBox.ymax - l.DataBox.ymin) / legend.DataHeight;
  // A degenerate box would make the second pass work with a zero or undefined scale.
  if (!std::isfinite(ux) || !std::isfinite(uy) || ux <= 0 || uy <= 0) return;
  l = ::LayoutView(view, legend, ux, uy);
  const WorldRect& w = l.World;
  // The negated comparisons refuse NaN as well as an empty window.
  if (!(w.xmax > w.xmin) || !(w.ymax > w.ymin)) return;
  // SetView takes a centre and half widths: a world from -2 to 6 gives centre 2 and half width 4.
  SetView((w.xmin + w.xmax) / 2, (w.ymin + w.ymax) / 2, (w.xmax - w.xmin) / 2,
          (w.ymax - w.ymin) / 2, true);
  SetDataBox({l.DataBox.xmin, l.DataBox.ymin}, {l.DataBox.xmax, l.DataBox.ymax});
  dataBoxInUse = true;
  DataExtremes = {Point2{l.Extremes.xmin, l.Extremes.ymin},
                  Point2{l.Extremes.xmax, l.Extremes.ymax}};
  laidOut_ = true;
}

void TScat3Win::RestoreLayout() {
  TBasWin::RestoreLayout();
  LayoutView();
}

void TScat3Win::ResizeView(ui::DC& dc) {
  // The base class deals with the new size first; the layout then reads drawWidth and drawHeight.
  TBasWin::ResizeView(dc);
  LayoutView();
}

// ------------------------------------------------------------ drawing

const Picture& TScat3Win::BuildScene() {
  // The scene lives only for this call and points at the window's view and grid. The picture
  // returned is the member picture_, which the next call overwrites.
  Scene s;
  s.View = &view;
  s.Flags = {ShowSurface, Transparent, HideThings, ShowResiduals, ShowBox, ShowCoords};
  s.Points = points.Points;
  s.PointPlot = points.PointPlot;
  // Without a valid fit the scene gets no row triples, function, grid or plane, while the points,
  // box and legend are still built.
  if (FitValid) {
    s.RowTriples = rowTriples;
    s.Fit = [this](Real x, Real y, Real& z) { return SurfaceAt(x, y, z); };
    s.Grid = &grid;
    // No term beyond x and y: SurfaceAt is the plane.
    static_assert(kSurfaceTermCount == 15);
    s.Plane = PlaneOfPolynomial(Coefficients.data());
  }
  // SelectedRow is a row of the data, and RowPoint turns it into a point number. The range test is
  // needed because the selection may come from a longer table.
  if (ShowHighlight && SelectedRow >= 0 &&
      static_cast<std::size_t>(SelectedRow) < points.RowPoint.size())
    s.SelectedPoint = points.RowPoint[static_cast<std::size_t>(SelectedRow)];
  // Held in a local variable so that the headings last until BuildPicture has run.
  const std::vector<std::string> headings = LegendHeadings();
  s.Headings = headings;
  s.ActivePlot = Inventory ? Inventory->activePlot : 0;
  // The legend measured by LayoutView is for the screen; a printer needs the row height of its own
  // font.
  const int line = printing ? plotdraw::RowHeight(*this, kLegendFont) : legend.LineHeight;
  s.Legend = {drawOriginX, drawOriginY + (printing ? drawHeight : drawHeight), dataBoxPixels.top,
              line, plotdraw::OutputPixels(*this, bulletSize)};
  s.World = worldWindow;
  // A long picture (many residual lines behind a surface) stops at Q. The
  // keyboard is looked at first when asked, then at most every 40 ms: a
  // look runs the event loop, and a frame asks hundreds of times.
  s.Stop = [this, lastLook = std::chrono::steady_clock::time_point{}]() mutable {
    const auto now = std::chrono::steady_clock::now();
    // The default time point means that no look has been taken yet, so the first question reaches
    // the keyboard at once. The lambda is made anew for each picture and starts over with it.
    if (lastLook != std::chrono::steady_clock::time_point{} &&
        now - lastLook < std::chrono::milliseconds(40))
      return false;
    lastLook = now;
    return PollKey() == kKeyQuit;
  };
  // Each turn builds a picture as large as the last: its storage is kept.
  BuildPicture(s, picture_);
  return picture_;
}

bool TScat3Win::DrawPage(ui::DC& dc, bool frame) {
  // No valid layout, so there is nowhere to draw; this still counts as success.
  if (!laidOut_) return true;
  DrawPlotFrame(dc);
  const Picture& pic = BuildScene();
  // A stopped picture is drawn as far as it got, and the flag then selects the note below.
  DrawingStopped = !pic.Complete;
  DrawPrimitives(dc, pic);
  // No surface for these points and terms, or a picture stopped with Q:
  // said in the picture, so that it is never taken for the whole.
  std::string note;
  if (!FitValid && (ShowSurface || ShowResiduals)) note = MessageText(msg::NotEnoughVariation);
  // Placed second so that it replaces the note about the fit when both apply.
  if (DrawingStopped) note = ui::LoadString(kStrAborted);
  if (!note.empty()) {
    // Passed as a background for the note, so that it can be read over the lines and faces behind
    // it.
    const ColorRef back = RoleFill(kRoleInterior);
    const PixelBox& b = dataBoxPixels;
    plotdraw::Text(*this, dc, note, (b.left + b.right) / 2, b.bottom - 4, 0, 1, kLegendFont,
                   fontSlots.color[kLegendFont], &back);
  }
  // Drawn last, over the finished picture and its note.
  if (frame) DrawFrame(dc);
  return true;
}

// Draws the items in list order, which decides what covers what. Screen and printer output goes
// through the DC; faces and lines for EPS and SVG go to the export sink.
void TScat3Win::DrawPrimitives(ui::DC& dc, const Picture& pic) {
  // The two formats have separate flags, so the branches below test each one by itself and do not
  // use else.
  const bool toExport = exportSink && (svgExport || epsExport);
  const auto pixel = [this](Point2 p) {
    ui::Point out{};
    WorldToPixel(p, out);
    return out;
  };
  const ColorRef black = 0;
  const ColorRef faceFill = RoleColor(kRoleGraph);
  const ColorRef back = RoleColor(kRoleBackground);
  // A metafile made without the background colour must not carry filled patches behind its legend
  // texts.
  const bool opaqueLegend = !(metafileMode && !withBackColor);
  const int bullet = bulletSize;
  const PixelBox& box = dataBoxPixels;
  // The lines of one role in a row (the residual lines, the box edges) are
  // drawn together with one pen.
  std::vector<ui::Point>& pairs = linePairs_;
  pairs.clear();
  PrimitiveRole pairsRole = PrimitiveRole::Note;
  ui::Pen pairsPen{};
  // Draws the collected lines with the pen of their batch, puts the former pen back and empties
  // the list.
  const auto flush = [&] {
    if (pairs.empty()) return;
    const ui::Pen old = dc.SelectPen(pairsPen);
    dc.Lines(pairs);
    dc.SelectPen(old);
    pairs.clear();
  };
  for (const Primitive& p : pic.Items) {
    // Waiting lines must go out before anything of another kind or role. If two residual lines are
    // followed by a face, drawing them later would put them on top of the face that should cover
    // them.
    if (!pairs.empty() && (p.kind != PrimitiveKind::Line || p.role != pairsRole)) flush();
    switch (p.kind) {
      case PrimitiveKind::Comment:
        // Comments have a meaning only in the EPS text; other outputs skip them.
        if (toExport && epsExport && p.text >= 0)
          exportSink->EpsComment(pic.Texts[static_cast<std::size_t>(p.text)]);
        break;
      case PrimitiveKind::Polygon: {
        // The corners of all faces share one array: first 8 and count 4 select the points 8 to 11.
        const std::span<const Point2> world(pic.PolygonPoints.data() + p.first,
                                            static_cast<std::size_t>(p.count));
        std::vector<ui::Point> px;
        px.reserve(world.size());
        for (const Point2& q : world) px.push_back(pixel(q));
        if (toExport) {
          // SVG receives the corners in pixels, EPS in world coordinates.
          if (svgExport) exportSink->SvgPolygon(px, Transparent, faceFill, 1, black);
          if (epsExport) {
            exportSink->EpsComment("begin face fill");
            exportSink->EpsPolygon(world, Transparent, faceFill, 1, black);
          }
          break;
        }
        const ui::Pen oldPen = dc.SelectPen(ui::Pen{black, 1});
        // A solid face covers what was drawn before it, which is how nearer parts hide farther
        // ones; a hollow one leaves just the outline.
        const ui::Brush oldBrush =
            dc.SelectBrush(Transparent ? ui::Brush::HollowBrush() : ui::Brush::SolidOf(faceFill));
        dc.Polygon(px);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
        break;
      }
      case PrimitiveKind::Line: {
        PenSpec pen{};
        int style = kStyleSolid;
        if (p.role == PrimitiveRole::Residual) {
          // A dotted line has width 1 whatever ResidualWidth says; the chosen width applies to
          // solid lines.
          pen = {colorRoles[kRoleResidual], DottedResiduals ? std::int16_t{1} : ResidualWidth, 0};
          if (DottedResiduals) style = kStyleDotted;
        } else {
          pen = {colorRoles[kRoleBox], PenSize, 0};
        }
        // Converted after the choice above, so both kinds of line are scaled for the output in one
        // place.
        pen.width = static_cast<std::int16_t>(plotdraw::OutputPixels(*this, pen.width));
        if (toExport) {
          // Copies, because clipping moves the ends; a line with no part inside the window is left
          // out.
          Point2 a = p.a, b = p.b;
          if (!ClipToWindow(a, b)) break;
          if (svgExport) SvgLine(a, b, pen, style);
          if (epsExport) EpsLine(a, b, pen, style);
          break;
        }
        Point2 a = p.a, b = p.b;
        if (!ClipToWindow(a, b)) break;
        // The first line of a batch fixes its role and pen. Since a change of role causes a flush,
        // the pen is right for every later line in the batch.
        if (pairs.empty()) {
          pairsRole = p.role;
          pairsPen = MakeStylePen(pen, style);
        }
        pairs.push_back(pixel(a));
        pairs.push_back(pixel(b));
        break;
      }
      case PrimitiveKind::Marker: {
        ColorRef colour = plotColours[static_cast<std::size_t>(std::clamp(p.plot, 0, 7))];
        if (p.role == PrimitiveRole::SelectedPoint) colour = RoleColor(kRoleSelected);
        // Some markers, flagged by pixels, already have their place in pixels and must not be
        // converted from world coordinates again.
        const ui::Point at =
            p.pixels ? ui::Point{static_cast<int>(p.a.x), static_cast<int>(p.a.y)} : pixel(p.a);
        plotdraw::Marker(*this, dc, at, kMarkerKind, bullet, colour);
        break;
      }
      case PrimitiveKind::Text: {
        // A negative index means that the item has no text.
        if (p.text < 0) break;
        const std::string& text = pic.Texts[static_cast<std::size_t>(p.text)];
        if (p.role == PrimitiveRole::CornerLabel) {
          const ui::Point at = pixel(p.a);
          const ui::Size size = plotdraw::TextSize(*this, dc, text, kCoordsFont);
          // A label that would reach the top or bottom of the data box is left out. With height 14
          // and the box top at 5, an upper label at y = 20 ends at 6 and is drawn, while one at 19
          // ends at 5 and is not.
          if (p.upper ? at.y - size.cy <= box.top : at.y + size.cy + 1 >= box.bottom) break;
          plotdraw::Text(*this, dc, text, at.x, at.y, 0, p.upper ? 1 : -1, kCoordsFont,
                         RoleColor(kRoleCoords), nullptr);
          break;
        }
        // The active plot's legend line gets its own colour. Its position is already in pixels, so
        // it is used without conversion.
        const ColorRef colour =
            RoleColor(p.role == PrimitiveRole::ActiveLegendText ? kRoleActive : kRolePlotList);
        plotdraw::Text(*this, dc, text, static_cast<int>(p.a.x), static_cast<int>(p.a.y), 1, 1,
                       kLegendFont, colour, opaqueLegend ? &back : nullptr);
        break;
      }
    }
  }
  // A batch still open at the end of the list has not been drawn yet and would otherwise be lost.
  flush();
}
