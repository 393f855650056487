// Opening, sorting and summarising a file of ten million 64-bit integers as
// the integer-list window does (two passes of chunked parsing, the heap
// sort, the statistics), beside the floor: the whole file read at once,
// std::from_chars and std::sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "onevar/sortwin.h"

namespace {

constexpr long kCount = 10000000;

// The file is written on the first call only; later calls return the kept path. The fixed seed
// gives the same integers in every run.
const std::string& ListFile() {
  static const std::string path = [] {
    std::string p = "/tmp/morvanta_bench_intlist.txt";
    std::mt19937_64 gen(47);
    std::string text;
    text.reserve(static_cast<std::size_t>(kCount) * 21);
    // The longest 64-bit value takes 20 characters with its sign, so the buffer cannot run out.
    // to_chars adds no terminating zero, hence the append by range below.
    char buf[32];
    for (long i = 0; i < kCount; ++i) {
      const auto v = static_cast<std::int64_t>(gen());
      char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
      text.append(buf, end);
      text += "\r\n";
    }
    // The unnamed stream closes at the end of this statement, so the text is flushed before a
    // caller opens the path.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }();
  return path;
}

ChunkSource FileSource(std::FILE* f) {
  return
      [f](char* buf, std::size_t n) -> long { return static_cast<long>(std::fread(buf, 1, n, f)); };
}

void WindowOpenSortSummary(benchmark::State& state) {
  for (auto _ : state) {
    std::FILE* f = std::fopen(ListFile().c_str(), "rb");
    long count = 0;
    CountIntegers(kIntSigned64, FileSource(f), {}, count);
    // The counting pass moves the file position and FileSource reads from wherever it stands, so
    // the second pass needs the rewind.
    std::rewind(f);
    IntegerList list;
    ReadIntegers(kIntSigned64, FileSource(f), {}, count, list);
    std::fclose(f);
    SortList(list, true);
    IntListStats s = ComputeIntListStats(list);
    benchmark::DoNotOptimize(s.sd);
    if (list.Count() != kCount) state.SkipWithError("wrong count");
  }
}

void FloorFromCharsSort(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(ListFile(), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::int64_t> v;
    v.reserve(static_cast<std::size_t>(kCount));
    const char* p = text.data();
    const char* end = p + text.size();
    // from_chars leaves p on the carriage return after a number, and the inner loop steps over the
    // line end. After the last row that brings p to end, hence the second test.
    while (p < end) {
      while (p < end && (*p == '\r' || *p == '\n')) ++p;
      if (p >= end) break;
      std::int64_t x = 0;
      p = std::from_chars(p, end, x).ptr;
      v.push_back(x);
    }
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
    if (static_cast<long>(v.size()) != kCount) state.SkipWithError("wrong count");
  }
}

// Initialised before main runs, which keeps the making of the file out of both timings.
const bool kReady = !ListFile().empty();

}  // namespace

BENCHMARK(FloorFromCharsSort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WindowOpenSortSummary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
