// The data table's heavy paths on 10^6 cells: opening and saving a matrix
// file, recomputing a formula column and sorting by a column. Each runs
// beside its floor: the same bytes read or written with plain buffered
// I/O, the same formula as a compiled loop, the same rows ordered by
// std::sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "core/random.h"
#include "data/matrixfile.h"
#include "datamatrix/matrixtext.h"
#include "interp/funclang.h"
#include "platform/files.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;  // 10^6 cells

// Puts the benchmark's files under TMPDIR when it is set, else under /tmp. Each caller passes its
// own name, so the save cases never overwrite the file that the open case reads.
std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/morvanta_bench_" + name;
}

// Reseeds before each fill, so that tables of one shape start from the same random state whichever
// benchmarks ran before. The cases and their floors rely on this to work on like data.
void FillTable(DataMatrix& t, int rows, int cols) {
  SeedRandom(12345);
  FillParams uniform;
  uniform.mode = 1;
  uniform.lower = -100;
  uniform.upper = 100;
  t.NewMatrix(rows, cols, uniform);
}

// Encodes the table once and keeps the bytes for the whole run; the table itself goes when the
// lambda returns. The other cases also take their byte count from here.
const std::vector<std::uint8_t>& FileBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    FuncLang lang;
    DataMatrix t(lang, true);
    FillTable(t, kRows, kCols);
    return EncodeMatrixFile(MatrixFileLook{}, t);
  }();
  return bytes;
}

const std::string& FilePath() {
  static const std::string path = [] {
    const std::string p = TempPath("open.fma");
    const auto& b = FileBytes();
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

// The whole file in one buffered read.
std::vector<std::uint8_t> ReadPlain(const std::string& path) {
  // The size comes from seeking to the end, so the position must go back to the start before the
  // read. A short read returns an empty vector instead of partial data.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
  std::fclose(f);
  return bytes;
}

void OpenMatrixFile(benchmark::State& state) {
  FuncLang lang;
  FilePath();  // made once, outside the timing
  for (auto _ : state) {
    const std::vector<std::uint8_t> bytes = ReadPlain(FilePath());
    // A new table each round, so no decode starts from the cells of the one before; making and
    // destroying it is part of the time.
    DataMatrix t(lang, true);
    MatrixFileLook look;
    if (DecodeMatrixFile(bytes.data(), bytes.size(), look, t) > 0) state.SkipWithError("refused");
    benchmark::DoNotOptimize(t.Cells().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(FileBytes().size()));
}

void ReadSameBytesPlain(benchmark::State& state) {
  FilePath();
  // The temporary vector lives until the end of the full expression, so its pointer is still valid
  // inside DoNotOptimize.
  for (auto _ : state) benchmark::DoNotOptimize(ReadPlain(FilePath()).data());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(FileBytes().size()));
}

void SaveMatrixFile(benchmark::State& state) {
  FuncLang lang;
  DataMatrix t(lang, true);
  FillTable(t, kRows, kCols);
  const std::string path = TempPath("save.fma");
  for (auto _ : state) {
    // Encoding is timed together with the write; EncodeMatrixFileBytes times it alone, and the
    // difference is the cost of the file.
    const std::vector<std::uint8_t> bytes = EncodeMatrixFile(MatrixFileLook{}, t);
    if (!ui::WriteFileAtomic(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
      state.SkipWithError("save failed");
  }
  std::remove(path.c_str());
  // FileBytes encodes a table of the same shape and seed, so its size stands for the bytes saved
  // in each round.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(FileBytes().size()));
}

// The bytes alone, without the file: what the save adds to the platform's
// atomic write.
void EncodeMatrixFileBytes(benchmark::State& state) {
  FuncLang lang;
  DataMatrix t(lang, true);
  FillTable(t, kRows, kCols);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeMatrixFile(MatrixFileLook{}, t).data());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(FileBytes().size()));
}

void WriteSameBytesPlain(benchmark::State& state) {
  const auto& bytes = FileBytes();
  const std::string path = TempPath("plain.fma");
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // fclose writes out what is still buffered, so it belongs in the timing, and a failure of that
    // last write shows only in its result.
    if (std::fclose(f) != 0) state.SkipWithError("write failed");
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

constexpr int kFormulaRows = 1000000;

// Column 1 = 2*A + B, A the value of column 0 in the same row and B the
// one in the row above.
void RecalcFormulaColumn(benchmark::State& state) {
  FuncLang lang;
  DataMatrix t(lang, true);
  FillTable(t, kFormulaRows, 2);
  t.SetFormula(1, "2*A+B");
  // Variable slots count from 1 for A, so 'B' - 64 is slot 2. B reads the same column as A and
  // differs only by the row offset set next.
  t.Record(1).sourceColumns['B' - 64] = 0;
  t.Record(1).rowOffsets['B' - 64] = -1;
  for (auto _ : state) benchmark::DoNotOptimize(t.RecalcColumn(1));
  state.SetItemsProcessed(state.iterations() * kFormulaRows);
}

void RecalcPlainLoop(benchmark::State& state) {
  FuncLang lang;
  DataMatrix t(lang, true);
  FillTable(t, kFormulaRows, 2);
  // Works on a copy of the row-major cells, where row r holds 2r and 2r + 1. Only column 1 is
  // written, so every round computes the same values. The first row has no row above and adds 0: a
  // column 0 starting 5, 7 gives 10, then 2*7 + 5 = 19.
  std::vector<Real> cells = t.Cells();
  for (auto _ : state) {
    for (int r = 0; r < kFormulaRows; ++r)
      cells[2 * r + 1] = 2 * cells[2 * r] + (r > 0 ? cells[2 * (r - 1)] : 0);
    benchmark::DoNotOptimize(cells.data());
  }
  state.SetItemsProcessed(state.iterations() * kFormulaRows);
}

constexpr int kSortRows = 1000000;

void SortByColumn(benchmark::State& state) {
  FuncLang lang;
  DataMatrix source(lang, true);
  FillTable(source, kSortRows, 2);
  DataMatrix t(lang, true);
  for (auto _ : state) {
    // The sort changes t, so each round first gets the unsorted rows back, with the clock stopped.
    // Without this, later rounds would time the sorting of rows already in order.
    state.PauseTiming();
    t.Assign(kSortRows, 2, source.Cells(), source.Records());
    state.ResumeTiming();
    t.SortByColumn(1);
  }
  state.SetItemsProcessed(state.iterations() * kSortRows);
}

void StdSortRows(benchmark::State& state) {
  FuncLang lang;
  DataMatrix source(lang, true);
  FillTable(source, kSortRows, 2);
  std::vector<Real> out(source.Cells().size());
  std::vector<int> order(kSortRows);
  for (auto _ : state) {
    const std::vector<Real>& in = source.Cells();
    // Sorts row numbers by the value in column 1 and leaves the source alone. The numbers must be
    // reset each round, since order still holds the last result.
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return in[2 * a + 1] < in[2 * b + 1]; });
    // order[i] is the source row that belongs at place i: if order[0] is 7, cells 14 and 15 go to
    // 0 and 1.
    for (int i = 0; i < kSortRows; ++i) {
      out[2 * i] = in[2 * order[i]];
      out[2 * i + 1] = in[2 * order[i] + 1];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kSortRows);
}


// Reading a text of numbers into a data window (rows × columns given as
// the arguments), beside a plain strtold scan of the same text into a
// vector of extended reals.
const std::string& NumberText(int rows, int cols) {
  // One text is kept for tables of up to two columns and one for wider ones. The row count and
  // exact width are not part of the choice, so a further shape sharing a slot would get the text
  // built first; it needs a slot of its own.
  static std::string texts[2];
  std::string& text = texts[cols > 2 ? 1 : 0];
  if (text.empty()) {
    SeedRandom(777);
    char cell[40];
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        // Shifts the draw to give both signs and scales it by column, from 1 up to 10^4 and round
        // again. In column 7 the factor is 10^2, so a draw of 0.8 becomes 50.000000.
        const double v = (RandomReal(0, 1) - 0.3) * std::pow(10.0, c % 5);
        std::snprintf(cell, sizeof cell, c == 0 ? "%.6f" : "\t%.6f", v);
        text += cell;
      }
      text += "\r\n";
    }
  }
  return text;
}

