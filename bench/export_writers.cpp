// An SVG and an EPS file of 10^5 markers written through the writers,
// each beside writing the same bytes to the same file with one fwrite (the
// floor: what the disk and the C library cost without any formatting).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "bench_window.h"
#include "export/epssink.h"
#include "export/svgsink.h"
#include "offscreen_main.h"
#include "platform/draw_qt.h"

namespace {

constexpr int kCount = 100000;

const std::vector<Point2>& Marks() {
  static const std::vector<Point2> marks = [] {
    std::vector<Point2> m;
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> u(-4.9, 4.9);
    for (int i = 0; i < kCount; ++i) m.push_back({u(gen), u(gen) * 0.75});
    return m;
  }();
  return marks;
}

std::string FilePath() {
  return "/tmp/bench_export_writers_" + std::to_string(::getpid());
}

// Returns false when the file could not be written whole. The page writer
// puts header, body and footer one after the other, as here.
bool WriteFile(std::initializer_list<const std::string*> parts) {
  std::FILE* f = std::fopen(FilePath().c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const std::string* s : parts)
    ok = ok && std::fwrite(s->data(), 1, s->size(), f) == s->size();
  return std::fclose(f) == 0 && ok;
}

// The page body; the header and footer are the window's.
std::string SvgBody(BenchWin& w) {
  w.MakeSvgHeader(1, kWidth, kHeight);
  std::string body;
  SvgSink sink(w.exportView, body);
  for (int i = 0; i < kCount; ++i)
    sink.SvgMarkerWorld(Marks()[i], i % 13, 3, w.PaletteColor(1 + i % 8));
  return body;
}

std::string EpsBody(BenchWin& w) {
  w.MakeEpsHeader(1);
  std::string body;
  EpsSink sink(w.exportView, body);
  for (int i = 0; i < kCount; ++i) sink.EpsMarker(Marks()[i], i % 13, 3, w.PaletteColor(1 + i % 8));
  return body;
}

void SvgWriter(benchmark::State& state) {
  BenchWin w;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string body = SvgBody(w);
    if (!WriteFile({&w.svgHeader, &body, &w.svgFooter}))
      state.SkipWithError("cannot write the file");
    bytes = w.svgHeader.size() + body.size() + w.svgFooter.size();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MB"] = bytes / 1e6;
}

void SvgFwriteFloor(benchmark::State& state) {
  BenchWin w;
  const std::string body = SvgBody(w);
  const std::string file = w.svgHeader + body + w.svgFooter;
  for (auto _ : state)
    if (!WriteFile({&file})) state.SkipWithError("cannot write the file");
  state.SetBytesProcessed(state.iterations() * file.size());
}

void EpsWriter(benchmark::State& state) {
  BenchWin w;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string body = EpsBody(w);
    if (!WriteFile({&w.epsHeader, &body, &w.epsFooter}))
      state.SkipWithError("cannot write the file");
    bytes = w.epsHeader.size() + body.size() + w.epsFooter.size();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MB"] = bytes / 1e6;
}

void EpsFwriteFloor(benchmark::State& state) {
  BenchWin w;
  const std::string body = EpsBody(w);
  const std::string file = w.epsHeader + body + w.epsFooter;
  for (auto _ : state)
    if (!WriteFile({&file})) state.SkipWithError("cannot write the file");
  state.SetBytesProcessed(state.iterations() * file.size());
}

BENCHMARK(SvgWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(SvgFwriteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(EpsWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(EpsFwriteFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = RunOffscreenBenchmarks(argc, argv);
  std::remove(FilePath().c_str());
  return rc;
}
