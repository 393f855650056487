#include "univariate/onevar_reports.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"
#include "univariate/onevar_strings.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// Blanks in front up to width; a longer text is kept whole, never cut.
std::string PadFront(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}
std::string PadBack(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::string OverallStatsText(const UniStats& stats, const ActiveChoice& choice, int decimals,
                             const StringLoader& strings, const NumberFormatter& formatWinNumber) {
  std::string text;
  if (choice.Grouped)
    AppendStrings(text, strings(kStrGroupedData), kCrLf);
  else
    text += kCrLf;
  if (choice.RestrictionColumn >= 0) {
    AppendStrings(text, strings(kStrRestriction), ": ", formatWinNumber(choice.RestrictionLow),
                  " < ", strings(kStrColumn), " ", std::to_string(choice.RestrictionColumn + 1),
                  " < ");
    AppendStrings(text, formatWinNumber(choice.RestrictionHigh), kCrLf, kCrLf);
  }
  const BoxRecord& box = stats.Box;
  const Real values[19] = {static_cast<Real>(stats.Count),
                           0,
                           box.Min,
                           box.Q1,
                           box.Median,
                           box.Q3,
                           box.Max,
                           0,
                           stats.Mean,
                           (box.Min + box.Max) / 2,
                           0,
                           box.Max - box.Min,
                           box.Q3 - box.Q1,
                           stats.MeanAbsDev,
                           0,
                           stats.SdN * stats.SdN,
                           stats.SdN1 * stats.SdN1,
                           stats.SdN,
                           stats.SdN1};
  const int d = std::clamp(decimals, 2, kMaxFormatDecimals);
  std::string labels[19];
  std::string shown[19];
  std::size_t labelWidth = 0;
  std::size_t valueWidth = 0;
  for (int row = 0; row < 19; ++row) {
    const int id = kOverallLabelIds[row];
    if (id == 0) continue;
    labels[row] = strings(id < 0 ? -id : id) + ":";
    labelWidth = std::max(labelWidth, labels[row].size() - 1 + 3);
    // The integer row's digits line up with the integer parts of the reals.
    shown[row] = id < 0 ? std::to_string(stats.Count) + std::string(d + 1, ' ')
                        : FormatFixed(values[row], d + 2, d);
    valueWidth = std::max(valueWidth, shown[row].size() + 1);
  }
  for (int row = 0; row < 19; ++row) {
    if (kOverallLabelIds[row] != 0)
      AppendStrings(text, PadBack(labels[row], labelWidth), PadFront(shown[row], valueWidth));
    text += kCrLf;
  }
  return text;
}

MsgCode ReadQuantileCount(std::string_view typed, int& q) {
  std::size_t i = 0;
  while (i < typed.size() && (typed[i] == ' ' || typed[i] == '\t')) ++i;
  bool negative = false;
  if (i < typed.size() && (typed[i] == '+' || typed[i] == '-')) negative = typed[i++] == '-';
  long long value = 0;
  for (; i < typed.size() && typed[i] >= '0' && typed[i] <= '9'; ++i) {
    value = value * 10 + (typed[i] - '0');
    if (value > kMaxQuantileCount) break;  // already out of bounds; no overflow
  }
  if (negative) value = -value;
  if (value < kMinQuantileCount || value > kMaxQuantileCount) return msg::OutOfBounds;
  q = static_cast<int>(value);
  return msg::Ok;
}

std::string QuantileListText(const std::vector<Real>& quantiles,
                             const NumberFormatter& formatWinNumber) {
  std::string text;
  const int q = static_cast<int>(quantiles.size());
  const std::size_t w = 1 + (q >= 11 ? 1 : 0) + (q >= 101 ? 1 : 0);
  for (int i = 1; i < q; ++i) {
    const Real v = quantiles[i];
    AppendStrings(text, PadFront(std::to_string(i), w), v < 0 ? ".  " : ".   ", formatWinNumber(v),
                  kCrLf);
  }
  return text;
}

std::string FrequencyTableText(const Grouping& grouping, const GroupFrequencies& counts, int32_t n,
                               int decimals, const StringLoader& strings) {
  const int groups = static_cast<int>(counts.Counts.size());
  const Real start = grouping.ClassStart;
  const Real width = grouping.ClassWidth;
  int d = 1;
  for (int k = 0; k <= 9; ++k)
    if (width < std::pow(10.0L, -k)) ++d;
  d = std::clamp(std::max(d, decimals), 0, kMaxFormatDecimals);
  auto fixed = [&](Real x) { return FormatFixed(x, d + 2, d); };
  const std::string group = strings(kStrGroup);
  const std::string middle = strings(kStrMiddle);
  const std::string freq = strings(kStrFreq);
  const std::string cumulative = strings(kStrCumulative);

  std::vector<std::string> bounds(groups + 1);
  std::vector<std::string> centres(groups);
  // Every boundary and centre fits its column, the first lower boundary
  // included.
  std::size_t L = 0;
  std::size_t M = middle.size();
  for (int i = 0; i <= groups; ++i) {
    bounds[i] = fixed(start + i * width);
    L = std::max(L, bounds[i].size());
  }
  for (int i = 0; i < groups; ++i) {
    centres[i] = fixed(start + (i + 0.5L) * width);
    M = std::max(M, centres[i].size());
  }
  M = std::max(M, L);
  int64_t total = 0;
  for (int32_t c : counts.Counts) total += c;
  // Sized by the natural logarithm, which is never short of the digits.
  std::size_t C = freq.size();
  if (total > 0)
    C = std::max<std::size_t>(C, static_cast<std::size_t>(std::log(static_cast<Real>(total))) + 1);
  C = std::max(C, std::to_string(total).size());

  auto percent = [&](int64_t count) {
    return n > 0 ? FormatFixed(static_cast<Real>(count) * 100 / n, 6, 2) + "%" : std::string();
  };
  std::string freqLines;
  std::string shortFreqLines;
  std::string cumLines;
  std::string shortCumLines;
  const std::string indent(2 * L + 11, ' ');
  int64_t running = 0;
  for (int i = 0; i < groups; ++i) {
    const int32_t f = counts.Counts[i];
    running += f;
    const std::string a = PadFront(bounds[i], L);
    const std::string b = PadFront(bounds[i + 1], L);
    const std::string c = PadFront(centres[i], M);
    const std::string fs = PadFront(std::to_string(f), C);
    const std::string gs = PadFront(std::to_string(running), C);
    AppendStrings(freqLines, a, " <= x < ", b, "   ", c, "  ", fs, "   ");
    AppendStrings(freqLines, f > 0 ? percent(f) : std::string(), kCrLf);
    AppendStrings(shortFreqLines, indent, c, "  ", fs, kCrLf);
    AppendStrings(cumLines, a, " <= x < ", b, "   ", c, "  ", gs, "   ");
    AppendStrings(cumLines, percent(running), kCrLf);
    AppendStrings(shortCumLines, indent, c, "  ", gs, kCrLf);
  }
  std::string text;
  text += PadBack(PadFront(group, (group.size() + 1) / 2 + L + 4), 2 * L + 8);
  AppendStrings(text, PadFront(middle, M + 3), PadFront(freq, C + 2), PadFront(freq + "/100", 10),
                kCrLf);
  const std::string dashes(2 * L + M + C + 23, '-');
  AppendStrings(text, dashes, kCrLf, freqLines, kCrLf, dashes, kCrLf, shortFreqLines);
  AppendStrings(text, dashes, kCrLf, PadFront(cumulative, (cumulative.size() + dashes.size()) / 2),
                kCrLf, dashes, kCrLf);
  AppendStrings(text, cumLines, kCrLf, dashes, kCrLf, shortCumLines);
  return text;
}
