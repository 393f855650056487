// The 3-D scatter plot window: its copy of the owner's data, the view
// commands, the fitted surface and its reports, the settings its owner's
// file keeps for it, and the drawing of the picture list on the screen, the
// printer, metafiles and the EPS and SVG exports through the same code.
#include "multivar/tscat3win.h"

#include <algorithm>
#include <cmath>

#include "core/codec.h"
#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "fitting/surface.h"
#include "framework/optiondlgs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "multivar/tbivwin.h"
#include "graphics/plotdraw.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "view3d/interpolate.h"

namespace {

constexpr int kStrAngle = 109;
constexpr int kStrAborted = 200;
constexpr int kStrResid = 118;
constexpr int kStrBoxOutline = 166;
constexpr int kStrRegressionCaption = 181;
constexpr int kStrHighlight = 196;
constexpr int kStrPenThickness = 242;
constexpr int kStrResponse = 838;
constexpr int kStrCoefficients = 839;
constexpr int kStrExplanatory = 840;
constexpr int kStrColumnHeading = 841;
constexpr int kStrDivisions = 842;
constexpr int kStrCoordinates = 844;
constexpr int kStrActivePlot = 845;
constexpr int kStrPlotList = 846;
constexpr int kStrResiduals = 847;
constexpr int kStrObservations = 854;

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

// The report names of the terms, in mask-bit order.
constexpr const char* kTermNames[kSurfaceTermCount] = {"1",   "x",    "y",      "x^2",  "xy",
                                                       "y^2", "x^3",  "x^2y",   "xy^2", "y^3",
                                                       "x^4", "x^3y", "x^2y^2", "xy^3", "y^4"};

constexpr int kIdExplX = 295, kIdExplY = 296, kIdResponse = 297;
constexpr int kIdFirstTerm = 270;
constexpr int kIdX = 211, kIdY = 212, kIdEvaluate = 91, kIdResult = 233;
constexpr int kIdPlots = 291, kIdDelete = 52, kIdAdd = 53, kIdAddX = 292, kIdAddY = 293,
              kIdAddZ = 294, kIdRestrictColumn = 295, kIdLower = 211, kIdUpper = 212,
              kIdRestrict = 522, kIdUnrestrict = 599, kIdClose = 357;

void FillCombo(ui::Control* c, const std::vector<std::string>& items, int selected) {
  if (!c) return;
  c->ClearList();
  for (const std::string& s : items) c->AddString(s);
  c->SetSelIndex(selected);
}

int ScreenS() {
  return ui::GetScreenMetrics().height * 2 / 3;
}

int CountBits(unsigned mask) {
  int n = 0;
  for (int i = 0; i < kSurfaceTermCount; ++i) n += (mask >> i) & 1u;
  return n;
}

bool FinitePoint(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// ------------------------------------------------------------ SCAT3

TScat3Dlg::TScat3Dlg(TFileMsgWin* parent, ScatterInventory* inventory,
                     const std::vector<std::string>& names)
    : TDlg(parent, "SCAT3"), owner_(parent), inventory_(inventory), names_(names) {}

void TScat3Dlg::SetupWindow() {
  TDlg::SetupWindow();
  const int n = static_cast<int>(names_.size());
  FillCombo(GetItem(kIdExplX), names_, 0);
  FillCombo(GetItem(kIdExplY), names_, std::min(1, n - 1));
  FillCombo(GetItem(kIdResponse), names_, n - 1);
}

bool TScat3Dlg::CanClose() {
  const auto pick = [this](int id) {
    const ui::Control* c = GetItem(id);
    return c ? c->GetSelIndex() : -1;
  };
  const int x = pick(kIdExplX), y = pick(kIdExplY), z = pick(kIdResponse);
  const int n = static_cast<int>(names_.size());
  if (x < 0 || y < 0 || z < 0 || x >= n || y >= n || z >= n) {
    owner_->ShowMsg(msg::MakeSelection);
    return false;
  }
  if (x == y || x == z || y == z) {
    owner_->ShowMsg(msg::Duplicate);
    return false;
  }
  inventory_->plotCount = 0;
  inventory_->AddPlot(x, y, z, -1, 0, 1);
  inventory_->SetActivePlot(0);
  return true;
}

// ------------------------------------------------------------ TERMS

TTermDlg::TTermDlg(TScat3Win* plot, unsigned* mask)
    : TDlg(plot, "TERMS"), plot_(plot), mask_(mask) {}

void TTermDlg::SetupWindow() {
  TDlg::SetupWindow();
  for (int i = 0; i < kSurfaceTermCount; ++i)
    CheckDlgButton(kIdFirstTerm + i,
                   i == 0 || ((*mask_ >> i) & 1u) ? ui::kChecked : ui::kUnchecked);
}

bool TTermDlg::CanClose() {
  unsigned mask = 1;  // the constant is always in
  for (int i = 1; i < kSurfaceTermCount; ++i)
    if (IsDlgButtonChecked(kIdFirstTerm + i) == ui::kChecked) mask |= 1u << i;
  // A refused choice leaves the window's terms alone: Cancel after it keeps
  // the surface as it was.
  if (CountBits(mask) <= 1) {
    plot_->ShowMsg(msg::MakeSelection);
    return false;
  }
  *mask_ = mask;
  return true;
}

// ------------------------------------------------------------ INTERP3

TFit3Dlg::TFit3Dlg(TScat3Win* plot, Real x0, Real y0)
    : TDlg(plot, "INTERP3"), plot_(plot), x0_(x0), y0_(y0) {}

const ui::MessageMapBase& TFit3Dlg::Map() {
  static const ui::MessageMap<TFit3Dlg> map(&TDlg::Map(), {{kIdEvaluate, &TFit3Dlg::Evaluate}});
  return map;
}

void TFit3Dlg::SetupWindow() {
  TDlg::SetupWindow();
  const int d = plot_->numberFormat.decimals;
  SetItemText(kIdX, FormatFixed(x0_, d + 2, d));
  SetItemText(kIdY, FormatFixed(y0_, d + 2, d));
  Evaluate();
}

void TFit3Dlg::Evaluate() {
  const auto read = [this](int id) -> std::optional<Real> {
    std::string text = GetItemText(id);
    if (text.size() > 29) text.resize(29);
    Real v = 0;
    if (plot_->EvalText(text, v) != 0) return std::nullopt;
    return v;
  };
  const std::optional<Real> x = read(kIdX), y = read(kIdY);
  const SurfaceFn f = [this](Real a, Real b, Real& z) { return plot_->SurfaceAt(a, b, z); };
  std::string text = InterpolationText(f, x, y, plot_->numberFormat.decimals);
  TrimLeadingBlanks(text);
  SetItemText(kIdResult, text);
  plot_->InterpolationText +=
      "x = " + GetItemText(kIdX) + ", y = " + GetItemText(kIdY) + ", z = " + text + "\r\n";
}

// ------------------------------------------------------------ SCATINV3

TSPList3Dlg::TSPList3Dlg(TScat3Win* plot) : TDlg(plot, "SCATINV3"), plot_(plot) {}

const ui::MessageMapBase& TSPList3Dlg::Map() {
  static const ui::MessageMap<TSPList3Dlg> map(&TDlg::Map(),
                                               {
                                                   {kIdDelete, &TSPList3Dlg::CmDelete},
                                                   {kIdAdd, &TSPList3Dlg::CmAdd},
                                                   {kIdRestrict, &TSPList3Dlg::CmRestrict},
                                                   {kIdUnrestrict, &TSPList3Dlg::CmUnrestrict},
                                                   {kIdClose, &TSPList3Dlg::CmCancel},
                                               });
  return map;
}

void TSPList3Dlg::SetupWindow() {
  TDlg::SetupWindow();
  Refresh();
}

void TSPList3Dlg::Refresh() {
  const ScatterInventory* inv = plot_->Inventory;
  if (!inv || !IsCreated()) return;
  std::vector<std::string> headings;
  for (int c = 0; c < plot_->ColCount; ++c) headings.push_back(plot_->Heading(c));
  const int cols = plot_->ColCount;
  const auto clampColumn = [cols](int c) { return c >= 0 && c < cols ? c : 0; };
  const bool any = inv->plotCount > 0;
  FillCombo(GetItem(kIdAddX), headings, any ? clampColumn(inv->xColumns[0]) : 0);
  FillCombo(GetItem(kIdAddY), headings, any ? clampColumn(inv->yColumns[0]) : 0);
  FillCombo(GetItem(kIdAddZ), headings, any ? clampColumn(inv->zColumns[0]) : 0);
  const int oldRestriction =
      GetItem(kIdRestrictColumn) ? GetItem(kIdRestrictColumn)->GetSelIndex() : -1;
  FillCombo(GetItem(kIdRestrictColumn), headings,
            oldRestriction >= 0 && oldRestriction < cols ? oldRestriction : cols - 1);
  if (ui::Control* list = GetItem(kIdPlots)) {
    const int selected = list->GetSelIndex();
    list->ClearList();
    for (int p = 0; p < inv->plotCount; ++p) {
      std::string line = "(" + plot_->Heading(inv->xColumns[p]) + " , " +
                         plot_->Heading(inv->yColumns[p]) + " , " +
                         plot_->Heading(inv->zColumns[p]) + ")";
      if (inv->restrictionColumns[p] >= 0)
        line += " [" + plot_->Number(inv->lowerBounds[p]) + " < " +
                plot_->Heading(inv->restrictionColumns[p]) + " < " +
                plot_->Number(inv->upperBounds[p]) + "]";
      list->AddString(line);
    }
    list->SetSelIndex(selected >= 0 && selected < inv->plotCount ? selected : 0);
    const ui::Font f = plot_->SlotFont(kInventoryFontSlot);
    list->SetFont(f.face, plot_->fontSlots.pointSize[kInventoryFontSlot], f.weight >= 700,
                  f.italic);
  }
}

int TSPList3Dlg::SelectedPlot() {
  const ScatterInventory* inv = plot_->Inventory;
  if (!inv || inv->plotCount == 0) return -1;
  if (inv->plotCount == 1) return 0;
  const ui::Control* list = GetItem(kIdPlots);
  const int i = list ? list->GetSelIndex() : -1;
  if (i < 0 || i >= inv->plotCount) {
    plot_->ShowMsg(msg::MakeSelection);
    return -1;
  }
  return i;
}

void TSPList3Dlg::CmDelete() {
  const int p = SelectedPlot();
  ScatterInventory* inv = plot_->Inventory;
  if (p < 0 || !inv) return;
  if (inv->plotCount == 1) {
    // The window and this dialog go with the plot.
    plot_->DiscardPlot();
    return;
  }
  inv->RemovePlot(p);
  if (plot_->Owner) plot_->Owner->modified = true;
  plot_->SelectPlot(inv->activePlot, true);
  Refresh();
}

void TSPList3Dlg::CmAdd() {
  ScatterInventory* inv = plot_->Inventory;
  if (!inv) return;
  const int x = GetItem(kIdAddX)->GetSelIndex();
  const int y = GetItem(kIdAddY)->GetSelIndex();
  const int z = GetItem(kIdAddZ)->GetSelIndex();
  const int cols = plot_->ColCount;
  if (x < 0 || y < 0 || z < 0 || x >= cols || y >= cols || z >= cols) {
    plot_->ShowMsg(msg::MakeSelection);
    return;
  }
  bool plotted = x == y || x == z || y == z;
  for (int p = 0; p < inv->plotCount && !plotted; ++p)
    plotted = inv->xColumns[p] == x && inv->yColumns[p] == y && inv->zColumns[p] == z;
  if (plotted) {
    plot_->ShowMsg(msg::Duplicate);
    return;
  }
  if (!inv->AddPlot(x, y, z, -1, 0, 1)) {
    plot_->ShowMsg(msg::NoMoreRoom);
    return;
  }
  if (plot_->Owner) plot_->Owner->modified = true;
  plot_->SelectPlot(inv->activePlot, true);
  Refresh();
}

void TSPList3Dlg::CmRestrict() {
  ScatterInventory* inv = plot_->Inventory;
  const int p = SelectedPlot();
  if (p < 0 || !inv) return;
  const int column = GetItem(kIdRestrictColumn)->GetSelIndex();
  if (column < 0 || column >= plot_->ColCount) {
    plot_->ShowMsg(msg::MakeSelection);
    return;
  }
  Real lower = 0, upper = 0;
  MsgCode code = plot_->EvalText(GetItemText(kIdLower), lower);
  if (code == 0) code = plot_->EvalText(GetItemText(kIdUpper), upper);
  if (code == 0 && !(lower < upper)) code = msg::OutOfBounds;
  if (code != 0) {
    plot_->ShowMsg(code);
    return;
  }
  inv->restrictionColumns[p] = column;
  inv->lowerBounds[p] = lower;
  inv->upperBounds[p] = upper;
  if (plot_->Owner) plot_->Owner->modified = true;
  plot_->SelectPlot(p, true);
  Refresh();
}

void TSPList3Dlg::CmUnrestrict() {
  ScatterInventory* inv = plot_->Inventory;
  const int p = SelectedPlot();
  if (p < 0 || !inv) return;
  inv->restrictionColumns[p] = -1;
  if (plot_->Owner) plot_->Owner->modified = true;
  plot_->SelectPlot(p, true);
  Refresh();
}

// ------------------------------------------------------------ the window

TScat3Win::TScat3Win(TBivWin* owner, std::string_view caption, ScatterInventory* inventory,
                     int letter)
    : TScat3Win(owner, owner, caption, inventory, letter) {}

TScat3Win::TScat3Win(ui::Window* parent, TBivWin* owner, std::string_view caption,
                     ScatterInventory* inventory, int letter)
    : TPlotPageWin(parent, caption), Owner(owner), Inventory(inventory), Letter(letter) {
  windowFileKind = kScatter3WindowFileKind;
  epsCreator = svgTitle = "Morvanta 3-D scatter plot";
  texAllowed = false;
  helpNames[0] = "SCAT3HELP";
  helpNames[1] = "scat3.ini";
  helpNames[2] = "PROBFILEHELP";
  helpNames[3] = "SCAT3CALCHELP";
  helpNames[4] = "SCAT3EDITHELP";
  helpNames[5] = "VIEW3HELP";
  helpNames[6] = "BTNS3HELP";
  helpNames[7] = "SCAT3MISCHELP";
  PenSize = 1;
  if (owner) {
    numberFormat.decimals = owner->numberFormat.decimals;
    ConfidenceLevel = owner->ConfidenceLevel;
    bulletSize = static_cast<std::int16_t>(std::clamp(owner->settings.ints[14], 1, 256));
  }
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
  static constexpr int kPlotPalette[8] = {0, 4, 5, 6, 7, 8, 10, 13};
  for (int i = 0; i < 8; ++i)
    plotColours[static_cast<std::size_t>(i)] = PaletteColor(kPlotPalette[i]);
  const int s = ScreenS();
  const int first = PlacementDraw(), second = PlacementDraw();
  // On a screen narrower than 4:3 the window is kept on it.
  const int x = std::max(0, std::min(s - second % 60, ui::GetScreenMetrics().width - s));
  ::SetPlacement(placement, x, 48 + first % 60, s, s * 4 / 5, 0);
}

TScat3Win::~TScat3Win() = default;

const ui::MessageMapBase& TScat3Win::Map() {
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
    const std::int32_t mode = blocks.standard.ints[1][kEntryButtonMode];
    if (mode == kCmTextMode || mode == kCmTextMode + 1)
      SetButtonMode(static_cast<std::int16_t>(mode));
  }
  PointDialog = std::make_unique<TPage3Dlg>(this);
  PointDialog->Create();
  PointDialog->Hide();
  CopyData();
  UpdateMenuChecks(false);
}

void TScat3Win::Destroy() {
  blocks.standard.ints[1][kEntryButtonMode] = buttonMode;
  if (InventoryDialog) InventoryDialog->Destroy();
  InventoryDialog.reset();
  if (PointDialog) PointDialog->Destroy();
  PointDialog.reset();
  TBasWin::Destroy();
}

void TScat3Win::Hide() {
  if (PointDialog && PointDialog->IsVisible()) PointDialog->Hide();
  PointInventoryShown = false;
  if (InventoryDialog && InventoryDialog->IsVisible()) InventoryDialog->Hide();
  TBasWin::Hide();
}

void TScat3Win::DiscardPlot() {
  if (Owner) Owner->DiscardScatter3(Letter);
}

void TScat3Win::SetCaptionText(const std::string& caption) {
  SetFileName(caption);
  ui::Window::SetCaption(caption);
}

// ------------------------------------------------------------ the data

std::string TScat3Win::Heading(int column) const {
  if (column < 0 || column >= static_cast<int>(columnCopy.size())) return {};
  return columnCopy[static_cast<std::size_t>(column)].heading;
}

std::string TScat3Win::Number(Real x) const {
  const int d = numberFormat.decimals;
  std::string text = FormatFixed(x, d + 2, d);
  TrimLeadingBlanks(text);
  return text;
}

void TScat3Win::CopyData() {
  if (!Owner) return;
  const DataMatrix& t = Owner->Table();
  cellCopy = t.Cells();
  columnCopy.clear();
  columnCopy.reserve(static_cast<std::size_t>(t.Cols()));
  for (int c = 0; c < t.Cols(); ++c) {
    ColumnRecord r;
    InitColumnRecord(r, t.Record(c).heading);
    columnCopy.push_back(std::move(r));
  }
  RowCount = t.Rows();
  ColCount = t.Cols();
  Cells = cellCopy.data();
  Columns = columnCopy.data();
  SelectedRow = std::clamp(SelectedRow, 0, std::max(0, RowCount - 1));
  if (PointDialog) PointDialog->Fill(RowCount);
}

std::vector<PlotColumns> TScat3Win::PlotList() const {
  std::vector<PlotColumns> list;
  if (!Inventory) return list;
  for (int p = 0; p < std::clamp(Inventory->plotCount, 0, kMaxPlots); ++p)
    list.push_back({Inventory->xColumns[p], Inventory->yColumns[p], Inventory->zColumns[p],
                    Inventory->restrictionColumns[p], Inventory->lowerBounds[p],
                    Inventory->upperBounds[p]});
  return list;
}

void TScat3Win::CollectRowTriples() {
  rowTriples.clear();
  if (!Inventory || Inventory->plotCount <= 0) return;
  const int a = std::clamp(Inventory->activePlot, 0, Inventory->plotCount - 1);
  const int cx = Inventory->xColumns[a], cy = Inventory->yColumns[a], cz = Inventory->zColumns[a];
  if (cx < 0 || cy < 0 || cz < 0 || cx >= ColCount || cy >= ColCount || cz >= ColCount) return;
  rowTriples.reserve(static_cast<std::size_t>(RowCount));
  for (int r = 0; r < RowCount; ++r) {
    const Real* row = cellCopy.data() + static_cast<std::size_t>(r) * ColCount;
    rowTriples.push_back({row[cx], row[cy], row[cz]});
  }
}

void TScat3Win::Recompute() {
  const std::vector<PlotColumns> plots = PlotList();
  const int active = Inventory ? Inventory->activePlot : 0;
  const CellReader cell = [this](int r, int c) -> Real {
    if (r < 0 || r >= RowCount || c < 0 || c >= ColCount) return NAN;
    return cellCopy[static_cast<std::size_t>(r) * ColCount + c];
  };
  points = CollectPoints(RowCount, plots, active, cell);
  const bool moved = ComputeBoundingBox(view, points.Points);
  CollectRowTriples();
  FitSurface();
  BuildGrid();
  if (moved || !laidOut_) LayoutView();
  RepaintPicture();
}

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
  points = CollectPoints(RowCount, plots, Inventory->activePlot, cell);
  CollectRowTriples();
  FitSurface();
  BuildGrid();
  RepaintPicture();
}

