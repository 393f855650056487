/*
 * Builds the plain-text report of a baccarat run, shoe by shoe. The constructor turns the chosen
 * options into layout flags; AddShoe plays a shoe with cards, AddResults reads a pasted result
 * text, and both append their sections to out_, add the shoe's numbers to run_ and, when totals
 * are wanted, store one event line in totalsText_. Finish comes after the last shoe, because it
 * prints those stored lines and sums before the closing settings and times. TakeText hands over
 * what has been written so far. The free functions format single coups and the dragon table, or
 * estimate the report's size.
 */
#include "cards/baccarat_report.h"

#include <algorithm>

#include "cards/report_text.h"
#include "cards/string_ids.h"
#include "cards/texts.h"
#include "core/strings.h"

namespace cards {

namespace {

using report::Dashes;
using report::Digits;
using report::HeaderLine;
using report::Left;
using report::Title;

// Event cells "count code;" of width d + 7, as many as fit after a prefix
// of the given width; continuation lines are indented to it. The trailing
// event is written after the cells, unpadded.
void AppendCells(std::string& out, const std::vector<std::string>& codes,
                 const std::vector<bool>& shown, const std::array<long long, bacevent::kSlots>& ev,
                 int d, int prefix, int trailing) {
  // A cell holds the count in d characters, a blank, the code and a semicolon, so w leaves 5
  // characters for the code and the gap after it.
  const int w = d + 7;
  const int perLine = std::max((kLineWidth - prefix) / w, 1);
  int inLine = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (!shown[i] || static_cast<int>(i) == trailing) continue;
    // The break is written just before a cell that needs a new line, not after a full one. Cells
    // that fill the line exactly therefore leave no empty indented line behind.
    if (inLine == perLine) {
      out += "\r\n";
      out.append(static_cast<std::size_t>(prefix), ' ');
      inLine = 0;
    }
    std::string cell = Left(ev[i], d) + " " + codes[i] + ";";
    out += WidenRight(cell, w);
    ++inLine;
  }
  if (trailing >= 0 && shown[static_cast<std::size_t>(trailing)])
    out += std::to_string(ev[static_cast<std::size_t>(trailing)]) + " " +
           codes[static_cast<std::size_t>(trailing)] + ";";
  out += "\r\n";
}

}  // namespace

long long BaccaratReportEstimate(int decks, int trackedSequences, int shoes) {
  // Adding 7 before dividing gives the sequences in fours, rounded up, plus one: 64 sequences give
  // 17, 5 give 3, none gives 1.
  const long long t = (trackedSequences + 7) / 4;
  // The part in brackets is the cost of one shoe; the totals are added once. For 8 decks, 64
  // sequences and 1 shoe: 6960 + 1360 + 6000 = 14320, plus 2400 + 1360 + 2500 = 6260, makes 20580.
  // The LL factor and the long long t keep the products out of int.
  return (decks * 870LL + t * 80 + 6000) * shoes +
         BaccaratTotalsEstimate(decks, trackedSequences, shoes);
}

long long BaccaratTotalsEstimate(int decks, int trackedSequences, int shoes) {
  const long long t = (trackedSequences + 7) / 4;
  return decks * 300LL + shoes * t * 80 + 2500;
}

// Writes a coup around a bar: the player's cards run outwards from it in reverse dealing order,
// the banker's follow it in dealing order. A blank stands in for a missing third player card. The
// code starts at column 13 and the margin mark at column 16, so coups printed side by side line
// up.
std::string CoupLine(int index, const Coup& c) {
  std::string line = Left(index, 3) + ". ";
  if (c.playerCards == 3)
    AppendCardText(line, c.player[2], 0, false);
  else
    line += ' ';
  AppendCardText(line, c.player[1], 0, false);
  AppendCardText(line, c.player[0], 0, false);
  line += '|';
  for (int i = 0; i < c.bankerCards; ++i)
    AppendCardText(line, c.banker[static_cast<std::size_t>(i)], 0, false);
  line = WidenRight(line, 13) + CoupCodeText(c.code);
  line = WidenRight(line, 16);
  // The mark follows the dragon bonus categories: 'n' for a natural win, '0' for a tie of
  // naturals, the digit for a win by 4 or more without a natural, '-' for the rest. A 9 to 2 win
  // with a third card shows 7; a 6 to 5 win shows '-'. Totals are single digits, so one character
  // is enough.
  const int m = c.Margin();
  if (c.natural)
    line += (c.result == 2 && c.playerTotal > 7 && c.bankerTotal > 7) ? '0' : 'n';
  else if (m < 4)
    line += '-';
  else
    line += static_cast<char>('0' + m);
  return line;
}

