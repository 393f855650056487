// The waiting times against their exact distributions, the checks, and
// the bound on a decay that could not end in time.
#include "simcore/waiting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simcore/exact_fit.h"

using namespace simcore;
using simfit::ExpectFits;
using simfit::RunAt;

namespace {

double Choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0));
}

}  // namespace

// Power for each: 20000 trials; a deck dealt with replacement, a decay
// that lets the last atom survive, or a repeat counted without its draw
// moves some class by more than 10 standard errors.
TEST(Waiting, FirstAceDecayRepeatCompleteSetAndRecordsFitExactly) {
  FirstAceGame ace;
  EXPECT_EQ(RunAt(ace, 51, 20000), 0);
  std::map<long long, double> p;
  for (int k = 1; k <= 10; ++k) p[k] = Choose(52 - k, 3) / Choose(52, 4);
  ExpectFits(ace, p, "first ace");
  EXPECT_LE(ace.histogram.high, 49);

  DecayGame decay;  // 48 atoms, survival 5/6: P(G <= g) = (1 - q^g)^48
  EXPECT_EQ(RunAt(decay, 52, 20000), 0);
  const double q = 5.0 / 6;
  p.clear();
  for (int g = 18; g <= 29; ++g)
    p[g] = std::pow(1 - std::pow(q, g), 48) - std::pow(1 - std::pow(q, g - 1), 48);
  ExpectFits(decay, p, "binomial decay");

  RepeatGame repeat;  // P(X > k) = N! / ((N - k)! N^k)
  ASSERT_EQ(repeat.SetParameters(10), 0);
  EXPECT_EQ(RunAt(repeat, 53, 20000), 0);
  auto beyond = [](int k) {
    double v = 1;
    for (int i = 0; i < k; ++i) v *= (10.0 - i) / 10;
    return v;
  };
  p.clear();
  for (int k = 2; k <= 7; ++k) p[k] = beyond(k - 1) - beyond(k);
  ExpectFits(repeat, p, "first repeat");
  EXPECT_LE(repeat.histogram.high, 11);

  CompleteSetGame set;  // P(T <= t) = sum_j (-1)^j C(4, j) (1 - j/4)^t
  EXPECT_EQ(RunAt(set, 54, 20000), 0);
  auto upTo = [](int t) {
    double v = 0;
    for (int j = 0; j <= 4; ++j) v += (j % 2 ? -1 : 1) * Choose(4, j) * std::pow(1 - j / 4.0, t);
    return v;
  };
  p.clear();
  for (int t = 4; t <= 15; ++t) p[t] = upTo(t) - upTo(t - 1);
  ExpectFits(set, p, "complete set of 4");

  RecordsGame records;  // record i is Bernoulli(1/i), independently
  ASSERT_EQ(records.SetParameters(10), 0);
  EXPECT_EQ(RunAt(records, 55, 20000), 0);
  std::vector<double> dist{1};
  for (int i = 1; i <= 10; ++i) {
    std::vector<double> next(dist.size() + 1, 0);
    for (std::size_t r = 0; r < dist.size(); ++r) {
      next[r] += dist[r] * (1 - 1.0 / i);
      next[r + 1] += dist[r] / i;
    }
    dist = next;
  }
  p.clear();
  for (int r = 1; r <= 5; ++r) p[r] = dist[static_cast<std::size_t>(r)];
  ExpectFits(records, p, "record count");
  records.statIndex = 1;  // the last record's position is uniform on 1..10
  EXPECT_EQ(RunAt(records, 56, 20000), 0);
  p.clear();
  for (int i = 1; i <= 9; ++i) p[i] = 0.1;
  ExpectFits(records, p, "last record position");
}

