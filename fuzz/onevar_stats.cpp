// The one-variable statistics on arbitrary tables, choices, methods and
// groupings: no cell value (NaN, infinities, subnormals, the extremes of the
// reals) and no choice may crash them or read outside the table, and the
// order statistics must stay between the smallest and largest value.
#include "univariate/onevar_stats.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "fuzz_bytes.h"
#include "univariate/grouping.h"
#include "univariate/onevar_reports.h"
#include "univariate/stemplot.h"

namespace {

struct Reader : FuzzBytes {
  // Small whole numbers, halves and raw 10-byte reals, so that ties,
  // frequencies and extreme values all occur.
  Real Value() {
    const uint8_t kind = Byte();
    if (kind < 160) return static_cast<Real>(kind % 40) / (kind < 80 ? 1 : 2) - 5;
    return RawReal();
  }
};

std::string Label(int id) {
  return "s" + std::to_string(id);
}
std::string Number(Real v) {
  return FormatFixed(v, 1, 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{{data, size}};
  const int rows = in.Byte() % 40;
  const int cols = 1 + in.Byte() % 4;
  ActiveChoice choice;
  const uint8_t flags = in.Byte();
  choice.OneColumn = flags & 1;
  choice.Grouped = flags & 2;
  choice.DataColumn = static_cast<int8_t>(in.Byte());
  choice.FrequencyColumn = static_cast<int8_t>(in.Byte());
  choice.RestrictionColumn = static_cast<int8_t>(in.Byte());
  choice.RestrictionLow = in.Value();
  choice.RestrictionHigh = in.Value();
  OrderMethods methods;
  methods.Quartiles = static_cast<QuartileMethod>(in.Byte() % 4);
  methods.Quantiles = static_cast<QuantileMethod>(in.Byte() % 6);
  methods.BoxPercentage = in.Value();
  const int q = in.Byte() * 4 % 1001;
  std::vector<Real> cells(static_cast<size_t>(rows) * cols);
  for (Real& c : cells) c = in.Value();
  const CellArray table = CellArray::RowMajor(cells.data(), rows, cols);

  OneVarStats stats;
  const MsgCode code = stats.ComputeSummaryStats(table, choice, methods);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) CellActive(table, choice, r, c);
  Grouping grouping;
  ApplyDefaultGrouping(grouping, stats, code, rows);
  if (code > 0 && code != msg::NotEnoughVariation) return 0;

  const BoxRecord& box = stats.Stats.Box;
  auto inside = [&](Real v) { return v >= box.Min && v <= box.Max; };
  if (!inside(box.Q1) || !inside(box.Median) || !inside(box.Q3)) std::abort();
  const std::vector<Real> quantiles = stats.ComputeQuantiles(q, methods);
  for (size_t i = 1; i < quantiles.size(); ++i)
    if (!inside(quantiles[i])) std::abort();
  std::vector<Real> outliers;
  const BoxRecord whole = stats.ComputeBoxRecord(outliers);
  if (!inside(whole.WhiskerLow) || !inside(whole.WhiskerHigh)) std::abort();
  QuantileListText(quantiles, Number);
  OverallStatsText(stats.Stats, choice, in.Byte() % 12, Label, Number);

  if (in.Byte() & 1) {
    grouping.GroupCount = in.Byte() + in.Byte();
    grouping.ClassStart = in.Value();
    grouping.ClassEnd = in.Value();
  }
  GroupFrequencies counts;
  CountGroupFrequencies(grouping, stats, counts);
  FrequencyTableText(grouping, counts, stats.Stats.Count, in.Byte() % 12, Label);
  StemplotState stems;
  std::string text;
  MakeStemplot(stems, stats, flags & 4, flags & 8, text);
  MakeStemplot(stems, stats, flags & 4, true, text);
  return 0;
}
