// The summary entries: layout, tail texts, integer and infinite values, and
// the bound of the summary text.
#include "inference/summary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/numbers.h"
#include "inference/tests.h"

namespace {

// Texts by id for the Str callback, covering titles, labels and tail texts alike; an id used by an
// expected text below has to be present here.
const std::map<int, std::string> kStrings = {
    {800, "Z-test for one mean"},
    {801, "probability"},
    {802, "left-tail"},
    {803, "right-tail"},
    {804, "two-tail"},
    {810, "population mean"},
    {811, "population std dev"},
    {260, "sample mean"},
    {261, "sample std dev"},
    {380, "sample size"},
    {815, "significance"},
    {245, "critical value"},
    {814, "Z-value"},
    {813, "t-value"},
    {190, "degrees of freedom"},
    {826, "t-test for two means"},
    {812, "pooled"},
    {828, "t-interval for two means"},
    {160, "confidence level"},
    {256, "low"},
    {257, "high"},
    {808, "difference"},
};

// An id without a text becomes "?" and its number, so 999 gives "?999": a wrong label shows up as
// a readable mismatch instead of an exception.
std::string Str(int id) {
  auto it = kStrings.find(id);
  return it == kStrings.end() ? "?" + std::to_string(id) : it->second;
}

std::string Num5(Real x) {
  return FormatFixed(x, 7, 5);
}

TEST(Summary, OneMeanZTestEntry) {
  // The sample mean equals the population mean, so z = √100 (0 - 0)/10 = 0 and the left tail is
  // 0.5. The record lists the sample mean before the sample size, while the input takes the size
  // first.
  TestResult r =
      ZTestMean({Field::Of(0), Field::Of(10), Field::Of(100), Field::Of(0), Field::Of(0.05L)},
                TailMode::Left);
  ASSERT_EQ(r.code, msg::Ok);
  const std::string first = SummaryEntryText(r.summary, false, 5, Str, Num5);
  EXPECT_EQ(first,
            "Z-test for one mean [left-tail]\r\n"
            "population mean:      0.00000\r\n"
            "population std dev:   10.00000\r\n"
            "sample mean:          0.00000\r\n"
            "sample size:          100\r\n"
            "significance:         0.05000\r\n"
            "critical value:       1.64485\r\n"
            "Z-value:              0.00000\r\n"
            "probability:          0.50000\r\n");
  // With the flag set, a rule of 43 dashes and "\r\n" precedes the entry: 45 characters, so the
  // text from position 45 on must equal the unruled entry.
  const std::string later = SummaryEntryText(r.summary, true, 5, Str, Num5);
  EXPECT_EQ(later.substr(0, 45), std::string(43, '-') + "\r\n");
  EXPECT_EQ(later.substr(45), first);
}

TEST(Summary, SignsInfinitiesAndPooledHeading) {
  SummaryEntry e{SummaryRecordOf(SummaryKind::TTestTwoMeans), {}};
  // 3000 adds "pooled" to the bracket and the remainder, 804, is the id of the tail text.
  e.record.tailCode = 3000 + 804;
  // A negative label prints its value as an integer: 21 appears below without decimals.
  e.record.labels.back() = -190;
  // Values of ±1e30 stand in for the infinities and print as pinf and ninf. A minus sign takes the
  // blank before the number, so digits stay in their column.
  e.values = {-1.5L, 2, 10, 9, 1e30L, -1e30L, 13, 12, 0.05L, 2, -0.25L, 0.5L, 21};
  const std::string t = SummaryEntryText(e, false, 5, Str, Num5);
  EXPECT_NE(t.find("t-test for two means [two-tail; pooled]\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("sample mean:         -1.50000\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("sample mean:          pinf\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("sample std dev:       ninf\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("t-value:             -0.25000\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("degrees of freedom:   21\r\n"), std::string::npos) << t;
  // An interval: pooled alone in the bracket; a plain interval has none.
  SummaryEntry iv{SummaryRecordOf(SummaryKind::TIntervalTwoMeans), std::vector<Real>(13, 1)};
  // 24 characters of title and "\r\n" make 26; " [pooled]" adds nine, hence 35 below.
  EXPECT_EQ(SummaryEntryText(iv, false, 5, Str, Num5).substr(0, 26),
            "t-interval for two means\r\n");
  iv.record.tailCode = 3000;
  EXPECT_EQ(SummaryEntryText(iv, false, 5, Str, Num5).substr(0, 35),
            "t-interval for two means [pooled]\r\n");
}

TEST(Summary, AFullLogRefusesTheEntryAndKeepsItsText) {
  SummaryEntry e{SummaryRecordOf(SummaryKind::ZTestMean), std::vector<Real>(8, 1)};
  e.record.tailCode = 802;
  std::string log;
  int added = 0;
  while (AppendSummaryEntry(log, e, 5, Str, Num5) == msg::Ok) ++added;
  EXPECT_GT(added, 100);
  // The loop has already met one refusal. The copy lets a second one prove that a refused entry
  // leaves no partial text behind.
  const std::string full = log;
  EXPECT_LE(full.size(), kSummaryCapacity);
  EXPECT_EQ(AppendSummaryEntry(log, e, 5, Str, Num5), msg::NoMoreRoom);
  EXPECT_EQ(log, full);
}

TEST(Summary, TheTableHasItsRecords) {
  EXPECT_EQ(SummaryRecordOf(SummaryKind::ZTestMean).title, 800);
  EXPECT_EQ(SummaryRecordOf(SummaryKind::FCritical).title, 389);
  // Ten labels are the two-tailed form of the F record; a one-tailed F test returns eight.
  EXPECT_EQ(SummaryRecordOf(SummaryKind::FTest).labels.size(), 10u);
  EXPECT_EQ(SummaryRecordOf(SummaryKind::TTestPaired).tailCode, 0);
  EXPECT_EQ(SummaryRecordOf(SummaryKind::ZTestTwoProportions).labels.size(), 11u);
}

}  // namespace
