// The data table's commands: fills, undo, the editing commands, text
// input, paste and output, and the TeX and LaTeX outputs.
#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/textinput.h"
#include "data/datatable_maker.h"
#include "data/tmatwin.h"
#include "framework/optiondlgs.h"
#include "framework/string_ids.h"
#include "framework/textwin.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace {

constexpr int kStrCareful = 2;
constexpr int kStrTextFilter = 64;
constexpr int kStrSuccess = 88;
constexpr int kStrNewColumnAt = 102;
constexpr int kStrNewRowAt = 103;
constexpr int kStrTable = 106;
constexpr int kStrSortWhich = 126;
constexpr int kStrMinimum = 131;
constexpr int kStrMaximum = 135;
constexpr int kStrMatrix = 252;
constexpr int kStrDeleteLast = 342;
constexpr int kStrRows = 373;
constexpr int kStrColumns = 374;
// The dialogs for whole numbers get 12 as their text size; TwoNumberDlg itself keeps 12 - 2 = 10
// characters of each edit.
constexpr int kIntChars = 12;
constexpr int kNumberChars = 42;
// Controls of the two-number templates and of TEXMAT and TEXTABLE.
constexpr int kIdFirstNumber = 211;
constexpr int kIdSecondNumber = 212;
// Shares 211 with kIdFirstNumber; the two ids belong to different templates, so they never meet in
// one dialog.
constexpr int kIdIndent = 211;
constexpr int kIdIndentLabel = 231;
constexpr int kIdColumnsLabel = 232;
constexpr int kIdDelimiterFirst = 250;  // 250..253: none, ( ), [ ], | |
constexpr int kIdAlignFirst = 261;      // 261..263: left, centred, right

// Two numbers in edits 211 and 212 of a template whose caption and labels
// are its own (SWAPCLMS, DELROW, DELCLM).
class TwoNumberDlg : public TDlg {
 public:
  // Keeps references to the caller's strings, which serve as both start text and result, so they
  // must outlive the dialog.
  TwoNumberDlg(ui::Window* parent, const char* templateName, std::string& a, std::string& b)
      : TDlg(parent, templateName), a_(a), b_(b) {}
  void SetupWindow() override {
    TDlg::SetupWindow();
    SetItemText(kIdFirstNumber, a_);
    SetItemText(kIdSecondNumber, b_);
    SetFocusItem(kIdFirstNumber);
  }
  bool CanClose() override {
    // The texts go back cut to 10 characters and unparsed. Nothing typed here holds the dialog
    // open; the commands turn the texts into numbers and the table judges the values.
    a_ = GetItemText(kIdFirstNumber).substr(0, kIntChars - 2);
    b_ = GetItemText(kIdSecondNumber).substr(0, kIntChars - 2);
    return true;
  }

 private:
  std::string& a_;
  std::string& b_;
};

}  // namespace

bool TMatWin::AskTwo(const char* templateName, int captionId, int label1, int label2,
                     std::string& a, std::string& b) {
  // Caption 0 means that the template carries its own caption and labels, so label1 and label2 are
  // ignored. Otherwise the three ids are loaded as strings into the general two-field dialog.
  // Either way a and b hold the start texts on entry and the typed ones after OK.
  if (captionId == 0) {
    TwoNumberDlg dlg(this, templateName, a, b);
    return dlg.Execute() == ui::kIdOk;
  }
  TInp2Dlg dlg(this, ui::LoadString(captionId), templateName, ui::LoadString(label1),
               ui::LoadString(label2), &a, &b, kIntChars);
  return dlg.Execute() == ui::kIdOk;
}

// ------------------------------------------------------------ fills, undo

void TMatWin::CmNew(int fillMode) {
  // The mode stays in fill, so a later change of dimensions fills the new table in the same way.
  fill.mode = fillMode;
  table_.CmNew(fill);
  // Set before DataChanged, so that the new layout and the repaint already find the changed number
  // format.
  if (table_.permutationFilled) numberFormat.decimals = 1;
  DataChanged(true, true);
  UpdateValues();
}

void TMatWin::CmNewExtremes() {
  // The field width leaves room for one digit and the point besides the decimals: with 2 decimals
  // it is 4, as in 0.50.
  std::string lo = FormatFixed(fill.lower, numberFormat.decimals + 2, numberFormat.decimals);
  std::string hi = FormatFixed(fill.upper, numberFormat.decimals + 2, numberFormat.decimals);
  TInp2Dlg dlg(this, ui::LoadString(kStrInput), "TWOINPUT", ui::LoadString(kStrMinimum),
               ui::LoadString(kStrMaximum), &lo, &hi, kNumberChars);
  if (dlg.Execute() != ui::kIdOk) return;
  Real a = 0;
  Real b = 0;
  // Both texts are parsed into locals first, so a refused entry leaves the old bounds in fill as a
  // pair.
  if (!ParseReal(a, lo) || !ParseReal(b, hi)) return Report(msg::CannotUnderstand);
  // The maximum must lie at least TinyTolerance above the minimum; 1 and 0 are refused. Accepted
  // bounds leave the present cells alone and count from the next fill that uses them.
  if (b < a + TinyTolerance) return Report(msg::Inconsistent);
  fill.lower = a;
  fill.upper = b;
}

