#pragma once
// The records of a data table: one ColumnRecord per column, the undo steps,
// the function slots and plot inventories of the multi-variable window, the
// two character scanners of text input, and the small numeric helpers.
// Pure code: no Qt and no window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.h"
#include "core/msgcodes.h"
#include "core/real.h"
#include "interp/exprtree.h"

inline constexpr std::size_t kFormulaTextSize = 61;  // 60 characters and the NUL
inline constexpr std::size_t kHeadingSize = 21;      // 20 characters and the NUL
inline constexpr std::size_t kFunctionTextSize = 256;
inline constexpr int kLetterSlots = 27;  // element 1 = A ... 26 = Z
inline constexpr int kCoefficientCount = 17;
inline constexpr int kMaxPlots = 8;
inline constexpr int kFunctionSlots = 11;  // slot 0 is the default line M*X+B
inline constexpr int kMaxFunctions = 10;
inline constexpr int kPlotLetters = 13;  // A..M, for 2-D and for 3-D plots

// How a column record is stored in a matrix file.
enum class ColumnKind : std::int32_t {
  SumSource = 1,  // older files only, still read
  Formula = 2,
  Decimals = 3,
  DecimalsSum = 4,
};
// The largest record a column takes in a matrix file: its heading, kind,
// formula text, 27 source columns, 27 row offsets and first formula row.
inline constexpr std::size_t kMaxColumnRecordBytes =
    kHeadingSize + 4 + kFormulaTextSize + 2 * 4 * kLetterSlots + 4;

struct ColumnRecord {
  std::string formulaText;  // at most 60 characters; empty: none
  ExprTreePtr formulaTree;  // compiled formula, null when none
  std::array<std::int32_t, kLetterSlots> sourceColumns{};
  // Elements 1..26: row offsets of A..Z; element 0: the decimals code
  // (0 = the window's decimals, d + 1 = d places).
  std::array<std::int32_t, kLetterSlots> rowOffsets{};
  std::int32_t sumSource = -1;
  std::int32_t firstFormulaRow = 0;
  std::string heading;  // at most 20 characters

  ColumnRecord() = default;
  ColumnRecord(const ColumnRecord& other) { *this = other; }
  ColumnRecord& operator=(const ColumnRecord& other);
  ColumnRecord(ColumnRecord&&) = default;
  ColumnRecord& operator=(ColumnRecord&&) = default;

  std::int32_t DecimalsCode() const { return rowOffsets[0]; }
  void SetDecimalsCode(std::int32_t code) { rowOffsets[0] = code; }
  bool IsDerived() const { return formulaTree != nullptr || sumSource >= 0; }
};

bool operator==(const ColumnRecord& a, const ColumnRecord& b);

void InitColumnRecord(ColumnRecord& record, std::string_view heading);
// Copies every field; the destination owns a clone of the tree.
void CopyColumnRecord(ColumnRecord& destination, const ColumnRecord& source);
// Decimal places of the code 1..16 (0..15); negative: the window's decimals.
int ColumnDecimals(const ColumnRecord& record);
ColumnKind ChooseColumnKind(const ColumnRecord& record);
// The decimals code a typed cell text gives its column: the number of
// characters after the first '.', none when there is no point; 0 (the
// window's decimals) when that equals windowDecimals, else that number + 1.
std::int32_t DecimalsCodeFromText(std::string_view text, int windowDecimals);
// The column's decimals code after a typed entry: the entry's places raise
// the column's, never lower them (a whole number typed after 23.5 keeps
// 23.5 as it is). A column at the window's decimals (code 0) keeps them, so
// a whole number typed among 57.91 leaves it "57.91". A raised code stays
// explicit, so a column raised to the window's decimals stays there.
std::int32_t TypedDecimalsCode(std::int32_t kept, std::string_view text, int windowDecimals);

// One node of a data table's undo stack.
struct UndoStep {
  std::int32_t kind = 0;
  std::int32_t first = 0;  // first index, or the row count (kinds 7, 9)
  std::int32_t last = 0;   // last index, or the column count (kinds 7, 9)
  std::int32_t savedDecimals = 0;
  std::vector<Real> savedCells;
  std::vector<ColumnRecord> savedRecords;
  // Restriction columns of the plot inventories before a column removal
  // dropped some of them (26 inventories x 8 plots); empty when none was.
  std::vector<std::int32_t> savedRestrictions;
};

void InitUndoStep(UndoStep& node, std::int32_t kind);

// Text scanning of matrix text input. FindNextNumber walks to the first
// '-', '.' or digit, counting lines: at a line feed it adds 1 to lines when
// the line had at least one item, and sets items to 0. Null at the end.
const char* FindNextNumber(const char* text, int& lines, int& items);
// Walks over '-', '.' and digits, and over an exponent ('e' or 'E', an
// optional sign, digits) that follows a plain number (an optional leading
// '-', digits, at most one '.') at once; digitSeen is set when a digit was
// among them.
const char* SkipNumber(const char* text, bool& digitSeen);

