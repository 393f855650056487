#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/matrixfile.h"
#include "data/tbaswin.h"
#include "datamatrix/datamatrix.h"
#include "datamatrix/matrixtext.h"
#include "framework/dialogs.h"
#include "platform/color.h"

// The data table: the layer of the one- and multi-variable data windows
// that holds a DataMatrix, shows it as a grid with an in-place cell editor,
// fills, edits, sorts and reshapes it with unlimited undo, and exchanges it
// with matrix files, text and TeX. The derived windows override the
// virtual operations below; each contract is written beside it. The
// computing lives in DataMatrix, matrixfile and matrixtext.

// Commands of the data table.
inline constexpr int kCmMatUndo = 98;
inline constexpr int kCmMatPaste = 99;
inline constexpr int kCmMatUpwards = 501;
inline constexpr int kCmMatColumnAutofeed = 503;
inline constexpr int kCmMatTextInput = 505;
inline constexpr int kCmMatTextOutput = 506;
inline constexpr int kCmMatDimensions = 507;
inline constexpr int kCmMatSort = 508;
inline constexpr int kCmMatTranspose = 509;
inline constexpr int kCmMatExchange = 512;
inline constexpr int kCmMatNewShape = 513;
inline constexpr int kCmMatRemoveRows = 514;
inline constexpr int kCmMatRemoveColumns = 515;
inline constexpr int kCmMatTeXMatrix = 535;
inline constexpr int kCmMatTeXTable = 536;
inline constexpr int kCmMatLaTeXMatrix = 649;
inline constexpr int kCmMatLaTeXTable = 650;
inline constexpr int kCmMatNewZeros = 780;
inline constexpr int kCmMatNewUniform = 781;
inline constexpr int kCmMatNewNormal = 782;
inline constexpr int kCmMatNewPermutation = 783;
inline constexpr int kCmMatNewExtremes = 784;
inline constexpr int kCmMatInsertRow = 916;
inline constexpr int kCmMatInsertColumn = 917;

// The scroll bars of the grid.
inline constexpr int kMatColumnBar = 293;
inline constexpr int kMatRowBar = 294;

// Colour roles of the grid.
inline constexpr int kRoleMatrixBorder = 9;
inline constexpr int kRoleHighlight = 11;

// The grid's geometry in pixels, as LayoutGrid computes it.
struct GridGeometry {
  int cellWidth = 80;
  int cellHeight = 20;
  int textRoom = 70;     // the width a cell's text may take: all but a digit's
  int rowMargin = 0;     // room for the row count and "/"
  int columnMargin = 0;  // room for the column count and "/"
  int gap = 4;
  int barThickness = 16;
  ui::Point origin{};  // top left of the first visible cell
  int firstRow = 0;
  int firstColumn = 0;
  int visibleRows = 1;
  int visibleColumns = 1;
};

class TMatWin : public TBasWin, public MatrixFileSections, private RecalcWatch {
 public:
  // Rows or cols of 0 or less are chosen at random by NewMatrix.
  TMatWin(ui::Window* parent, std::string_view title, bool multiVariable, int rows, int cols,
          Real lower, Real upper);
  ~TMatWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  // --- Virtual operations of the layer, in slot order ---
  // 1: the cells changed: back to the first row and column, a new layout
  // when relayout, modified, repaint. The first argument is not used here.
  virtual void DataChanged(bool newData, bool relayout);
  // 2: after every change of dimensions or contents. Nothing in the base.
  virtual void UpdateValues() {}
  // 3: ungrouped or grouped data (one-variable window). Nothing here.
  virtual void SetGrouped(bool grouped) { (void)grouped; }
  // 4: a click on a derived column (-1: a new column). Nothing here.
  virtual void EditColumnFormula(int column) { (void)column; }
  // 5: after the cell editor stored a value. Nothing here.
  virtual void CellChanged(int row, int column) { (void)row, (void)column; }
  // 6: after the cell editor changed a heading. Nothing here.
  virtual void ColumnRenamed(int column) { (void)column; }
  // 7..12 are the MatrixFileSections operations (WriteGraphTexts,
  // ReadGraphTexts, WriteGraphPictures, ReadGraphPictures,
  // WriteGraphSettings, ReadGraphSettings): sections 8..10 of the matrix
  // file. The base writes empty lists and skips what a file holds.
  // 13, 14: free a 2-D or 3-D plot and close its window. Nothing here.
  virtual void DiscardScatter2(int i) { (void)i; }
  virtual void DiscardScatter3(int i) { (void)i; }
  // 15: before a file is read, before text input and paste, and by the
  // dimensions command; the base drops the table's inventories.
  virtual void DiscardAllPlots();
  // 16: the multi-variable window's regression report; 0 here.
  virtual MsgCode RegressionReport(int response, const int* explanatory, int count,
                                   std::string& text);
  // 17: the colour of a cell; the base gives the colour of font slot 0.
  virtual ColorRef CellColor(int row, int column);
  // After a matrix file was read and swapped in (the multi-variable
  // window restores its plot windows here). Nothing in the base.
  virtual void FileRead() {}

