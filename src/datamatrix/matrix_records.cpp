/*
 * Keeps the column records, function slots and plot inventories of a data table consistent as they
 * are edited, and writes them to and reads them from fixed binary layouts. Copies are deep, so two
 * records never share a formula tree. Plots and fitted functions refer to table columns by index,
 * so a change in the table's column order has to be passed on to each inventory. An inventory
 * takes functions only while its slots are allocated, which Init does and Free undoes. Decoding
 * restores plain fields but builds no trees.
 */
#include "datamatrix/matrix_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "interp/tokens.h"

namespace {

// Text ends at the first NUL even when the view runs on. Callers pass the field size less one,
// which leaves room for the terminating NUL in a file field.
std::string Cut(std::string_view text, std::size_t maxChars) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  return std::string(text.substr(0, maxChars));
}

ExprTreePtr Clone(const ExprTreePtr& tree) {
  return ExprTreePtr(tree ? CloneExprTree(tree.get()) : nullptr);
}

// Compares structure, not addresses: two null branches match, and a null never matches a node. The
// value field counts for number nodes only, so differences there in other nodes are ignored.
bool SameTree(const ExprNode* a, const ExprNode* b) {
  if (!a || !b) return a == b;
  return a->token == b->token && (a->token != tok::Number || a->value == b->value) &&
         SameTree(a->first, b->first) && SameTree(a->second, b->second) &&
         SameTree(a->third, b->third);
}

}  // namespace

ColumnRecord& ColumnRecord::operator=(const ColumnRecord& other) {
  if (this != &other) CopyColumnRecord(*this, other);
  return *this;
}

bool operator==(const ColumnRecord& a, const ColumnRecord& b) {
  return a.formulaText == b.formulaText && SameTree(a.formulaTree.get(), b.formulaTree.get()) &&
         a.sourceColumns == b.sourceColumns && a.rowOffsets == b.rowOffsets &&
         a.sumSource == b.sumSource && a.firstFormulaRow == b.firstFormulaRow &&
         a.heading == b.heading;
}

// Filling the row offsets also sets the decimals code, kept in element 0, to the window's
// decimals. The sum source is -1 because 0 is a real column.
void InitColumnRecord(ColumnRecord& record, std::string_view heading) {
  record.formulaText.clear();
  record.formulaTree.reset();
  record.sourceColumns.fill(0);
  record.rowOffsets.fill(0);
  record.sumSource = -1;
  record.firstFormulaRow = 0;
  record.heading = Cut(heading, kHeadingSize - 1);
}

void CopyColumnRecord(ColumnRecord& destination, const ColumnRecord& source) {
  destination.formulaText = source.formulaText;
  destination.formulaTree = Clone(source.formulaTree);
  destination.sourceColumns = source.sourceColumns;
  destination.rowOffsets = source.rowOffsets;
  destination.sumSource = source.sumSource;
  destination.firstFormulaRow = source.firstFormulaRow;
  destination.heading = source.heading;
}

// Code 3 gives 2 places. Codes 0 and 17 both give -1, which sends the caller to the window's
// decimals.
int ColumnDecimals(const ColumnRecord& record) {
  const std::int32_t code = record.DecimalsCode();
  return code >= 1 && code <= 16 ? code - 1 : -1;
}

// The order matters: a column with both a formula and a running sum is a Formula, and its sum
// source then travels inside the formula record. SumSource is never chosen here.
ColumnKind ChooseColumnKind(const ColumnRecord& record) {
  if (record.formulaTree) return ColumnKind::Formula;
  if (record.sumSource >= 0) return ColumnKind::DecimalsSum;
  return ColumnKind::Decimals;
}

std::int32_t DecimalsCodeFromText(std::string_view text, int windowDecimals) {
  // With 2 window decimals, "23.5" has 1 place and gives code 2, while "23.50" has 2 and gives 0.
  const std::size_t point = text.find('.');
  const std::int64_t places =
      point == std::string_view::npos ? 0 : static_cast<std::int64_t>(text.size() - point - 1);
  if (places == windowDecimals) return 0;
  // Beyond 15 places the code would mean nothing: the window's decimals.
  return places <= 15 ? static_cast<std::int32_t>(places + 1) : 0;
}

