// Feeds arbitrary text to the table's text input. What it accepts must fit
// the table it describes, and replace and restore a table through undo.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "datamatrix/datamatrix.h"
#include "datamatrix/matrixtext.h"
#include "interp/funclang.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuncLang lang;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ParsedMatrix parsed;
  if (ParseMatrixText(text, lang, size % 2 == 1, parsed) != 0) return 0;
  if (parsed.rows < 1 || parsed.cols < 1 ||
      parsed.cells.size() != static_cast<std::size_t>(parsed.rows) * parsed.cols ||
      parsed.records.size() != static_cast<std::size_t>(parsed.cols))
    std::abort();
  DataMatrix table(lang, false);
  table.ReplaceFromText(parsed.rows, parsed.cols, parsed.cells, parsed.records);
  MsgCode code = 0;
  MatrixTextReport(table, 10, 4, code);
  TeXOptions o;
  o.mode = TeXMode::TeXTable;
  MatrixTeX(table, o);
  if (!table.Undo() || table.Rows() != 1 || table.Cols() != 1) std::abort();
  return 0;
}