  // --- Overrides of the layers above ---
  void SetupWindow() override;
  void Destroy() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;
  void FormatChanged() override;
  void FontChanged(int n) override;
  void ClearData() override;
  int DrawPicture(ui::DC& dc) override;
  int DrawOverlay(ui::DC& dc) override;
  void Paint(ui::DC& dc, bool erase, const ui::Rect& rect) override;
  bool PrintPicture(ui::DC& dc) override;
  bool DrawTeXPage(ui::DC& dc, int page) override;
  bool DrawSvgPage(ui::DC& dc, int page) override;
  bool DrawEpsPage(ui::DC& dc, int page) override;
  void ShiftView(Real dx, Real dy) override;
  void CeShiftLeft(ui::CommandEnabler& ce) override;
  void CeShiftRight(ui::CommandEnabler& ce) override;
  void CeShiftUp(ui::CommandEnabler& ce) override;
  void CeShiftDown(ui::CommandEnabler& ce) override;
  void EditParameters() override;
  MsgCode ReadFile() override;
  bool WriteFile() override;
  void EvLButtonDown(unsigned flags, ui::Point p) override;
  void EvRButtonDown(unsigned flags, ui::Point p) override;
  void EvSize(int sizeType, ui::Size size) override;
  void EvScroll(int id, int code, int pos) override;

  // --- Operations ---
  // The most cells this table may hold (TMatWin::MaxCells): text input,
  // paste, a file or a new dimension beyond it gets "out of bounds" and
  // changes nothing.
  std::int64_t MaxCells() const { return table_.maxCells; }
  void SetMaxCells(std::int64_t cells) { table_.maxCells = std::min(cells, kCellLimit); }
  DataMatrix& Table() { return table_; }
  const DataMatrix& Table() const { return table_; }
  // A new rows x cols table by the fill mode (random sizes for 0 or less).
  void NewMatrix(int rows, int cols);
  void SetDefaultHeadings(const char* base = nullptr);
  void LayoutGrid();
  // The grid's geometry on a device of the given size, measured in dc with
  // the table's font; the first row and column are the window's.
  GridGeometry MeasureGrid(ui::DC& dc, int width, int height, int barThickness) const;
  const GridGeometry& Grid() const { return grid_; }
  bool HasDerivedColumn() const { return table_.HasDerivedColumn(); }
  bool IsDerived(int c) const { return table_.IsDerived(c); }
  bool HasPlots() const { return table_.HasPlots(); }
  // True when there is no plot, or on Yes to "delete all scatter plots?".
  bool ConfirmDiscardPlots();
  bool RecalcColumn(int c) { return table_.RecalcColumn(c); }
  bool RecalcAll() { return table_.RecalcAll(); }
  void PushUndo(std::int32_t kind, std::int32_t first, std::int32_t last) {
    table_.PushUndo(kind, first, last);
  }
  // A click in the grid: the cell or heading under p, with autofeed or not.
  void SelectCell(ui::Point p, bool autofeed);
  // The in-place editor on a cell (row -1: the heading): 0, or the code.
  MsgCode EditCell(int row, int column);
  // The next cell of autofeed after (row, column), scrolled into view.
  void AdvanceCell(int row, int column);
  bool AutofeedActive() const { return autofeedActive_; }
  // Whether the in-place editor is open on a cell (an owner may not close
  // the table under it).
  bool CellEditorOpen() const { return editorOpen_; }
  // The place of the in-place editor by the system's rule (its left edge a
  // fixed distance left of the cell's right edge), in client pixels.
  ui::Point EditorPosition(int row, int column) const;
  // A cell of the visible block (row -1: its heading), in client pixels;
  // the editor lies over it, right-aligned with it.
  ui::Rect CellRect(int row, int column) const;
  // The text a cell shows in the grid, in the font selected into dc: in a
  // form that fits the field and the cell (never another number).
  std::string CellText(ui::DC& dc, int row, int column) const;
  // What the cell editor shows for v with decimals places: the value whole,
  // in fixed notation while the language reads it as one number, else in
  // the power-of-ten form.
  std::string EditorText(Real v, int decimals);
  // The decimals a column shows: its own, or the window's when it has none
  // or more than the window's.
  int ShownDecimals(int column) const;

