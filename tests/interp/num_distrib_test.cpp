// Distribution routines against mpmath references (tests/fixtures/num,
// made by make_dist_ref.py beside the table) and their defined cases.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "interp/distrib.h"
#include "interp/regress.h"

namespace {

struct RefRow {
  std::string kind;
  std::vector<Real> params;
  Real input;
  Real ref;
  std::string line;
};

std::vector<RefRow> LoadTable(const char* name = "dist_ref.tsv") {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/num/" + name);
  std::vector<RefRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    if (f.size() < 3) continue;
    RefRow r;
    r.kind = f[0];
    for (size_t i = 1; i + 2 < f.size(); ++i)
      r.params.push_back(std::strtold(f[i].c_str(), nullptr));
    r.input = std::strtold(f[f.size() - 2].c_str(), nullptr);
    r.ref = std::strtold(f.back().c_str(), nullptr);
    r.line = line;
    rows.push_back(r);
  }
  return rows;
}

Real RelErr(Real got, Real want) {
  if (std::isinf(want)) return got == want ? 0 : INFINITY;
  if (want == 0) return std::fabs(got);
  return std::fabs(got - want) / std::fabs(want);
}

// The routine under test for a table row, and its upper tail for the
// round trip of inverses.
Real Evaluate(const RefRow& r) {
  const Real x = r.input;
  const auto& q = r.params;
  Real kf = 0, l = 0;
  if (r.kind.rfind("f_", 0) == 0) FLogConstant(int(q[0]), int(q[1]), &kf, &l);
  const Real cs = r.kind.rfind("t_", 0) == 0 ? StudentConstant(q[0]) : 0;
  const Real k = r.kind.rfind("chi_", 0) == 0 ? ChiSqLogConstant(int(q[0])) : 0;
  if (r.kind == "norm_tail") return NormalTail(x, 2000);
  if (r.kind == "norm_dens") return NormalDensity(x);
  if (r.kind == "norm_inv") return NormalInverse(x);
  if (r.kind == "norm_between") return NormalBetween(q[0], x);
  if (r.kind == "t_tail") return StudentTail(x, q[0], cs, 2000);
  if (r.kind == "t_dens") return StudentDensity(x, q[0]);
  if (r.kind == "t_inv") return StudentInverse(x, q[0], cs, 2000);
  if (r.kind == "chi_tail") return ChiSqTail(x, k, ChiSqLowerBound(int(q[0]), k), int(q[0]), 20000);
  if (r.kind == "chi_dens") return ChiSqDensity(x, k, int(q[0]));
  if (r.kind == "chi_inv") return ChiSqInverse(x, k, 0, int(q[0]), nullptr, 20000);
  if (r.kind == "f_tail") return FTail(x, kf, l, int(q[0]), int(q[1]), 20000);
  if (r.kind == "f_dens") return FDensity(x, kf, int(q[0]), int(q[1]));
  if (r.kind == "f_inv") return FInverse(x, kf, l, int(q[0]), int(q[1]), 20000);
  ADD_FAILURE() << "unknown kind " << r.kind;
  return 0;
}

Real UpperTail(const RefRow& r, Real x) {
  const auto& q = r.params;
  if (r.kind == "norm_inv") return NormalTail(x);
  if (r.kind == "t_inv") return StudentTail(x, q[0], 0);
  if (r.kind == "chi_inv") return ChiSqTail(x, 0, 0, int(q[0]));
  return FTail(x, 0, 0, int(q[0]), int(q[1]));
}

Real q0(const RefRow& r) {
  return r.params.empty() ? 0 : r.params[0];
}

bool IsInverse(const std::string& kind) {
  return kind.size() > 4 && kind.substr(kind.size() - 4) == "_inv";
}

TEST(NumDistrib, MatchesReferenceTable) {
  const auto rows = LoadTable();
  ASSERT_GT(rows.size(), 1000u);
  std::map<std::string, Real> worst;
  for (const auto& r : rows) {
    const Real got = Evaluate(r);
    // Far tails: a probability (or, for inverses, the level asked) below 1e-10.
    const bool far =
        IsInverse(r.kind) ? (r.input < 1e-10L || r.input > 1 - 1e-10L) : r.ref < 1e-10L;
    Real tol = far ? 1e-13L : 1e-15L;
    // A t quantile for df below 1 moves by 1/df times the relative change
    // of p: the logarithm of p alone costs |ln p|·ε/df.
    if (r.kind == "t_inv" && q0(r) < 1)
      tol = std::fmax(tol, 4 * LDBL_EPSILON * (1 + std::fabs(std::log(r.input))) / q0(r));
    const Real err = RelErr(got, r.ref);
    worst[r.kind] = std::fmax(worst[r.kind], err);
    EXPECT_LE(err, tol) << r.line << "  got " << static_cast<double>(got);
    // Round trip through the tail, on the tail that is the smaller one (a
    // lower tail far below 1e-3 cannot be read back from an upper tail).
    if (IsInverse(r.kind) && std::isfinite(got) && r.input < 1 - 1e-3L) {
      const Real p = r.input;
      const Real back = UpperTail(r, got);
      const Real rt = p <= 0.5L ? RelErr(back, p) : RelErr(1 - back, 1 - p);
      EXPECT_LE(rt, 1e-13L) << "round trip " << r.line;
    }
  }
  for (const auto& [kind, err] : worst)
    std::printf("%-10s max rel err %.3g\n", kind.c_str(), double(err));
}

