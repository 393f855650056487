// A single cell edit in a one-variable window of a million cells: the window
// follows the edit by moving one value in its sorted data, beside the full
// computation (extraction, sort, statistics) that a change of the whole
// table takes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "offscreen_main.h"
#include "onevar/tuniwin.h"
#include "platform/draw_qt.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCols = 1000;

TUniWin* MillionCellWindow() {
  static TUniWin* w = [] {
    auto* win = new TUniWin(nullptr, "bench.fma", kRows, kCols, 0, 100);
    win->readFlag = false;
    win->writeFlag = false;
    win->fill.mode = 1;
    win->Create();
    win->NewMatrix(kRows, kCols);
    win->UpdateValues();
    return win;
  }();
  return w;
}

void CellEditInWindow(benchmark::State& state) {
  TUniWin* w = MillionCellWindow();
  Real values[2] = {-5, 250};
  int k = 0;
  for (auto _ : state) {
    w->Table().EditCell(123, 456, values[k ^= 1], 0);
    w->CellChanged(123, 456);
    benchmark::DoNotOptimize(w->Stats().Box.Median);
  }
  state.counters["undo steps"] = static_cast<double>(w->Table().UndoDepth());
  w->Table().ClearUndo();
}

void FullComputationInWindow(benchmark::State& state) {
  TUniWin* w = MillionCellWindow();
  for (auto _ : state) {
    w->ComputeSummaryStats();
    benchmark::DoNotOptimize(w->Stats().Box.Median);
  }
}

}  // namespace

BENCHMARK(CellEditInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(FullComputationInWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