  // The commands, reachable by id.
  void CmNew(int fillMode);
  void CmNewExtremes();
  void CmUndo();
  void CmDimensions();
  void CmNewShape();
  void CmTranspose();
  void CmSort();
  void CmExchangeColumns();
  void CmRemoveRows();
  void CmRemoveColumns();
  void CmInsertColumn();
  void CmInsertRow();
  void CmTextInput();
  void CmPaste();
  void CmTextOutput();
  void CmTeX(int command);
  // Replaces the table by the numbers of text (text input and paste): 0,
  // or the code with the table unchanged.
  MsgCode TakeText(std::string_view text);
  // Text input from a file: refused with 20 before it is read when it is
  // larger than a read may be, with 1 when it holds a NUL; a UTF-16 file is
  // read as its characters. 0, or the code with the table unchanged.
  MsgCode TakeTextFile(const std::string& path);
  // Writes the table as TeX in the given mode to path: 0, or 12 when the
  // file could not be written.
  MsgCode WriteTeX(const std::string& path, const TeXOptions& options);

  // --- Fields ---
  // The menu and accelerator table SetupWindow loads (derived windows set
  // their own in their constructor).
  std::string menuName = "MATMENU";
  TBasWin* Owner = nullptr;  // the window this table reports to
  bool multiVariable;
  FillParams fill;
  bool readOnly = false;
  bool wholeNumbers = false;
  MatrixSettings settings = MatrixSettings::Defaults();
  // The look of a file read last (kept so that writing it back gives the
  // same bytes where the window did not change them).
  std::int32_t fileVersion = kWindowVersion;
  // SetupWindow opens startupFile (the file the frame named), showing why
  // when it is refused; this says whether it was read.
  bool startupLoaded = false;
  // The TeX dialog's choices, kept between outputs.
  int texAlignment = 0;
  int texDelimiter = 1;
  Real texIndent = 2;

 protected:
  void CmNewZeros() { CmNew(0); }
  void CmNewUniform() { CmNew(1); }
  void CmNewNormal() { CmNew(2); }
  void CmNewPermutation() { CmNew(3); }
  void CmUpwards();
  void CmColumnAutofeed();
  void CeUndo(ui::CommandEnabler& ce) { ce.Enable(table_.CanUndo()); }
  void CePaste(ui::CommandEnabler& ce);
  void CeRemoveRows(ui::CommandEnabler& ce) { ce.Enable(table_.Rows() > 1); }
  void CeRemoveColumns(ui::CommandEnabler& ce) { ce.Enable(table_.Cols() > 1); }
  void CeExchange(ui::CommandEnabler& ce) {
    ce.Enable(table_.Cols() >= 2 && !table_.HasDerivedColumn());
  }
  void CmTeXMatrix() { CmTeX(kCmMatTeXMatrix); }
  void CmTeXTable() { CmTeX(kCmMatTeXTable); }
  void CmLaTeXMatrix() { CmTeX(kCmMatLaTeXMatrix); }
  void CmLaTeXTable() { CmTeX(kCmMatLaTeXTable); }
  // Shows a code, as every command does.
  void Report(MsgCode code) {
    if (code > 0) ShowMsg(code);
  }
  // The fields of TBasWin that mirror the table (read only: every change
  // goes through the table, which keeps the undo steps).
  void SyncFields();
  // Draws the grid (screen, printer, metafile and exports).
  void DrawGrid(ui::DC& dc);
  void UpdateScrollBars();
  // Asks two integers in TWOINPUT-like templates; false when cancelled.
  // The rows and columns typed into the shape dialog; false when it was
  // cancelled or the shape stays as it is.
  bool AskShape(int& rows, int& cols);
  bool AskTwo(const char* templateName, int captionId, int label1, int label2, std::string& a,
              std::string& b);
  // A long recompute of the derived columns shows how to stop it and
  // stops on the stop key. A hidden window (one reading its start-up file)
  // takes no key: its long recompute stops and runs again once the window
  // shows.
  bool StopRecalc(int polls) override;
  void RecalcEnded() override;

 private:
  DataMatrix table_;
  GridGeometry grid_;
  bool editorOpen_ = false;
  bool autofeedActive_ = false;
  bool editorPending_ = false;
  int nextRow_ = 0;
  int nextColumn_ = 0;
  // Expires with the window, so an editor posted after a paint never
  // opens on a window that is gone.
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
  void OpenPendingEditor();
  void RecalcPostponed();
  bool recalcPromptShown_ = false;
  bool recalcPostponed_ = false;
  std::string captionBeforeRecalc_;
};

// The options of the TeX and LaTeX outputs on TEXMAT (matrix modes) or
// TEXTABLE (table modes): delimiter radios 250..253, alignment radios
// 261..263, the indent in edit 211 (TeX table only).
class TTeXMatDlg : public TDlg {
 public:
  TTeXMatDlg(ui::Window* parent, int mode, int* alignment, int* delimiter, Real* indent);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  int mode_;
  int* alignment_;
  int* delimiter_;
  Real* indent_;
};
