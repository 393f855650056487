/*
 * Lets the user choose which columns are plotted and which rows are highlighted. The two column
 * dialogs check the choice in CanClose and then replace the whole inventory. The inventory list
 * edits the plot window's inventory in place: a command changes it, calls InventoryChanged so the
 * window follows, and then Refresh rebuilds the controls from it. The row pagers keep no row of
 * their own; the list's selection is the state, and the plot is told whenever it changes.
 */
#include "multivar/scatter_dialogs.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/strings.h"
#include "interp/funclang.h"
#include "datamatrix/scatter_data.h"
#include "multivar/scatterplotwin.h"
#include "platform/controls.h"

namespace {

// Ids are unique only within one dialog: 295 and 296 serve here as x and y columns, and below as
// the restriction column and the row list.
constexpr int kIdHorizontal = 295;
constexpr int kIdVertical = 296;
constexpr int kIdExplX = 295, kIdExplY = 296, kIdResponse = 297;
constexpr int kIdPlots = 291;
constexpr int kIdMakeActive = 566;
constexpr int kIdDelete = 52;
constexpr int kIdAdd = 53;
constexpr int kIdCurrentX = 292;
constexpr int kIdAddY = 293;
constexpr int kIdAddZ = 294;
constexpr int kIdClose = 357;
constexpr int kInventoryFontSlot = 7;
constexpr int kIdRestrictColumn = 295;
constexpr int kIdLower = 211;
constexpr int kIdUpper = 212;
constexpr int kIdRestrict = 522;
constexpr int kIdUnrestrict = 599;
constexpr int kIdRows = 296;

// The old entries are cleared first because Refresh fills the same combos again and again. A
// missing control is skipped, so one function serves dialogs with different controls.
void FillCombo(ui::Control* c, const std::vector<std::string>& items, int selected) {
  if (!c) return;
  c->ClearList();
  for (const std::string& s : items) c->AddString(s);
  c->SetSelIndex(selected);
}

}  // namespace

// ------------------------------------------------------------ SCAT2

TPlotColumnsDlg::TPlotColumnsDlg(TFileMsgWin* parent, std::string_view name,
                                 ScatterInventory* inventory, const std::vector<std::string>& names)
    : TDlg(parent, name), owner_(parent), inventory_(inventory), names_(names) {}

void TScat2Dlg::SetupWindow() {
  TDlg::SetupWindow();
  // Shows column numbers from 1, while the selection indexes read back in CanClose count from 0.
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < names_.size(); ++i) numbers.push_back(std::to_string(i + 1));
  FillCombo(GetItem(kIdHorizontal), numbers, 0);
  if (ui::Control* list = GetItem(kIdVertical)) {
    list->ClearList();
    for (const std::string& n : numbers) list->AddString(n);
    // Nothing is chosen at first, so OK without a choice ends in the MakeSelection message.
    list->SetSelIndex(-1);
  }
}

bool TScat2Dlg::CanClose() {
  ui::Control* list = GetItem(kIdVertical);
  std::vector<int> chosen = list ? list->GetSelIndexes() : std::vector<int>{};
  if (chosen.empty()) {
    owner_->ShowMsg(msg::MakeSelection);
    return false;
  }
  // An inventory holds eight plots: the first eight chosen are kept.
  if (chosen.size() > static_cast<std::size_t>(kMaxPlots)) chosen.resize(kMaxPlots);
  const ui::Control* combo = GetItem(kIdHorizontal);
  // No selection gives -1, which becomes the first column.
  const int x = std::max(0, combo ? combo->GetSelIndex() : 0);
  // The former plots are dropped only now, after the checks. With x = 3 and rows 1 and 4 chosen,
  // the new plots are (3, 1) and (3, 4).
  inventory_->plotCount = 0;
  for (int y : chosen) inventory_->AddPlot(x, y, -1, -1, 0, 1);
  inventory_->SetActivePlot(0);
  return true;
}

// ------------------------------------------------------------ SCAT3