std::int32_t TypedDecimalsCode(std::int32_t kept, std::string_view text, int windowDecimals) {
  // A column at the window's decimals already shows the most a cell can.
  if (kept < 1 || kept > 16) return 0;
  std::int32_t typed = DecimalsCodeFromText(text, windowDecimals);
  // A 0 from the text has to become an explicit code before the comparison, or it would lose to
  // any kept code. With kept 2, "7.25" and 2 window decimals, 0 becomes 3 and the column rises to
  // 2 places. The clamp keeps the code within 1..16.
  if (typed == 0) typed = static_cast<std::int32_t>(std::clamp(windowDecimals, 0, 15) + 1);
  return std::max(kept, typed);
}

// The first, last and savedDecimals fields are not touched, so the caller sets those its kind of
// step needs.
void InitUndoStep(UndoStep& node, std::int32_t kind) {
  node.kind = kind;
  node.savedCells.clear();
  node.savedRecords.clear();
  node.savedRestrictions.clear();
}

// Only line feeds change the counters here. The caller adds to items for each number it accepts
// and moves past the number with SkipNumber before calling again, otherwise the same position
// comes back.
const char* FindNextNumber(const char* text, int& lines, int& items) {
  for (; *text; ++text) {
    const char c = *text;
    if (c == '\n') {
      if (items > 0) ++lines;
      items = 0;
    } else if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
      return text;
    }
  }
  return nullptr;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// An optional leading minus, then digits with at most one point.
bool IsPlainNumber(const char* begin, const char* end) {
  if (begin < end && *begin == '-') ++begin;
  bool point = false;
  for (; begin < end; ++begin) {
    if (*begin == '.') {
      if (point) return false;
      point = true;
    } else if (!IsDigit(*begin)) {
      return false;
    }
  }
  // An empty range or a lone point also passes, so SkipNumber asks for a digit before it relies on
  // this.
  return true;
}

}  // namespace

// Returns its argument unchanged when no number character stands there. A run such as "1-2" is
// walked as one piece; judging whether it is a number is left to the caller.
const char* SkipNumber(const char* text, bool& digitSeen) {
  const char* start = text;
  bool digit = false;
  for (; *text == '-' || *text == '.' || IsDigit(*text); ++text)
    if (*text != '-' && *text != '.') digit = true;
  // A plain number followed at once by an exponent is one number, as other
  // programs write them ("1e-05", "2.5E3"); an 'e' anywhere else is a
  // letter between numbers.
  if (digit && (*text == 'e' || *text == 'E') && IsPlainNumber(start, text)) {
    // Looks ahead with a second pointer, and text moves only once a digit follows the mark. So
    // "2e+x" stops before the 'e', while "2e+3" is taken whole.
    const char* q = text + 1;
    if (*q == '+' || *q == '-') ++q;
    if (IsDigit(*q)) {
      while (IsDigit(*q)) ++q;
      text = q;
    }
  }
  // An earlier true is kept, so the caller clears the flag before each number it wants to judge.
  digitSeen = digitSeen || digit;
  return text;
}

EvalContext& EvalContext::operator=(const EvalContext& other) {
  if (this == &other) return *this;
  coefficients = other.coefficients;
  text = other.text;
  tree = Clone(other.tree);
  degree = other.degree;
  type = other.type;
  columnCode = other.columnCode;
  colour = other.colour;
  rSquared = other.rSquared;
  return *this;
}

std::int16_t DefaultSlotColour(int n) {
  static constexpr std::int16_t kColours[10] = {0, 7, 6, 10, 8, 24, 58, 57, 5, 4};
  // The remainder of a negative n is negative in C++, hence the shift by 10: n = -3 gives index 7.
  // Slot 10 wraps round to the colour of slot 0.
  const int i = n % 10;
  return kColours[i < 0 ? i + 10 : i];
}

