// The text reports: Overall, the quantile list, the frequency table and
// the stemplots, as the window will show them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/numbers.h"
#include "univariate/onevar_reports.h"
#include "univariate/stemplot.h"

namespace {

// Label lengths set the padding of the reports: "sample variance (n-1)" is the longest in Overall,
// so changing its length shifts the expected lines below.
const std::map<int, std::string> kStrings = {
    {121, "column"},
    {128, "grouped data"},
    {129, "restriction"},
    {130, "items"},
    {131, "minimum value"},
    {132, "first quartile"},
    {133, "median"},
    {134, "third quartile"},
    {135, "maximum value"},
    {136, "mean value"},
    {137, "midrange"},
    {138, "range"},
    {139, "interquartile range"},
    {140, "mean abs deviation"},
    {141, "sample std dev (n)"},
    {142, "sample std dev (n-1)"},
    {145, "freq"},
    {154, "cumulative"},
    {246, "sample variance (n)"},
    {247, "sample variance (n-1)"},
    {339, "group"},
    {668, "middle"},
};
// An id missing from the table throws here, so a report asking for an unlisted string fails its
// test.
std::string Load(int id) {
  return kStrings.at(id);
}
std::string TwoDecimals(Real v) {
  return FormatFixed(v, 1, 2);
}

// Cuts at each CR LF and drops it; text left after the last one fails the expectation instead of
// becoming a line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
  return lines;
}

// Grouped input is a flat list of value, frequency pairs, so eight numbers make four rows of two
// columns. The statistics are returned whatever the code, which lets a test go on with data that
// are expected to be refused.
OneVarStats Summary(const std::vector<Real>& v, MsgCode want = msg::Ok, ActiveChoice choice = {}) {
  OneVarStats s;
  EXPECT_EQ(s.ComputeSummaryStats(
                CellArray::RowMajor(v.data(), static_cast<int>(v.size() / (choice.Grouped ? 2 : 1)),
                                    choice.Grouped ? 2 : 1),
                choice, {}),
            want);
  return s;
}

TEST(OneVarOverall, RowsAndRestrictionLine) {
  const OneVarStats s = Summary({1, 2, 3, 4});
  ActiveChoice c;
  // Columns count from 0 here but from 1 in the text, hence "column 2". The restriction affects
  // only the heading: the summary was computed from all four values.
  c.RestrictionColumn = 1;
  const auto lines = Lines(OverallStatsText(s.Stats, c, 0, Load, TwoDecimals));
  ASSERT_EQ(lines.size(), 3u + 19u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "restriction: 0.50 < column 2 < 1.50");
  EXPECT_EQ(lines[2], "");
  // Labels padded to the longest label + 3, values right-aligned in one
  // column one wider than the longest value; the count lines up with the
  // integer parts.
  EXPECT_EQ(lines[3], "items:                   4   ");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "minimum value:           1.00");
  // By hand: the deviations from 2.5 are 1.5, 0.5, 0.5 and 1.5, so their mean is 1.00. Their
  // squares add up to 5, which over n-1 = 3 gives 1.67, with root 1.29.
  EXPECT_EQ(lines[11], "mean value:              2.50");
  EXPECT_EQ(lines[16], "mean abs deviation:      1.00");
  EXPECT_EQ(lines[19], "sample variance (n-1):   1.67");
  EXPECT_EQ(lines[21], "sample std dev (n-1):    1.29");

  // A column of -1 means no restriction. rfind from position 0 tests the start of the text, so the
  // items must follow the grouped line directly.
  c.RestrictionColumn = -1;
  c.Grouped = true;
  EXPECT_EQ(OverallStatsText(s.Stats, c, 0, Load, TwoDecimals).rfind("grouped data\r\nitems:", 0),
            0u);
}

TEST(OneVarOverall, ValuesBeyond32BitsPrintedWhole) {
  const OneVarStats s = Summary({0, 5e9L});
  const auto lines = Lines(OverallStatsText(s.Stats, {}, 3, Load, TwoDecimals));
  const std::string max = "maximum value:";
  bool seen = false;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    EXPECT_EQ(line.size(), lines[1].size()) << line;
    // The largest signed 32-bit number would show up here if a value were clamped on its way to
    // the text.
    EXPECT_EQ(line.find("2147483647"), std::string::npos) << line;
    if (line.rfind(max, 0) == 0) {
      EXPECT_NE(line.find(" 5000000000.000"), std::string::npos) << line;
      seen = true;
    }
  }
  // Without this the test would pass even if no line started with the maximum's label.
  EXPECT_TRUE(seen);
  // The variance, 6.25e18, sets the width.
  EXPECT_NE(OverallStatsText(s.Stats, {}, 3, Load, TwoDecimals).find(" 6250000000000000000.000"),
            std::string::npos);
}

