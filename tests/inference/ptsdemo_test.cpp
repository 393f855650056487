// The demonstrations' numbers: the least-squares line and r against R
// (tests/fixtures/inference/ptsdemo_reference.R), the undefined cases, the
// residual squares and the equation texts.
#include "inference/ptsdemo.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ptsdemo;

TEST(PointDemo, RegressionAgreesWithR) {
  const std::vector<Point2> p{{1, 2.1L}, {2, 3.9L},     {3, 6.2L},
                              {4, 7.8L}, {5.5L, 11.5L}, {7, 13.2L}};
  const Regression r = ComputeRegression(p);
  EXPECT_NEAR(static_cast<double>(r.correlation), 0.99560522387115125, 1e-15);
  EXPECT_NEAR(static_cast<double>(r.slope), 1.91859296482412089, 1e-15);
  EXPECT_NEAR(static_cast<double>(r.intercept), 0.25527638190954421, 1e-14);
  EXPECT_NEAR(static_cast<double>(r.centroid.x), 22.5 / 6, 1e-15);
}

TEST(PointDemo, UndefinedCases) {
  // One point: the centroid only, r undefined.
  const std::vector<Point2> one{{2, 3}};
  EXPECT_EQ(ComputeRegression(one).correlation, 2);
  EXPECT_EQ(ComputeRegression(one).centroid.y, 3);
  // A vertical line: slope 1000, r undefined; a horizontal one: slope 0,
  // r undefined.
  const std::vector<Point2> vertical{{1, 1}, {1, 2}, {1, 5}};
  EXPECT_EQ(ComputeRegression(vertical).slope, kVerticalFit);
  EXPECT_EQ(ComputeRegression(vertical).correlation, 2);
  const std::vector<Point2> flat{{1, 2}, {3, 2}};
  EXPECT_EQ(ComputeRegression(flat).slope, 0);
  EXPECT_EQ(ComputeRegression(flat).correlation, 2);
  EXPECT_EQ(UserSlope({1, 0}, {1, 5}), kVerticalUser);
  EXPECT_EQ(UserSlope({0, 1}, {2, 5}), 2);
}

TEST(PointDemo, ResidualSquaresLieBetweenThePointAndTheLine) {
  // The line y = x through (0, 0): a point above it at (2, 5) has r = 3;
  // the square spans y 2..5 and, slope and r both positive, x -1..2.
  const Square s = ResidualSquare({2, 5}, {0, 0}, 1);
  EXPECT_EQ(s.bottom, 2);
  EXPECT_EQ(s.top, 5);
  EXPECT_EQ(s.left, -1);
  EXPECT_EQ(s.right, 2);
  const Square below = ResidualSquare({2, 0}, {0, 0}, 1);
  EXPECT_EQ(below.left, 2);
  EXPECT_EQ(below.right, 4);
  const std::vector<Point2> p{{2, 5}, {2, 0}, {1, 1}};
  EXPECT_EQ(SumOfSquares(p, {0, 0}, 1), 9 + 4 + 0);
}

TEST(PointDemo, EquationTexts) {
  EXPECT_EQ(FormatEquation(2, 1.5L, "undefined"), "y = 2.000000x + 1.500000");
  EXPECT_EQ(FormatEquation(-0.5L, -3, "undefined"), "y = -0.500000x - 3.000000");
  EXPECT_EQ(FormatEquation(0, 4, "undefined"), "y = 4.000000");
  EXPECT_EQ(FormatEquation(3, 0, "undefined"), "y = 3.000000x");
  EXPECT_EQ(FormatEquation(0, 0, "undefined"), "y = 0");
  EXPECT_EQ(FormatEquation(kVerticalUser, 0, "undefined"), "y = undefined");
  EXPECT_EQ(FormatEquation(kVerticalFit, 0, "undefined"), "y = undefined");
}

TEST(PointDemo, FitViewFramesThePoints) {
  Point2 c{9, 9}, h{9, 9};
  const std::vector<Point2> one{{1, 1}};
  EXPECT_FALSE(FitView(one, {}, c, h));
  EXPECT_EQ(c.x, 9);
  const std::vector<Point2> column{{2, 0}, {2, 10}};
  ASSERT_TRUE(FitView(column, {}, c, h));
  EXPECT_EQ(c.x, 2);
  EXPECT_EQ(c.y, 5);
  EXPECT_NEAR(static_cast<double>(h.x), 0.06, 1e-15);
  EXPECT_EQ(h.y, 6);
  const std::vector<Point2> handles{{-4, 0}};
  ASSERT_TRUE(FitView(column, handles, c, h));
  EXPECT_EQ(c.x, -1);
  EXPECT_NEAR(static_cast<double>(h.x), 3.6, 1e-15);
}
