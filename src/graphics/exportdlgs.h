#pragma once
#include <span>
#include <string_view>

#include "core/msgcodes.h"
#include "core/real.h"
#include "framework/dialogs.h"

class TZELWing;

// The dialog template `name` laid out without the room of the controls in
// hidden, which this dialog never shows: they stay in it, hidden, for the
// code that addresses them, and each band of the dialog that only they
// took closes up to a margin, the controls below it moving up and the
// dialog growing shorter.
ui::DialogTemplate ClosedUpTemplate(std::string_view name, std::span<const int> hidden);

// Control ids of the export settings dialogs.
inline constexpr int kIdExportWidth = 211;
inline constexpr int kIdExportHeight = 212;  // SVG; the box number in PICTEX
inline constexpr int kIdTeXBox = 212;
inline constexpr int kIdTeXRadius = 213;
inline constexpr int kIdTeXPages = 214;
inline constexpr int kIdTeXParams = 215;
inline constexpr int kIdSvgPages = 213;
inline constexpr int kIdSvgParams = 214;
inline constexpr int kIdPagesCheck = 271;
inline constexpr int kIdTeXKindFirst = 251;  // 251..254: kinds 0..3

// Settings of the SVG export (template SVG). Modes: 0 EMF, 1 BMP, 2 SVG,
// 3 EPS; only SVG shows its size, and the page controls show only for a
// window that pages its exports.
class TSVGDlg : public TDlg {
 public:
  TSVGDlg(TZELWing& w, int mode);
  // The controls this dialog never shows for a window and a mode.
  static ui::DialogTemplate Layout(const TZELWing& w, int mode);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  bool CanClose() override;

  int pages = 1;

 private:
  void CmPages();
  void ShowPageFields();
  TZELWing& w_;
  int mode_;
};

// PiCTeX settings (template PICTEX).
class TTeXDlg : public TDlg {
 public:
  explicit TTeXDlg(TZELWing& w);
  static ui::DialogTemplate Layout(const TZELWing& w);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  bool CanClose() override;

  // The accepted settings.
  int kind = 0;
  int box = 1;
  int pages = 1;
  Real widthCm = 8;

 private:
  void CmPages();
  void ShowPageFields();
  TZELWing& w_;
};

// Reads the page count of the settings dialogs (check box 271): 0 and the
// pages, or the message the dialog shows (6 below 1, 17 above 999999, 2
// when the window finds no parameter sets).
MsgCode ReadExportPages(TZELWing& w, TDlg& d, int pagesId, int paramsId, int& pages);
