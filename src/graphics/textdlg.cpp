/*
 * Lets the user edit one TextItem in a dialog. SetupWindow fills the controls from the item,
 * CmFont changes only the copy in edited_, and CanClose reads the controls back. CanClose makes
 * all its checks on local values first and writes to the item only after the last one has passed,
 * so a refused field leaves the item as it was.
 */
#include "graphics/textdlg.h"

#include <cmath>
#include <string>

#include "core/numbers.h"
#include "graphics/tzelwint.h"
#include "platform/controls.h"
#include "platform/fontdialog.h"
#include "platform/msgbox.h"

namespace {

constexpr std::string_view kDefaultDashCode = "150";  // the en dash of Windows-1252

// A whole number typed in a field: false for anything else.
bool ReadWholeNumber(const std::string& text, long long& out) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  // The limit of 12 digits keeps v far inside a long long. Spaces at the ends are dropped, so "
  // 150 " reads as 150, while "-5" and "1.5" fail on their first character that is no digit.
  if (i == end || end - i > 12) return false;
  long long v = 0;
  for (std::size_t k = i; k < end; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    v = v * 10 + (text[k] - '0');
  }
  out = v;
  return true;
}

}  // namespace

// The copy in edited_ starts equal to the item, so without a visit to the font button CanClose
// writes back the same font, size and colour.
TTextDlg::TTextDlg(TZELWint* window, TextItem* item, bool readOnlyText, ui::Point* position)
    : TDlg(window, "NEWTEXT", position),
      window_(window),
      item_(item),
      edited_(*item),
      readOnlyText_(readOnlyText) {}

const ui::MessageMapBase& TTextDlg::Map() {
  static const ui::MessageMap<TTextDlg> map(&TDlg::Map(), {
                                                              {kIdTextFont, &TTextDlg::CmFont},
                                                          });
  return map;
}

void TTextDlg::SetupWindow() {
  TDlg::SetupWindow();
  if (ui::Control* c = GetItem(kIdTextEdit)) {
    c->LimitText(kTextTypedChars);
    c->SetReadOnly(readOnlyText_);
  }
  SetItemText(kIdTextEdit, item_->Text());
  SetItemText(kIdDashCode, kDefaultDashCode);
  // The field shows whole degrees: an escapement of 452 appears as 45, and OK then stores 450.
  SetItemText(kIdTextAngle, std::to_string(RoundToInt(item_->font.escapement / 10.0L)));
  CheckDlgButton(kIdOpaque, item_->transparent ? ui::kUnchecked : ui::kChecked);
  // Any tie other than the two fixed codes is the id of an object, so it selects the third button.
  const int radio = item_->tie == kTieFrame    ? kIdTieFrame
                    : item_->tie == kTieFigure ? kIdTieFigure
                                               : kIdTieOther;
  CheckDlgButton(radio, ui::kChecked);
  ShowItem(kIdTieOther, window_->hasTieObjects);
  ShowItem(kIdTieList, window_->hasTieObjects);
  if (window_->hasTieObjects)
    if (ui::Control* list = GetItem(kIdTieList)) window_->FillTieList(*list, item_->tie);
  ShowItem(kIdHideWithTie, window_->hiddenWithTieOption);
  CheckDlgButton(kIdHideWithTie, item_->HiddenWithTie() ? ui::kChecked : ui::kUnchecked);
  SetFocusItem(kIdTextEdit);
}

void TTextDlg::CmFont() {
  ui::FontChoice choice;
  choice.font = ToUiFont(edited_.font);
  // PointSize leaves out the hidden flag: a size field of 112 is offered as 12 points, or 120
  // tenths.
  choice.pointSizeTenths = edited_.PointSize() * 10;
  choice.color = edited_.color;
  choice.effects = true;
  choice.caption = GetCaption();
  // Cancelling the font dialog returns before edited_ is touched.
  if (!ui::ChooseFontDialog(window_, choice)) return;
  edited_.font = FromUiFont(choice.font);
  edited_.SetSizeTenths(choice.pointSizeTenths);
  edited_.color = ui::PlainColor(choice.color);
}

bool TTextDlg::CanClose() {
  std::string text = GetItemText(kIdTextEdit);
  if (text.size() > static_cast<std::size_t>(kTextTypedChars)) text.resize(kTextTypedChars);

  if (IsDlgButtonChecked(kIdHyphenToDash) == ui::kChecked) {
    long long code = 0;
    // Code 0 is refused because it would put a NUL into the text, and TextItem::Text stops at the
    // first NUL.
    if (!ReadWholeNumber(GetItemText(kIdDashCode), code) || code < 1 || code > 255) {
      window_->ShowMsg(msg::OutOfBounds);
      SetFocusItem(kIdDashCode);
      return false;
    }
    ReplaceHyphens(text, static_cast<unsigned char>(code));
  }

  Real angle = 0;
  MsgCode code = window_->EvalText(GetItemText(kIdTextAngle), angle);
  // An infinite or NaN result must be stopped here, since fmod below would turn an infinity into
  // NaN. An error code from EvalText itself is kept.
  if (code == msg::Ok && !std::isfinite(angle)) code = msg::OutOfBounds;
  if (code != msg::Ok) {
    window_->ShowMsg(code);
    SetFocusItem(kIdTextAngle);
    return false;
  }
  // The turn is taken modulo a full circle before rounding, so any number
  // typed gives an angle.
  const long long degrees = RoundToInt(std::fmod(angle, 360.0L));

  // The figure is the tie when neither of the other two buttons applies.
  std::int16_t tie = kTieFigure;
  if (IsDlgButtonChecked(kIdTieFrame) == ui::kChecked) {
    tie = kTieFrame;
  } else if (window_->hasTieObjects && IsDlgButtonChecked(kIdTieOther) == ui::kChecked) {
    ui::Control* list = GetItem(kIdTieList);
    const int count = list ? list->GetCount() : 0;
    // A list with a single row needs no selection. Otherwise the selected row is used, and -1
    // stands for a missing list.
    int row = count == 1 ? 0 : list ? list->GetSelIndex() : -1;
    // The row also indexes tieIds, so it is checked against that vector as well as the list's own
    // count.
    if (row < 0 || row >= count || static_cast<std::size_t>(row) >= window_->tieIds.size()) {
      window_->ShowMsg(msg::MakeSelection);
      return false;
    }
    tie = static_cast<std::int16_t>(window_->tieIds[static_cast<std::size_t>(row)]);
  }

  TextItem& t = *item_;
  if (!readOnlyText_) t.SetText(text);
  t.font = edited_.font;
  t.size = edited_.size;
  t.color = edited_.color;
  // The box says opaque while the field says transparent, hence the inversion.
  t.transparent = IsDlgButtonChecked(kIdOpaque) == ui::kChecked ? 0 : 1;
  t.tie = tie;
  t.shown = 1;
  // This must follow the copy of size, because the hidden flag is part of that field: 12 points
  // when checked become 112. Without the option, the flag the item already had comes back through
  // edited_.size.
  if (window_->hiddenWithTieOption)
    t.SetHiddenWithTie(IsDlgButtonChecked(kIdHideWithTie) == ui::kChecked);
  // Set after the font is copied, which would otherwise overwrite the angle. A typed -90 is stored
  // as 2700.
  t.font.escapement = EscapementFromDegrees(degrees);
  return true;
}
