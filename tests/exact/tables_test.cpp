// The discrete tables against R (dbinom, dnbinom, dpois, dhyper) and exact
// fractions in Python (tests/fixtures/exact/make_*), their cut and span
// rules, the tails and intervals the windows show, and the checks of the
// Parameters dialogs.
#include "exact/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exact/bigint.h"

namespace {

using namespace exact;

struct RefCase {
  std::vector<std::string> words;  // the case's words: name and parameters
  std::map<int, Real> values;      // k -> reference value
};

std::map<std::string, RefCase> ReadReference(const std::string& file) {
  std::map<std::string, RefCase> cases;
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/exact/" + file);
  EXPECT_TRUE(in) << file;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, k, value;
    std::getline(fields, name, '\t');
    std::getline(fields, k, '\t');
    std::getline(fields, value, '\t');
    RefCase& c = cases[name];
    if (c.words.empty()) {
      std::istringstream w(name);
      for (std::string word; w >> word;) c.words.push_back(word);
    }
    c.values[std::atoi(k.c_str())] = std::strtold(value.c_str(), nullptr);
  }
  return cases;
}

Real Num(const std::string& s) {
  return std::strtold(s.c_str(), nullptr);
}

// Compares every value of the table the reference has, and requires the
// reference to cover the table when `covers`.
void ExpectMatches(const DiscreteTable& t, const RefCase& ref, Real tolerance, bool covers,
                   const std::string& name) {
  int compared = 0;
  for (int k = t.tableLow; k <= t.tableHigh; ++k) {
    const auto it = ref.values.find(k);
    if (it == ref.values.end()) {
      if (covers && t.At(k) != 0) ADD_FAILURE() << name << ": no reference for k = " << k;
      continue;
    }
    const Real expected = it->second, got = t.At(k);
    if (expected == 0) {
      EXPECT_EQ(got, 0) << name << " k = " << k;
    } else {
      EXPECT_LE(std::fabs(got / expected - 1), tolerance)
          << name << " k = " << k << ": " << static_cast<double>(got) << " vs "
          << static_cast<double>(expected);
    }
    ++compared;
  }
  EXPECT_GT(compared, 0) << name;
}

// The table a reference case names, with the tolerance its values are
// compared at and whether the reference lists every value of the table.
struct Computed {
  MsgCode code = -99;
  Real tolerance = 1e-17L;
  bool covers = true;
};

Computed Compute(const std::vector<std::string>& w, DiscreteTable& t) {
  const int a = w.size() > 1 ? std::atoi(w[1].c_str()) : 0;
  const int b = w.size() > 2 ? std::atoi(w[2].c_str()) : 0;
  const int c = w.size() > 3 ? std::atoi(w[3].c_str()) : 0;
  Computed r;
  // The outward walks carry a rounding per step: a few units of the last
  // place over a few hundred steps.
  if (w[0] == "binomial") r = {BinomialTable(a, Num(w[2]), t), 2e-16L, false};
  if (w[0] == "success") r = {WaitingTable(kRthSuccess, a, Num(w[2]), t), 2e-16L, false};
  if (w[0] == "poisson") r = {PoissonTable(Num(w[1]), t), 2e-16L, false};
  if (w[0] == "hypergeometric") r = {HypergeometricTable(a, b, c, t), 2e-16L, false};
  if (w[0] == "dice") r = {DiceSumTable(kDiceSum, a, b, t), 1e-16L, false};
  if (w[0] == "repetition") r = {RepetitionTable(a, t), 2e-16L, a < 1000};
  if (w[0] == "values") r = {DifferentValuesTable(a, b, t), 1e-17L, !(a == 401 && b == 401)};
  if (w[0] == "matches") r = {MatchesTable(a, t), 1e-17L, true};
  if (w[0] == "complete") r = {CompleteSetTable(a, t), 1e-16L, a < 84};
  if (w[0] == "firstace") r = {FirstAceTable(a, b, t), 1e-16L, b < 3000};
  if (w[0] == "run") r = {WaitingTable(kRun, a, Num(w[2]), t), 1e-15L, false};
  if (w[0] == "decay") r = {DecayTable(a, Num(w[2]), t), 1e-15L, false};
  return r;
}

