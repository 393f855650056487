#include "view3d/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/mathconst.h"
#include "view3d/view_fixture.h"

namespace {

using view3d_test::ExpectNear;
using view3d_test::UnitView;

// The central projection computed independently: the ray from the observer
// through q meets the plane through the target (the origin here) at right
// angles to the observer's direction; the image axes are the horizontal
// unit vector to the right and the upward unit vector of that plane.
Point2 RayPlaneImage(Point3 o, Point3 q) {
  const double ox = static_cast<double>(o.x), oy = static_cast<double>(o.y),
               oz = static_cast<double>(o.z);
  const double qx = static_cast<double>(q.x), qy = static_cast<double>(q.y),
               qz = static_cast<double>(q.z);
  const double oo = ox * ox + oy * oy + oz * oz;
  const double s = oo / (ox * (ox - qx) + oy * (oy - qy) + oz * (oz - qz));
  const double x = ox + s * (qx - ox), y = oy + s * (qy - oy), z = oz + s * (qz - oz);
  const double h = std::hypot(ox, oy), l = std::sqrt(oo);
  const double ux = -oy / h, uy = ox / h;                                     // right
  const double wx = -ox * oz / (h * l), wy = -oy * oz / (h * l), wz = h / l;  // up
  return {x * ux + y * uy, x * wx + y * wy + z * wz};
}

}  // namespace

TEST(View3Box, ExtentsMarginAndFlatAxes) {
  View3 v;
  const std::vector<Point3> pts = {{0, 0, 5}, {2, 4, 5}, {1, 1, 5}};
  EXPECT_TRUE(ComputeBoundingBox(v, pts));
  EXPECT_FALSE(v.Empty);
  ExpectNear(v.Target, {1, 2, 5});
  // Half-extents 1, 2 and (flat z) 0.25, each widened by 10 %.
  ExpectNear(v.BoxLow, {1 - 1.1L, 2 - 2.2L, 5 - 0.275L});
  ExpectNear(v.BoxHigh, {1 + 1.1L, 2 + 2.2L, 5 + 0.275L});
  ExpectNear(v.AxisScale, {1 / 2.2L, 1 / 4.4L, 1 / 0.55L});
  ExpectNear(Normalise(v, v.BoxHigh), {0.5L, 0.5L, 0.5L});
  ExpectNear(Denormalise(v, Normalise(v, {7, -3, 2})), {7, -3, 2});
  EXPECT_NEAR(static_cast<double>(v.HideNudge), 0.001 * (2.2 + 4.4), 1e-15);
  // The same points again: the box does not move.
  EXPECT_FALSE(ComputeBoundingBox(v, pts));
}

TEST(View3Box, NoPointKeepsTheBoxAndPointsThatCannotBePlacedAreLeftOut) {
  View3 v;
  const std::vector<Point3> pts = {{0, 0, 0}, {1, 1, 1}};
  ComputeBoundingBox(v, pts);
  const Point3 low = v.BoxLow, high = v.BoxHigh;
  // No row passes: an empty box where the last one was, not one of +-e^42.
  EXPECT_FALSE(ComputeBoundingBox(v, {}));
  EXPECT_TRUE(v.Empty);
  ExpectNear(v.BoxLow, low);
  ExpectNear(v.BoxHigh, high);
  EXPECT_TRUE(v.ViewValid);
  Point2 q;
  EXPECT_TRUE(ProjectPoint(v, v.BoxHigh, q));
  EXPECT_LT(std::fabs(q.x) + std::fabs(q.y), 10);
  // A NaN or an infinity among the points neither widens the box nor
  // poisons it.
  const std::vector<Point3> odd = {{0, 0, 0}, {NAN, 5, 5}, {INFINITY, 0, 0}, {1, 1, 1}};
  ComputeBoundingBox(v, odd);
  EXPECT_FALSE(v.Empty);
  ExpectNear(v.BoxLow, low);
  ExpectNear(v.BoxHigh, high);
}

TEST(View3Box, FarObserverIsPutNearTheNewBox) {
  View3 v;  // observer (4, 5, 4)
  const std::vector<Point3> pts = {{99999.5L, -0.5L, -0.5L}, {100000.5L, 0.5L, 0.5L}};
  ComputeBoundingBox(v, pts);
  ExpectNear(v.Observer, {100000 + 2 * 1.1L, 1.5L * 1.1L, 1.3L * 1.1L});
  EXPECT_FALSE(ObserverTooFar(v, v.Observer));
  EXPECT_FALSE(ObserverTooClose(v, v.Observer));
}

