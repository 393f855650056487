// Which cells are the data, the checks of grouped data, and what the
// statistics do with data that a reference table cannot show: equal
// values, extreme magnitudes, lost columns, values of frequency 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "univariate/grouping.h"
#include "univariate/onevar_stats.h"

namespace {

CellArray Column(const std::vector<Real>& v) {
  return CellArray::RowMajor(v.data(), static_cast<int>(v.size()), 1);
}

TEST(OneVarChecks, FrequencyColumn) {
  struct Case {
    std::vector<Real> freqs;
    bool valid;
  } cases[] = {
      {{2, 0, 3}, true},
      {{2.00005L, 0, 3}, true},  // within 0.0001 of a whole number
      {{2.001L, 0, 3}, false},
      {{0, 0, 0}, false},  // nothing to count
      {{2, -1, 3}, false},
      {{3e9L, 1}, false},  // beyond a 32-bit count
      {{std::numeric_limits<Real>::quiet_NaN(), 1}, false},
  };
  for (const Case& c : cases) {
    std::vector<Real> cells;
    for (Real f : c.freqs) cells.insert(cells.end(), {1, f});
    const auto table = CellArray::RowMajor(cells.data(), static_cast<int>(c.freqs.size()), 2);
    EXPECT_EQ(FrequenciesValid(table, 1), c.valid) << static_cast<double>(c.freqs[0]);
  }
  const std::vector<Real> one{1, 2};
  EXPECT_FALSE(FrequenciesValid(Column(one), 0)) << "a one-column table has no frequencies";
}

TEST(OneVarChecks, IncreasingColumn) {
  const std::vector<Real> up{1, 1, 2}, down{1, 2, 1};
  EXPECT_TRUE(ColumnIncreasing(Column(up), 0));
  EXPECT_FALSE(ColumnIncreasing(Column(down), 0));
  EXPECT_FALSE(ColumnIncreasing(Column(up), 3));
}

// Rows of value, other value, key.
const std::vector<Real> kRows = {
    1, 10, 1,      //
    2, 20, 0.5,    // bound excluded
    3, 30, 1.4L,   //
    4, 40, 1.5,    // bound excluded
    5, 50, 0.51L,  //
};

TEST(OneVarExtraction, RestrictionKeepsRowsStrictlyInside) {
  ActiveChoice all;
  all.RestrictionColumn = 2;
  OneVarStats s;
  ASSERT_EQ(s.ExtractActiveValues(CellArray::RowMajor(kRows.data(), 5, 3), all), msg::Ok);
  EXPECT_EQ(s.ActiveRows(), 3);
  EXPECT_EQ(s.ValuesPerRow(), 3);
  EXPECT_EQ(s.Values(), (std::vector<Real>{1, 10, 1, 3, 30, 1.4L, 5, 50, 0.51L}));

  ActiveChoice one = all;
  one.OneColumn = true;
  one.DataColumn = 1;
  // The same table kept column by column reads the same.
  std::vector<Real> byColumn(15);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) byColumn[c * 5 + r] = kRows[r * 3 + c];
  ASSERT_EQ(s.ExtractActiveValues(CellArray::ColumnMajor(byColumn.data(), 5, 3), one), msg::Ok);
  EXPECT_EQ(s.Values(), (std::vector<Real>{10, 30, 50}));
}

TEST(OneVarExtraction, Failures) {
  OneVarStats s;
  ActiveChoice none;
  none.RestrictionColumn = 2;
  none.RestrictionLow = 7;
  none.RestrictionHigh = 9;
  EXPECT_EQ(s.ExtractActiveValues(CellArray::RowMajor(kRows.data(), 5, 3), none),
            msg::MissesDataPoints);
  EXPECT_EQ(s.ExtractActiveValues(CellArray::RowMajor(kRows.data(), 0, 3), {}),
            msg::MissesDataPoints);

  const std::vector<Real> nan{1, std::numeric_limits<Real>::quiet_NaN(), 3};
  EXPECT_EQ(s.ComputeSummaryStats(Column(nan), {}, {}), msg::Inconsistent);

  ActiveChoice grouped;
  grouped.Grouped = true;
  const std::vector<Real> bad{1, 2, 2, 0.5L};
  EXPECT_EQ(s.ExtractActiveValues(CellArray::RowMajor(bad.data(), 2, 2), grouped),
            msg::NonFrequencies);
  // Each frequency fits 32 bits, their sum does not.
  const std::vector<Real> many{1, 2e9L, 2, 2e9L};
  EXPECT_EQ(s.ExtractActiveValues(CellArray::RowMajor(many.data(), 2, 2), grouped), msg::TooLarge);
}

