// What a user waits for with a large data set: a one-variable matrix file of
// 10^6 cells opened in the one-variable window (File > Open's LoadFile),
// then Calc > Overall and Calc > Quantiles. Its floor, in the same run, is
// the least such work can take: the file read with plain buffered I/O, its
// cells decoded, the values sorted once with std::sort and summed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/matrixfile.h"
#include "interp/funclang.h"
#include "offscreen_main.h"
#include "onevar/tuniwin.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCols = 1000;

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/morvanta_bench_" + name;
}

TUniWin* NewWindow() {
  auto* w = new TUniWin(nullptr, "bench.fma", kRows, kCols, 0, 100);
  w->readFlag = false;
  w->writeFlag = false;
  w->fill.mode = 1;
  w->Create();
  return w;
}

// Two files of different random data, so that each open is a change of
// the data (a window that opens the file it shows may keep its order).
const std::vector<std::string>& Files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    TUniWin* w = NewWindow();
    for (int i = 0; i < 2; ++i) {
      w->NewMatrix(kRows, kCols);
      out.push_back(TempPath("onevar" + std::to_string(i) + ".fma"));
      w->SetFileName(out.back());
      if (!w->WriteFile()) std::abort();
    }
    w->Destroy();
    delete w;
    return out;
  }();
  return files;
}

void OpenOverallQuantilesInWindow(benchmark::State& state) {
  const std::vector<std::string>& files = Files();
  TUniWin* w = NewWindow();
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(ui::kIdOk); });
  std::size_t k = 0;
  const std::int64_t sortsBefore = w->data.SortCount();
  for (auto _ : state) {
    w->SetFileName(files[k++ % files.size()]);
    if (w->LoadFile() > 0) state.SkipWithError("the file was refused");
    w->DispatchCommand(kCmOverall);
    w->DispatchCommand(kCmQuantiles);
    benchmark::DoNotOptimize(w->Stats().Box.Median);
  }
  state.counters["sorts per open"] = static_cast<double>(w->data.SortCount() - sortsBefore) /
                                     static_cast<double>(state.iterations());
  ui::Dialog::SetModalHook({});
  w->Destroy();
  delete w;
}

void Floor(benchmark::State& state) {
  const std::vector<std::string>& files = Files();
  FuncLang lang;
  std::size_t k = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(files[k++ % files.size()].c_str(), "rb");
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
      bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    DataMatrix table(lang, false);
    MatrixFileLook look;
    MatrixFileSections skip;
    // The window's own sections are not the floor's: a decode that stops
    // at them still has every cell.
    if (DecodeMatrixFile(bytes.data(), bytes.size(), look, table, &skip) > 0 ||
        table.Cells().empty()) {
      state.SkipWithError("the file was refused");
      break;
    }
    std::vector<Real> values = table.Cells();
    std::sort(values.begin(), values.end());
    Real sum = 0, squares = 0;
    for (Real v : values) sum += v;
    const Real mean = sum / static_cast<Real>(values.size());
    for (Real v : values) squares += (v - mean) * (v - mean);
    benchmark::DoNotOptimize(values[values.size() / 2]);
    benchmark::DoNotOptimize(squares);
  }
}

}  // namespace

BENCHMARK(OpenOverallQuantilesInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
