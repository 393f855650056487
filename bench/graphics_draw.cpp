// A picture of 10^5 clipped segments and 10^5 markers drawn through the graph
// layer on the off-screen bitmap, beside QPainter drawing the same pixel
// lines and squares straight onto an image of the same size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "bench_window.h"
#include "offscreen_main.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/draw_qt.h"

namespace {

constexpr int kCount = 100000;

struct Picture {
  std::vector<Point2> from, to, marks;
  // The same picture in pixels, as the graph layer clips and converts it.
  std::vector<QLine> lines;
  std::vector<QPoint> squares;
};

const Picture& MakePicture(const BenchWin& w) {
  static Picture pic = [&w] {
    Picture p;
    std::mt19937_64 gen(42);
    // Most segments cross the window's edge, so every one is clipped.
    std::uniform_real_distribution<double> u(-8, 8);
    for (int i = 0; i < kCount; ++i) {
      p.from.push_back({u(gen), u(gen) * 0.75});
      p.to.push_back({u(gen), u(gen) * 0.75});
      p.marks.push_back({u(gen) * 0.6, u(gen) * 0.45});
    }
    for (int i = 0; i < kCount; ++i) {
      Point2 a = p.from[i];
      Point2 b = p.to[i];
      if (!w.ClipToWindow(a, b)) continue;
      ui::Point pa;
      ui::Point pb;
      w.WorldToPixel(a, pa);
      w.WorldToPixel(b, pb);
      p.lines.push_back(QLine(pa.x, pa.y, pb.x, pb.y));
    }
    for (const Point2& m : p.marks) {
      ui::Point px;
      w.WorldToPixel(m, px);
      p.squares.push_back(QPoint(px.x, px.y));
    }
    return p;
  }();
  return pic;
}

// The off-screen bitmap both drawing-context cases draw on, with a black
// one-pixel pen.
struct Canvas {
  ui::Bitmap bitmap;
  ui::BitmapDC dc;
  Canvas() : bitmap(kWidth, kHeight), dc(bitmap) {
    dc.SelectPen({ui::kBlack, 1, ui::PenStyle::Solid});
  }
};

void GraphLayer(benchmark::State& state) {
  BenchWin w;
  const Picture& pic = MakePicture(w);
  Canvas canvas;
  ui::BitmapDC& dc = canvas.dc;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) w.LineWorld(dc, pic.from[i], pic.to[i], true);
    for (const Point2& m : pic.marks) w.DrawMarkerWorld(dc, m, kMarkSquare, 3);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCount);
}

// The same pixel lines and squares through the platform's drawing context
// alone: the difference to GraphLayer is the cost of the graph layer itself.
void PlatformDC(benchmark::State& state) {
  BenchWin w;
  const Picture& pic = MakePicture(w);
  Canvas canvas;
  ui::BitmapDC& dc = canvas.dc;
  for (auto _ : state) {
    for (const QLine& l : pic.lines) dc.Line(l.x1(), l.y1(), l.x2(), l.y2());
    for (const QPoint& c : pic.squares) {
      const ui::Point sq[5] = {{c.x() - 3, c.y() - 3},
                               {c.x() + 3, c.y() - 3},
                               {c.x() + 3, c.y() + 3},
                               {c.x() - 3, c.y() + 3},
                               {c.x() - 3, c.y() - 3}};
      dc.Polyline(sq);
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCount);
}

void BareQPainter(benchmark::State& state) {
  BenchWin w;
  const Picture& pic = MakePicture(w);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  for (auto _ : state) {
    for (const QLine& l : pic.lines) painter.drawLine(l);
    for (const QPoint& c : pic.squares) {
      const QPoint sq[5] = {c + QPoint(-3, -3), c + QPoint(3, -3), c + QPoint(3, 3),
                            c + QPoint(-3, 3), c + QPoint(-3, -3)};
      painter.drawPolyline(sq, 5);
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCount);
}

BENCHMARK(GraphLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(PlatformDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BareQPainter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
