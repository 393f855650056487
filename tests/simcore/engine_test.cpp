#include "simcore/engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "simcore/report.h"

using namespace simcore;

namespace {

// A trial whose values come from a script, one per DoTrial.
class Scripted : public TrialEngine {
 public:
  explicit Scripted(std::vector<int> v) : values(std::move(v)) {}
  bool DoTrial(RunHost& host) override {
    (void)host;
    trialValue = values[next++ % values.size()];
    ++doTrials;
    return true;
  }
  std::vector<int> values;
  std::size_t next = 0;
  int doTrials = 0;
};

// Presses a key at its n-th poll.
class KeyAt : public RunHost {
 public:
  explicit KeyAt(int n) : at(n) {}
  bool KeyPressed() override { return ++polls == at; }
  int at;
  int polls = 0;
};

RunHost& NoKeys() {
  static RunHost host;
  return host;
}

}  // namespace

TEST(TrialModes, EachModeEndsItsTrialAndRecordsItsOutcome) {
  struct Case {
    int mode;
    std::vector<int> script;
    int low, high;
    long long outcome;
    int doTrials;
  };
  const Case cases[] = {
      {kSimple, {5}, 0, 10, 5, 1},
      // Wait until 7 has come twice: 3 7 4 7 -> 4 steps.
      {kWaitUntil, {3, 7, 4, 7}, 2, 12, 4, 4},
      // One value in the range: the first step completes it.
      {kWaitComplete, {1}, 1, 1, 1, 1},
      // Values 1..3: all seen at step 5; the last one (3) came after 2 had
      // been seen at step 4, so WaitLast counts 5 - 4.
      {kWaitComplete, {1, 1, 1, 2, 3}, 1, 3, 5, 5},
      {kWaitLast, {1, 1, 1, 2, 3}, 1, 3, 1, 5},
  };
  for (const Case& c : cases) {
    Scripted e(c.script);
    e.trialMode = c.mode;
    e.valueAwaited = 7;
    e.howManyTimes = 2;
    e.SetRange(c.low, c.high);
    bool completed = false;
    EXPECT_EQ(e.RunTrials(NoKeys(), completed), 0);
    EXPECT_TRUE(completed);
    EXPECT_EQ(e.doTrials, c.doTrials) << "mode " << c.mode;
    EXPECT_EQ(e.histogram.counts[static_cast<std::size_t>(c.outcome)], 1) << "mode " << c.mode;
    EXPECT_TRUE(e.summaryRows.empty());  // a single trial adds no summary row
  }
}

TEST(TrialModes, ValuesBeyondWhatTheWaitCanSeeAreRefusedBeforeARun) {
  Scripted e({30000});
  e.trialMode = kWaitComplete;
  e.SetRange(0, 30000);
  EXPECT_EQ(e.CheckBeforeRun(), kCodeTooLarge);
  e.SetRange(0, kMaxTrialSteps);
  EXPECT_EQ(e.CheckBeforeRun(), 0);
  // A value above 25000 is never seen: the trial waits on (here: a key).
  Scripted w({30000, 1});
  w.trialMode = kWaitComplete;
  w.SetRange(1, 1);
  bool completed = false;
  w.RunTrials(NoKeys(), completed);
  EXPECT_EQ(w.histogram.counts[2], 1);  // 30000 did not count, 1 did at step 2
}

TEST(Runs, AKeyStopsTheRunWithoutAHalfTrialOrASummaryRow) {
  // Wait for three 7s among 7 1 1 ...: a key in the middle of the third trial.
  Scripted e({7, 1, 1});
  e.trialMode = kWaitUntil;
  e.valueAwaited = 7;
  e.SetRange(1, 7);
  e.trialCount = 100;
  // Polls: one after each step that does not end a trial, one after each
  // trial: trial 1 (7) uses poll 1, trial 2 (1 1 7) polls 2..4, and the
  // key comes at trial 3's second step.
  KeyAt key(6);
  bool completed = true;
  EXPECT_EQ(e.RunTrials(key, completed), 0);
  EXPECT_FALSE(completed);
  EXPECT_EQ(e.trialCount, 1);
  EXPECT_TRUE(e.summaryRows.empty());
  // Trials 1 and 2 are whole and counted; the stopped one is not.
  EXPECT_EQ(e.trialsRecorded, 2);
  EXPECT_EQ(e.histogram.sum, 1 + 3);
}

