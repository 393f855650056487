#include "view3d/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "core/mathconst.h"
#include "view3d/interpolate.h"
#include "view3d/view_fixture.h"

namespace {

using view3d_test::ExpectNear;
using view3d_test::UnitView;

SurfaceFn Flat(Real height) {
  return [height](Real, Real, Real& z) {
    z = height;
    return true;
  };
}

}  // namespace

TEST(View3Grid, PointsAreTheDrawnSurfaceOverTheFloor) {
  const View3 v = UnitView({3, 2, 1});
  const SurfaceFn steep = [](Real x, Real y, Real& z) {
    z = 3 * x + y;
    return true;
  };
  const SurfaceGrid g = BuildSurfaceGrid(v, steep, 40, 40);
  EXPECT_EQ(g.GridColumns, 41);
  EXPECT_EQ(g.GridRows, 41);
  ASSERT_EQ(g.Grid.size(), 41u * 41u);
  ExpectNear(g.Grid[0], {-0.5L, -0.5L, -0.5L});          // limited to the floor
  ExpectNear(g.Grid[20 * 41 + 22], {0, 0.05L, 0.05L});   // inside the box
  ExpectNear(g.Grid[40 * 41 + 40], {0.5L, 0.5L, 0.5L});  // limited to the lid
  EXPECT_EQ(g.FaceCorner(41), 1 * 41 + 1);               // face 41 is (1, 1) with 40 divisions in y
  EXPECT_EQ(BuildSurfaceGrid(v, steep, 41, 1).DivisionsX, 40);
  EXPECT_EQ(BuildSurfaceGrid(v, steep, 41, 1).DivisionsY, 2);
}

TEST(View3Grid, PaintersOrderAndFacesWithoutValue) {
  const View3 v = UnitView({3, 2, 1});
  const SurfaceGrid g = BuildSurfaceGrid(v, Flat(0), 4, 4);
  const std::vector<int> order = FaceOrder(v, g);
  ASSERT_EQ(order.size(), 16u);
  // The observer is at high x and y: the face at (low x, low y) is
  // farthest and painted first, the one at (high x, high y) last.
  EXPECT_EQ(order.front(), 0);
  EXPECT_EQ(order.back(), 15);
  Real last = 1e9;
  for (int k : order) {
    int c[4];
    g.FaceCorners(k, c);
    const Point3 centre = Midpoint3(g.Grid[c[0]], g.Grid[c[2]]);
    const Real d = Distance3(centre, v.Observer);
    EXPECT_LE(d, last);
    last = d;
  }
  // No value for x > 0.3: the faces touching those points are left out.
  const SurfaceFn partial = [](Real x, Real, Real& z) {
    z = 0;
    return x <= 0.3L;
  };
  EXPECT_EQ(FaceOrder(v, BuildSurfaceGrid(v, partial, 4, 4)).size(), 12u);
}

TEST(View3Hide, SightLineCases) {
  struct Case {
    const char* what;
    Point3 observer;
    Real plane;
    Point3 p;
    bool hidden;
  } cases[] = {
      {"below a plane, seen from above", {1, 0.5L, 3}, 0, {0.1L, 0.1L, -0.3L}, true},
      {"above it", {1, 0.5L, 3}, 0, {0.1L, 0.1L, 0.3L}, false},
      {"below it, seen past its edge", {3, 2, 0.5L}, 0, {0.4L, 0.4L, -0.1L}, false},
      {"outside the floor, looking away", {3, 0, 3}, 0.45L, {0.6L, 0, -0.4L}, false},
      {"on the surface", {1, 0.5L, 3}, 0.2L, {0.1L, 0.1L, 0.2L}, false},
      // A surface in the floor hides nothing from above and all from below.
      {"floor plane, from above", {0.6L, 0.4L, 3}, -0.5L, {0, 0, 0}, false},
      {"floor plane, from below", {0.6L, 0.4L, -3}, -0.5L, {0, 0, 0}, true},
      {"lid plane, from above", {0.6L, 0.4L, 3}, 0.5L, {0.2L, -0.1L, 0.3L}, true},
      {"lid plane, from below", {0.6L, 0.4L, -3}, 0.5L, {0.2L, -0.1L, 0.3L}, false},
      // The unlimited surface is far above the lid: it is drawn in the lid.
      {"surface above the box", {0.6L, 0.4L, 3}, 7, {0.2L, -0.1L, 0.3L}, true},
  };
  for (const Case& c : cases) {
    const View3 v = UnitView(c.observer);
    EXPECT_EQ(HiddenBySurface(v, Flat(c.plane), c.p), c.hidden) << c.what;
  }
}