void TMatWin::CmUndo() {
  if (!table_.Undo()) return;
  // The step taken back may have changed the number of rows or columns, hence the new layout.
  DataChanged(true, true);
  UpdateValues();
}

// ------------------------------------------------------------ shape

bool TMatWin::AskShape(int& rows, int& cols) {
  std::string r = std::to_string(table_.Rows());
  std::string c = std::to_string(table_.Cols());
  if (!AskTwo("TWOINPUT", kStrInput, kStrRows, kStrColumns, r, c)) return false;
  rows = ParseDecimalInt(r);
  cols = ParseDecimalInt(c);
  // OK on an unchanged shape counts as a cancel: with a 10 x 3 table, entering 10 and 3 again
  // gives false and the callers stop without an undo step or a repaint. Ranges are not tested
  // here; the table's own command returns a code for a shape it refuses.
  return rows != table_.Rows() || cols != table_.Cols();
}

void TMatWin::CmDimensions() {
  // Asked before the shape dialog, but the plots are dropped further down, once the table has
  // accepted the new shape. A cancel or a refused shape therefore keeps them.
  if (!ConfirmDiscardPlots()) return;
  int rows = 0;
  int cols = 0;
  if (!AskShape(rows, cols)) return;
  if (const MsgCode code = table_.CmDimensions(rows, cols, fill)) return Report(code);
  if (table_.permutationFilled) numberFormat.decimals = 1;
  SetGrouped(false);
  DiscardAllPlots();
  UpdateMenuChecks(false);
  DataChanged(true, true);
  UpdateValues();
}

void TMatWin::CmNewShape() {
  int rows = 0;
  int cols = 0;
  if (!AskShape(rows, cols)) return;
  // Unlike CmDimensions, this passes no fill parameters and does not touch the grouping or the
  // plots.
  if (const MsgCode code = table_.CmNewShape(rows, cols)) return Report(code);
  DataChanged(true, true);
  UpdateValues();
}

void TMatWin::CmTranspose() {
  if (const MsgCode code = table_.CmTranspose()) return Report(code);
  DataChanged(false, true);
  UpdateValues();
}

void TMatWin::CmSort() {
  // The one-variable window sorts without a question and passes key 0. The multi-variable window
  // passes the typed number instead, with 1 offered.
  int key = 0;
  if (multiVariable) {
    std::string text = "1";
    if (InputOne(kStrInput, kStrSortWhich, text, kIntChars) != ui::kIdOk) return;
    key = ParseDecimalInt(text);
  }
  if (const MsgCode code = table_.CmSort(key)) return Report(code);
  // Sorting keeps the number of rows and columns, so the grid needs no new layout.
  DataChanged(false, false);
  UpdateValues();
}

void TMatWin::CmExchangeColumns() {
  std::string a = "1";
  std::string b = "2";
  if (!AskTwo("SWAPCLMS", 0, 0, 0, a, b)) return;
  if (const MsgCode code = table_.CmExchangeColumns(ParseDecimalInt(a), ParseDecimalInt(b)))
    return Report(code);
  DataChanged(true, false);
  UpdateValues();
}

void TMatWin::CmRemoveRows() {
  std::string a = "1";
  std::string b = "2";
  if (!AskTwo("DELROW", 0, 0, 0, a, b)) return;
  if (const MsgCode code = table_.CmRemoveRows(ParseDecimalInt(a), ParseDecimalInt(b)))
    return Report(code);
  DataChanged(true, true);
  UpdateValues();
}

void TMatWin::CmRemoveColumns() {
  // When the table allows just its last column to go, there is no range to ask for and a Yes/No
  // question replaces the dialog.
  if (table_.OnlyLastColumnRemovable()) {
    if (AskBox(ui::LoadString(kStrCareful), ui::LoadString(kStrDeleteLast), kAskYesNo) !=
        ui::kIdYes)
      return;
    // Undone like every other edit.
    if (const MsgCode code = table_.CmRemoveLastColumn()) return Report(code);
  } else {
    // Both fields start at the last column: in a table of 5 columns, OK without typing passes 5
    // and 5.
    std::string a = std::to_string(table_.Cols());
    std::string b = a;
    if (!AskTwo("DELCLM", 0, 0, 0, a, b)) return;
    if (const MsgCode code = table_.CmRemoveColumns(ParseDecimalInt(a), ParseDecimalInt(b)))
      return Report(code);
  }
  DataChanged(true, true);
  UpdateValues();
}

