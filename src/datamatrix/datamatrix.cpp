/*
 * Keeps a row-major table of numbers with one record per column, and carries out the edits, undo
 * steps and recomputations on it. A command usually checks its positions and the new shape, pushes
 * an undo step while the old table is still there, calls a structural operation, and then
 * recomputes the derived columns. The structural operations keep cells, column records, formula
 * sources and plots in step, and push no undo, so the undo code reuses them as inverses.
 * Recomputing runs compiled formulas through the shared language object, whose variables and stop
 * poll are borrowed and put back afterwards.
 */
#include "datamatrix/datamatrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/random.h"
#include "interp/funclang.h"
#include "interp/heapsort.h"

namespace {

// A quiet NaN passes through arithmetic, so a running sum that meets one undefined cell is
// undefined from that row down.
constexpr Real kUndefined = std::numeric_limits<Real>::quiet_NaN();

}  // namespace

DataMatrix::DataMatrix(FuncLang& lang, bool multiVariable)
    : lang_(lang), multiVariable_(multiVariable) {
  // The member initialisers already give a 1 x 1 table holding 0. The heading depends on
  // multiVariable_, so it is made only after that is set.
  SetDefaultHeadings();
}

void DataMatrix::Assign(int rows, int cols, std::vector<Real> cells,
                        std::vector<ColumnRecord> records) {
  SetTable(rows, cols, std::move(cells), std::move(records));
  undo_.clear();
}

// Touches neither the undo stack nor the plots. Assign empties the stack afterwards, while
// ReplaceFromText pushes a step and discards the plots beforehand.
void DataMatrix::SetTable(int rows, int cols, std::vector<Real> cells,
                          std::vector<ColumnRecord> records) {
  rows_ = rows > 0 ? rows : 1;  // the table always has a cell
  cols_ = cols > 0 ? cols : 1;
  cells_ = std::move(cells);
  records_ = std::move(records);
  // The sizes are corrected first, so cells and records fit even when the input does not. A 2 x 3
  // table given 4 values gets two zeros at the end of its last row.
  cells_.resize(static_cast<std::size_t>(rows_) * cols_, 0);
  records_.resize(static_cast<std::size_t>(cols_));
}

// other keeps its row and column counts but gives up its cells and records, so it needs a new
// table before its cells are read again. The flags and maxCells of this table stay as they are.
void DataMatrix::TakeTable(DataMatrix& other) {
  rows_ = other.rows_;
  cols_ = other.cols_;
  cells_ = std::move(other.cells_);
  records_ = std::move(other.records_);
  plots = std::move(other.plots);
  undo_.clear();
}

// c counts from 0 and the heading from 1: column 2 of a multi-variable table is "vbl 3", while in
// a one-variable table it is plain "data".
std::string DataMatrix::DefaultHeading(int c, const char* base) const {
  std::string heading = base ? base : (multiVariable_ ? "vbl" : "data");
  if (multiVariable_) {
    heading += ' ';
    heading += std::to_string(c + 1);
  }
  return heading;
}

void DataMatrix::SetDefaultHeadings(const char* base) {
  const std::string copy = base ? base : "";  // base may be one of our headings
  records_.resize(static_cast<std::size_t>(cols_));
  for (int c = 0; c < cols_; ++c)
    InitColumnRecord(records_[c], DefaultHeading(c, base ? copy.c_str() : nullptr));
}

void DataMatrix::NewMatrix(int rows, int cols, const FillParams& fill) {
  rows_ = rows > 0 ? rows : 10 + RandomInt() % 10;
  cols_ = cols > 0 ? cols : 6 + RandomInt() % 6;
  // The cast comes before the multiplication so that the product is formed in size_t and not in
  // int.
  const std::size_t n = static_cast<std::size_t>(rows_) * cols_;
  cells_.assign(n, 0);
  permutationFilled = false;
  switch (fill.mode) {
    case 1:
      for (Real& x : cells_) x = RandomReal(fill.lower, fill.upper);
      break;
    case 2:
      for (Real& x : cells_) x = lang_.RandomNormal() * fill.sd + fill.mean;
      break;
    // Draws a cell number and rejects it if already taken, so each of 1..n appears exactly once.
    // With n = 4, a draw of k = 2 stores 3, and a later 2 is drawn again. Rejections become
    // frequent as the table fills up.
    case 3: {
      std::vector<bool> taken(n, false);
      for (Real& x : cells_) {
        std::size_t k;
        do k = static_cast<std::size_t>(RandomInt()) % n;
        while (taken[k]);
        taken[k] = true;
        x = static_cast<Real>(k + 1);
      }
      permutationFilled = true;
      break;
    }
    case 4:
      for (Real& x : cells_) x = lang_.RandomStudent(fill.df) + fill.shift;
      break;
    // Mode 0 ends up here too, and keeps the zeros that assign wrote.
    default:
      break;
  }
  SetDefaultHeadings();
}