// Writes a coup as comma-separated fields: shoe, coup, letter, both totals, three player cards and
// three banker cards. A missing third card becomes '-', so the line keeps its 11 fields whether 4,
// 5 or 6 cards were dealt. The last field has no comma after it.
std::string CoupSummaryLine(int shoe, int index, const Coup& c) {
  std::string line = std::to_string(shoe) + "," + std::to_string(index) + "," + c.Letter() + "," +
                     std::to_string(c.playerTotal) + "," + std::to_string(c.bankerTotal) + ",";
  for (int i = 0; i < 3; ++i) {
    if (i < c.playerCards)
      AppendCardText(line, c.player[static_cast<std::size_t>(i)], ',', false);
    else
      line += "-,";
  }
  AppendCardText(line, c.banker[0], ',', false);
  AppendCardText(line, c.banker[1], ',', false);
  if (c.bankerCards == 3)
    AppendCardText(line, c.banker[2], 0, false);
  else
    line += '-';
  return line;
}

void AppendDragonTable(std::string& out, const DragonCounters& player, const DragonCounters& banker,
                       const DragonPayoffs& payoffs) {
  Title(out, '-', Text(kStrDragonBonus));
  // Rows: margins 9..4, natural win, natural tie, loss, total.
  std::vector<std::string> labels;
  // Runs parallel to labels: entry r is the index into the counters and payoffs for row r. The two
  // must be extended together. 0 is not a payoff category here but marks the total row.
  std::vector<int> category;
  for (int m = 9; m >= 4; --m) {
    labels.push_back(Text(kStrMargin) + " " + std::to_string(m));
    category.push_back(m);
  }
  labels.push_back(Text(kStrLetterW) + " " + Text(kStrNatural));
  category.push_back(3);
  labels.push_back(Text(kStrLetterT) + " " + Text(kStrNatural));
  category.push_back(2);
  labels.push_back(Text(kStrLoss));
  category.push_back(1);
  labels.push_back(Text(kStrTotal));
  category.push_back(0);
  // Formats one side as lines of equal width. All cells are built first, since the column widths
  // depend on the largest number in each column, the totals included.
  auto block = [&](const DragonCounters& d) {
    std::vector<std::array<std::string, 4>> rows;
    rows.push_back({"event", "payoff", Text(kStrFreq), "return"});
    long long count = 0, ret = 0;
    for (std::size_t r = 0; r < labels.size(); ++r) {
      const int cat = category[r];
      // The total row prints the sums gathered so far, so it has to stay last in the list.
      if (cat == 0) {
        rows.push_back({labels[r], "", std::to_string(count), std::to_string(ret)});
      } else {
        const long long n = d[static_cast<std::size_t>(cat)];
        const long long p = payoffs[static_cast<std::size_t>(cat)];
        count += n;
        // A category's return is its count times its payoff: 12 wins at a payoff of 4 add 48. A
        // negative payoff lowers the sum.
        ret += n * p;
        rows.push_back({labels[r], std::to_string(p), std::to_string(n), std::to_string(n * p)});
      }
    }
    std::array<std::size_t, 4> width{};
    for (const auto& row : rows)
      for (std::size_t k = 0; k < 4; ++k) width[k] = std::max(width[k], row[k].size());
    std::vector<std::string> lines;
    for (const auto& row : rows) {
      std::string line = WidenRight(row[0], static_cast<int>(width[0]));
      for (std::size_t k = 1; k < 4; ++k)
        line += "  " + WidenLeft(row[k], static_cast<int>(width[k]));
      lines.push_back(line);
    }
    return lines;
  };
  const std::vector<std::string> left = block(player), right = block(banker);
  // The lines of a block are equally long, so the first one gives the width for the whole left
  // side; 4 blanks separate the two tables. Both blocks come from the same labels and so have the
  // same number of rows.
  const int leftWidth = static_cast<int>(left[0].size()) + 4;
  out += WidenRight(Text(kStrPlayer), leftWidth) + Text(kStrBanker) + "\r\n";
  for (std::size_t r = 0; r < left.size(); ++r)
    out += WidenRight(left[r], leftWidth) + right[r] + "\r\n";
}

