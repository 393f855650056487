/*
 * Does the arithmetic behind drawing a graph: scales, clipping of segments, angles, arrowheads and
 * pen choices. The functions keep no state and work only on their arguments, so they can be called
 * in any order. ClipSegmentToRect collects its crossings in a small sorted list, and AngleRange
 * builds on PolarAngle and its branch cut along the negative x axis.
 */
#include "graphics/world.h"

#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"

Real UnitsPerPixelFor(Real halfWidth, int pixels) {
  // The last pixel shows the high edge, so the span is pixels - 1; a
  // one-pixel drawing would divide by zero.
  const int span = pixels < 2 ? 1 : pixels - 1;
  // With halfWidth 5 and 101 pixels this is 10 / 100 = 0.1 units per pixel.
  return 2 * halfWidth / span;
}

int PixelSpan(Real pixels) {
  const Real a = std::fabs(pixels);
  // Tested before the cast, since converting an out-of-range value to int is undefined. The
  // negated comparison also catches NaN, which gives 0, while infinity gives 2^20.
  if (!(a < (1 << 20))) return std::isnan(a) ? 0 : 1 << 20;
  return static_cast<int>(a);
}

namespace {

// A point on the line p + t * (q - p): t is 0 at p and 1 at q.
struct Crossing {
  Point2 p;
  Real t;
};

// The sorted list of at most six crossings, kept in place.
struct Crossings {
  // Four sides and the two end points make six entries at most.
  Crossing items[6];
  int count = 0;
  bool wholeLine = false;
  void Insert(Point2 p, Real t) {
    // For a segment, crossings beyond its ends are dropped; for a whole line every t counts.
    if (!wholeLine && !(t >= 0 && t <= 1)) return;
    if (count == 6) return;
    int at = 0;
    while (at < count && items[at].t < t) ++at;
    for (int i = count; i > at; --i) items[i] = items[i - 1];
    items[at] = {p, t};
    ++count;
  }
};

bool InRect(Real left, Real right, Real bottom, Real top, Point2 p) {
  return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
}

}  // namespace

bool ClipSegmentToRect(Real left, Real right, Real bottom, Real top, Point2& p, Point2& q,
                       bool wholeLine) {
  const bool pIn = InRect(left, right, bottom, top, p);
  const bool qIn = InRect(left, right, bottom, top, q);
  if (pIn && qIn && !wholeLine) return true;
  Crossings list;
  list.wholeLine = wholeLine;
  if (pIn) list.Insert(p, 0);
  const Real dx = q.x - p.x;
  const Real dy = q.y - p.y;
  // Where the line crosses a vertical (x = edge) or horizontal (y = edge)
  // side, kept when the crossing lies on the side itself.
  const auto crossVertical = [&](Real edge) {
    // For p = (-5, 5), q = (5, 5) and the square 0 .. 10, the right side gives t = 1.5, which is
    // dropped, and the left gives t = 0.5 at (0, 5). With q added at t = 1 the result is (0, 5) to
    // (5, 5).
    const Real t = (edge - p.x) / dx;
    const Real y = p.y + t * dy;
    if (y >= bottom && y <= top) list.Insert({edge, y}, t);
  };
  const auto crossHorizontal = [&](Real edge) {
    const Real t = (edge - p.y) / dy;
    const Real x = p.x + t * dx;
    if (x >= left && x <= right) list.Insert({x, edge}, t);
  };
  // A line almost parallel to a pair of sides skips them, which keeps the division by dx (and by
  // dy below) away from zero.
  if (std::fabs(dx) > TinyTolerance) {
    crossVertical(right);
    crossVertical(left);
  }
  if (std::fabs(dy) > TinyTolerance) {
    crossHorizontal(top);
    crossHorizontal(bottom);
  }
  if (list.count == 0) return false;
  if (qIn) list.Insert(q, 1);
  // The list is sorted by t, so its first and last entries are the ends of the visible part, still
  // in the direction from p to q.
  p = list.items[0].p;
  q = list.items[list.count - 1].p;
  return true;
}

Real PolarAngle(Real dx, Real dy) {
  if (std::fabs(dx) >= TinyTolerance) {
    Real a = std::atan(dy / dx);
    // atan covers only the right half plane, so directions to the left are turned by half a
    // circle: (-1, 1) gives -pi/4 + pi = 3 pi/4, and (-1, -1) gives pi/4 - pi = -3 pi/4.
    if (dx < 0) a += dy >= 0 ? Pi : -Pi;
    return a;
  }
  return dy >= 0 ? Pi / 2 : -Pi / 2;
}

