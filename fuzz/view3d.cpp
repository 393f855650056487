// The 3-D view on arbitrary points, typed observers, view commands and
// surfaces: no value (NaN, infinities, the extremes of the reals) and no
// sequence of commands may hang or crash it, and every primitive of the
// picture lies at finite coordinates (a window turns them into pixels).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_bytes.h"
#include "view3d/interpolate.h"
#include "view3d/picture.h"

namespace {

struct Reader : FuzzBytes {
  // Small values in and around the unit box, and raw 10-byte reals.
  Real Value() {
    const uint8_t kind = Byte();
    if (kind < 200) return static_cast<Real>(kind % 50) / 10 - 2.5L;
    return RawReal();
  }
  Point3 Point() { return {Value(), Value(), Value()}; }
};

bool Finite(Point2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{{data, size}};
  View3 v;
  std::vector<Point3> points(in.Byte() % 24);
  for (Point3& p : points) p = in.Point();
  std::vector<int> plot(points.size());
  for (int& j : plot) j = in.Byte() % 2;
  ComputeBoundingBox(v, points);

  // View commands, a typed observer (only when the check accepts it), and
  // at most a few hundred steps in all.
  for (int step = in.Byte() % 32; step > 0; --step) {
    switch (in.Byte() % 9) {
      case 0:
        ObserverIn(v);
        break;
      case 1:
        ObserverOut(v);
        break;
      case 2:
        ObserverFarOut(v);
        break;
      case 3:
        Turn(v, in.Byte() % 2 ? 1 : -1);
        break;
      case 4:
        Tilt(v, in.Byte() % 2 != 0);
        break;
      case 5:
        Zoom(v, in.Byte() % 2 != 0, in.Value());
        break;
      case 6:
        SetTurnStepDegrees(v, in.Value());
        break;
      case 7: {
        const Point3 o = in.Point();
        if (CheckObserver(v, o) == msg::Ok) SetObserver(v, o);
        break;
      }
      default:
        ComputeBoundingBox(v, points);
        break;
    }
  }

  const Real a = in.Value(), b = in.Value(), c = in.Value();
  const SurfaceFn fit = [=](Real x, Real y, Real& z) {
    z = a + b * x + c * y;
    return std::isfinite(z);
  };
  const uint8_t flags = in.Byte();
  const SurfaceGrid grid = BuildSurfaceGrid(v, fit, 2 + in.Byte() % 6, 2 + in.Byte() % 6);
  const std::vector<std::string> headings = {"x", "y", "z", "u", "v", "w"};
  Scene s;
  s.View = &v;
  s.Flags = {.ShowSurface = (flags & 1) != 0,
             .Transparent = (flags & 2) != 0,
             .HideThings = (flags & 4) != 0,
             .ShowResiduals = (flags & 8) != 0,
             .ShowBox = (flags & 16) != 0,
             .ShowCoordinates = (flags & 32) != 0};
  s.Points = points;
  s.PointPlot = plot;
  s.RowTriples = points;
  s.Fit = fit;
  s.Grid = &grid;
  s.SelectedPoint = static_cast<int>(in.Byte() % 32) - 4;
  s.Headings = headings;
  s.Legend = {.DrawLeft = 0, .DrawBottom = 300, .DataTop = 5, .LineHeight = 18, .Bullet = 3};
  const ViewLayout layout = LayoutView(v, LayoutLegend(40, 12, 3, 400, 300), 0.01L, 0.01L);
  s.World = layout.World;
  const Picture pic = BuildPicture(s);
  for (const Primitive& p : pic.Items) {
    if (!Finite(p.a) || !Finite(p.b)) std::abort();
    if (p.kind == PrimitiveKind::Polygon) {
      if (p.count < 3 || p.first + p.count > static_cast<int>(pic.PolygonPoints.size()))
        std::abort();
      for (int k = 0; k < p.count; ++k)
        if (!Finite(pic.PolygonPoints[p.first + k])) std::abort();
    }
  }
  std::vector<Real> residuals;
  ResidualColumn(fit, points, residuals);
  InterpolationText(fit, v.Target.x, v.Target.y, 4);
  return 0;
}
