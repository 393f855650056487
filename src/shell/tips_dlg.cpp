/*
 * Steps through a cycle of tip string ids and shows the current tip's text: a button moves the
 * cycle first, then ShowCurrent loads the string it now points to. The cycle also holds the
 * show-at-start mark, which fills the check box at setup and goes to the tip file on each click.
 */
#include "shell/tips_dlg.h"

#include "platform/files.h"
#include "platform/resources.h"

TTipsDlg::TTipsDlg(ui::Window* parent, std::string_view templateName, int firstId, int signedLastId,
                   std::string_view tipFile, ui::Point* position, int startId, int stride)
    : TDlg(parent, templateName, position),
      cycle_(MakeTipsCycle(firstId, signedLastId, startId, stride)),
      tipFile_(tipFile) {}

const ui::MessageMapBase& TTipsDlg::Map() {
  static const ui::MessageMap<TTipsDlg> map(&TDlg::Map(),
                                            {
                                                {kTipNextId, &TTipsDlg::CmNext},
                                                {kTipPreviousId, &TTipsDlg::CmPrevious},
                                                {kTipShowAtStartId, &TTipsDlg::CmShowAtStart},
                                            });
  return map;
}

void TTipsDlg::SetupWindow() {
  TDlg::SetupWindow();
  CheckDlgButton(kTipShowAtStartId, cycle_.showAtStart ? ui::kChecked : ui::kUnchecked);
  ShowCurrent();
}

// Hiding keeps the cycle, so a later ShowNextTip goes on from the tip last shown.
void TTipsDlg::CmCancel() {
  Hide();
}

void TTipsDlg::ShowNextTip() {
  ui::Dialog::Show();  // not TDlg::Show: the hidden mark stays as it was
  CmNext();
}

void TTipsDlg::ShowCurrent() {
  SetItemText(kTipTextId, ui::LoadString(cycle_.current, kTipChars));
}

void TTipsDlg::CmNext() {
  cycle_.Next();
  ShowCurrent();
}

void TTipsDlg::CmPrevious() {
  cycle_.Previous();
  ShowCurrent();
}

void TTipsDlg::CmShowAtStart() {
  // The file is a single byte, 1 when the box is checked and 0 for any other state.
  cycle_.showAtStart = IsDlgButtonChecked(kTipShowAtStartId) == ui::kChecked;
  // Written at once, so the choice holds even if the program ends badly; a
  // file that cannot be written is ignored.
  ui::WriteFileAtomic(tipFile_, std::string(1, cycle_.showAtStart ? '\1' : '\0'));
}
