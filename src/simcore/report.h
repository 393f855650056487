#pragma once
// The texts and tables a run's result windows show: the value/frequency
// rows of the statistics window with their grouping, the data summary, the
// per-roll details of a WaitUntilAll trial and a trial's transcript.
#include <string>
#include <utility>
#include <vector>

#include "simcore/engine.h"

namespace simcore {

// The most groups the statistics window's histogram gets.
inline constexpr int kMaxStatGroups = 300;
// Text windows hold at most this many characters.
inline constexpr std::size_t kTextLimit = 64000;

// How the histogram's indexes are shown: value = (index - offset) /
// divisor, every `step`-th index from the lowest counted.
struct ValueScale {
  int step = 1;
  Real divisor = 1;
};

struct FrequencyTable {
  std::vector<std::pair<Real, long long>> rows;  // value, frequency
  int groups = 0;
  Real groupWidth = 1;
  Real firstBoundary = 0;
  Real lastBoundary = 0;
};

// The rows from the lowest to the highest counted index and the smallest
// merge of neighbouring rows that leaves at most 300 groups; the class
// boundaries are in the units of the values shown. Empty rows when fewer
// than two different outcomes were counted.
FrequencyTable BuildFrequencyTable(const Histogram& h, ValueScale scale);
// The same over a table of counts by length, lengths low..high.
FrequencyTable BuildLengthTable(const std::vector<std::int32_t>& counts, int low, int high);

// The data summary: the name line, the titles and each row (newest first),
// columns padded on the left to their widest entry plus 2; integer columns
// without decimals; CR LF line ends; cut to the text window's size.
std::string DataSummaryText(const std::string& statName, const std::vector<std::string>& titles,
                            const std::vector<bool>& integerColumns, int decimals,
                            const std::deque<SummaryRow>& rows);

// The rolls of the last WaitUntilAll trial and the dice showing the value
// after each: one line per roll up to the step log's end.
std::string DetailsText(const std::string& rollsTitle, const std::string& haveTitle,
                        const TrialEngine& e);

// A trial's transcript as the shown items give it: dice and cards padded
// to `width`, coins as their letters followed by a blank, a new line where
// the picture starts a new row (rowBreaks: item indexes). Stops growing
// when fewer than 50 characters of room remain.
std::string TranscriptText(const std::vector<Item>& items, int width, const std::string& letters,
                           const std::vector<std::size_t>& rowBreaks);

}  // namespace simcore
