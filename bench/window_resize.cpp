// A 2-D plot window of 1000 rows grown from 800 x 600 to 3840 x 2160 and
// painted once at the new size (its layers sized, its picture drawn, the
// screen copy done), as when a user maximises it on a 4K screen. The resize
// goes in by the window's own entry point and reaches the window as the
// resize event of a user's drag does. The shrink back between runs is not
// timed. GrowPlotWindowTo4K is the window grown again and again (its
// layers keep their memory); FirstGrowOfANewPlotWindow is a new window's
// first grow, whose new layers' memory must come from the system. The
// anchor, in the same run, is the least such a resize costs: one 3840 x 2160
// image made, filled and copied once onto another with QPainter.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <random>
#include <vector>

#include "multivar/tbivwin.h"
#include "multivar/tscat2win.h"
#include "offscreen_main.h"
#include "platform/app.h"

namespace {

constexpr int kRows = 1000;
constexpr int kBigWidth = 3840;
constexpr int kBigHeight = 2160;

struct Plot {
  TBivWin* owner;
  TScat2Win* w = nullptr;
  Plot() : owner(new TBivWin(nullptr, "bench.fma")) {
    owner->readFlag = false;
    owner->writeFlag = false;
    owner->Create();
    std::mt19937_64 gen(3);
    std::normal_distribution<double> u(0, 1);
    std::vector<Real> cells;
    for (int i = 0; i < kRows; ++i) {
      const Real x = u(gen);
      cells.insert(cells.end(), {x, x + u(gen)});
    }
    owner->Table().Assign(kRows, 2, cells, {});
    owner->Table().SetDefaultHeadings();
    auto inv = std::make_unique<ScatterInventory>();
    inv->Init();
    inv->AddPlot(0, 1, -1, -1, 0, 1);
    owner->Table().plots[0] = std::move(inv);
    owner->OpenScatter2Plot(0, true);
    w = owner->PlotWindows[0];
  }
  ~Plot() {
    owner->modified = false;
    owner->Destroy();
    delete owner;
  }
  void SizeAndPaint(int width, int height) {
    w->MoveWindow(0, 0, width, height);
    ui::ProcessPendingEvents();
    w->UpdateWindow();
    ui::ProcessPendingEvents();
  }
};

void GrowPlotWindowTo4K(benchmark::State& state) {
  Plot plot;
  for (auto _ : state) {
    state.PauseTiming();
    plot.SizeAndPaint(800, 600);
    state.ResumeTiming();
    plot.SizeAndPaint(kBigWidth, kBigHeight);
  }
  if (plot.w->drawWidth < kBigWidth / 2) state.SkipWithError("the window did not grow");
}

void FirstGrowOfANewPlotWindow(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto plot = std::make_unique<Plot>();
    plot->SizeAndPaint(800, 600);
    state.ResumeTiming();
    plot->SizeAndPaint(kBigWidth, kBigHeight);
    state.PauseTiming();
    if (plot->w->drawWidth < kBigWidth / 2) state.SkipWithError("the window did not grow");
    plot.reset();
    ui::ProcessPendingEvents();
    state.ResumeTiming();
  }
}

void BareImageFillAndCopy(benchmark::State& state) {
  QImage screen(kBigWidth, kBigHeight, QImage::Format_RGB32);
  screen.fill(Qt::black);
  for (auto _ : state) {
    QImage layer(kBigWidth, kBigHeight, QImage::Format_RGB32);
    layer.fill(Qt::white);
    QPainter p(&screen);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, layer);
  }
}

// The warm-up leaves out the first grow, which FirstGrowOfANewPlotWindow times.
BENCHMARK(GrowPlotWindowTo4K)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);
BENCHMARK(FirstGrowOfANewPlotWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BareImageFillAndCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