TEST(OneVarExtraction, ColumnsTheTableNoLongerHas) {
  ActiveChoice stale;
  stale.OneColumn = true;
  stale.DataColumn = 7;
  stale.RestrictionColumn = 5;
  const auto table = CellArray::RowMajor(kRows.data(), 5, 3);
  const ActiveChoice valid = ValidChoice(table, stale);
  EXPECT_EQ(valid.DataColumn, 0);
  EXPECT_EQ(valid.RestrictionColumn, -1);
  OneVarStats s;
  ASSERT_EQ(s.ExtractActiveValues(table, stale), msg::Ok);
  EXPECT_EQ(s.Values(), (std::vector<Real>{1, 2, 3, 4, 5}));
}

TEST(OneVarExtraction, HighlightedCells) {
  const auto table = CellArray::RowMajor(kRows.data(), 5, 3);
  ActiveChoice c;
  EXPECT_FALSE(CellActive(table, c, 0, 0)) << "all columns without restriction: nothing";
  c.RestrictionColumn = 2;
  EXPECT_TRUE(CellActive(table, c, 0, 1));
  EXPECT_FALSE(CellActive(table, c, 1, 1));
  c.OneColumn = true;
  EXPECT_TRUE(CellActive(table, c, 0, 0));
  EXPECT_FALSE(CellActive(table, c, 0, 1));
  EXPECT_FALSE(CellActive(table, c, 1, 0));
  c.Grouped = true;
  EXPECT_TRUE(CellActive(table, c, 1, 1));
  EXPECT_FALSE(CellActive(table, c, 1, 2));
}

TEST(OneVarSummary, EqualValuesReplaceTheOldBoxAndGrouping) {
  OneVarStats s;
  Grouping g;
  const std::vector<Real> spread{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ApplyDefaultGrouping(g, s, s.ComputeSummaryStats(Column(spread), {}, {}), 10);
  const std::vector<Real> equal(5, 7.25L);
  const MsgCode code = s.ComputeSummaryStats(Column(equal), {}, {});
  EXPECT_EQ(code, msg::NotEnoughVariation);
  EXPECT_EQ(s.Stats.Count, 5);
  EXPECT_EQ(s.Stats.Mean, 7.25L);
  EXPECT_EQ(s.Stats.SdN, 0);
  EXPECT_EQ(s.Stats.Box.Min, 7.25L);
  EXPECT_EQ(s.Stats.Box.Max, 7.25L);
  EXPECT_EQ(s.Stats.Box.Q3, 7.25L);
  ApplyDefaultGrouping(g, s, code, 5);
  EXPECT_EQ(g.GroupCount, 5);
  EXPECT_LT(g.ClassStart, 7.25L);
  EXPECT_GT(g.ClassEnd, 7.25L);
  GroupFrequencies f;
  EXPECT_EQ(CountGroupFrequencies(g, s, f), msg::Ok);
  EXPECT_EQ(f.MaxGroupCount, 5);
}

TEST(OneVarSummary, SpreadJudgedAgainstTheDataScale) {
  OneVarStats s;
  const std::vector<Real> tiny{1e-20L, 2e-20L, 3e-20L};
  ASSERT_EQ(s.ComputeSummaryStats(Column(tiny), {}, {}), msg::Ok);
  EXPECT_NEAR(static_cast<double>(s.Stats.SdN1 / 1e-20L), 1.0, 1e-15);
  // Squares of these overflow the reals; the deviations do not.
  const std::vector<Real> huge{1e4000L, 2e4000L, 3e4000L};
  ASSERT_EQ(s.ComputeSummaryStats(Column(huge), {}, {}), msg::Ok);
  EXPECT_NEAR(static_cast<double>(s.Stats.SdN1 / 1e4000L), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(s.Stats.Mean / 1e4000L), 2.0, 1e-15);
  // Rounding-level spread is no variation.
  const std::vector<Real> flat{1e10L, 1e10L + 1e-9L, 1e10L};
  EXPECT_EQ(s.ComputeSummaryStats(Column(flat), {}, {}), msg::NotEnoughVariation);
}

TEST(OneVarSummary, GroupedBoxSkipsValuesOfFrequencyZero) {
  // The pairs at 4 and 9 are not data: they end no whisker and are no
  // outliers, though 4 lies inside the upper fence and 9 beyond it.
  const std::vector<Real> pairs{1, 4, 2, 4, 3, 4, 4, 0, 9, 0};
  ActiveChoice grouped;
  grouped.Grouped = true;
  OneVarStats s;
  ASSERT_EQ(s.ComputeSummaryStats(CellArray::RowMajor(pairs.data(), 5, 2), grouped, {}), msg::Ok);
  EXPECT_EQ(s.Stats.Count, 12);
  EXPECT_EQ(s.Stats.Box.Max, 3);
  std::vector<Real> outliers;
  const BoxRecord box = s.ComputeBoxRecord(outliers);
  EXPECT_EQ(box.WhiskerLow, 1);
  EXPECT_EQ(box.WhiskerHigh, 3);
  EXPECT_TRUE(outliers.empty());
  EXPECT_EQ(s.OrderValue(0), 1) << "positions below the first read the first value";
  EXPECT_EQ(s.OrderValue(13), 3);
}

TEST(OneVarSummary, DataPointFences) {
  std::vector<Real> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 30};
  OneVarStats s;
  ASSERT_EQ(s.ComputeSummaryStats(Column(v), {}, {}), msg::Ok);
  EXPECT_EQ(s.Stats.Box.Q3 - s.Stats.Box.Q1, 6);
  std::vector<Real> outliers;
  const BoxRecord box = s.ComputeBoxRecord(outliers);
  EXPECT_EQ(outliers, std::vector<Real>{30});
  EXPECT_EQ(box.WhiskerHigh, 10);
  EXPECT_EQ(box.WhiskerLow, 1);
}