TEST(View3Hide, TwoCrossingsBetweenSamplesCancel) {
  // Looking along x at a point at height 0 under a surface at 0.3 with a
  // slot down to -0.3. The sight line from x = -0.398 (nudged) to the box
  // side at 0.5 is sampled every 0.0374: x = -0.0238 and 0.0136 are
  // neighbouring samples.
  const View3 v = UnitView({3, 0, 0});
  auto slot = [](Real from, Real to) -> SurfaceFn {
    return [=](Real x, Real, Real& z) {
      z = (from < x && x < to) ? -0.3L : 0.3L;
      return true;
    };
  };
  EXPECT_FALSE(HiddenBySurface(v, slot(-0.02L, 0.01L), {-0.4L, 0, 0}));
  EXPECT_TRUE(HiddenBySurface(v, slot(-0.1L, 0.1L), {-0.4L, 0, 0}));
  // A surface without value there hides nothing.
  const SurfaceFn none = [](Real, Real, Real&) { return false; };
  EXPECT_FALSE(HiddenBySurface(v, none, {-0.4L, 0, 0}));
  EXPECT_EQ(SurfaceSide(v, none, {0, 0, 0}), 0);
}

TEST(View3Hide, PlaneShortcutAgreesWithTheFullScan) {
  // Random planes (some steep enough to bend at the floor and the lid),
  // observers and points in and around the box, with the offsets and scales
  // of raw data: the shortcut must give the scan's answer every time, and
  // the cases must include both answers and bends inside the sight lines.
  std::mt19937_64 gen(25);
  std::uniform_real_distribution<double> u(-1, 1);
  int hidden = 0, shown = 0;
  for (int scene = 0; scene < 60; ++scene) {
    const Real off = scene % 3 == 0 ? 1000 : 0, scale = scene % 2 ? 1 : 20;
    View3 v = UnitView({3 * u(gen), 3 * u(gen), 2.5L * u(gen)});
    const Point3 lo{off - scale / 2, -scale / 2, off - scale / 2};
    v.BoxLow = lo;
    v.BoxHigh = {lo.x + scale, lo.y + scale, lo.z + scale};
    v.BoxSize = {scale, scale, scale};
    v.Target = {off, 0, off};
    v.HideNudge = 0.002L * scale;
    SetObserver(
        v, {off + scale * (3 * u(gen) + 1.5L), scale * 3 * u(gen), off + scale * 2.5L * u(gen)});
    SurfacePlane plane{true, 0, 3 * u(gen), 3 * u(gen)};
    plane.C0 = off + scale * 0.3L * u(gen) - plane.Cx * off;
    const SurfaceFn f = [plane](Real x, Real y, Real& z) {
      z = plane.C0 + plane.Cx * x + plane.Cy * y;
      return true;
    };
    for (int k = 0; k < 400; ++k) {
      Point3 p{off + scale * 0.6L * u(gen), scale * 0.6L * u(gen), off + scale * 0.6L * u(gen)};
      // Every fourth point just off the surface, as residual lines end.
      if (k % 4 == 0) f(p.x, p.y, p.z), p.z += scale * 1e-3L * u(gen);
      const bool scan = HiddenBySurfaceScan(v, f, p);
      ASSERT_EQ(HiddenBySurface(v, f, p, &plane), scan) << scene << " " << k;
      ASSERT_EQ(HiddenBySurface(v, f, p), scan) << scene << " " << k;
      (scan ? hidden : shown)++;
    }
  }
  EXPECT_GT(hidden, 1000);
  EXPECT_GT(shown, 1000);
}