bool DataMatrix::HasPlots() const {
  return std::any_of(plots.begin(), plots.end(), [](const auto& p) { return p != nullptr; });
}

bool DataMatrix::HasDerivedColumn() const {
  for (int c = 1; c < cols_; ++c)
    if (records_[c].IsDerived()) return true;
  return false;
}

void DataMatrix::DiscardPlots() {
  for (auto& p : plots) p.reset();
}

// ---------------------------------------------------------------- undo

void DataMatrix::PushUndo(std::int32_t kind, std::int32_t first, std::int32_t last) {
  // Must run before the change, as it copies the present state. The meaning of first and last
  // depends on the kind: row and column for a cell, the column in last for a heading or formula, a
  // range for rows and columns, and for Reshape and Sort they are replaced by the old dimensions.
  UndoStep step;
  InitUndoStep(step, kind);
  step.first = first;
  step.last = last;
  switch (kind) {
    case undo::Cell:
      step.savedCells = {At(first, last)};
      step.savedDecimals = records_[last].DecimalsCode();
      break;
    case undo::Heading:
    case undo::Formula:
      step.savedRecords = {records_[last]};
      break;
    case undo::RemoveRows:
      // Rows lie next to each other, so one block covers them. Removing rows 2 to 3 of a 4-column
      // table saves cells 8 to 15.
      step.savedCells.assign(cells_.begin() + static_cast<std::ptrdiff_t>(Index(first, 0)),
                             cells_.begin() + static_cast<std::ptrdiff_t>(Index(last + 1, 0)));
      break;
    case undo::RemoveColumns:
    case undo::ColumnCells:
      // Saved column by column, the order in which InsertColumns reads its values.
      for (int c = first; c <= last; ++c)
        for (int r = 0; r < rows_; ++r) step.savedCells.push_back(At(r, c));
      if (kind == undo::ColumnCells) {
        step.savedRecords.assign(records_.begin() + first, records_.begin() + last + 1);
      } else {
        // All records: the removal renumbers the sources of the formulas
        // that stay, and the undo puts them back as they were.
        step.savedRecords = records_;
        // Empty inventories store -1 in every slot, so that entry i of inventory p is found at p *
        // kMaxPlots + i whichever plots exist.
        for (const auto& p : plots)
          for (int i = 0; i < kMaxPlots; ++i)
            step.savedRestrictions.push_back(p ? p->restrictionColumns[i] : -1);
      }
      break;
    case undo::Reshape:
      step.savedCells = cells_;
      step.savedRecords = records_;
      step.first = rows_;
      step.last = cols_;
      break;
    case undo::Sort:
      // A sort moves cells but leaves the column records alone, so no records are saved.
      step.savedCells = cells_;
      step.first = rows_;
      step.last = cols_;
      break;
    // Insertions, appended columns and exchanges need no saved data, since their positions are
    // enough to reverse them.
    default:
      break;
  }
  undo_.push_back(std::move(step));
}

bool DataMatrix::Undo() {
  if (undo_.empty()) return false;
  // The step leaves the stack before it is applied. Restoring pushes nothing, so an undo cannot
  // itself be undone. The recompute that follows refreshes derived cells that depended on the
  // edit.
  UndoStep step = std::move(undo_.back());
  undo_.pop_back();
  RestoreStep(step);
  RecalcAll();
  return true;
}