void TScat3Dlg::SetupWindow() {
  TDlg::SetupWindow();
  // Five columns start as 0, 1 and 4. With two columns the start is 0, 1 and 1, which CanClose
  // refuses as a duplicate.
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
  // A missing control or an empty selection arrives as -1 and fails here, before the columns are
  // compared; otherwise two empty choices would be reported as duplicates.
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

// ------------------------------------------------------------ SCATINV2, SCATINV3

TSPListDlg::TSPListDlg(TScatterPlotWin* plot)
    : TDlg(plot, plot->Dimensions() == 3 ? "SCATINV3" : "SCATINV2"), plot_(plot) {}

const ui::MessageMapBase& TSPListDlg::Map() {
  static const ui::MessageMap<TSPListDlg> map(&TDlg::Map(),
                                              {
                                                  {kIdMakeActive, &TSPListDlg::CmMakeActive},
                                                  {kIdDelete, &TSPListDlg::CmDelete},
                                                  {kIdAdd, &TSPListDlg::CmAdd},
                                                  {kIdRestrict, &TSPListDlg::CmRestrict},
                                                  {kIdUnrestrict, &TSPListDlg::CmUnrestrict},
                                                  {kIdClose, &TSPListDlg::CmCancel},
                                              });
  return map;
}

void TSPListDlg::SetupWindow() {
  TDlg::SetupWindow();
  Refresh();
}

// Rebuilds every control from the inventory while keeping the user's selections where they still
// fit. It does nothing before the dialog's window exists.
void TSPListDlg::Refresh() {
  const ScatterInventory* inv = plot_->Inventory;
  if (!inv || !IsCreated()) return;
  // While this is set EvControlNotify ignores selection changes, so filling the combos cannot be
  // taken for a user's choice and lead back into Refresh.
  refreshing_ = true;
  std::vector<std::string> headings;
  for (int c = 0; c < plot_->ColCount; ++c) headings.push_back(plot_->Heading(c));
  const int cols = plot_->ColCount;
  const bool any = inv->plotCount > 0;
  // The combos start at plot 0's columns.
  const auto start = [cols, any](int c) { return any && c >= 0 && c < cols ? c : 0; };
  FillCombo(GetItem(kIdCurrentX), headings, start(inv->xColumns[0]));
  FillCombo(GetItem(kIdAddY), headings, start(inv->yColumns[0]));
  if (plot_->Dimensions() == 3) FillCombo(GetItem(kIdAddZ), headings, start(inv->zColumns[0]));
  // Must be read before the refill below, which clears the selection. Without a usable old choice
  // the last column is taken.
  const int oldRestriction =
      GetItem(kIdRestrictColumn) ? GetItem(kIdRestrictColumn)->GetSelIndex() : -1;
  FillCombo(GetItem(kIdRestrictColumn), headings,
            oldRestriction >= 0 && oldRestriction < cols ? oldRestriction : cols - 1);
  if (ui::Control* list = GetItem(kIdPlots)) {
    const int selected = list->GetSelIndex();
    list->ClearList();
    for (int p = 0; p < inv->plotCount; ++p) {
      std::string line = plot_->InventoryLine(p);
      // A restriction column of -1 means the plot uses no bounds; otherwise they are appended in
      // brackets around the column's heading.
      if (inv->restrictionColumns[p] >= 0)
        line += " [" + plot_->Number(inv->lowerBounds[p]) + " < " +
                plot_->Heading(inv->restrictionColumns[p]) + " < " +
                plot_->Number(inv->upperBounds[p]) + "]";
      list->AddString(line);
    }
    // If the last of three plots (index 2) was deleted, 2 is no longer below the count of 2 and
    // the selection returns to 0.
    list->SetSelIndex(selected >= 0 && selected < inv->plotCount ? selected : 0);
    const ui::Font f = plot_->SlotFont(kInventoryFontSlot);
    list->SetFont(f.face, plot_->fontSlots.pointSize[kInventoryFontSlot], f.weight >= 700,
                  f.italic);
  }
  refreshing_ = false;
}

// Gives the plot a command works on, or -1. A single plot needs no selection; an empty inventory
// gives -1 without a message, a missing selection gives -1 after one, so callers just return.
int TSPListDlg::SelectedPlot() {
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

void TSPListDlg::EvControlNotify(int id, int code) {
  // Only the 2-D plots share one x column.
  if (refreshing_ || plot_->Dimensions() != 2 || id != kIdCurrentX ||
      code != ui::kNotifySelChange)
    return;
  ScatterInventory* inv = plot_->Inventory;
  const ui::Control* current = GetItem(kIdCurrentX);
  const int x = current ? current->GetSelIndex() : -1;
  if (!inv || inv->plotCount == 0 || x < 0 || x >= plot_->ColCount) return;
  // The shared x is kept in entry 0 alone; the other entries are not updated here.
  inv->xColumns[0] = x;
  plot_->InventoryChanged(-1);
  Refresh();
}

void TSPListDlg::CmMakeActive() {
  if (plot_->Dimensions() != 2) return;
  const int p = SelectedPlot();
  if (p >= 0) plot_->SelectPlot(p, false);
}

void TSPListDlg::CmDelete() {
  const int p = SelectedPlot();
  ScatterInventory* inv = plot_->Inventory;
  if (p < 0 || !inv) return;
  if (inv->plotCount == 1) {
    // The window and this dialog go with the plot.
    plot_->DiscardPlot();
    // Leaves at once, since the steps below would use a dialog that has gone with its window.
    return;
  }
  // Read before the removal, because entry 0 may then hold another plot's own x instead of the
  // shared one.
  const int oldX = inv->xColumns[0];
  inv->RemovePlot(p);
  // The 2-D plots keep their shared x column.
  if (p == 0 && plot_->Dimensions() == 2) inv->xColumns[0] = oldX;
  plot_->InventoryChanged(-1);
  Refresh();
}

void TSPListDlg::CmAdd() {
  ScatterInventory* inv = plot_->Inventory;
  if (!inv) return;
  const auto pick = [this](int id) {
    const ui::Control* c = GetItem(id);
    return c ? c->GetSelIndex() : -1;
  };
  const bool three = plot_->Dimensions() == 3;
  // A 2-D plot carries z = -1, also in the duplicate test below.
  const int x = pick(kIdCurrentX), y = pick(kIdAddY), z = three ? pick(kIdAddZ) : -1;
  const int cols = plot_->ColCount;
  if (x < 0 || y < 0 || x >= cols || y >= cols || (three && (z < 0 || z >= cols))) {
    plot_->ShowMsg(msg::MakeSelection);
    return;
  }
  if (plot_->AlreadyPlotted(x, y, z)) {
    plot_->ShowMsg(msg::Duplicate);
    return;
  }
  // AddPlot refuses when the inventory is full, so the window is told of a change only after a
  // plot was really added.
  if (!inv->AddPlot(x, y, z, -1, 0, 1)) {
    plot_->ShowMsg(msg::NoMoreRoom);
    return;
  }
  plot_->InventoryChanged(inv->activePlot);
  Refresh();
}

void TSPListDlg::CmRestrict() {
  ScatterInventory* inv = plot_->Inventory;
  const int p = SelectedPlot();
  if (p < 0 || !inv) return;
  const int column = GetItem(kIdRestrictColumn)->GetSelIndex();
  if (column < 0 || column >= plot_->ColCount) {
    plot_->ShowMsg(msg::MakeSelection);
    return;
  }
  Real lower = 0, upper = 0;
  // The first non-zero code skips the later steps, so the message concerns the earliest problem
  // and the inventory is still unchanged.
  MsgCode code = plot_->EvalText(GetItemText(kIdLower), lower);
  if (code == 0) code = plot_->EvalText(GetItemText(kIdUpper), upper);
  // An empty interval would leave the plot without a row: refused.
  if (code == 0) code = CheckRestriction(lower, upper);
  if (code != 0) {
    plot_->ShowMsg(LangDisplayCode(code));
    return;
  }
  inv->restrictionColumns[p] = column;
  inv->lowerBounds[p] = lower;
  inv->upperBounds[p] = upper;
  plot_->InventoryChanged(p);
  Refresh();
  // A valid interval can still exclude every row, such as 10 to 20 on values from 1 to 5. The
  // restriction then stays in force and the user is only told.
  if (plot_->ActivePlotEmpty()) plot_->ShowMsg(msg::NotEnoughData);
}

void TSPListDlg::CmUnrestrict() {
  ScatterInventory* inv = plot_->Inventory;
  const int p = SelectedPlot();
  if (p < 0 || !inv) return;
  // The old bounds stay stored but have no effect on the list line while the column is -1.
  inv->restrictionColumns[p] = -1;
  plot_->InventoryChanged(p);
  Refresh();
}

// ------------------------------------------------------------ PAGER

TRowPagerDlg::TRowPagerDlg(TBasWin* plot) : TDlg(plot, "PAGER"), plot_(plot) {}

void TRowPagerDlg::SetupWindow() {
  TDlg::SetupWindow();
  Fill(plot_->RowCount);
}

// Lists the rows from 1 and keeps the chosen position if it still exists: index 7 survives a
// change to 10 rows, but with 5 rows the selection goes back to 0.
void TRowPagerDlg::Fill(int rows) {
  ui::Control* list = GetItem(kIdRows);
  if (!list || !IsCreated()) return;
  const int keep = list->GetSelIndex();
  list->ClearList();
  for (int r = 1; r <= rows; ++r) list->AddString(std::to_string(r));
  list->SetSelIndex(keep >= 0 && keep < rows ? keep : 0);
}

// Gives the row counted from 0, one less than the number shown, or -1 without a list or a
// selection.
int TRowPagerDlg::Row() {
  const ui::Control* list = GetItem(kIdRows);
  return list ? list->GetSelIndex() : -1;
}

void TRowPagerDlg::EvControlNotify(int id, int code) {
  if (id == kIdRows && code == ui::kNotifySelChange) plot_->HighlightChanged();
}

void TRowPagerDlg::CmCancel() {
  // Hiding comes first, so the plot finds the pager already hidden when it is told to update its
  // highlight.
  Hide();
  plot_->HighlightChanged();
}

TPagePtDlg::TPagePtDlg(TBasWin* plot) : TRowPagerDlg(plot) {}

// Turns "no row" into row 0, so the result is never negative; with an empty list it is still 0,
// which a caller must check against the row count.
int TPagePtDlg::Row() {
  return std::max(0, TRowPagerDlg::Row());
}
