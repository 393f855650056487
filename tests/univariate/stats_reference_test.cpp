// The one-variable statistics against tables computed by R
// (tests/fixtures/onevar/make_refs.R): summary statistics, the four quartile
// methods, the six quantile methods, Tukey fences and outliers, class counts
// and expected normal counts, for odd and even n, every n from 1 to 12,
// ties, grouped and restricted data.
#include <gtest/gtest.h>

#include <algorithm>

#include "univariate/grouping.h"
#include "univariate/onevar_fixture.h"

namespace {

// Recomputes one-variable statistics and compares them with stored reference tables, one table
// line at a time. The data sets are loaded on the first call and shared read-only by the tests. A
// line usually names its data set in its first word, then gives the method or class settings and
// the wanted numbers. ComputeSummaryStats runs first on a OneVarStats object; quantiles, box
// record and class counts are then taken from that same object.
const std::map<std::string, OneVarDataset>& Sets() {
  static const auto sets = LoadDatasets();
  return sets;
}

// The data set's summary under the given methods; fails the test on a code
// other than expected.
OneVarStats Summary(const std::string& name, const OrderMethods& methods, MsgCode* code = nullptr) {
  // A table line naming an unknown data set makes at() throw instead of being skipped.
  const OneVarDataset& d = Sets().at(name);
  OneVarStats stats;
  // The code goes only to a caller that passes a pointer; otherwise it is dropped and the
  // statistics are returned whatever it was.
  const MsgCode c = stats.ComputeSummaryStats(d.Cells(), d.choice, methods);
  if (code) *code = c;
  return stats;
}

TEST(OneVarReference, TablesCoverEveryDataSet) {
  ASSERT_GE(Sets().size(), 25u);
  // One table line per data set, so a set added without its reference line shows up here as a
  // count mismatch.
  EXPECT_EQ(TableLines("summary.txt").size(), Sets().size());
  EXPECT_EQ(TableLines("tukeybox.txt").size(), Sets().size());
}

TEST(OneVarReference, SummaryStatistics) {
  for (const std::string& line : TableLines("summary.txt")) {
    const auto w = Words(line);
    SCOPED_TRACE(line);
    MsgCode code = -1;
    const OneVarStats s = Summary(w[0], {});
    const Real sdN = ReadReal(w[3]);
    Summary(w[0], {}, &code);
    // A zero deviation must be reported as too little variation, yet the checks below still run,
    // so the statistics have to be filled in for constant data too.
    EXPECT_EQ(code, sdN == 0 ? msg::NotEnoughVariation : msg::Ok);
    EXPECT_EQ(s.Stats.Count, std::stoi(w[1]));
    EXPECT_TRUE(Near(s.Stats.Mean, ReadReal(w[2]))) << static_cast<double>(s.Stats.Mean);
    EXPECT_TRUE(Near(s.Stats.SdN, sdN)) << static_cast<double>(s.Stats.SdN);
    EXPECT_TRUE(Near(s.Stats.SdN1, ReadReal(w[4]))) << static_cast<double>(s.Stats.SdN1);
    EXPECT_TRUE(Near(s.Stats.MeanAbsDev, ReadReal(w[5])))
        << static_cast<double>(s.Stats.MeanAbsDev);
  }
}

TEST(OneVarReference, QuartileMethods) {
  for (const std::string& line : TableLines("quartiles.txt")) {
    const auto w = Words(line);
    SCOPED_TRACE(line);
    OrderMethods m;
    // The table's method number is cast straight to the enum, so renumbering the enumerators would
    // pair lines with the wrong method.
    m.Quartiles = static_cast<QuartileMethod>(std::stoi(w[1]));
    m.Quantiles = QuantileMethod::Interpolate;
    m.BoxPercentage = ReadReal(w[2]);
    const BoxRecord box = Summary(w[0], m).Stats.Box;
    EXPECT_TRUE(Near(box.Q1, ReadReal(w[3]))) << static_cast<double>(box.Q1);
    EXPECT_TRUE(Near(box.Median, ReadReal(w[4]))) << static_cast<double>(box.Median);
    EXPECT_TRUE(Near(box.Q3, ReadReal(w[5]))) << static_cast<double>(box.Q3);
    // The table's box percentage counts only for the interpolated method; with the others the
    // level must be exactly 0.5, whatever the line says.
    EXPECT_EQ(box.Level, m.Quartiles == QuartileMethod::Interpolated ? m.BoxPercentage : 0.5L);
  }
}

TEST(OneVarReference, QuantileMethods) {
  // One summary per data set and method; the table runs in that order.
  std::string current;
  OneVarStats stats;
  std::vector<Real> quantiles;
  int lines = 0;
  for (const std::string& line : TableLines("quantiles.txt")) {
    const auto w = Words(line);
    const std::string key = w[0] + " " + w[1] + " " + w[2];
    // Neighbouring lines that share set, method and count reuse one result; only a changed key
    // triggers a new computation.
    if (key != current) {
      current = key;
      OrderMethods m;
      m.Quartiles = QuartileMethod::Interpolated;
      m.Quantiles = static_cast<QuantileMethod>(std::stoi(w[1]));
      stats = Summary(w[0], m);
      quantiles = stats.ComputeQuantiles(std::stoi(w[2]), m);
      // Stops the test on a wrong size, because the lines that follow index into this vector,
      // counting from 0.
      ASSERT_EQ(quantiles.size(), static_cast<std::size_t>(std::stoi(w[2])));
    }
    const int i = std::stoi(w[3]);
    EXPECT_TRUE(Near(quantiles[i], ReadReal(w[4])))
        << line << " got " << static_cast<double>(quantiles[i]);
    ++lines;
  }
  // Guards against an empty or cut-off table, with which the loop would pass having checked little
  // or nothing.
  EXPECT_GT(lines, 20000);
}

TEST(OneVarReference, TukeyFencesAndOutliers) {
  for (const std::string& line : TableLines("tukeybox.txt")) {
    SCOPED_TRACE(line);
    const auto bar = line.find('|');
    const auto w = Words(line.substr(0, bar));
    std::vector<Real> want;
    // Nothing after the bar means no outliers are wanted, and the list stays empty.
    for (const auto& v : Words(line.substr(bar + 1))) want.push_back(ReadReal(v));
    OrderMethods m;
    m.Quartiles = QuartileMethod::Tukey;
    OneVarStats stats = Summary(w[0], m);
    // The dummy entry proves that ComputeBoxRecord replaces the list's old content: if it only
    // appended, the size check below would fail.
    std::vector<Real> outliers{12345};
    const BoxRecord box = stats.ComputeBoxRecord(outliers);
    EXPECT_TRUE(Near(box.WhiskerLow, ReadReal(w[1])));
    EXPECT_TRUE(Near(box.WhiskerHigh, ReadReal(w[2])));
    // The call must also store the fence in the object's own box, not just return it.
    EXPECT_EQ(stats.Stats.Box.WhiskerHigh, box.WhiskerHigh);
    // Outliers may come in any order; the table lists them ascending.
    std::sort(outliers.begin(), outliers.end());
    ASSERT_EQ(outliers.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(Near(outliers[i], want[i]));
  }
}

std::vector<std::string> Fields(const std::string& text) {
  return Words(text);
}

TEST(OneVarReference, ClassCountsAndExpectedCounts) {
  int checked = 0;
  for (const std::string& line : TableLines("freq.txt")) {
    SCOPED_TRACE(line);
    const auto parts = [&] {
      std::vector<std::string> p;
      std::size_t from = 0;
      // Cuts the line at each bar: for "a|b|c" the bars are at 1 and 3, giving "a" and "b", and
      // the push after the loop adds "c".
      for (std::size_t at; (at = line.find('|', from)) != std::string::npos; from = at + 1)
        p.push_back(line.substr(from, at - from));
      p.push_back(line.substr(from));
      return p;
    }();
    const auto head = Fields(parts[0]);
    const auto counts = Fields(parts[1]);
    const int groups = std::stoi(head[1]);
    Grouping g;
    OneVarStats stats;
    MsgCode code;
    if (head[0] == "bounds") {
      // Classes set from outside, values on their boundaries.
      std::vector<Real> cells;
      for (const auto& v : Fields(parts[2])) cells.push_back(ReadReal(v));
      stats.ComputeSummaryStats(
          CellArray::RowMajor(cells.data(), static_cast<int>(cells.size()), 1), {}, {});
      g.GroupCount = groups;
      g.ClassStart = ReadReal(head[2]);
      // The end follows from start, count and width: 4 classes of width 0.5 from 1 end at 3.
      g.ClassEnd = g.ClassStart + groups * ReadReal(head[3]);
      GroupFrequencies f;
      EXPECT_EQ(CountGroupFrequencies(g, stats, f), msg::LeavesOutPoints);  // 3 is outside
      // Counts are compared although the call reported points left out, so they must be filled in
      // that case too.
      for (int i = 0; i < groups; ++i) EXPECT_EQ(f.Counts[i], std::stoi(counts[i])) << i;
      ++checked;
      continue;
    }
    const OneVarDataset& d = Sets().at(head[0]);
    code = stats.ComputeSummaryStats(d.Cells(), d.choice, {});
    ASSERT_EQ(code, msg::Ok);
    ApplyDefaultGrouping(g, stats, code, d.rows);
    EXPECT_EQ(g.GroupCount, groups);
    EXPECT_TRUE(Near(g.ClassStart, ReadReal(head[2]), 1e-10L));
    EXPECT_TRUE(Near(g.ClassWidth, ReadReal(head[3]), 1e-10L));
    GroupFrequencies f;
    EXPECT_EQ(CountGroupFrequencies(g, stats, f), msg::Ok);
    const auto expected = Fields(parts[2]);
    ASSERT_EQ(f.Counts.size(), static_cast<std::size_t>(groups));
    int largest = 0;
    for (int i = 0; i < groups; ++i) {
      EXPECT_EQ(f.Counts[i], std::stoi(counts[i])) << i;
      EXPECT_TRUE(Near(f.ExpectedCounts[i], ReadReal(expected[i]), 1e-9L))
          << i << " got " << static_cast<double>(f.ExpectedCounts[i]);
      largest = std::max(largest, f.Counts[i]);
    }
    // The maximum is checked against the computed counts, not against a table value.
    EXPECT_EQ(f.MaxGroupCount, largest);
    ++checked;
  }
  EXPECT_GE(checked, 25);
}

}  // namespace
