#pragma once
// The numbers of the least-squares and correlation demonstrations over a
// small set of points: the centroid, the least-squares line and the
// correlation coefficient, the user's line through two handles with its
// residual squares, the equation texts and the view that frames the points.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/real.h"
#include "geometry/point2.h"

namespace ptsdemo {

// The most points a demonstration holds.
inline constexpr int kMaxPoints = 100;
// The slope that stands for a vertical line: the least-squares line of
// points on one vertical, and the user's line through handles of one x.
inline constexpr Real kVerticalFit = 1000;
inline constexpr Real kVerticalUser = 10000;

struct Regression {
  Point2 centroid{0, 0};
  Real slope = 0;
  Real intercept = 0;
  Real correlation = 2;  // 2 while undefined
};

// The centroid (0, 0 without points); with two points or more the sums
// about it give the slope (kVerticalFit when Sxx < 1e-16), the intercept,
// and the correlation when Sxx and Syy both exceed 1e-16.
Regression ComputeRegression(std::span<const Point2> points);

// The slope of the line through a and b (kVerticalUser when their x differ
// by less than 1e-16).
Real UserSlope(Point2 a, Point2 b);

// One residual square of the user's line y = a.y + slope (x - a.x): side
// |r| for r = y - fitted, vertically between the point and the line, and
// towards the line's side of the point horizontally.
struct Square {
  Real left = 0, right = 0, bottom = 0, top = 0;
};
Square ResidualSquare(Point2 p, Point2 a, Real slope);
// The sum of the squared residuals of the points from that line.
Real SumOfSquares(std::span<const Point2> points, Point2 a, Real slope);

// "y = " + slope "x" and the signed intercept with 6 decimals, parts below
// 1e-16 left out; a slope above 999 in size gives "y = " + undefined.
std::string FormatEquation(Real slope, Real intercept, std::string_view undefined);

// The view that shows every point (and the handles when given): centred
// on their bounding box, half sizes 0.6 times its extents, an extent below
// 1e-13 counting as 0.1. False with fewer than two points (view unchanged).
bool FitView(std::span<const Point2> points, std::span<const Point2> handles, Point2& centre,
             Point2& half);

}  // namespace ptsdemo
