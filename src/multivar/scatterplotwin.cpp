/*
 * Holds the behaviour a scatter plot window has whatever its dimension. The window works on its
 * own copy of the owner's cells and headings: CopyOwnerCells refills the copy and points the base
 * window's Cells and Columns into it. What the user changes in the inventory dialog comes to
 * InventoryChanged, which marks the owner modified and selects a plot anew. The owner may set
 * Owner and Inventory to null before the window is destroyed, so the code here tests them before
 * use.
 */
#include "multivar/scatterplotwin.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/strings.h"
#include "datamatrix/datamatrix.h"
#include "graphics/plotdraw.h"
#include "multivar/scatter_dialogs.h"

TScatterPlotWin::TScatterPlotWin(ui::Window* parent, ScatterOwner* owner, std::string_view caption,
                                 ScatterInventory* inventory, int letter, int dimensions)
    : TPlotPageWin(parent, caption),
      Owner(owner),
      Inventory(inventory),
      Letter(letter),
      dimensions_(dimensions) {
  // The plot's size travels in its data window's file.
  sizeRemembered = true;
  // Clamped while still an int, so that the narrowing to 16 bits cannot wrap. Without an owner the
  // base class's size stays.
  if (owner) bulletSize = static_cast<std::int16_t>(std::clamp(owner->PlotBulletSize(), 1, 256));
}

TScatterPlotWin::~TScatterPlotWin() = default;

void TScatterPlotWin::Destroy() {
  if (InventoryDialog) InventoryDialog->Destroy();
  InventoryDialog.reset();
  if (PointDialog) PointDialog->Destroy();
  PointDialog.reset();
  TBasWin::Destroy();
}

void TScatterPlotWin::Hide() {
  if (PointDialog && PointDialog->IsVisible()) PointDialog->Hide();
  ShowHighlight = false;
  if (InventoryDialog && InventoryDialog->IsVisible()) InventoryDialog->Hide();
  TBasWin::Hide();
}

void TScatterPlotWin::DiscardPlot() {
  if (Owner) Owner->PlotClosed(dimensions_, Letter);
}

void TScatterPlotWin::SetCaptionText(const std::string& caption) {
  SetFileName(caption);
  ui::Window::SetCaption(caption);
}

void TScatterPlotWin::RefreshInventoryDialog() {
  if (InventoryDialog && InventoryDialog->IsCreated()) InventoryDialog->Refresh();
}

std::string TScatterPlotWin::Heading(int column) const {
  if (column < 0 || column >= static_cast<int>(columnCopy.size())) return {};
  return columnCopy[static_cast<std::size_t>(column)].heading;
}

std::string TScatterPlotWin::Number(Real x) const {
  const int d = numberFormat.decimals;
  std::string text = FormatFixed(x, d + 2, d);
  TrimLeadingBlanks(text);
  return text;
}

void TScatterPlotWin::CopyOwnerCells() {
  if (!Owner) return;
  const DataMatrix& t = Owner->PlotTable();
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
  // Taken only after both vectors are filled, since refilling may move their storage. A later
  // change of either vector must set these again.
  Cells = cellCopy.data();
  Columns = columnCopy.data();
  // The inner max keeps the upper bound at 0 for an empty table, because clamp needs low <= high.
  // Row 9 of a table shrunk to 5 rows becomes 4.
  SelectedRow = std::clamp(SelectedRow, 0, std::max(0, RowCount - 1));
  if (PointDialog) PointDialog->Fill(RowCount);
}

PlotFontRecord TScatterPlotWin::FontRecord(int slot) const {
  return {fontSlots.logFont[slot], fontSlots.pointSize[slot], fontSlots.color[slot]};
}

void TScatterPlotWin::ApplyFontRecord(int slot, const PlotFontRecord& f) {
  fontSlots.logFont[slot] = f.font;
  if (f.size >= 1 && f.size <= 200) fontSlots.pointSize[slot] = f.size;
  fontSlots.color[slot] = f.colour & 0xFFFFFFu;
}

void TScatterPlotWin::ApplyColorRoles(const std::array<std::int16_t, 15>& roles) {
  if (std::all_of(roles.begin(), roles.end(), [](std::int16_t r) { return r >= 0 && r <= 60; }))
    colorRoles = roles;
}

void TScatterPlotWin::InventoryChanged(int p) {
  MarkOwnerModified();
  SelectPlot(p >= 0 ? p : (Inventory ? Inventory->activePlot : -1), true);
}

void TScatterPlotWin::CmInventory() {
  if (!InventoryDialog) {
    InventoryDialog = std::make_unique<TSPListDlg>(this);
    InventoryDialog->Create();
  }
  InventoryDialog->Refresh();
  InventoryDialog->Show();
}

void TScatterPlotWin::CmPointInventory() {
  if (!PointDialog) return;
  PointDialog->Show();
  HighlightChanged();
}

void TScatterPlotWin::HighlightChanged() {
  ShowHighlight = PointDialog && PointDialog->IsVisible();
  // The plain pager answers -1 when no row is chosen, so SelectedRow can be negative until
  // CopyOwnerCells clamps it.
  if (PointDialog) SelectedRow = PointDialog->Row();
  UpdateMenuChecks(false);
  RepaintPicture();
}

bool TScatterPlotWin::InPlotArea(ui::Point* p) {
  return plotdraw::InDataBox(*this, p);
}