// The defined cases that the routines keep.
TEST(NumDistrib, DefinedCases) {
  EXPECT_EQ(NormalTail(0, 2000), 0.5L);
  EXPECT_NEAR(double(NormalTail(1.96L)), 0.025, 1e-4);
  EXPECT_NEAR(double(NormalInverse(0.025L)), 1.96, 1e-3);
  EXPECT_EQ(NormalInverse(0.5L), 0);
  EXPECT_NEAR(double(NormalBetween(-1, 1)), 0.682689492137085897, 1e-18);
  EXPECT_NEAR(double(NormalBetween(1, -1)), -0.682689492137085897, 1e-18);
  for (Real df : {0.5L, 1.0L, 2.0L, 7.5L, 1e6L}) {
    const Real c = StudentConstant(df);
    EXPECT_EQ(StudentTail(0, df, c), 0.5L) << double(df);
    EXPECT_EQ(StudentInverse(0.5L, df, c), 0) << double(df);
    EXPECT_LT(StudentInverse(0.975L, df, c), 0) << double(df);
    EXPECT_NEAR(double(StudentArea(3, df, c) + StudentTail(3, df, c)), 0.5, 1e-18);
  }
  // Γ(1)/(Γ(1/2)·√π) = 1/π for df 1.
  EXPECT_LE(RelErr(StudentConstant(1), 1 / 3.141592653589793238462643383279502884L), 1e-18L);
  const Real halfLn2Pi = 0.918938533204672741780329736405617639861L;
  EXPECT_LE(RelErr(ChiSqLogConstant(1), halfLn2Pi), 1e-18L);
  EXPECT_LE(RelErr(ChiSqLogConstant(3), halfLn2Pi), 1e-18L);
  EXPECT_LE(RelErr(ChiSqLogConstant(4), 2 * std::log(2.0L)), 1e-18L);
  for (Real x : {0.001L, 0.5L, 3.0L, 40.0L, 1400.0L}) {
    EXPECT_EQ(ChiSqTail(x, 0, 0, 2), std::exp(-x / 2));
    EXPECT_LE(RelErr(ChiSqTail(x, 0, 0, 1), 2 * NormalTail(std::sqrt(x))), 1e-16L);
    EXPECT_LE(
        RelErr(ChiSqBetween(x, 2 * x, 0, 5) + ChiSqTail(2 * x, 0, 0, 5), ChiSqTail(x, 0, 0, 5)),
        1e-17L);
  }
  EXPECT_EQ(ChiSqBetween(3, 3, 0, 4), 0);
  Real kf, l;
  ASSERT_TRUE(FLogConstant(1, 1, &kf, &l));
  EXPECT_LE(RelErr(FTail(1, kf, l, 1, 1, 20000), 0.5L), 1e-18L);
  EXPECT_EQ(FInverse(0.05L, 0, 0, 2, 1, 20000), 199.5L);
  EXPECT_EQ(FInverse(0, 0, 0, 5, 7), Exp42);
  EXPECT_EQ(FTail(0, 0, 0, 5, 7), 1);
  EXPECT_EQ(FDensity(0, 0, 3, 7), 0);
  // The pole of df 1 at 0 has a finite stand-in.
  EXPECT_EQ(ChiSqDensity(0, 0, 1), 1 / std::sqrt(2 * Pi * SmallTolerance));
  EXPECT_FALSE(FLogConstant(0, 3, &kf, &l));
}