TEST(View3Hide, WholeSegmentsAgreeWithTheScan) {
  // Vertical segments from random points towards a random plane, as
  // residual lines run: a segment settled whole must give the scan's answer
  // at every sample, and both kinds must occur.
  std::mt19937_64 gen(52);
  std::uniform_real_distribution<double> u(-1, 1);
  int allHidden = 0, clear = 0, passing = 0;
  for (int scene = 0; scene < 40; ++scene) {
    const View3 v = UnitView({3 * u(gen) + 1.5L, 3 * u(gen), 3 * u(gen)});
    const SurfacePlane plane{true, 0.2L * u(gen), 0.8L * u(gen), 0.8L * u(gen)};
    const SurfaceFn f = [plane](Real x, Real y, Real& z) {
      z = plane.C0 + plane.Cx * x + plane.Cy * y;
      return true;
    };
    for (int k = 0; k < 30; ++k) {
      const Point3 a{0.45L * u(gen), 0.45L * u(gen), 0.45L * u(gen)};
      Point3 b = a;
      f(a.x, a.y, b.z);
      b.z = std::clamp(b.z, Real{-0.5L}, Real{0.5L});
      b.z = a.z + 0.99L * (b.z - a.z);
      const bool hidden = SegmentHiddenByPlane(v, plane, a, b);
      const bool shown = SegmentClearOfPlane(v, plane, a, b);
      // Sight lines that leave the box before they reach the plane.
      const bool beside = PlaneSight(v, plane).Beside(a, b);
      ASSERT_FALSE(hidden && (shown || beside));
      // The same tests in doubles settle the same segments here.
      const FastPlaneSight fast(v, plane);
      ASSERT_TRUE(fast.Valid());
      EXPECT_EQ(fast.Hidden(a, b), hidden);
      EXPECT_EQ(fast.Visible(a, b), shown);
      EXPECT_EQ(fast.Beside(a, b), beside);
      EXPECT_EQ(fast.HiddenOrBeside(a, b), hidden ? 1 : beside ? 0 : -1);
      for (int j = 0; j <= 20 && (hidden || shown || beside); ++j) {
        const Point3 p{a.x, a.y, a.z + (b.z - a.z) * j / 20};
        ASSERT_EQ(HiddenBySurfaceScan(v, f, p), hidden) << scene << " " << k << " " << j;
      }
      allHidden += hidden;
      clear += shown;
      passing += beside && !shown;
    }
  }
  EXPECT_GT(allHidden, 20);
  EXPECT_GT(clear, 50);
  EXPECT_GT(passing, 10);
}

TEST(View3Hide, StretchesWithinTheNudgeOfThePlaneAreSettled) {
  // The last stretch of a residual line from under a plane, seen from
  // above, shows: each sample's sight line starts past the plane, nudged
  // towards the observer. The plane tests settle such stretches (and the
  // hidden ones just deeper) whole, always with the scan's answer.
  std::mt19937_64 gen(77);
  std::uniform_real_distribution<double> u(-1, 1);
  int shownStubs = 0, hiddenStubs = 0;
  for (int scene = 0; scene < 40; ++scene) {
    const View3 v = UnitView({2 * u(gen) + 2.5L, 2 * u(gen), 2.5L + u(gen)});
    const SurfacePlane plane{true, 0.1L * u(gen), 0.3L * u(gen), 0.3L * u(gen)};
    const SurfaceFn f = [plane](Real x, Real y, Real& z) {
      z = plane.C0 + plane.Cx * x + plane.Cy * y;
      return true;
    };
    const PlaneSight sight(v, plane);
    const FastPlaneSight fast(v, plane);
    for (int k = 0; k < 30; ++k) {
      Point3 top{0.4L * u(gen), 0.4L * u(gen), 0};
      f(top.x, top.y, top.z);
      // A stretch from just under the plane to a little deeper, within a
      // few nudges.
      const Real near = v.HideNudge * (0.05L + 0.3L * (u(gen) + 1));
      const Real far = near + v.HideNudge * 2 * (u(gen) + 1);
      const Point3 a{top.x, top.y, top.z - far}, b{top.x, top.y, top.z - near};
      const bool shown = sight.Visible(a, b), hidden = sight.Hidden(a, b);
      ASSERT_FALSE(shown && hidden);
      EXPECT_EQ(fast.Visible(a, b), shown);
      EXPECT_EQ(fast.Hidden(a, b), hidden);
      for (int j = 0; j <= 20 && (shown || hidden); ++j) {
        const Point3 p{a.x, a.y, a.z + (b.z - a.z) * j / 20};
        ASSERT_EQ(HiddenBySurfaceScan(v, f, p), hidden) << scene << " " << k << " " << j;
      }
      shownStubs += shown;
      hiddenStubs += hidden;
      EXPECT_EQ(SegmentClearOfPlane(v, plane, a, b), shown);
    }
  }
  EXPECT_GT(shownStubs, 50);
  EXPECT_GT(hiddenStubs, 50);
}

