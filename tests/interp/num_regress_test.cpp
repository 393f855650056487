// Linear algebra, regression and beta/binomial routines: defined cases,
// and the NIST StRD data sets (tests/fixtures/strd, certified values exact).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/msgcodes.h"
#include "interp/regress.h"

namespace {

std::string Fixture(const std::string& name) {
  return std::string(MORVANTA_FIXTURES) + "/" + name;
}

std::vector<Real> ReadColumn(const std::string& name) {
  std::ifstream in(Fixture(name));
  std::vector<Real> v;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) v.push_back(std::strtold(line.c_str(), nullptr));
  return v;
}

// −log10 of the relative error: the number of correct digits.
double Lre(Real got, Real want) {
  const Real rel = std::fabs(got - want) / std::fabs(want);
  return rel == 0 ? 99 : -std::log10(static_cast<double>(rel));
}

TEST(NumRegress, FactorPair) {
  const int cases[][3] = {{12, 4, 3},
                          {7, 7, 1},
                          {16, 4, 4},
                          {1, 1, 1},
                          {2147483647, 2147483647, 1},
                          {1000000, 1000, 1000},
                          {30, 6, 5}};
  for (const auto& c : cases) {
    int a = -1, b = -1;
    FactorPair(c[0], &a, &b);
    EXPECT_EQ(a, c[1]) << c[0];
    EXPECT_EQ(b, c[2]) << c[0];
  }
  int a = -5, b = -5;
  FactorPair(0, &a, &b);
  EXPECT_EQ(a, -5);
  EXPECT_EQ(b, -5);
}

TEST(NumRegress, InvertMatrix) {
  const Real swap[] = {0, 1, 1, 0};
  Real inv[9], det = 0;
  ASSERT_EQ(InvertMatrix(swap, inv, 2, &det), 0);
  EXPECT_EQ(det, -1);
  EXPECT_EQ(inv[0], 0);
  EXPECT_EQ(inv[1], 1);
  EXPECT_EQ(inv[2], 1);
  EXPECT_EQ(inv[3], 0);
  const Real singular[] = {1, 2, 2, 4};
  EXPECT_EQ(InvertMatrix(singular, inv, 2, &det), msg::PositiveValue);
  EXPECT_EQ(det, 0);
  // A small first pivot that the first-row rule would take: the largest
  // pivot keeps the inverse exact to the last digits.
  const Real a[] = {1e-15L, 1, 0, 1, 1, 1, 0, 1, 2};
  ASSERT_EQ(InvertMatrix(a, inv, 3, &det), 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Real s = 0;
      for (int k = 0; k < 3; ++k) s += a[i * 3 + k] * inv[k * 3 + j];
      EXPECT_NEAR(double(s), i == j ? 1.0 : 0.0, 1e-17) << i << j;
    }
  EXPECT_LE(std::fabs(det - (1e-15L - 2)), 1e-18L);
}

TEST(NumRegress, LineFits) {
  // Three collinear points: a perfect fit, reported as one with zero error.
  const Real x3[] = {1, 1, 1, 2, 1, 3};
  const Real y3[] = {5, 7, 9};
  Real b[2], s = -1, sse = -1;
  ASSERT_EQ(SolveNormalEquations(y3, x3, 3, 1, b), 0);
  EXPECT_NEAR(double(b[0]), 3, 1e-17);
  EXPECT_NEAR(double(b[1]), 2, 1e-17);
  EXPECT_EQ(ResidualStdError(y3, x3, 3, 1, b, &s, &sse), 0);
  EXPECT_LT(s, 1e-17L);
  EXPECT_LT(sse, 1e-34L);
  EXPECT_NEAR(double(RSquared(y3, x3, 3, 1, b)), 1, 1e-17);
  // Two points leave no degree of freedom.
  EXPECT_EQ(ResidualStdError(y3, x3, 2, 1, b, &s, &sse), msg::Inconsistent);
  EXPECT_EQ(s, 1);
  // A constant response has no R².
  const Real yc[] = {4, 4, 4};
  ASSERT_EQ(SolveNormalEquations(yc, x3, 3, 1, b), 0);
  EXPECT_EQ(RSquared(yc, x3, 3, 1, b), 2);
  // A constant explanatory column duplicates the intercept.
  const Real xc[] = {1, 2, 1, 2, 1, 2};
  EXPECT_EQ(SolveNormalEquations(y3, xc, 3, 1, b), msg::PositiveValue);
  // Fewer observations than coefficients.
  EXPECT_EQ(SolveNormalEquations(y3, x3, 1, 1, b), msg::PositiveValue);
  Real r[3];
  ComputeResiduals(y3, x3, 3, 1, b, r);
}