BaccaratReport::BaccaratReport(const BaccaratReportOptions& options, int shoes)
    : options_(options), shoes_(std::max(shoes, 1)) {
  // One more than the digits of the shoe count, so that the prefixes of the totals lines align: 1
  // to 9 shoes give 2, 10 to 99 give 3, 100 give 4, 10000 and up give 6.
  numberWidth_ = shoes_ > 9 ? 3 : 2;
  if (shoes_ >= 100) ++numberWidth_;
  if (shoes_ >= 1000) ++numberWidth_;
  if (shoes_ >= 10000) ++numberWidth_;
  totals_ = Item(bacitem::kTotals) && shoes_ > 1;
  if (shoes_ > 1 && Item(bacitem::kPbtSummary)) {
    // When the coup summary is the sole choice among the items from kStreakFreq to kTotals, the
    // output is reduced to bare comma-separated lines without headings. Totals being chosen rules
    // this out, so summaryOnly_ and totals_ are not both set here. Chosen events do not prevent
    // it.
    summaryOnly_ = true;
    for (int i = bacitem::kStreakFreq; i <= bacitem::kTotals; ++i)
      if (i != bacitem::kPbtSummary && Item(i)) summaryOnly_ = false;
  }
  shown_.assign(bacevent::kCount, false);
  // The event codes serve directly as item numbers, so bacevent values below kCount must keep
  // matching the option items.
  for (int i = 0; i < bacevent::kCount; ++i) shown_[static_cast<std::size_t>(i)] = Item(i);
}

// Swapping with a new string leaves out_ empty, so a long report can be fetched in pieces between
// shoes. The sums and the stored totals lines are not touched.
std::string BaccaratReport::TakeText() {
  std::string t;
  t.swap(out_);
  return t;
}

// A negative k writes a titled block; otherwise the cells follow a prefix with shoe number k and
// the title is ignored.
void BaccaratReport::AppendEvents(std::string& out,
                                  const std::array<long long, bacevent::kSlots>& ev, int k,
                                  const std::string& title) {
  // The count under G sets the width for all cells: 999 gives 3 characters, 1000 gives 4.
  const int d = ev[bacevent::G] >= 1000 ? 4 : 3;
  if (k < 0) {
    Title(out, '-', title);
    AppendCells(out, BaccaratEventCodes(), shown_, ev, d, 0, bacevent::C);
  } else {
    const std::string prefix = Text(kStrShoe) + Left(k, numberWidth_) + ":  ";
    out += prefix;
    AppendCells(out, BaccaratEventCodes(), shown_, ev, d, static_cast<int>(prefix.size()),
                bacevent::C);
  }
}

void BaccaratReport::AppendStreakFrequencies(std::string& out, const RunCounts& runs,
                                             long long streaks, bool withLists) {
  Title(out, '-',
        Text(kStrFrequencies) + " [" + std::to_string(streaks) + " " + Text(kStrStreaks) + "]");
  const std::string labels[3] = {Text(kStrLength), Text(kStrPlayer), Text(kStrBanker)};
  std::size_t labelWidth = 0;
  for (const auto& l : labels) labelWidth = std::max(labelWidth, l.size());
  labelWidth += 2;
  // The table runs to the longer of the two sides. With no P or B run it is 0 and the loop below
  // writes no rows.
  const int longest = std::max(runs.longest[kRunP], runs.longest[kRunB]);
  auto count = [&](int type, int n) -> long long {
    const auto& c = runs.counts[static_cast<std::size_t>(type)];
    // Each type's counts reach only to its own longest run, so lengths beyond that read as 0
    // instead of past the end.
    return static_cast<std::size_t>(n) < c.size() ? c[static_cast<std::size_t>(n)] : 0;
  };
  // The column width comes from the counts of length 1: up to 999 gives 4, 1234 gives 5.
  const int w = std::max(4, 1 + Digits(std::max(count(kRunP, 1), count(kRunB, 1))));
  const int perBlock = std::max((kLineWidth - static_cast<int>(labelWidth)) / w, 1);
  // Lengths that do not fit on one line continue in a further block of three rows, with a rule
  // between blocks. perBlock is at least 1, so the loop advances.
  for (int first = 1; first <= longest; first += perBlock) {
    if (first > 1) {
      out.append(labelWidth, ' ');
      out.append(static_cast<std::size_t>(kLineWidth) - labelWidth, '-');
      out += "\r\n";
    }
    const int last = std::min(longest, first + perBlock - 1);
    for (int row = 0; row < 3; ++row) {
      out += WidenRight(labels[row], static_cast<int>(labelWidth));
      for (int n = first; n <= last; ++n)
        out += Left(row == 0 ? n : count(row == 1 ? kRunP : kRunB, n), w);
      out += "\r\n";
    }
  }
  // Finish passes false for the run's sums; the lists are written for single shoes.
  if (!withLists) return;
  Title(out, '-', Text(kStrStreaks) + " [" + Text(kStrLength) + "]");
  const int indent = static_cast<int>(labelWidth);
  AppendWrappedAtCommas(out, WidenRight(labels[1], indent) + runs.pLengths, indent);
  AppendWrappedAtCommas(out, WidenRight(labels[1], indent) + runs.pMarks, indent);
  Dashes(out);
  AppendWrappedAtCommas(out, WidenRight(labels[2], indent) + runs.bLengths, indent);
  AppendWrappedAtCommas(out, WidenRight(labels[2], indent) + runs.bMarks, indent);
}

