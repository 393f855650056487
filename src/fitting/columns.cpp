/*
 * Derives a column from a row-major table, by formula or by running sum. Each public function
 * wraps a static worker and turns a failed allocation into a message code. The formula worker
 * lends the interpreter's letter variables to each row in turn, so they are saved before the loop
 * and put back after it.
 */
#include "fitting/columns.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "interp/funclang.h"

namespace fit {

static MsgCode FormulaColumnUnguarded(FuncLang& lang, LangProgram& program,
                                      const FormulaBindings& bindings, const Real* cells, int rows,
                                      int columns, std::vector<Real>& out, int* failedRow) {
  std::vector<Real> values(std::max(rows, 0), 0);
  Real saved[FuncLang::kVarSlots];
  std::copy(std::begin(lang.Values), std::end(lang.Values), saved);
  MsgCode code = msg::Ok;
  for (int r = std::max(bindings.firstRow, 0); r < rows; ++r) {
    for (int v = 1; v <= 26; ++v) {
      const int src = bindings.sourceColumns[v];
      // Added in 64 bits, so a large offset cannot overflow before the range test.
      const std::int64_t row = std::int64_t{r} + bindings.rowOffsets[v];
      lang.Values[v] = src >= 0 && src < columns && row >= 0 && row < rows
                           ? cells[static_cast<size_t>(row) * columns + src]
                           : 0;
    }
    // Must follow the letter loop, which has just written slot 9 from I's binding.
    lang.Values['I' - 64] = r + 1;
    if (!lang.Run(program, &values[r])) {
      // A failed run means either a stop or an undefined value; Stopped tells them apart.
      code = lang.Stopped() ? msg::Stopped : msg::CannotUnderstand;
      if (failedRow) *failedRow = r;
      break;
    }
  }
  // The loop breaks instead of returning so that a failed row also gets here.
  std::copy(saved, saved + FuncLang::kVarSlots, lang.Values);
  if (code == msg::Ok) out = std::move(values);
  return code;
}

MsgCode FormulaColumn(FuncLang& lang, LangProgram& program, const FormulaBindings& bindings,
                      const Real* cells, int rows, int columns, std::vector<Real>& out,
                      int* failedRow) {
  try {
    return FormulaColumnUnguarded(lang, program, bindings, cells, rows, columns, out, failedRow);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

static MsgCode RunningSumsUnguarded(const Real* cells, int rows, int columns, int source,
                                    std::vector<Real>& out) {
  if (source < 0 || source >= columns) return msg::OutOfBounds;
  out.assign(std::max(rows, 0), 0);
  Real sum = 0;
  // Cells 2, 3, 5 give 2, 5, 10; a NaN cell makes its row and the later ones NaN.
  for (int r = 0; r < rows; ++r) out[r] = sum += cells[static_cast<size_t>(r) * columns + source];
  return msg::Ok;
}

MsgCode RunningSums(const Real* cells, int rows, int columns, int source, std::vector<Real>& out) {
  try {
    return RunningSumsUnguarded(cells, rows, columns, source, out);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

}  // namespace fit