TEST(DiscreteTables, AgreeWithR) {
  for (const auto& [name, ref] : ReadReference("r_ref.tsv")) {
    DiscreteTable t;
    const Computed c = Compute(ref.words, t);
    ASSERT_EQ(c.code, 0) << name;
    // R's values are doubles good to a few units of 1e-13 (its binomial terms
    // lose that much); the exact fractions below pin our last digits.
    ExpectMatches(t, ref, 5e-13L, true, name);
  }
}

TEST(DiscreteTables, AgreeWithExactFractions) {
  for (const auto& [name, ref] : ReadReference("rational_ref.tsv")) {
    if (ref.words[0] == "birthday") {
      const int s = std::atoi(ref.words[1].c_str()), n = std::atoi(ref.words[2].c_str());
      const Real expected = ref.values.at(0), got = RepetitionProbability(s, n);
      if (expected == 0) {
        EXPECT_EQ(got, 0) << name;
      } else {
        EXPECT_LE(std::fabs(got / expected - 1), 1e-16L) << name;
      }
      continue;
    }
    DiscreteTable t;
    const Computed c = Compute(ref.words, t);
    ASSERT_EQ(c.code, 0) << name;
    ExpectMatches(t, ref, c.tolerance, c.covers, name);
  }
}

// A direction of an outward walk stops at the first value no longer above
// the cut (kept), at the support's end, or after 3000 steps.
void ExpectCutEnds(const DiscreteTable& t, const std::string& name) {
  ASSERT_FALSE(t.p.empty()) << name;
  EXPECT_LE(t.Span(), kMaxTableSpan) << name;
  EXPECT_TRUE(t.tableLow == t.supportLow || t.p.front() <= kTailCut || t.Span() == kMaxTableSpan)
      << name;
  EXPECT_TRUE(t.tableHigh == t.supportHigh || t.p.back() <= kTailCut || t.Span() == kMaxTableSpan)
      << name;
  for (std::size_t i = 1; i + 1 < t.p.size(); ++i)
    if (t.p[i] <= kTailCut) {
      // Inside the table only values on the far side of the mode may be small.
      const int mode = ModeIndex(t.p);
      EXPECT_TRUE(static_cast<int>(i) < mode ? t.p[i - 1] <= t.p[i] : t.p[i + 1] <= t.p[i])
          << name << " index " << i;
    }
}

