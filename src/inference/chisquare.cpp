/*
 * Runs three chi-square analyses and writes a text report for each. They share one path: check the
 * input, sum (O - E)²/E, derive the degrees of freedom, ask ChiSquareTailProbability for the tail
 * and close the report with AppendSummary. The normality test takes its counts from a grouping and
 * merges small classes first, while the two table tests read the cells directly. Each test fills a
 * local result and moves it to the caller's at the end, so a failure leaves the caller's as it
 * was.
 */
#include "inference/chisquare.h"

#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "interp/distrib.h"
#include "univariate/onevar_strings.h"

namespace {

constexpr const char* kEol = "\r\n";

// A whole number of any size, as "%d" would write it.
std::string Whole(Real x) {
  return FormatFixed(x, 1, 0);
}

// Digits before the point of the counts above 0.1 (at least 1).
int DigitWidth(Real x, int current) {
  // Zero, negative numbers and NaN keep the current width and never reach log10. For 1234 the
  // logarithm is about 3.09, which gives 4 digits; 0.5 gives 0 digits and so also keeps the
  // current width.
  if (!(x > 0.1L)) return current;
  const int digits = static_cast<int>(std::floor(std::log10(x))) + 1;
  return digits > current ? digits : current;
}

bool WholeCount(Real x) {
  // Accepts a number that misses an integer by rounding noise only; 2.5 fails. The bound of -0.1
  // leaves room for noise just below zero, and a value such as -0.05 still fails the distance
  // test.
  return std::isfinite(x) && x >= -0.1L && std::fabs(x - std::nearbyint(x)) <= SmallTolerance;
}

// The two-way test passes withSize as false, because its table already ends with the grand total.
void AppendSummary(std::string& out, const StringLoader& strings, const ChiSquareResult& r,
                   bool withSize) {
  if (withSize) out += strings(kStrSampleSize) + " = " + Whole(r.SampleSize) + kEol;
  out += strings(kStrChiSquareValue) + " = " + FormatFixed(r.Statistic, 6, 4) + kEol;
  out += strings(kStrDegreesOfFreedom) + ": " + std::to_string(r.DegreesOfFreedom) + kEol;
  out += strings(kStrTailProbability) + " = " + FormatFixed(r.TailProbability, 6, 4) + kEol;
}

}  // namespace

Real ChiSquareTailProbability(Real x, int df) {
  if (df < 1) return 1;
  // Written as a negation so that NaN also ends here, with probability 1.
  if (!(x > 0)) return 1;
  if (std::isinf(x)) return 0;
  const Real K = ChiSqLogConstant(df);
  return ChiSqTail(x, K, ChiSqLowerBound(df, K), df);
}

