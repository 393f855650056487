// The pure geometry of graph windows: the clamped pixel rule, scales,
// segment clipping (against an independent Liang-Barsky), polar angles,
// arrowheads, pen widths and styles, polar ranges.
#include "graphics/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/mathconst.h"

namespace {

struct PixelCase {
  Real a;
  int px;
  bool inside;
};

TEST(World, ClampedPixelKeepsOutsideValuesOnePixelAway) {
  // Drawing of 100 pixels: 0 .. 99 are inside.
  const PixelCase cases[] = {
      {0, 0, true},
      {-0.0L, 0, true},
      {0.5L, 0, true},
      {98.5L, 98, true},
      {99, 99, true},
      {99.5L, 99, true},
      {99.6L, 100, false},
      {100, 100, false},
      {100.01L, 101, false},
      {1e30L, 101, false},
      {-0.01L, -1, false},
      {-1e30L, -1, false},
      {NAN, -1, false},
      {INFINITY, 101, false},
      {-INFINITY, -1, false},
      // Within a double's rounding of an integer or a half.
      {97.99999999999999999L, 98, true},
      {98.50000000000000001L, 99, true},
      {98.49999999999999999L, 98, true},
  };
  for (const PixelCase& c : cases) {
    bool inside = !c.inside;
    EXPECT_EQ(ClampedPixel(c.a, 100, &inside), c.px) << static_cast<double>(c.a);
    EXPECT_EQ(inside, c.inside) << static_cast<double>(c.a);
  }
}

TEST(World, ScalesOfTinyDrawingsStayFinite) {
  EXPECT_EQ(UnitsPerPixelFor(5, 11), 1);
  for (int pixels : {-3, 0, 1, 2}) {
    const Real u = UnitsPerPixelFor(5, pixels);
    EXPECT_TRUE(std::isfinite(u)) << pixels;
    EXPECT_EQ(u, 10) << pixels;
  }
}

// Liang-Barsky, written independently of the crossing list in the code.
bool LiangBarsky(Real l, Real r, Real b, Real t, Point2& p, Point2& q) {
  const Real dx = q.x - p.x;
  const Real dy = q.y - p.y;
  Real t0 = 0;
  Real t1 = 1;
  const Real pp[4] = {-dx, dx, -dy, dy};
  const Real qq[4] = {p.x - l, r - p.x, p.y - b, t - p.y};
  for (int i = 0; i < 4; ++i) {
    if (pp[i] == 0) {
      if (qq[i] < 0) return false;
      continue;
    }
    const Real u = qq[i] / pp[i];
    if (pp[i] < 0) {
      if (u > t1) return false;
      if (u > t0) t0 = u;
    } else {
      if (u < t0) return false;
      if (u < t1) t1 = u;
    }
  }
  const Point2 a{p.x + t0 * dx, p.y + t0 * dy};
  q = {p.x + t1 * dx, p.y + t1 * dy};
  p = a;
  return true;
}

TEST(World, ClippingAgreesWithLiangBarsky) {
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> coord(-12, 12);
  int kept = 0;
  for (int i = 0; i < 20000; ++i) {
    Point2 p{coord(gen), coord(gen)};
    Point2 q{coord(gen), coord(gen)};
    Point2 p2 = p;
    Point2 q2 = q;
    const bool ours = ClipSegmentToRect(-5, 5, -3, 4, p, q, false);
    const bool ref = LiangBarsky(-5, 5, -3, 4, p2, q2);
    ASSERT_EQ(ours, ref) << i;
    if (!ours) continue;
    ++kept;
    // A segment that only grazes a corner may come out as a single point in
    // either order; everything else keeps its direction.
    EXPECT_NEAR(static_cast<double>(p.x), static_cast<double>(p2.x), 1e-12) << i;
    EXPECT_NEAR(static_cast<double>(p.y), static_cast<double>(p2.y), 1e-12) << i;
    EXPECT_NEAR(static_cast<double>(q.x), static_cast<double>(q2.x), 1e-12) << i;
    EXPECT_NEAR(static_cast<double>(q.y), static_cast<double>(q2.y), 1e-12) << i;
  }
  EXPECT_GT(kept, 2000);
}

TEST(World, ClippingCasesOfTheDrawingLayer) {
  struct Case {
    const char* what;
    Point2 p, q;
    bool wholeLine;
    bool result;
    Point2 p2, q2;
  } cases[] = {
      {"across", {-10, 0}, {10, 0}, false, true, {-5, 0}, {5, 0}},
      {"reversed", {10, 0}, {-10, 0}, false, true, {5, 0}, {-5, 0}},
      {"outside", {6, 6}, {7, 7}, false, false, {6, 6}, {7, 7}},
      {"chord of the line", {0, 0}, {1, 1}, true, true, {-5, -5}, {5, 5}},
      {"on the top edge", {-10, 5}, {10, 5}, false, true, {-5, 5}, {5, 5}},
      {"inside", {1, 2}, {3, 4}, false, true, {1, 2}, {3, 4}},
      {"one end in", {0, 0}, {0, 20}, false, true, {0, 0}, {0, 5}},
      {"line misses, wholeLine", {6, 0}, {6, 1}, true, false, {6, 0}, {6, 1}},
      {"degenerate point outside", {7, 7}, {7, 7}, false, false, {7, 7}, {7, 7}},
  };
  for (const Case& c : cases) {
    Point2 p = c.p;
    Point2 q = c.q;
    EXPECT_EQ(ClipSegmentToRect(-5, 5, -5, 5, p, q, c.wholeLine), c.result) << c.what;
    EXPECT_EQ(p.x, c.p2.x) << c.what;
    EXPECT_EQ(p.y, c.p2.y) << c.what;
    EXPECT_EQ(q.x, c.q2.x) << c.what;
    EXPECT_EQ(q.y, c.q2.y) << c.what;
  }
}

TEST(World, PolarAngles) {
  EXPECT_EQ(PolarAngle(-1, 0), Pi);
  EXPECT_EQ(PolarAngle(-1, -1e-20L), -Pi + 1e-20L);
  EXPECT_EQ(PolarAngle(0, -2), -Pi / 2);
  EXPECT_EQ(PolarAngle(0, 0), Pi / 2);
  EXPECT_NEAR(static_cast<double>(PolarAngle(1, 1)), M_PI / 4, 1e-15);
  EXPECT_NEAR(static_cast<double>(PolarAngle(-1, 1)), 3 * M_PI / 4, 1e-15);
  EXPECT_NEAR(static_cast<double>(PolarAngle(-1, -1)), -3 * M_PI / 4, 1e-15);
}

TEST(World, ArrowheadsLookTheSameWhateverTheAspect) {
  Point2 b1;
  Point2 b2;
  EXPECT_FALSE(ArrowBarbs({0, 0}, 1, 1, 0.9L, b1, b2));
  EXPECT_FALSE(ArrowBarbs({0, 0}, 1, 3, 0.9L, b1, b2));
  ASSERT_TRUE(ArrowBarbs({2, 0}, 1, 1, 0.9L, b1, b2));
  EXPECT_NEAR(static_cast<double>(b1.x), -1, 1e-15);
  EXPECT_NEAR(static_cast<double>(b1.y), 0.45, 1e-15);
  EXPECT_NEAR(static_cast<double>(b2.y), -0.45, 1e-15);

  // In pixels (x / ux, y / (aspect * ux)) the head is L long and 0.9 L wide,
  // symmetric about the shaft, for any direction and aspect.
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (double aspect : {1.0, 0.25, 3.0, 40.0}) {
    for (int i = 0; i < 50; ++i) {
      const Real ux = 0.01L;
      const Point2 dPix{u(gen), u(gen)};  // shaft direction in pixels
      if (std::hypot(static_cast<double>(dPix.x), static_cast<double>(dPix.y)) < 0.1) continue;
      const Point2 d{dPix.x * ux, dPix.y * ux * aspect};
      const Real len = 7 * ux;  // 7 pixels in world x units
      ASSERT_TRUE(ArrowBarbs(d, len, aspect, 0.9L, b1, b2));
      const auto pix = [&](Point2 p) { return Point2{p.x / ux, p.y / (ux * aspect)}; };
      const Point2 p1 = pix(b1);
      const Point2 p2 = pix(b2);
      const Real n = std::hypot(dPix.x, dPix.y);
      const Point2 e{dPix.x / n, dPix.y / n};
      // Along the shaft: 7 pixels back; across: +-3.15 pixels.
      EXPECT_NEAR(static_cast<double>(p1.x * e.x + p1.y * e.y), -7, 1e-9);
      EXPECT_NEAR(static_cast<double>(p2.x * e.x + p2.y * e.y), -7, 1e-9);
      EXPECT_NEAR(static_cast<double>(-p1.x * e.y + p1.y * e.x), 3.15, 1e-9);
      EXPECT_NEAR(static_cast<double>(-p2.x * e.y + p2.y * e.x), -3.15, 1e-9);
    }
  }
}

TEST(World, PenWidthsAndStyles) {
  EXPECT_EQ(PenWidthFor(1024, 2), 2);
  EXPECT_EQ(PenWidthFor(4800, 2), 11);
  EXPECT_EQ(PenWidthFor(800, 0), 1);
  EXPECT_EQ(PenWidthFor(0, 0), 1);
  // One mapping: the dotted code is the device's dotted pen, never dashed.
  EXPECT_EQ(DevicePenStyle(kStyleDotted), ui::PenStyle::Dot);
  EXPECT_EQ(DevicePenStyle(kStyleDashed), ui::PenStyle::Dash);
  EXPECT_EQ(DevicePenStyle(kStyleSolid), ui::PenStyle::Solid);
  EXPECT_EQ(DevicePenStyle(kStyleInvisible), ui::PenStyle::Null);
  EXPECT_EQ(DevicePenStyle(17), ui::PenStyle::Solid);
}

TEST(World, PolarRangesOfAWindow) {
  Real a0 = 0;
  Real a1 = 0;
  Real d0 = 0;
  Real d1 = 0;
  // Centre inside: the whole turn, from 0 to the farthest corner.
  EXPECT_TRUE(AngleRange({-5, 5, -5, 5}, Origin2, a0, a1));
  EXPECT_EQ(a0, 0);
  EXPECT_EQ(a1, 2 * Pi);
  DistanceRange({-5, 5, -5, 5}, Origin2, d0, d1);
  EXPECT_EQ(d0, 0);
  EXPECT_NEAR(static_cast<double>(d1), std::sqrt(50.0), 1e-15);

  // Window right of and above the centre: from the bottom-right to the
  // top-left corner.
  EXPECT_FALSE(AngleRange({1, 2, 1, 3}, Origin2, a0, a1));
  EXPECT_NEAR(static_cast<double>(a0), std::atan2(1.0, 2.0), 1e-15);
  EXPECT_NEAR(static_cast<double>(a1), std::atan2(3.0, 1.0), 1e-15);
  DistanceRange({1, 2, 1, 3}, Origin2, d0, d1);
  EXPECT_NEAR(static_cast<double>(d0), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(static_cast<double>(d1), std::sqrt(13.0), 1e-15);

  // Left only: the range crosses the negative x axis, so it runs past pi.
  EXPECT_FALSE(AngleRange({-3, -1, -1, 1}, Origin2, a0, a1));
  EXPECT_LT(a0, Pi);
  EXPECT_GT(a1, Pi);
  EXPECT_NEAR(static_cast<double>(a1 - a0), 2 * std::atan(1.0), 1e-15);
}

}  // namespace