TEST(OneVarQuantileList, NumbersAndSigns) {
  std::vector<Real> v;
  for (int i = -4; i <= 6; ++i) v.push_back(i);
  const OneVarStats s = Summary(v);
  // Eleven parts need ten cuts. With the eleven values -4 to 6 each cut falls halfway between
  // neighbours, from -3.50 up to 5.50.
  const auto q = s.ComputeQuantiles(11, {});
  const auto lines = Lines(QuantileListText(q, TwoDecimals));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], " 1.  -3.50");
  EXPECT_EQ(lines[4], " 5.   0.50");
  EXPECT_EQ(lines[9], "10.   5.50");
}

TEST(OneVarQuantileList, TypedCount) {
  const struct {
    const char* typed;
    MsgCode code;
    int q;
  } cases[] = {{"4", msg::Ok, 4},
               {" 1000", msg::Ok, 1000},
               {"12abc", msg::Ok, 12},
               {"1", msg::OutOfBounds, 7},
               {"1001", msg::OutOfBounds, 7},
               {"-5", msg::OutOfBounds, 7},
               {"abc", msg::OutOfBounds, 7},
               {"99999999999999999999999", msg::OutOfBounds, 7}};
  for (const auto& c : cases) {
    // Starts at a value that no case types, so a refused entry shows that it left q alone. Leading
    // blanks and trailing letters are accepted, and the range takes in 4 and 1000 but neither 1
    // nor 1001.
    int q = 7;
    EXPECT_EQ(ReadQuantileCount(c.typed, q), c.code) << c.typed;
    EXPECT_EQ(q, c.q) << c.typed;
  }
}

// Classes of width 0.5 from 0 to 3, ten values, one outside.
struct BoundsTable {
  // 1 - 1e-14 counts in the class starting at 1, not in the one below, so rounding just under a
  // bound does no harm. The 3 equals the open upper end and is the value left out. The counts are
  // 1, 1, 2, 2, 1, 2.
  OneVarStats stats = Summary({0, 0.5L, 1, 1 - 1e-14L, 1.5L, 1.5L, 2.2L, 2.5L, 2.99L, 3});
  Grouping grouping;
  GroupFrequencies counts;
  BoundsTable() {
    grouping.GroupCount = 6;
    grouping.ClassStart = 0;
    grouping.ClassEnd = 3;
    EXPECT_EQ(CountGroupFrequencies(grouping, stats, counts), msg::LeavesOutPoints);
  }
};

TEST(OneVarFrequencyTable, Layout) {
  BoundsTable t;
  const auto lines = Lines(FrequencyTableText(t.grouping, t.counts, t.stats.Stats.Count, 0, Load));
  const std::string dashes(41, '-');
  // Two halves, plain and cumulative, each list the six classes twice: first with bounds and
  // percentages, then with middles and counts alone.
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[0], "      group        middle  freq  freq/100");
  EXPECT_EQ(lines[1], dashes);
  EXPECT_EQ(lines[2], "0.00 <= x < 0.50     0.25     1    10.00%");
  EXPECT_EQ(lines[3], "0.50 <= x < 1.00     0.75     1    10.00%");
  EXPECT_EQ(lines[4], "1.00 <= x < 1.50     1.25     2    20.00%");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], dashes);
  EXPECT_EQ(lines[10], "                     0.25     1");
  EXPECT_EQ(lines[16], dashes);
  EXPECT_EQ(lines[17], "               cumulative");
  EXPECT_EQ(lines[18], dashes);
  // The percentages are of all ten values passed in, not of the nine counted, so the cumulative
  // column stops at 90%.
  EXPECT_EQ(lines[24], "2.50 <= x < 3.00     2.75     9    90.00%");
  EXPECT_EQ(lines[32], "                     2.75     9");
}

TEST(OneVarFrequencyTable, DecimalsFollowTheWindow) {
  BoundsTable t;
  const std::string text = FrequencyTableText(t.grouping, t.counts, 10, 5, Load);
  EXPECT_NE(text.find("0.00000 <= x < 0.50000"), std::string::npos);
  // An empty table keeps the width of "freq".
  GroupFrequencies empty;
  // One zero for each of the six classes. The expected row ends in blanks, with no percentage.
  empty.Counts.assign(6, 0);
  EXPECT_EQ(Lines(FrequencyTableText(t.grouping, empty, 10, 0, Load))[2],
            "0.00 <= x < 0.50     0.25     0   ");
}