bool ArrowBarbs(Point2 d, Real length, Real aspect, Real spread, Point2& barb1, Point2& barb2) {
  // The normal must look perpendicular on the screen, not in world units. Scaling its y by aspect
  // squared here and dividing by aspect in w does that, and norm measures the shaft in x units.
  // For d = (1, 0), length 2, aspect 1 and spread 0.5 the barbs are (-2, 0.5) and (-2, -0.5).
  Point2 n{-d.y, d.x};
  Real norm;
  if (std::fabs(aspect - 1) >= SmallTolerance) {
    n.y = n.y * aspect * aspect;
    const Real yy = d.y / aspect;
    norm = std::sqrt(yy * yy + d.x * d.x);
  } else {
    const Real sq = d.x * d.x + d.y * d.y;
    norm = sq < 1e-31L ? 0 : std::sqrt(sq);
  }
  if (!(norm >= SmallTolerance)) return false;  // also NaN
  const Real f = length / norm;
  const Real w = length * spread * 0.5L / (norm * aspect);
  n.x *= w;
  n.y *= w;
  const Point2 back{-d.x * f, -d.y * f};
  barb1 = {back.x + n.x, back.y + n.y};
  barb2 = {back.x - n.x, back.y - n.y};
  return true;
}

int PenWidthFor(int horzRes, int w) {
  // For horzRes 4096 and w = 1 this is (12288 - 1023) / 2048, about 5.5005, so the pen is 6 pixels
  // wide.
  const Real v = (static_cast<Real>(horzRes) * (2.0L * w + 1) - 1023) / 2048;
  const int width = RoundToInt(v);
  return width < 1 ? 1 : width;
}

ui::PenStyle DevicePenStyle(int styleCode) {
  switch (styleCode) {
    case kStyleInvisible:
      return ui::PenStyle::Null;
    case kStyleDotted:
      return ui::PenStyle::Dot;
    case kStyleDashed:
      return ui::PenStyle::Dash;
    case kStyleDashDot:
      return ui::PenStyle::DashDot;
    case kStyleDashDotDot:
      return ui::PenStyle::DashDotDot;
    default:
      return ui::PenStyle::Solid;
  }
}

bool AngleRange(const WorldRect& w, Point2 c, Real& a0, Real& a1) {
  const Real tl = PolarAngle(w.xmin - c.x, w.ymax - c.y);
  const Real tr = PolarAngle(w.xmax - c.x, w.ymax - c.y);
  const Real bl = PolarAngle(w.xmin - c.x, w.ymin - c.y);
  const Real br = PolarAngle(w.xmax - c.x, w.ymin - c.y);
  // The flags say where the window lies as seen from c. Each case then picks the two corners that
  // bound the view: a window 1 .. 2 by 1 .. 2 seen from the origin lies right and above, and spans
  // from its bottom right corner (0.46) to its top left (1.11).
  const bool right = w.xmin > c.x;
  const bool left = w.xmax < c.x;
  const bool above = w.ymin > c.y;
  const bool below = w.ymax < c.y;
  if (right) {
    if (below) {
      a0 = bl, a1 = tr;
    } else if (above) {
      a0 = br, a1 = tl;
    } else {
      a0 = bl, a1 = tl;
    }
  } else if (left) {
    if (below) {
      a0 = tl, a1 = br;
    } else if (above) {
      a0 = tr, a1 = bl;
    } else {
      // This window straddles the negative x axis, where PolarAngle jumps from pi to -pi. Adding a
      // full turn keeps a1 above a0: corners (-1, 1) and (-1, -1) give 3 pi/4 to 5 pi/4.
      a0 = tr, a1 = br + 2 * Pi;
    }
  } else if (above) {
    a0 = br, a1 = bl;
  } else if (below) {
    a0 = tl, a1 = tr;
  } else {
    a0 = 0, a1 = 2 * Pi;
    return true;
  }
  return false;
}

void DistanceRange(const WorldRect& w, Point2 c, Real& d0, Real& d1) {
  // The gap along each axis is 0 when c lies within the window's span on that axis. For a window 3
  // .. 6 by 4 .. 8 seen from the origin, the gaps 3 and 4 give d0 = 5 and the far sides 6 and 8
  // give d1 = 10.
  const Real nx = c.x < w.xmin ? w.xmin - c.x : c.x > w.xmax ? c.x - w.xmax : 0;
  const Real ny = c.y < w.ymin ? w.ymin - c.y : c.y > w.ymax ? c.y - w.ymax : 0;
  d0 = std::sqrt(nx * nx + ny * ny);
  const Real fx = std::fmax(std::fabs(w.xmin - c.x), std::fabs(w.xmax - c.x));
  const Real fy = std::fmax(std::fabs(w.ymin - c.y), std::fabs(w.ymax - c.y));
  d1 = std::sqrt(fx * fx + fy * fy);
}