TEST(NumRegress, MeanAndSumSquaresKeepLargeOffsets) {
  const Real v[] = {1e9L + 4, 1e9L + 7, 1e9L + 13, 1e9L + 16};
  Real out[3];
  MeanAndSumSquares(v, 4, out);
  EXPECT_EQ(out[0], 1e9L + 10);
  EXPECT_EQ(out[1], 90);
  EXPECT_EQ(out[2], 22.5L);
  EXPECT_EQ(SumOfSquares(v + 0, 1), (1e9L + 4) * (1e9L + 4));
}

TEST(NumRegress, NistNumAccDataSets) {
  struct Case {
    const char* file;
    Real mean, sd;
  };
  const Case cases[] = {{"strd/numacc1.txt", 10000002, 1},
                        {"strd/numacc2.txt", 1.2L, 0.1L},
                        {"strd/numacc3.txt", 1000000.2L, 0.1L},
                        {"strd/numacc4.txt", 10000000.2L, 0.1L}};
  for (const auto& c : cases) {
    const auto v = ReadColumn(c.file);
    ASSERT_GT(v.size(), 2u) << c.file;
    Real out[3];
    MeanAndSumSquares(v.data(), int(v.size()), out);
    const Real sd = std::sqrt(out[1] / (v.size() - 1));
    EXPECT_GE(Lre(out[0], c.mean), 12) << c.file;
    EXPECT_GE(Lre(sd, c.sd), 12) << c.file << " sd " << double(sd);
  }
}

TEST(NumRegress, NistLongley) {
  std::ifstream in(Fixture("strd/longley.tsv"));
  std::string line;
  std::getline(in, line);  // header
  std::vector<Real> X, y, data;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::stringstream ss(line);
    std::string cell;
    std::vector<Real> row;
    while (std::getline(ss, cell, '\t')) row.push_back(std::strtold(cell.c_str(), nullptr));
    ASSERT_EQ(row.size(), 7u);
    X.push_back(1);
    for (int j = 0; j < 6; ++j) X.push_back(row[j]);
    y.push_back(row[6]);
    data.insert(data.end(), row.begin(), row.end());
  }
  const int n = int(y.size());
  ASSERT_EQ(n, 16);
  const Real coef[] = {-3482.25863459581832527689742876L,   0.0150618722713732949699884679430L,
                       -0.0358191792925910166168577525360L, -0.0202022980381682508565347406204L,
                       -0.0103322686717359197549469146328L, -0.0511041056535807144706642656987L,
                       1.82915146461355184522976668424L};
  Real b[7], inv[7];
  ASSERT_EQ(SolveNormalEquations(y.data(), X.data(), n, 6, b, inv), 0);
  for (int j = 0; j < 7; ++j) EXPECT_GE(Lre(b[j], coef[j]), 12) << "coefficient " << j;
  Real s, sse;
  ASSERT_EQ(ResidualStdError(y.data(), X.data(), n, 6, b, &s, &sse), 0);
  EXPECT_GE(Lre(s, 0.304854073561964802138152217066L), 12);
  EXPECT_GE(Lre(RSquared(y.data(), X.data(), n, 6, b), 0.995479004577295600900129885875L), 12);
  // Diagonal of (X'X)⁻¹ from exact rational arithmetic (make_longley_ref.py).
  const auto invRef = ReadColumn("num/longley_invdiag.txt");
  ASSERT_EQ(invRef.size(), 7u);
  for (int j = 0; j < 7; ++j) EXPECT_GE(Lre(inv[j], invRef[j]), 12) << "inverse diagonal " << j;
  const int cols[] = {0, 1, 2, 3, 4, 5};
  Real factors[6];
  ASSERT_EQ(CoefficientFactors(factors, cols, 6, data.data(), n, 7), 0);
  for (int k = 0; k < 6; ++k)
    EXPECT_GE(Lre(factors[k], std::sqrt(invRef[k + 1])), 12) << "factor " << k;
}

TEST(NumRegress, CoefficientFactorsCodes) {
  // Columns: a, b = 2a + 1 (a combination of a and the intercept), c.
  const Real data[] = {1, 3, 5, 2, 5, 1, 3, 7, 4, 4, 9, 2, 5, 11, 8};
  Real out[3];
  const int ab[] = {0, 1};
  EXPECT_EQ(CoefficientFactors(out, ab, 2, data, 5, 3), msg::Inconsistent);
  // With three columns the first regression already meets the dependent pair.
  const int abc[] = {2, 0, 1};
  EXPECT_EQ(CoefficientFactors(out, abc, 3, data, 5, 3), msg::PositiveValue);
  const int outside[] = {0, 3};
  EXPECT_EQ(CoefficientFactors(out, outside, 2, data, 5, 3), msg::Inconsistent);
  // One variable: 1/√SS, SS of 5, 1, 4, 2, 8 being 30.
  const int c[] = {2};
  ASSERT_EQ(CoefficientFactors(out, c, 1, data, 5, 3), 0);
  EXPECT_LE(std::fabs(out[0] - 1 / std::sqrt(30.0L)), 1e-19L);
}

