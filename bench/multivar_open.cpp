// Opening a multi-variable matrix file of 10^6 rows × 3 columns in the
// multi-variable data window (File > Open's LoadFile), beside its floor in
// the same run: the file read in one plain read and its cells decoded
// into extended reals. Compare medians; the window's memory is measured
// from outside (peak resident size of a start with and without the file).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/random.h"
#include "data/matrixfile.h"
#include "interp/funclang.h"
#include "multivar/tbivwin.h"
#include "offscreen_main.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kCols = 3;

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/morvanta_bench_" + name;
}

// Two files of different random data, so that each open is a change.
const std::vector<std::string>& Files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    FuncLang lang;
    for (int i = 0; i < 2; ++i) {
      DataMatrix t(lang, true);
      SeedRandom(100 + i);
      FillParams uniform;
      uniform.mode = 1;
      uniform.lower = -100;
      uniform.upper = 100;
      t.NewMatrix(kRows, kCols, uniform);
      const std::vector<std::uint8_t> bytes = EncodeMatrixFile(MatrixFileLook{}, t);
      out.push_back(TempPath("multivar" + std::to_string(i) + ".fma"));
      std::FILE* f = std::fopen(out.back().c_str(), "wb");
      if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
          std::fclose(f) != 0)
        std::abort();
    }
    return out;
  }();
  return files;
}

void OpenInWindow(benchmark::State& state) {
  const std::vector<std::string>& files = Files();
  auto* w = new TBivWin(nullptr, "bench.fma");
  w->readFlag = false;
  w->writeFlag = false;
  w->Create();
  std::size_t k = 0;
  for (auto _ : state) {
    w->SetFileName(files[k++ % files.size()]);
    if (w->LoadFile() > 0) state.SkipWithError("the file was refused");
    benchmark::DoNotOptimize(w->Table().Cells().data());
  }
  w->Destroy();
  delete w;
}

// The floor decodes the file's last rows × columns 10-byte fields: the
// same work as decoding the cells, wherever the header ends.
void ReadAndDecodeFloor(benchmark::State& state) {
  const std::vector<std::string>& files = Files();
  std::size_t k = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(files[k++ % files.size()].c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) state.SkipWithError("read");
    std::fclose(f);
    const std::size_t cells = std::size_t{kRows} * kCols;
    std::vector<Real> values(cells);
    const std::uint8_t* from = bytes.data() + (bytes.size() - cells * 10);
    for (std::size_t i = 0; i < cells; ++i, from += 10) std::memcpy(&values[i], from, 10);
    benchmark::DoNotOptimize(values.data());
  }
}

}  // namespace

BENCHMARK(OpenInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndDecodeFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
