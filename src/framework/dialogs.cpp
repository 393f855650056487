/*
 * Dialogs that carry text and check marks between the caller's variables and the controls.
 * SetupWindow fills the controls and CanClose copies them back, both cutting text at the same
 * limit, so the strings and flags passed by pointer have to outlive the dialog. TDlg lies under
 * them all: it puts the window at a remembered position or a random one and stores the position
 * when the window goes away. Each derived SetupWindow calls TDlg's first and then fills its own
 * controls.
 */
#include "framework/dialogs.h"

#include <algorithm>
#include <random>

#include "platform/resources.h"
#include "platform/screen.h"

namespace {

// A dialog without a stored position opens at x 480 to 529 and y 300 to 349, since the remainder
// excludes the spread itself.
constexpr int kDialogX = 480;
constexpr int kDialogY = 300;
constexpr int kDialogSpread = 50;

// Point size of a system font record on this screen.
int PointSize(const ui::Font& font) {
  // The sign of the height is dropped and 0 counts as 12. A height of -16 at 96 dots per inch
  // gives 16·72/96 = 12 points; the floor at 1 keeps a tiny font from ending at 0.
  const int height = font.height < 0 ? -font.height : (font.height > 0 ? font.height : 12);
  return std::max(1, ui::MulDiv(height, 72, ui::GetScreenMetrics().dpiY));
}

void ApplyFont(ui::Dialog& dlg, int id, const ui::Font* font) {
  if (!font) return;
  if (ui::Control* c = dlg.GetItem(id))
    c->SetFont(font->face, PointSize(*font), font->weight >= 700, font->italic);
}

void LimitEdit(ui::Dialog& dlg, int id, int limit) {
  // A zero limit would mean "no limit" to the control.
  if (ui::Control* c = dlg.GetItem(id)) c->LimitText(std::max(limit, 1));
}

}  // namespace

// A size of 80 allows 79 characters, or 78 when narrow; sizes too small for that give 0. A dialog
// has to pass the same flag in SetupWindow and CanClose, or text that was accepted could be cut on
// the way back.
int InputLimit(int size, bool narrow) {
  return std::max(0, size - (narrow ? 2 : 1));
}

// A negative limit cast to size_t would be huge and cut nothing, hence the floor at 0.
std::string CutToLimit(std::string_view text, int limit) {
  return std::string(text.substr(0, static_cast<std::size_t>(std::max(limit, 0))));
}

// --- TDlg ---

TDlg::TDlg(ui::Window* parent, std::string_view templateName, ui::Point* position)
    : ui::Dialog(parent, templateName), position(position) {}

TDlg::TDlg(ui::Window* parent, const ui::DialogTemplate& tmpl, ui::Point* position)
    : ui::Dialog(parent, tmpl), position(position) {}

// Covers a dialog deleted while its window still exists. The position pointer is written through
// here, so its target has to outlive the dialog.
TDlg::~TDlg() {
  if (IsCreated()) StorePosition();
}

// The close command hides the dialog instead of destroying it, so TDlg does not store the position
// at that moment.
const ui::MessageMapBase& TDlg::Map() {
  static const ui::MessageMap<TDlg> map(&ui::Dialog::Map(), {
                                                                {kCmClose, &TDlg::Hide},
                                                            });
  return map;
}

void TDlg::Hide() {
  ui::Dialog::Hide();
  hidden = true;
}

void TDlg::Show() {
  ui::Dialog::Show();
  hidden = false;
}

// Windows and dialogs spread out from a generator of their own: drawing
// from the program's seeded generator would shift a simulation's stream each
// time one opened, and a replayed run would no longer match.
int PlacementDraw() {
  static std::minstd_rand generator{std::random_device{}()};
  // The generator's values lie below 2^31, so the mask keeps them whole and the int is never
  // negative; the remainder taken in SetupWindow then stays within 0 to 49.
  return static_cast<int>(generator() & 0x7FFFFFFF);
}

// Size is clamped before position, since the room left for the corner depends on it. With a screen
// 1920 wide and frame sides of 8, 1904 remain; a window 600 wide asked to start at 1500 moves to
// 1304. The floors at 0 keep std::clamp's upper bound from falling below its lower one, which is
// undefined.
ui::Rect KeepOnScreen(int left, int top, int width, int height) {
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  // The frame the window system draws around the window counts too.
  const ui::FrameExtents frame = ui::GetFrameExtents();
  const int across = screen.width - frame.left - frame.right;
  const int down = screen.height - frame.top - frame.bottom;
  width = std::clamp(width, 0, std::max(0, across));
  height = std::clamp(height, 0, std::max(0, down));
  left = std::clamp(left, 0, std::max(0, across - width));
  top = std::clamp(top, 0, std::max(0, down - height));
  return {left, top, left + width, top + height};
}