void TScat3Win::CellChanged(int row, int column) {
  if (!Owner || row < 0 || row >= RowCount || column < 0 || column >= ColCount) return;
  const DataMatrix& t = Owner->Table();
  if (t.Rows() != RowCount || t.Cols() != ColCount) {
    CopyData();
    Recompute();
    return;
  }
  cellCopy[static_cast<std::size_t>(row) * ColCount + column] = t.At(row, column);
  Recompute();
}

void TScat3Win::ColumnRenamed(int column) {
  if (!Owner || column < 0 || column >= ColCount) return;
  std::string& heading = columnCopy[static_cast<std::size_t>(column)].heading;
  const std::size_t oldLength = heading.size();
  heading = Owner->Table().Record(column).heading;
  RefreshInventoryDialog();
  // The legend's width follows the longest heading.
  if (heading.size() != oldLength) LayoutView();
  RepaintPicture();
}

void TScat3Win::RefreshInventoryDialog() {
  if (InventoryDialog && InventoryDialog->IsCreated()) InventoryDialog->Refresh();
}

// ------------------------------------------------------------ the surface

void TScat3Win::SetTermMask(unsigned mask) {
  TermMask = (mask & ((1u << kSurfaceTermCount) - 1)) | 1u;
  TermCount = CountBits(TermMask);
}