void DataMatrix::RestoreStep(UndoStep& step) {
  switch (step.kind) {
    case undo::Cell:
      At(step.first, step.last) = step.savedCells[0];
      records_[step.last].SetDecimalsCode(step.savedDecimals);
      break;
    case undo::Heading:
    case undo::Formula:
      records_[step.last] = std::move(step.savedRecords[0]);
      break;
    case undo::RemoveRows:
      InsertRows(step.first, step.last, step.savedCells.data());
      break;
    case undo::RemoveColumns:
      // Inserting gives the columns fresh records and renumbers the others. Both are then
      // overwritten by the saved set, which also brings back sources that the removal had turned
      // into -1. The restriction columns come last because the insertion notifies the plots as
      // well.
      InsertColumns(step.first, step.last, step.savedCells.data());
      records_ = std::move(step.savedRecords);
      if (!step.savedRestrictions.empty()) {
        std::size_t k = 0;
        // k advances for empty inventories too, matching the -1 entries that PushUndo stored for
        // them.
        for (auto& p : plots)
          for (int i = 0; i < kMaxPlots; ++i, ++k)
            if (p) p->restrictionColumns[i] = step.savedRestrictions[k];
      }
      break;
    case undo::InsertRow:
      RemoveRows(step.first, step.last);
      break;
    case undo::InsertColumns:
      RemoveColumns(step.first, step.last);
      break;
    case undo::Reshape:
      // The dimensions change together with the cells, because Index finds a cell by the current
      // column count.
      rows_ = step.first;
      cols_ = step.last;
      cells_ = std::move(step.savedCells);
      records_ = std::move(step.savedRecords);
      break;
    case undo::Exchange:
      // An exchange is its own inverse.
      ExchangeColumns(step.first, step.last);
      break;
    case undo::Sort:
      cells_ = std::move(step.savedCells);
      break;
    case undo::AppendColumn:
    case undo::AppendColumn2:
      RemoveColumns(step.last, step.last);
      break;
    case undo::ColumnCells:
      for (int r = 0; r < rows_; ++r) At(r, step.first) = step.savedCells[r];
      records_[step.first] = std::move(step.savedRecords[0]);
      break;
    default:
      break;
  }
}

// ------------------------------------------------------ derived columns

// Puts the watch in the language's stop poll while a recompute runs; an
// inner recompute keeps the outer one's. Once the watch has stopped a
// column, every later poll of the same recompute stops as well.
class DataMatrix::WatchScope {
 public:
  explicit WatchScope(DataMatrix& m)
      : lang_(m.lang_),
        watch_(m.recalcWatch),
        poll_(lang_.GetStopPoll()),
        context_(lang_.StopPollContext()) {
    // A null watch_ marks a scope that does nothing, in the destructor too. This holds without a
    // watch, and when an outer scope on the same language has already installed Poll.
    if (!watch_ || poll_ == &WatchScope::Poll) {
      watch_ = nullptr;
      return;
    }
    // The language now holds a pointer to this object, so the scope cannot be copied and must put
    // the old poll back before it dies.
    lang_.SetStopPoll(&WatchScope::Poll, this);
  }
  ~WatchScope() {
    if (!watch_) return;
    lang_.SetStopPoll(poll_, context_);
    // The watch hears of the end only if it was asked at least once, so short recomputes pass
    // unnoticed. The previous poll is already back by then.
    if (polls_ > 0) watch_->RecalcEnded();
  }
  WatchScope(const WatchScope&) = delete;
  WatchScope& operator=(const WatchScope&) = delete;

 private:
  static bool Poll(void* context) {
    auto* self = static_cast<WatchScope*>(context);
    // The answer is latched: after the first true the watch is not asked again.
    if (!self->stopped_) self->stopped_ = self->watch_->StopRecalc(++self->polls_);
    return self->stopped_;
  }

  FuncLang& lang_;
  RecalcWatch* watch_;
  StopPoll poll_;
  void* context_;
  int polls_ = 0;
  bool stopped_ = false;
};

