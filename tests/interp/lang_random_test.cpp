#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/random.h"
#include "interp/funclang.h"

namespace {

// Chi-square with 19 degrees of freedom: the 0.999 quantile (SciPy
// chi2.ppf(0.999, 19)).
constexpr double kChiSquare19At999 = 43.82020;

// Pearson's statistic of n draws against 20 cells of equal probability,
// the cells cut at the quantiles of the reference distribution given by its
// distribution function (found by bisection on [lo, hi]).
double ChiSquare(const std::function<Real()>& draw, const std::function<double(double)>& cdf,
                 double lo, double hi, int n) {
  constexpr int kCells = 20;
  std::vector<double> cuts;
  for (int i = 1; i < kCells; ++i) {
    double a = lo, b = hi;
    for (int k = 0; k < 200; ++k) {
      const double m = (a + b) / 2;
      (cdf(m) < double(i) / kCells ? a : b) = m;
    }
    cuts.push_back((a + b) / 2);
  }
  std::vector<int> counts(kCells, 0);
  for (int i = 0; i < n; ++i) {
    const double x = static_cast<double>(draw());
    int cell = 0;
    while (cell < kCells - 1 && x > cuts[cell]) ++cell;
    ++counts[cell];
  }
  const double expected = double(n) / kCells;
  double chi = 0;
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  return chi;
}

TEST(LangRandom, VariatesFitTheirDistributions) {
  FuncLang lang;
  SeedRandom(20261214);
  const double normal =
      ChiSquare([&] { return lang.RandomNormal(); },
                [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }, -10, 10, 40000);
  EXPECT_LT(normal, kChiSquare19At999);
  // Student t cut to [-10, 10]: closed forms for one and two degrees of freedom.
  const double cauchy =
      ChiSquare([&] { return lang.RandomStudent(1); },
                [](double t) { return (std::atan(t) + std::atan(10.0)) / (2 * std::atan(10.0)); },
                -10, 10, 40000);
  EXPECT_LT(cauchy, kChiSquare19At999);
  const double f2at10 = 0.5 + 10 / (2 * std::sqrt(102.0));
  const double t2 = ChiSquare([&] { return lang.RandomStudent(2); },
                              [&](double t) {
                                const double f = 0.5 + t / (2 * std::sqrt(2 + t * t));
                                return (f - (1 - f2at10)) / (2 * f2at10 - 1);
                              },
                              -10, 10, 40000);
  EXPECT_LT(t2, kChiSquare19At999);
}

TEST(LangRandom, NormalPairCarriesTheCorrelation) {
  FuncLang lang;
  SeedRandom(777);
  const Real rho = 0.6L;
  const int n = 20000;
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    const Point2 p = lang.RandomNormalPair(rho, -1 / (2 * (1 - rho * rho)), 1);
    const double x = double(p.x), y = double(p.y);
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
  }
  const double mx = sx / n, my = sy / n;
  const double vx = sxx / n - mx * mx, vy = syy / n - my * my;
  const double r = (sxy / n - mx * my) / std::sqrt(vx * vy);
  // Standard errors: about 0.007 for the means and variances, 0.005 for r.
  EXPECT_NEAR(mx, 0, 0.03);
  EXPECT_NEAR(my, 0, 0.03);
  EXPECT_NEAR(vx, 1, 0.05);
  EXPECT_NEAR(vy, 1, 0.05);
  EXPECT_NEAR(r, 0.6, 0.02);
}

TEST(LangRandom, NormalPairGivesUpAfterItsLimit) {
  FuncLang lang;
  SeedRandom(5);
  const Point2 p = lang.RandomNormalPair(0, -1, 0);  // nothing is ever accepted
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  // 12344 rejected tries and the last one: three draws each.
  SeedRandom(5);
  for (int i = 0; i < 12345 * 3; ++i) RandomInt();
  const std::uint64_t expected = RandomState();
  SeedRandom(5);
  lang.RandomNormalPair(0, -1, 0);
  EXPECT_EQ(RandomState(), expected);
}

TEST(LangRandom, RejectionLoopsEndEvenWhenNearlyNothingIsAccepted) {
  // With df near 0 almost every try is rejected: the draw still ends (the
  // sampled kernel is about sqrt(df)/|t|), with a value in [-10, 10].
  FuncLang lang;
  SeedRandom(11);
  for (const Real df : {1e-30L, 1e-300L, 1e-4000L}) {
    const Real t = lang.RandomStudent(df);
    EXPECT_LE(std::fabs(t), 10) << static_cast<double>(df);
  }
}

TEST(LangRandom, RandInTheLanguage) {
  FuncLang lang;
  SeedRandom(1);
  ExprTreePtr tree;
  ASSERT_EQ(lang.Compile("RAND(3)"), 0);
  tree.reset(lang.TakeTree());
  ASSERT_EQ(tree->token, tok::RAND);  // never folded into a constant
  Real lo = 10, hi = -10;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(lang.EvalTree(tree.get()));
    lo = std::fmin(lo, tree->value);
    hi = std::fmax(hi, tree->value);
  }
  EXPECT_GT(lo, -3);
  EXPECT_LT(hi, 3);
  EXPECT_LT(lo, -2.9);
  EXPECT_GT(hi, 2.9);
}

}  // namespace