MsgCode TScat3Win::FitSurface() {
  std::vector<Real> x, y, z;
  for (std::size_t r = 0; r < points.RowPoint.size(); ++r) {
    const int k = points.RowPoint[r];
    if (k < 0 || static_cast<std::size_t>(k) >= points.Points.size()) continue;
    const Point3& p = points.Points[static_cast<std::size_t>(k)];
    if (!FinitePoint(p)) continue;
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
  }
  FitCount = static_cast<std::int32_t>(x.size());
  std::array<Real, 17> c{};
  const MsgCode code = fit::FitSurface(x.data(), y.data(), z.data(), FitCount, TermMask, c);
  // A fit that fails leaves no surface: the last one belonged to other data
  // or other terms and would be drawn as if it fitted these.
  FitValid = code == msg::Ok;
  if (!FitValid) return code == msg::LowMemory ? code : msg::NotEnoughVariation;
  Coefficients = c;
  for (int i = 0; i < 17; ++i) lang.Values[1 + i] = Coefficients[static_cast<std::size_t>(i)];
  return msg::Ok;
}

bool TScat3Win::SurfaceAt(Real x, Real y, Real& z) const {
  if (!FitValid) return false;
  // The terms not chosen have the coefficient 0: the whole quartic by
  // powers of y, each a polynomial in x (Horner), is the sum of the chosen
  // terms, in a fraction of the work of forming all fifteen.
  const std::array<Real, 17>& c = Coefficients;
  const Real p0 = c[0] + x * (c[1] + x * (c[3] + x * (c[6] + x * c[10])));
  const Real p1 = c[2] + x * (c[4] + x * (c[7] + x * c[11]));
  const Real p2 = c[5] + x * (c[8] + x * c[12]);
  const Real p3 = c[9] + x * c[13];
  z = p0 + y * (p1 + y * (p2 + y * (p3 + y * c[14])));
  return std::isfinite(z);
}

