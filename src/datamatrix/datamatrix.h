#pragma once
// The data table's matrix: rows x cols cells of Real, row-major, one
// ColumnRecord per column, the plot inventories of the multi-variable
// window and the undo stack. Every operation that changes the table pushes
// its undo step first, so any sequence of edits can be undone in full.
// Pure code: the window layer asks its dialogs and calls these.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "datamatrix/matrix_records.h"

class FuncLang;

// Undo kinds.
namespace undo {
inline constexpr std::int32_t Cell = 1;
inline constexpr std::int32_t Heading = 2;
inline constexpr std::int32_t RemoveRows = 3;
inline constexpr std::int32_t RemoveColumns = 4;
inline constexpr std::int32_t InsertRow = 5;
inline constexpr std::int32_t InsertColumns = 6;
inline constexpr std::int32_t Reshape = 7;
inline constexpr std::int32_t Exchange = 8;
inline constexpr std::int32_t Sort = 9;
inline constexpr std::int32_t AppendColumn = 10;
inline constexpr std::int32_t Formula = 11;
inline constexpr std::int32_t AppendColumn2 = 12;
inline constexpr std::int32_t ColumnCells = 13;
}  // namespace undo

// The cell limit of the dimension commands (beyond it: "out of bounds")
// and the second limit, checked also by the file reader ("too large").
inline constexpr std::int64_t kCellLimit = 1000000;
inline constexpr std::int64_t kSecondCellLimit = 2147483647;
// What a table may cost. The second cell limit is far beyond memory (2^31
// cells of 16 bytes), and a column costs far more than a cell: its record
// takes about 300 bytes of memory and up to kMaxColumnRecordBytes (306) of
// a matrix file, where a cell takes 16 and 10. So a table is bound by its
// cost, its cells plus kColumnCost for each column, at most kTableCostLimit
// (16,777,216: 16 columns of a million rows, or one row of 508,400
// columns): a read, a paste and every command that gives the table a new
// shape are refused beyond it with "too large", before the table is built.
// A matrix file of such a table takes at most 10 bytes a cost unit (160
// MiB) besides its settings, plots and notebook, well within
// kMaxMatrixFileBytes, the most a read takes in (a larger file, matrix file
// or text, is refused before it is read), so every table that can be made
// can be saved and opened again. Parsing a text needs about twice its size
// and 16 bytes a number besides.
inline constexpr std::int64_t kColumnCost = 32;
inline constexpr std::int64_t kTableCostLimit = std::int64_t{1} << 24;
inline constexpr std::size_t kMaxMatrixFileBytes = std::size_t{256} << 20;
inline constexpr std::int64_t kCellFileBytes = 10;
// Room in a file past its cells and records: the headers, 26 plot
// inventories with their function slots, the notebook and the settings
// (about 130 KB at most), with the plots' texts and pictures.
inline constexpr std::int64_t kMatrixFileRoom =
    static_cast<std::int64_t>(kMaxMatrixFileBytes) - kCellFileBytes * kTableCostLimit;
static_assert(kMaxColumnRecordBytes <= kColumnCost * kCellFileBytes,
              "a column's record in a file must cost no more than its cells' worth");
static_assert(sizeof(ColumnRecord) <= kColumnCost * sizeof(Real),
              "a column's record in memory must cost no more than its cells' worth");
static_assert(kMatrixFileRoom >= std::int64_t{64} << 20, "a saved table must open again");
// The cost of a table of that shape; shapes of 0 or less cost nothing.
constexpr std::int64_t TableCost(std::int64_t rows, std::int64_t cols) {
  return rows <= 0 || cols <= 0 ? 0 : rows * cols + kColumnCost * cols;
}

// How a new matrix is filled.
struct FillParams {
  std::int32_t mode = 2;  // 0 zeros, 1 uniform, 2 normal, 3 permutation, 4 Student t
  Real lower = 0, upper = 1;
  Real mean = 0, sd = 1;
  Real shift = 0, df = 4;
};