struct StemCase {
  std::vector<Real> values;
  // True gives each stem two rows, leaves 0 to 4 and then 5 to 9: 12 and 15 become 1|2 and 1|5.
  // The last stem keeps its second row even when empty.
  bool split;
  MsgCode code;
  std::string text;
};

TEST(OneVarStemplot, ScalesAndLeaves) {
  // Equal values share a stem, so 129 leaves would land on one row, which is refused as too large.
  // The 9.9 gives the data enough spread to get past the variation check.
  std::vector<Real> many(129, 5.1L);
  many.push_back(9.9L);
  const StemCase cases[] = {
      {{12, 15, 21, 28, 33}, false, msg::Ok, "1|25\r\n2|18\r\n3|3\r\n"},
      {{10, 20, 30}, false, msg::Ok, "1|0\r\n2|0\r\n3|0\r\n"},
      {{12, 15, 21, 28, 33}, true, msg::Ok, "1|2\r\n1|5\r\n2|1\r\n2|8\r\n3|3\r\n3|\r\n"},
      // Leaves all 0 at the first scale: one digit less.
      {{0.012L, 0.031L, 0.019L}, false, msg::Ok, "1|29\r\n2|\r\n3|1\r\n"},
      {{1e-20L, 2.5e-20L, 4e-20L}, false, msg::Ok, "1|0\r\n2|5\r\n3|\r\n4|0\r\n"},
      // Beyond 32 bits the stems keep their digits.
      {{1e12L, 1e12L + 15, 1e12L + 27},
       false,
       msg::Ok,
       "100000000000|0\r\n100000000001|5\r\n100000000002|7\r\n"},
      {{-1, 2, 3}, false, msg::Inconsistent, ""},
      {many, false, msg::TooLarge, ""},
  };
  for (const StemCase& c : cases) {
    const OneVarStats s = Summary(c.values);
    StemplotState state;
    // Old content shows whether a refused plot leaves the caller's text untouched.
    std::string text = "old";
    EXPECT_EQ(MakeStemplot(state, s, c.split, false, text), c.code);
    EXPECT_EQ(text, c.code == msg::Ok ? c.text : "old");
  }
  const OneVarStats same = Summary({4, 4, 4}, msg::NotEnoughVariation);
  StemplotState state;
  std::string text;
  EXPECT_EQ(MakeStemplot(state, same, false, false, text), msg::NotEnoughVariation);
  // A refused plot must not count as a stored sample.
  EXPECT_EQ(state.StemSample, 0);
}

TEST(OneVarStemplot, BackToBack) {
  StemplotState state;
  std::string text;
  // The state carries the samples from call to call, so the order of these calls matters: the
  // first sample takes the right side, the next one the left.
  ASSERT_EQ(MakeStemplot(state, Summary({12, 15, 21, 28, 33}), false, true, text), msg::Ok);
  EXPECT_EQ(state.StemSample, 1);
  ASSERT_EQ(MakeStemplot(state, Summary({14, 22, 27, 41}), false, true, text), msg::Ok);
  EXPECT_EQ(state.StemSample, 2);
  // Left leaves read outwards from the stem, so 22 and 27 give 72. Stems found in only one sample
  // still get a row.
  EXPECT_EQ(text, " 4|1|25\r\n72|2|18\r\n  |3|3\r\n 1|4|\r\n");
  // A later plot replaces the second sample only.
  ASSERT_EQ(MakeStemplot(state, Summary({11, 35}), true, true, text), msg::Ok);
  // The first sample is drawn again with split stems, though it was plotted unsplit. The left side
  // narrows to one place because 11 and 35 put a single leaf on their rows.
  EXPECT_EQ(text, "1|1|2\r\n |1|5\r\n |2|1\r\n |2|8\r\n |3|3\r\n5|3|\r\n");
}

TEST(OneVarStemplot, GroupedValuesOfFrequencyZeroMakeNoLeaves) {
  ActiveChoice grouped;
  grouped.Grouped = true;
  // The pairs are 1 zero times, 20 three times, 35 once and 90 zero times. If 1 and 90 counted,
  // the stems would have to reach beyond 2 and 3.
  const OneVarStats s = Summary({1, 0, 20, 3, 35, 1, 90, 0}, msg::Ok, grouped);
  StemplotState state;
  std::string text;
  ASSERT_EQ(MakeStemplot(state, s, false, false, text), msg::Ok);
  EXPECT_EQ(text, "2|000\r\n3|5\r\n");
}

}  // namespace
