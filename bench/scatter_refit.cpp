// A 2-D plot of 10^5 rows with three fitted curves (a line, a cubic and a
// power curve) after a change of its data: the window refits every curve
// on its plot's rows (RefitAllFunctions, as every edit does) and redraws
// the picture with the points, the curves and their legend. Beside them,
// the anchor of any line fit: one pass of a straight line's sums in
// double. R's lm of the same three models on the same rows is timed
// outside this program (bench/scatter_refit.R); compare the medians.
// RedrawPointsOnly has its own anchor, BareQPainterMarkers: the same
// markers (filled squares, one colour) as the window places them, drawn
// with QPainter's own rectangle onto an image of the same size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <random>
#include <vector>

#include "multivar/tbivwin.h"
#include "multivar/tscat2win.h"
#include "offscreen_main.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/draw_qt.h"

namespace {

constexpr int kRows = 100000;

// The rows of bench/scatter_refit.R: x on 1..10, y = 2 x^1.3 + 5 + noise.
std::vector<Real> Cells() {
  std::mt19937_64 gen(7);
  std::normal_distribution<double> noise(0, 0.5);
  std::vector<Real> cells;
  for (int i = 0; i < kRows; ++i) {
    const Real x = 1 + 9.0L * i / kRows;
    cells.insert(cells.end(), {x, 2 * std::pow(x, 1.3L) + noise(gen) + 5});
  }
  return cells;
}

struct Plot {
  TBivWin* owner;
  TScat2Win* w = nullptr;
  Plot() : owner(new TBivWin(nullptr, "bench.fma")) {
    owner->readFlag = false;
    owner->writeFlag = false;
    owner->Create();
    owner->Table().Assign(kRows, 2, Cells(), {});
    owner->Table().SetDefaultHeadings();
    auto inv = std::make_unique<ScatterInventory>();
    inv->Init();
    inv->AddPlot(0, 1, -1, -1, 0, 1);
    owner->Table().plots[0] = std::move(inv);
    owner->OpenScatter2Plot(0, true);
    w = owner->PlotWindows[0];
    w->MoveWindow(0, 0, 800, 600);
    ui::ProcessPendingEvents();
    w->AddFitted(fit::kPolynomial, 1, false);
    w->AddFitted(fit::kPolynomial, 3, false);
    w->AddFitted(fit::kPower, 1, false);
  }
  ~Plot() {
    owner->modified = false;
    owner->Destroy();
    delete owner;
  }
};

Plot& ThePlot() {
  static Plot p;
  return p;
}

void RefitThreeCurvesInWindow(benchmark::State& state) {
  Plot& p = ThePlot();
  if (p.w->Inventory->functionCount != 3) state.SkipWithError("the fits failed");
  for (auto _ : state) {
    p.w->RefitAllFunctions(false);
    benchmark::DoNotOptimize(p.w->Inventory->functions[3].rSquared);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Redraw(benchmark::State& state, bool functions) {
  Plot& p = ThePlot();
  p.w->Inventory->showFunctions = functions ? 1 : 0;
  ui::Bitmap bitmap(p.w->drawWidth, p.w->drawHeight);
  ui::BitmapDC dc(bitmap);
  for (auto _ : state) p.w->DrawPicture(dc);
  p.w->Inventory->showFunctions = 1;
  state.SetItemsProcessed(state.iterations() * kRows);
}

void RedrawWithThreeCurves(benchmark::State& state) {
  Redraw(state, true);
}
// The same picture without the curves and their legend: where the time of
// a redraw goes.
void RedrawPointsOnly(benchmark::State& state) {
  Redraw(state, false);
}

void BareQPainterMarkers(benchmark::State& state) {
  Plot& p = ThePlot();
  const std::vector<Real> cells = Cells();
  const int s = p.w->bulletSize;
  std::vector<QRect> boxes;
  for (int i = 0; i < kRows; ++i) {
    ui::Point px;
    p.w->WorldToPixel(Point2{cells[2 * i], cells[2 * i + 1]}, px);
    boxes.push_back(QRect(px.x - s, px.y - s, 2 * s, 2 * s));
  }
  const QColor colour = ui::ToQColor(p.w->RoleColor(kRoleHighlightIcon));
  QImage image(p.w->drawWidth, p.w->drawHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (auto _ : state) {
    painter.setPen(colour);
    painter.setBrush(colour);
    for (const QRect& r : boxes) painter.drawRect(r);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void OnePassLineSums(benchmark::State& state) {
  const std::vector<Real> cells = Cells();
  for (auto _ : state) {
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int i = 0; i < kRows; ++i) {
      const double x = static_cast<double>(cells[2 * i]), y = static_cast<double>(cells[2 * i + 1]);
      sx += x;
      sy += y;
      sxy += x * y;
      sxx += x * x;
    }
    benchmark::DoNotOptimize((kRows * sxy - sx * sy) / (kRows * sxx - sx * sx));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(RefitThreeCurvesInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawWithThreeCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawPointsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BareQPainterMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePassLineSums)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