// What the owner of a table does while its derived columns are recomputed:
// it is asked now and then during a long recompute whether to stop it
// (polls counts the asks from 1; true stops it), and told when a recompute
// that asked has ended.
class RecalcWatch {
 public:
  virtual bool StopRecalc(int polls) = 0;
  virtual void RecalcEnded() = 0;

 protected:
  ~RecalcWatch() = default;
};

class DataMatrix {
 public:
  static constexpr int kInventories = 2 * kPlotLetters;  // 2-D A..M, then 3-D A..M

  // The language evaluates formulas and draws the random fills; it must
  // outlive the matrix.
  explicit DataMatrix(FuncLang& lang, bool multiVariable = false);

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  bool MultiVariable() const { return multiVariable_; }
  Real At(int r, int c) const { return cells_[Index(r, c)]; }
  Real& At(int r, int c) { return cells_[Index(r, c)]; }
  const std::vector<Real>& Cells() const { return cells_; }
  const std::vector<ColumnRecord>& Records() const { return records_; }
  ColumnRecord& Record(int c) { return records_[c]; }
  const ColumnRecord& Record(int c) const { return records_[c]; }

  // Replaces the table without an undo step (a new window); the undo
  // stack is emptied, as its steps describe the table that is gone. cells
  // are cut or padded to rows * cols values, records to cols records.
  void Assign(int rows, int cols, std::vector<Real> cells, std::vector<ColumnRecord> records);
  // Takes other's table and plots (a staging copy that was read and
  // checked in full); the undo stack starts empty, as its steps describe
  // the table that is gone.
  void TakeTable(DataMatrix& other);
  FuncLang& Lang() const { return lang_; }
  // Fresh records with the default headings: base, or "data" in the
  // one-variable and "vbl" in the multi-variable table; the multi-variable
  // table appends a blank and the column number from 1.
  void SetDefaultHeadings(const char* base = nullptr);
  // rows x cols cells filled by the fill mode, default headings. Rows or
  // cols of 0 or less are chosen at random (10..19, 6..11). The
  // permutation fill sets permutationFilled (the window shows it with one
  // decimal place).
  void NewMatrix(int rows, int cols, const FillParams& fill);
  bool permutationFilled = false;

  // Flags of the editing commands.
  bool upwards = true;         // ascending sorts
  bool columnAutofeed = true;  // column-by-column order
  bool sortByKey = false;      // one-variable window: sort rows by keyColumn
  int keyColumn = 0;

  // Plot inventories (null = no plot).
  std::array<std::unique_ptr<ScatterInventory>, kInventories> plots;
  bool HasPlots() const;
  void DiscardPlots();
  bool HasDerivedColumn() const;  // other than column 0
  bool IsDerived(int c) const { return records_[c].IsDerived(); }

  // Undo.
  void PushUndo(std::int32_t kind, std::int32_t first, std::int32_t last);
  bool CanUndo() const { return !undo_.empty(); }
  std::size_t UndoDepth() const { return undo_.size(); }
  // The newest undo step (null when none): a cell edit's step holds the
  // value it replaced, so a statistics window can follow without recounting.
  const UndoStep* LastUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
  // Restores the newest step and pops it; false when the stack is empty.
  bool Undo();
  void ClearUndo() { undo_.clear(); }

  // Derived columns. A formula row that cannot be evaluated holds NaN (an
  // undefined value, shown empty); the language's variables A..Z keep
  // their values. True when any row failed. Every command that changes
  // cells recomputes them, so they never show stale values. The formula is
  // made into a program once per recompute and run for each row. A
  // recompute stopped by the watch leaves the whole column undefined, and
  // the later columns whose formulas loop as well.
  bool RecalcColumn(int c);
  // All derived columns, each after the derived columns it reads; columns
  // that read themselves round a loop are undefined.
  bool RecalcAll();
  // Asked during long recomputes (null: the language's own stop poll).
  RecalcWatch* recalcWatch = nullptr;
  // Compiles text as column c's formula; 0, or the compiler's code with
  // the record unchanged. An empty text removes the formula.
  MsgCode SetFormula(int c, std::string_view text);

