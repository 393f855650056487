/*
 * Fills the check boxes of the baccarat display-items dialog from the window and passes clicks
 * back to it. The dialog keeps no copy of the choices: Refresh reads them from the window, while
 * CmBox changes them there and then reads them again.
 */
#include "cardgames/baccwin_items.h"

#include "cardgames/baccwin.h"

namespace {
constexpr int kIdCommas = 269;
constexpr int kIdFirstItem = 270;
}  // namespace

TBaccShoeDlg::TBaccShoeDlg(TBaccWin* window) : TDlg(window, "BACSHOE"), window_(window) {}

void TBaccShoeDlg::SetupWindow() {
  TDlg::SetupWindow();
  Refresh();
}

void TBaccShoeDlg::Refresh() {
  for (int i = 0; i < cards::bacitem::kUsed; ++i)
    CheckDlgButton(kIdFirstItem + i, window_->DisplayItems[static_cast<std::size_t>(i)]
                                         ? ui::kChecked
                                         : ui::kUnchecked);
  CheckDlgButton(kIdCommas, window_->CommasOption ? ui::kChecked : ui::kUnchecked);
}

const ui::MessageMapBase& TBaccShoeDlg::Map() {
  // One range covers 269 to the last item box, which works because the commas id lies directly
  // before the item ids.
  static const ui::MessageMap<TBaccShoeDlg> map(
      &TDlg::Map(), {{kIdCommas, kIdFirstItem + cards::bacitem::kUsed - 1, &TBaccShoeDlg::CmBox}});
  return map;
}

void TBaccShoeDlg::CmBox(int id) {
  if (id == kIdCommas) {
    window_->ToggleDisplayItem(-1);
  } else if (id >= kIdFirstItem && id < kIdFirstItem + cards::bacitem::kUsed) {
    window_->ToggleDisplayItem(id - kIdFirstItem);
  }
  // The box shows what the window holds, whichever way the click went.
  Refresh();
}
