/*
 * Turns the results of a run into tables and plain text. The two table builders collect value and
 * frequency rows and pass them to Group, which decides how many neighbouring rows share a
 * histogram group. The text builders append whole lines or items and stop before the text would
 * exceed kTextLimit, so what does not fit is missing from the end.
 */
#include "simcore/report.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/strings.h"

namespace simcore {
namespace {

// Needs at least one row, because it reads the first; both callers return early when there is
// none.
FrequencyTable Group(FrequencyTable t, Real spacing) {
  const int rows = static_cast<int>(t.rows.size());
  int c = 1, g = rows;
  // Tries ever larger merges of c rows, rounding the group count up so that a partly filled last
  // group still counts. For 700 rows, c = 2 gives 350 groups, still too many, and c = 3 gives 234.
  while (g > kMaxStatGroups) {
    ++c;
    g = (rows + c - 1) / c;
  }
  t.groups = g;
  t.groupWidth = c * spacing;
  t.firstBoundary = t.rows.front().first - c * spacing / 2;
  t.lastBoundary = t.firstBoundary + c * g * spacing;
  return t;
}

}  // namespace

FrequencyTable BuildFrequencyTable(const Histogram& h, ValueScale scale) {
  FrequencyTable t;
  if (h.low >= h.high) return t;
  // A step below 1 would keep the loop below from advancing.
  const int step = std::max(scale.step, 1);
  for (int i = h.low; i <= h.high; i += step)
    t.rows.emplace_back(static_cast<Real>(i - h.offset) / scale.divisor,
                        h.counts[static_cast<std::size_t>(i)]);
  // Neighbouring rows lie this far apart in shown units: step 1 with divisor 2 gives rows 0.5
  // apart.
  return Group(std::move(t), step / scale.divisor);
}

FrequencyTable BuildLengthTable(const std::vector<std::int32_t>& counts, int low, int high) {
  FrequencyTable t;
  // Lengths beyond the end of counts still get a row, with frequency 0, so the table covers
  // low..high without gaps.
  for (int L = low; L <= high; ++L)
    t.rows.emplace_back(
        L, L < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(L)] : 0);
  if (t.rows.empty()) return t;
  return Group(std::move(t), 1);
}

std::string DataSummaryText(const std::string& statName, const std::vector<std::string>& titles,
                            const std::vector<bool>& integerColumns, int decimals,
                            const std::deque<SummaryRow>& rows) {
  // Bounded by both the titles and the cells a row has, so neither is read past its end.
  const std::size_t columns = std::min<std::size_t>(titles.size(), kSummaryCells);
  std::vector<int> width(columns);
  std::vector<std::vector<std::string>> cells;
  for (std::size_t c = 0; c < columns; ++c) width[c] = static_cast<int>(titles[c].size());
  // All cells are formatted before any line is written, because a column's width is known only
  // after its last row has been seen.
  for (const SummaryRow& r : rows) {
    std::vector<std::string> line;
    for (std::size_t c = 0; c < columns; ++c) {
      const bool integer = c < integerColumns.size() && integerColumns[c];
      line.push_back(integer ? FormatFixed(r.cells[c], 2, 0)
                             : FormatFixed(r.cells[c], decimals + 2, decimals));
      width[c] = std::max(width[c], static_cast<int>(line.back().size()));
    }
    cells.push_back(std::move(line));
  }
  for (int& w : width) w += 2;
  std::string text = statName + "\r\n";
  const auto addLine = [&](const std::vector<std::string>& entries) {
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) {
      std::string e = entries[c];
      PadLeft(width[c], e, ' ');
      line += e;
    }
    line += "\r\n";
    // The line is tested as a whole, so no row is cut in the middle.
    if (text.size() + line.size() > kTextLimit) return false;
    text += line;
    return true;
  };
  addLine(std::vector<std::string>(titles.begin(), titles.begin() + static_cast<long>(columns)));
  for (const auto& line : cells)
    if (!addLine(line)) break;  // the window holds no more: the oldest rows stay out
  return text;
}

std::string DetailsText(const std::string& rollsTitle, const std::string& haveTitle,
                        const TrialEngine& e) {
  std::string text = " " + rollsTitle + "   " + haveTitle + "\r\n\r\n";
  const int dice = e.detailDice;
  const long long last = std::min<long long>(e.detailSteps, kMaxTrialSteps);
  // The step log is read from index 1, the first roll. Each entry is subtracted from the number of
  // dice to get the count in the second column.
  for (long long i = 1; i <= last; ++i) {
    std::string roll = std::to_string(i);
    std::string have = std::to_string(dice - e.stepLog[static_cast<std::size_t>(i)]);
    // The widths repeat the blanks of the heading, one before the first title and three before the
    // second, so the numbers end under their titles.
    PadLeft(static_cast<int>(rollsTitle.size()) + 1, roll, ' ');
    PadLeft(static_cast<int>(haveTitle.size()) + 3, have, ' ');
    const std::string line = roll + have + "\r\n";
    if (text.size() + line.size() > kTextLimit) break;
    text += line;
  }
  return text;
}

std::string TranscriptText(const std::vector<Item>& items, int width, const std::string& letters,
                           const std::vector<std::size_t>& rowBreaks) {
  std::string text;
  std::size_t nextBreak = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (text.size() + 50 > kTextLimit) break;
    while (nextBreak < rowBreaks.size() && rowBreaks[nextBreak] < i) ++nextBreak;
    // nextBreak only moves forward, so rowBreaks must be in ascending order. An index listed twice
    // still starts just one new line.
    if (nextBreak < rowBreaks.size() && rowBreaks[nextBreak] == i) text += "\r\n";
    const Item& it = items[i];
    if (it.kind == kItemValue && it.a > 0) {
      std::string v = std::to_string(it.a);
      PadLeft(width, v, ' ');
      text += v;
    } else if (it.kind == kItemCoin) {
      // A coin index without a letter prints as a blank, which keeps the later coins in their
      // columns.
      text += it.a >= 0 && it.a < static_cast<int>(letters.size())
                  ? letters[static_cast<std::size_t>(it.a)]
                  : ' ';
      text += ' ';
    } else if (it.kind == kItemRoll) {
      text += std::to_string(it.a) + " " + std::to_string(it.b) + "\r\n";
    }
  }
  return text;
}

}  // namespace simcore