// A running sum takes precedence over a formula, and a column with neither is left untouched and
// reports no failure. Sources must already be up to date, which RecalcAll ensures by its order.
bool DataMatrix::RecalcColumn(int c) {
  const WatchScope watch(*this);
  ColumnRecord& rec = records_[c];
  const int s = rec.sumSource;
  if (s >= 0) {
    if (s >= cols_) return true;
    Real sum = 0;
    for (int r = 0; r < rows_; ++r) {
      // Source values 3, 1, 4 give 3, 4, 8. The source cell is read before the result is written,
      // so a column summing itself uses its old values.
      sum = r == 0 ? At(0, s) : sum + At(r, s);
      At(r, c) = sum;
    }
    return false;
  }
  ExprNode* tree = rec.formulaTree.get();
  if (!tree) return false;
  LangProgram program = lang_.MakeProgram(tree);
  Real saved[FuncLang::kVarSlots];
  // The variables belong to the language and are shared, so they are saved here and restored after
  // the loop, which also covers the early exit on a stop.
  std::copy(std::begin(lang_.Values), std::end(lang_.Values), saved);
  bool failed = false;
  for (int r = 0; r < rows_; ++r) {
    // Rows before the first formula row hold 0 and never reach the formula, for instance rows 0
    // and 1 when firstFormulaRow is 2.
    if (r < rec.firstFormulaRow) {
      At(r, c) = 0;
      continue;
    }
    for (int v = 1; v <= 26; ++v) {
      const std::int32_t src = rec.sourceColumns[v];
      // An offset of -1 reads the row above. In row 0 that gives row -1, outside the table, so the
      // variable is 0, as it is for a letter without a source column. The sum is 64-bit so that a
      // large offset cannot overflow.
      const std::int64_t row = std::int64_t{r} + rec.rowOffsets[v];
      lang_.Values[v] =
          src >= 0 && src < cols_ && row >= 0 && row < rows_ ? At(static_cast<int>(row), src) : 0;
    }
    // Slot 9 holds the row number from 1. It is set after the loop, so it overrides any source
    // column given for I.
    lang_.Values['I' - 64] = r + 1;
    Real v = 0;
    if (lang_.Run(program, &v)) {
      At(r, c) = v;
    } else if (lang_.Stopped()) {
      // Starts again from row 0, so that rows already computed do not remain as a partly filled
      // column.
      for (int k = 0; k < rows_; ++k) At(k, c) = kUndefined;
      failed = true;
      break;
    } else {
      // One failing row does not end the column; the next rows are still evaluated.
      At(r, c) = kUndefined;
      failed = true;
    }
  }
  std::copy(saved, saved + FuncLang::kVarSlots, lang_.Values);
  return failed;
}

namespace {

// Marks the slot of each letter in the tree, A in 1 to Z in 26. It loops along second and recurses
// into first and third, so a long chain of second links adds no recursion depth.
void CollectLetters(const ExprNode* node, std::array<bool, kLetterSlots>& used) {
  for (; node; node = node->second) {
    if (node->token >= 'A' && node->token <= 'Z') used[node->token - 64] = true;
    CollectLetters(node->first, used);
    CollectLetters(node->third, used);
  }
}

}  // namespace

std::vector<int> DataMatrix::DerivedSources(int c) const {
  const ColumnRecord& rec = records_[c];
  std::vector<int> out;
  const auto add = [&](int s) {
    // Plain columns need no recompute and so impose no order. A source read through two letters is
    // listed twice, which does no harm: RecalcAll counts it twice and releases it twice.
    if (s >= 0 && s < cols_ && records_[s].IsDerived()) out.push_back(s);
  };
  if (rec.sumSource >= 0) {
    add(rec.sumSource);  // a running sum of itself reads its own old values
    return out;
  }
  std::array<bool, kLetterSlots> used{};
  CollectLetters(rec.formulaTree.get(), used);
  used['I' - 64] = false;  // the row number
  for (int v = 1; v <= 26; ++v) {
    // A source column can be set for a letter the formula does not use; it must not create a
    // dependency.
    if (!used[v]) continue;
    // A column reading itself in the same row or a later one is added as its own source, so
    // RecalcAll never finds it ready. With offset -1 it is skipped here and can build on the row
    // above.
    const int s = rec.sourceColumns[v];
    // Earlier rows of its own column are already new when a row reads them.
    if (s == c && rec.rowOffsets[v] < 0) continue;
    add(s);
  }
  return out;
}

