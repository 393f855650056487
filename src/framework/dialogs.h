#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/command_ids.h"
#include "platform/dialog.h"
#include "platform/font.h"
#include "platform/types.h"

// The dialog base and the generic dialogs. Input dialogs edit texts that
// their callers own: set-up shows them, OK writes the edited texts back,
// Cancel leaves them alone. A size argument is the caller's buffer size; a
// text never comes back longer than the dialog's limit for that size.

// Control ids shared by the generic templates.
inline constexpr int kIdFirstEdit = 211;   // edits 211, 212, ...
inline constexpr int kIdFirstLabel = 231;  // labels 231, 232, ...; 231 is the message text
inline constexpr int kIdCheck = 271;
inline constexpr int kIdYesButton = 88;
inline constexpr int kIdNoButton = 89;

// Strings the dialogs put on buttons that have no text in their templates.
inline constexpr int kStrOk = 42;
inline constexpr int kStrCancel = 43;

// A non-negative draw for spreading windows and dialogs on the screen; it
// leaves the program's seeded generator alone.
int PlacementDraw();

// A window rectangle (left, top, width, height) moved, and narrowed or
// shortened where it is larger than the screen, so that it lies on the
// screen: placements measured from the screen height alone run off the
// right edge of a screen that is not wide. The window system's frame
// around the window is kept on the screen as well.
ui::Rect KeepOnScreen(int left, int top, int width, int height);

// Base of the system's dialogs: it reopens where the user left it (when the
// caller keeps a position for it), else near (480, 300); a modeless dialog
// can be hidden and shown again instead of being destroyed.

class TDlg : public ui::Dialog {
 public:
  // position: a caller-owned screen point, or null. (-1, -1), or any negative
  // coordinate, means "not placed yet".
  TDlg(ui::Window* parent, std::string_view templateName, ui::Point* position = nullptr);
  TDlg(ui::Window* parent, const ui::DialogTemplate& tmpl, ui::Point* position = nullptr);
  ~TDlg() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();  // kCmClose -> Hide

  // Virtual operations, in slot order.
  virtual void Hide();  // hides the dialog and sets hidden

  void SetupWindow() override;
  void Destroy() override;
  // Shows a hidden modeless dialog again.
  void Show();
  // Writes the dialog's screen left and top into position, when set.
  void StorePosition();

  ui::Point* position;
  bool hidden = false;
};

// The caption and text box of TFileMsgWin::AskBox on OKMBOX, YNMBOX or
// YNCMBOX: ok 1, yes 6, no 7, cancel and Escape 2.
class TMsgDlg : public TDlg {
 public:
  TMsgDlg(ui::Window* parent, std::string_view templateName, std::string_view caption,
          std::string_view text);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;

 private:
  void CmYes() { EndDialog(6); }
  void CmNo() { EndDialog(7); }
  std::string caption_;
  std::string text_;
};

// A dialog on the caller's template whose edits 211..217 show text1..text7
// (null texts are skipped); OK copies them back, each at most size - 1
// characters.
class TGenDlg : public TDlg {
 public:
  TGenDlg(ui::Window* parent, std::string_view templateName, int size, std::string* text1,
          std::string* text2 = nullptr, std::string* text3 = nullptr, std::string* text4 = nullptr,
          std::string* text5 = nullptr, std::string* text6 = nullptr, std::string* text7 = nullptr);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  int size_;
  std::string* texts_[7];
};

// Up to `controls` labelled edits (231 + i, 211 + i) of which the first
// `used` are shown, and an optional check box 271. OK copies texts 0..used-1
// back (each at most size - 1 characters) and the check box into *check.
class TInpManyDlg : public TDlg {
 public:
  TInpManyDlg(ui::Window* parent, std::string_view caption, std::string_view templateName, int size,
              int used, int controls, std::span<const std::string> labels,
              std::span<std::string> texts, bool* check = nullptr,
              std::string_view checkLabel = {});
  void SetupWindow() override;
  bool CanClose() override;

 private:
  std::string caption_;
  int size_;
  int used_;
  int controls_;
  std::span<const std::string> labels_;
  std::span<std::string> texts_;
  bool* check_;
  std::string checkLabel_;
};

// One edit 211 over the place being edited (templates EDIT60X12 ..
// EDIT120X24), in the caller's font; it opens at *position and stores its
// last position there.
class TEditDlg : public TDlg {
 public:
  TEditDlg(ui::Window* parent, std::string* text, int size, ui::Point* position,
           const ui::Font* font, std::string_view templateName);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  std::string* text_;
  int size_;
  const ui::Font* font_;
};

// One labelled input line (ONEINPUT): at most size - 2 characters.
class TInpDlg : public TDlg {
 public:
  TInpDlg(ui::Window* parent, std::string_view caption, std::string_view label, std::string* text,
          int size, const ui::Font* font = nullptr);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  std::string caption_;
  std::string label_;
  std::string* text_;
  int size_;
  const ui::Font* font_;
};

// Two or three labelled input lines (TWOINPUT, THREEINPUT or the caller's
// template): at most size - 2 characters each.
class TInp2Dlg : public TDlg {
 public:
  TInp2Dlg(ui::Window* parent, std::string_view caption, std::string_view templateName,
           std::string_view label1, std::string_view label2, std::string* text1, std::string* text2,
           int size, const char* label3 = nullptr, std::string* text3 = nullptr);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  std::string caption_;
  std::string labels_[3];
  std::string* texts_[3];
  int size_;
};

// One input line labelled by a check box (ONEINPUTCHK): at most size - 2
// characters; OK also returns the check box.
class TInpChkDlg : public TDlg {
 public:
  TInpChkDlg(ui::Window* parent, std::string_view caption, std::string_view checkLabel,
             std::string* text, int size, bool* check, const ui::Font* font = nullptr);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  std::string caption_;
  std::string checkLabel_;
  std::string* text_;
  int size_;
  bool* check_;
  const ui::Font* font_;
};

// The longest text an input dialog takes for a buffer of size characters:
// size - 2 for the one-, two- and three-line inputs (narrow), size - 1 for
// the others; never below 0.
int InputLimit(int size, bool narrow);
// text cut to limit characters.
std::string CutToLimit(std::string_view text, int limit);