// One function slot of a plot inventory.
struct EvalContext {
  std::array<Real, kCoefficientCount> coefficients{};
  std::string text;  // at most 255 characters
  ExprTreePtr tree;
  std::int32_t degree = 1;
  std::int32_t type = 1;  // 0 typed, 1 polynomial, 2 power, 3 exponential, 6 logarithmic
  std::int32_t columnCode = 1024;
  std::int16_t colour = 0;
  Real rSquared = 0;

  EvalContext() = default;
  EvalContext(const EvalContext& other) { *this = other; }
  EvalContext& operator=(const EvalContext& other);
  EvalContext(EvalContext&&) = default;
  EvalContext& operator=(EvalContext&&) = default;
};

// The default colour of function slot n.
std::int16_t DefaultSlotColour(int n);
void InitEvalContext(EvalContext& slot, int n);
void FreeEvalContext(EvalContext& slot);

// The inventory of one 2-D or 3-D scatter plot of the multi-variable
// window. Arrays keep all eight entries, also those beyond the count, so a
// record goes back to its file as it came.
struct ScatterInventory {
  std::int32_t plotCount = 0;
  std::int32_t activePlot = 0;
  std::array<std::int32_t, kMaxPlots> xColumns{};
  std::array<std::int32_t, kMaxPlots> yColumns{};
  std::array<std::int32_t, kMaxPlots> zColumns{};
  std::array<std::int32_t, kMaxPlots> restrictionColumns{};
  std::array<Real, kMaxPlots> lowerBounds{};
  std::array<Real, kMaxPlots> upperBounds{};
  std::array<Real, kMaxPlots> correlations{};
  std::int32_t functionCount = 0;
  std::vector<EvalContext> functions;  // 11 slots while allocated
  std::int16_t reserved = 3;
  std::array<std::int16_t, 15> reservedBlock{};
  std::uint8_t showRSquared = 0;
  std::uint8_t showData = 0;
  std::uint8_t showFunctions = 1;
  std::uint8_t showMedianPoints = 0;
  Real reservedReal = 0.95L;

  void Init();
  void BuildDefaultLine();
  void Free();
  bool AddPlot(int x, int y, int z, int restriction, Real lower, Real upper);
  bool RemovePlot(int i);
  void SetActivePlot(int i);
  bool CanAddFunction() const { return functionCount < kMaxFunctions; }
  void AddFunction(std::string_view text, ExprTreePtr tree);
  void AddFit(int type, int degree);
  void AddMedianFit(int type, int degree);
  void DeleteFunctions(const int* indexes, int n);
  void ClearFunctions();
  void SwapColumns(int a, int b);
  // Columns last - n + 1 .. last were removed: later columns move down.
  // A restriction on a removed column is dropped (set to -1).
  void ColumnsRemoved(int last, int n);
  // n columns were inserted at first: columns from first on move up,
  // restrictions too.
  void ColumnsInserted(int first, int n);
  bool UsesColumns(int first, int last) const;
  // rows of cols cells with the given row stride; plot -1: every plot.
  void ComputeCorrelations(const Real* cells, int rowStride, int rows, int plot);
};

Real PearsonCorrelation(const Real* x, const Real* y, int n);
MsgCode CheckIntegerInRange(Real x, Real lo, Real hi);

// File blocks. Pointer slots are written as zeros and ignored on reading.
inline constexpr std::size_t kInventoryRecordSize = 430;
inline constexpr std::size_t kEvalContextRecordSize = 36;

// A column record of a matrix file (heading, kind, the kind's fields).
// A record with a formula and a running sum keeps the sum source in the
// unused element 0 of the source columns, as the column plus one.
void EncodeColumnRecord(ByteWriter& w, const ColumnRecord& record);
// Reads one record; false when the input ends or a text is unterminated.
// The formula tree is not compiled here.
bool DecodeColumnRecord(ByteReader& r, ColumnRecord& record, std::int32_t& kind);

void EncodeInventoryRecord(ByteWriter& w, const ScatterInventory& inv);
// The 430 bytes; the function slots are left alone.
void DecodeInventoryRecord(ByteReader& r, ScatterInventory& inv);
void EncodeEvalContextRecord(ByteWriter& w, const EvalContext& slot);
// The 36 bytes: degree, type, column code, colour, R squared.
void DecodeEvalContextRecord(ByteReader& r, EvalContext& slot);

// A fixed-size text field of a file; false (out unchanged) when it has no NUL.
bool ReadTerminatedText(ByteReader& r, std::size_t size, std::string& out);
