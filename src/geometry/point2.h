#pragma once
#include "core/real.h"

// Plane geometry on extended reals, used by the drawing layers and the plot
// windows.

struct Point2 {
  Real x = 0;
  Real y = 0;
};

// The visible area of a window or a data box in world coordinates:
// left, right, bottom, top.
struct WorldRect {
  Real xmin = 0;
  Real xmax = 0;
  Real ymin = 0;
  Real ymax = 0;
};

// A node of the lists of point triples that shaded areas are cut into. The
// link does not own the next node.
struct PointTripleNode {
  Point2 p[3];
  PointTripleNode* next = nullptr;
};

inline constexpr Point2 Origin2{};

void SetWorldRect(WorldRect& r, Real xmin, Real xmax, Real ymin, Real ymax);
void ClearPointTripleNode(PointTripleNode& node);

// Scales v to length 1; false (v unchanged) when it is shorter than 1e-16.
bool Normalise2(Point2& v);
// Scales v to length len; false (v unchanged) when it has no direction.
bool ScaleToLength2(Point2& v, Real len);
// Counter-clockwise by angle radians when y points up.
void Rotate2(Point2& v, Real angle);
Real Dot2(const Point2& a, const Point2& b);
Real Cross2(Point2 a, Point2 b);
// 0 when the squared distance is below 1e-31.
Real Distance2(const Point2& a, const Point2& b);
Point2 Midpoint2(const Point2& a, const Point2& b);
Real TaxiDistance2(const Point2& a, const Point2& b);
// (r cos angle, r sin angle); false and the origin when |angle| > 5e18,
// beyond the range of the processor's sine and cosine.
bool PolarToPoint2(Real r, Real angle, Point2& out);
// Widens the box lo..hi to hold p; true when any bound moved.
bool UpdateBounds2(Point2& lo, Point2 p, Point2& hi);
// The closed rectangle: edges and corners are inside.
bool PointInWorldRect(const Point2& p, const WorldRect& r);
