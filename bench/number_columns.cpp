// What winrun's --data costs on a file one value past the data table's
// limit (2^24 - 31 lines of one number): read in 64 KiB pieces through the
// column reader, which refuses it as soon as the limit is passed. Its floor,
// in the same run: the same pieces scanned for line ends, the least any
// reader of the text does. The counter "held_MiB" is the memory the
// columns hold when the reader stops: bounded by the limit, not the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "univariate/plotinputs.h"

namespace {

constexpr std::int64_t kLines = (std::int64_t{1} << 24) - 32 + 1;
constexpr std::size_t kPiece = 1 << 16;

const std::string& Text() {
  static const std::string text = [] {
    std::string t;
    t.reserve(static_cast<std::size_t>(kLines) * 2);
    for (std::int64_t i = 0; i < kLines; ++i) t += "1\n";
    return t;
  }();
  return text;
}

void ReaderRefusesPastTheLimit(benchmark::State& state) {
  const std::string& text = Text();
  double held = 0;
  for (auto _ : state) {
    std::vector<std::vector<Real>> columns;
    NumberColumnsReader reader(columns);
    bool ok = true;
    for (std::size_t at = 0; ok && at < text.size(); at += kPiece)
      ok = reader.Feed(std::string_view(text).substr(at, kPiece));
    if (ok) ok = reader.Finish();
    if (ok) state.SkipWithError("a table past the limit was taken");
    held = 0;
    for (const auto& c : columns) held += static_cast<double>(c.capacity() * sizeof(Real));
    benchmark::DoNotOptimize(columns.data());
  }
  state.counters["held_MiB"] = held / (1 << 20);
}

void FloorScanForLineEnds(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    std::int64_t lines = 0;
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      const std::string_view piece = std::string_view(text).substr(at, kPiece);
      lines += std::count(piece.begin(), piece.end(), '\n');
    }
    benchmark::DoNotOptimize(lines);
  }
}

}  // namespace

BENCHMARK(ReaderRefusesPastTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorScanForLineEnds)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
