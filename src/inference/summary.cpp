/*
 * Turns one finished calculation into a block of text and adds it to a running log. The record
 * supplies string ids for title, tail and labels; the caller's callbacks turn ids into strings and
 * values into digits. AppendSummaryEntry builds the whole block through SummaryEntryText first and
 * touches the log only if the block fits. Labels and values are matched by position alone, so a
 * changed record needs its values reordered with it.
 */
#include "inference/summary.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"

namespace {

// The 25 records in the order of SummaryKind.
const std::array<SummaryRecord, 25>& Records() {
  static const std::array<SummaryRecord, 25> table = {{
      {800, 802, {810, 811, 260, -380, 815, 245, 814, 801}},
      {816, 802, {811, 260, -380, 811, 260, -380, 815, 245, 814, 801}},
      {817, 802, {819, -379, -380, 807, 815, 245, 814, 801}},
      {818, 802, {-379, -380, 807, -379, -380, 807, 820, 815, 245, 814, 801}},
      {821, 0, {811, 260, -380, 160, 256, 257}},
      {822, 0, {811, 260, -380, 811, 260, -380, 160, 256, 808, 257}},
      {823, 0, {-379, -380, 160, 256, 807, 257}},
      {824, 0, {-379, -380, -379, -380, 160, 256, 808, 257}},
      {825, 802, {810, 260, 261, -380, -190, 815, 245, 813, 801}},
      {826, 802, {260, 261, -380, -190, 260, 261, -380, -190, 815, 245, 813, 801, 190}},
      {827, 0, {261, 260, -380, 160, 256, 257, -190}},
      {828, 0, {260, 261, -380, -190, 260, 261, -380, -190, 160, 256, 808, 257, 190}},
      {829, 0, {808, 261, -380, -190, 815, 245, 813, 801}},
      {830, 0, {808, 261, -380, -190, 160, 256, 257}},
      {831, 802, {805, 806, -190, 815, 245, 245, 381, 801}},
      {832, 0, {806, -190, 160, 256, 257}},
      {833, 802, {806, -190, 806, -190, 815, 245, 834, 834, 245, 801}},
      {385, 0, {783, 143, 643, 644, 801}},
      {385, 0, {783, 143, 815, 245}},
      {388, 0, {190, 813, 383}},
      {388, 0, {190, 815, 245}},
      {387, 0, {-190, 381, 383}},
      {387, 0, {-190, 815, 245}},
      {389, 0, {-190, -190, 834, 383}},
      {389, 0, {-190, -190, 815, 245}},
  }};
  return table;
}

constexpr Real kInfinityMark = 0.9L * Exp42;  // beyond it: "pinf" / "ninf"

}  // namespace

const SummaryRecord& SummaryRecordOf(SummaryKind kind) {
  // Kinds start at 1 and the array at 0, so FTest, 17, reads index 16. Out-of-range kinds fall to
  // the first or last record instead of reading past the table.
  const int i = std::clamp(static_cast<int>(kind), 1, 25) - 1;
  return Records()[i];
}

std::string SummaryEntryText(const SummaryEntry& entry, bool notFirst, int decimals,
                             const SummaryStrings& strings, const SummaryNumber& number) {
  const SummaryRecord& rec = entry.record;
  std::vector<std::string> labels;
  std::size_t width = 0;
  for (int id : rec.labels) {
    labels.push_back(strings(std::abs(id)));
    width = std::max(width, labels.back().size());
  }
  // Room for the colon and at least two blanks: a longest label of 5 characters gives 8 columns
  // before the sign column.
  width += 3;

  std::string title = strings(rec.title);
  // Splits the combined code: 3802 gives string 802 plus the pooled text, 802 gives the tail
  // alone, and 0 leaves both empty, so no bracket appears.
  const int code = rec.tailCode % kPooledCode;
  std::string tail = code >= 1 ? strings(code) : std::string();
  const std::string extra = rec.tailCode >= kPooledCode ? strings(kPooledString) : std::string();
  if (!tail.empty() && !extra.empty())
    tail += "; " + extra;
  else if (!extra.empty())
    tail = extra;
  if (!tail.empty()) title += " [" + tail + "]";

  std::string out;
  if (notFirst)
    out += std::string(title.size() + static_cast<std::size_t>(std::max(decimals, 0)) + 7, '-') +
           "\r\n";
  out += title + "\r\n";
  for (std::size_t j = 0; j < labels.size(); ++j) {
    // The labels set the number of lines: a label without a value prints 0, and surplus values are
    // ignored.
    const Real v = j < entry.values.size() ? entry.values[j] : 0;
    std::string line = labels[j] + ":";
    line.resize(std::max(line.size(), width), ' ');
    // Unsigned numbers line up with the digits of signed ones.
    if (v > -SmallTolerance || v < -kInfinityMark) line += ' ';
    // The sign of the label is tested first, so integer values never reach the infinity marks or
    // the number callback.
    if (rec.labels[j] < 0)
      line += std::to_string(RoundToInt(v));
    else if (v < -kInfinityMark)
      line += "ninf";
    else if (v > kInfinityMark)
      line += "pinf";
    else
      line += number(v);
    out += line + "\r\n";
  }
  return out;
}

MsgCode AppendSummaryEntry(std::string& log, const SummaryEntry& entry, int decimals,
                           const SummaryStrings& strings, const SummaryNumber& number) {
  const std::string text = SummaryEntryText(entry, !log.empty(), decimals, strings, number);
  // A log of exactly kSummaryCapacity characters is still accepted.
  if (log.size() + text.size() > kSummaryCapacity) return msg::NoMoreRoom;
  log += text;
  return msg::Ok;
}