void BaccaratReport::AppendIntervalFrequencies(std::string& out, const IntervalCounts& iv,
                                               bool ties) {
  Title(out, '-', Text(kStrFrequencies) + " [" + Text(kStrIntervals) + "]");
  const int kinds = ties ? 3 : 2;
  int longest = 0;
  for (int k = 0; k < kinds; ++k)
    longest = std::max(longest, iv.longest[static_cast<std::size_t>(k)]);
  // Without any interval the title stands alone; this also keeps the layout below from working
  // with zero rows.
  if (longest == 0) return;
  auto count = [&](int k, int gap) -> long long {
    const auto& c = iv.counts[static_cast<std::size_t>(k)];
    return static_cast<std::size_t>(gap) < c.size() ? c[static_cast<std::size_t>(gap)] : 0;
  };
  const int gapWidth = Digits(longest);
  std::array<int, 3> width{};
  int entryWidth = gapWidth;
  for (int k = 0; k < kinds; ++k) {
    long long largest = 0;
    for (int g = 1; g <= longest; ++g) largest = std::max(largest, count(k, g));
    // Two extra characters separate a column from the one before it. The largest count over all
    // gaps sets the width, so the columns stay straight.
    width[static_cast<std::size_t>(k)] = Digits(largest) + 2;
    entryWidth += width[static_cast<std::size_t>(k)];
  }
  int groups;
  if (longest <= 13) {
    groups = 2;
  } else if (longest <= 15) {
    groups = 3;
  } else {
    // n groups take n entries and n - 1 gaps of 4, hence the 4 added on both sides of the
    // division. With longest 16 and room for 7 groups, 3 rows would fill only 6 of them, so the
    // loop stops at 6.
    groups = std::max(1, (kLineWidth + 4) / (entryWidth + 4));
    // Fewer groups while the last one would be empty.
    while (groups > 1 && (longest + groups - 1) / groups * (groups - 1) >= longest) --groups;
  }
  const int rows = (longest + groups - 1) / groups;
  const char* letters[3] = {"P", "B", "T"};
  std::string header;
  // The fixed two groups can leave the second one empty: with longest 1 there is one row, and the
  // test drops the second heading.
  for (int gr = 0; gr < groups && gr * rows < longest; ++gr) {
    if (gr > 0) header += "    ";
    header += WidenLeft(Text(kStrLetterL), gapWidth);
    for (int k = 0; k < kinds; ++k)
      header += WidenLeft(letters[k], width[static_cast<std::size_t>(k)]);
  }
  out += header + "\r\n";
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int gr = 0; gr < groups; ++gr) {
      // Gaps run down the rows first, then across the groups. With longest 7 in 2 groups there are
      // 4 rows: the first shows 1 and 5, the fourth shows 4 alone because 8 is past the end.
      const int gap = gr * rows + r + 1;
      if (gap > longest) break;
      if (gr > 0) line += "    ";
      line += Left(gap, gapWidth);
      for (int k = 0; k < kinds; ++k)
        line += Left(count(k, gap), width[static_cast<std::size_t>(k)]);
    }
    out += line + "\r\n";
  }
}

