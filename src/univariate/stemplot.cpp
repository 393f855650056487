/*
 * Scales the values so that their range covers at most 20 stems, splits each scaled value into a
 * stem and a last digit, and counts the digits per stem. The counts go into a local table first
 * and reach the state only when every value has fitted. The text is then drawn from the state, so
 * a second sample can stand to the left of the stems while the stored first one stands to the
 * right.
 */
#include "univariate/stemplot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Rounds half toward zero like RoundToInt, in 64 bits so that large values
// keep their digits; false when the value does not fit.
bool Round64(Real x, int64_t& out) {
  // NaN fails the negated test too; the bound lies below the 64-bit limit, so the cast after
  // rounding is valid.
  if (!(std::fabs(x) < 9.0e18L)) return false;
  const Real a = std::fabs(x);
  Real whole;
  const Real f = std::modf(a, &whole);
  // 2.5 gives 2 and 2.6 gives 3; the sign is put back afterwards.
  if (f > 0.5L) whole += 1;
  out = static_cast<int64_t>(whole) * (x < 0 ? -1 : 1);
  return true;
}

// Repeats each digit as often as it was counted. Downward order suits the left side, where leaves
// grow outward from the stem.
std::string Leaves(const std::array<int32_t, 10>& counts, int from, int to, bool down) {
  std::string s;
  if (!down) {
    for (int leaf = from; leaf <= to; ++leaf) s.append(counts[leaf], static_cast<char>('0' + leaf));
  } else {
    for (int leaf = to; leaf >= from; --leaf) s.append(counts[leaf], static_cast<char>('0' + leaf));
  }
  return s;
}

std::string PadFront(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

MsgCode MakeStemplot(StemplotState& state, const OneVarStats& data, bool splitStems,
                     bool doubleStems, std::string& text) {
  const BoxRecord& box = data.Stats.Box;
  const Real range = box.Max - box.Min;
  // The stem and leaf split by / and % below relies on values that are not negative.
  if (box.Min < 0) return msg::Inconsistent;
  // No spread against the values' own size (as the summary judges it), so
  // samples of any scale get their stems.
  if (!(range > 1e-15L * std::max(std::fabs(box.Min), std::fabs(box.Max))) || !(range > 0))
    return msg::NotEnoughVariation;
  // The first double stemplot fills sample 1 and later ones sample 2; a single one starts again at
  // 1.
  const int sample = state.StemSample < 1 || !doubleStems ? 1 : 2;

  // Only values present in the data make leaves (grouped values of
  // frequency 0 do not).
  const std::vector<Real>& values = data.Values();
  auto weight = [&](std::size_t i) { return data.Grouped() ? data.Frequencies()[i] : 1; };

  Real s = 1;
  Real r = range;
  while (r < 20) {
    r *= 10;
    s *= 10;
  }
  // Leaves r above 2 and at most 20. A range of 35 ends as 3.5 with s = 0.1, and the extra factor
  // 10 makes s = 1: 47 gets stem 4, leaf 7.
  while (r > 20) {
    r /= 10;
    s /= 10;
  }
  s *= 10;
  bool anyLeaf = false;
  for (std::size_t i = 0; i < values.size() && !anyLeaf; ++i) {
    int64_t k;
    if (weight(i) > 0 && Round64(values[i] * s, k) && k % 10 > 0) anyLeaf = true;
  }
  // With 10, 20, 40 every leaf would be 0, so s drops to 0.1 and they become leaves 1, 2, 4 on
  // stem 0.
  if (!anyLeaf) s /= 10;

  int64_t kMin;
  if (!Round64(box.Min * s, kMin)) return msg::TooLarge;
  const int64_t base = kMin / 10;
  StemplotState::Table table{};
  int32_t span = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int32_t w = weight(i);
    if (w <= 0) continue;
    int64_t k;
    if (!Round64(values[i] * s, k)) return msg::TooLarge;
    const int64_t stem = k / 10 - base;
    if (stem < 0 || stem >= kStemCount) return msg::TooLarge;
    int32_t& cell = table[stem][k % 10];
    // Subtracting on the right keeps a large frequency from overflowing the sum.
    if (cell > kMaxLeafCount - w) return msg::TooLarge;
    cell += w;
    span = std::max(span, static_cast<int32_t>(stem));
  }

  state.StemSample = sample;
  state.StemTables[sample] = table;
  state.StemBase[sample] = base;
  state.StemSpan[sample] = span;

  const int64_t first = std::min(state.StemBase[1], state.StemBase[sample]);
  const int64_t last = std::max(state.StemBase[1] + state.StemSpan[1],
                                state.StemBase[sample] + state.StemSpan[sample]);
  const std::size_t W = std::to_string(last).size();
  std::size_t B = 0;
  const bool two = sample == 2;
  if (two) {
    for (const auto& leaves : state.StemTables[2]) {
      int low = 0;
      int high = 0;
      for (int leaf = 0; leaf < 5; ++leaf) low += leaves[leaf];
      for (int leaf = 5; leaf < 10; ++leaf) high += leaves[leaf];
      // Split stems put the halves on separate lines, so the longer one sets the width.
      B = std::max<std::size_t>(B, splitStems ? std::max(low, high) : low + high);
    }
  }
  // Guards the table index, since the two samples may cover different stems.
  auto inside = [&](int which, int64_t stem) {
    return stem >= state.StemBase[which] && stem <= state.StemBase[which] + state.StemSpan[which];
  };
  std::string out;
  for (int64_t stem = first; stem <= last; ++stem) {
    const std::string stemText =
        std::string(two ? "|" : "") + PadFront(std::to_string(stem), W) + "|";
    std::string frontLow, frontHigh, backLow, backHigh;
    if (inside(1, stem)) {
      const auto& leaves = state.StemTables[1][stem - state.StemBase[1]];
      frontLow = Leaves(leaves, 0, 4, false);
      frontHigh = Leaves(leaves, 5, 9, false);
    }
    if (two && inside(2, stem)) {
      const auto& leaves = state.StemTables[2][stem - state.StemBase[2]];
      backLow = Leaves(leaves, 0, 4, true);
      backHigh = Leaves(leaves, 5, 9, true);
    }
    if (two) {
      if (splitStems) {
        backLow = PadFront(backLow, B);
        backHigh = PadFront(backHigh, B);
      }
    }
    if (splitStems) {
      out += backLow + stemText + frontLow + "\r\n";
      out += backHigh + stemText + frontHigh + "\r\n";
    } else {
      // High leaves stand farthest out: 1, 3, 7 on stem 4 give "731|4|".
      const std::string back = two ? PadFront(backHigh + backLow, B) : std::string();
      out += back + stemText + frontLow + frontHigh + "\r\n";
    }
  }
  text = std::move(out);
  return msg::Ok;
}