// A degree-10 polynomial on x in [-8.75, -3.25], shaped like NIST's Filip
// problem: every power is nearly a combination of the others (1 - R² down
// to 1e-18) yet the fit is well defined. The factors must follow the rank
// of the factorisation and match the exact values (make_polyfit_ref.py).
TEST(NumRegress, CoefficientFactorsOfAnIllConditionedPolynomial) {
  const int n = 82, m = 10;
  std::vector<Real> data;
  for (int i = 0; i < n; ++i) {
    const Real x = -(13 + (7 * i) % 23) / 4.0L;
    Real v = 1;
    for (int k = 1; k <= m; ++k) data.push_back(v *= x);
  }
  const auto ref = ReadColumn("num/polyfit_factors.txt");
  ASSERT_EQ(ref.size(), size_t(m));
  int cols[m];
  for (int k = 0; k < m; ++k) cols[k] = k;
  Real out[m];
  ASSERT_EQ(CoefficientFactors(out, cols, m, data.data(), n, m), 0);
  for (int k = 0; k < m; ++k) EXPECT_GE(Lre(out[k], ref[k]), 10) << "power " << k + 1;
  double worst = 99;
  for (int k = 0; k < m; ++k) worst = std::fmin(worst, Lre(out[k], ref[k]));
  std::printf("polynomial factors: %.1f correct digits at worst\n", worst);
  // The same fit with x⁵ replaced by an exact combination of x and x²:
  // truly collinear columns are still refused.
  for (int i = 0; i < n; ++i) data[i * m + 4] = 3 * data[i * m] - data[i * m + 1];
  EXPECT_EQ(CoefficientFactors(out, cols, m, data.data(), n, m), msg::Inconsistent);
  // Listed first, x³ is regressed on a dependent set: the regression is singular.
  const int first[] = {2, 0, 1, 4};
  EXPECT_EQ(CoefficientFactors(out, first, 4, data.data(), n, m), msg::PositiveValue);
}

TEST(NumRegress, BinomialAndBeta) {
  EXPECT_EQ(BinomialProb(10, 10, 1), 1);
  EXPECT_EQ(BinomialProb(10, 3, 1), 0);
  EXPECT_EQ(BinomialProb(1000, 0, 0.5L), 0);
  EXPECT_EQ(BinomialProb(10, 11, 0.5L), 0);
  EXPECT_EQ(BinomialProb(10, 3, -0.1L), 0);
  // C(10, 3)/2^10 and C(20, 7)·0.3^7·0.7^13 exactly.
  EXPECT_NEAR(double(BinomialProb(10, 3, 0.5L) / (120.0L / 1024)), 1, 1e-17);
  const Real direct = 77520 * std::pow(0.3L, 7) * std::pow(0.7L, 13);
  EXPECT_NEAR(double(BinomialProb(20, 7, 0.3L) / direct), 1, 1e-17);
  for (Real x : {0.0L, 0.1L, 0.3L, 0.999L, 1.0L})
    EXPECT_NEAR(double(BetaCdfInt(1, 1, x)), double(x), 1e-19);
  EXPECT_NEAR(double(BetaInverse(1, 1, 0.3L, 1e-5L)), 0.3, 1e-18);
  // The distribution function of an order statistic is a binomial tail:
  // P(U(j) <= x) = P(Binomial(n, x) >= j), summed here term by term.
  for (int n : {1, 5, 12, 40})
    for (int j = 1; j <= n; j += 3)
      for (Real x : {0.01L, 0.2L, 0.5L, 0.77L, 0.99L}) {
        Real sum = 0;
        for (int i = j; i <= n; ++i) {
          Real c = 1;
          for (int t = 1; t <= i; ++t) c = c * (n - i + t) / t;
          sum += c * std::pow(x, i) * std::pow(1 - x, n - i);
        }
        EXPECT_NEAR(double(BetaCdfInt(j, n - j + 1, x) / sum), 1, 1e-15)
            << n << " " << j << " " << double(x);
      }
  // Medians of uniform order statistics round-trip, as the normal plot uses them.
  for (int n : {2, 10, 1000})
    for (int j = 1; j <= n; j += (n > 10 ? 97 : 1)) {
      const Real c = BetaInverse(j, n - j + 1, 0.5L, 0.00001L);
      EXPECT_NEAR(double(BetaCdfInt(j, n - j + 1, c)), 0.5, 1e-17) << n << " " << j;
    }
}

}  // namespace