TEST(View3Hide, SegmentsSeenFromBeyondTheLidUnderThePlaneAgreeWithTheScan) {
  // Steep planes seen from beyond the lid while under the plane, from
  // beyond the floor while over it, and from just off the plane (edge-on):
  // the flat parts of the drawn surface hide, and sight lines run nearly
  // along the plane. Segments of every length and height, settled whole
  // in doubles or extended reals, must give the scan's answer at every
  // sample; most must be settled, both ways.
  std::mt19937_64 gen(146);
  std::uniform_real_distribution<double> u(-1, 1);
  int hidden = 0, beside = 0, tried = 0;
  for (int scene = 0; scene < 48; ++scene) {
    // Every fourth plane is steep: sight lines leave through the lid after they
    // cross it.
    const Real slope = scene % 4 == 3 ? 2.5L : 0.8L;
    const SurfacePlane plane{true, 0.1L * u(gen), slope + 0.2L * u(gen), 0.3L * u(gen)};
    const SurfaceFn f = [plane](Real x, Real y, Real& z) {
      z = plane.C0 + plane.Cx * x + plane.Cy * y;
      return true;
    };
    // Out where the plane is far above the box (or, opposite, below it).
    const Real angle = 0.3L * u(gen) + (scene % 2 ? Pi : 0), r = 3.5L + 0.5L * u(gen);
    const Real ox = r * std::cos(angle), oy = r * std::sin(angle);
    const Real at = plane.C0 + plane.Cx * ox + plane.Cy * oy;
    // Just off the plane, or anywhere between the lid (floor) and it.
    const Real share = 0.5L * (u(gen) + 1);
    const Real z = scene % 4 < 2 ? at + 0.01L * u(gen)
                   : at > 0      ? 0.6L + share * (at - 0.6L)
                                 : -0.6L + share * (at + 0.6L);
    const View3 v = UnitView({ox, oy, z});
    ASSERT_GT(std::fabs(v.Observer.z), 0.6L) << scene;
    const PlaneSight sight(v, plane);
    const FastPlaneSight fast(v, plane);
    for (int k = 0; k < 30; ++k) {
      const Point3 a{0.45L * u(gen), 0.45L * u(gen), 0.45L * u(gen)};
      const Point3 b{a.x, a.y, std::clamp(a.z + 0.5L * u(gen), Real{-0.45L}, Real{0.45L})};
      for (const bool doubles : {false, true}) {
        const int settled = doubles ? fast.HiddenOrBeside(a, b) : sight.HiddenOrBeside(a, b);
        const bool shown = doubles ? fast.Visible(a, b) : sight.Visible(a, b);
        ASSERT_FALSE(shown && settled == 1);
        for (int j = 0; j <= 20 && (settled >= 0 || shown); ++j) {
          const Point3 p{a.x, a.y, a.z + (b.z - a.z) * j / 20};
          ASSERT_EQ(HiddenBySurfaceScan(v, f, p), settled == 1)
              << scene << " " << k << " " << j << " " << doubles;
        }
        if (doubles) continue;
        ++tried;
        hidden += settled == 1;
        beside += settled == 0;
      }
    }
  }
  EXPECT_GT(hidden, 40);
  EXPECT_GT(beside, tried / 3);
  EXPECT_GT(hidden + beside, tried / 2);
}

TEST(View3Hide, DoublesOnlyWhereTheirRoundingIsCovered) {
  const SurfacePlane plane{true, 0.1L, 0.3L, -0.2L};
  const View3 unit = UnitView({2.5L, 1.5L, 2});
  const FastPlaneSight fast(unit, plane);
  ASSERT_TRUE(fast.Valid());
  EXPECT_TRUE(fast.Near({0.4L, -0.4L, 2.4L}));
  // Far outside the box the tests in doubles are unsure; in extended reals
  // they still settle.
  const Point3 far{40, 0, 30}, farther{40, 0, 31};
  EXPECT_FALSE(fast.Near(far));
  EXPECT_FALSE(fast.Visible(far, farther));
  EXPECT_TRUE(PlaneSight(unit, plane).Visible(far, farther));
  // Views whose numbers doubles cannot carry: beyond their range, or an
  // observer so far that its rounding nears the margin.
  const auto scaled = [&](Real k, Point3 observer) {
    View3 v = unit;
    v.BoxLow = {-0.5L * k, -0.5L * k, -0.5L * k};
    v.BoxHigh = {0.5L * k, 0.5L * k, 0.5L * k};
    v.BoxSize = {k, k, k};
    v.AxisScale = {1 / k, 1 / k, 1 / k};
    v.HideNudge = 0.002L * k;
    SetObserver(v, observer);
    return v;
  };
  EXPECT_TRUE(FastPlaneSight(scaled(1e50L, {2.5e50L, 1.5e50L, 2e50L}), plane).Valid());
  EXPECT_FALSE(FastPlaneSight(scaled(1e200L, {2.5e200L, 1.5e200L, 2e200L}), plane).Valid());
  EXPECT_FALSE(FastPlaneSight(scaled(1e-200L, {2.5e-200L, 1.5e-200L, 2e-200L}), plane).Valid());
  EXPECT_FALSE(FastPlaneSight(scaled(1, {2.5e6L, 1.5e6L, 2e6L}), plane).Valid());
  EXPECT_TRUE(PlaneSight(scaled(1e200L, {2.5e200L, 1.5e200L, 2e200L}), plane).Valid());
  EXPECT_FALSE(FastPlaneSight(unit, {true, 1e300L, 0, 0}).Valid());
}

