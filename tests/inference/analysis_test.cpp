// The chi-square tests, the analysis of variance, the quantile plots and
// the counts behind the histogram and pie chart, against tables computed by
// R (tests/fixtures/onevar/make_analysis_refs.R) and by their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/mathconst.h"
#include "inference/anova.h"
#include "inference/chisquare.h"
#include "univariate/displaycounts.h"
#include "univariate/onevar_fixture.h"
#include "univariate/quantplot.h"

namespace {

// The datasets are loaded at the first call and then shared by the tests through one const
// reference. Lookups go through at(), so a table line that names an unknown dataset throws instead
// of quietly working on an empty one.
const std::map<std::string, OneVarDataset>& Sets() {
  static const auto sets = LoadDatasets();
  return sets;
}

// Stands in for the string table: the functions under test get it as a callback and look up their
// wording by id. An id that is not listed makes at() throw std::out_of_range, so a report that
// starts to use another string needs its id added here. The layout tests compare against these
// exact words.
std::string Load(int id) {
  static const std::map<int, std::string> strings = {{145, "freq"},
                                                     {339, "group"},
                                                     {347, "std dev"},
                                                     {366, "expected"},
                                                     {380, "sample size"},
                                                     {381, "chi-square value"},
                                                     {382, "degrees of freedom"},
                                                     {383, "tail probability"},
                                                     {386, "confidence intervals"},
                                                     {513, "small sample breaks rule of 5"},
                                                     {778, "prob"},
                                                     {783, "mean"},
                                                     {812, "pooled"},
                                                     {834, "F-value"},
                                                     {870, "analysis of variance"},
                                                     {871, "source"},
                                                     {872, "factor"},
                                                     {873, "error"},
                                                     {874, "total"},
                                                     {875, "sum sq"},
                                                     {876, "mean sum sq"},
                                                     {877, "p-value"},
                                                     {878, "size"},
                                                     {879, "deg"},
                                                     {880, "Fisher LSD"},
                                                     {881, "LSD"},
                                                     {882, "means differ"}};
  return strings.at(id);
}

// The fields of a table line between its bars, each split into words.
std::vector<std::vector<std::string>> Fields(const std::string& line) {
  std::vector<std::vector<std::string>> out;
  std::size_t from = 0;
  for (;;) {
    const auto bar = line.find('|', from);
    // On the last field bar is npos, so the length bar - from is far larger than the rest of the
    // line and substr stops at its end. A line with n bars therefore gives n + 1 fields, and one
    // without a bar gives a single field.
    out.push_back(Words(line.substr(from, bar - from)));
    if (bar == std::string::npos) return out;
    from = bar + 1;
  }
}
std::vector<Real> Reals(const std::vector<std::string>& words) {
  std::vector<Real> v;
  for (const auto& w : words) v.push_back(ReadReal(w));
  return v;
}

// A probability: relative agreement, or absolute where it is tiny.
bool NearP(Real got, Real want) {
  // The absolute branch covers far tails, where the relative one would ask for digits that hardly
  // matter: 1.5e-20 against 1e-20 is 50% off but passes, since the difference is far below 1e-15.
  return Near(got, want, 1e-9L) || std::fabs(got - want) < 1e-15L;
}

// Keeps the text in front of each CRLF; whatever follows the last CRLF is dropped. Blank lines
// stay in as empty strings, which the fixed line indexes in the layout tests count on, and back()
// is the last line that was properly ended.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (auto eol = text.find("\r\n"); eol != std::string::npos; eol = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, eol - from));
    from = eol + 2;
  }
  return lines;
}

// --- Histogram and pie chart ------------------------------------------------

TEST(HistogramOverlay, HeightsAreTheExpectedCountPerClass) {
  for (const std::string& line : TableLines("overlay.txt")) {
    // A table line reads: dataset, number of classes, start and width | one expected height per
    // class.
    const auto f = Fields(line);
    const OneVarDataset& d = Sets().at(f[0][0]);
    OneVarStats stats;
    ASSERT_EQ(stats.ComputeSummaryStats(d.Cells(), d.choice, {}), msg::Ok);
    Grouping g;
    g.GroupCount = std::stoi(f[0][1]);
    g.ClassStart = ReadReal(f[0][2]);
    g.ClassWidth = ReadReal(f[0][3]);
    const NormalOverlay o = NormalOverlayFor(stats.Stats, g);
    ASSERT_TRUE(o.Valid);
    const auto want = Reals(f[1]);
    // The overlay is asked for its height in units of classes, not of data: i + 0.5 is the middle
    // of class i, so the first class is read at 0.5 whatever ClassStart and ClassWidth are.
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_TRUE(Near(NormalOverlayHeight(o, i + 0.5L), want[i], 1e-12L))
          << line << " class " << i;
  }
  Grouping g;
  g.ClassWidth = 1;
  EXPECT_FALSE(NormalOverlayFor(UniStats{}, g).Valid);  // no spread: no curve
}

