// Random sums: the number of terms against exact distributions, the
// checks, the bound on a sum that needs too many terms, the settings.
#include "simcore/randsum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simcore/exact_fit.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace randsum_test {

using namespace simcore;
using simfit::ExpectFits;
using simfit::RunAt;

// Power: 20000 sums; a sum tested with > in place of >= moves P(N = 1) of
// the integer case from 1/2 to 0.
TEST(RandomSums, TermsFitTheirExactDistributions) {
  RandSumGame ints(true);
  ASSERT_EQ(ints.SetIntParameters(2, 2), 0);
  EXPECT_EQ(RunAt(ints, 31, 20000), 0);
  ExpectFits(ints, {{1, 0.5}, {2, 0.5}}, "terms to reach 2 with 1..2");
  // Reals on (0, 1) to reach 1: P(N > n) = 1/n!, so P(N = n) = (n-1)/n!.
  RandSumGame reals(false);
  EXPECT_EQ(RunAt(reals, 32, 20000), 0);
  std::map<long long, double> p;
  for (int n = 2; n <= 5; ++n) p[n] = (n - 1) / std::tgamma(n + 1);
  ExpectFits(reals, p, "terms to reach 1");
  EXPECT_EQ(reals.histogram.low, 2);  // one term never reaches 1
  EXPECT_NEAR(static_cast<double>(reals.histogram.sum) / 20000, std::exp(1.0), 0.03);
}

TEST(RandomSums, ParametersAndTheShownSum) {
  RandSumGame g(true);
  EXPECT_EQ(g.SetIntParameters(1, 5), 17);
  EXPECT_EQ(g.SetIntParameters(5, 1), 17);
  EXPECT_EQ(g.intTarget, 100);
  EXPECT_EQ(g.SetRealParameters(0.0009L, 1), 17);
  EXPECT_EQ(g.SetRealParameters(1, 0.001L), 0);
  ASSERT_EQ(g.SetIntParameters(50, 10), 0);
  RunAt(g, 5, 1);
  Real total = 0;
  for (Real t : g.terms) {
    EXPECT_GE(t, 1);
    EXPECT_LE(t, 10);
    total += t;
  }
  EXPECT_EQ(total, g.sum);
  EXPECT_GE(g.sum, 50);
  EXPECT_LT(g.sum - g.terms.back(), 50);
  EXPECT_EQ(static_cast<long long>(g.terms.size()), g.trialValue);
  EXPECT_EQ(g.items.back().a, -1);  // the rule and the sum close the picture
}

TEST(RandomSums, ASumNeedingMoreTermsThanTheHistogramHoldsStopsWithItsMessage) {
  RandSumGame g(true);
  ASSERT_EQ(g.SetIntParameters(2147483647, 2), 0);
  bool completed = true;
  EXPECT_EQ(RunAt(g, 1, 1, &completed), 110);
  EXPECT_FALSE(completed);
  EXPECT_LE(g.terms.size(), kMaxShownTerms);
}

TEST(RandomSums, BothModesShareTheirSettings) {
  RandSumGame ints(true);
  ASSERT_EQ(ints.SetIntParameters(30, 7), 0);
  ASSERT_EQ(ints.SetRealParameters(2.5L, 0.5L), 0);
  std::array<std::int32_t, 21> b{};
  std::array<Real, 21> r{};
  ints.Store(b, r, 4, true);
  RandSumGame reals(false);
  int decimals = 6;
  bool copyIt = false;
  reals.Restore(b, r, decimals, copyIt);
  EXPECT_EQ(reals.intTarget, 30);
  EXPECT_EQ(reals.intMax, 7);
  EXPECT_EQ(reals.realTarget, 2.5L);
  EXPECT_EQ(reals.Largest(), 0.5L);
  EXPECT_EQ(decimals, 4);
  EXPECT_TRUE(copyIt);
  b[0] = 1;  // a value the dialog refuses
  r[1] = 0;
  reals.Restore(b, r, decimals, copyIt);
  EXPECT_EQ(reals.intTarget, 30);
  EXPECT_EQ(reals.realMax, 0.5L);
}

TEST(RandomSums, TranscriptPadsTermsToTheTargetsWidthWithoutCuttingWiderOnes) {
  RandSumGame g(true);
  ASSERT_EQ(g.SetIntParameters(2, 1000), 0);
  g.terms = {1000, 7};
  g.sum = 1007;
  EXPECT_EQ(g.TermWidth(3), 3);
  EXPECT_EQ(g.Transcript(3), "1000\r\n  7\r\n---\r\n1007\r\n");
  RandSumGame r(false);
  r.terms = {0.25L, 0.875L};
  r.sum = 1.125L;
  EXPECT_EQ(r.Transcript(3), "  0.250\r\n  0.875\r\n-------\r\n  1.125\r\n");
  r.terms.assign(20000, 0.5L);
  EXPECT_LE(r.Transcript(3).size(), 64000u);
  EXPECT_GT(r.Transcript(3).size(), 63900u);
}

}  // namespace randsum_test