void ReadNumberText(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
  const std::string& text = NumberText(rows, cols);
  FuncLang lang;
  DataMatrix t(lang, true);
  for (auto _ : state) {
    ParsedMatrix parsed;
    if (ParseMatrixText(text, lang, true, parsed) != msg::Ok) state.SkipWithError("refused");
    // The cells and records are moved out of parsed, which is declared inside the loop so that
    // each round parses into an empty one.
    t.ReplaceFromText(parsed.rows, parsed.cols, std::move(parsed.cells),
                      std::move(parsed.records));
    benchmark::DoNotOptimize(t.Cells().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void StrtoldScan(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
  const std::string& text = NumberText(rows, cols);
  for (auto _ : state) {
    std::vector<Real> values;
    const char* p = text.c_str();
    // strtold skips the tabs and line ends before a number by itself. At the end of the text it
    // converts nothing and sets end back to p, which stops the scan. The vector grows as it goes,
    // and that is timed too.
    for (;;) {
      char* end = nullptr;
      const Real v = std::strtold(p, &end);
      if (end == p) break;
      values.push_back(v);
      p = end;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(OpenMatrixFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSameBytesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveMatrixFile)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeMatrixFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteSameBytesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(RecalcFormulaColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(RecalcPlainLoop)->Unit(benchmark::kMillisecond);
// The arguments are rows, then columns: 200,000 and 1,100,000 numbers. The two widths fall on
// either side of the test in NumberText, so each has its own text.
BENCHMARK(ReadNumberText)->Args({100000, 2})->Args({100000, 11})->Unit(benchmark::kMillisecond);
BENCHMARK(StrtoldScan)->Args({100000, 2})->Args({100000, 11})->Unit(benchmark::kMillisecond);
BENCHMARK(SortByColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortRows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