void InitEvalContext(EvalContext& slot, int n) {
  slot.coefficients.fill(0);
  slot.text.clear();
  slot.tree.reset();
  slot.degree = 1;
  slot.type = 1;
  // In the x + 1024·y form this is x column 0 and y column 1.
  slot.columnCode = 1024;
  slot.colour = DefaultSlotColour(n);
  slot.rSquared = 0;
}

// Releases what the slot holds but leaves degree, type, column code and colour, so InitEvalContext
// is needed for a slot with default values.
void FreeEvalContext(EvalContext& slot) {
  slot.coefficients.fill(0);
  slot.text.clear();
  slot.tree.reset();
}

void ScatterInventory::Init() {
  plotCount = 0;
  activePlot = 0;
  // -1 means no column, in the restriction columns as well.
  xColumns.fill(-1);
  yColumns.fill(-1);
  zColumns.fill(-1);
  restrictionColumns.fill(-1);
  lowerBounds.fill(0);
  upperBounds.fill(1);
  correlations.fill(0);
  functionCount = 0;
  functions.assign(kFunctionSlots, EvalContext{});
  for (int n = 0; n < kFunctionSlots; ++n) InitEvalContext(functions[n], n);
  reserved = 3;
  showRSquared = 0;
  showData = 0;
  showFunctions = 1;
  showMedianPoints = 0;
  reservedReal = 0.95L;
  // Comes after the slots are initialised, as that step clears every tree, slot 0's included.
  BuildDefaultLine();
}

// Builds M*X+B as a sum whose first branch is the product, and gives it to slot 0 in place of the
// tree there. The slot's text is not set.
void ScatterInventory::BuildDefaultLine() {
  if (functions.empty()) return;
  ExprNode* m = InitExprNode(new ExprNode, 'M', 0);
  ExprNode* x = InitExprNode(new ExprNode, 'X', 0);
  ExprNode* b = InitExprNode(new ExprNode, 'B', 0);
  ExprNode* times = InitExprNode(new ExprNode, tok::Mul, 0);
  times->first = m;
  times->second = x;
  ExprNode* plus = InitExprNode(new ExprNode, tok::Add, 0);
  plus->first = times;
  plus->second = b;
  functions[0].tree.reset(plus);
}

void ScatterInventory::Free() {
  for (EvalContext& slot : functions) FreeEvalContext(slot);
  functionCount = 0;
  functions.clear();
}

bool ScatterInventory::AddPlot(int x, int y, int z, int restriction, Real lower, Real upper) {
  // The count may come straight from a file record, so a negative one is refused too, before it
  // serves as an index.
  if (plotCount >= kMaxPlots || plotCount < 0) return false;
  const int i = plotCount;
  xColumns[i] = x;
  yColumns[i] = y;
  zColumns[i] = z;
  restrictionColumns[i] = restriction;
  lowerBounds[i] = lower;
  upperBounds[i] = upper;
  activePlot = i;
  ++plotCount;
  return true;
}

bool ScatterInventory::RemovePlot(int i) {
  // The last remaining plot cannot be removed.
  if (plotCount < 2 || i < 0 || i >= plotCount) return false;
  for (int k = i; k + 1 < plotCount; ++k) {
    xColumns[k] = xColumns[k + 1];
    yColumns[k] = yColumns[k + 1];
    zColumns[k] = zColumns[k + 1];
    restrictionColumns[k] = restrictionColumns[k + 1];
    lowerBounds[k] = lowerBounds[k + 1];
    upperBounds[k] = upperBounds[k + 1];
    correlations[k] = correlations[k + 1];
  }
  --plotCount;
  // With three plots and plot 2 active, removing one leaves indexes 0 and 1, so the active plot
  // falls back to 0.
  if (activePlot >= plotCount) activePlot = 0;
  return true;
}

void ScatterInventory::SetActivePlot(int i) {
  activePlot = i >= 0 && i < plotCount ? i : 0;
}

