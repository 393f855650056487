/*
 * Shows the red, green and blue of one palette entry in three edits and writes them back when
 * applied. The entry is reached through a pointer to a colour role's index, so whoever changes
 * that pointer or index calls ShowValues to refresh the edits. Applying changes the colour
 * window's own palette first and leaves the rest to that window.
 */
#include "framework/rgbdlg.h"

#include <string>

#include "core/msgcodes.h"
#include "settings/colorgrid.h"
#include "framework/tcolwin.h"

namespace {}

TEditRGBDlg::TEditRGBDlg(TColWin* w, std::string_view templateName, std::int16_t* e)
    : TDlg(w, templateName), window(w), entry(e) {}

const ui::MessageMapBase& TEditRGBDlg::Map() {
  static const ui::MessageMap<TEditRGBDlg> map(&TDlg::Map(),
                                               {{kIdApplyRgb, &TEditRGBDlg::ApplyRgb}});
  return map;
}

void TEditRGBDlg::SetupWindow() {
  TDlg::SetupWindow();
  ShowValues();
}

// Applying leaves the dialog open, so several shades can be tried in turn.
void TEditRGBDlg::CmOk() {
  ApplyRgb();
}
void TEditRGBDlg::CmCancel() {
  Hide();
}

void TEditRGBDlg::ShowValues() {
  if (!entry || !IsCreated()) return;
  const ColorRef c = window->PaletteColor(*entry);
  SetItemText(kIdRed, std::to_string(RedValue(c)));
  SetItemText(kIdGreen, std::to_string(GreenValue(c)));
  SetItemText(kIdBlue, std::to_string(BlueValue(c)));
}

void TEditRGBDlg::ApplyRgb() {
  if (!entry) return;
  int v[3];
  const int ids[3] = {kIdRed, kIdGreen, kIdBlue};
  for (int i = 0; i < 3; ++i) {
    const std::string text = GetItemText(ids[i]);
    v[i] = ParseColorField(std::string_view(text).substr(0, kRgbFieldChars));
  }
  for (int x : v) {
    if (!IsColorValue(x)) {
      window->ShowMsg(msg::OutOfBounds);
      return;
    }
  }
  // Black and white stay fixed; an index outside the palette (a damaged
  // file's role) has no entry to change.
  const int index = *entry;
  if (index < 2 || index >= kPaletteSize) return;
  window->palette[index] = MakeColorRef(v[0], v[1], v[2]);
  // Must follow the store above, because PaletteEdited copies the entry out of window->palette.
  window->PaletteEdited();
  window->InvalidateLayer(0);
  window->Invalidate(false);
}
