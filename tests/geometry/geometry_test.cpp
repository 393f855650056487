/*
 * Checks the plane and space vector helpers against values worked out by hand: lengths, products,
 * distances, rotation, bounds and plane normals. Many helpers change their argument in place and
 * report through a bool whether they could do the job, so the tests look at both the return value
 * and what is left in the argument. Tables of cases cover the limits near zero, and the
 * ExpectPoint overloads compare the coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/point2.h"
#include "geometry/point3.h"

namespace {
constexpr Real kPi = 3.141592653589793238462643383279502884L;
// A few rounding steps of a double near 1, which are about 2.2e-16 each; ExpectPoint narrows both
// sides to double before comparing.
constexpr double kEps = 1e-15;

void ExpectPoint(const Point2& p, Real x, Real y) {
  EXPECT_NEAR(static_cast<double>(p.x), static_cast<double>(x), kEps);
  EXPECT_NEAR(static_cast<double>(p.y), static_cast<double>(y), kEps);
}
void ExpectPoint(const Point3& p, Real x, Real y, Real z) {
  EXPECT_NEAR(static_cast<double>(p.x), static_cast<double>(x), kEps);
  EXPECT_NEAR(static_cast<double>(p.y), static_cast<double>(y), kEps);
  EXPECT_NEAR(static_cast<double>(p.z), static_cast<double>(z), kEps);
}
}  // namespace

TEST(Geometry2, NormaliseAndScale) {
  // Near zero the squared length decides: 1e-15 squared is 1e-30 and still gets normalised, while
  // 2e-16 squared is 4e-32 and is refused.
  struct Case {
    Point2 v;
    bool ok;
    Point2 unit;
  } cases[] = {
      {{3, 4}, true, {0.6L, 0.8L}},
      {{1e-17L, 0}, false, {1e-17L, 0}},  // too short: left as it was
      {{0, 0}, false, {0, 0}},
      {{-1e-15L, 0}, true, {-1, 0}},
      {{2e-16L, 0}, false, {2e-16L, 0}},  // long enough, but its square counts as 0
  };
  for (const Case& c : cases) {
    Point2 v = c.v;
    EXPECT_EQ(Normalise2(v), c.ok);
    ExpectPoint(v, c.unit.x, c.unit.y);
  }
  Point2 s{0, -2};
  EXPECT_TRUE(ScaleToLength2(s, 5));
  ExpectPoint(s, 0, -5);
  Point2 z{};
  EXPECT_FALSE(ScaleToLength2(z, 5));
  ExpectPoint(z, 0, 0);
}

TEST(Geometry2, ProductsDistancesAndRotation) {
  // Worked by hand: the dot product is 1*4 + 2*(-2) = 0, the cross product 1*(-2) - 2*4 = -10, the
  // distance the root of 9 + 16, and the taxi distance 3 + 4 = 7.
  const Point2 a{1, 2}, b{4, -2};
  EXPECT_EQ(Dot2(a, b), 0);
  EXPECT_EQ(Dot2(a, {3, 5}), 13);
  EXPECT_EQ(Cross2(a, b), -10);
  EXPECT_EQ(Distance2(a, b), 5);
  EXPECT_EQ(Distance2({0, 0}, {1e-16L, 0}), 0);  // squared distance below 1e-31
  EXPECT_EQ(TaxiDistance2(a, b), 7);
  ExpectPoint(Midpoint2(a, b), 2.5L, 0);

  // Rotation is counterclockwise and in place, so the turns add up: 90 degrees and then 45 leave
  // the vector at 135.
  Point2 r{1, 0};
  Rotate2(r, kPi / 2);
  ExpectPoint(r, 0, 1);
  Rotate2(r, kPi / 4);
  ExpectPoint(r, -std::sqrt(0.5L), std::sqrt(0.5L));

  // Starting from 7,7 shows that the point is written even on failure: an angle that is too large
  // or not a number sets it to the origin.
  Point2 p{7, 7};
  EXPECT_TRUE(PolarToPoint2(2, kPi / 3, p));
  ExpectPoint(p, 1, std::sqrt(3.0L));
  EXPECT_FALSE(PolarToPoint2(2, 1e19L, p));
  ExpectPoint(p, 0, 0);
  p = {7, 7};
  EXPECT_FALSE(PolarToPoint2(2, NAN, p));
  ExpectPoint(p, 0, 0);
}

TEST(Geometry2, BoundsAndRectangles) {
  Point2 lo{1, 1}, hi{1, 1};
  EXPECT_FALSE(UpdateBounds2(lo, {1, 1}, hi));
  // The result tells whether the box grew. Here x raises hi to 3 and y lowers lo to 0 in one call.
  EXPECT_TRUE(UpdateBounds2(lo, {3, 0}, hi));
  ExpectPoint(lo, 1, 0);
  ExpectPoint(hi, 3, 1);
  EXPECT_FALSE(UpdateBounds2(lo, {2, 0.5L}, hi));

  WorldRect r;
  // The order is xmin, xmax, ymin, ymax. All four edges belong to the rectangle, as the corner
  // cases below show.
  SetWorldRect(r, -1, 2, 0, 3);
  struct Case {
    Point2 p;
    bool in;
  } cases[] = {{{-1, 0}, true},   {{2, 3}, true}, {{-1, 3}, true},       {{2, 0}, true},
               {{0, 1.5L}, true}, {{0, 3}, true}, {{2.0001L, 1}, false}, {{0, -0.0001L}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(PointInWorldRect(c.p, r), c.in)
        << static_cast<double>(c.p.x) << "," << static_cast<double>(c.p.y);

  PointTripleNode node, other;
  node.p[2] = {5, 6};
  node.next = &other;
  ClearPointTripleNode(node);
  ExpectPoint(node.p[2], 0, 0);
  EXPECT_EQ(node.next, nullptr);
  ExpectPoint(Origin2, 0, 0);
}

TEST(Geometry3, NormalizeScaleAndProducts) {
  struct Case {
    Point3 v;
    bool ok;
    Point3 unit;
  } cases[] = {
      {{3, 0, 4}, true, {0.6L, 0, 0.8L}},
      {{0, 0, 0}, false, {0, 0, 0}},
      {{1e-17L, 0, 0}, false, {1e-17L, 0, 0}},
  };
  for (const Case& c : cases) {
    Point3 v = c.v;
    EXPECT_EQ(Normalize3(v), c.ok);
    ExpectPoint(v, c.unit.x, c.unit.y, c.unit.z);
  }
  Point3 s{0, 2, 0};
  EXPECT_TRUE(ScaleToLength3(s, 5));
  ExpectPoint(s, 0, 5, 0);

  // Cross product by hand: 2*6 - 3*(-5) = 27, 3*4 - 1*6 = 6 and 1*(-5) - 2*4 = -13.
  const Point3 a{1, 2, 3}, b{4, -5, 6};
  EXPECT_EQ(Dot3(a, b), 12);
  Point3 c;
  Cross3(c, a, b);
  ExpectPoint(c, 27, 6, -13);
  Point3 self = a;
  Cross3(self, self, b);  // out may be an input
  ExpectPoint(self, 27, 6, -13);
  EXPECT_NEAR(static_cast<double>(Distance3(a, b)), std::sqrt(9.0 + 49 + 9), kEps);
  EXPECT_EQ(TaxiDistance3(a, b), 13);
  ExpectPoint(Midpoint3(a, b), 2.5L, -1.5L, 4.5L);
  ExpectPoint(Origin3, 0, 0, 0);
}

// The normal is (a - b) x (c - b), so swapping a and c turns it round. Points on one line return
// false but still give a usable unit vector: one perpendicular to the line, or the x direction for
// the z axis and for a single point.
TEST(Geometry3, PlaneNormal) {
  const Real r2 = 1 / std::sqrt(2.0L);
  struct Case {
    const char* what;
    Point3 a, b, c;
    bool normalize, ok;
    Point3 n;
  } cases[] = {
      {"xy plane", {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, true, true, {0, 0, 1}},
      {"reversed", {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, true, true, {0, 0, -1}},
      {"not normalized", {2, 0, 0}, {0, 0, 0}, {0, 3, 0}, false, true, {0, 0, 6}},
      {"on a line", {2, 2, 0}, {1, 1, 0}, {0, 0, 0}, true, false, {-r2, r2, 0}},
      {"on the z axis", {0, 0, 2}, {0, 0, 1}, {0, 0, 5}, true, false, {1, 0, 0}},
      {"one point", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, false, false, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Point3 n;
    EXPECT_EQ(PlaneNormal3(c.a, c.b, c.c, n, c.normalize), c.ok);
    ExpectPoint(n, c.n.x, c.n.y, c.n.z);
  }
}

TEST(Geometry3, UpdateBounds) {
  Point3 lo{0, 0, 0}, hi{1, 1, 1};
  UpdateBounds3(lo, {0, 0, 0}, hi);
  ExpectPoint(lo, 0, 0, 0);
  ExpectPoint(hi, 1, 1, 1);
  // Each coordinate is handled on its own: -1 lowers lo.x, 2 raises hi.y, and 0.5 lies inside and
  // changes nothing.
  UpdateBounds3(lo, {-1, 2, 0.5L}, hi);
  ExpectPoint(lo, -1, 0, 0);
  ExpectPoint(hi, 1, 2, 1);
}
