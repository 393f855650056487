/*
 * Does the arithmetic behind a display of points and lines, without shared state.
 * ComputeRegression fits the best line, while a slope from UserSlope goes with its handle into
 * ResidualSquare and SumOfSquares. Vertical lines travel as large sentinel slopes, which
 * FormatEquation recognises by size.
 */
#include "inference/ptsdemo.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace ptsdemo {

Regression ComputeRegression(std::span<const Point2> points) {
  Regression r;
  if (points.empty()) return r;
  const Real n = static_cast<Real>(points.size());
  for (const Point2& p : points) {
    r.centroid.x += p.x;
    r.centroid.y += p.y;
  }
  r.centroid.x /= n;
  r.centroid.y /= n;
  if (points.size() < 2) return r;
  Real sxx = 0, syy = 0, sxy = 0;
  for (const Point2& p : points) {
    const Real dx = p.x - r.centroid.x, dy = p.y - r.centroid.y;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // The intercept below is formed from the sentinel too: points on x = 2 with mean y = 3 get
  // -1997.
  r.slope = sxx >= 1e-16L ? sxy / sxx : kVerticalFit;
  r.intercept = r.centroid.y - r.slope * r.centroid.x;
  if (sxx > 1e-16L && syy > 1e-16L) r.correlation = sxy / std::sqrt(sxx * syy);
  return r;
}

Real UserSlope(Point2 a, Point2 b) {
  return std::fabs(b.x - a.x) < 1e-16L ? kVerticalUser : (b.y - a.y) / (b.x - a.x);
}

Square ResidualSquare(Point2 p, Point2 a, Real slope) {
  const Real fitted = a.y + slope * (p.x - a.x);
  const Real r = p.y - fitted, side = std::fabs(r);
  Square s;
  s.bottom = std::min(p.y, fitted);
  s.top = std::max(p.y, fitted);
  // The square lies on the side where the line runs away from it. With slope 1 and a point at x =
  // 2 lying 3 above the line, it spans x from -1 to 2.
  if (slope * r > 0) {
    s.left = p.x - side;
    s.right = p.x;
  } else {
    s.left = p.x;
    s.right = p.x + side;
  }
  return s;
}

Real SumOfSquares(std::span<const Point2> points, Point2 a, Real slope) {
  Real s = 0;
  for (const Point2& p : points) {
    const Real r = p.y - (a.y + slope * (p.x - a.x));
    s += r * r;
  }
  return s;
}

std::string FormatEquation(Real slope, Real intercept, std::string_view undefined) {
  std::string text = "y = ";
  // Both vertical sentinels, 1000 and 10000, end here, and so does a NaN slope.
  if (!(std::fabs(slope) <= 999)) return text + std::string(undefined);
  bool any = false;
  if (std::fabs(slope) >= 1e-16L) {
    text += FormatFixed(slope, 8, 6) + "x";
    any = true;
  }
  if (std::fabs(intercept) >= 1e-16L) {
    const std::string v = FormatFixed(std::fabs(intercept), 8, 6);
    if (any)
      text += (intercept < 0 ? " - " : " + ") + v;
    else
      text += (intercept < 0 ? "-" : "") + v;
    any = true;
  }
  return any ? text : text + "0";
}

bool FitView(std::span<const Point2> points, std::span<const Point2> handles, Point2& centre,
             Point2& half) {
  if (points.size() < 2) return false;
  Point2 lo = points.front(), hi = points.front();
  const auto take = [&](const Point2& p) {
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
  };
  for (const Point2& p : points) take(p);
  for (const Point2& p : handles) take(p);
  Real ex = hi.x - lo.x, ey = hi.y - lo.y;
  // Keeps the half size above zero when the points share a coordinate. An extent of 10 gives a
  // half size of 6, a margin of 1 on each side.
  if (ex < 1e-13L) ex = 0.1L;
  if (ey < 1e-13L) ey = 0.1L;
  centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
  half = {0.6L * ex, 0.6L * ey};
  return true;
}

}  // namespace ptsdemo
