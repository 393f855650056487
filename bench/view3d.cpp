// One frame of rotating a 3-D plot of 10^5 points with a fitted plane and
// residual lines: a turn of the observer and the picture's primitives. The
// anchor is the same frame with the surface transparent (nothing tested
// against it), in the same run; the ratio of the two is the cost of the
// hidden-line rules. Drawing the primitives is the window's part.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "view3d/picture.h"

namespace {

struct Cloud {
  View3 view;
  std::vector<Point3> points;
  std::vector<int> plot;
  std::vector<std::string> headings = {"x", "y", "z"};
  SurfaceGrid grid;
  SurfaceFn fit = [](Real x, Real y, Real& z) {
    z = 1 + 0.5L * x - 0.25L * y;
    return true;
  };

  Cloud() {
    std::mt19937_64 gen(7);
    std::normal_distribution<double> noise(0, 0.5);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int i = 0; i < 100000; ++i) {
      const Real x = u(gen), y = u(gen);
      Real z;
      fit(x, y, z);
      points.push_back({x, y, z + noise(gen)});
    }
    plot.assign(points.size(), 0);
    ComputeBoundingBox(view, points);
    grid = BuildSurfaceGrid(view, fit, 10, 10);
  }

  Scene Make(bool transparent) const {
    Scene s;
    s.View = &view;
    s.Flags = {.ShowSurface = true,
               .Transparent = transparent,
               .HideThings = true,
               .ShowResiduals = true,
               .ShowBox = true,
               .ShowCoordinates = true};
    s.Points = points;
    s.PointPlot = plot;
    s.RowTriples = points;
    s.Fit = fit;
    s.Grid = &grid;
    // The fit is a plane, and the window says so, as it does for its fits.
    s.Plane = {true, 1, 0.5L, -0.25L};
    s.Headings = headings;
    s.Legend = {.DrawLeft = 0, .DrawBottom = 600, .DataTop = 4, .LineHeight = 18, .Bullet = 3};
    s.World = {-10, 10, -10, 10};
    return s;
  }
};

const Cloud& TheCloud() {
  static const Cloud cloud;
  return cloud;
}

void Frame(benchmark::State& state, bool transparent) {
  Cloud c = TheCloud();
  // As the window does: one picture kept from frame to frame.
  Picture p;
  for (auto _ : state) {
    Turn(c.view, +1);
    BuildPicture(c.Make(transparent), p);
    benchmark::DoNotOptimize(p.Items.data());
    state.counters["primitives"] = static_cast<double>(p.Items.size());
  }
}

void BM_RotateHidden(benchmark::State& s) {
  Frame(s, false);
}
void BM_RotateTransparent(benchmark::State& s) {
  Frame(s, true);
}

}  // namespace

BENCHMARK(BM_RotateTransparent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateHidden)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