int MergeSmallGroups(std::vector<int32_t>& observed, std::vector<Real>& expected) {
  // Both vectors are cut to the shorter one, so that one index serves for both.
  std::size_t k = observed.size() < expected.size() ? observed.size() : expected.size();
  observed.resize(k);
  expected.resize(k);
  // Counts 2, 1, 7, 6, 3 with ample expectations become 3, 7, 6, 3, then 10, 6, 3, and finally 10,
  // 9. A merged class can still be too small, hence the new scan from the start after each merge.
  for (;;) {
    std::size_t i = 0;
    while (i < k && observed[i] >= 5 && expected[i] >= kMinExpectedCount) ++i;
    if (i == k) break;
    if (i + 1 < k) {
      observed[i] += observed[i + 1];
      expected[i] += expected[i + 1];
      observed.erase(observed.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      --k;
      continue;
    }
    // A single small class has no neighbour to join and stays; the caller judges by the number of
    // classes.
    if (k == 1) break;
    // No further scan is needed after this merge: the classes before the last have all passed, and
    // adding counts to one of them cannot make it fail.
    observed[k - 2] += observed[k - 1];
    expected[k - 2] += expected[k - 1];
    observed.pop_back();
    expected.pop_back();
    --k;
    break;
  }
  return static_cast<int>(k);
}

MsgCode PearsonNormalityTest(const CellArray& cells, const ActiveChoice& choice,
                             const OrderMethods& methods, Grouping& grouping,
                             const StringLoader& strings, ChiSquareResult& result) {
  OneVarStats data;
  MsgCode code = data.ComputeSummaryStats(cells, choice, methods);
  if (code != msg::Ok) return code;
  const int32_t n = data.Stats.Count;
  if (n <= 4) return msg::RuleOfFive;
  // Merging never adds a class, so three or fewer can be refused before the counting.
  if (grouping.GroupCount <= 3) return msg::NotEnoughGroups;
  GroupFrequencies freq;
  code = CountGroupFrequencies(grouping, data, freq);
  if (code != msg::Ok) return code;

  std::vector<int32_t> observed = freq.Counts;
  std::vector<Real> expected = freq.ExpectedCounts;
  const int m = MergeSmallGroups(observed, expected);
  // With fewer than 4 classes, m - 3 would leave no degree of freedom.
  if (m < 4) return msg::NotEnoughGroups;

  ChiSquareResult r;
  r.SampleSize = n;
  std::string& out = r.Report;
  out += WidenLeft(strings(kStrGroup), 7) + WidenLeft(strings(kStrFreq), 6) +
         WidenLeft(strings(kStrProb), 8) + WidenLeft(strings(kStrExpected), 10) + kEol + kEol;
  for (int i = 0; i < m; ++i) {
    const Real O = observed[i];
    const Real E = expected[i];
    out += WidenLeft(std::to_string(i + 1), 7) + WidenLeft(std::to_string(observed[i]), 6) +
           WidenLeft(FormatFixed(E / n, 5, 3), 8) + WidenLeft(FormatFixed(E, 7, 2), 10);
    if (observed[i] < 5) {
      out += "  [" + strings(kStrFreq) + " < 5]";
      r.SmallCounts = true;
    }
    out += kEol;
    // The division holds because, with at least 4 classes left, merging has brought each E up to
    // kMinExpectedCount or more.
    r.Statistic += (E - O) * (E - O) / E;
  }
  // One degree goes to the fixed total and two to the mean and standard deviation estimated from
  // the data: 7 classes leave 4.
  r.DegreesOfFreedom = m - 3;
  r.TailProbability = ChiSquareTailProbability(r.Statistic, r.DegreesOfFreedom);
  out += kEol;
  AppendSummary(out, strings, r, true);
  result = std::move(r);
  return msg::Ok;
}

MsgCode ChiSquareOneWay(const CellArray& cells, const StringLoader& strings,
                        ChiSquareResult& result) {
  if (cells.rows < 2 || cells.cols < 2) return msg::NotEnoughData;
  MsgCode code = msg::Ok;
  int D = 1;
  Real X = 0, totalO = 0, totalE = 0;
  for (int i = 0; i < cells.rows; ++i) {
    const Real O = cells.At(i, 0);
    const Real E = cells.At(i, 1);
    // The negated comparison rejects NaN too. The loop goes on after a failure, and a later one
    // replaces the code: a row with both faults reports NonFrequencies. The sums stop growing once
    // a code is set.
    if (!(E >= SmallTolerance) || !std::isfinite(E)) code = msg::Inconsistent;
    if (!WholeCount(O)) code = msg::NonFrequencies;
    D = DigitWidth(E, DigitWidth(O, D));
    if (code == msg::Ok) {
      X += (O - E) * (O - E) / E;
      totalO += std::nearbyint(O);
      totalE += E;
    }
  }
  if (code != msg::Ok) return code;
  // Expected counts must add up to the observed total, with room for rounded entries: three times
  // 33.33333 passes against 100, three times 33.33 does not.
  if (!(std::fabs(totalO - totalE) <= 0.0001L)) return msg::Inconsistent;

  ChiSquareResult r;
  r.Statistic = X;
  r.SampleSize = totalO;
  // The fixed total costs one degree: 6 categories leave 5.
  r.DegreesOfFreedom = cells.rows - 1;
  r.TailProbability = ChiSquareTailProbability(X, r.DegreesOfFreedom);
  std::string& out = r.Report;
  out += kEol;
  // A second pass, since the column widths need the final D, known only after all rows are read.
  for (int i = 0; i < cells.rows; ++i) {
    const Real O = std::nearbyint(cells.At(i, 0));
    if (O < 5) r.SmallCounts = true;
    out += WidenLeft(std::to_string(i + 1), 3) + ":" + WidenLeft(Whole(O), D + 3) +
           WidenLeft(FormatFixed(cells.At(i, 1), 4, 2), D + 6) + kEol;
  }
  out += kEol;
  AppendSummary(out, strings, r, true);
  result = std::move(r);
  return msg::Ok;
}

MsgCode ChiSquareTwoWay(const CellArray& cells, const StringLoader& strings,
                        ChiSquareResult& result) {
  const int rows = cells.rows, cols = cells.cols;
  if (rows < 2 || cols < 2) return msg::NotEnoughData;
  // Rounded counts, summed in extended precision: exact to 2^64.
  std::vector<Real> O(static_cast<std::size_t>(rows) * cols);
  std::vector<Real> rowTotal(rows, 0), colTotal(cols, 0);
  Real T = 0;
  int D = 1;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const Real x = cells.At(i, j);
      if (!WholeCount(x)) return msg::NonFrequencies;
      const Real o = std::nearbyint(x) + 0;  // -0 reads as 0
      D = DigitWidth(o, D);
      O[static_cast<std::size_t>(i) * cols + j] = o;
      rowTotal[i] += o;
      colTotal[j] += o;
      T += o;
    }
  // T divides each expected count below, so a table of zeros has to stop here.
  if (!(std::fabs(T) >= TinyTolerance)) return msg::PositiveDataNeeded;

  ChiSquareResult r;
  std::vector<Real> E(O.size());
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const std::size_t at = static_cast<std::size_t>(i) * cols + j;
      // Row totals 30 and 70 with column totals 40 and 60 give the first cell 30 * 40 / 100 = 12.
      E[at] = rowTotal[i] * colTotal[j] / T;
      // A row or column of zeros makes E zero, and the next line divides by it.
      if (!(std::fabs(E[at]) >= TinyTolerance)) return msg::PositiveDataNeeded;
      r.Statistic += (O[at] - E[at]) * (O[at] - E[at]) / E[at];
      if (O[at] < 5) r.SmallCounts = true;
    }
  r.SampleSize = T;
  r.DegreesOfFreedom = (rows - 1) * (cols - 1);
  r.TailProbability = ChiSquareTailProbability(r.Statistic, r.DegreesOfFreedom);

  // The width of one cell: D + 3 for the count, 2 for the space and opening bracket, D + 3 for an
  // expected count of up to D digits with two decimals, 1 for the closing bracket. D = 2 gives 13.
  const int W = 2 * D + 9;
  std::string& out = r.Report;
  out += kEol;
  for (int i = 0; i < rows; ++i) {
    out += WidenLeft(std::to_string(i + 1), 3) + ":";
    for (int j = 0; j < cols; ++j) {
      const std::size_t at = static_cast<std::size_t>(i) * cols + j;
      out += WidenRight(WidenLeft(Whole(O[at]), D + 3) + " (" + FormatFixed(E[at], 4, 2) + ")", W);
    }
    out += WidenLeft(Whole(rowTotal[i]), D + 6) + kEol;
  }
  // Four blanks stand under the row label, three characters and a colon, so the column totals line
  // up with the counts.
  out += "    ";
  for (int j = 0; j < cols; ++j) out += WidenRight(WidenLeft(Whole(colTotal[j]), D + 3), W);
  out += WidenLeft(Whole(T), D + 6) + kEol + kEol;
  AppendSummary(out, strings, r, false);
  // Small expected cells make the chi-square approximation doubtful: the
  // probability is still given, with the warning under it.
  if (r.SmallCounts) out += strings(kStrRuleOfFive) + kEol;
  result = std::move(r);
  return msg::Ok;
}