void TDlg::SetupWindow() {
  ui::Dialog::SetupWindow();
  // A negative coordinate stands for no stored position, and the dialog is then placed at random,
  // as it is without a pointer.
  if (position && position->x >= 0 && position->y >= 0) {
    SetPosition(*position);
    return;
  }
  const int x = kDialogX + PlacementDraw() % kDialogSpread;
  const int y = kDialogY + PlacementDraw() % kDialogSpread;
  SetPosition({x, y});
}

// The position has to be read before the base class takes the window down.
void TDlg::Destroy() {
  if (IsCreated()) StorePosition();
  ui::Dialog::Destroy();
}

void TDlg::StorePosition() {
  if (position) *position = GetPosition();
}

// --- TMsgDlg ---

TMsgDlg::TMsgDlg(ui::Window* parent, std::string_view templateName, std::string_view caption,
                 std::string_view text)
    : TDlg(parent, templateName), caption_(caption), text_(text) {}

const ui::MessageMapBase& TMsgDlg::Map() {
  static const ui::MessageMap<TMsgDlg> map(&TDlg::Map(), {
                                                             {kIdYesButton, &TMsgDlg::CmYes},
                                                             {kIdNoButton, &TMsgDlg::CmNo},
                                                         });
  return map;
}

void TMsgDlg::SetupWindow() {
  TDlg::SetupWindow();
  SetItemText(kIdFirstLabel, text_);
  SetCaption(caption_);
}

// --- TGenDlg ---

TGenDlg::TGenDlg(ui::Window* parent, std::string_view templateName, int size, std::string* text1,
                 std::string* text2, std::string* text3, std::string* text4, std::string* text5,
                 std::string* text6, std::string* text7)
    : TDlg(parent, templateName), size_(size), texts_{text1, text2, text3, text4,
                                                      text5, text6, text7} {}

void TGenDlg::SetupWindow() {
  TDlg::SetupWindow();
  const int limit = InputLimit(size_, false);
  // Slot i belongs to edit control kIdFirstEdit + i. A null pointer leaves that control untouched,
  // and CanClose passes over the same slots.
  for (int i = 0; i < 7; ++i) {
    if (!texts_[i]) continue;
    LimitEdit(*this, kIdFirstEdit + i, limit);
    SetItemText(kIdFirstEdit + i, CutToLimit(*texts_[i], limit));
  }
}

// Nothing is validated, so closing is not refused here; text past the limit is cut.
bool TGenDlg::CanClose() {
  const int limit = InputLimit(size_, false);
  for (int i = 0; i < 7; ++i)
    if (texts_[i]) *texts_[i] = CutToLimit(GetItemText(kIdFirstEdit + i), limit);
  return true;
}

// --- TInpManyDlg ---

TInpManyDlg::TInpManyDlg(ui::Window* parent, std::string_view caption,
                         std::string_view templateName, int size, int used, int controls,
                         std::span<const std::string> labels, std::span<std::string> texts,
                         bool* check, std::string_view checkLabel)
    : TDlg(parent, templateName),
      caption_(caption),
      size_(size),
      controls_(std::max(controls, 0)),
      labels_(labels),
      texts_(texts),
      check_(check),
      checkLabel_(checkLabel) {
  // Never read or write past what the caller passed.
  used_ = std::clamp(used, 0, controls_);
  // Both spans bound the loops that index them: used = 5 with 8 controls, 3 labels and 4 texts
  // ends as 3.
  used_ = std::min({used_, static_cast<int>(labels.size()), static_cast<int>(texts.size())});
}

void TInpManyDlg::SetupWindow() {
  TDlg::SetupWindow();
  const int limit = InputLimit(size_, false);
  // Pairs of label and edit from used_ on are hidden, and the skip keeps their indexes away from
  // labels_ and texts_, which may be shorter than controls_.
  for (int i = 0; i < controls_; ++i) {
    const bool shown = i < used_;
    ShowItem(kIdFirstLabel + i, shown);
    ShowItem(kIdFirstEdit + i, shown);
    if (!shown) continue;
    SetItemText(kIdFirstLabel + i, labels_[i]);
    LimitEdit(*this, kIdFirstEdit + i, limit);
    SetItemText(kIdFirstEdit + i, CutToLimit(texts_[i], limit));
  }
  if (check_) {
    SetItemText(kIdCheck, checkLabel_);
    CheckDlgButton(kIdCheck, *check_ ? ui::kChecked : ui::kUnchecked);
  } else {
    ShowItem(kIdCheck, false);
  }
  SetCaption(caption_);
  SetItemText(1, ui::LoadString(kStrOk));
  SetItemText(2, ui::LoadString(kStrCancel));
}

bool TInpManyDlg::CanClose() {
  const int limit = InputLimit(size_, false);
  for (int i = 0; i < used_; ++i) texts_[i] = CutToLimit(GetItemText(kIdFirstEdit + i), limit);
  if (check_) *check_ = IsDlgButtonChecked(kIdCheck) == ui::kChecked;
  return true;
}

// --- TEditDlg ---

