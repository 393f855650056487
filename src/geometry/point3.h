#pragma once
#include "core/real.h"

// Space geometry on extended reals, used by the three-dimensional scatter
// plot and its fitted surfaces.

struct Point3 {
  Real x = 0;
  Real y = 0;
  Real z = 0;
};

inline constexpr Point3 Origin3{};

// Scales v to length 1; false (v unchanged) when it is shorter than 1e-16.
bool Normalize3(Point3& v);
// Scales v to length len; false (v unchanged) when it has no direction.
bool ScaleToLength3(Point3& v, Real len);
Real Dot3(Point3 a, Point3 b);
void Cross3(Point3& out, const Point3& a, const Point3& b);
Real Distance3(Point3 a, Point3 b);
Real TaxiDistance3(Point3 a, Point3 b);
Point3 Midpoint3(Point3 a, Point3 b);
// Widens the box lo..hi to hold p. A box that starts empty must be seeded
// with its first point.
void UpdateBounds3(Point3& lo, Point3 p, Point3& hi);
// The normal (a - b) x (c - b) of the plane through a, b, c, normalized when
// asked. When the points lie on one line it returns false and a horizontal
// unit vector at right angles to a - b, or (1, 0, 0) when a - b is vertical.
bool PlaneNormal3(Point3 a, Point3 b, Point3 c, Point3& out, bool normalize);
