// Rotating a 3-D scatter plot of 10^5 points through its window: each frame
// turns the observer (View > Rotate > Turn) and draws the whole picture at
// 800 x 600 into an off-screen bitmap, as the window's cached layer is
// drawn. The case shows the fitted plane with its residual lines (the
// hidden-line rules settle most of each line a whole stretch at a time,
// and test one by one only the samples next to where hiding changes); the
// other case, in the same run, draws the same points with the box alone.
// Run with --benchmark_repetitions and random interleaving on a loaded
// machine, and compare medians.
// Frames per second are the "fps" counter; the ratio of the two is the
// price of the surface and the residual lines. The anchor of both,
// BareQPainterPoints, draws the same points as the window projects them
// (one frame's pixels, computed once) with QPainter's own ellipse, one pen
// and brush for all, onto an image of the same size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "multivar/tbivwin.h"
#include "multivar/tscat3win.h"
#include "offscreen_main.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/draw_qt.h"

namespace {

constexpr int kRows = 100000;

struct Plot {
  TBivWin* owner;
  TScat3Win* w = nullptr;

  Plot(bool surface) : owner(new TBivWin(nullptr, "bench.fma")) {
    owner->readFlag = false;
    owner->writeFlag = false;
    owner->Create();
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> u(-3, 3);
    std::normal_distribution<double> noise(0, 0.5);
    std::vector<Real> cells;
    cells.reserve(3 * kRows);
    for (int i = 0; i < kRows; ++i) {
      const Real x = u(gen), y = u(gen);
      cells.insert(cells.end(), {x, y, 1 + 0.5L * x - 0.25L * y + noise(gen)});
    }
    owner->Table().Assign(kRows, 3, cells, {});
    owner->Table().SetDefaultHeadings();
    auto inv = std::make_unique<ScatterInventory>();
    inv->Init();
    inv->AddPlot(0, 1, 2, -1, 0, 1);
    inv->SetActivePlot(0);
    owner->Table().plots[kPlotLetters] = std::move(inv);
    w = new TScat3Win(nullptr, owner, "bench", owner->Table().plots[kPlotLetters].get(), 0);
    owner->Plot3Windows[0] = w;
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
    w->MoveWindow(0, 0, 820, 660);
    ui::ProcessPendingEvents();
    w->Recompute();
    if (surface) {
      w->DispatchCommand(cm3::ShowSurface);
      w->DispatchCommand(cm3::ShowResiduals);
    }
  }
  ~Plot() {
    owner->Plot3Windows[0] = nullptr;
    w->Destroy();
    delete w;
    owner->Destroy();
    delete owner;
  }
};

void Rotate(benchmark::State& state, bool surface) {
  Plot plot(surface);
  plot.w->drawWidth = 800;
  plot.w->drawHeight = 600;
  ui::Bitmap bitmap(800, 600);
  ui::BitmapDC dc(bitmap);
  // The window has drawn its picture once when shown, before any turn.
  plot.w->DrawPicture(dc);
  for (auto _ : state) {
    plot.w->DispatchCommand(cm3::Turn);
    plot.w->DrawPicture(dc);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (plot.w->DrawingStopped) state.SkipWithError("the drawing was stopped");
}

void RotateSurfaceAndResiduals(benchmark::State& state) {
  Rotate(state, true);
}
void RotatePlainPoints(benchmark::State& state) {
  Rotate(state, false);
}

void BareQPainterPoints(benchmark::State& state) {
  Plot plot(false);
  plot.w->drawWidth = 800;
  plot.w->drawHeight = 600;
  std::vector<QRect> boxes;
  const int s = plot.w->bulletSize;
  for (const Primitive& p : plot.w->BuildScene().Items) {
    if (p.kind != PrimitiveKind::Marker || p.role != PrimitiveRole::Point) continue;
    ui::Point px;
    plot.w->WorldToPixel(p.a, px);
    boxes.push_back(QRect(px.x - s, px.y - s, 2 * s, 2 * s));
  }
  const QColor colour(0, 0, 255);
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (auto _ : state) {
    painter.setPen(colour);
    painter.setBrush(colour);
    for (const QRect& r : boxes) painter.drawEllipse(r);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["points"] = static_cast<double>(boxes.size());
}

BENCHMARK(RotateSurfaceAndResiduals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RotatePlainPoints)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareQPainterPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