TEST(View3Project, ClosedForms) {
  const View3 v = UnitView({2, 0, 0});
  struct Case {
    Point3 p;
    Point2 image;
  } cases[] = {
      {{0, 0, 0}, {0, 0}},              // the target
      {{1, 0, 0}, {0, 0}},              // on the line to the observer
      {{0, 0.5L, 0.5L}, {0.5L, 0.5L}},  // in the plane: true size, z up
      {{-2, 0.5L, 0}, {0.25L, 0}},      // twice as far: half the size
      {{1, 0.5L, -0.5L}, {1, -1}},      // halfway to the observer: twice the size
  };
  for (const Case& c : cases) {
    Point2 q;
    ASSERT_TRUE(ProjectToViewPlane(v, c.p, q));
    EXPECT_NEAR(static_cast<double>(q.x), static_cast<double>(c.image.x), 1e-15);
    EXPECT_NEAR(static_cast<double>(q.y), static_cast<double>(c.image.y), 1e-15);
  }
}

TEST(View3Project, MatchesTheRayPlaneIntersectionFromAnyObserver) {
  const Point3 observers[] = {{3, 2, 1.5L}, {-4, 1, -2}, {0.3L, -5, 7}, {2, 2, 0}};
  const Point3 points[] = {
      {0.5L, 0.5L, 0.5L}, {-0.5L, 0.2L, -0.4L}, {0.1L, -0.3L, 0.25L}, {0.45L, -0.5L, 0}};
  for (const Point3& o : observers) {
    const View3 v = UnitView(o);
    for (const Point3& p : points) {
      Point2 q;
      ASSERT_TRUE(ProjectToViewPlane(v, p, q));
      const Point2 ref = RayPlaneImage(o, p);
      EXPECT_NEAR(static_cast<double>(q.x), static_cast<double>(ref.x), 1e-12);
      EXPECT_NEAR(static_cast<double>(q.y), static_cast<double>(ref.y), 1e-12);
    }
  }
}

TEST(View3Project, DataCoordinatesAreNormalisedFirst) {
  // A box 10 x 100 x 1000 around (5, 50, 500) looks like the unit cube.
  View3 v;
  ComputeBoundingBox(v, std::vector<Point3>{{0, 0, 0}, {10 / 1.1L, 100 / 1.1L, 1000 / 1.1L}});
  SetObserver(v, Denormalise(v, {2, 0, 0}));
  const View3 unit = UnitView({2, 0, 0});
  Point2 a, b;
  ASSERT_TRUE(ProjectToViewPlane(v, Denormalise(v, {-0.3L, 0.4L, 0.1L}), a));
  ASSERT_TRUE(ProjectToViewPlane(unit, {-0.3L, 0.4L, 0.1L}, b));
  EXPECT_NEAR(static_cast<double>(a.x), static_cast<double>(b.x), 1e-15);
  EXPECT_NEAR(static_cast<double>(a.y), static_cast<double>(b.y), 1e-15);
}

TEST(View3Project, NothingBehindTheObserverIsProjected) {
  const View3 v = UnitView({2, 0, 0});
  Point2 q{7, 7};
  // Behind the observer (mirrored if projected), in its plane, and a hair
  // in front of it.
  for (const Point3& p : {Point3{3, 0.2L, 0.1L}, Point3{2, 0.3L, 0}, Point3{1.9999L, 0.5L, 0}}) {
    EXPECT_FALSE(ProjectToViewPlane(v, p, q));
    EXPECT_LT(FrontDepth(v, p), 0);
  }
  EXPECT_EQ(q.x, 7);
  EXPECT_TRUE(ProjectToViewPlane(v, {1.99L, 0.5L, 0}, q));
  EXPECT_GT(FrontDepth(v, {1.99L, 0.5L, 0}), 0);
}

