#pragma once
// The dialog of the demonstrations a multi-variable data window feeds from
// two of its columns.
#include "framework/dialogs.h"

class TFileMsgWin;

// CDEMO "demo columns": combo 295 the first column (x), combo 296 the second
// (y), both listing the column numbers from 1. OK stores the two indexes
// (from 0); OK without a choice says "make a selection" and stays.
class TDemoDlg : public TDlg {
 public:
  TDemoDlg(TFileMsgWin* parent, int columns, int* first, int* second);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  TFileMsgWin* owner_;
  int columns_;
  int* first_;
  int* second_;
};
