#pragma once
// One-way analysis of variance of up to ten groups: the balanced form takes
// each column of the table as a group; the unbalanced form takes the values
// of the first column and the group number (1 to 10) of each from the
// second. Both use every row of the table: no row restriction and no
// grouped (frequency) mode, for the sums and the group boxes alike.
#include <cstdint>
#include <string>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "univariate/onevar_reports.h"
#include "univariate/onevar_stats.h"

inline constexpr int kMaxAnovaGroups = 10;
inline constexpr Real kAnovaLevel = 0.95L;

struct AnovaGroup {
  int64_t Size = 0;
  Real Mean = 0;
  Real Variance = 0;  // divisor n - 1
  Real Low = 0;       // the interval of the mean at the ANOVA's level
  Real High = 0;
};

struct AnovaRecord {
  int K = 0;      // groups
  int64_t N = 0;  // values
  std::vector<AnovaGroup> Groups;
  Real GrandMean = 0;
  Real MSB = 0;  // between groups, k - 1 degrees of freedom
  Real MSW = 0;  // within groups, N - k degrees of freedom
  Real F = 0;
  Real P = 1;          // upper tail of F
  Real CriticalT = 0;  // two-sided at kAnovaLevel on N - k degrees of freedom
  // Each group's box (balanced: its median; unbalanced: its mean as the
  // middle line) with its outliers, and its interval as a degenerate box.
  std::vector<BoxRecord> Boxes;
  std::vector<std::vector<Real>> Outliers;
  std::vector<BoxRecord> Intervals;
  // After success: 0, or the warning to show after the report
  // (msg::RuleOfFive, else msg::OnlyTwoGroups for the unbalanced form).
  MsgCode Warning = 0;
};

// Both return 0 or a message code; record is written only on success, so a
// failure leaves the last successful analysis in place.
// Balanced: msg::NotEnoughData below 2 rows or 2 columns, msg::TooManyGroups
// beyond 10 columns, msg::NotEnoughVariation when no group varies. With
// exactly two columns the window shows msg::OnlyTwoGroups first.
MsgCode ComputeAnovaBalanced(const CellArray& cells, const OrderMethods& methods,
                             AnovaRecord& record);
// Samples of their own sizes, one group each (columns of a text whose short
// rows leave cells empty): as the balanced form, each box's middle line the
// median; msg::NotEnoughData below 2 groups or for a group with fewer than 2
// values, msg::TooManyGroups beyond 10, msg::NotEnoughVariation when no group
// varies. Warning msg::RuleOfFive when a group has fewer than 5 values.
MsgCode ComputeAnovaSamples(const std::vector<std::vector<Real>>& samples,
                            const OrderMethods& methods, AnovaRecord& record);
// Unbalanced: msg::NotEnoughData below 2 columns or for a group 1..k with
// fewer than 2 values, msg::CannotUnderstand for a group number that is not
// whole, msg::OutOfBounds outside 1..10, msg::NothingToDo for fewer than 2
// groups, msg::NotEnoughVariation when no group varies.
MsgCode ComputeAnovaUnbalanced(const CellArray& cells, const OrderMethods& methods,
                               AnovaRecord& record);

struct LsdPair {
  int First = 0;  // 0-based group indices, First < Second
  int Second = 0;
  Real Difference = 0;  // |mean First - mean Second|
  Real Lsd = 0;
  bool Differ = false;  // Difference >= Lsd
};
// Fisher's least significant differences for every pair in order.
std::vector<LsdPair> FisherLsdPairs(const AnovaRecord& record);

// The report: the table, the groups with their intervals, the pooled
// standard deviation, and the LSD pairs when P is below 0.05. fileName is
// the data's file name without directory and extension.
std::string AnovaReportText(const AnovaRecord& record, const std::vector<std::string>& labels,
                            const std::string& fileName, const StringLoader& strings);
