#pragma once
// Stemplots of the active values: one sample, split stems, or a second
// sample back to back with the first.
#include <array>
#include <cstdint>
#include <string>

#include "core/msgcodes.h"
#include "univariate/onevar_stats.h"

inline constexpr int kStemCount = 21;
inline constexpr int kMaxLeafCount = 128;

// The leaf counts of the two samples, kept between stemplots: with double
// stems the first stemplot fills sample 1 and each later one replaces
// sample 2, drawn back to back with sample 1.
struct StemplotState {
  using Table = std::array<std::array<int32_t, 10>, kStemCount>;
  std::array<Table, 3> StemTables{};  // [1] and [2] used
  std::array<int64_t, 3> StemBase{};
  std::array<int32_t, 3> StemSpan{};
  int32_t StemSample = 0;  // the sample filled last: 0 none
};

// Builds the stemplot of a current summary into text (lines end in CR LF).
// Returns msg::NotEnoughVariation when the values have no range (against
// their magnitude),
// msg::Inconsistent for a negative value, msg::TooLarge when one stem holds
// more than 128 equal leaves or the values need more digits than a stem
// can hold; on a failure state and text are left as they were.
MsgCode MakeStemplot(StemplotState& state, const OneVarStats& data, bool splitStems,
                     bool doubleStems, std::string& text);