TEST(DiscreteTables, WalksStopAtTheCutAndWideTablesKeepTheMode) {
  DiscreteTable t;
  ASSERT_EQ(BinomialTable(24, 0.5L, t), 0);
  ExpectCutEnds(t, "binomial 24");
  for (int k = 0; k <= 24; ++k) EXPECT_EQ(t.At(k), t.At(24 - k)) << k;
  // Two 1e-13 tails more than 3000 apart: 1500 values on each side of the
  // mode.
  ASSERT_EQ(BinomialTable(2000000000, 0.5L, t), 0);
  EXPECT_EQ(t.tableLow, 1000000000 - 1500);
  EXPECT_EQ(t.tableHigh, 1000000000 + 1500);
  // A Poisson mean above 19000, up to the dialog's limit, has its table
  // around the mode: at least 3.5 standard deviations on each side, within
  // the span.
  for (Real lambda : {19000.5L, 25000.0L, 140625.0L}) {
    ASSERT_EQ(PoissonTable(lambda, t), 0) << static_cast<double>(lambda);
    const int mode = t.tableLow + ModeIndex(t.p);
    EXPECT_EQ(mode, static_cast<int>(std::ceil(lambda)) - 1);  // the first of two for whole lambda
    EXPECT_LT(t.tableLow, lambda - 3.5L * std::sqrt(lambda));
    EXPECT_GT(t.tableHigh, lambda + 3.5L * std::sqrt(lambda));
    EXPECT_LE(t.Span(), kMaxTableSpan);
  }
  // Small means start at 0; larger ones where the log-probability passes -29.
  ASSERT_EQ(PoissonTable(2.5L, t), 0);
  EXPECT_EQ(t.tableLow, 0);
  ASSERT_EQ(PoissonTable(100, t), 0);
  EXPECT_GT(t.tableLow, 0);
  EXPECT_GT(std::log(t.At(t.tableLow)), -29);
  EXPECT_LE(std::log(t.At(t.tableLow) * t.tableLow / 100), -29);  // the value below it
  EXPECT_LT(std::log(t.p.back()), -29);
  EXPECT_GT(std::log(t.p[t.p.size() - 2]), -29);
  // The last row, whose log-probability is below -29, holds 0; its mass
  // counts beyond the end, so each row's tails still add up to 1.
  for (Real lambda : {2.5L, 5.0L, 100.0L}) {
    ASSERT_EQ(PoissonTable(lambda, t), 0);
    EXPECT_EQ(t.p.back(), 0) << static_cast<double>(lambda);
    for (const TableRow& row : TableRows(t, t.tableLow, t.tableHigh)) {
      EXPECT_NEAR(row.below + row.atLeast, 1, 1e-18L) << row.k;
      EXPECT_NEAR(row.atMost + row.above, 1, 1e-18L) << row.k;
    }
  }
  // The 0 row needs room: once more than 3000 values have their log above
  // -29, the 3001-row cap ends the table on one of them. The count first
  // reaches 3001 at lambda = 49615.93209367, goes up and down by one, and
  // stays above 3000 from 49648.45153959 (mpmath:
  // tests/fixtures/exact/poisson_row_cap_ref.py).
  struct Cap {
    Real lambda;
    bool lastIsZero;
  };
  for (const Cap& c :
       {Cap{49000, true}, Cap{49615.93209L, true}, Cap{49615.93210L, false}, Cap{49615.9513L, true},
        Cap{49648.4515L, true}, Cap{49648.4516L, false}, Cap{140625, false}}) {
    SCOPED_TRACE(static_cast<double>(c.lambda));
    ASSERT_EQ(PoissonTable(c.lambda, t), 0);
    EXPECT_EQ(t.p.back() == 0, c.lastIsZero);
    if (!c.lastIsZero) {
      EXPECT_EQ(t.Span(), kMaxTableSpan);
      EXPECT_GT(std::log(t.p.back()), -29);
      EXPECT_GT(std::log(t.p.front()), -29);
    }
  }
  ASSERT_EQ(PoissonTable(5, t), 0);
  EXPECT_EQ(t.tableHigh, 29);  // ln P(29) = -29.58
  // At and near 29: the first i with ln P(i) above -29, where ln P(0) =
  // -lambda exactly (mpmath: tests/fixtures/exact/poisson_low_end_ref.py).
  struct Low {
    Real lambda;
    int low;
    Real first;
  };
  for (const Low& c :
       {Low{28.999L, 0, 2.5462105852811738e-13L}, Low{29, 1, 7.3766303773930764e-12L},
        Low{29.0000001L, 1, 7.3766296651667295e-12L}, Low{30, 1, 2.8072868906520524e-12L},
        Low{40, 4, 4.5315778723110283e-13L}, Low{100, 37, 2.7028063867203379e-13L}}) {
    ASSERT_EQ(PoissonTable(c.lambda, t), 0);
    EXPECT_EQ(t.tableLow, c.low) << static_cast<double>(c.lambda);
    EXPECT_NEAR(t.At(t.tableLow), c.first, 1e-14L * c.first) << static_cast<double>(c.lambda);
  }
  for (const auto& [name, code] : std::vector<std::pair<std::string, MsgCode>>{
           {"success", WaitingTable(kRthSuccess, 3, 0.4L, t)}}) {
    ASSERT_EQ(code, 0);
    ExpectCutEnds(t, name);
  }
  ASSERT_EQ(HypergeometricTable(3000, 2000000000, 1000000, t), 0);
  ExpectCutEnds(t, "hypergeometric");
  ASSERT_EQ(DecayTable(48, 5.0L / 6, t), 0);
  ExpectCutEnds(t, "decay");
  ASSERT_EQ(WaitingTable(kRthSuccess, 140000, 0.999L, t), 0);
  ExpectCutEnds(t, "success 140000");
}