TEditDlg::TEditDlg(ui::Window* parent, std::string* text, int size, ui::Point* position,
                   const ui::Font* font, std::string_view templateName)
    : TDlg(parent, templateName, position), text_(text), size_(size), font_(font) {}

void TEditDlg::SetupWindow() {
  TDlg::SetupWindow();
  const int limit = InputLimit(size_, false);
  ApplyFont(*this, kIdFirstEdit, font_);
  LimitEdit(*this, kIdFirstEdit, limit);
  if (text_) SetItemText(kIdFirstEdit, CutToLimit(*text_, limit));
  SetFocusItem(kIdFirstEdit);
}

bool TEditDlg::CanClose() {
  if (text_) *text_ = CutToLimit(GetItemText(kIdFirstEdit), InputLimit(size_, false));
  return true;
}

// --- TInpDlg ---

TInpDlg::TInpDlg(ui::Window* parent, std::string_view caption, std::string_view label,
                 std::string* text, int size, const ui::Font* font)
    : TDlg(parent, "ONEINPUT"),
      caption_(caption),
      label_(label),
      text_(text),
      size_(size),
      font_(font) {}

// Label and edit take the same font. The limit is the narrow one, two below size_ where TEditDlg
// stops one below, and CanClose repeats it.
void TInpDlg::SetupWindow() {
  TDlg::SetupWindow();
  const int limit = InputLimit(size_, true);
  ApplyFont(*this, kIdFirstEdit, font_);
  ApplyFont(*this, kIdFirstLabel, font_);
  SetItemText(kIdFirstLabel, label_);
  LimitEdit(*this, kIdFirstEdit, limit);
  if (text_) SetItemText(kIdFirstEdit, CutToLimit(*text_, limit));
  SetCaption(caption_);
  SetFocusItem(kIdFirstEdit);
}

bool TInpDlg::CanClose() {
  if (text_) *text_ = CutToLimit(GetItemText(kIdFirstEdit), InputLimit(size_, true));
  return true;
}

// --- TInp2Dlg ---

TInp2Dlg::TInp2Dlg(ui::Window* parent, std::string_view caption, std::string_view templateName,
                   std::string_view label1, std::string_view label2, std::string* text1,
                   std::string* text2, int size, const char* label3, std::string* text3)
    : TDlg(parent, templateName),
      caption_(caption),
      labels_{std::string(label1), std::string(label2), label3 ? std::string(label3) : ""},
      texts_{text1, text2, text3},
      size_(size) {}

void TInp2Dlg::SetupWindow() {
  TDlg::SetupWindow();
  const int limit = InputLimit(size_, true);
  // A null text leaves both the label and the edit of its slot untouched, so a dialog with two
  // inputs passes no third text.
  for (int i = 0; i < 3; ++i) {
    if (!texts_[i]) continue;
    SetItemText(kIdFirstLabel + i, labels_[i]);
    LimitEdit(*this, kIdFirstEdit + i, limit);
    SetItemText(kIdFirstEdit + i, CutToLimit(*texts_[i], limit));
  }
  SetCaption(caption_);
  SetFocusItem(kIdFirstEdit);
}

bool TInp2Dlg::CanClose() {
  const int limit = InputLimit(size_, true);
  for (int i = 0; i < 3; ++i)
    if (texts_[i]) *texts_[i] = CutToLimit(GetItemText(kIdFirstEdit + i), limit);
  return true;
}

// --- TInpChkDlg ---

TInpChkDlg::TInpChkDlg(ui::Window* parent, std::string_view caption, std::string_view checkLabel,
                       std::string* text, int size, bool* check, const ui::Font* font)
    : TDlg(parent, "ONEINPUTCHK"),
      caption_(caption),
      checkLabel_(checkLabel),
      text_(text),
      size_(size),
      check_(check),
      font_(font) {}

void TInpChkDlg::SetupWindow() {
  TDlg::SetupWindow();
  const int limit = InputLimit(size_, true);
  ApplyFont(*this, kIdCheck, font_);
  ApplyFont(*this, kIdFirstEdit, font_);
  SetItemText(kIdCheck, checkLabel_);
  // Without a flag the box is still shown and starts unchecked, whereas TInpManyDlg hides it;
  // CanClose then stores no check state.
  CheckDlgButton(kIdCheck, check_ && *check_ ? ui::kChecked : ui::kUnchecked);
  LimitEdit(*this, kIdFirstEdit, limit);
  if (text_) SetItemText(kIdFirstEdit, CutToLimit(*text_, limit));
  SetCaption(caption_);
  SetItemText(1, ui::LoadString(kStrOk));
  SetItemText(2, ui::LoadString(kStrCancel));
  SetFocusItem(kIdFirstEdit);
}

bool TInpChkDlg::CanClose() {
  if (text_) *text_ = CutToLimit(GetItemText(kIdFirstEdit), InputLimit(size_, true));
  if (check_) *check_ = IsDlgButtonChecked(kIdCheck) == ui::kChecked;
  return true;
}