// Shown() and MaxCount() follow the chosen view while Counts() keeps the raw numbers. For {2, 0,
// 5} the running sums are 2, 2 + 0 = 2 and 2 + 5 = 7, so the maximum goes from 5 to 7. Switching
// the view off must bring back the plain counts, which would fail if the sums were written over
// them.
TEST(HistogramBars, CumulativeViewLeavesTheCountsAlone) {
  HistogramBars bars;
  bars.SetCounts({2, 0, 5});
  bars.SetCumulative(true);
  EXPECT_EQ(bars.Shown(), (std::vector<int32_t>{2, 2, 7}));
  EXPECT_EQ(bars.MaxCount(), 7);
  EXPECT_EQ(bars.Counts(), (std::vector<int32_t>{2, 0, 5}));
  // A regroup while cumulative: the running sums follow the new counts.
  bars.SetCounts({1, 3, 0, 4});
  EXPECT_EQ(bars.Shown(), (std::vector<int32_t>{1, 4, 4, 8}));
  bars.SetCumulative(false);
  EXPECT_EQ(bars.Shown(), (std::vector<int32_t>{1, 3, 0, 4}));
  EXPECT_EQ(bars.MaxCount(), 4);
}

TEST(PieSectors, AnglesLabelsAndColours) {
  // With a total of 4 the shares are 1/4, 1/4 and 1/2, so the sectors start at 0, 90 and 180
  // degrees. The last one sweeps 180, and its label sits in the middle, at 180 + 180 / 2 = 270.
  // Angles are kept in radians, hence the division by deg.
  const auto s = PieSectors({1, 1, 2}, 4, 2);
  ASSERT_EQ(s.size(), 3u);
  const Real deg = Pi / 180;
  EXPECT_NEAR(double(s[0].Sweep / deg), 90, 1e-12);
  EXPECT_NEAR(double(s[1].Start / deg), 90, 1e-12);
  EXPECT_NEAR(double(s[2].Sweep / deg), 180, 1e-12);
  EXPECT_NEAR(double(s[2].LabelAngle / deg), 270, 1e-12);
  for (const auto& x : s) EXPECT_EQ(x.LabelRadius, 0.57L);

  // The counts add up to the total of 100 passed below, so each count is also its percentage. The
  // 23 empty classes in between keep their places in the result, which lets t[25] be the class of
  // 97 and its palette entry be index + 1.
  std::vector<int32_t> counts(26, 0);
  counts[0] = 1;  // p = 0.01: too thin to label
  counts[1] = 2;  // p = 0.02: 0.93 - 0.06
  counts[25] = 97;
  const auto t = PieSectors(counts, 100, 2);
  EXPECT_FALSE(t[0].Labelled);
  EXPECT_TRUE(t[1].Labelled);
  EXPECT_NEAR(double(t[1].LabelRadius), 0.87, 1e-15);
  EXPECT_EQ(t[24].PaletteEntry, 25);
  EXPECT_EQ(t[25].PaletteEntry, 26);
  // The second class holds 2/3 of the total, wide enough for a label, so here it is the last
  // argument of 0 that turns the label off. A total of 0 gives no sectors, and so no share is ever
  // divided by it.
  EXPECT_FALSE(PieSectors({1, 2}, 3, 0)[1].Labelled);
  EXPECT_TRUE(PieSectors({0, 0}, 0, 2).empty());
}

// --- Normality test and chi-square tables ------------------------------------

