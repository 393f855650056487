#pragma once
// The summary log of the continuous distribution windows: one entry per
// calculation (calculator, test, interval), laid out by a record of the
// fixed table below and the values the calculation produced.
#include <functional>
#include <string>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"

// A record: the title string, the tail code and the label strings. A
// negative label -k is string k with its value printed as an integer. Tail
// code 0 shows no bracket; 802..804 name the tail ("left-tail",
// "right-tail", "two-tail"); 3000 added also names "pooled".
struct SummaryRecord {
  int title = 0;
  int tailCode = 0;
  std::vector<int> labels;
};

enum class SummaryKind : int {
  ZTestMean = 1,
  ZTestTwoMeans,
  ZTestProportion,
  ZTestTwoProportions,
  ZIntervalMean,
  ZIntervalTwoMeans,
  ZIntervalProportion,
  ZIntervalTwoProportions,
  TTestMean,
  TTestTwoMeans,
  TIntervalMean,
  TIntervalTwoMeans,
  TTestPaired,
  TIntervalPaired,
  ChiTestVariance,
  ChiIntervalVariance,
  FTest,
  NormalProbability,
  NormalCritical,
  StudentProbability,
  StudentCritical,
  ChiProbability,
  ChiCritical,
  FProbability,
  FCritical,
};

// The record as the table holds it, before any adjustment by its dialog.
const SummaryRecord& SummaryRecordOf(SummaryKind kind);

// String ids of the tail texts and of "pooled".
inline constexpr int kTailCodeBase = 801;  // + TailMode
inline constexpr int kPooledCode = 3000;
inline constexpr int kPooledString = 812;

// One entry: the record (adjusted for the calculation) and its values,
// value j going with label j.
struct SummaryEntry {
  SummaryRecord record;
  std::vector<Real> values;
};

using SummaryStrings = std::function<std::string(int id)>;
using SummaryNumber = std::function<std::string(Real)>;  // the window's FormatWinNumber

// The summary text holds at most this many characters.
inline constexpr std::size_t kSummaryCapacity = 64000;

// The entry's text with CR LF line ends, preceded by a separator line of
// "-" when the summary already holds text (notFirst).
std::string SummaryEntryText(const SummaryEntry& entry, bool notFirst, int decimals,
                             const SummaryStrings& strings, const SummaryNumber& number);

// Appends the entry to log: 0, or msg::NoMoreRoom with log unchanged when
// the result would pass kSummaryCapacity.
MsgCode AppendSummaryEntry(std::string& log, const SummaryEntry& entry, int decimals,
                           const SummaryStrings& strings, const SummaryNumber& number);
