// Redrawing a time plot of 8 series of 10^6 points each (joined by lines,
// with markers) through the time-plot window, beside QPainter drawing the
// same 8 x 10^6 points as bare polylines onto an image of the same size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cmath>
#include <random>
#include <vector>

#include "core/numbers.h"
#include "onevar/timwin.h"
#include "offscreen_main.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/draw_qt.h"

namespace {

// Times a full redraw of a set of long random walks, with and without joining lines, against plain
// polylines of the same walks. The walks are generated once and shared by the benchmarks, and each
// benchmark puts them in a window of its own. Window creation, data loading and, for the
// polylines, conversion to pixels happen before the timed loop, so only drawing is measured.
constexpr int kSeries = 8;
constexpr int kPoints = 1000000;

struct Data {
  std::vector<std::vector<Real>> values;
  Data() {
    // The fixed seed gives the same walks in each run, so timings compare like with like.
    std::mt19937_64 gen(42);
    std::normal_distribution<double> step(0, 1);
    for (int s = 0; s < kSeries; ++s) {
      std::vector<Real> v(kPoints);
      // Staggers the walks: series 3 starts from 30, and its first point is 30 plus one step.
      Real x = 10 * s;
      for (Real& y : v) y = x += step(gen);
      values.push_back(std::move(v));
    }
  }
};

// Built on the first call, which must stay outside a timed loop.
const Data& Series() {
  static const Data d;
  return d;
}

// Owns its window, from creation to deletion.
struct Plot {
  TTimWin* w;
  explicit Plot(bool connect) : w(new TTimWin(nullptr, "bench")) {
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
    w->MoveWindow(0, 0, 900, 600);
    ui::ProcessPendingEvents();
    std::vector<TimeSeries> series;
    for (int s = 0; s < kSeries; ++s) series.push_back({"s", Series().values[s]});
    w->SetSeries(std::move(series));
    w->connect = connect;
  }
  ~Plot() {
    w->Destroy();
    delete w;
  }
};

void Redraw(benchmark::State& state, bool connect) {
  Plot plot(connect);
  ui::Bitmap bitmap(plot.w->drawWidth, plot.w->drawHeight);
  ui::BitmapDC dc(bitmap);
  for (auto _ : state) plot.w->DrawPicture(dc);
  // The 64-bit iteration count comes first to keep the product from overflowing int: 300 redraws
  // make 2.4 billion points.
  state.SetItemsProcessed(state.iterations() * kSeries * kPoints);
}

void TimePlotConnected(benchmark::State& state) {
  Redraw(state, true);
}
void TimePlotMarkers(benchmark::State& state) {
  Redraw(state, false);
}

// The anchor: the same points, converted to pixels by the window once, as
// eight bare QPainter polylines.
void BareQPainterPolyline(benchmark::State& state) {
  // Shown only for its size and its world-to-pixel mapping; its own drawing is not timed.
  Plot plot(true);
  std::vector<std::vector<QPoint>> lines(kSeries);
  for (int s = 0; s < kSeries; ++s) {
    lines[s].reserve(kPoints);
    for (int j = 0; j < kPoints; ++j)
      lines[s].push_back(QPoint(RoundToInt(plot.w->WorldToPixelXReal(j)),
                                RoundToInt(plot.w->WorldToPixelYReal(Series().values[s][j]))));
  }
  QImage image(plot.w->drawWidth, plot.w->drawHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  for (auto _ : state)
    for (const auto& l : lines) painter.drawPolyline(l.data(), static_cast<int>(l.size()));
  state.SetItemsProcessed(state.iterations() * kSeries * kPoints);
}

BENCHMARK(TimePlotConnected)->Unit(benchmark::kMillisecond);
BENCHMARK(TimePlotMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BareQPainterPolyline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