bool DataMatrix::RecalcAll() {
  // One scope spans all columns, so the scopes inside RecalcColumn stay inactive, the poll count
  // runs on from column to column, and a stop carries over to the later ones.
  const WatchScope watch(*this);
  // Each derived column after the derived columns it reads, so one pass
  // gives the same values as any number of passes. Columns that read
  // themselves, directly or round a loop, have no value: undefined.
  std::vector<int> pending(static_cast<std::size_t>(cols_), 0);
  // pending[c] counts the derived sources of c not yet recomputed, and readers[s] lists the
  // columns waiting for s. If column 1 reads column 3 and column 3 reads only plain cells, ready
  // starts as {3} and column 1 follows.
  std::vector<std::vector<int>> readers(static_cast<std::size_t>(cols_));
  std::vector<int> ready;
  int derived = 0;
  for (int c = 0; c < cols_; ++c) {
    if (!records_[c].IsDerived()) continue;
    ++derived;
    for (int s : DerivedSources(c)) {
      ++pending[c];
      readers[s].push_back(c);
    }
    if (pending[c] == 0) ready.push_back(c);
  }
  bool failed = false;
  // ready grows inside this loop and may reallocate, so it is walked by index and not by iterator.
  for (std::size_t i = 0; i < ready.size(); ++i) {
    const int c = ready[i];
    // The call stands before the ||, so later columns are recomputed even after one has failed.
    failed = RecalcColumn(c) || failed;
    for (int r : readers[c])
      if (--pending[r] == 0) ready.push_back(r);
  }
  // If every derived column became ready there is no loop. Otherwise those still pending lie on a
  // loop or read from a column that does, and they are all set undefined.
  if (static_cast<int>(ready.size()) == derived) return failed;
  for (int c = 0; c < cols_; ++c)
    if (records_[c].IsDerived() && pending[c] > 0)
      for (int r = 0; r < rows_; ++r) At(r, c) = kUndefined;
  return true;
}

// Neither pushes an undo step nor recomputes; both are left to the caller. A running sum set on
// the column still takes precedence in RecalcColumn.
MsgCode DataMatrix::SetFormula(int c, std::string_view text) {
  ColumnRecord& rec = records_[c];
  if (text.empty()) {
    rec.formulaText.clear();
    rec.formulaTree.reset();
    return msg::Ok;
  }
  if (text.size() >= kFormulaTextSize) return msg::TooLarge;
  // Compiled into a separate tree, so the old formula survives a compile error.
  ExprTreePtr tree;
  const int code = lang_.CompileApart(text, tree);
  if (code != 0) return code;
  rec.formulaText = std::string(text);
  rec.formulaTree = std::move(tree);
  return msg::Ok;
}

// -------------------------------------------------------- single edits

void DataMatrix::EditCell(int r, int c, Real value, std::int32_t decimalsCode) {
  // Pushed first, since the step saves both the old value and the old decimals code. The recompute
  // replaces a value entered in a derived column.
  PushUndo(undo::Cell, r, c);
  records_[c].SetDecimalsCode(decimalsCode);
  At(r, c) = value;
  RecalcAll();
}

void DataMatrix::EditHeading(int c, std::string_view heading) {
  PushUndo(undo::Heading, 0, c);
  // Cuts the heading to kHeadingSize - 1 characters. No formula reads headings, so nothing is
  // recomputed.
  records_[c].heading = std::string(heading.substr(0, kHeadingSize - 1));
}

// ------------------------------------------------ structural operations

template <class Map>
void DataMatrix::RenumberSources(Map map) {
  // map takes an old column number and returns the new one, or -1 if the column is gone. Sources
  // already negative are not passed to it.
  for (ColumnRecord& rec : records_) {
    if (rec.sumSource >= 0) rec.sumSource = map(rec.sumSource);
    if (!rec.formulaTree) continue;
    for (int v = 1; v <= 26; ++v)
      if (rec.sourceColumns[v] >= 0) rec.sourceColumns[v] = map(rec.sourceColumns[v]);
  }
}

