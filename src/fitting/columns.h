#pragma once
// New columns made from others: a formula over letters bound to columns
// (read at row offsets) and the running sum of a column. Both compute into
// a buffer of their own, so a failed evaluation leaves the table as it was
// and names the row that failed.
// Calls that return a message code give msg::LowMemory when their work
// space cannot be had, with nothing of the caller's changed.
#include <array>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"

class FuncLang;
class LangProgram;

namespace fit {

// Where each letter A..Z (index 1..26) reads: its source column and row
// offset (row r reads row r + offset of the source; outside the table it
// reads 0). I is the row number from 1, whatever it is bound to. Rows
// before firstRow hold 0.
struct FormulaBindings {
  std::array<int, 27> sourceColumns{};
  std::array<int, 27> rowOffsets{};
  int firstRow = 0;
};

// The column a formula gives on a row-major table: Ok with `out` filled
// (rows values); msg::CannotUnderstand with *failedRow the first row (from
// 0) where the value is undefined; msg::Stopped when the language's stop
// poll ended it. `out` is untouched on failure. The letter values are
// restored afterwards.
MsgCode FormulaColumn(FuncLang& lang, LangProgram& program, const FormulaBindings& bindings,
                      const Real* cells, int rows, int columns, std::vector<Real>& out,
                      int* failedRow);

// The running sums of column `source`: msg::OutOfBounds outside the table.
MsgCode RunningSums(const Real* cells, int rows, int columns, int source, std::vector<Real>& out);

}  // namespace fit