  // Single edits of the cell editor (undo kinds 1 and 2).
  void EditCell(int r, int c, Real value, std::int32_t decimalsCode);
  void EditHeading(int c, std::string_view heading);

  // The structural operations, without undo (the commands push it).
  void InsertColumns(int first, int last, const Real* values);  // column by column
  void InsertRows(int first, int last, const Real* values);     // row-major
  void RemoveRows(int first, int last);
  void RemoveColumns(int first, int last);
  void ExchangeColumns(int a, int b);
  void SortAll();
  void SortByColumn(int key);

  // The editing commands after their dialogs; positions as the user types
  // them (from 1). Each returns 0 or the message code, and a refused
  // command changes nothing and pushes no undo step.
  MsgCode CmNew(const FillParams& fill);
  MsgCode CmDimensions(int rows, int cols, const FillParams& fill);
  MsgCode CmNewShape(int rows, int cols);
  MsgCode CmTranspose();
  // Multi-variable table: key is the column from 1. One-variable table:
  // key is ignored (the sort-by-key flag decides).
  MsgCode CmSort(int key);
  MsgCode CmExchangeColumns(int a, int b);
  MsgCode CmRemoveRows(int a, int b);
  MsgCode CmRemoveColumns(int a, int b);
  // When a derived column other than column 0 exists and there are no
  // plots, only the last column can go (after the window's question).
  MsgCode CmRemoveLastColumn();
  bool OnlyLastColumnRemovable() const { return HasDerivedColumn() && !HasPlots(); }
  // position from 1; appended at the end when AppendsColumn().
  MsgCode CmInsertColumn(int position);
  bool AppendsColumn() const { return HasDerivedColumn() || HasPlots(); }
  MsgCode CmInsertRow(int position);
  // Replaces the table by parsed text (undo kind 7).
  void ReplaceFromText(int rows, int cols, std::vector<Real> cells,
                       std::vector<ColumnRecord> records);

  // "too large" beyond the second cell limit or the cost limit: the bound
  // of every shape the table may take.
  static MsgCode CheckCost(std::int64_t rows, std::int64_t cols);
  // That, and "out of bounds" beyond the dimension commands' cell limit:
  // the check shared by row and column insertion.
  static MsgCode CheckCellCount(std::int64_t rows, std::int64_t cols);
  // The same, and "out of bounds" beyond this table's own cap maxCells:
  // every command that gives the table a new shape asks it first.
  MsgCode CheckShape(std::int64_t rows, std::int64_t cols) const;
  // A shape read from a file or a text, which the dimension commands' cell
  // limit does not bind: "too large" beyond the second limit or
  // kTableCostLimit; "out of bounds" beyond a window's own smaller cap.
  MsgCode CheckReadShape(std::int64_t rows, std::int64_t cols) const;
  // A window may hold fewer cells than the dimension commands allow (a
  // normal probability plot's sample); never above kCellLimit.
  std::int64_t maxCells = kCellLimit;

 private:
  std::size_t Index(int r, int c) const {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) +
           static_cast<std::size_t>(c);
  }
  std::string DefaultHeading(int c, const char* base) const;
  void SetTable(int rows, int cols, std::vector<Real> cells, std::vector<ColumnRecord> records);
  void RestoreStep(UndoStep& step);
  // The derived columns whose values column c reads.
  std::vector<int> DerivedSources(int c) const;
  template <class Map>
  void RenumberSources(Map map);
  class WatchScope;

  FuncLang& lang_;
  bool multiVariable_;
  int rows_ = 1;
  int cols_ = 1;
  std::vector<Real> cells_{0};
  std::vector<ColumnRecord> records_{1};
  std::vector<UndoStep> undo_;  // newest at the back
};