void DataMatrix::InsertColumns(int first, int last, const Real* values) {
  const int n = last - first + 1;
  const int newCols = cols_ + n;
  // Every row gets longer, so the cells are laid out in a new buffer. At still needs the old
  // column count for reading, which is why cells_ and cols_ change only after the loop.
  std::vector<Real> cells(static_cast<std::size_t>(rows_) * newCols);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < newCols; ++c) {
      Real& out = cells[static_cast<std::size_t>(r) * newCols + c];
      if (c < first)
        out = At(r, c);
      else if (c > last)
        out = At(r, c - n);
      else
        out = values ? values[static_cast<std::size_t>(c - first) * rows_ + r] : 0;
    }
  // Runs before the new records go in, so only existing columns are renumbered. With one column
  // inserted at 1, a source 1 becomes 2 and a source 0 stays.
  RenumberSources([first, n](int c) { return c >= first ? c + n : c; });
  std::vector<ColumnRecord> fresh(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) InitColumnRecord(fresh[k], "vbl " + std::to_string(first + k + 1));
  records_.insert(records_.begin() + first, std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
  cells_ = std::move(cells);
  cols_ = newCols;
  for (auto& p : plots)
    if (p) p->ColumnsInserted(first, n);
}

void DataMatrix::InsertRows(int first, int last, const Real* values) {
  const int n = last - first + 1;
  // With first equal to the row count this is the end of the cells, so the rows are appended.
  // Column numbers do not change, so formula sources need no renumbering.
  const std::size_t at = Index(first, 0);
  const std::size_t count = static_cast<std::size_t>(n) * cols_;
  if (values)
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(at), values, values + count);
  else
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(at), count, Real{0});
  rows_ += n;
}

void DataMatrix::RemoveRows(int first, int last) {
  cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(Index(first, 0)),
               cells_.begin() + static_cast<std::ptrdiff_t>(Index(last + 1, 0)));
  rows_ -= last - first + 1;
}

void DataMatrix::RemoveColumns(int first, int last) {
  const int n = last - first + 1;
  const int newCols = cols_ - n;
  std::vector<Real> cells;
  cells.reserve(static_cast<std::size_t>(rows_) * newCols);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c)
      if (c < first || c > last) cells.push_back(At(r, c));
  records_.erase(records_.begin() + first, records_.begin() + last + 1);
  // Removing columns 1 to 2 turns source 4 into 2 and source 1 into -1. A formula then reads 0 for
  // that letter, and a running sum whose source is gone is no longer one.
  RenumberSources([first, last, n](int c) { return c > last ? c - n : c >= first ? -1 : c; });
  cells_ = std::move(cells);
  cols_ = newCols;
  for (auto& p : plots)
    if (p) p->ColumnsRemoved(last, n);
}

void DataMatrix::ExchangeColumns(int a, int b) {
  for (int r = 0; r < rows_; ++r) std::swap(At(r, a), At(r, b));
  std::swap(records_[a], records_[b]);
  // Cells and records have changed places, so sources must follow: a formula that read column a
  // now reads b, where the same values are.
  RenumberSources([a, b](int c) { return c == a ? b : c == b ? a : c; });
  for (auto& p : plots)
    if (p) p->SwapColumns(a, b);
}

void DataMatrix::SortAll() {
  // All cells are sorted as one list, derived ones included; CmSort recomputes those afterwards.
  const int n = static_cast<int>(cells_.size());
  RealSorter sorter;
  sorter.Init(cells_.data(), n, upwards);
  if (!columnAutofeed) {
    sorter.SortValues(cells_.data());
    return;
  }
  // Column order differs from storage order, so the sorted list needs its own buffer. In a 2 x 2
  // table 1, 2, 3, 4 fill the columns as 1, 2 and 3, 4, stored as 1, 3, 2, 4.
  std::vector<Real> sorted(cells_.size());
  sorter.SortValues(sorted.data());
  std::size_t k = 0;
  for (int c = 0; c < cols_; ++c)
    for (int r = 0; r < rows_; ++r) At(r, c) = sorted[k++];
}

// key counts from 0, unlike the key of CmSort in a multi-variable table.
void DataMatrix::SortByColumn(int key) {
  RealSorter sorter;
  sorter.Init(cells_.data(), static_cast<int>(cells_.size()), upwards);
  sorter.SortRows(cells_.data(), rows_, cols_, key);
}

// ------------------------------------------------------------ commands

MsgCode DataMatrix::CheckCost(std::int64_t rows, std::int64_t cols) {
  // A million rows by 16 columns costs 16,000,512 and passes; 17 columns cost 17,000,544 and are
  // refused.
  if (rows * cols > kSecondCellLimit || TableCost(rows, cols) > kTableCostLimit)
    return msg::TooLarge;
  return msg::Ok;
}

