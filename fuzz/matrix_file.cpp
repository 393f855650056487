// Feeds arbitrary bytes to the matrix-file reader, as a one- and as a
// multi-variable table. Whatever it accepts must write out and read back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/matrixfile.h"
#include "interp/funclang.h"
#include "stop_after_budget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuncLang lang;
  int polls = 0;
  lang.SetStopPoll(StopAfterBudget<4>, &polls);
  for (const bool multi : {false, true}) {
    DataMatrix table(lang, multi);
    MatrixFileLook look;
    if (DecodeMatrixFile(data, size, look, table) > 0) continue;
    const std::vector<std::uint8_t> once = EncodeMatrixFile(look, table);
    DataMatrix again(lang, multi);
    MatrixFileLook lookAgain;
    polls = 0;
    if (DecodeMatrixFile(once.data(), once.size(), lookAgain, again) > 0) std::abort();
    if (EncodeMatrixFile(lookAgain, again) != once) std::abort();
  }
  return 0;
}