TEST(DiscreteTables, EdgeCasesOfTheDistributions) {
  DiscreteTable t;
  // The geometric cases: first success and a run of one.
  ASSERT_EQ(WaitingTable(kRthSuccess, 1, 0.375L, t), 0);
  EXPECT_EQ(t.tableLow, 1);
  ASSERT_EQ(WaitingTable(kRun, 1, 0.375L, t), 0);
  for (int k = 1; k < 20; ++k)
    EXPECT_NEAR(static_cast<double>(t.At(k) / (std::pow(0.625L, k - 1) * 0.375L)), 1, 1e-15);
  // One atom decays geometrically; the mode is the first interval.
  ASSERT_EQ(DecayTable(1, 0.75L, t), 0);
  EXPECT_EQ(t.tableLow + ModeIndex(t.p), 1);
  EXPECT_NEAR(static_cast<double>(t.At(3)), 0.75 * 0.75 * 0.25, 1e-18);
  // One die is uniform; a repetition among 2 faces comes at throw 2 or 3.
  ASSERT_EQ(DiceSumTable(kDiceSum, 6, 1, t), 0);
  EXPECT_EQ(t.tableLow, 1);
  EXPECT_EQ(t.tableHigh, 6);
  ASSERT_EQ(DiceSumTable(kDiceAverage, 6, 2, t), 0);
  EXPECT_EQ(t.kind, kDiceAverage);
  EXPECT_EQ(t.tableLow, 2);
  ASSERT_EQ(RepetitionTable(2, t), 0);
  EXPECT_EQ(t.At(2), 0.5L);
  EXPECT_EQ(t.At(3), 0.5L);
  ASSERT_EQ(RepetitionTable(365, t), 0);
  EXPECT_EQ(t.tableLow + ModeIndex(t.p), 20);
  Real upTo23 = 0;
  for (int k = 2; k <= 23; ++k) upTo23 += t.At(k);
  EXPECT_GT(upTo23, 0.5L);
  EXPECT_LT(upTo23, 0.51L);
  EXPECT_EQ(RepetitionProbability(365, 366), 1);
  // Different values in two throws; matches of two cards; two prizes.
  ASSERT_EQ(DifferentValuesTable(7, 2, t), 0);
  EXPECT_NEAR(static_cast<double>(t.At(1)), 1.0 / 7, 1e-18);
  EXPECT_NEAR(static_cast<double>(t.At(2)), 6.0 / 7, 1e-18);
  ASSERT_EQ(MatchesTable(2, t), 0);
  EXPECT_EQ(t.At(0), 0.5L);
  EXPECT_EQ(t.At(1), 0);
  EXPECT_EQ(t.At(2), 0.5L);
  ASSERT_EQ(CompleteSetTable(2, t), 0);
  EXPECT_EQ(t.At(2), 0.5L);
  EXPECT_EQ(t.At(3), 0.25L);
  // All aces: the first card is one; 4 aces in 52 end by position 49.
  ASSERT_EQ(FirstAceTable(52, 52, t), 0);
  EXPECT_EQ(t.At(1), 1);
  EXPECT_EQ(t.tableHigh, 1);
  ASSERT_EQ(FirstAceTable(4, 52, t), 0);
  EXPECT_EQ(t.tableHigh, 49);
  // A sample of one ball.
  ASSERT_EQ(HypergeometricTable(20, 10, 1, t), 0);
  EXPECT_NEAR(static_cast<double>(t.At(0)), 10.0 / 30, 1e-18);
  EXPECT_NEAR(static_cast<double>(t.At(1)), 20.0 / 30, 1e-18);
}