TEST(OneVarGrouping, DefaultNumberOfClasses) {
  OneVarStats s;
  for (int n : {7, 30}) {
    std::vector<Real> v;
    for (int i = 0; i < n; ++i) v.push_back(i * i);
    Grouping g;
    ApplyDefaultGrouping(g, s, s.ComputeSummaryStats(Column(v), {}, {}), n);
    EXPECT_EQ(g.GroupCount, n == 7 ? 7 : kDefaultGroupCount);
    // Smallest and largest value on the centres of the end classes.
    EXPECT_NEAR(static_cast<double>(g.ClassStart + g.ClassWidth / 2), 0.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(g.ClassEnd - g.ClassWidth / 2), (n - 1.0) * (n - 1), 1e-9);
  }
  const std::vector<Real> pairs{1, 2, 2, 3, 4, 1, 5, 1};
  ActiveChoice grouped;
  grouped.Grouped = true;
  Grouping g;
  ApplyDefaultGrouping(
      g, s, s.ComputeSummaryStats(CellArray::RowMajor(pairs.data(), 4, 2), grouped, {}), 4);
  EXPECT_EQ(g.GroupCount, 4);
  // A failed extraction leaves the grouping alone.
  const Grouping before = g;
  ApplyDefaultGrouping(g, s, msg::MissesDataPoints, 4);
  EXPECT_EQ(g.ClassStart, before.ClassStart);

  g.SetGrouping(500, 2, 0, 10);
  EXPECT_EQ(g.GroupCount, kMaxGroupCount);
  EXPECT_EQ(g.ClassWidth, 2) << "the simulations' width stands";
}

TEST(OneVarGrouping, NarrowClassesKeepTheirValues) {
  // Classes far narrower than the boundary shift still count each value
  // where it lies.
  const std::vector<Real> v{1e-15L, 2e-15L, 3e-15L, 4e-15L};
  OneVarStats s;
  Grouping g;
  ApplyDefaultGrouping(g, s, s.ComputeSummaryStats(Column(v), {}, {}), 4);
  GroupFrequencies f;
  EXPECT_EQ(CountGroupFrequencies(g, s, f), msg::Ok);
  EXPECT_EQ(f.Counts, (std::vector<int32_t>{1, 1, 1, 1}));
}

}  // namespace