void TScat3Win::BuildGrid() {
  const SurfaceFn f = [this](Real x, Real y, Real& z) { return SurfaceAt(x, y, z); };
  grid = BuildSurfaceGrid(view, f, DivisionsX, DivisionsY);
}

MsgCode TScat3Win::RegressionText(std::string& out) {
  if (const MsgCode code = FitSurface()) return code;
  BuildGrid();
  const int a = Inventory ? Inventory->activePlot : 0;
  const std::string crlf = "\r\n";
  out = ui::LoadString(kStrResponse) + ":" + crlf;
  out += " z = " + Heading(Inventory ? Inventory->zColumns[a] : -1) + crlf;
  out += ui::LoadString(kStrExplanatory) + ":" + crlf;
  out += " x = " + Heading(Inventory ? Inventory->xColumns[a] : -1) + crlf;
  out += " y = " + Heading(Inventory ? Inventory->yColumns[a] : -1) + crlf;
  out += ui::LoadString(kStrCoefficients) + crlf;
  for (int i = 0; i < kSurfaceTermCount; ++i) {
    if (!((TermMask >> i) & 1u)) continue;
    const Real c = Coefficients[static_cast<std::size_t>(i)];
    std::string line = std::string(kTermNames[i]) + ":";
    PadRight(8, line, ' ');
    if (c > 0) line += " ";
    // In the window's field width, so the coefficients line up.
    out += line + FormatWinNumber(c, false) + crlf;
  }
  out += crlf + ui::LoadString(kStrObservations) + ": " + std::to_string(FitCount) + crlf;
  return msg::Ok;
}

