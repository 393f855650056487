// Feeds arbitrary bytes to the matrix-file reader of the one-variable data
// window with its display sections (the texts, pictures and placements of
// the histogram, box plot, time plot and pie chart). Whatever it accepts
// must write out and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/matrixfile.h"
#include "interp/funclang.h"
#include "matrix_round_trip.h"
#include "onevar/onevar_file.h"
#include "stop_after_budget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuncLang lang;
  int polls = 0;
  lang.SetStopPoll(StopAfterBudget<4>, &polls);
  DataMatrix table(lang, false);
  MatrixFileLook look;
  OneVarFileSections sections;
  if (DecodeMatrixFile(data, size, look, table, &sections) > 0) return 0;
  if (sections.placementsRead != 0 && sections.placementsRead != 3 && sections.placementsRead != 4)
    std::abort();
  CheckMatrixRoundTrip(lang, polls, false, look, table, sections);
  return 0;
}