void ScatterInventory::AddFunction(std::string_view text, ExprTreePtr tree) {
  if (!CanAddFunction() || functions.size() < kFunctionSlots) return;
  // The increment comes first because slot 0 belongs to the default line; added functions take
  // slots 1 to 10.
  EvalContext& slot = functions[++functionCount];
  slot.tree = std::move(tree);
  slot.text = Cut(text, kFunctionTextSize - 1);
  // Type 0 marks a typed function, which the renumbering after column insertions and removals
  // passes over.
  slot.type = 0;
}

void ScatterInventory::AddFit(int type, int degree) {
  if (!CanAddFunction() || functions.size() < kFunctionSlots) return;
  if (activePlot < 0 || activePlot >= kMaxPlots) activePlot = 0;
  EvalContext& slot = functions[++functionCount];
  slot.degree = degree;
  slot.type = type;
  // Columns x = 2 and y = 5 give 2 + 5120 = 5122. The sum is made in 64 bits so that a large
  // column index cannot overflow before the cast.
  const std::int64_t code = xColumns[activePlot] + std::int64_t{1024} * yColumns[activePlot];
  slot.columnCode = static_cast<std::int32_t>(code);
}

void ScatterInventory::AddMedianFit(int type, int degree) {
  AddFit(type, degree);
  if (functionCount > 0) functions[functionCount].columnCode *= -1;
}

// The indexes count from 0 without the default line, so index 0 means slot 1. Survivors close up
// in order and keep their colours: of three functions, deleting index 1 drops slot 2 and moves
// slot 3 into its place. Repeated or unmatched indexes change nothing.
void ScatterInventory::DeleteFunctions(const int* indexes, int n) {
  std::vector<EvalContext> fresh(kFunctionSlots);
  for (int k = 0; k < kFunctionSlots; ++k) InitEvalContext(fresh[k], k);
  fresh[0] = functions.empty() ? EvalContext{} : functions[0];
  int kept = 0;
  for (int f = 1; f <= functionCount && f < static_cast<int>(functions.size()); ++f) {
    bool listed = false;
    for (int k = 0; k < n; ++k) listed = listed || indexes[k] == f - 1;
    if (!listed) fresh[++kept] = functions[f];
  }
  functions = std::move(fresh);
  functionCount = kept;
}

void ScatterInventory::ClearFunctions() {
  // Starts at 1 so that the default line stays.
  for (int n = 1; n < static_cast<int>(functions.size()); ++n) InitEvalContext(functions[n], n);
  functionCount = 0;
}

void ScatterInventory::SwapColumns(int a, int b) {
  // The else matters: with two separate tests, a column changed from a to b would be changed
  // straight back.
  const auto swap = [a, b](std::int32_t& c) {
    if (c == a)
      c = b;
    else if (c == b)
      c = a;
  };
  for (int i = 0; i < kMaxPlots; ++i) {
    swap(xColumns[i]);
    swap(yColumns[i]);
    swap(zColumns[i]);
    swap(restrictionColumns[i]);
  }
  for (int f = 0; f <= functionCount && f < static_cast<int>(functions.size()); ++f) {
    std::int32_t& code = functions[f].columnCode;
    const bool negative = code < 0;
    // The sign is set aside first, since division and remainder of a negative code would give
    // negative columns. Swapping columns 1 and 3 turns 1024 (0 and 1) into 3072 (0 and 3).
    const std::int64_t magnitude = std::llabs(code);
    std::int32_t x = static_cast<std::int32_t>(magnitude % 1024);
    std::int32_t y = static_cast<std::int32_t>(magnitude / 1024);
    swap(x);
    swap(y);
    const std::int64_t value = x + std::int64_t{1024} * y;
    code = static_cast<std::int32_t>(negative ? -value : value);
  }
}