MsgCode TScat3Win::AppendResidualColumn(const std::string& heading) {
  if (!Owner) return msg::NothingToDo;
  if (const MsgCode code = FitSurface()) return code;
  const SurfaceFn f = [this](Real x, Real y, Real& z) { return SurfaceAt(x, y, z); };
  std::vector<Real> residuals;
  if (const MsgCode code = ResidualColumn(f, rowTriples, residuals)) return code;
  DataMatrix& t = Owner->Table();
  const int cols = t.Cols();
  if (static_cast<int>(residuals.size()) != t.Rows()) return msg::Inconsistent;
  if (const MsgCode code = t.CheckShape(t.Rows(), std::int64_t{cols} + 1)) return code;
  Owner->PushUndo(undo::InsertColumns, cols, cols);
  t.InsertColumns(cols, cols, residuals.data());
  t.Record(cols).heading = heading;
  ResidualColumnIndex = cols;
  Owner->modified = true;
  Owner->DataChanged(true, true);
  return msg::Ok;
}

// ------------------------------------------------------------ settings

std::vector<std::uint8_t> TScat3Win::CollectSettings() const {
  ByteWriter w;
  WindowPlacement p;
  GetPlacement(p);
  WritePlacement(w, p);
  for (std::int16_t v : colorRoles) w.I16(v);
  w.I32(DivisionsX);
  w.I32(DivisionsY);
  w.I32(static_cast<std::int32_t>(TermMask));
  w.I16(numberFormat.decimals);
  w.I16(bulletSize);
  w.I16(PenSize);
  w.I16(ResidualWidth);
  for (bool b :
       {ShowCoords, ShowBox, ShowSurface, HideThings, ShowResiduals, DottedResiduals, Transparent})
    w.U8(b ? 1 : 0);
  for (Real v : {ConfidenceLevel, zoomFactor, view.Observer.x, view.Observer.y, view.Observer.z,
                 view.ViewScale})
    w.Real10(v);
  for (int slot = kScatter3FirstFont; slot < kScatter3FirstFont + kBlockFonts; ++slot) {
    WriteLogFont(w, fontSlots.logFont[slot]);
    w.I32(fontSlots.pointSize[slot]);
    w.U32(fontSlots.color[slot]);
  }
  w.Zeros(kBlockReservedBytes);
  return w.Data();
}