void BaccaratReport::AppendIntervals(std::string& out, const BaccaratShoe& s) {
  Title(out, '-', Text(kStrIntervals));
  // The tie list is left out for a shoe without ties, and its label then does not widen the column
  // either.
  const bool ties = !s.noTies();
  const std::string labels[3] = {Text(kStrPlayer), Text(kStrBanker), Text(kStrTie)};
  std::size_t w = 0;
  for (int k = 0; k < (ties ? 3 : 2); ++k) w = std::max(w, labels[k].size());
  w += 2;
  for (int k = 0; k < (ties ? 3 : 2); ++k)
    AppendWrappedAtCommas(
        out,
        WidenRight(labels[k], static_cast<int>(w)) + s.intervals.lists[static_cast<std::size_t>(k)],
        static_cast<int>(w));
}

void BaccaratReport::AppendSequenceCounts(std::string& out, const std::vector<long long>& counts) {
  Title(out, '-', Text(kStrFrequencies) + " [" + Text(kStrSequences) + "]");
  const auto& seqs = options_.trackedSequences;
  long long largest = 0;
  std::size_t longest = 0;
  // Stops at the shorter of the two lists, as a count is printed with the sequence at the same
  // position.
  for (std::size_t i = 0; i < seqs.size() && i < counts.size(); ++i) {
    largest = std::max(largest, counts[i]);
    longest = std::max(longest, seqs[i].size());
  }
  const int d = Digits(largest);
  // The 3 covers the blank between count and sequence and two blanks after the longest sequence.
  const int w = d + static_cast<int>(longest) + 3;
  const int perLine = std::max(kLineWidth / w, 1);
  int inLine = 0;
  for (std::size_t i = 0; i < seqs.size() && i < counts.size(); ++i) {
    out += WidenRight(Left(counts[i], d) + " " + seqs[i], w);
    if (++inLine == perLine) {
      out += "\r\n";
      inLine = 0;
    }
  }
  // Full lines were already ended in the loop, so only a partly filled one is closed here.
  if (inLine > 0) out += "\r\n";
}

void BaccaratReport::AppendPatternBlocks(const BaccaratShoe& s) {
  if (Item(bacitem::kStreakFreq))
    AppendStreakFrequencies(out_, s.runs, static_cast<long long>(s.streaks.size()), true);
  if (Item(bacitem::kStreaks)) AppendStreaks(out_, s.streaks);
  if (Item(bacitem::kIntervalFreq)) AppendIntervalFrequencies(out_, s.intervals, !s.noTies());
  if (Item(bacitem::kIntervals)) AppendIntervals(out_, s);
  if (Item(bacitem::kSequences)) AppendSequenceCounts(out_, s.sequenceCounts);
}

// Plays shoe number k and writes the chosen sections in a fixed order. The reference returned is
// to last_, which the next AddShoe or AddResults overwrites.
const BaccaratShoe& BaccaratReport::AddShoe(const Shoe& shoe, int k) {
  last_ = PlayBaccaratShoe(shoe, options_.rules, options_.trackedSequences);
  const BaccaratShoe& s = last_;
  const std::string t = TextNumber(kStrShoe, k);
  // Counts the stored coups, which relies on the PlayBaccaratShoe form that keeps them all and not
  // just the last.
  const long long games = static_cast<long long>(s.coups.size());
  const std::string r = std::to_string(games) + " " + Text(kStrGames);
  if (Item(bacitem::kShoe)) {
    Title(out_, '=', t);
    WriteShoeText(out_, shoe, kLineWidth, s.burned, s.lastCard, s.cut);
  } else if (!summaryOnly_) {
    out_ += HeaderLine(t, ShoeSketch(shoe, s.burned, 14, 4), r);
  }
  if (Item(bacitem::kGames)) {
    if (Item(bacitem::kShoe))
      Title(out_, '-', r);
    else
      Dashes(out_);
    const int columns = std::max(options_.gamesColumns, 1);
    // Rounded up, so coups are numbered down the columns: 70 games in 3 columns make 24 rows, and
    // the first row shows coups 1, 25 and 49. The last column may be shorter.
    const long long rows = (games + columns - 1) / columns;
    for (long long row = 0; row < rows; ++row) {
      std::string line = " ";
      for (long long e = row; e < games; e += rows) {
        if (e != row) line += "  ";
        line += CoupLine(static_cast<int>(e + 1), s.coups[static_cast<std::size_t>(e)]);
      }
      out_ += line + "\r\n";
    }
  }
  if (!summaryOnly_) AppendEvents(out_, s.events, -1, Text(kStrSummary) + " [" + r + "]");
  if (Item(bacitem::kPbtString)) {
    Dashes(out_);
    std::string text = s.withTies;
    if (options_.commas) {
      text.clear();
      for (const char c : s.withTies) {
        if (!text.empty()) text += ',';
        text += c;
      }
    }
    AppendWrapped(out_, text);
  }
  if (Item(bacitem::kPbtSummary)) {
    if (!summaryOnly_) Dashes(out_);
    for (std::size_t i = 0; i < s.coups.size(); ++i)
      out_ += CoupSummaryLine(k, static_cast<int>(i + 1), s.coups[i]) + "\r\n";
  }
  if (!summaryOnly_) {
    AppendPatternBlocks(s);
    if (Item(bacitem::kDragon))
      AppendDragonTable(out_, s.playerDragon, s.bankerDragon, options_.payoffs);
    out_ += "\r\n";
  }
  // The shoe's line for the totals section is formatted now, because last_ keeps only the latest
  // shoe and Finish could not rebuild it.
  if (totals_) AppendEvents(totalsText_, s.events, k, {});
  run_.Add(s);
  return last_;
}