TEST(Runs, ManyTrialsAddOneSummaryRowAndAnOutsideOutcomeStopsWith110) {
  Scripted e({2, 4});
  e.trialCount = 4;
  bool completed = false;
  EXPECT_EQ(e.RunTrials(NoKeys(), completed), 0);
  ASSERT_EQ(e.summaryRows.size(), 1u);
  const auto& cells = e.summaryRows.front().cells;
  EXPECT_EQ(cells[0], 3);
  EXPECT_EQ(cells[1], 2);
  EXPECT_EQ(cells[2], 4);
  EXPECT_EQ(cells[3], 4);
  Scripted big({1, 90001});
  big.trialCount = 10;
  EXPECT_EQ(big.RunTrials(NoKeys(), completed), kCodeStatisticTooLarge);
  EXPECT_FALSE(completed);
  EXPECT_EQ(big.trialsRecorded, 1);
  EXPECT_TRUE(big.summaryRows.empty());
}

TEST(Bounds, ParseBoundAcceptsOnlyTheAllowedForms) {
  struct Case {
    const char* text;
    int forms;
    int code, value, sign;
  };
  const Case cases[] = {
      {"3", 0, 0, 3, 0},       {" >= 4", 2, 0, 4, 1},        {"<=2", 3, 0, 2, -1},
      {">=2 <=3", 3, 6, 0, 0}, {"<=2", 2, 17, 0, 0},         {">=2", 1, 17, 0, 0},
      {"0", 3, 17, 0, 0},      {"11", 3, 17, 0, 0},          {"x", 3, 17, 0, 0},
      {"", 3, 17, 0, 0},       {"99999999999", 3, 17, 0, 0}, {"5<=3", 3, 17, 0, 0},
      {"x >= 3", 3, 17, 0, 0}, {"3>=", 3, 17, 0, 0},
  };
  for (const Case& c : cases) {
    int value = -1, sign = -9;
    EXPECT_EQ(ParseBound(c.text, value, sign, 1, 10, c.forms), c.code) << c.text;
    if (c.code == 0) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(sign, c.sign) << c.text;
    }
  }
  EXPECT_EQ(FormatBound(2, 1, true), ">= 2X");
  EXPECT_EQ(FormatBound(5, 0, false), "5");
  std::string seq;
  EXPECT_TRUE(ParseSequence(" h t h", "HT", 21, seq));
  EXPECT_EQ(seq, "HTH");
  EXPECT_FALSE(ParseSequence("HTX", "HT", 21, seq));
  EXPECT_FALSE(ParseSequence(std::string(22, 'H'), "HT", 21, seq));
  EXPECT_EQ(seq, "HTH");
}

TEST(Pips, FacesHaveTheirPipCount) {
  for (int f = 1; f <= 25; ++f) EXPECT_EQ(PipPattern(f, false).size(), 2u * f) << f;
  for (int f = 1; f <= 9; ++f) EXPECT_EQ(PipPattern(f, true).size(), 2u * f) << f;
  EXPECT_EQ(PipPattern(25, false).substr(0, 48), PipPattern(24, false));
  EXPECT_EQ(PipPattern(10, true), "");
}

TEST(FrequencyTables, MoreThan300ValuesMergeNeighboursAndRescaledValuesKeepTheirUnits) {
  Histogram h;
  h.Record(100);
  h.Record(400);
  FrequencyTable t = BuildFrequencyTable(h, {});
  EXPECT_EQ(t.rows.size(), 301u);
  EXPECT_EQ(t.groups, 151);
  EXPECT_EQ(t.groupWidth, 2);
  EXPECT_EQ(t.firstBoundary, 99);
  // The card median of an odd hand: indexes are twice the values, every
  // other one listed; the classes are one value wide around each value.
  Histogram m;
  m.Record(4);
  m.Record(8);
  t = BuildFrequencyTable(m, {2, 2});
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[1].first, 3);
  EXPECT_EQ(t.groupWidth, 1);
  EXPECT_EQ(t.firstBoundary, 1.5L);
  EXPECT_EQ(t.lastBoundary, 4.5L);
  Histogram one;
  one.Record(3);
  one.Record(3);
  EXPECT_TRUE(BuildFrequencyTable(one, {}).rows.empty());  // "not enough groups"
}

TEST(Texts, DataSummaryPadsColumnsAndDetailsListEachRoll) {
  std::deque<SummaryRow> rows(1);
  rows[0].cells = {3.5L, 1, 6, 1000};
  const std::string s = DataSummaryText("sum", {"average", "low", "high", "sample"},
                                        {false, true, true, true}, 3, rows);
  EXPECT_EQ(s, "sum\r\n  average  low  high  sample\r\n    3.500    1     6    1000\r\n");
  Scripted e({0});
  e.detailSteps = 3, e.detailDice = 5;
  e.stepLog[1] = 4, e.stepLog[2] = 2, e.stepLog[3] = 0;
  EXPECT_EQ(DetailsText("rolls", "have", e),
            " rolls   have\r\n\r\n     1      1\r\n     2      3\r\n     3      5\r\n");
}