void TScat3Win::ApplySettings(const std::vector<std::uint8_t>& block) {
  if (block.size() != kScatter3BlockSize) return;
  ByteReader r(block);
  const WindowPlacement p = ReadPlacement(r);
  (void)p;  // the owner places the window
  std::array<std::int16_t, 15> roles{};
  for (std::int16_t& v : roles) v = r.I16();
  const std::int32_t dx = r.I32(), dy = r.I32(), mask = r.I32();
  const std::int16_t decimals = r.I16(), bullet = r.I16(), pen = r.I16(), residual = r.I16();
  std::array<std::uint8_t, 7> flags{};
  for (std::uint8_t& v : flags) v = r.U8();
  std::array<Real, 6> reals{};
  for (Real& v : reals) v = r.Real10();
  std::array<PlotFontRecord, kBlockFonts> fonts{};
  for (PlotFontRecord& f : fonts) {
    f.font = ReadLogFont(r);
    f.size = r.I32();
    f.colour = r.U32();
  }
  if (r.Failed()) return;
  // Values a damaged or foreign file may hold are kept within what the
  // window can show; the others leave the window's own.
  bool rolesOk = true;
  for (std::int16_t v : roles) rolesOk = rolesOk && v >= 0 && v <= 60;
  if (rolesOk) colorRoles = roles;
  if (dx >= kMinDivisions && dx <= kMaxDivisions && dy >= kMinDivisions && dy <= kMaxDivisions) {
    DivisionsX = dx;
    DivisionsY = dy;
  }
  if (mask > 1 && mask < (1 << kSurfaceTermCount)) SetTermMask(static_cast<unsigned>(mask));
  if (decimals >= 0 && decimals <= 18) numberFormat.decimals = decimals;
  if (bullet >= 1 && bullet <= 256) bulletSize = bullet;
  if (pen >= 1 && pen <= 20) PenSize = pen;
  if (residual >= 1 && residual <= 20) ResidualWidth = residual;
  ShowCoords = flags[0] != 0;
  ShowBox = flags[1] != 0;
  ShowSurface = flags[2] != 0;
  HideThings = flags[3] != 0;
  ShowResiduals = flags[4] != 0;
  DottedResiduals = flags[5] != 0;
  Transparent = flags[6] != 0;
  if (std::isfinite(reals[0]) && reals[0] > TinyTolerance && reals[0] + TinyTolerance < 1)
    ConfidenceLevel = reals[0];
  if (std::isfinite(reals[1]) && reals[1] > 1 && reals[1] < 1000) zoomFactor = reals[1];
  // The view is checked against the box of the data it comes with.
  CopyData();
  Recompute();
  const Point3 observer{reals[2], reals[3], reals[4]};
  const Real scale = reals[5];
  // A short block holds no view: a zero scale says so.
  if (std::isfinite(scale) && scale > 0 && scale <= 1 && CheckObserver(view, observer) == 0) {
    SetObserver(view, observer);
    view.ViewScale = scale;
  }
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const int slot = kScatter3FirstFont + static_cast<int>(i);
    fontSlots.logFont[slot] = fonts[i].font;
    if (fonts[i].size >= 1 && fonts[i].size <= 200) fontSlots.pointSize[slot] = fonts[i].size;
    fontSlots.color[slot] = fonts[i].colour & 0xFFFFFFu;
  }
  Recompute();
  LayoutView();
  UpdateMenuChecks(false);
  RepaintPicture();
}

// ------------------------------------------------------------ commands

void TScat3Win::Toggle(bool& flag, bool repaint) {
  flag = !flag;
  if (Owner) Owner->modified = true;
  UpdateMenuChecks(false);
  if (repaint) RepaintPicture();
}

void TScat3Win::ViewChanged(void (*change)(View3&)) {
  change(view);
  if (Owner) Owner->modified = true;
  RepaintPicture();
}

void TScat3Win::CmActivePlot() {
  if (!Inventory || Inventory->plotCount < 2) return;
  SelectPlot(Inventory->activePlot + 1 < Inventory->plotCount ? Inventory->activePlot + 1 : 0,
             false);
  RefreshInventoryDialog();
}

void TScat3Win::CmInventory() {
  if (!InventoryDialog) {
    InventoryDialog = std::make_unique<TSPList3Dlg>(this);
    InventoryDialog->Create();
  }
  InventoryDialog->Refresh();
  InventoryDialog->Show();
}

void TScat3Win::CmVariables() {
  unsigned mask = TermMask;
  TTermDlg dlg(this, &mask);
  if (dlg.Execute() != ui::kIdOk || mask == TermMask) return;
  SetTermMask(mask);
  if (Owner) Owner->modified = true;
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
  out->ClearModified();
}

void TScat3Win::CmInterpolate() {
  if (const MsgCode code = FitSurface()) {
    BuildGrid();
    RepaintPicture();
    ShowMsg(code);
    return;
  }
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
  const std::string caption = ui::LoadString(kStrDivisions) + " < 41";
  TInpDlg dlg(this, caption, ui::LoadString(kStrInput), &text, kFieldChars + 2);
  if (dlg.Execute() != ui::kIdOk) return;
  const long n = ParseDecimalInt(text);
  if (n < kMinDivisions || n > kMaxDivisions) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  if (n == DivisionsX && n == DivisionsY) return;
  DivisionsX = DivisionsY = static_cast<std::int32_t>(n);
  BuildGrid();
  if (Owner) Owner->modified = true;
  if (ShowSurface) RepaintPicture();
}

void TScat3Win::CmResidualThickness() {
  int width = ResidualWidth;
  const MsgCode code = InputInt(kStrInput, kStrPenThickness, 1, 20, &width, false);
  if (code < 0) return;
  if (code > 0) {
    ShowMsg(code);
    return;
  }
  if (width == ResidualWidth) return;
  ResidualWidth = static_cast<std::int16_t>(width);
  if (Owner) Owner->modified = true;
  if (ShowResiduals) RepaintPicture();
}

