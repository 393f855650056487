#pragma once
// The display-items dialog of the baccarat window (Table > Select items):
// one check box per report item and the commas box; a click takes effect
// at once, Close and Escape hide the dialog for the next use.
#include "framework/dialogs.h"

class TBaccWin;

class TBaccShoeDlg : public TDlg {
 public:
  explicit TBaccShoeDlg(TBaccWin* window);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  // Sets every box from the window's items.
  void Refresh();
  void CmOk() override {}
  void CmCancel() override { Hide(); }

 private:
  // A click on box 269 (commas) or 270 + item.
  void CmBox(int id);
  TBaccWin* window_;
};