MsgCode DataMatrix::CheckCellCount(std::int64_t rows, std::int64_t cols) {
  const std::int64_t cells = rows * cols;
  // Cost is checked first, so a shape beyond both limits reports "too large". 1000 x 2000 cells
  // cost 2,064,000, within the cost limit, but exceed the cell limit and report "out of bounds".
  if (const MsgCode code = CheckCost(rows, cols)) return code;
  if (cells > kCellLimit) return msg::OutOfBounds;
  return msg::Ok;
}

MsgCode DataMatrix::CheckShape(std::int64_t rows, std::int64_t cols) const {
  if (const MsgCode code = CheckCellCount(rows, cols)) return code;
  if (rows * cols > maxCells) return msg::OutOfBounds;
  return msg::Ok;
}

MsgCode DataMatrix::CheckReadShape(std::int64_t rows, std::int64_t cols) const {
  if (const MsgCode code = CheckCost(rows, cols)) return code;
  // maxCells at its default counts as no cap here, so a file may bring in more than kCellLimit
  // cells.
  if (maxCells < kCellLimit && rows * cols > maxCells) return msg::OutOfBounds;
  return msg::Ok;
}

MsgCode DataMatrix::CmNew(const FillParams& fill) {
  PushUndo(undo::Reshape, 0, 0);
  NewMatrix(rows_, cols_, fill);
  return msg::Ok;
}

MsgCode DataMatrix::CmDimensions(int rows, int cols, const FillParams& fill) {
  // An unchanged shape succeeds without refilling, so the cells, the plots and the undo stack stay
  // as they are.
  if (rows == rows_ && cols == cols_) return msg::Ok;
  if (rows <= 0 || cols <= 0 || (multiVariable_ && cols < 2)) return msg::OutOfBounds;
  if (const MsgCode code = CheckShape(rows, cols)) return code;
  PushUndo(undo::Reshape, 0, 0);
  NewMatrix(rows, cols, fill);
  DiscardPlots();
  return msg::Ok;
}

MsgCode DataMatrix::CmNewShape(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return msg::Ok;
  if (rows <= 0 || cols <= 0) return msg::OutOfBounds;
  // Only the arrangement may change: 6 x 4 can become 8 x 3, but not 5 x 5.
  if (std::int64_t{rows} * cols != std::int64_t{rows_} * cols_) return msg::Inconsistent;
  // The same cells in more columns cost more.
  if (const MsgCode code = CheckCost(rows, cols)) return code;
  PushUndo(undo::Reshape, 0, 0);
  // The values keep their order down the columns. They are read under the old dimensions and
  // written back under the new ones, as At depends on cols_. Without autofeed the stored
  // row-by-row order is already right and only the dimensions change.
  if (columnAutofeed) {
    std::vector<Real> order;
    order.reserve(cells_.size());
    for (int c = 0; c < cols_; ++c)
      for (int r = 0; r < rows_; ++r) order.push_back(At(r, c));
    rows_ = rows;
    cols_ = cols;
    std::size_t k = 0;
    for (int c = 0; c < cols_; ++c)
      for (int r = 0; r < rows_; ++r) At(r, c) = order[k++];
  } else {
    rows_ = rows;
    cols_ = cols;
  }
  SetDefaultHeadings();
  return msg::Ok;
}

MsgCode DataMatrix::CmTranspose() {
  // The cost is not symmetric: a single column of a million rows costs 1,000,032, but as one row
  // it would cost 33,000,000 and is refused.
  if (const MsgCode code = CheckCost(cols_, rows_)) return code;
  PushUndo(undo::Reshape, 0, 0);
  std::vector<Real> cells(cells_.size());
  // Each new row is rows_ long. In a 2 x 3 table, cell (0, 2) goes to index 4, which is (2, 0) of
  // the 3 x 2 result. The dimensions are swapped only after this reading.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) cells[static_cast<std::size_t>(c) * rows_ + r] = At(r, c);
  const std::string base = records_[0].heading;
  std::swap(rows_, cols_);
  cells_ = std::move(cells);
  SetDefaultHeadings(base.c_str());
  return msg::Ok;
}