TEST(Waiting, SmallestCases) {
  FirstAceGame ace;
  ASSERT_EQ(ace.SetParameters(4, 4), 0);
  RunAt(ace, 1, 50);
  EXPECT_EQ(ace.histogram.high, 1);
  RepeatGame repeat;
  ASSERT_EQ(repeat.SetParameters(2), 0);
  RunAt(repeat, 2, 500);
  EXPECT_EQ(repeat.histogram.low, 2);
  EXPECT_EQ(repeat.histogram.high, 3);
  CompleteSetGame set;
  ASSERT_EQ(set.SetParameters(2), 0);
  RunAt(set, 3, 1);
  ASSERT_GE(set.items.size(), 2u);
  EXPECT_EQ(set.items[0].b, 0);
  EXPECT_EQ(set.items[1].b, set.items[1].a == set.items[0].a ? 1 : 0);
  // A 52-card deck of 2 aces a rank: A, 2..10, J, Q, K, then numbers.
  std::string labels;
  for (int rank : {0, 1, 9, 10, 11, 12, 13, 25}) labels += RankLabel(rank, 52) + " ";
  EXPECT_EQ(labels, "A 2 10 J Q K 14 26 ");
  EXPECT_EQ(RankLabel(10, 40), "11");
  RecordsGame records;
  RunAt(records, 4, 1);
  ASSERT_EQ(records.shownValues.size(), 100u);
  EXPECT_EQ(records.items[0].b, 1);  // the first value is a record
}

TEST(Waiting, ParametersAreCheckedInOrder) {
  FirstAceGame ace;
  for (const auto& [aces, deck, code] :
       {std::tuple{0, 52, 6}, {5, 4, 6}, {1, 1, 6}, {4, 3001, 17}, {4, 3000, 0}})
    EXPECT_EQ(FirstAceGame().SetParameters(aces, deck), code) << aces << " " << deck;
  struct Decay {
    double p;
    long long atoms;
    int code;
  };
  for (const Decay& c : {Decay{0.5, 0, 6}, Decay{0.5, 1000001, 17}, Decay{0, 10, 14},
                         Decay{1, 10, 17}, Decay{0.5, 1000000, 0},
                         // p near 1 with a million atoms: taken; the run says when a decay
                         // time passes what the histogram holds.
                         Decay{0.9999, 1000000, 0}, Decay{0.9999999, 1000000, 0},
                         Decay{1 - 1e-12, 10, 0}, Decay{0.999, 1000000, 0}}) {
    DecayGame d;
    EXPECT_EQ(d.SetParameters(static_cast<Real>(c.p), c.atoms), c.code) << c.p << " " << c.atoms;
    if (c.code) {
      EXPECT_EQ(d.atoms, 48);
    }
  }
  for (long long n : {1LL, 1001LL}) {
    EXPECT_EQ(RepeatGame().SetParameters(n), 17);
    EXPECT_EQ(CompleteSetGame().SetParameters(n), 17);
  }
  EXPECT_EQ(RecordsGame().SetParameters(0), 17);
}

// A decay time past the histogram's last value (90000) stops the run with
// 110 at that trial, which is not counted; it never runs on without end.
// p = 1 - 1e-12 is above every value RandomReal draws: no atom ever decays.
TEST(Waiting, ADecayTimePastTheLimitStopsTheRunWith110) {
  DecayGame d;
  ASSERT_EQ(d.SetParameters(1 - 1e-12L, 10), 0);
  for (long long trials : {1LL, 5LL}) {
    bool completed = true;
    EXPECT_EQ(RunAt(d, 7, trials), kCodeStatisticTooLarge) << trials;
    EXPECT_EQ(RunAt(d, 7, trials, &completed), kCodeStatisticTooLarge);
    EXPECT_FALSE(completed);
    EXPECT_EQ(d.trialsRecorded, 0);
    EXPECT_EQ(d.trialValue, kMaxStatValue + 1);
  }
  // A sample that does decay in time still runs after it.
  ASSERT_EQ(d.SetParameters(0.5L, 10), 0);
  EXPECT_EQ(RunAt(d, 7, 100), 0);
  EXPECT_EQ(d.trialsRecorded, 100);
}

TEST(Waiting, SummaryRowsCarryTheParameters) {
  DecayGame decay;
  RunAt(decay, 1, 10);
  ASSERT_EQ(decay.summaryRows.size(), 1u);
  EXPECT_EQ(decay.summaryRows.front().cells[4], 48);
  EXPECT_EQ(decay.summaryRows.front().cells[5], decay.survival);
  FirstAceGame ace;
  RunAt(ace, 1, 10);
  EXPECT_EQ(ace.summaryRows.front().cells[5], 4);
}