void TMatWin::CmInsertColumn() {
  // One past the last column means appending: with 3 columns the new one is number 4. This stands
  // when the table reports that it appends; otherwise the typed position replaces it.
  int position = table_.Cols() + 1;
  if (!table_.AppendsColumn()) {
    std::string text = "2";
    if (InputOne(kStrInput, kStrNewColumnAt, text, kIntChars) != ui::kIdOk) return;
    position = ParseDecimalInt(text);
  }
  if (const MsgCode code = table_.CmInsertColumn(position)) return Report(code);
  DataChanged(true, true);
  UpdateValues();
}

void TMatWin::CmInsertRow() {
  std::string text = "2";
  if (InputOne(kStrInput, kStrNewRowAt, text, kIntChars) != ui::kIdOk) return;
  if (const MsgCode code = table_.CmInsertRow(ParseDecimalInt(text))) return Report(code);
  DataChanged(false, true);
  UpdateValues();
}

// ------------------------------------------------------------ text

MsgCode TMatWin::TakeText(std::string_view text) {
  // Parsing fills this local, so a syntax error, a lack of memory or a refused shape returns with
  // the table and its plots as they were.
  ParsedMatrix parsed;
  try {
    if (const MsgCode code = ParseMatrixText(text, lang, multiVariable, parsed)) return code;
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;  // the table is still the old one
  }
  if (const MsgCode code = table_.CheckReadShape(parsed.rows, parsed.cols)) return code;
  // Plots go only now that the new data are accepted.
  DiscardAllPlots();
  // The cells and records are moved out of parsed, which must not be read for them afterwards.
  table_.ReplaceFromText(parsed.rows, parsed.cols, std::move(parsed.cells),
                         std::move(parsed.records));
  DataChanged(false, true);
  UpdateMenuChecks(false);
  UpdateValues();
  return msg::Ok;
}

void TMatWin::CmTextInput() {
  // Asks first, so that No spares the user the file dialog. The plots themselves stay until
  // TakeText has accepted the data.
  if (!ConfirmDiscardPlots()) return;
  ui::FileDialogData data;
  data.fileName = ui::LoadString(kStrMatrix);
  data.filter = ui::LoadString(kStrTextFilter);
  data.defaultExt = "TXT";
  data.flags = ui::kOfnFileMustExist | ui::kOfnHideReadOnly;
  if (!ui::GetOpenFileName(this, data)) return;
  Report(TakeTextFile(data.fileName));
}