TEST(MergeSmallGroups, RuleOfFive) {
  // Neighbours are joined in pairs and both vectors shrink together: observed 3 + 8, 2 + 9, 12 + 4
  // and expected 1 + 2, 3 + 4, 5 + 6. The result is the new number of classes, and the sums of 38
  // and 21 are kept. One merged class still expects only 3, so a single class below 5 is accepted
  // in this result.
  std::vector<int32_t> o{3, 8, 2, 9, 12, 4};
  std::vector<Real> e{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(MergeSmallGroups(o, e), 3);
  EXPECT_EQ(o, (std::vector<int32_t>{11, 11, 16}));
  EXPECT_EQ(e, (std::vector<Real>{3, 7, 11}));

  // A class with nothing expected is merged too, so no division by 0 waits.
  std::vector<int32_t> o2{6, 7, 8};
  // With three classes the first two are joined, 6 + 7 = 13 and 0 + 10 = 10, and the last, without
  // a partner, stays as it is.
  std::vector<Real> e2{0, 10, 11};
  EXPECT_EQ(MergeSmallGroups(o2, e2), 2);
  EXPECT_EQ(o2, (std::vector<int32_t>{13, 8}));

  // Merging may go down to a single class. It is the caller's part to refuse a test on so few; the
  // four-value case further down ends in msg::RuleOfFive.
  std::vector<int32_t> o3{1, 2};
  std::vector<Real> e3{1, 2};
  EXPECT_EQ(MergeSmallGroups(o3, e3), 1);
  EXPECT_EQ(o3, (std::vector<int32_t>{3}));
}

TEST(NormalityTest, AgreesWithPchisqOnTheMergedClasses) {
  for (const std::string& line : TableLines("normality.txt")) {
    // Of a table line this test reads the dataset and group count from the first field, the
    // observed counts of the merged classes from the second, and the statistic, degrees of freedom
    // and tail probability from the fourth.
    const auto f = Fields(line);
    const OneVarDataset& d = Sets().at(f[0][0]);
    OneVarStats stats;
    const MsgCode code = stats.ComputeSummaryStats(d.Cells(), d.choice, {});
    Grouping g;
    g.GroupCount = std::stoi(f[0][1]);
    ApplyDefaultGrouping(g, stats, code, d.rows);
    ChiSquareResult r;
    ASSERT_EQ(PearsonNormalityTest(d.Cells(), d.choice, {}, g, Load, r), msg::Ok) << line;
    const auto tail = Reals(f[3]);
    EXPECT_TRUE(Near(r.Statistic, tail[0], 1e-10L)) << line << " got " << double(r.Statistic);
    EXPECT_EQ(r.DegreesOfFreedom, int(tail[1]));
    EXPECT_TRUE(NearP(r.TailProbability, tail[2])) << line;
    // The report lists the merged classes with their observed counts.
    const auto lines = Lines(r.Report);
    for (std::size_t i = 0; i < f[1].size(); ++i)
      EXPECT_EQ(Words(lines[2 + i])[1], f[1][i]) << lines[2 + i];
  }
}

TEST(NormalityTest, FailuresGiveTheirMessageAndNoReport) {
  const std::vector<Real> constant(12, 3.5);
  const std::vector<Real> four{1, 2, 3, 4};
  const std::vector<Real> wide{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  struct Case {
    const std::vector<Real>* values;
    Real start, end;  // classes, when set by hand
    MsgCode want;
  } cases[] = {
      {&constant, 0, 0, msg::NotEnoughVariation},
      {&four, 0, 0, msg::RuleOfFive},
      {&wide, 0, 6, msg::LeavesOutPoints},  // half the values beyond the classes
  };
  // The message code of the summary statistics is handed on, not asserted, because these samples
  // are meant to get as far as the normality test and be refused there.
  for (const Case& c : cases) {
    const CellArray cells =
        CellArray::ColumnMajor(c.values->data(), static_cast<int>(c.values->size()), 1);
    OneVarStats stats;
    Grouping g;
    ApplyDefaultGrouping(g, stats, stats.ComputeSummaryStats(cells, {}, {}), cells.rows);
    // Classes set by hand are written after the defaults, which would otherwise replace them. A
    // case with start and end both 0 keeps the default grouping. For the wide sample the classes
    // end at 6, so 7 to 12, six of the twelve values, lie beyond them.
    if (c.end > c.start) {
      g.GroupCount = 6;
      g.ClassStart = c.start;
      g.ClassEnd = c.end;
    }
    ChiSquareResult r;
    // A marker text: finding it again after the call shows that a failed test leaves the caller's
    // report as it was.
    r.Report = "previous";
    EXPECT_EQ(PearsonNormalityTest(cells, {}, {}, g, Load, r), c.want);
    EXPECT_EQ(r.Report, "previous");
  }
}

TEST(ChiSquareTables, AgreeWithChisqTest) {
  for (const std::string& line : TableLines("chisq.txt")) {
    const auto f = Fields(line);
    // The first field holds the kind of test and, at places 2 and 3, the table's size. The cells
    // follow row by row, which is why the table is built with RowMajor, and the third field gives
    // statistic, degrees of freedom and tail probability.
    const int rows = std::stoi(f[0][2]), cols = std::stoi(f[0][3]);
    const auto cells = Reals(f[1]);
    const CellArray table = CellArray::RowMajor(cells.data(), rows, cols);
    ChiSquareResult r;
    const MsgCode code =
        f[0][0] == "oneway" ? ChiSquareOneWay(table, Load, r) : ChiSquareTwoWay(table, Load, r);
    ASSERT_EQ(code, msg::Ok) << line;
    const auto want = Reals(f[2]);
    EXPECT_TRUE(Near(r.Statistic, want[0], 1e-12L)) << line << " got " << double(r.Statistic);
    EXPECT_EQ(r.DegreesOfFreedom, int(want[1]));
    EXPECT_TRUE(NearP(r.TailProbability, want[2])) << line;
  }
}

TEST(ChiSquareTables, CountsBeyond32BitsAreKeptWhole) {
  // An unsigned 32-bit integer ends at 4294967295, so 5000000001 and the row sums would be cut.
  // The rows add up to 10250000000 and 12000000002, together 22250000002. The expected counts here
  // run into billions, so the rule-of-5 message comes from the observed cell of 1.
  const Real cells[] = {3e9, 4.5e9, 2.75e9, 5000000001.0L, 1, 7e9};
  ChiSquareResult r;
  ASSERT_EQ(ChiSquareTwoWay(CellArray::RowMajor(cells, 2, 3), Load, r), msg::Ok);
  EXPECT_NE(r.Report.find("5000000001"), std::string::npos);
  EXPECT_NE(r.Report.find("22250000002"), std::string::npos);  // the grand total
  EXPECT_NE(r.Report.find(Load(513)), std::string::npos);      // the cell of 1
}

// In a one-way table the first column is observed and the second expected. Observed counts must be
// whole and not negative, expected ones above 0, and the two totals must agree: 30 against
// 30.00004 passes, 30 against 30.001 does not. In the 2.5 case both totals are 5.5, so only the
// fraction is at fault. A two-way table with an empty column is refused because its expected
// counts would be 0, and the statistic divides by them.
TEST(ChiSquareTables, Failures) {
  struct Case {
    bool twoWay;
    int rows, cols;
    std::vector<Real> cells;
    MsgCode want;
  } cases[] = {
      {false, 2, 2, {10, 10.00005L, 20, 19.99999L}, msg::Ok},  // totals 0.00004 apart
      {false, 2, 2, {10, 10.001L, 20, 20}, msg::Inconsistent},
      {false, 2, 2, {2.5, 2, 3, 3.5}, msg::NonFrequencies},
      {false, 2, 2, {5, 0, 5, 10}, msg::Inconsistent},
      {false, 2, 2, {-1, 2, 3, 0}, msg::Inconsistent},  // the later failure wins
      {false, 1, 2, {5, 5}, msg::NotEnoughData},
      {false, 2, 2, {NAN, 5, 5, 5}, msg::NonFrequencies},
      {true, 2, 2, {0, 0, 0, 0}, msg::PositiveDataNeeded},
      {true, 2, 2, {3, 0, 4, 0}, msg::PositiveDataNeeded},  // an empty column
      {true, 2, 2, {3, -2, 4, 1}, msg::NonFrequencies},
      {true, 2, 2, {3, 1.5, 4, 1}, msg::NonFrequencies},
      {true, 2, 1, {3, 4}, msg::NotEnoughData},
  };
  for (const Case& c : cases) {
    ChiSquareResult r;
    const CellArray t = CellArray::RowMajor(c.cells.data(), c.rows, c.cols);
    EXPECT_EQ(c.twoWay ? ChiSquareTwoWay(t, Load, r) : ChiSquareOneWay(t, Load, r), c.want)
        << c.cells[0] << " " << c.cells[1];
  }
}

TEST(ChiSquareTables, TwoWayReportLayout) {
  // Row totals are 8 and 15, column totals 4, 6 and 13, out of 23. The number in brackets is the
  // expected count, row total times column total over 23: 8 x 4 / 23 = 1.39 for the first cell.
  // The degrees of freedom are (2 - 1) x (3 - 1) = 2.
  const Real cells[] = {3, 1, 4, 1, 5, 9};
  ChiSquareResult r;
  ASSERT_EQ(ChiSquareTwoWay(CellArray::RowMajor(cells, 2, 3), Load, r), msg::Ok);
  const auto lines = Lines(r.Report);
  // Cells of width 2 x 1 + 9 after "  1:", the row total in 7.
  EXPECT_EQ(lines[1], "  1:   3 (1.39)   1 (2.09)   4 (4.52)      8");
  EXPECT_EQ(lines[2], "  2:   1 (2.61)   5 (3.91)   9 (8.48)     15");
  EXPECT_EQ(lines[3], "       4          6         13            23");
  EXPECT_EQ(lines[6], "degrees of freedom: 2");
  EXPECT_EQ(lines.back(), Load(513));
}

TEST(ChiSquareTables, OneWayAndNormalityReportLayout) {
  // Six rows of observed, expected. The deviations are -2, 2, -1, 1, -4 and 4, so the statistic is
  // (4 + 4 + 1 + 1 + 16 + 16) / 10 = 4.2, with 5 degrees of freedom.
  const Real dice[] = {8, 10, 12, 10, 9, 10, 11, 10, 6, 10, 14, 10};
  ChiSquareResult r;
  ASSERT_EQ(ChiSquareOneWay(CellArray::RowMajor(dice, 6, 2), Load, r), msg::Ok);
  auto lines = Lines(r.Report);
  EXPECT_EQ(lines[1], "  1:    8   10.00");  // two-digit counts: columns of 5 and 8
  EXPECT_EQ(lines[8], "sample size = 60");
  EXPECT_EQ(lines[9], "chi-square value = 4.2000");
  EXPECT_EQ(lines[11], "tail probability = 0.5210");

  const OneVarDataset& d = Sets().at("normal37");
  OneVarStats stats;
  Grouping g;
  ApplyDefaultGrouping(g, stats, stats.ComputeSummaryStats(d.Cells(), d.choice, {}), d.rows);
  ASSERT_EQ(PearsonNormalityTest(d.Cells(), d.choice, {}, g, Load, r), msg::Ok);
  lines = Lines(r.Report);
  EXPECT_EQ(lines[0], "  group  freq    prob  expected");
  EXPECT_EQ(lines[1], "");
  // The class number takes 7 places and the count 6, so the first 13 characters check both columns
  // without depending on the probabilities behind them.
  EXPECT_EQ(lines[2].substr(0, 13), "      1     6");
}

// --- Analysis of variance ------------------------------------------------------

struct AnovaCase {
  std::string name;
  bool balanced;
  int k;
  // y holds the values and g the group number of each, counted from 1. In a balanced case y runs
  // group after group in equal lengths. want is MSB, MSW, F, P and the critical t; intervals holds
  // a low and a high end per group; lsdP and lsd have one entry per pair of groups.
  std::vector<Real> y, g, want, intervals, lsdP, lsd;
};
std::vector<AnovaCase> AnovaCases() {
  std::vector<AnovaCase> cases;
  for (const std::string& line : TableLines("anova.txt")) {
    const auto f = Fields(line);
    cases.push_back({f[0][0], f[0][1] == "1", std::stoi(f[0][2]), Reals(f[1]), Reals(f[2]),
                     Reals(f[3]), Reals(f[4]), Reals(f[5]), Reals(f[6])});
  }
  return cases;
}

// Lays a case out the way its routine reads it. Balanced, 12 values in 3 groups become 4 rows by 3
// columns; otherwise the values form column one and the group numbers column two. The caller owns
// the buffer, so it outlives this call, and data() is taken after the insert because growing the
// vector may move it.
MsgCode RunAnova(const AnovaCase& c, std::vector<Real>& cells, AnovaRecord& r) {
  if (c.balanced) {  // one column per group
    cells = c.y;
    const int rows = static_cast<int>(c.y.size()) / c.k;
    return ComputeAnovaBalanced(CellArray::ColumnMajor(cells.data(), rows, c.k), {}, r);
  }
  cells = c.y;
  cells.insert(cells.end(), c.g.begin(), c.g.end());
  return ComputeAnovaUnbalanced(
      CellArray::ColumnMajor(cells.data(), static_cast<int>(c.y.size()), 2), {}, r);
}

TEST(Anova, AgreesWithLmConfintAndPairwiseT) {
  for (const AnovaCase& c : AnovaCases()) {
    std::vector<Real> cells;
    AnovaRecord r;
    ASSERT_EQ(RunAnova(c, cells, r), msg::Ok) << c.name;
    EXPECT_TRUE(Near(r.MSB, c.want[0], 1e-11L)) << c.name;
    EXPECT_TRUE(Near(r.MSW, c.want[1], 1e-11L)) << c.name;
    EXPECT_TRUE(Near(r.F, c.want[2], 1e-11L)) << c.name;
    EXPECT_TRUE(NearP(r.P, c.want[3])) << c.name << " " << double(r.P);
    EXPECT_TRUE(Near(r.CriticalT, c.want[4], 1e-12L)) << c.name;
    for (int i = 0; i < c.k; ++i) {
      EXPECT_TRUE(Near(r.Groups[i].Low, c.intervals[2 * i], 1e-11L)) << c.name << " " << i;
      EXPECT_TRUE(Near(r.Groups[i].High, c.intervals[2 * i + 1], 1e-11L)) << c.name << " " << i;
      EXPECT_EQ(r.Intervals[i].WhiskerLow, r.Groups[i].Low);
      EXPECT_EQ(r.Intervals[i].Level, kAnovaLevel);
    }
    // The pairs are compared by position, so FisherLsdPairs has to list them in the order of the
    // reference table. Differ must say the same as the pairwise p-value at the 5% level.
    const auto pairs = FisherLsdPairs(r);
    ASSERT_EQ(pairs.size(), c.lsd.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      EXPECT_TRUE(Near(pairs[p].Lsd, c.lsd[p], 1e-11L)) << c.name << " pair " << p;
      EXPECT_EQ(pairs[p].Differ, c.lsdP[p] < 0.05) << c.name << " pair " << p;
    }
    const std::string report = AnovaReportText(r, {}, "sample", Load);
    // The LSD comparison may appear in the report only when the F test itself is significant at
    // 5%; both directions are checked.
    EXPECT_EQ(report.find(Load(880)) != std::string::npos, r.P < 0.05L) << c.name;
    // The groups as samples of their own sizes (winrun's --data columns).
    std::vector<std::vector<Real>> samples(static_cast<std::size_t>(c.k));
    // Deals the values out to their groups. In a balanced case with 12 values and 3 groups each
    // group has 4, so value 5 goes to sample 5 / 4 = 1; otherwise the group number, which starts
    // at 1, is lowered by one.
    for (std::size_t i = 0; i < c.y.size(); ++i)
      samples[c.balanced ? i / (c.y.size() / c.k) : static_cast<std::size_t>(c.g[i]) - 1].push_back(
          c.y[i]);
    AnovaRecord s;
    ASSERT_EQ(ComputeAnovaSamples(samples, {}, s), msg::Ok) << c.name;
    EXPECT_TRUE(Near(s.MSB, c.want[0], 1e-11L)) << c.name;
    EXPECT_TRUE(Near(s.MSW, c.want[1], 1e-11L)) << c.name;
    EXPECT_TRUE(NearP(s.P, c.want[3])) << c.name;
    for (int i = 0; i < c.k; ++i)
      EXPECT_TRUE(Near(s.Groups[i].Low, c.intervals[2 * i], 1e-11L)) << c.name << " " << i;
  }
}

// Samples of their own sizes: each needs 2 values, at most 10 groups.
TEST(Anova, SamplesFailures) {
  AnovaRecord r;
  EXPECT_EQ(ComputeAnovaSamples({{1, 2, 3}}, {}, r), msg::NotEnoughData);
  EXPECT_EQ(ComputeAnovaSamples({{1, 2, 3, 4, 5}, {10}}, {}, r), msg::NotEnoughData);
  EXPECT_EQ(ComputeAnovaSamples(std::vector<std::vector<Real>>(11, {1, 2}), {}, r),
            msg::TooManyGroups);
  // The means differ, but no group varies within itself, so MSW would be 0 and F a division by it.
  EXPECT_EQ(ComputeAnovaSamples({{5, 5, 5}, {6, 6}}, {}, r), msg::NotEnoughVariation);
  ASSERT_EQ(ComputeAnovaSamples({{1, 2, 3, 4, 5}, {10, 11, 12, 13, 14, 15}}, {}, r), msg::Ok);
  EXPECT_EQ(r.Warning, msg::Ok);
  ASSERT_EQ(ComputeAnovaSamples({{1, 2, 3, 4, 5}, {10, 11, 12}}, {}, r), msg::Ok);
  EXPECT_EQ(r.Warning, msg::RuleOfFive);
  // The sample 10, 11, 12 has 11 as both its median and its mean, so this line does not tell which
  // of the two the box shows.
  EXPECT_EQ(r.Boxes[1].Median, 11);
}

TEST(Anova, BoxesAndWarnings) {
  // Balanced, 3 columns of 4 rows, the second constant: it gets its own box.
  const Real cols[] = {1, 2, 3, 4, 7, 7, 7, 7, 2, 4, 6, 9};
  AnovaRecord r;
  ASSERT_EQ(ComputeAnovaBalanced(CellArray::ColumnMajor(cols, 4, 3), {}, r), msg::Ok);
  EXPECT_EQ(r.Warning, msg::RuleOfFive);
  // 12 values less 3 groups. The constant column does not stop the analysis, because the other two
  // still give a spread within groups.
  EXPECT_EQ(r.N - r.K, 9);
  EXPECT_EQ(r.Boxes[1].Min, 7);
  EXPECT_EQ(r.Boxes[1].Max, 7);
  EXPECT_EQ(r.Boxes[1].Median, 7);
  EXPECT_EQ(r.Boxes[2].Max, 9);

  // Unbalanced: the boxes' middle line is the group mean.
  const Real pairs[] = {1, 2, 10, 3, 4, 5, 6, 7, 1, 1, 1, 2, 2, 2, 2, 2};  // values, then groups
  ASSERT_EQ(ComputeAnovaUnbalanced(CellArray::ColumnMajor(pairs, 8, 2), {}, r), msg::Ok);
  EXPECT_EQ(r.K, 2);
  EXPECT_EQ(r.Warning, msg::RuleOfFive);  // a group of 3 replaces "only two groups"
  // The first group is 1, 2, 10: its median is 2 and its mean 13 / 3, so the skewed values tell
  // the two apart.
  EXPECT_NEAR(double(r.Boxes[0].Median), 13.0 / 3, 1e-15);
  EXPECT_EQ(r.Boxes[0].Max, 10);
}

TEST(Anova, FailuresLeaveTheLastAnalysis) {
  const Real good[] = {1, 2, 3, 4, 5, 6, 2, 3, 4, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  AnovaRecord r;
  ASSERT_EQ(ComputeAnovaUnbalanced(CellArray::ColumnMajor(good, 9, 2), {}, r), msg::Ok);
  const Real before = r.F;
  struct Case {
    // The unbalanced cases are four values followed by their four group numbers. Group 11 is past
    // the limit of 10, and 2.5 is no group number. The 22 equal values in 11 columns also lack
    // variation, yet the number of groups is what gets reported, so that check comes first.
    std::vector<Real> cells;  // column-major
    int cols;
    bool balanced;
    MsgCode want;
  } cases[] = {
      {{1, 2, 3, 4, 1, 11, 2, 1}, 2, false, msg::OutOfBounds},
      {{1, 2, 3, 4, 1, 2.5, 2, 1}, 2, false, msg::CannotUnderstand},
      {{1, 2, 3, 4, 1, 1, 3, 3}, 2, false, msg::NotEnoughData},  // no group 2
      {{1, 2, 3, 4, 1, 1, 1, 1}, 2, false, msg::NothingToDo},
      {{5, 5, 5, 6, 6, 6}, 2, true, msg::NotEnoughVariation},
      {std::vector<Real>(22, 1), 11, true, msg::TooManyGroups},
  };
  for (const Case& c : cases) {
    const int rows = static_cast<int>(c.cells.size()) / c.cols;
    const CellArray t = CellArray::ColumnMajor(c.cells.data(), rows, c.cols);
    EXPECT_EQ(c.balanced ? ComputeAnovaBalanced(t, {}, r) : ComputeAnovaUnbalanced(t, {}, r),
              c.want);
    // The same record goes through every case, so F must still be the one from the good data after
    // each failure.
    EXPECT_EQ(r.F, before);
  }
}

TEST(Anova, ReportTable) {
  // The group means are 2.5, 6.5 and 12.5. Within groups the sum of squares is 3 x 5 = 15 on 9
  // degrees of freedom, so MSW is 1.667, the pooled deviation 1.291 and F = 101.33 / 1.667 =
  // 60.80. The interval of group a uses the pooled deviation: 2.262 x 1.291 / 2 = 1.46 on either
  // side of 2.5.
  const Real cols[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14};
  AnovaRecord r;
  ASSERT_EQ(ComputeAnovaBalanced(CellArray::ColumnMajor(cols, 4, 3), {}, r), msg::Ok);
  const auto lines = Lines(AnovaReportText(r, {"a", "b", "c"}, "lab", Load));
  EXPECT_EQ(lines[0], "analysis of variance [lab]");
  EXPECT_EQ(lines[2], "source   deg       sum sq  mean sum sq      F-value      p-value");
  EXPECT_EQ(lines[3], "factor     2        202.7        101.3        60.80       0.0000");
  EXPECT_EQ(lines[4], "error      9         15.0          1.7");
  EXPECT_EQ(lines[5], "total     11        217.7");
  EXPECT_EQ(lines[8], "a          4        2.500        1.291        1.04 < mean <  3.96");
  EXPECT_EQ(lines[12], "std dev [pooled] = 1.291");
  EXPECT_EQ(lines.back().substr(0, 30), "|mean[b] - mean[c]| =  6.00 > ");

  // Numbers wider than their column keep a blank before them.
  const Real far[] = {1e9,         1e9 + 0.01L, 1e9 + 0.02L, 1e9 + 0.03L, 2e9,         2e9 + 0.01L,
                      2e9 + 0.02L, 2e9 + 0.03L, 3e9,         3e9 + 0.01L, 3e9 + 0.02L, 3e9 + 0.03L};
  ASSERT_EQ(ComputeAnovaBalanced(CellArray::ColumnMajor(far, 4, 3), {}, r), msg::Ok);
  const auto wide = Lines(AnovaReportText(r, {"a", "b", "c"}, "lab", Load));
  const auto row = Words(wide[8]);
  ASSERT_GE(row.size(), 4u) << wide[8];
  EXPECT_EQ(row[0], "a");
  EXPECT_EQ(row[1], "4");
  EXPECT_EQ(row[2], "1000000000.015");
  // The name, the degrees of freedom and four numbers make six words; fewer would mean that two
  // wide numbers had run together.
  EXPECT_EQ(Words(wide[3]).size(), 6u) << wide[3];
}

// A group of 4 or fewer values breaks the rule of 5; a group of 5 does not.
TEST(Anova, UnbalancedGroupOfFourWarns) {
  struct Case {
    int sizes[3];
    MsgCode warning;
  } cases[] = {
      {{5, 5, 5}, msg::Ok},
      {{5, 4, 5}, msg::RuleOfFive},
      {{6, 5, 4}, msg::RuleOfFive},
      {{5, 6, 7}, msg::Ok},
  };
  for (const Case& c : cases) {
    std::vector<Real> values, groups;
    for (int g = 0; g < 3; ++g)
      for (int i = 0; i < c.sizes[g]; ++i) {
        // The squares 0, 1, 4, 9, ... give each group a spread, so the analysis succeeds and the
        // warning can be looked at. Three groups also keep the warning about having only two out
        // of the way.
        values.push_back(10 * g + i * i);
        groups.push_back(g + 1);
      }
    // The row count is taken before the group numbers are appended; afterwards size() would be
    // twice as large.
    const int rows = static_cast<int>(values.size());
    values.insert(values.end(), groups.begin(), groups.end());
    AnovaRecord r;
    ASSERT_EQ(ComputeAnovaUnbalanced(CellArray::ColumnMajor(values.data(), rows, 2), {}, r),
              msg::Ok);
    EXPECT_EQ(r.Warning, c.warning) << c.sizes[0] << " " << c.sizes[1] << " " << c.sizes[2];
  }
}

// --- Quantile plots ---------------------------------------------------------------

TEST(QuantilePlot, NormalOrderMediansAgreeWithQbeta) {
  for (const std::string& line : TableLines("ordermedians.txt")) {
    const auto f = Fields(line);
    const int n = std::stoi(f[0][0]);
    const auto want = Reals(f[1]);
    const auto got = NormalOrderMedians(n);
    ASSERT_EQ(got.size(), want.size());
    for (int j = 0; j < n; ++j) EXPECT_NEAR(double(got[j]), double(want[j]), 1e-9) << n << " " << j;
    if (n % 2) {
      // The normal curve is symmetric, so the middle one of an odd number of order medians is 0.
      // It is compared exactly: a tiny remainder from an inverse normal routine would fail here.
      EXPECT_EQ(got[n / 2], 0);
    }
  }
  EXPECT_EQ(NormalOrderMedians(1), std::vector<Real>{0});
}

TEST(QuantilePlot, LinesAgreeWithLmAndCor) {
  std::map<std::string, std::vector<Real>> want;
  for (const std::string& line : TableLines("qqline.txt")) {
    const auto f = Fields(line);
    want[f[0][0]] = Reals(f[1]);
  }
  OrderMethods interpolate;
  interpolate.Quantiles = QuantileMethod::Interpolate;
  const OneVarDataset& a = Sets().at("normal37");
  const OneVarDataset& b = Sets().at("normal200");
  const QuantileSample y{a.Cells(), a.choice, interpolate};
  const QuantileSample x{b.Cells(), b.choice, interpolate};
  struct Case {
    const char* name;
    const QuantileSample* x;
    // The number of quantiles. Without a second sample the points are set against normal order
    // medians, and 0 leaves the number to the routine.
    int q;
  } cases[] = {{"qq25", &x, 25}, {"normal37", nullptr, 0}};
  for (const Case& c : cases) {
    QuantilePlotPoints p;
    ASSERT_EQ(ComputeQuantilePoints(y, c.x, c.q, p), msg::Ok);
    const auto& w = want.at(c.name);
    // An intercept can lie close to 0, where a relative tolerance means little, so a small
    // absolute difference is accepted as well.
    EXPECT_TRUE(Near(p.Intercept, w[0], 1e-10L) || std::fabs(p.Intercept - w[0]) < 1e-13L)
        << c.name << " " << double(p.Intercept);
    EXPECT_TRUE(Near(p.Slope, w[1], 1e-11L)) << c.name;
    EXPECT_TRUE(Near(p.R, w[2], 1e-12L)) << c.name;
  }
}

TEST(QuantilePlot, SmallSamplesAndFailures) {
  const std::vector<Real> three{4, 1, 9};
  const QuantileSample s3{CellArray::ColumnMajor(three.data(), 3, 1), {}, {}};
  QuantilePlotPoints p;
  ASSERT_EQ(ComputeQuantilePoints(s3, nullptr, 0, p), msg::Ok);
  // Three values make three points, and Q is one more than that, as 3 cut points divide a sample
  // into 4 parts.
  EXPECT_EQ(p.Q, 4);
  EXPECT_NEAR(double(p.X[0]), -0.819, 0.0005);  // median of the largest of three: 0.5^(1/3)
  EXPECT_EQ(p.X[1], 0);

  // Identical samples lie on y = x.
  QuantilePlotPoints same;
  ASSERT_EQ(ComputeQuantilePoints(s3, &s3, 4, same), msg::Ok);
  EXPECT_NEAR(double(same.Slope), 1, 1e-15);
  EXPECT_NEAR(double(same.R), 1, 1e-15);

  // Tie to lower on 2 values: positions before the first value read it.
  OrderMethods lower;
  lower.Quantiles = QuantileMethod::TieToLower;
  const std::vector<Real> two{5, 8};
  const QuantileSample s2{CellArray::ColumnMajor(two.data(), 2, 1), {}, lower};
  // Three quantiles have two cut points between them, so Y gets two values, and with this tie rule
  // both read the 5.
  ASSERT_EQ(ComputeQuantilePoints(s2, &s2, 3, p), msg::Ok);
  EXPECT_EQ(p.Y, (std::vector<Real>{5, 5}));

  const std::vector<Real> flat{2, 2, 2};
  const std::vector<Real> many(1000, 0);
  std::vector<Real> big(1000);
  for (int i = 0; i < 1000; ++i) big[i] = i;
  const QuantileSample sflat{CellArray::ColumnMajor(flat.data(), 3, 1), {}, {}};
  const QuantileSample sbig{CellArray::ColumnMajor(big.data(), 1000, 1), {}, {}};
  const QuantileSample sone{CellArray::ColumnMajor(three.data(), 1, 1), {}, {}};
  struct Case {
    const QuantileSample* y;
    const QuantileSample* x;
    int q;
    MsgCode want;
  } cases[] = {
      {&sflat, nullptr, 0, msg::NotEnoughVariation},
      {&s3, &sflat, 3, msg::NotEnoughVariation},
      {&sbig, nullptr, 0, msg::TooLarge},
      {&sone, nullptr, 0, msg::NotEnoughData},
      {&s3, &s2, 4, msg::OutOfBounds},  // 4 quantiles need 3 values in each
  };
  for (const Case& c : cases) {
    // A good plot is computed first so that p holds points. Finding X and Y empty afterwards then
    // shows that the failed call cleared them, unlike the analysis of variance, which keeps its
    // previous record.
    ASSERT_EQ(ComputeQuantilePoints(s3, nullptr, 0, p), msg::Ok);
    EXPECT_EQ(ComputeQuantilePoints(*c.y, c.x, c.q, p), c.want);
    EXPECT_TRUE(p.X.empty() && p.Y.empty());  // no stale points stay
  }
}

}  // namespace
