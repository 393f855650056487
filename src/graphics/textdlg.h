#pragma once
#include "framework/dialogs.h"
#include "graphics/textitems.h"

class TZELWint;

// Controls of the text dialog (NEWTEXT).
inline constexpr int kIdTextEdit = 211;
inline constexpr int kIdDashCode = 213;
inline constexpr int kIdTextAngle = 214;
inline constexpr int kIdTieFrame = 251;
inline constexpr int kIdTieFigure = 252;
inline constexpr int kIdTieOther = 253;
inline constexpr int kIdOpaque = 271;
inline constexpr int kIdHyphenToDash = 272;
inline constexpr int kIdHideWithTie = 278;
inline constexpr int kIdTieList = 299;
inline constexpr int kIdTextFont = 60;

// The text dialog: the text, its tie, background, dash, angle and font.
// OK writes the item; Cancel leaves it alone. A field it cannot read is
// shown and keeps the dialog open.
class TTextDlg : public TDlg {
 public:
  TTextDlg(TZELWint* window, TextItem* item, bool readOnlyText, ui::Point* position);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  bool CanClose() override;

 private:
  void CmFont();

  TZELWint* window_;
  TextItem* item_;
  TextItem edited_;  // the font button's choice until OK
  bool readOnlyText_;
};