void TScat3Win::CmPointInventory() {
  if (!PointDialog) return;
  PointDialog->Show();
  HighlightChanged();
}

void TScat3Win::HighlightChanged() {
  PointInventoryShown = PointDialog && PointDialog->IsVisible();
  if (PointDialog) SelectedRow = PointDialog->Row();
  UpdateMenuChecks(false);
  RepaintPicture();
}

void TScat3Win::CmAngle() {
  std::string text = FormatWinNumber(TurnStepDegrees(view), false);
  TrimLeadingBlanks(text);
  if (InputOne(kStrInput, kStrAngle, text, kFieldChars + 1) != ui::kIdOk) return;
  Real degrees = 0;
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
  if (Owner) Owner->modified = true;
  RepaintPicture();
}

void TScat3Win::CmRestore() {
  view.ViewScale = 1;
  RepaintPicture();
}

void TScat3Win::Zoom(bool out) {
  // The texts placed on the figure grow and shrink with it.
  const Real ratio = ::Zoom(view, !out, zoomFactor);
  ScaleFigureAnchors(texts, ratio);
  ScaleFigureAnchors(texts2, ratio);
  if (Owner) Owner->modified = true;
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
  CheckMenuCmd(cm3::PointInventory, PointInventoryShown);
  TBasWin::UpdateMenuChecks(redrawMenuBar);
}

void TScat3Win::FormatChanged() {
  TBasWin::FormatChanged();
  if (Owner) Owner->modified = true;
  RefreshInventoryDialog();
  RepaintPicture();
}

void TScat3Win::FontChanged(int n) {
  if (n == kLegendFont || n == kCoordsFont) {
    // The plot list and corner fonts are the data window's too.
    if (Owner) {
      Owner->fontSlots.logFont[n] = fontSlots.logFont[n];
      Owner->fontSlots.pointSize[n] = fontSlots.pointSize[n];
      Owner->fontSlots.color[n] = fontSlots.color[n];
      Owner->modified = true;
    }
    LayoutView();
    RepaintPicture();
    return;
  }
  if (n == kInventoryFontSlot) {
    RefreshInventoryDialog();
    return;
  }
}

void TScat3Win::PropagateBulletSize() {
  if (Owner) {
    Owner->settings.ints[14] = bulletSize;
    Owner->modified = true;
  }
  LayoutView();
  RepaintPicture();
}

bool TScat3Win::InPlotArea(ui::Point* p) {
  return plotdraw::InDataBox(*this, p);
}

// ------------------------------------------------------------ layout

std::vector<std::string> TScat3Win::LegendHeadings() const {
  std::vector<std::string> headings;
  if (!Inventory) return headings;
  for (int p = 0; p < std::clamp(Inventory->plotCount, 0, kMaxPlots); ++p)
    for (int c : {Inventory->xColumns[p], Inventory->yColumns[p], Inventory->zColumns[p]})
      headings.push_back(Heading(c));
  return headings;
}

void TScat3Win::LayoutView() {
  laidOut_ = false;
  if (plotdraw::ForOutput(*this)) {
    RescaleDataBox();
    laidOut_ = dataBoxInUse;
    return;
  }
  const ui::Font font = SlotFont(kLegendFont);
  int widest = 0;
  for (const std::string& h : LegendHeadings())
    widest = std::max(widest, ui::GetTextExtent(font, h).cx);
  const int heightOfM = ui::GetTextExtent(font, "M").cy;
  legend = LayoutLegend(widest, heightOfM, bulletSize, drawWidth, drawHeight);
  if (legend.DataWidth < 4 || legend.DataHeight < 4) return;
  UpdateViewVector(view);
  // The margins in world units follow the scale the layout makes, so the
  // legend gets its pixels whatever the view was before.
  ViewLayout l = ::LayoutView(view, legend, unitsPerPixel.x, unitsPerPixel.y);
  const Real ux = (l.DataBox.xmax - l.DataBox.xmin) / legend.DataWidth;
  const Real uy = (l.DataBox.ymax - l.DataBox.ymin) / legend.DataHeight;
  if (!std::isfinite(ux) || !std::isfinite(uy) || ux <= 0 || uy <= 0) return;
  l = ::LayoutView(view, legend, ux, uy);
  const WorldRect& w = l.World;
  if (!(w.xmax > w.xmin) || !(w.ymax > w.ymin)) return;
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
  TBasWin::ResizeView(dc);
  LayoutView();
}

// ------------------------------------------------------------ drawing

Picture TScat3Win::BuildScene() {
  Scene s;
  s.View = &view;
  s.Flags = {ShowSurface, Transparent, HideThings, ShowResiduals, ShowBox, ShowCoords};
  s.Points = points.Points;
  s.PointPlot = points.PointPlot;
  if (FitValid) {
    s.RowTriples = rowTriples;
    s.Fit = [this](Real x, Real y, Real& z) { return SurfaceAt(x, y, z); };
    s.Grid = &grid;
    // No term beyond x and y: SurfaceAt is the plane.
    s.Plane.Valid = std::all_of(Coefficients.begin() + 3, Coefficients.begin() + kSurfaceTermCount,
                                [](Real c) { return c == 0; });
    s.Plane.C0 = Coefficients[0];
    s.Plane.Cx = Coefficients[1];
    s.Plane.Cy = Coefficients[2];
  }
  if (PointInventoryShown && SelectedRow >= 0 &&
      static_cast<std::size_t>(SelectedRow) < points.RowPoint.size())
    s.SelectedPoint = points.RowPoint[static_cast<std::size_t>(SelectedRow)];
  const std::vector<std::string> headings = LegendHeadings();
  s.Headings = headings;
  s.ActivePlot = Inventory ? Inventory->activePlot : 0;
  const int line = printing ? plotdraw::RowHeight(*this, kLegendFont) : legend.LineHeight;
  s.Legend = {drawOriginX, drawOriginY + (printing ? drawHeight : drawHeight), dataBoxPixels.top,
              line, plotdraw::OutputPixels(*this, bulletSize)};
  s.World = worldWindow;
  // A long picture (many residual lines behind a surface) stops at Q.
  s.Stop = [this] { return PollKey() == kKeyQuit; };
  return BuildPicture(s);
}