// Beyond the ends of each support: densities and probabilities 0, tails
// 0 or 1, areas counted from the end; R's values (support_ref.tsv, made by
// make_support_ref.R beside it), with points just inside for contrast.
TEST(NumDistrib, OutsideTheSupportAgreesWithR) {
  const auto rows = LoadTable("support_ref.tsv");
  ASSERT_GT(rows.size(), 400u);
  for (const auto& r : rows) {
    const auto& q = r.params;
    const Real x = r.input;
    const int df = int(q[0]);
    Real got = NAN, lower, upper, kf, l;
    if (r.kind == "chi_dens") got = ChiSqDensity(x, ChiSqLogConstant(df), df);
    if (r.kind == "chi_tail") got = ChiSqTail(x, ChiSqLogConstant(df), 0, df);
    if (r.kind == "chi_between") got = ChiSqBetween(q[1], x, ChiSqLogConstant(df), df);
    if (r.kind == "f_dens" || r.kind == "f_tail") {
      ASSERT_TRUE(FLogConstant(df, int(q[1]), &kf, &l));
      got = r.kind == "f_dens" ? FDensity(x, kf, df, int(q[1])) : FTail(x, kf, l, df, int(q[1]));
    }
    if (r.kind.rfind("gamma_", 0) == 0) {
      GammaRatios(q[0], x, &lower, &upper);
      got = r.kind == "gamma_lower" ? lower : upper;
    }
    if (r.kind.rfind("beta_", 0) == 0 && r.kind != "beta_cdf") {
      BetaRatios(q[0], q[1], x, 1 - x, &lower, &upper);
      got = r.kind == "beta_lower" ? lower : upper;
    }
    if (r.kind == "beta_cdf") got = BetaCdfInt(int(q[0]), int(q[1]), x);
    if (r.kind == "binom_dens") got = BinomialDensity(x, q[0], q[1], 1 - q[1]);
    if (r.kind == "binom_prob") got = BinomialProb(int(q[0]), int(x), q[1]);
    if (r.kind == "pois") got = PoissonProbability(x, q[0]);
    // Outside the support the value is exact; inside, R's double precision.
    if (r.ref == 0 || r.ref == 1)
      EXPECT_EQ(got, r.ref) << r.line << "  got " << static_cast<double>(got);
    else
      EXPECT_LE(RelErr(got, r.ref), 1e-13L) << r.line << "  got " << static_cast<double>(got);
  }
}

// Every inverse ends with a number (or an infinity at the ends) for any
// level, however extreme, and for degrees of freedom far past the tables.
TEST(NumDistrib, InversesTerminateEverywhere) {
  const Real levels[] = {LDBL_TRUE_MIN, LDBL_MIN, 1e-4000L,   1e-300L,
                         1e-17L,        0.3L,     1 - 1e-17L, 1 - LDBL_EPSILON / 2};
  for (Real p : levels) {
    EXPECT_FALSE(std::isnan(NormalInverse(p))) << double(p);
    for (Real df : {1e-3L, 0.5L, 1.0L, 3.0L, 1e9L, 1e30L}) {
      const Real t = StudentInverse(p, df, StudentConstant(df));
      EXPECT_FALSE(std::isnan(t)) << double(p) << " " << double(df);
    }
    for (int df : {1, 2, 3, 1000000, 100000000})
      EXPECT_FALSE(std::isnan(ChiSqInverse(p, 0, 0, df)));
    for (int m : {1, 2, 3, 40, 1000000})
      for (int n : {1, 2, 5, 1000000})
        EXPECT_FALSE(std::isnan(FInverse(p, 0, 0, m, n))) << m << " " << n;
    EXPECT_FALSE(std::isnan(BetaQuantile(3, 5, p)));
  }
  EXPECT_EQ(NormalInverse(0), INFINITY);
  EXPECT_EQ(NormalInverse(1), -INFINITY);
  EXPECT_EQ(ChiSqInverse(1, 0, 0, 4), 0);
  EXPECT_TRUE(std::isnan(ChiSqTail(3, 0, 0, 0)));
  EXPECT_TRUE(std::isnan(StudentTail(3, 0, 0)));
  EXPECT_TRUE(std::isnan(FTail(3, 0, 0, 0, 4)));
}

}  // namespace

namespace {
// Fewer degrees of freedom mean heavier tails: each quantile grows as df
// falls, until it passes the extended range and becomes +inf.
TEST(NumDistrib, StudentInverseGrowsAsDfFalls) {
  for (Real p : {0.3L, 0.05L, 1e-5L, 1e-300L}) {
    Real prev = 0;
    for (Real df = 2; df > 5e-5L; df *= 0.83L) {
      const Real t = StudentInverse(p, df, 0);
      ASSERT_FALSE(std::isnan(t));
      EXPECT_GT(t, prev) << double(p) << " " << double(df);
      if (std::isinf(t)) break;
      prev = t;
    }
    EXPECT_EQ(StudentInverse(p, 1e-5L, 0), INFINITY) << double(p);
    EXPECT_EQ(StudentInverse(1 - p, 1e-5L, 0), -INFINITY) << double(p);
  }
}
}  // namespace

namespace {
// Between t = 1 and 9 the t tail comes from expansions kept for the last
// degrees of freedom asked, made at a point's second request: calls that
// switch between several, at the expansion points, halfway between them
// and at the ends of the stretch, give tails that complete the central area
// (taken by another route) to one half, whether the expansion is made yet
// or not.
TEST(NumDistrib, StudentTailSwitchesDegreesOfFreedom) {
  const Real ts[] = {15.0L / 16, 1, 1.3L, 2.5625L, 4, 7.77L, 9, 9.0625L - 0x1p-60L};
  for (int round = 0; round < 2; ++round)
    for (Real df : {10.0L, 11.0L, 2.5L, 0.3L, 10.0L, 1e4L}) {
      const Real c = StudentConstant(df);
      for (int ask = 0; ask < 3; ++ask)
        for (Real t : ts)
          EXPECT_NEAR(double(StudentArea(t, df, c) + StudentTail(t, df, c)), 0.5, 2e-19)
              << double(t) << " " << double(df) << " " << ask;
    }
}
}  // namespace
