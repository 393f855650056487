#pragma once
// The text reports of the one-variable data window: Overall, the quantile
// list and the frequency table. Texts end their lines with CR LF; labels
// come from the string table through the caller's loader, and numbers the
// window formats its own way through the caller's formatter.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "univariate/grouping.h"
#include "univariate/onevar_stats.h"

using StringLoader = std::function<std::string(int id)>;
using NumberFormatter = std::function<std::string(Real)>;

// The rows of the Overall report as string ids: 0 a blank row, a negative
// id an integer row labelled by string -id.
inline constexpr int16_t kOverallLabelIds[19] = {-130, 0,   131, 132, 133, 134, 135, 0,   136, 137,
                                                 0,    138, 139, 140, 0,   246, 247, 141, 142};

// The Overall report of a current summary. decimals are the window's
// (at least 2 are used); formatWinNumber writes the restriction bounds.
// Every value column is wide enough for its largest value.
std::string OverallStatsText(const UniStats& stats, const ActiveChoice& choice, int decimals,
                             const StringLoader& strings, const NumberFormatter& formatWinNumber);

inline constexpr int kMinQuantileCount = 2;
inline constexpr int kMaxQuantileCount = 1000;

// The number of quantiles typed in the Quantiles dialog: the whole number
// at the start of the text (blanks and a sign allowed, anything after it
// ignored, no number reading as 0); msg::OutOfBounds unless 2..1000.
MsgCode ReadQuantileCount(std::string_view typed, int& q);

// One line per quantile i = 1 .. q - 1 of ComputeQuantiles' result.
std::string QuantileListText(const std::vector<Real>& quantiles,
                             const NumberFormatter& formatWinNumber);

// The frequency and cumulative frequency table of the counted classes of n
// values; decimals are the window's.
std::string FrequencyTableText(const Grouping& grouping, const GroupFrequencies& counts, int32_t n,
                               int decimals, const StringLoader& strings);
