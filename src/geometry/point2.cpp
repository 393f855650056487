/*
 * Computes lengths, directions, rotations, distances and bounds for points in the plane. The
 * functions keep no state between calls: results are returned or written into the caller's
 * arguments. ScaleToLength2 relies on Normalise2, whose refusal leaves the vector as it was.
 */
#include "geometry/point2.h"

#include <cmath>

#include "core/mathconst.h"

namespace {
constexpr Real kTinySquare = 1e-31L;   // squared lengths below this count as 0
constexpr Real kTinyLength = TinyTolerance;  // shorter vectors have no direction
constexpr Real kMaxAngle = 5e18L;      // the processor's sine and cosine stop here
}  // namespace

void SetWorldRect(WorldRect& r, Real xmin, Real xmax, Real ymin, Real ymax) {
  r = WorldRect{xmin, xmax, ymin, ymax};
}

void ClearPointTripleNode(PointTripleNode& node) {
  node = PointTripleNode{};
}

bool Normalise2(Point2& v) {
  const Real sq = v.x * v.x + v.y * v.y;
  // The test on the square comes first: a vector of length 2e-16 has the square 4e-32, below
  // 1e-31, so its length counts as 0 and it is refused.
  const Real len = sq < kTinySquare ? 0 : std::sqrt(sq);
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(len >= kTinyLength)) return false;
  const Real inv = 1 / len;
  v.x *= inv;
  v.y *= inv;
  return true;
}

bool ScaleToLength2(Point2& v, Real len) {
  if (!Normalise2(v)) return false;
  v.x *= len;
  v.y *= len;
  return true;
}

void Rotate2(Point2& v, Real angle) {
  const Real c = std::cos(angle);
  const Real s = std::sin(angle);
  // The new x waits in a local because the next line still needs the old v.x.
  const Real x = c * v.x - s * v.y;
  v.y = s * v.x + c * v.y;
  v.x = x;
}

Real Dot2(const Point2& a, const Point2& b) {
  return a.x * b.x + a.y * b.y;
}

Real Cross2(Point2 a, Point2 b) {
  return a.x * b.y - a.y * b.x;
}

Real Distance2(const Point2& a, const Point2& b) {
  const Real dx = b.x - a.x;
  const Real dy = b.y - a.y;
  const Real sq = dx * dx + dy * dy;
  return sq < kTinySquare ? 0 : std::sqrt(sq);
}

Point2 Midpoint2(const Point2& a, const Point2& b) {
  return {(a.x + b.x) * 0.5L, (a.y + b.y) * 0.5L};
}

Real TaxiDistance2(const Point2& a, const Point2& b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

bool PolarToPoint2(Real r, Real angle, Point2& out) {
  if (!(std::fabs(angle) <= kMaxAngle)) {
    out = Origin2;
    return false;
  }
  out = {r * std::cos(angle), r * std::sin(angle)};
  return true;
}

bool UpdateBounds2(Point2& lo, Point2 p, Point2& hi) {
  bool changed = false;
  // Separate tests without else let a box seeded inside out take both bounds from one point: lo 1,
  // hi -1 and p 0 give 0 and 0.
  if (p.x < lo.x) lo.x = p.x, changed = true;
  if (p.x > hi.x) hi.x = p.x, changed = true;
  if (p.y < lo.y) lo.y = p.y, changed = true;
  if (p.y > hi.y) hi.y = p.y, changed = true;
  return changed;
}

bool PointInWorldRect(const Point2& p, const WorldRect& r) {
  return r.xmin <= p.x && p.x <= r.xmax && r.ymin <= p.y && p.y <= r.ymax;
}
