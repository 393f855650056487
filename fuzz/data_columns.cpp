// winrun's --data reader over any bytes: read whole, and fed in random
// pieces through the text decoder (the pieces split anywhere, a UTF-16
// character or a CR LF among them), it gives the same columns or the same
// refusal; and what it takes is what the data window's text input makes of
// the same text: row by row, the row's numbers start the table's row and
// zeros fill the rest, and each column holds the numbers of the rows that
// reach it, in order (the table's zeros are no part of a column).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/msgcodes.h"
#include "core/textinput.h"
#include "datamatrix/matrixtext.h"
#include "interp/funclang.h"
#include "univariate/plotinputs.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

using Columns = std::vector<std::vector<Real>>;

struct Reading {
  bool decoded = true;  // false: a NUL with text after it
  bool ok = false;
  std::string error;
  Columns columns;
};

// The bytes through the decoder into the reader, the pieces' sizes drawn
// from seed (0: whole).
Reading Read(std::string_view bytes, std::uint32_t seed) {
  Reading r;
  InputTextDecoder decoder;
  NumberColumnsReader reader(r.columns);
  const auto nextSize = [&seed]() -> std::size_t {
    seed = seed * 1664525u + 1013904223u;
    // Mostly small pieces, now and then a large one.
    return (seed >> 28) == 0 ? 1 + (seed >> 8) % 70000 : 1 + (seed >> 8) % 9;
  };
  std::string text;
  std::size_t at = 0;
  bool fed = true;
  while (fed && at < bytes.size()) {
    const std::size_t n = seed == 0 ? bytes.size() : nextSize();
    text.clear();
    r.decoded = decoder.Feed(bytes.substr(at, n), text);
    at += n;
    if (!r.decoded) return r;
    // The decoded text too goes to the reader in pieces of its own.
    for (std::size_t k = 0; fed && k < text.size();) {
      const std::size_t m = seed == 0 ? text.size() : nextSize();
      fed = reader.Feed(std::string_view(text).substr(k, m));
      k += m;
    }
  }
  if (fed) {
    text.clear();
    r.decoded = decoder.Finish(text);
    if (!r.decoded) return r;
    fed = reader.Feed(text) && reader.Finish();
  }
  r.ok = fed;
  r.error = reader.Error();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  std::uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) seed = seed << 8 | data[i];
  seed |= 1;  // never whole
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);

  const Reading whole = Read(bytes, 0);
  const Reading pieces = Read(bytes, seed);
  Check(whole.decoded == pieces.decoded);
  if (!whole.decoded) return 0;
  Check(whole.ok == pieces.ok && whole.error == pieces.error && whole.columns == pieces.columns);

  // The data window's text input on the decoded text.
  std::string text(bytes);
  Check(DecodeInputText(text));
  FuncLang lang;
  ParsedMatrix table;
  const MsgCode code = ParseMatrixText(text, lang, true, table);
  if (!whole.ok) {
    Check(whole.error == "too large" && code == msg::TooLarge);
    return 0;
  }
  if (whole.columns.empty()) {
    Check(code == msg::Inconsistent);
    return 0;
  }
  Check(code == msg::Ok);
  Check(table.cols == static_cast<int>(whole.columns.size()));
  // How many numbers each row holds, by the scanner every reader uses.
  struct RowLengths final : MatrixTextScanner::Sink {
    std::vector<std::size_t> lengths;
    bool Number(Real, bool firstInRow) override {
      if (firstInRow) lengths.push_back(0);
      ++lengths.back();
      return true;
    }
  } rows;
  FuncLang rowLang;
  MatrixTextScanner scanner(rowLang, rows);
  scanner.Feed(text);
  scanner.Finish();
  Check(rows.lengths.size() == static_cast<std::size_t>(table.rows));
  std::vector<std::size_t> taken(whole.columns.size(), 0);
  for (int r = 0; r < table.rows; ++r)
    for (int c = 0; c < table.cols; ++c) {
      const Real cell =
          table.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(table.cols) +
                      static_cast<std::size_t>(c)];
      const std::size_t k = static_cast<std::size_t>(c);
      if (k >= rows.lengths[static_cast<std::size_t>(r)]) {
        Check(cell == 0);
        continue;
      }
      Check(taken[k] < whole.columns[k].size() && whole.columns[k][taken[k]++] == cell);
    }
  for (std::size_t k = 0; k < taken.size(); ++k) Check(taken[k] == whole.columns[k].size());
  return 0;
}
