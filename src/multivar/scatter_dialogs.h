#pragma once
// The dialogs of the scatter plots: the columns of a new 2-D plot (SCAT2)
// or 3-D plot (SCAT3), the plot inventory (SCATINV2, SCATINV3) and the
// see-point list (PAGER).
#include <string>
#include <string_view>
#include <vector>

#include "datamatrix/matrix_records.h"
#include "framework/dialogs.h"

class TBasWin;
class TScatterPlotWin;
class TFileMsgWin;

// The columns of a new plot, chosen among the data window's headings:
// OK leaves the new inventory with its plots, plot 0 active.
class TPlotColumnsDlg : public TDlg {
 public:
  TPlotColumnsDlg(TFileMsgWin* parent, std::string_view name, ScatterInventory* inventory,
                  const std::vector<std::string>& names);

 protected:
  TFileMsgWin* owner_;
  ScatterInventory* inventory_;
  std::vector<std::string> names_;
};

// SCAT2: combo 295 the horizontal column; list 296 the vertical columns. OK
// without a vertical column says "make a selection" and stays; more than
// eight vertical columns keep the first eight (a plot holds eight).
class TScat2Dlg : public TPlotColumnsDlg {
 public:
  TScat2Dlg(TFileMsgWin* parent, ScatterInventory* inventory,
            const std::vector<std::string>& names)
      : TPlotColumnsDlg(parent, "SCAT2", inventory, names) {}
  void SetupWindow() override;
  bool CanClose() override;
};

// SCAT3: two explanatory columns (295, 296) and the response (297); OK
// with two equal columns says "duplicate" and stays.
class TScat3Dlg : public TPlotColumnsDlg {
 public:
  TScat3Dlg(TFileMsgWin* parent, ScatterInventory* inventory,
            const std::vector<std::string>& names)
      : TPlotColumnsDlg(parent, "SCAT3", inventory, names) {}
  void SetupWindow() override;
  bool CanClose() override;
};

// The plots of a 2-D plot window (SCATINV2) or a 3-D one (SCATINV3): list
// 291, delete 52, add 53 from the combos 292 and 293 (and 294, the 3-D
// response), restrict 522 (lower 211 < column 295 < upper 212), unrestrict
// 599, close 357; the 2-D one also make active 566, and its combo 292 is
// the x column of every plot.
class TSPListDlg : public TDlg {
 public:
  explicit TSPListDlg(TScatterPlotWin* plot);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void EvControlNotify(int id, int code) override;
  void CmCancel() override { Hide(); }
  // The combos and the list from the plot as it stands.
  void Refresh();
  // The plot the buttons work on: -1 when none (after "make a selection"
  // when the list has several lines and none chosen).
  int SelectedPlot();

 private:
  void CmMakeActive();
  void CmDelete();
  void CmAdd();
  void CmRestrict();
  void CmUnrestrict();
  TScatterPlotWin* plot_;
  bool refreshing_ = false;
};

// PAGER of a 2-D or 3-D plot: list 296 of the row numbers; a new choice or
// close (2) tells the plot. Row(): the chosen row from 0, -1 when none.
class TRowPagerDlg : public TDlg {
 public:
  explicit TRowPagerDlg(TBasWin* plot);
  void SetupWindow() override;
  void EvControlNotify(int id, int code) override;
  void CmCancel() override;
  void Fill(int rows);
  virtual int Row();

 private:
  TBasWin* plot_;
};

// The 2-D plot's: with no row chosen it is the first.
class TPagePtDlg : public TRowPagerDlg {
 public:
  explicit TPagePtDlg(TBasWin* plot);
  int Row() override;
};