struct StopAfter {
  int left;
};

bool PollStop(void* context) {
  auto* s = static_cast<StopAfter*>(context);
  return s->left-- <= 0;
}

TEST(DiscreteTables, TheStopKeyLeavesTheTableAsItWas) {
  DiscreteTable t;
  ASSERT_EQ(DifferentValuesTable(12, 20, t), 0);
  const std::vector<Real> before = t.p;
  StopAfter stop{100};
  EXPECT_EQ(DifferentValuesTable(401, 401, t, &PollStop, &stop), msg::Stopped);
  EXPECT_EQ(t.p, before);
  EXPECT_EQ(t.tableHigh, 12);
  // Polled once a throw: a poll that never stops lets it finish.
  StopAfter never{1 << 30};
  EXPECT_EQ(DifferentValuesTable(401, 401, t, &PollStop, &never), 0);
  EXPECT_EQ((1 << 30) - never.left, 401);
  EXPECT_EQ(t.tableHigh, 401);
}

TEST(DiscreteTables, AFailedCountShowsNoProbability) {
  // Memory running out anywhere in the exact counts: the code, and the old
  // table kept whole (never a finite value made from a failed step).
  DiscreteTable t;
  ASSERT_EQ(DifferentValuesTable(12, 20, t), 0);
  const std::vector<Real> before = t.p;
  // Failures placed through the whole computation, up to the first run
  // that has all it needs.
  int after = 0;
  for (;; after += 53) {
    bigint_testing::FailAllocationsAfter(after);
    const MsgCode code = DifferentValuesTable(60, 90, t);
    bigint_testing::FailAllocationsAfter(-1);
    if (code == 0) break;
    EXPECT_EQ(code, msg::LowMemory) << after;
    EXPECT_EQ(t.p, before) << after;
  }
  EXPECT_GT(after, 2000);  // the counts and the ratios were all reached
  EXPECT_EQ(t.tableHigh, 60);
}

TEST(DiscreteTables, TailsAreSummedFromTheirOwnEnds) {
  DiscreteTable t;
  ASSERT_EQ(DiceSumTable(kDiceSum, 6, 5, t), 0);
  const auto rows = TableRows(t, t.tableLow, t.tableHigh);
  ASSERT_EQ(rows.size(), 26u);
  // The far upper tail is the small value itself, not 1 minus a sum.
  EXPECT_EQ(rows.back().above, 0);
  EXPECT_NEAR(static_cast<double>(rows.back().atLeast * 7776), 1, 1e-18);
  EXPECT_EQ(rows[rows.size() - 2].above, rows.back().equal);
  EXPECT_EQ(rows.front().below, 0);
  for (const TableRow& r : rows) {
    EXPECT_NEAR(static_cast<double>(r.below + r.atLeast), 1, 1e-18);
    EXPECT_EQ(r.atMost, r.below + r.equal);
  }
  // Rows of a range start with the sum below it.
  const auto part = TableRows(t, 10, 12);
  ASSERT_EQ(part.size(), 3u);
  EXPECT_EQ(part[0].below, rows[5].below);
  // Complete set of 84 prizes: P(X = 84) keeps its digits.
  ASSERT_EQ(CompleteSetTable(84, t), 0);
  EXPECT_NEAR(static_cast<double>(t.At(84) / 7.6019313439915211e-36L), 1, 1e-15);
}

