#pragma once
// The dialogs of the data window's column reports and new columns: the
// response and explanatory columns of a regression (with the heading of a
// residual column), and the formula, letter bindings, first row, places
// and heading of a formula column.
#include <string>
#include <vector>

#include "datamatrix/matrix_records.h"
#include "framework/dialogs.h"

class FuncLang;
class TFileMsgWin;

// REGRESS: response list 295 (one choice), explanatory list 296 (any
// set), heading edit 211 with its label 231, shown only when a heading is
// asked for. OK without a response or an explanatory column stays open
// silently; the response among the explanatory columns is "duplicate".
class TRegressDlg : public TDlg {
 public:
  TRegressDlg(TFileMsgWin* owner, const std::vector<std::string>& headings, int* response,
              std::vector<int>* explanatory, std::string* heading);
  void SetupWindow() override;
  bool CanClose() override;

  static constexpr std::size_t kHeadingChars = 20;

 private:
  TFileMsgWin* owner_;
  std::vector<std::string> headings_;
  int* response_;
  std::vector<int>* explanatory_;
  std::string* heading_;
};

// TRANSF on a column record: formula 211, letter 291 (A..Z without I),
// its source column 292 and row offset 293, the first formula row 294,
// places 295 and heading 212. The record changes only on OK, when the
// formula compiles; a compile error is shown and the dialog stays open.
class TTransDlg : public TDlg {
 public:
  TTransDlg(TFileMsgWin* owner, ColumnRecord* record, int columns, int windowDecimals,
            FuncLang& lang);
  void SetupWindow() override;
  bool CanClose() override;
  void EvControlNotify(int id, int code) override;

  static constexpr std::size_t kFormulaChars = 60;
  static constexpr std::size_t kHeadingChars = 20;
  // The letter slot (1..26) of entry i of the letter combo, which skips I.
  static int LetterSlot(int entry) { return entry < 8 ? entry + 1 : entry + 2; }

 private:
  void ShowLetter();
  TFileMsgWin* owner_;
  ColumnRecord* target_;
  ColumnRecord work_;
  int columns_;
  int windowDecimals_;
  FuncLang& lang_;
  bool filling_ = false;
};
