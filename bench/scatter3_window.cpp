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
//
// WholeTurnWorstFrame turns a plot of a tilted plane's cloud with its
// fitted plane and residual lines through a whole turn in 120 steps,
// past the views where the plane is seen edge-on or from under it beyond
// the lid, and draws each step beside QPainter drawing the same points as
// that step projects them: its counters are the ratio of the two for the
// median and for the worst frame. Run it pinned to one core (taskset).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <limits>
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

// The points: x and y uniform on -3..3 about a gentle plane, or (Tilted)
// standard normal about z = 2 + 0.5x - 0.8y with noise of sd 0.4, a plane
// steep enough that a turn sees it edge-on and from under it.
enum class Cloud { Gentle, Tilted };

struct Plot {
  TBivWin* owner;
  TScat3Win* w = nullptr;

  Plot(bool surface, Cloud cloud = Cloud::Gentle) : owner(new TBivWin(nullptr, "bench.fma")) {
    owner->readFlag = false;
    owner->writeFlag = false;
    owner->Create();
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> u(-3, 3);
    std::normal_distribution<double> noise(0, 0.5), normal(0, 1), tiltedNoise(0, 0.4);
    std::vector<Real> cells;
    cells.reserve(3 * kRows);
    for (int i = 0; i < kRows; ++i) {
      if (cloud == Cloud::Tilted) {
        const Real x = normal(gen), y = normal(gen);
        cells.insert(cells.end(), {x, y, 2 + 0.5L * x - 0.8L * y + tiltedNoise(gen)});
        continue;
      }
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

// The markers of a plot of the points alone (none hidden) as pixel boxes:
// the same points as the window projects them for its present view.
std::vector<QRect> PointBoxes(Plot& plot) {
  std::vector<QRect> boxes;
  const int s = plot.w->bulletSize;
  for (const Primitive& p : plot.w->BuildScene().Items) {
    if (p.kind != PrimitiveKind::Marker || p.role != PrimitiveRole::Point) continue;
    ui::Point px;
    plot.w->WorldToPixel(p.a, px);
    boxes.push_back(QRect(px.x - s, px.y - s, 2 * s, 2 * s));
  }
  return boxes;
}

void DrawBare(QPainter& painter, const std::vector<QRect>& boxes) {
  const QColor colour(0, 0, 255);
  painter.setPen(colour);
  painter.setBrush(colour);
  for (const QRect& r : boxes) painter.drawEllipse(r);
}

void BareQPainterPoints(benchmark::State& state) {
  Plot plot(false);
  plot.w->drawWidth = 800;
  plot.w->drawHeight = 600;
  const std::vector<QRect> boxes = PointBoxes(plot);
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (auto _ : state) DrawBare(painter, boxes);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["points"] = static_cast<double>(boxes.size());
}

// This thread's processor time: what a frame costs, without the other
// work of a loaded machine.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

constexpr int kTurnSteps = 120;
constexpr int kTries = 3;  // each view timed as the least of this many drawings

void WholeTurnWorstFrame(benchmark::State& state) {
  // The plot as the user turns it, and the same points alone turned in
  // step, whose markers are the bare frame's.
  Plot plot(true, Cloud::Tilted), bare(false, Cloud::Tilted);
  for (Plot* p : {&plot, &bare}) {
    p->w->drawWidth = 800;
    p->w->drawHeight = 600;
    SetTurnStepDegrees(p->w->view, 360.0L / kTurnSteps);
  }
  ui::Bitmap bitmap(800, 600);
  ui::BitmapDC dc(bitmap);
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  plot.w->DrawPicture(dc);
  std::vector<double> ratios, frames, bares;
  int worstStep = 0;
  for (auto _ : state) {
    ratios.clear();
    frames.clear();
    bares.clear();
    for (int step = 1; step <= kTurnSteps; ++step) {
      bare.w->DispatchCommand(cm3::Turn);
      const std::vector<QRect> boxes = PointBoxes(bare);
      double frame = std::numeric_limits<double>::infinity(), alone = frame;
      for (int k = 0; k < kTries; ++k) {
        const double t0 = ThreadSeconds();
        if (k == 0) plot.w->DispatchCommand(cm3::Turn);
        plot.w->DrawPicture(dc);
        const double t1 = ThreadSeconds();
        DrawBare(painter, boxes);
        const double t2 = ThreadSeconds();
        frame = std::min(frame, t1 - t0);
        alone = std::min(alone, t2 - t1);
      }
      if (plot.w->DrawingStopped) state.SkipWithError("the drawing was stopped");
      frames.push_back(frame);
      bares.push_back(alone);
      ratios.push_back(frame / alone);
      if (ratios.back() >= *std::max_element(ratios.begin(), ratios.end())) worstStep = step;
    }
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["median_ratio"] = median(ratios);
  state.counters["worst_ratio"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["worst_step"] = worstStep;
  state.counters["median_frame_ms"] = 1e3 * median(frames);
  state.counters["worst_frame_ms"] = 1e3 * *std::max_element(frames.begin(), frames.end());
  state.counters["median_bare_ms"] = 1e3 * median(bares);
}

BENCHMARK(RotateSurfaceAndResiduals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RotatePlainPoints)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareQPainterPoints)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeTurnWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