TEST(DiscreteTables, RangeAndIntervalChecks) {
  DiscreteTable t;
  ASSERT_EQ(DiceSumTable(kDiceSum, 6, 2, t), 0);
  int lo = 0, hi = 0;
  EXPECT_EQ(CheckRange(t, 3, 11, &lo, &hi), 0);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 11);
  lo = hi = -1;
  EXPECT_EQ(CheckRange(t, 5, 4, &lo, &hi), msg::OutOfBounds);
  EXPECT_EQ(CheckRange(t, 1, 4, &lo, &hi), msg::OutOfBounds);
  EXPECT_EQ(CheckRange(t, 2, 13, &lo, &hi), msg::OutOfBounds);
  EXPECT_EQ(CheckRange(t, 2, 3e9L, &lo, &hi), msg::TooLarge);
  EXPECT_EQ(lo, -1);  // a refused range changes nothing
  lo = 0, hi = 9;
  ClampHypergeometricRange(5, 3, 6, &lo, &hi);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 5);
  Real p = -1;
  EXPECT_EQ(IntervalProbability(t, 7, 7, &p), 0);
  EXPECT_EQ(p, 6.0L / 36);
  EXPECT_EQ(IntervalProbability(t, -100, 100, &p), 0);
  EXPECT_NEAR(static_cast<double>(p), 1, 1e-18);
  p = -1;
  EXPECT_EQ(IntervalProbability(t, 8, 7, &p), msg::Inconsistent);
  EXPECT_EQ(IntervalProbability(t, -3e9L, 7, &p), msg::TooLarge);
  EXPECT_EQ(p, -1);
}

