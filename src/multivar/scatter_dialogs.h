#pragma once
// The dialogs of the 2-D scatter plots: the columns of a new plot (SCAT2),
// the plot inventory (SCATINV2) and the see-point list (PAGER), which the
// 3-D plots use too.
#include <string>
#include <vector>

#include "datamatrix/matrix_records.h"
#include "framework/dialogs.h"

class TBasWin;
class TScat2Win;
class TFileMsgWin;

// Combo 295: the horizontal column; list 296: the vertical columns. OK
// without a vertical column says "make a selection" and stays; more than
// eight vertical columns keep the first eight (a plot holds eight).
class TScat2Dlg : public TDlg {
 public:
  TScat2Dlg(TFileMsgWin* parent, ScatterInventory* inventory,
            const std::vector<std::string>& names);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TFileMsgWin* owner_;
  ScatterInventory* inventory_;
  std::vector<std::string> names_;
};

// The plots of a 2-D plot window: list 291, make active 566, delete 52, add
// 53, the horizontal column 292 and the vertical one to add 293, restrict
// 522 (lower 211 < column 295 < upper 212), unrestrict 599, close 357.
class TSPListDlg : public TDlg {
 public:
  TSPListDlg(TScat2Win* plot);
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
  TScat2Win* plot_;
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
  int Row();

 private:
  TBasWin* plot_;
};

// The 2-D plot's: with no row chosen it is the first.
class TPagePtDlg : public TRowPagerDlg {
 public:
  explicit TPagePtDlg(TScat2Win* plot);
  int Row();
};