TEST(View3Project, UprightPairsProjectAsSinglePoints) {
  // Random boxes, observers and zooms; pairs on one upright with ends far
  // inside, behind the observer, at its near limit, huge or not numbers:
  // each end's image and depth are Project's to the last bit.
  std::mt19937_64 gen(94);
  std::uniform_real_distribution<double> u(-1, 1);
  const auto same = [](const Real& a, const Real& b) { return std::memcmp(&a, &b, 10) == 0; };
  int compared = 0;
  for (int scene = 0; scene < 200; ++scene) {
    View3 v;
    const Real scale = std::pow(10.0L, static_cast<int>(6 * u(gen)));
    const Point3 low{scale * u(gen), scale * u(gen), scale * u(gen)};
    ComputeBoundingBox(v, std::vector<Point3>{low, {low.x + scale * (1.5L + u(gen)),
                                                   low.y + scale * (1.5L + u(gen)),
                                                   low.z + scale * (1.5L + u(gen))}});
    SetObserver(v, Denormalise(v, {3 * u(gen), 3 * u(gen), 2 * u(gen)}));
    if (scene % 3 == 0) Zoom(v, false, 1 + 2 * (1 + u(gen)));
    const ViewProjector proj(v);
    const Point3 eye = Normalise(v, v.Observer);
    for (int k = 0; k < 50; ++k) {
      Point3 p = Denormalise(v, {u(gen), u(gen), u(gen)});
      Real z2 = p.z + scale * u(gen);
      switch (k % 10) {
        case 1: p = Denormalise(v, {eye.x, eye.y, u(gen)}); break;       // under the eye
        case 2: z2 = Denormalise(v, {0, 0, 2 * eye.z}).z; break;         // behind
        case 3: z2 = std::numeric_limits<Real>::max(); break;
        case 4: z2 = std::numeric_limits<Real>::quiet_NaN(); break;
        case 5: p.z = z2 = Denormalise(v, eye).z; break;                 // level with it
        default: break;
      }
      const Point3 q{p.x, p.y, z2};
      const ViewProjector::Upright pair = proj.ProjectUpright(p, q);
      for (const bool first : {true, false}) {
        Point2 want;
        Real depth = 0;
        const bool ok = proj.Project(first ? p : q, want, depth);
        ASSERT_EQ(first ? pair.okA : pair.okB, ok) << scene << " " << k;
        EXPECT_TRUE(same(first ? pair.depthA : pair.depthB, depth)) << scene << " " << k;
        if (!ok) continue;
        const Point2& got = first ? pair.a : pair.b;
        EXPECT_TRUE(same(got.x, want.x) && same(got.y, want.y)) << scene << " " << k;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

TEST(View3Observer, TurnByNinetyDegreesTurnsThePicture) {
  View3 v = UnitView({3, 1, 1});
  const Point3 p{0.4L, -0.2L, 0.3L};
  Point2 before;
  ASSERT_TRUE(ProjectToViewPlane(v, p, before));
  ASSERT_EQ(SetTurnStepDegrees(v, 90), msg::Ok);
  Turn(v, +1);
  ExpectNear(v.Observer, {-1, 3, 1});
  // The point turned with the observer looks the same.
  Point2 after;
  ASSERT_TRUE(ProjectToViewPlane(v, {0.2L, 0.4L, 0.3L}, after));
  EXPECT_NEAR(static_cast<double>(after.x), static_cast<double>(before.x), 1e-15);
  EXPECT_NEAR(static_cast<double>(after.y), static_cast<double>(before.y), 1e-15);
  Turn(v, -1);
  ExpectNear(v.Observer, {3, 1, 1});
  EXPECT_EQ(SetTurnStepDegrees(v, INFINITY), msg::CannotUnderstand);
  EXPECT_NEAR(static_cast<double>(TurnStepDegrees(v)), 90, 1e-13);
}

TEST(View3Observer, TiltStepsAndNeverReachesTheVertical) {
  View3 v = UnitView({3, 0, 0});
  Tilt(v, false);  // down from the horizon: 2.25 degrees
  EXPECT_NEAR(static_cast<double>(std::atan2(v.ObserverNorm.z, 3.0L) * 180 / Pi), -2.25, 1e-12);
  SetObserver(v, {3, 0, 3 * std::tan(10 * Pi / 180)});
  Tilt(v, true);  // above the horizon the rest to the vertical shrinks by 2.5 %
  EXPECT_NEAR(static_cast<double>(std::atan2(v.ObserverNorm.z, 3.0L) * 180 / Pi), 12, 1e-12);
  Real last = -1;
  for (int i = 0; i < 5000; ++i) {
    Tilt(v, true);
    ASSERT_TRUE(v.ViewValid);
    const Real e = std::atan2(v.ObserverNorm.z, std::hypot(v.ObserverNorm.x, v.ObserverNorm.y));
    ASSERT_GE(e, last);
    ASSERT_LT(e, Pi / 2);
    last = e;
  }
  EXPECT_NEAR(static_cast<double>(std::hypot(v.ObserverNorm.x, v.ObserverNorm.y)), 3, 1e-12);
  EXPECT_GT(last, 89.99 * Pi / 180);
}

TEST(View3Observer, Limits) {
  View3 v = UnitView({5, 5, 5});
  for (Real z : {-50.0L, 0.0L, 0.3L, 1e6L}) {
    EXPECT_TRUE(ObserverTooClose(v, {1.9L, 0, z}));
    EXPECT_FALSE(ObserverTooClose(v, {2, 0, z}));
  }
  // Taxi diagonal of the unit box is 3: too far beyond 30000.
  EXPECT_FALSE(ObserverTooFar(v, {30000, 0, 0}));
  EXPECT_TRUE(ObserverTooFar(v, {30000, 0, 0.001L}));

  // In next to the limit: the 0.8 step is undone by a 1.25 step.
  SetObserver(v, {2.2L, 0, 0.5L});
  ObserverIn(v);
  ExpectNear(v.Observer, {2.2L, 0, 0.5L}, 1e-15);

  // Far out, then In again and again, never closer than the limit.
  ObserverFarOut(v);
  EXPECT_NEAR(static_cast<double>(Distance3(v.Observer, v.Target)), 3000, 1e-9);
  for (int i = 0; i < 100; ++i) {
    ObserverIn(v);
    ASSERT_FALSE(ObserverTooClose(v, v.Observer));
  }
  ObserverOut(v);
  EXPECT_FALSE(ObserverTooClose(v, v.Observer));
}

TEST(View3Observer, TheVerticalThroughTheTargetIsRefusedAndCannotHangTheRangeLoop) {
  View3 v = UnitView({3, 2, 1});
  struct Case {
    Point3 p;
    MsgCode code;
  } cases[] = {
      {{0, 0, 5}, msg::OutOfBounds},   // straight above the target
      {{0, 0, -5}, msg::OutOfBounds},  // straight below
      {{0, 0, 0}, msg::OutOfBounds},   // the target itself
      {{NAN, 1, 1}, msg::OutOfBounds},
      {{1e-3L, 0, 5}, msg::Ok},  // off the vertical: typed coordinates get no range check
      {{0.5L, 0.5L, 0.5L}, msg::Ok},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckObserver(v, c.p), c.code);

  // Were such an observer set anyway, nothing projects, and In, Out and the
  // box's recomputation end with the default observer.
  for (const Point3& bad : {Point3{0, 0, 5}, Point3{0, 0, 0}, Point3{INFINITY, 0, 0}}) {
    SetObserver(v, bad);
    Point2 q;
    EXPECT_FALSE(ProjectToViewPlane(v, {0.1L, 0.1L, 0.1L}, q));
    ObserverIn(v);
    ExpectNear(v.Observer, {2, 1.5L, 1.3L});
    EXPECT_TRUE(v.ViewValid);
    SetObserver(v, bad);
    ObserverOut(v);
    ExpectNear(v.Observer, {2, 1.5L, 1.3L});
    SetObserver(v, bad);
    ComputeBoundingBox(v, std::vector<Point3>{{-0.5L / 1.1L, -0.5L / 1.1L, -0.5L / 1.1L},
                                              {0.5L / 1.1L, 0.5L / 1.1L, 0.5L / 1.1L}});
    ExpectNear(v.Observer, {2, 1.5L, 1.3L}, 1e-15);
  }
}

TEST(View3Observer, Zoom) {
  View3 v = UnitView({3, 2, 1});
  EXPECT_EQ(Zoom(v, true, 1.1L), 1);  // in at 1 stays 1
  EXPECT_EQ(v.ViewScale, 1);
  EXPECT_NEAR(static_cast<double>(Zoom(v, false, 2)), 0.5, 0);
  Point2 q;
  ASSERT_TRUE(ProjectPoint(v, {0, 0.5L, 0}, q));
  Point2 r;
  ProjectToViewPlane(v, {0, 0.5L, 0}, r);
  EXPECT_EQ(q.x, r.x / 2);
  EXPECT_NEAR(static_cast<double>(Zoom(v, true, 1.5L)), 1.5, 1e-18);
  EXPECT_EQ(v.ViewScale, 0.75L);
  for (Real bad : {0.0L, -2.0L, static_cast<Real>(NAN), static_cast<Real>(INFINITY)}) {
    EXPECT_EQ(Zoom(v, false, bad), 1);
    EXPECT_EQ(v.ViewScale, 0.75L);
  }
}

TEST(View3Layout, LegendAndDataBoxShowTheWholeBoxInAnyWindowShape) {
  const LegendLayout g = LayoutLegend(50, 13, 4, 800, 600);
  EXPECT_EQ(g.LegendWidth, 70);
  EXPECT_EQ(g.LineHeight, 19);
  EXPECT_EQ(g.LegendMargin, 4);
  EXPECT_EQ(g.LeftArea, 4 + 70 + 16);
  EXPECT_EQ(g.DataWidth, 800 - 90 - 4);
  EXPECT_EQ(g.DataHeight, 600 - 8);
  EXPECT_EQ(LayoutLegend(3, 13, 4, 800, 600).LegendWidth, 28);  // headings at least 8 wide
  EXPECT_GE(LayoutLegend(50, 13, 4, 10, 5).DataWidth, 1);       // nothing divides by 0

  const View3 v = UnitView({3, 2, 1.5L});
  for (auto [w, h] : {std::pair{800, 600}, {200, 900}, {1200, 150}, {400, 400}}) {
    const LegendLayout l = LayoutLegend(40, 12, 3, w, h);
    const ViewLayout layout = LayoutView(v, l, 0.01L, 0.02L);
    const WorldRect& e = layout.Extremes;
    const WorldRect& d = layout.DataBox;
    EXPECT_LE(d.xmin, e.xmin);
    EXPECT_GE(d.xmax, e.xmax);
    EXPECT_LE(d.ymin, e.ymin);
    EXPECT_GE(d.ymax, e.ymax);
    // The data box has the data area's proportions.
    EXPECT_NEAR(static_cast<double>((d.ymax - d.ymin) / (d.xmax - d.xmin)),
                static_cast<double>(l.DataHeight) / l.DataWidth, 1e-12);
    EXPECT_NEAR(static_cast<double>(d.xmin - layout.World.xmin), l.LeftArea * 0.01, 1e-12);
    EXPECT_NEAR(static_cast<double>(layout.World.ymax - d.ymax), l.LegendMargin * 0.02, 1e-12);
  }
}

TEST(View3Labels, CornersForTheObserversQuarter) {
  // Region 5: north-east at a slope between 0.6 and 1.6, inside the box's
  // height: both labels on the (high x, high y) vertical edge. Due north
  // (no east-west offset) and above or below the box.
  struct Case {
    Point3 observer;
    int region;
    bool lowerHighX, lowerHighY, upperHighX, upperHighY;
  } cases[] = {
      {{3, 3.6L, 0}, 5, true, true, true, true},
      {{0, 3, 0.2L}, 7, true, true, false, true},
      {{3, 3, 5}, 18, true, true, false, false},
      {{-3, -3, -5}, 0, true, true, false, false},
  };
  for (const Case& c : cases) {
    const View3 v = UnitView(c.observer);
    const LabelCorners k = ChooseLabelCorners(v);
    EXPECT_EQ(k.region, c.region);
    ExpectNear(k.lower, {c.lowerHighX ? 0.5L : -0.5L, c.lowerHighY ? 0.5L : -0.5L, -0.5L});
    ExpectNear(k.upper, {c.upperHighX ? 0.5L : -0.5L, c.upperHighY ? 0.5L : -0.5L, 0.5L});
  }
  EXPECT_EQ(CornerLabelText({1.5L, -0.25L, 12.345L}), "(1.50,-0.25,12.35)");
}

TEST(View3Points, RowsOnARestrictionBoundAreOutside) {
  // Rows: x, y, z, restriction.
  const Real cells[4][4] = {{1, 2, 3, 0.5L}, {4, 5, 6, 1}, {7, 8, 9, 0}, {10, 11, 12, 0.2L}};
  const PlotColumns plots[] = {{0, 1, 2, 3, 0, 1}, {2, 1, 0, -1, 0, 0}};
  const PointList l = CollectPoints(4, plots, 0, [&](int r, int c) { return cells[r][c]; });
  ASSERT_EQ(l.Points.size(), 6u);
  EXPECT_EQ(l.PointPlot, (std::vector<int>{0, 1, 1, 1, 0, 1}));
  EXPECT_EQ(l.RowPoint, (std::vector<int>{0, -1, -1, 4}));
  ExpectNear(l.Points[2], {6, 5, 4});
  EXPECT_EQ(CollectPoints(4, plots, 1, [&](int r, int c) { return cells[r][c]; }).RowPoint,
            (std::vector<int>{1, 2, 3, 5}));
}