TEST(DiscreteTables, ParametersDialogsChecks) {
  struct Case {
    const char* what;
    MsgCode got, expected;
  };
  const Case cases[] = {
      {"binomial ok", CheckBinomial(0.75L, 24), 0},
      {"binomial n huge", CheckBinomial(0.5L, 3e9L), msg::TooLarge},
      {"binomial n 0", CheckBinomial(0.5L, 0), msg::PositiveValue},
      {"binomial p small", CheckBinomial(1e-14L, 10), msg::PositiveValue},
      {"binomial p 1e-13", CheckBinomial(1e-13L, 10), 0},
      {"binomial p 1", CheckBinomial(1, 10), msg::OutOfBounds},
      {"binomial top", CheckBinomial(0.99999L, 2147483647), msg::OutOfBounds},
      {"binomial just below top", CheckBinomial(0.9999L, 2147483647), 0},
      {"binomial 2^31 half", CheckBinomial(0.5L, 2147483647), 0},
      {"success ok", CheckWaiting(kRthSuccess, 0.4L, 3), 0},
      {"success r 0.5", CheckWaiting(kRthSuccess, 0.4L, 0.5L), msg::PositiveValue},
      {"success wide", CheckWaiting(kRthSuccess, 0.1L, 2000), msg::OutOfBounds},
      {"success past 2^31", CheckWaiting(kRthSuccess, 1 - 1e-12L, 2147483647), msg::OutOfBounds},
      {"success r huge", CheckWaiting(kRthSuccess, 0.5L, 1e10L), msg::TooLarge},
      {"run ok", CheckWaiting(kRun, 0.4L, 3), 0},
      {"run long", CheckWaiting(kRun, 0.4L, 12), msg::OutOfBounds},
      {"decay ok", CheckDecay(5.0L / 6, 48), 0},
      {"decay atoms", CheckDecay(0.5L, 3001), msg::OutOfBounds},
      {"decay p 0", CheckDecay(0, 5), msg::PositiveValue},
      {"decay beyond 2^31", CheckDecay(1 - 1e-12L, 5), msg::OutOfBounds},
      {"poisson ok", CheckPoisson(140625), 0},
      {"poisson big", CheckPoisson(140626), msg::OutOfBounds},
      {"poisson 0", CheckPoisson(0), msg::PositiveValue},
      {"dice ok", CheckDiceSum(6, 2), 0},
      {"dice faces huge", CheckDiceSum(3e9L, 1), msg::TooLarge},
      {"dice one face", CheckDiceSum(1, 2), msg::Inconsistent},
      {"dice no die", CheckDiceSum(6, 0), msg::PositiveValue},
      {"dice too many", CheckDiceSum(6, 600), msg::OutOfBounds},
      {"dice just fits", CheckDiceSum(6, 599), 0},
      {"repetition ok", CheckRepetition(1000), 0},
      {"repetition big", CheckRepetition(1001), msg::TooLarge},
      {"repetition 1", CheckRepetition(1), msg::Inconsistent},
      {"birthday ok", CheckRepetitionProbability(365, 23), 0},
      {"birthday sides", CheckRepetitionProbability(1, 23), msg::Inconsistent},
      {"birthday throws", CheckRepetitionProbability(365, 3e9L), msg::TooLarge},
      {"values 401", CheckDifferentValues(401, 401), 0},
      {"values 402", CheckDifferentValues(402, 2), msg::OutOfBounds},
      {"values 1", CheckDifferentValues(1, 5), msg::NothingToDo},
      {"values 0", CheckDifferentValues(5, 0), msg::Inconsistent},
      {"hyper ok", CheckHypergeometric(20, 10, 9), 0},
      {"hyper all", CheckHypergeometric(20, 10, 30), msg::NothingToDo},
      {"hyper more", CheckHypergeometric(20, 10, 31), msg::Inconsistent},
      {"hyper reds", CheckHypergeometric(3001, 10, 5), msg::OutOfBounds},
      // A later failing test replaces an earlier one's code.
      {"hyper reds and zero", CheckHypergeometric(3001, 0, 5), msg::PositiveValue},
      {"hyper reds and more", CheckHypergeometric(3001, 10, 5000), msg::Inconsistent},
      {"hyper huge", CheckHypergeometric(10, 2147483640, 5), msg::TooLarge},
      {"hyper rounds to all", CheckHypergeometric(20, 10, 29.7L), msg::NothingToDo},
      {"matches ok", CheckMatches(3000), 0},
      {"matches big", CheckMatches(3001), msg::TooLarge},
      {"matches 1", CheckMatches(1), msg::Inconsistent},
      {"complete ok", CheckCompleteSet(84), 0},
      {"complete 85", CheckCompleteSet(85), msg::TooLarge},
      {"ace ok", CheckFirstAce(4, 52), 0},
      {"ace zero", CheckFirstAce(0, 52), msg::Inconsistent},
      {"ace zero and big", CheckFirstAce(0, 3001), msg::TooLarge},
      {"ace more aces", CheckFirstAce(53, 52), msg::Inconsistent},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  // The labels say the bound the checks keep.
  EXPECT_EQ(BelowLabel(kDifferentValuesMax), " [ < 402 ]");
  EXPECT_EQ(BelowLabel(3000), " [ < 3001 ]");
  EXPECT_EQ(CheckDifferentValues(kDifferentValuesMax, kDifferentValuesMax), 0);
  EXPECT_EQ(CheckDifferentValues(kDifferentValuesMax + 1, 2), msg::OutOfBounds);

  // p is refused exactly when p + 1e-13 > 1, the rule itself, around 1 - 1e-13.
  Real p = 1 - kTailCut;
  for (int i = 0; i < 8; ++i) p = std::nextafter(p, 0.0L);
  for (int i = 0; i < 16; ++i, p = std::nextafter(p, 2.0L)) {
    const MsgCode expected = p + kTailCut > 1 ? msg::OutOfBounds : 0;
    EXPECT_EQ(CheckBinomial(p, 24), expected) << static_cast<double>(p - 1);
    EXPECT_EQ(CheckDecay(p, 1), expected);
    EXPECT_EQ(CheckWaiting(kRthSuccess, p, 1), expected);
  }
}

}  // namespace