namespace {

bool SameStats(const UniStats& a, const UniStats& b) {
  const BoxRecord &x = a.Box, &y = b.Box;
  return a.Count == b.Count && a.Mean == b.Mean && a.SdN == b.SdN && a.SdN1 == b.SdN1 &&
         a.MeanAbsDev == b.MeanAbsDev && x.Min == y.Min && x.Q1 == y.Q1 && x.Median == y.Median &&
         x.Q3 == y.Q3 && x.Max == y.Max && x.Level == y.Level;
}

TEST(OneVarSummary, CellEditGivesWhatAFullComputationGives) {
  // Edits up, down, onto equal values, beyond both ends and back to a
  // single value, each checked against the whole computation.
  std::vector<Real> cells;
  for (int i = 0; i < 200; ++i) cells.push_back((i * 37) % 101 / 4.0L);
  OrderMethods m;
  m.Quartiles = QuartileMethod::Tukey;
  OneVarStats edited;
  ASSERT_EQ(edited.ComputeSummaryStats(Column(cells), {}, m), msg::Ok);
  const struct {
    int row;
    Real value;
  } edits[] = {{0, 3.5L}, {5, 25}, {17, -40}, {17, 400}, {99, cells[3]}, {3, 0}, {150, 12.25L}};
  for (const auto& e : edits) {
    MsgCode code = -1;
    ASSERT_TRUE(edited.ReplaceValue(cells[e.row], e.value, m, code));
    cells[e.row] = e.value;
    OneVarStats full;
    EXPECT_EQ(code, full.ComputeSummaryStats(Column(cells), {}, m));
    EXPECT_EQ(edited.Values(), full.Values()) << e.row;
    EXPECT_TRUE(SameStats(edited.Stats, full.Stats)) << e.row;
  }
  MsgCode code = -1;
  EXPECT_FALSE(edited.ReplaceValue(1234.5L, 1, m, code)) << "not among the values";
  EXPECT_FALSE(edited.ReplaceValue(cells[0], std::numeric_limits<Real>::infinity(), m, code));
  ActiveChoice grouped;
  grouped.Grouped = true;
  const std::vector<Real> pairs{1, 2, 2, 3};
  ASSERT_EQ(edited.ComputeSummaryStats(CellArray::RowMajor(pairs.data(), 2, 2), grouped, m),
            msg::Ok);
  EXPECT_FALSE(edited.ReplaceValue(1, 5, m, code)) << "grouped data are computed anew";
}

// A window asks for the summary at each step; the values are sorted once
// per change of the data, and every change shows: a value, the same values
// in another order, other methods, another choice.
TEST(OneVarSummary, SortedOncePerChangeOfTheData) {
  std::vector<Real> cells;
  for (int i = 0; i < 50; ++i) cells.push_back((i * 37) % 51 / 4.0L);
  OrderMethods m;
  OneVarStats s;
  auto fresh = [&](const OrderMethods& methods, const ActiveChoice& choice = {}) {
    OneVarStats f;
    f.ComputeSummaryStats(Column(cells), choice, methods);
    return f;
  };
  ASSERT_EQ(s.ComputeSummaryStats(Column(cells), {}, m), msg::Ok);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(s.ComputeSummaryStats(Column(cells), {}, m), msg::Ok);
  EXPECT_EQ(s.SortCount(), 1);

  // Quartiles asked with other methods in between do not stay.
  OrderMethods tukey;
  tukey.Quartiles = QuartileMethod::Tukey;
  s.ComputeFiveNumberSummary(tukey);
  s.ComputeSummaryStats(Column(cells), {}, m);
  EXPECT_TRUE(SameStats(s.Stats, fresh(m).Stats));
  EXPECT_EQ(s.SortCount(), 1);

  s.ComputeSummaryStats(Column(cells), {}, tukey);
  EXPECT_TRUE(SameStats(s.Stats, fresh(tukey).Stats));
  cells[7] = 99;
  s.ComputeSummaryStats(Column(cells), {}, tukey);
  EXPECT_TRUE(SameStats(s.Stats, fresh(tukey).Stats));
  EXPECT_EQ(s.Stats.Box.Max, 99);
  // The same values in another order: the order of the data is the time
  // plot's, so it counts as a change.
  std::swap(cells[0], cells[1]);
  s.ComputeSummaryStats(Column(cells), {}, tukey);
  EXPECT_EQ(s.SortCount(), 4);
  cells[3] = -0.0L;
  s.ComputeSummaryStats(Column(cells), {}, tukey);
  cells[3] = 0.0L;
  s.ComputeSummaryStats(Column(cells), {}, tukey);
  EXPECT_EQ(s.SortCount(), 6);
  ActiveChoice restricted;
  restricted.RestrictionColumn = 0;
  restricted.RestrictionLow = 1;
  restricted.RestrictionHigh = 5;
  s.ComputeSummaryStats(Column(cells), restricted, tukey);
  EXPECT_TRUE(SameStats(s.Stats, fresh(tukey, restricted).Stats));
  // A cell edit moves a value in the sorted data: the next summary of the
  // edited table sorts again only if it has to know it anew.
  MsgCode code = -1;
  s.ComputeSummaryStats(Column(cells), {}, tukey);
  const Real old = cells[9];
  ASSERT_TRUE(s.ReplaceValue(old, 1000, tukey, code));
  cells[9] = 1000;
  s.ComputeSummaryStats(Column(cells), {}, tukey);
  EXPECT_TRUE(SameStats(s.Stats, fresh(tukey).Stats));
  EXPECT_EQ(s.Values(), fresh(tukey).Values());
}

}  // namespace
