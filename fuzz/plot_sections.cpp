// Feeds arbitrary bytes to the matrix-file reader of the multi-variable
// window, plot sections included (texts, pictures and the settings blocks
// of the 2-D and 3-D letters). Whatever it accepts must write out and read
// back to the same bytes; a refused file leaves the sections as they were.
#include "multivar/plot_sections.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/matrixfile.h"
#include "interp/funclang.h"
#include "matrix_round_trip.h"
#include "stop_after_budget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuncLang lang;
  int polls = 0;
  lang.SetStopPoll(StopAfterBudget<4>, &polls);
  DataMatrix table(lang, true);
  MatrixFileLook look;
  BivFileSections sections;
  sections.states[5].present = true;
  if (DecodeMatrixFile(data, size, look, table, &sections) > 0) return 0;
  CheckMatrixRoundTrip(lang, polls, true, look, table, sections);
  return 0;
}