TEST(View3Interpolate, ValueOfTheUnlimitedSurface) {
  const SurfaceFn f = [](Real x, Real y, Real& z) {
    z = x + 2 * y;
    return x < 100;
  };
  EXPECT_EQ(InterpolationText(f, 1, 2, 3), "5.000");
  EXPECT_EQ(InterpolationText(f, 1, 20, 2), "41.00");  // beyond any box: not limited
  EXPECT_EQ(InterpolationText(f, -1, -0.25L, 0), "-2");
  EXPECT_EQ(InterpolationText(f, 1, 2, 0), " 5");
  EXPECT_EQ(InterpolationText(f, std::nullopt, 2, 3), "?");
  EXPECT_EQ(InterpolationText(f, 1, std::nullopt, 3), "?");
  EXPECT_EQ(InterpolationText(f, 200, 2, 3), "?");
  EXPECT_EQ(InterpolationText(f, 1, static_cast<Real>(INFINITY), 3), "?");
}

TEST(View3Interpolate, ResidualColumn) {
  const SurfaceFn f = [](Real x, Real y, Real& z) {
    z = x + 2 * y;
    return x < 100;
  };
  const std::vector<Point3> rows = {{1, 1, 4}, {0, 0, -1}, {2, 3, 8}};
  std::vector<Real> out;
  ASSERT_EQ(ResidualColumn(f, rows, out), msg::Ok);
  EXPECT_EQ(out, (std::vector<Real>{1, -1, 0}));
  // A row where the surface has no value: no column at all.
  std::vector<Real> kept = {7};
  EXPECT_EQ(ResidualColumn(f, std::vector<Point3>{{1, 1, 4}, {200, 0, 0}}, kept), msg::TooLarge);
  EXPECT_EQ(kept, std::vector<Real>{7});
  // A row with an undefined cell was not fitted: its residual is undefined,
  // the others stand.
  const Real u = static_cast<Real>(NAN);
  ASSERT_EQ(ResidualColumn(f, std::vector<Point3>{{1, 1, u}, {u, 0, 0}, {1, 1, 4}}, kept), msg::Ok);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_TRUE(std::isnan(kept[0]) && std::isnan(kept[1]));
  EXPECT_EQ(kept[2], 1);
}

TEST(View3Plane, ExactPlaneHeightIsThePolynomialBitForBit) {
  // Coefficients and places with signed zeros and mixed magnitudes: the
  // plane's shortcut gives the quartic's very bits wherever it is taken
  // (every other term +0), and is not taken when a term is -0 or not 0.
  const Real values[] = {0.0L, -0.0L, 1.0L, -2.5L, 1e-300L, -3e4000L, 0.1L, 7e-4940L};
  std::mt19937_64 gen(38);
  std::uniform_int_distribution<int> pick(0, 7);
  std::uniform_real_distribution<double> u(-1e3, 1e3);
  int compared = 0;
  for (int k = 0; k < 4000; ++k) {
    Real c[15] = {};
    for (int i = 0; i < 3; ++i) c[i] = k % 2 ? values[pick(gen)] : Real(u(gen));
    const Real x = k % 3 ? values[pick(gen)] : Real(u(gen));
    const Real y = k % 5 ? values[pick(gen)] : Real(u(gen));
    const SurfacePlane plane = PlaneOfPolynomial(c);
    ASSERT_TRUE(plane.Valid && plane.Exact);
    const Real want = SurfacePolynomial(c, x, y), got = PlaneHeight(plane, x, y);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got));
      continue;
    }
    EXPECT_EQ(std::memcmp(&want, &got, 10), 0) << k;
    ++compared;
  }
  EXPECT_GT(compared, 3000);
  Real c[15] = {1, 2, 3};
  c[9] = -0.0L;
  EXPECT_TRUE(PlaneOfPolynomial(c).Valid);
  EXPECT_FALSE(PlaneOfPolynomial(c).Exact);
  c[9] = 1e-4000L;
  EXPECT_FALSE(PlaneOfPolynomial(c).Valid);
}