MsgCode TMatWin::TakeTextFile(const std::string& path) {
  // A file too large to read is refused before a byte of it is read.
  std::error_code ec;
  // With ec the call reports failure instead of throwing. If the size cannot be found, this test
  // is passed over and the limit given to ReadWholeFile below still holds.
  if (const auto size = std::filesystem::file_size(ui::NativePath(path), ec);
      !ec && size > kMaxMatrixFileBytes)
    return msg::TooLarge;
  std::string text;
  try {
    if (!ui::ReadWholeFile(path, text, kMaxMatrixFileBytes)) return msg::CannotOpen;
    if (!DecodeInputText(text)) return msg::CannotUnderstand;
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
  // Measured after decoding, so it counts the converted text and not the bytes of the file.
  if (text.size() < 2) return msg::NothingToDo;
  return TakeText(text);
}

void TMatWin::CmPaste() {
  if (!ConfirmDiscardPlots()) return;
  std::string text;
  if (const int code = PasteTextFromClipboard(this, text)) return Report(code);
  if (text.size() < 3) return Report(msg::CouldNotFind);
  Report(TakeText(text));
}

void TMatWin::CmTextOutput() {
  MsgCode code = 0;
  // The report is built before the output window is touched, so on a failure that window keeps its
  // old text.
  const std::string report =
      MatrixTextReport(table_, numberFormat.width, numberFormat.decimals, code);
  if (code) return Report(code);
  TPreTextWin* out = DataWindow();
  if (!out) return;
  // Padded columns line up only in a fixed-pitch face.
  out->SetFontSlot(kPaddedReportSlot);
  const std::string name = ui::LoadString(kStrMatrix);
  out->SetCaption(name);
  out->SetFileName(name + ".txt");
  out->SetText(report);
  out->Show();
  out->hidden = false;
  // Comes last, after the text and the names are set, so that a fresh report does not count as
  // edited.
  out->ClearModified();
}

// ------------------------------------------------------------ TeX

TTeXMatDlg::TTeXMatDlg(ui::Window* parent, int mode, int* alignment, int* delimiter, Real* indent)
    : TDlg(parent, mode == 1 || mode == 3 ? "TEXTABLE" : "TEXMAT"),
      mode_(mode),
      alignment_(alignment),
      delimiter_(delimiter),
      indent_(indent) {}

void TTeXMatDlg::SetupWindow() {
  TDlg::SetupWindow();
  // The modes are 0 TeX matrix, 1 TeX table, 2 LaTeX matrix and 3 LaTeX table: odd ones are
  // tables, those below 2 are TeX.
  const bool table = mode_ == 1 || mode_ == 3;
  SetCaption(ui::LoadString(table ? kStrTable : kStrMatrix) + (mode_ < 2 ? " [TeX]" : " [LaTeX]"));
  // The clamp keeps the id inside the radio group: a stored alignment of 5 would check 261 + 2 =
  // 263.
  CheckDlgButton(kIdAlignFirst + std::clamp(*alignment_, 0, 2), ui::kChecked);
  if (!table) CheckDlgButton(kIdDelimiterFirst + std::clamp(*delimiter_, 0, 3), ui::kChecked);
  if (table) {
    SetItemText(kIdIndent, FormatFixed(*indent_, 3, 1));
    // The indent applies to the TeX table alone, so in mode 3 its edit and labels are hidden.
    ShowItem(kIdIndent, mode_ == 1);
    ShowItem(kIdIndentLabel, mode_ == 1);
    ShowItem(kIdColumnsLabel, mode_ == 1);
  }
}

bool TTeXMatDlg::CanClose() {
  // The choices are written straight through the caller's pointers. If no radio of a group is
  // checked, the earlier value stays.
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(kIdAlignFirst + i)) *alignment_ = i;
  if (mode_ == 0 || mode_ == 2)
    for (int i = 0; i < 4; ++i)
      if (IsDlgButtonChecked(kIdDelimiterFirst + i)) *delimiter_ = i;
  if (mode_ == 1) {
    // Unreadable text counts as 0 and the result is held to 0 to 10, so 12.5 becomes 10. In the
    // other modes the stored indent is left alone.
    Real indent = 0;
    if (!ParseReal(indent, GetItemText(211))) indent = 0;
    *indent_ = std::clamp(indent, Real{0}, Real{10});
  }
  return true;
}

MsgCode TMatWin::WriteTeX(const std::string& path, const TeXOptions& options) {
  // The whole text exists in memory before the file is written.
  const std::string text = MatrixTeX(table_, options);
  return ui::WriteFileAtomic(path, text) ? msg::Ok : msg::CannotSave;
}

void TMatWin::CmTeX(int command) {
  // These numbers must match both the mode tests in TTeXMatDlg and the order of TeXMode, to which
  // the value is cast below. A command other than the first three is taken as the LaTeX table.
  const int mode = command == kCmMatTeXMatrix     ? 0
                   : command == kCmMatTeXTable    ? 1
                   : command == kCmMatLaTeXMatrix ? 2
                                                  : 3;
  ui::FileDialogData data;
  data.fileName = ui::LoadString(kStrNoname) + ".tex";
  data.filter = ui::LoadString(kStrTeXFilter);
  data.defaultExt = "TEX";
  data.flags = ui::kOfnHideReadOnly;
  if (!ui::GetSaveFileName(this, data) || !ConfirmOverwrite(data.fileName)) return;
  // The dialog works on the window's own fields, so choices confirmed with OK are offered again
  // next time, even if writing the file then fails.
  TTeXMatDlg dlg(this, mode, &texAlignment, &texDelimiter, &texIndent);
  if (dlg.Execute() != ui::kIdOk) return;
  TeXOptions options;
  options.mode = static_cast<TeXMode>(mode);
  options.alignment = texAlignment;
  options.delimiter = texDelimiter;
  options.indent = texIndent;
  options.fieldWidth = numberFormat.width;
  options.decimals = numberFormat.decimals;
  if (const MsgCode code = WriteTeX(data.fileName, options)) return Report(code);
  AskBox(ui::LoadString(kStrSuccess), ui::LoadString(kStrTeXSaved), kAskOk);
}

TFileMsgWin* MakeDataTable(ui::Window* parent, const std::string& title,
                           const DataTableStart& start) {
  // Rows and columns of 0 ask for a random size; the fill bounds start as 0 and 1.
  auto* w = new TMatWin(parent, title, start.multiVariable, 0, 0, 0, 1);
  w->windowSlot = start.slot;
  w->readFlag = start.readSettings;
  w->useDefaults = start.useDefaults;
  w->version = start.version;
  w->reopenOption = start.reopenOption;
  // Must be set before SetupWindow runs, since that is where the file is opened.
  w->startupFile = start.startupFile;
  return w;
}
