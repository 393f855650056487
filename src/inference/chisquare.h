#pragma once
// The chi-square analyses of the one-variable data window: Pearson's test
// of normality on the histogram's classes, the goodness-of-fit test of a
// one-way table and the test of independence of a two-way table, each with
// its text report. The window calls these and shows the report, or the
// message of the returned code and nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "core/real.h"
#include "univariate/grouping.h"
#include "univariate/onevar_reports.h"
#include "univariate/onevar_stats.h"

// A class whose expected count lies below this is treated as empty of
// expectation: it is merged like a class of fewer than 5.
inline constexpr Real kMinExpectedCount = SmallTolerance;

// Merges, in place, each class of fewer than 5 observed values (or of no
// expected count) into the class after it, and a last such class into the
// one before it; the scan starts over after every merge. Returns the new
// number of classes (the vectors are cut to it).
int MergeSmallGroups(std::vector<int32_t>& observed, std::vector<Real>& expected);

struct ChiSquareResult {
  Real Statistic = 0;
  int DegreesOfFreedom = 0;
  Real TailProbability = 0;
  Real SampleSize = 0;
  bool SmallCounts = false;  // some observed count below 5
  std::string Report;        // lines end with CR LF
};

// Upper-tail probability of x on df degrees of freedom (1 when df < 1).
Real ChiSquareTailProbability(Real x, int df);

// The normality test on fresh statistics of the window's data: the summary
// and the class counts are computed anew, and any failure stops the test
// with its code (msg::NotEnoughVariation for constant data,
// msg::LeavesOutPoints when values lie outside the classes, an extraction
// code), msg::RuleOfFive for 4 values or fewer, msg::NotEnoughGroups when
// fewer than 4 classes remain after merging. Expected counts use the
// standard deviation with divisor n - 1, as the histogram's normal overlay
// does. result is written only on success.
MsgCode PearsonNormalityTest(const CellArray& cells, const ActiveChoice& choice,
                             const OrderMethods& methods, Grouping& grouping,
                             const StringLoader& strings, ChiSquareResult& result);

// Goodness of fit: the table's first column holds the observed, the second
// the expected counts, one category per row.
MsgCode ChiSquareOneWay(const CellArray& cells, const StringLoader& strings,
                        ChiSquareResult& result);

// Independence: the whole table holds the observed counts. Counts of any
// size are taken as they are (never clamped to 32 bits).
MsgCode ChiSquareTwoWay(const CellArray& cells, const StringLoader& strings,
                        ChiSquareResult& result);