const BaccaratShoe& BaccaratReport::AddResults(std::string_view results, int k) {
  // The first pasted result switches the whole report over, and nothing switches it back: later
  // events are limited to these four, and Finish leaves out the dragon table, decks, marker and
  // seed. Summary-only output is turned off because its lines need coups with cards.
  if (!results_) {
    // Only P, B, T and G have values without cards.
    results_ = true;
    shown_.assign(bacevent::kCount, false);
    for (const int e : {bacevent::P, bacevent::B, bacevent::T, bacevent::G})
      shown_[static_cast<std::size_t>(e)] = true;
    totals_ = Item(bacitem::kTotals) && shoes_ > 1;
    summaryOnly_ = false;
  }
  last_ = LoadPBT(results, options_.trackedSequences);
  const BaccaratShoe& s = last_;
  // A pasted text has no coups, so the games are counted from the codes.
  const std::string r = std::to_string(s.codes.size()) + " " + Text(kStrGames);
  Title(out_, '=', Text(kStrSummary) + " " + std::to_string(k) + " ==== [" + r + "]");
  AppendWrapped(out_, s.withTies);
  AppendEvents(out_, s.events, -1, Text(kStrSummary) + " [" + r + "]");
  AppendPatternBlocks(s);
  out_ += "\r\n";
  if (totals_) AppendEvents(totalsText_, s.events, k, {});
  run_.Add(s);
  return last_;
}

void BaccaratReport::Finish(std::string_view startClock, std::string_view endClock,
                            int startHundredths, int endHundredths, long long seed) {
  if (totals_) {
    // Uses the shoes really added, which may be fewer than the number announced to the
    // constructor.
    const long long n = run_.shoes;
    const std::string title =
        results_ ? Text(kStrSummary) + " [" + std::to_string(n) + " PBT " + Text(kStrResults) + "] "
                 : Text(kStrSummary) + " [" + std::to_string(n) + " " + Text(kStrShoes) + "]";
    Title(out_, '=', title);
    out_ += totalsText_;
    EventTable table;
    table.codes = BaccaratEventCodes();
    table.shown = shown_;
    table.trailingEvent = bacevent::C;
    // Copies the events below kCount; the slots after them are extra counters without a code in
    // the table.
    std::vector<long long> totals(run_.events.begin(), run_.events.begin() + bacevent::kCount);
    AppendEventSummary(out_, table, totals, static_cast<int>(n));
    if (Item(bacitem::kStreakFreq)) AppendStreakFrequencies(out_, run_.runs, run_.streaks, false);
    if (Item(bacitem::kIntervalFreq))
      AppendIntervalFrequencies(out_, run_.intervals, run_.events[bacevent::T] > 0);
    if (Item(bacitem::kSequences)) AppendSequenceCounts(out_, run_.sequenceCounts);
    if (!results_ && Item(bacitem::kDragon))
      AppendDragonTable(out_, run_.playerDragon, run_.bankerDragon, options_.payoffs);
    out_ += "\r\n";
  }
  AppendTitleLine(out_, '=', kLineWidth, nullptr);
  if (!results_) {
    out_ += Text(kStrDecks) + ": " + std::to_string(options_.rules.decks) + "\r\n";
    out_ += Text(kStrShuffleMarker) + ": " + std::to_string(options_.rules.shuffleMarker) + "\r\n";
  }
  out_ += TimeLine(startClock, endClock, startHundredths, endHundredths) + "\r\n";
  if (!results_) out_ += SeedLine(seed) + "\r\n";
  summaryOnly_ = false;
}

}  // namespace cards
