#pragma once
// What the 2-D and 3-D scatter plots of the multi-variable data window
// share: the owner they answer to, their inventory and letter, their own
// copy of the owner's cells and headings, the see-point list and the
// inventory dialog.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datamatrix/matrix_records.h"
#include "multivar/plot_sections.h"
#include "multivar/plotpagewin.h"

class DataMatrix;
class TSPListDlg;
class TRowPagerDlg;

// What a scatter plot may ask of the data window that owns it. The plot
// reads the owner's table; it changes the owner only through these.
class ScatterOwner {
 public:
  virtual const DataMatrix& PlotTable() const = 0;
  virtual std::string PlotFileName() const = 0;
  // The owner's file now holds something the plot changed.
  virtual void MarkPlotModified() = 0;
  // The plot of that kind (2 or 3 dimensions) and letter goes, its window
  // and its inventory with it.
  virtual void PlotClosed(int dimensions, int letter) = 0;
  // The bullet size every plot of the owner starts with, and the decimals
  // a 3-D plot starts with.
  virtual int PlotBulletSize() const = 0;
  virtual int PlotDecimals() const = 0;
  virtual void SetPlotBulletSize(int size) = 0;
  // A font slot the plots of the owner share with it.
  virtual void SharePlotFont(int slot, const LogFont& font, int pointSize, ColorRef colour) = 0;
  // Appends a column under heading (undoable), the plots told: 0 or the
  // code, with the new column's index in *column.
  virtual MsgCode AppendPlotColumn(const std::vector<Real>& values, const std::string& heading,
                                   int* column) = 0;

 protected:
  ~ScatterOwner() = default;
};

class TScatterPlotWin : public TPlotPageWin {
 public:
  TScatterPlotWin(ui::Window* parent, ScatterOwner* owner, std::string_view caption,
                  ScatterInventory* inventory, int letter, int dimensions);
  ~TScatterPlotWin() override;

  void Destroy() override;
  void Hide() override;
  bool CanClose() override { return true; }  // saved with its owner
  // The close box hides the window: its owner keeps it and its plot.
  void EvClose() override { Hide(); }
  void DiscardPlot() override;
  void HighlightChanged() override;
  bool InPlotArea(ui::Point* p) override;

  // 2 or 3.
  int Dimensions() const { return dimensions_; }
  void SetCaptionText(const std::string& caption);
  // Refills the inventory dialog when it is open.
  void RefreshInventoryDialog();
  std::string Heading(int column) const;
  // x in the window's decimals, without leading blanks.
  std::string Number(Real x) const;
  // The owner's cells and headings again (the see-point list refilled).
  void CopyOwnerCells();
  // A font slot as a settings block keeps it, and one a block gives back
  // (a size the window cannot show leaves its own).
  PlotFontRecord FontRecord(int slot) const;
  void ApplyFontRecord(int slot, const PlotFontRecord& f);
  // A block's colour roles, taken only when every one is a colour.
  void ApplyColorRoles(const std::array<std::int16_t, 15>& roles);

  // --- What the inventory dialog asks of the plot ---
  // The list line of plot p.
  virtual std::string InventoryLine(int p) const = 0;
  // Whether the columns are already a plot (or cannot be one).
  virtual bool AlreadyPlotted(int x, int y, int z) const = 0;
  // After the dialog changed the inventory: the owner told, plot p made
  // active with recomputation (-1 keeps the active plot).
  virtual void InventoryChanged(int p);
  // Whether the active plot shows no point.
  virtual bool ActivePlotEmpty() const = 0;

  ScatterOwner* Owner;
  ScatterInventory* Inventory;
  int Letter;
  int SelectedRow = 0;
  // Whether the see-point list is showing (its row highlighted).
  bool ShowHighlight = false;
  std::unique_ptr<TRowPagerDlg> PointDialog;
  std::unique_ptr<TSPListDlg> InventoryDialog;

 protected:
  void CmInventory();
  void CmPointInventory();
  void MarkOwnerModified() {
    if (Owner) Owner->MarkPlotModified();
  }

  std::vector<Real> cellCopy;
  std::vector<ColumnRecord> columnCopy;

 private:
  const int dimensions_;
};