bool TScat3Win::DrawPage(ui::DC& dc, bool frame) {
  if (!laidOut_) return true;
  DrawPlotFrame(dc);
  const Picture pic = BuildScene();
  DrawingStopped = !pic.Complete;
  DrawPrimitives(dc, pic);
  // No surface for these points and terms, or a picture stopped with Q:
  // said in the picture, so that it is never taken for the whole.
  std::string note;
  if (!FitValid && (ShowSurface || ShowResiduals)) note = MessageText(msg::NotEnoughVariation);
  if (DrawingStopped) note = ui::LoadString(kStrAborted);
  if (!note.empty()) {
    const ColorRef back = RoleFill(kRoleInterior);
    const PixelBox& b = dataBoxPixels;
    plotdraw::Text(*this, dc, note, (b.left + b.right) / 2, b.bottom - 4, 0, 1, kLegendFont,
                   fontSlots.color[kLegendFont], &back);
  }
  if (frame) DrawFrame(dc);
  return true;
}

void TScat3Win::DrawPrimitives(ui::DC& dc, const Picture& pic) {
  const bool toExport = exportSink && (svgExport || epsExport);
  const auto pixel = [this](Point2 p) {
    ui::Point out{};
    WorldToPixel(p, out);
    return out;
  };
  const ColorRef black = 0;
  const ColorRef faceFill = RoleColor(kRoleGraph);
  const ColorRef back = RoleColor(kRoleBackground);
  const bool opaqueLegend = !(metafileMode && !withBackColor);
  const int bullet = bulletSize;
  const PixelBox& box = dataBoxPixels;
  for (const Primitive& p : pic.Items) {
    switch (p.kind) {
      case PrimitiveKind::Comment:
        if (toExport && epsExport && p.text >= 0)
          exportSink->EpsComment(pic.Texts[static_cast<std::size_t>(p.text)]);
        break;
      case PrimitiveKind::Polygon: {
        const std::span<const Point2> world(pic.PolygonPoints.data() + p.first,
                                            static_cast<std::size_t>(p.count));
        std::vector<ui::Point> px;
        px.reserve(world.size());
        for (const Point2& q : world) px.push_back(pixel(q));
        if (toExport) {
          if (svgExport) exportSink->SvgPolygon(px, Transparent, faceFill, 1, black);
          if (epsExport) {
            exportSink->EpsComment("begin face fill");
            exportSink->EpsPolygon(world, Transparent, faceFill, 1, black);
          }
          break;
        }
        const ui::Pen oldPen = dc.SelectPen(ui::Pen{black, 1});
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
          pen = {colorRoles[kRoleResidual], DottedResiduals ? std::int16_t{1} : ResidualWidth, 0};
          if (DottedResiduals) style = kStyleDotted;
        } else {
          pen = {colorRoles[kRoleBox], PenSize, 0};
        }
        pen.width = static_cast<std::int16_t>(plotdraw::OutputPixels(*this, pen.width));
        if (toExport) {
          Point2 a = p.a, b = p.b;
          if (!ClipToWindow(a, b)) break;
          if (svgExport) SvgLine(a, b, pen, style);
          if (epsExport) EpsLine(a, b, pen, style);
          break;
        }
        const ui::Pen old = dc.SelectPen(MakeStylePen(pen, style));
        LineWorld(dc, p.a, p.b, true);
        dc.SelectPen(old);
        break;
      }
      case PrimitiveKind::Marker: {
        ColorRef colour = plotColours[static_cast<std::size_t>(std::clamp(p.plot, 0, 7))];
        if (p.role == PrimitiveRole::SelectedPoint) colour = RoleColor(kRoleSelected);
        const ui::Point at =
            p.pixels ? ui::Point{static_cast<int>(p.a.x), static_cast<int>(p.a.y)} : pixel(p.a);
        plotdraw::Marker(*this, dc, at, kMarkerKind, bullet, colour);
        break;
      }
      case PrimitiveKind::Text: {
        if (p.text < 0) break;
        const std::string& text = pic.Texts[static_cast<std::size_t>(p.text)];
        if (p.role == PrimitiveRole::CornerLabel) {
          const ui::Point at = pixel(p.a);
          const ui::Size size = plotdraw::TextSize(*this, dc, text, kCoordsFont);
          if (p.upper ? at.y - size.cy <= box.top : at.y + size.cy + 1 >= box.bottom) break;
          plotdraw::Text(*this, dc, text, at.x, at.y, 0, p.upper ? 1 : -1, kCoordsFont,
                         RoleColor(kRoleCoords), nullptr);
          break;
        }
        const ColorRef colour =
            RoleColor(p.role == PrimitiveRole::ActiveLegendText ? kRoleActive : kRolePlotList);
        plotdraw::Text(*this, dc, text, static_cast<int>(p.a.x), static_cast<int>(p.a.y), 1, 1,
                       kLegendFont, colour, opaqueLegend ? &back : nullptr);
        break;
      }
    }
  }
}
