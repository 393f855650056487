#pragma once
// A view whose box is the unit cube about the origin, so data and
// normalised coordinates agree and projections can be checked by hand.
#include <gtest/gtest.h>

#include "view3d/view.h"

namespace view3d_test {

inline View3 UnitView(Point3 observer) {
  View3 v;
  v.BoxLow = {-0.5L, -0.5L, -0.5L};
  v.BoxHigh = {0.5L, 0.5L, 0.5L};
  v.BoxSize = {1, 1, 1};
  v.Target = {0, 0, 0};
  v.AxisScale = {1, 1, 1};
  v.HideNudge = 0.002L;
  v.Empty = false;
  SetObserver(v, observer);
  return v;
}

inline void ExpectNear(const Point3& a, const Point3& b, double tol = 1e-15) {
  EXPECT_NEAR(static_cast<double>(a.x), static_cast<double>(b.x), tol);
  EXPECT_NEAR(static_cast<double>(a.y), static_cast<double>(b.y), tol);
  EXPECT_NEAR(static_cast<double>(a.z), static_cast<double>(b.z), tol);
}

}  // namespace view3d_test