MsgCode DataMatrix::CmSort(int key) {
  if (multiVariable_) {
    if (key < 1 || key > cols_) return msg::OutOfBounds;
    // A derived column is refused as key, because the recompute after the sort could change its
    // values and break the order.
    if (IsDerived(key - 1)) return msg::DependentColumn;
    PushUndo(undo::Sort, 0, 0);
    SortByColumn(key - 1);
  } else {
    PushUndo(undo::Sort, 0, 0);
    // keyColumn counts from 0. If it lies outside the table, all cells are sorted instead.
    if (sortByKey && keyColumn >= 0 && keyColumn < cols_)
      SortByColumn(keyColumn);
    else
      SortAll();
  }
  // Running sums, row offsets and the row number depend on the order of rows, so moved rows need
  // new derived values.
  RecalcAll();
  return msg::Ok;
}

MsgCode DataMatrix::CmExchangeColumns(int a, int b) {
  if (a == b || a < 1 || b < 1 || a > cols_ || b > cols_) return msg::CannotUnderstand;
  PushUndo(undo::Exchange, a - 1, b - 1);
  ExchangeColumns(a - 1, b - 1);
  RecalcAll();
  return msg::Ok;
}

MsgCode DataMatrix::CmRemoveRows(int a, int b) {
  // The ends may come in either order: 5 to 2 means 2 to 5.
  if (a > b) std::swap(a, b);
  if (a < 1 || b > rows_) return msg::OutOfBounds;
  if (b - a + 1 >= rows_) return msg::NeedAtLeastOne;
  PushUndo(undo::RemoveRows, a - 1, b - 1);
  RemoveRows(a - 1, b - 1);
  RecalcAll();
  return msg::Ok;
}

MsgCode DataMatrix::CmRemoveColumns(int a, int b) {
  if (a > b) std::swap(a, b);
  if (a < 1 || b > cols_) return msg::OutOfBounds;
  if (b - a + 1 >= cols_) return msg::NeedAtLeastOne;
  // A plot that uses one of the columns blocks the removal, and this is settled before the undo
  // step is pushed.
  for (const auto& p : plots)
    if (p && p->UsesColumns(a - 1, b - 1)) return msg::CheckPlotVariables;
  PushUndo(undo::RemoveColumns, a - 1, b - 1);
  RemoveColumns(a - 1, b - 1);
  RecalcAll();
  return msg::Ok;
}

MsgCode DataMatrix::CmRemoveLastColumn() {
  if (cols_ < 2) return msg::NeedAtLeastOne;
  PushUndo(undo::RemoveColumns, cols_ - 1, cols_ - 1);
  RemoveColumns(cols_ - 1, cols_ - 1);
  RecalcAll();
  return msg::Ok;
}

MsgCode DataMatrix::CmInsertColumn(int position) {
  // The requested position is ignored here, so an appended column shifts no existing one.
  if (AppendsColumn()) position = cols_ + 1;
  if (position < 1 || position > cols_ + 1) return msg::OutOfBounds;
  if (const MsgCode code = CheckShape(rows_, std::int64_t{cols_} + 1)) return code;
  PushUndo(undo::InsertColumns, position - 1, position - 1);
  InsertColumns(position - 1, position - 1, nullptr);
  RecalcAll();
  return msg::Ok;
}

MsgCode DataMatrix::CmInsertRow(int position) {
  // Position rows_ + 1 is allowed and adds the row at the end.
  if (position < 1 || position > rows_ + 1) return msg::OutOfBounds;
  if (const MsgCode code = CheckShape(std::int64_t{rows_} + 1, cols_)) return code;
  PushUndo(undo::InsertRow, position - 1, position - 1);
  InsertRows(position - 1, position - 1, nullptr);
  RecalcAll();
  return msg::Ok;
}

void DataMatrix::ReplaceFromText(int rows, int cols, std::vector<Real> cells,
                                 std::vector<ColumnRecord> records) {
  // The step must hold the old table before SetTable overwrites it. The shape is not checked here,
  // and the cells are taken as given without a recompute.
  PushUndo(undo::Reshape, 0, 0);
  DiscardPlots();
  SetTable(rows, cols, std::move(cells), std::move(records));
}