namespace {

// A fitted 2-D function names its plot's columns as x + 1024·y, negative
// for a median-median fit. Calls renumber(column) for both; false from it
// means the column is gone. Typed functions name no columns, and the
// functions of a 3-D plot (a plot with a z column) are left alone.
template <class Renumber>
void RenumberFunctionColumns(ScatterInventory& inv, Renumber renumber) {
  if (inv.plotCount > 0 && inv.zColumns[0] >= 0) return;
  // Deletion waits until the loop is done, because DeleteFunctions closes up the slots and would
  // shift those still to be visited.
  std::vector<int> gone;
  for (int f = 1; f <= inv.functionCount && f < static_cast<int>(inv.functions.size()); ++f) {
    EvalContext& slot = inv.functions[f];
    if (slot.type == 0) continue;
    const bool negative = slot.columnCode < 0;
    const std::int64_t magnitude = std::llabs(slot.columnCode);
    std::int32_t x = static_cast<std::int32_t>(magnitude % 1024);
    std::int32_t y = static_cast<std::int32_t>(magnitude / 1024);
    // The code is written back only when both columns survive, so a fit is never left half
    // renumbered.
    if (!renumber(x) || !renumber(y)) {
      // Its data left the table: nothing could refit it.
      gone.push_back(f - 1);
      continue;
    }
    const std::int64_t value = x + std::int64_t{1024} * y;
    slot.columnCode = static_cast<std::int32_t>(negative ? -value : value);
  }
  if (!gone.empty()) inv.DeleteFunctions(gone.data(), static_cast<int>(gone.size()));
}

}  // namespace

// With last = 4 and n = 2, columns 3 and 4 go: column 6 becomes 4 and a restriction on 3 becomes
// -1. An x, y or z column inside the removed range is not changed here; UsesColumns tells
// beforehand whether a plot has one.
void ScatterInventory::ColumnsRemoved(int last, int n) {
  for (int i = 0; i < kMaxPlots; ++i) {
    for (std::int32_t* c : {&xColumns[i], &yColumns[i], &zColumns[i]})
      if (*c > last) *c -= n;
    std::int32_t& r = restrictionColumns[i];
    if (r > last)
      r -= n;
    else if (r > last - n)
      r = -1;
  }
  // Columns last - n + 1 .. last are gone.
  RenumberFunctionColumns(*this, [last, n](std::int32_t& c) {
    if (c > last) {
      c -= n;
      return true;
    }
    return c <= last - n;
  });
}

void ScatterInventory::ColumnsInserted(int first, int n) {
  for (int i = 0; i < kMaxPlots; ++i)
    for (std::int32_t* c : {&xColumns[i], &yColumns[i], &zColumns[i], &restrictionColumns[i]})
      if (*c >= first) *c += n;
  // Inserting one column at 2 turns code 5122 (2 and 5) into 6147 (3 and 6). The callback accepts
  // every column, so no function is dropped.
  RenumberFunctionColumns(*this, [first, n](std::int32_t& c) {
    if (c >= first) c += n;
    return true;
  });
}

// Restriction columns are left out, as ColumnsRemoved can drop a restriction and keep its plot.
bool ScatterInventory::UsesColumns(int first, int last) const {
  for (int i = 0; i < plotCount && i < kMaxPlots; ++i)
    for (std::int32_t c : {xColumns[i], yColumns[i], zColumns[i]})
      if (c >= first && c <= last) return true;
  return false;
}

void ScatterInventory::ComputeCorrelations(const Real* cells, int rowStride, int rows, int plot) {
  for (int i = 0; i < plotCount && i < kMaxPlots; ++i) {
    if (plot >= 0 && i != plot) continue;
    const int xc = xColumns[0];
    const int yc = yColumns[i];
    const int rc = restrictionColumns[i];
    if (xc < 0 || xc >= rowStride || yc < 0 || yc >= rowStride) {
      correlations[i] = 0;
      continue;
    }
    std::vector<Real> xs, ys;
    for (int k = 0; k < rows; ++k) {
      const Real* row = cells + static_cast<std::size_t>(k) * rowStride;
      // Both bounds are exclusive. The negated test also drops rows whose restricting cell is NaN,
      // which a plain out-of-range test would let through. A restriction column outside the row
      // means no restriction.
      if (rc >= 0 && rc < rowStride && !(row[rc] > lowerBounds[i] && row[rc] < upperBounds[i]))
        continue;
      xs.push_back(row[xc]);
      ys.push_back(row[yc]);
    }
    // When no row passes, the count is 0 and so is the correlation.
    correlations[i] = PearsonCorrelation(xs.data(), ys.data(), static_cast<int>(xs.size()));
  }
}

