/*
 * Computes lengths, products, distances, bounds and plane normals for points in space, without
 * state between calls. PlaneNormal3 builds on Cross3 for the direction and on Normalize3 both for
 * scaling and for finding out whether there is a direction at all.
 */
#include "geometry/point3.h"

#include <cmath>

#include "core/mathconst.h"

namespace {
constexpr Real kTinyLength = TinyTolerance;  // shorter vectors have no direction
}

bool Normalize3(Point3& v) {
  const Real len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(len >= kTinyLength)) return false;
  const Real inv = 1 / len;
  v.x *= inv;
  v.y *= inv;
  v.z *= inv;
  return true;
}

bool ScaleToLength3(Point3& v, Real len) {
  if (!Normalize3(v)) return false;
  v.x *= len;
  v.y *= len;
  v.z *= len;
  return true;
}

Real Dot3(Point3 a, Point3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

void Cross3(Point3& out, const Point3& a, const Point3& b) {
  // Through a temporary, so out may be a or b.
  const Point3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  out = n;
}

Real Distance3(Point3 a, Point3 b) {
  const Real dx = b.x - a.x;
  const Real dy = b.y - a.y;
  const Real dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Real TaxiDistance3(Point3 a, Point3 b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

Point3 Midpoint3(Point3 a, Point3 b) {
  return {(a.x + b.x) * 0.5L, (a.y + b.y) * 0.5L, (a.z + b.z) * 0.5L};
}

// The bounds only ever widen: a box left at its default zeros and given points from 5 to 9 would
// run from 0 to 9.
void UpdateBounds3(Point3& lo, Point3 p, Point3& hi) {
  if (p.x < lo.x) lo.x = p.x;
  if (p.x > hi.x) hi.x = p.x;
  if (p.y < lo.y) lo.y = p.y;
  if (p.y > hi.y) hi.y = p.y;
  if (p.z < lo.z) lo.z = p.z;
  if (p.z > hi.z) hi.z = p.z;
}

// For a (1, 0, 0), b at the origin and c (0, 1, 0), u is (1, 0, 0), v is (0, 1, 0) and the normal
// is (0, 0, 1).
bool PlaneNormal3(Point3 a, Point3 b, Point3 c, Point3& out, bool normalize) {
  const Point3 u{a.x - b.x, a.y - b.y, a.z - b.z};
  const Point3 v{c.x - b.x, c.y - b.y, c.z - b.z};
  Point3 n;
  Cross3(n, u, v);
  out = n;
  if (normalize) Normalize3(out);
  // The test runs on a copy, so out keeps its full length when normalize is false.
  Point3 probe = n;
  if (Normalize3(probe)) return true;
  // The points lie on one line: a horizontal vector at right angles to it.
  if (std::fabs(u.x) > kTinyLength || std::fabs(u.y) > kTinyLength) {
    // Its product with u is -u.y * u.x + u.x * u.y = 0. This fallback gets unit length even when
    // normalize is false.
    out = {-u.y, u.x, 0};
    Normalize3(out);
  } else {
    out = {1, 0, 0};
  }
  return false;
}