namespace {

// Tables of 3000 values cut out of a wider distribution; k lies inside.
DiscreteTable CutTable(const std::string& name) {
  DiscreteTable t;
  MsgCode code = msg::Inconsistent;
  if (name == "binomial") code = BinomialTable(1000000, 0.5L, t);
  if (name == "poisson") code = PoissonTable(140625, t);
  if (name == "success") code = WaitingTable(kRthSuccess, 1000, 0.01L, t);
  if (name == "hypergeometric") code = HypergeometricTable(1000000, 1000000, 1000000, t);
  if (name == "decay") code = DecayTable(1000, 0.9999L, t);
  EXPECT_EQ(code, 0) << name;
  return t;
}

}  // namespace

// References from tests/exact/cut_table_tails.R.
TEST(DiscreteTables, CutTablesTakeTheirTailsFromTheDistribution) {
  const struct {
    const char* name;
    int k;
    Real below;  // P(X < k)
  } rows[] = {
      {"binomial", 498500, 0.0013454639783652784L},
      {"binomial", 500000, 0.49960105781933417L},
      {"binomial", 501500, 0.9986456723469701L},
      {"poisson", 139286, 0.00017361520524068679L},
      {"poisson", 140625, 0.4996453846256339L},
      {"poisson", 141900, 0.999655596486281L},
      {"success", 98500, 0.31962267423148538L},
      {"success", 100000, 0.50414190635887612L},
      {"success", 101300, 0.66339757054022586L},
      {"hypergeometric", 498700, 0.00011736399743245321L},
      {"hypergeometric", 500000, 0.49943581062801806L},
      {"hypergeometric", 501300, 0.99988132795412832L},
      {"decay", 67700, 0.31724538175707917L},
      {"decay", 69000, 0.36493119797700418L},
      {"decay", 70600, 0.42361527364906942L},
  };
  for (const auto& c : rows) {
    const DiscreteTable t = CutTable(c.name);
    ASSERT_EQ(t.Span(), kMaxTableSpan) << c.name;
    ASSERT_TRUE(c.k >= t.tableLow && c.k <= t.tableHigh)
        << c.name << " " << c.k << " " << t.tableLow << ".." << t.tableHigh;
    const auto r = TableRows(t, c.k, c.k);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(static_cast<double>(r[0].below / c.below), 1, 1e-9) << c.name << " " << c.k;
    EXPECT_NEAR(static_cast<double>(r[0].above / (1 - c.below - r[0].equal)), 1, 1e-9)
        << c.name << " " << c.k;
    // Every row of the whole table: the tails add up to 1.
    for (const TableRow& all : TableRows(t, t.tableLow, t.tableHigh)) {
      EXPECT_NEAR(static_cast<double>(all.below + all.atLeast), 1, 1e-15) << c.name << all.k;
      EXPECT_NEAR(static_cast<double>(all.atMost + all.above), 1, 1e-15) << c.name << all.k;
    }
  }
  // Intervals reaching past the table's ends.
  const struct {
    const char* name;
    int low, high;
    Real p;
  } intervals[] = {
      {"binomial", 0, 498000, 3.1804668750412404e-05L},
      {"binomial", 490000, 510000, 1},
      {"binomial", 502000, 1000000, 3.1804668750412404e-05L},
      {"poisson", 0, 139000, 7.1262225251072487e-06L},
      {"poisson", 142400, 150000, 1.1645659345749237e-06L},
      {"success", 1000, 90000, 0.00051794033221633869L},
      {"hypergeometric", 0, 498000, 7.7720443314921135e-09L},
  };
  for (const auto& c : intervals) {
    const DiscreteTable t = CutTable(c.name);
    Real p = -1;
    ASSERT_EQ(IntervalProbability(t, c.low, c.high, &p), 0);
    EXPECT_NEAR(static_cast<double>(p / c.p), 1, 1e-9) << c.name << " " << c.low;
  }
}