// For x = 1, 2, 3 and y = 2, 4, 6 the means are 2 and 4, the sums sxx = 2, sxy = 4 and syy = 8,
// and the result 4 / sqrt(16) = 1.
Real PearsonCorrelation(const Real* x, const Real* y, int n) {
  if (n <= 0) return 0;
  Real mx = 0, my = 0;
  for (int i = 0; i < n; ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= n;
  my /= n;
  Real sxx = 0, sxy = 0, syy = 0;
  for (int i = 0; i < n; ++i) {
    const Real dx = x[i] - mx, dy = y[i] - my;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  // Constant data or a single point would divide by zero. Written as a negation, the test also
  // catches NaN, so undefined cells give 0.
  if (!(std::fabs(sxx * syy) > TinyTolerance)) return 0;
  return sxy / std::sqrt(sxx * syy);
}

MsgCode CheckIntegerInRange(Real x, Real lo, Real hi) {
  // NaN needs its own test: it fails every comparison, so it would otherwise come out as Ok.
  if (std::isnan(x) || std::fabs(x - RoundToInt(x)) > SmallTolerance) return msg::CannotUnderstand;
  if (x < lo - SmallTolerance || x > hi + SmallTolerance) return msg::OutOfBounds;
  return msg::Ok;
}

bool ReadTerminatedText(ByteReader& r, std::size_t size, std::string& out) {
  std::vector<char> raw(size);
  // The whole field is consumed whatever the length of its text, which keeps the reader in step
  // with the fixed layout. Bytes after the NUL are dropped.
  if (!r.Bytes(raw.data(), size)) return false;
  std::size_t n = 0;
  while (n < size && raw[n] != '\0') ++n;
  if (n == size) return false;
  out.assign(raw.data(), n);
  return true;
}

void EncodeColumnRecord(ByteWriter& w, const ColumnRecord& record) {
  w.FixedText(Cut(record.heading, kHeadingSize - 1), kHeadingSize);
  // The kind depends on the compiled tree, not on the formula text. A decoded record must have its
  // tree compiled before it is written again, or it goes out without its formula.
  const ColumnKind kind = ChooseColumnKind(record);
  w.I32(static_cast<std::int32_t>(kind));
  switch (kind) {
    case ColumnKind::Decimals:
      w.I32(record.DecimalsCode());
      break;
    case ColumnKind::DecimalsSum:
      w.I32(record.DecimalsCode());
      w.I32(record.sumSource);
      break;
    case ColumnKind::Formula: {
      w.FixedText(Cut(record.formulaText, kFormulaTextSize - 1), kFormulaTextSize);
      std::array<std::int32_t, kLetterSlots> sources = record.sourceColumns;
      // The plus one leaves 0 free to mean no sum: source column 0 is stored as 1. The change is
      // made in a copy, so the record in memory keeps its own element 0.
      sources[0] = record.sumSource >= 0 ? record.sumSource + 1 : 0;
      for (std::int32_t v : sources) w.I32(v);
      // Element 0 carries the decimals code, so a formula record needs no separate field for it.
      for (std::int32_t v : record.rowOffsets) w.I32(v);
      w.I32(record.firstFormulaRow);
      break;
    }
    case ColumnKind::SumSource:
      break;
  }
}

bool DecodeColumnRecord(ByteReader& r, ColumnRecord& record, std::int32_t& kind) {
  // Fields that the stored kind does not carry keep these defaults, such as the window's decimals
  // for kind 1.
  InitColumnRecord(record, "");
  if (!ReadTerminatedText(r, kHeadingSize, record.heading)) return false;
  kind = r.I32();
  switch (kind) {
    case 1:
      record.sumSource = r.I32();
      break;
    case 2:
      if (!ReadTerminatedText(r, kFormulaTextSize, record.formulaText)) return false;
      for (std::int32_t& v : record.sourceColumns) v = r.I32();
      for (std::int32_t& v : record.rowOffsets) v = r.I32();
      record.firstFormulaRow = r.I32();
      if (record.sourceColumns[0] > 0) record.sumSource = record.sourceColumns[0] - 1;
      // Cleared once the sum source is taken out, so the packed value does not linger in memory or
      // upset a comparison of records.
      record.sourceColumns[0] = 0;
      break;
    case 3:
      record.SetDecimalsCode(r.I32());
      break;
    case 4:
      record.SetDecimalsCode(r.I32());
      record.sumSource = r.I32();
      break;
    default:
      // An unknown kind reads nothing more and is not an error here; the caller sees it in kind.
      break;
  }
  return !r.Failed();
}

// Field order and widths are the format: 8 bytes of counts, 128 of columns, 240 of reals, then 54
// for the rest make 430. All eight plot entries are written whatever the count.
void EncodeInventoryRecord(ByteWriter& w, const ScatterInventory& inv) {
  w.I32(inv.plotCount);
  w.I32(inv.activePlot);
  for (auto* a : {&inv.xColumns, &inv.yColumns, &inv.zColumns, &inv.restrictionColumns})
    for (std::int32_t v : *a) w.I32(v);
  for (auto* a : {&inv.lowerBounds, &inv.upperBounds, &inv.correlations})
    for (Real v : *a) w.Real10(v);
  w.I32(inv.functionCount);
  w.Zeros(4);  // the function-array pointer
  w.I16(inv.reserved);
  for (std::int16_t v : inv.reservedBlock) w.I16(v);
  w.U8(inv.showRSquared);
  w.U8(inv.showData);
  w.U8(inv.showFunctions);
  w.U8(inv.showMedianPoints);
  w.Real10(inv.reservedReal);
}

void DecodeInventoryRecord(ByteReader& r, ScatterInventory& inv) {
  inv.plotCount = r.I32();
  inv.activePlot = r.I32();
  for (auto* a : {&inv.xColumns, &inv.yColumns, &inv.zColumns, &inv.restrictionColumns})
    for (std::int32_t& v : *a) v = r.I32();
  for (auto* a : {&inv.lowerBounds, &inv.upperBounds, &inv.correlations})
    for (Real& v : *a) v = r.Real10();
  // Takes the stored count without allocating slots, so the count can exceed what functions holds.
  // That is why loops over the functions also test the vector's size. Read failures are left for
  // the caller to ask of the reader.
  inv.functionCount = r.I32();
  r.Skip(4);
  inv.reserved = r.I16();
  for (std::int16_t& v : inv.reservedBlock) v = r.I16();
  inv.showRSquared = r.U8();
  inv.showData = r.U8();
  inv.showFunctions = r.U8();
  inv.showMedianPoints = r.U8();
  inv.reservedReal = r.Real10();
}

void EncodeEvalContextRecord(ByteWriter& w, const EvalContext& slot) {
  w.Zeros(12);  // coefficient, text and tree pointers
  w.I32(slot.degree);
  w.I32(slot.type);
  w.I32(slot.columnCode);
  w.I16(slot.colour);
  w.Real10(slot.rSquared);
}

// Coefficients, text and tree stay as they were, since the record holds only blank pointer slots
// for them.
void DecodeEvalContextRecord(ByteReader& r, EvalContext& slot) {
  r.Skip(12);
  slot.degree = r.I32();
  slot.type = r.I32();
  slot.columnCode = r.I32();
  slot.colour = r.I16();
  slot.rSquared = r.Real10();
}
