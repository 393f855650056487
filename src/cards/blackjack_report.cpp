/*
 * Builds the plain-text report of a series of blackjack shoes and counts the streaks and intervals
 * behind its tables. The constructor fixes the widths and clears the table's run; AddShoe then
 * plays one shoe, appends the sections the display items select and adds the shoe's counts to the
 * run sums. Finish comes after the last shoe, since it prints those sums before the settings,
 * clock and seed lines. Text gathers in out_ until TakeText hands it over. The streak and interval
 * functions also work alone on a shoe's letters, where E stands with the wins and B and S with the
 * losses.
 */
#include "cards/blackjack_report.h"

#include <algorithm>
#include <array>

#include "cards/report_text.h"
#include "cards/string_ids.h"
#include "cards/texts.h"
#include "core/numbers.h"
#include "core/strings.h"

namespace cards {

namespace {

using report::Dashes;
using report::Digits;
using report::HeaderLine;
using report::Left;
using report::Title;

// An index outside the table, negative ones included, reads as 0, so the printing loops can run to
// a common longest length over tables of different sizes.
long long At(const std::vector<long long>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0;
}

// Grows the sum when the addend is longer and never shrinks it; entries beyond the end of from
// stay as they were.
void AddInto(std::vector<long long>& to, const std::vector<long long>& from) {
  if (to.size() < from.size()) to.resize(from.size());
  for (std::size_t i = 0; i < from.size(); ++i) to[i] += from[i];
}

// The highest index with a count other than 0. Entry 0 is not looked at, and an empty or all-zero
// table gives 0. The test comes before the decrement, so i runs from size - 1 down to 1.
int Longest(const std::vector<long long>& v) {
  for (std::size_t i = v.size(); i-- > 1;)
    if (v[i] != 0) return static_cast<int>(i);
  return 0;
}

// The dealer's outcomes as they stand in dealerCodes: '-' is the U column, and 17 to 21 are known
// by their last digit, so '0' is 20 and '1' is 21. The order must match the names in
// AppendDealerIntervalFrequencies and the indices in AddShoe's list of lines.
const char kDealerColumnCodes[8] = {'B', 'N', '-', '7', '8', '9', '0', '1'};

// Gap counts of each dealer code, in the column order B, N, U, 17..21.
std::array<std::vector<long long>, 8> DealerGaps(const std::string& codes,
                                                 std::array<std::string, 8>* lists = nullptr) {
  std::array<std::vector<long long>, 8> gaps;
  for (std::size_t k = 0; k < 8; ++k) {
    std::string list;
    std::vector<int> counts;
    // One pass over the codes yields both the printable list and the counts; the list is kept only
    // if the caller passed room for it.
    ListIntervals(list, counts, codes, kDealerColumnCodes[k]);
    gaps[k].assign(counts.begin(), counts.end());
    if (lists) (*lists)[k] = list;
  }
  return gaps;
}

// The seat's letters with wins, losses and ties as W, L and T.
std::string PlainLetters(std::string_view letters) {
  // Works on a copy, one letter for one letter, so positions and length still match the original
  // letters and their marks. Letters not named here pass through unchanged.
  std::string s(letters);
  for (char& c : s) {
    if (c == 'E')
      c = 'W';
    else if (c == 'B' || c == 'S')
      c = 'L';
  }
  return s;
}

}  // namespace

// Turns the display items into one flag per event code. One item can switch a whole group, as item
// 10 does for SP and its win, loss and tie counts. An event named in no group below stays hidden.
std::vector<bool> BlackjackShownEvents(const DisplayItems& items) {
  using namespace bjevent;
  std::vector<bool> shown(kCount, false);
  auto show = [&](int item, std::initializer_list<int> events) {
    for (const int e : events)
      shown[static_cast<std::size_t>(e)] = items[static_cast<std::size_t>(item)];
  };
  show(0, {N});
  show(1, {B});
  show(2, {DC, D17, D18, D19, D20, D21, U});
  show(3, {R});
  show(4, {W});
  show(5, {L});
  show(6, {PB});
  show(7, {T});
  show(8, {PN});
  show(9, {PP});
  show(10, {SP, SPW, SPL, SPT});
  show(11, {D, DW, DL, DT});
  show(12, {I, IPlus, IMinus, E});
  show(13, {C});
  show(19, {A});
  show(28, {S});
  return shown;
}

// The long long literals and the cast keep the arithmetic in 64 bits. For 10 shoes, 8 decks and 7
// players: 8 * 60 + 7 * 4680 + 13676 = 46916 per shoe, 469160 in all.
long long BlackjackReportEstimate(int shoes, int decks, int players) {
  return static_cast<long long>(shoes) * (decks * 60LL + players * 4680LL + 13676);
}

// Merges counts and longest runs only. The length and mark texts are left alone, which is why run
// totals are printed without lists.
void SeatStreaks::Add(const SeatStreaks& o) {
  for (std::size_t k = 0; k < 3; ++k) {
    AddInto(counts[k], o.counts[k]);
    longest[k] = std::max(longest[k], o.longest[k]);
  }
}

// Asks for the texts as well, as AddShoe prints them with the shoe's frequencies.
SeatStreaks ComputeSeatStreaks(std::string_view letters) {
  SeatStreaks s;
  ComputeSeatStreaks(letters, s, true);
  return s;
}

namespace {
// A letter's side: 0 a win (W, E), 1 a loss (L, B, S and any other), 2 a tie.
constexpr std::array<unsigned char, 256> kStreakSide = [] {
  // Filled with 1 first, so a letter without an entry of its own falls to the loss side, the same
  // choice the branching loop in ComputeSeatStreaks makes.
  std::array<unsigned char, 256> t{};
  t.fill(1);
  t['W'] = t['E'] = 0;
  t['T'] = 2;
  return t;
}();

// Adds each side's runs in letters to count[side][length], without a branch
// on the letters: a letter that ends no run counts a run of length 0, in an
// entry given 0 at the end. No run is longer than the letters, so each
// count needs room for letters.size() + 1 entries. Gives each side's
// longest run up to that size among the counts.
std::array<std::size_t, 3> TallyStreakRuns(std::string_view letters,
                                           const std::array<long long*, 3>& count) {
  const std::size_t n = letters.size();
  // The open run of each side. Traced on WTWL: the tie leaves the win run at 1, the second W
  // counts a tie run of 1 and makes the win run 2, L counts that win run of 2, and the loss run of
  // 1 is still open at the end.
  std::array<std::size_t, 3> run{};
  for (const char letter : letters) {
    const unsigned side = kStreakSide[static_cast<unsigned char>(letter)];
    // tie and ends are 0 or 1 and serve as factors: multiplying by them either keeps a value or
    // makes it 0, in place of a branch.
    const std::size_t tie = side == 2;
    const std::size_t ends = 1 - tie;
    // A win or a loss ends the other side's run and the ties' run.
    const std::size_t other = side ^ 1 ^ tie;  // a tie: a side it leaves alone
    // For a win or loss this counts the opposite side's open run, at entry 0 if there is none. For
    // a tie, other is 2 and ends is 0, so 0 is added to entry 0 and the next line multiplies by 1.
    count[other][run[other] * ends] += static_cast<long long>(ends);
    run[other] *= tie;
    // A win or loss closes the open tie run. The count has to precede the next line, which sets
    // the run back to 0.
    count[2][run[2] * ends] += static_cast<long long>(ends);
    run[2] = (run[2] + 1) * tie;
    // For a tie the index is 0 but the amount added is 0 too, so a tie neither extends nor breaks
    // a win or loss run.
    run[side & 1] += ends;
  }
  std::array<std::size_t, 3> longest{};
  for (std::size_t k = 0; k < 3; ++k) {
    // The runs still open at the last letter are counted here, as no later letter closes them.
    // Sides without an open run add to entry 0, which the next line clears.
    ++count[k][run[k]];
    count[k][0] = 0;
    // Searches down from the largest length possible. When count already holds sums of earlier
    // shoes, the result may be a run from one of those.
    longest[k] = n;
    while (longest[k] > 0 && count[k][longest[k]] == 0) --longest[k];
  }
  return longest;
}

// The counts alone, cut to the longest run.
void CountSeatStreaks(std::string_view letters, SeatStreaks& s) {
  std::array<long long*, 3> count;
  for (std::size_t k = 0; k < 3; ++k) {
    s.counts[k].assign(letters.size() + 1, 0);
    count[k] = s.counts[k].data();
  }
  const std::array<std::size_t, 3> longest = TallyStreakRuns(letters, count);
  for (std::size_t k = 0; k < 3; ++k) {
    s.longest[k] = static_cast<int>(longest[k]);
    // A side without runs ends with an empty table, not one holding a lone 0, just as in the path
    // that also builds the texts.
    if (longest[k] == 0)
      s.counts[k].clear();
    else
      s.counts[k].resize(longest[k] + 1);
  }
}
}  // namespace

// Adds one shoe's runs straight into running sums, with no SeatStreaks of its own for the shoe.
// The text lists of s are not touched.
void AddSeatStreakCounts(std::string_view letters, SeatStreaks& s) {
  std::array<long long*, 3> count;
  std::array<std::size_t, 3> had;
  for (std::size_t k = 0; k < 3; ++k) {
    had[k] = s.counts[k].size();
    // The tables must have their final room before the pointers are taken, because resize can move
    // the data.
    if (had[k] < letters.size() + 1) s.counts[k].resize(letters.size() + 1);
    count[k] = s.counts[k].data();
  }
  // In sums entry 0 holds 0, and is given 0 back.
  const std::array<std::size_t, 3> longest = TallyStreakRuns(letters, count);
  for (std::size_t k = 0; k < 3; ++k) {
    s.longest[k] = std::max(s.longest[k], static_cast<int>(longest[k]));
    // Drops the zero entries that were added only as working room, but never goes below the size
    // the table had. No count is lost: entries above longest[k] are either zero or lie within the
    // old size.
    s.counts[k].resize(std::max(had[k], longest[k] == 0 ? 0 : longest[k] + 1));
  }
}

// Refills s from scratch. Without texts the branch-free count does the work and the four strings
// stay empty; with texts each run is also appended to the lists as it ends, in the order of play.
void ComputeSeatStreaks(std::string_view letters, SeatStreaks& s, bool texts) {
  for (std::string* t : {&s.winLengths, &s.winMarks, &s.lossLengths, &s.lossMarks}) t->clear();
  if (!texts) {
    CountSeatStreaks(letters, s);
    return;
  }
  for (auto& c : s.counts) c.clear();
  s.longest.fill(0);
  int run[3] = {0, 0, 0};
  // Closes side k's open run: counts it, updates the longest and, for wins and losses, appends to
  // the lists. Tie runs are counted but have no list. An open run of 0 is ignored, so it can be
  // called for a side that has none.
  auto end = [&](int k) {
    const int m = run[k];
    if (m == 0) return;
    auto& c = s.counts[static_cast<std::size_t>(k)];
    if (c.size() <= static_cast<std::size_t>(m)) c.resize(static_cast<std::size_t>(m) + 1);
    ++c[static_cast<std::size_t>(m)];
    s.longest[static_cast<std::size_t>(k)] = std::max(s.longest[static_cast<std::size_t>(k)], m);
    if (!texts) {
    } else if (k == 0) {
      AppendListNumber(s.winLengths, m);
      AppendListRunMark(s.winMarks, m);
    } else if (k == 1) {
      AppendListNumber(s.lossLengths, m);
      AppendListRunMark(s.lossMarks, m);
    }
    run[k] = 0;
  };
  for (const char letter : letters) {
    // E counts as W; B, S and L as L.
    if (letter == 'T') {
      ++run[2];
    } else {
      const int k = letter == 'W' || letter == 'E' ? 0 : 1;
      // The other side's run and the ties' run must close before this one grows. The side's own
      // run is left open across ties, so W T W is a win run of 2.
      end(1 - k);
      end(2);
      ++run[k];
    }
  }
  // Closes what the last letter left open. At most one of the win and loss runs can be open here.
  end(0);
  end(1);
  end(2);
}

// Splits the letters into printable streaks. The side is judged on the plain letters but the
// original ones are shown: TWTEL gives "W T E" and "L". Ties before the first win or loss are
// dropped, and a tie between two streaks stays with the earlier one. If marks is shorter than
// letters, the rest count as unmarked.
std::vector<std::string> SeatStreakTexts(std::string_view letters, std::string_view marks) {
  std::vector<std::string> streaks;
  std::string current;
  int side = -1;
  const std::string plain = PlainLetters(letters);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    std::string item(1, letters[i]);
    if (i < marks.size() && marks[i] == '*') item += '*';
    const char p = plain[i];
    if (p == 'T') {
      if (side >= 0) current += " " + item;
      continue;
    }
    const int thisSide = p == 'W' ? 0 : 1;
    // The number of streaks therefore equals the win and loss runs that ComputeSeatStreaks counts
    // for the same letters.
    if (side >= 0 && thisSide != side) {
      streaks.push_back(current);
      current.clear();
    }
    if (!current.empty()) current += ' ';
    current += item;
    side = thisSide;
  }
  if (side >= 0) streaks.push_back(current);
  return streaks;
}

// Writes text in lines of at most 71 characters, each after the first indented by 5. If the cut
// would fall inside a bracketed group, the line ends before its opening bracket. Empty text still
// gives a line break.
void AppendWrappedAtParenthesis(std::string& out, std::string_view text) {
  constexpr std::size_t kCut = 71;
  bool first = true;
  while (true) {
    if (!first) out += "     ";
    if (text.size() <= kCut) {
      out.append(text);
      out += "\r\n";
      return;
    }
    std::size_t cut = kCut;
    const std::size_t open = text.substr(0, kCut).find_last_of("([");
    // A bracket at position 0 cannot be the cut: nothing would be removed from text and the loop
    // would not end. A group too long for one line is thus split at 71.
    if (open != std::string_view::npos && open > 0) {
      const char close = text[open] == '(' ? ')' : ']';
      if (text.substr(open, kCut - open).find(close) == std::string_view::npos) cut = open;
    }
    out.append(text.substr(0, cut));
    out += "\r\n";
    text.remove_prefix(cut);
    first = false;
  }
}

BlackjackReport::BlackjackReport(const BlackjackRules& rules, const DisplayItems& items, int shoes)
    : table_(rules), items_(items), shoes_(std::max(shoes, 1)) {
  shown_ = BlackjackShownEvents(items_);
  // One more than the digits of the shoe count: 2 for up to 9 shoes, 3 for 10 to 99, up to 6 from
  // 10000 on.
  numberWidth_ = shoes_ > 9 ? 3 : 2;
  if (shoes_ >= 100) ++numberWidth_;
  if (shoes_ >= 1000) ++numberWidth_;
  if (shoes_ >= 10000) ++numberWidth_;
  // With a single shoe the totals would only repeat its own section, so they are left out.
  totals_ = Item(bjitem::kTotals) && shoes_ > 1;
  table_.ClearRun();
}

// Swapping leaves out_ empty, so each call returns only what was added since the one before and a
// long report can be taken in pieces.
std::string BlackjackReport::TakeText() {
  std::string t;
  t.swap(out_);
  return t;
}

// A tracked player below 0 falls back to the first seat, so the result can index the seat arrays.
int BlackjackReport::TrackedSeat() const {
  return std::max(table_.Rules().trackedPlayer, 0);
}

std::string BlackjackReport::SeatName() const {
  return Text(kStrPlayer) + " " + std::to_string(TrackedSeat() + 1);
}

// Lists the shown event counts of the last shoe played. A negative k puts a titled section into
// the report; otherwise a line starting with the shoe's number is written, as used for the totals.
// codes, shown_ and the event counts share one index.
void BlackjackReport::AppendShoeEvents(std::string& out, int k, int rounds) {
  const auto& ev = table_.LastShoe().events;
  const int d = rounds >= 100 ? 3 : 2;
  const int w = d + 7;
  int prefix = 0;
  if (k < 0) {
    Title(out, '-',
          Text(kStrSummary) + " [" + std::to_string(rounds) + " " + Text(kStrRounds) + "]");
  } else {
    const std::string p = Text(kStrShoe) + Left(k, numberWidth_) + ":  ";
    out += p;
    prefix = static_cast<int>(p.size());
  }
  // At least one entry goes on a line, however little room the prefix leaves.
  const int perLine = std::max((kLineWidth - prefix) / w, 1);
  int inLine = 0;
  const auto& codes = BlackjackEventCodes();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (!shown_[i]) continue;
    if (inLine == perLine) {
      out += "\r\n";
      // Continuation lines are indented by the width of the shoe prefix, so their entries line up
      // under the first line's.
      out.append(static_cast<std::size_t>(prefix), ' ');
      inLine = 0;
    }
    const bool unpadded = i == bjevent::A || i == bjevent::C;
    const std::string count = unpadded ? std::to_string(ev[i]) : Left(ev[i], d);
    out += WidenRight(count + " " + codes[i] + ";", w);
    ++inLine;
  }
  out += "\r\n";
}

// Prints the lengths across and the sides down, in blocks that fit the line. withLists is for a
// single shoe, whose s still holds the texts.
void BlackjackReport::AppendStreakFrequencies(const SeatStreaks& s, long long streaks,
                                              bool withLists) {
  Title(out_, '-',
        Text(kStrFreq) + " [" + std::to_string(streaks) + " " + Text(kStrStreaks) + " (" +
            SeatName() + ")]");
  const int longest = std::max(s.longest[0], s.longest[1]);
  const int w = std::max(4, 1 + Digits(std::max(At(s.counts[0], 1), At(s.counts[1], 1))));
  // The block size is also the loop's step, so it must be at least 1 for the loop to end.
  const int perBlock = std::max((kLineWidth - 5) / w, 1);
  const char* labels[4] = {"len", "W", "L", "T"};
  // Length 1 is printed even when the seat had no win and no loss, so the table has at least one
  // column.
  for (int first = 1; first <= std::max(longest, 1); first += perBlock) {
    if (first > 1) out_ += "     " + std::string(71, '-') + "\r\n";
    const int last = std::min(std::max(longest, 1), first + perBlock - 1);
    for (int row = 0; row < 4; ++row) {
      out_ += WidenRight(labels[row], 5);
      for (int n = first; n <= last; ++n)
        out_ += Left(row == 0 ? n : At(s.counts[static_cast<std::size_t>(row - 1)], n), w);
      out_ += "\r\n";
    }
  }
  if (!withLists) return;
  Title(out_, '-', Text(kStrStreaks) + " [" + Text(kStrLength) + "]");
  AppendWrappedAtCommas(out_, "W    " + s.winLengths, 5);
  AppendWrappedAtCommas(out_, "W    " + s.winMarks, 5);
  Dashes(out_);
  AppendWrappedAtCommas(out_, "L    " + s.lossLengths, 5);
  AppendWrappedAtCommas(out_, "L    " + s.lossMarks, 5);
}

void BlackjackReport::AppendDealerIntervalFrequencies(
    const std::array<std::vector<long long>, 8>& counts) {
  Title(out_, '-', Text(kStrFreq) + " [" + Text(kStrIntervals) + " (" + Text(kStrDealer) + ")]");
  static const char* const names[8] = {"B", "N", "U", "17", "18", "19", "20", "21"};
  int longest = 0;
  std::array<int, 8> width{};
  for (std::size_t k = 0; k < 8; ++k) {
    longest = std::max(longest, Longest(counts[k]));
    long long largest = 0;
    for (const long long v : counts[k]) largest = std::max(largest, v);
    // The digits of the column's largest count plus a space, and at least 3. Header and rows use
    // the same widths, so they stay aligned.
    width[k] = std::max(3, Digits(largest) + 1);
  }
  std::string header = WidenRight("len", 3);
  for (std::size_t k = 0; k < 8; ++k) header += WidenLeft(names[k], width[k]);
  auto row = [&](int gap) {
    std::string r = Left(gap, 3);
    for (std::size_t k = 0; k < 8; ++k) r += Left(At(counts[k], gap), width[k]);
    return r;
  };
  // The gaps run down two halves side by side. With a longest gap of 7, half is 4: the rows pair 1
  // with 5, 2 with 6 and 3 with 7, and 4 stands alone.
  const int half = (longest + 1) / 2;
  // The second header appears only if there is a right half. With no gaps at all, the header is
  // printed without rows.
  out_ += header + (longest > 1 ? "     " + header : "") + "\r\n";
  for (int i = 1; i <= half; ++i) {
    std::string line = row(i);
    if (i + half <= longest) line += "     " + row(i + half);
    out_ += line + "\r\n";
  }
}

void BlackjackReport::AppendPlayerIntervalFrequencies(
    const std::array<std::vector<long long>, 3>& counts) {
  Title(out_, '-', Text(kStrFreq) + " [" + Text(kStrIntervals) + " (" + SeatName() + ")]");
  int longest = 0;
  for (const auto& c : counts) longest = std::max(longest, Longest(c));
  // Each group is a gap of 3 characters and three counts of 5, the widths used in the rows below.
  const std::string group = WidenRight("len", 3) + "    W    L    T";
  out_ += group + "     " + group + "     " + group + "\r\n";
  // Every gap up to the longest is listed: the rows are the longest gap
  // over three, rounded up.
  const int rows = (longest + 2) / 3;
  for (int r = 1; r <= rows; ++r) {
    std::string line;
    for (int g = 0; g < 3; ++g) {
      // Gaps run down the columns. With a longest gap of 7 there are 3 rows: 1, 4, 7, then 2, 5,
      // then 3, 6.
      const int gap = g * rows + r;
      if (gap > longest) break;
      if (g > 0) line += "     ";
      line += Left(gap, 3);
      for (std::size_t k = 0; k < 3; ++k) line += Left(At(counts[k], gap), 5);
    }
    out_ += line + "\r\n";
  }
}

void BlackjackReport::AppendHandSizes(const std::string& who,
                                      const std::array<long long, kHandSizes>& sizes, int largest) {
  Title(out_, '-', Text(kStrFreq) + " [" + Text(kStrHands) + " (" + who + ")]");
  std::string header = Text(kStrSize), row = Text(kStrFreq);
  const int labelWidth = static_cast<int>(std::max(header.size(), row.size()));
  header = WidenRight(header, labelWidth);
  row = WidenRight(row, labelWidth);
  // Sizes start at 2, and the upper limit is capped so that n stays a valid index of sizes. A
  // largest below 2 leaves just the labels.
  for (int n = 2; n <= std::min(largest, kHandSizes - 1); ++n) {
    header += Left(n, 6);
    row += Left(sizes[static_cast<std::size_t>(n)], 6);
  }
  out_ += header + "\r\n" + row + "\r\n";
}

void BlackjackReport::AppendPlayerPoints(const SeatTally& t) {
  Title(out_, '-', Text(kStrHands) + " (" + SeatName() + ")");
  std::string half;
  for (const std::string& h :
       {Text(kStrTotal), Text(kStrWin), Text(kStrLoss), Text(kStrTie), Text(kStrHands)})
    half += WidenLeft(h, 6);
  out_ += half + "      " + half + "\r\n";
  // Entry 1 of result holds the PN hands, a place no printed total uses. The loss column is a
  // fixed 0.
  out_ += WidenLeft("PN", 6) + Left(t.result[0][1], 6) + Left(0, 6) + Left(t.result[2][1], 6) +
          Left(t.round[tally::kBlackjacks], 6) + "\r\n";
  auto cells = [&](int total) {
    const std::size_t i = static_cast<std::size_t>(total);
    return Left(total, 6) + Left(t.result[0][i], 6) + Left(t.result[1][i], 6) +
           Left(t.result[2][i], 6) + Left(t.round[i], 6);
  };
  // Left and right halves run together: 21 beside 16 down to 17 beside 12.
  for (int k = 0; k < 5; ++k) out_ += cells(21 - k) + "      " + cells(16 - k) + "\r\n";
}

// One column per seat. The counts come from the seats passed in, while the gains are read from the
// table's run.
void BlackjackReport::AppendSeatSummary(const std::array<SeatTally, kMaxSeats>& seats) {
  const int players = table_.Rules().players;
  Title(out_, '-',
        Text(kStrSummary) + " [" + std::to_string(players) + " " +
            (players == 1 ? Text(kStrPlayer) : Text(kStrPlayers)) + "]");
  std::string header(12, ' ');
  for (int s = 0; s < players; ++s) header += WidenLeft(CharThen('P', std::to_string(s + 1)), 9);
  out_ += header + "\r\n";
  const auto& run = table_.Run();
  auto line = [&](int label, auto value) {
    std::string l = WidenRight(Text(label), 12);
    for (int s = 0; s < players; ++s) l += WidenLeft(value(static_cast<std::size_t>(s)), 9);
    out_ += l + "\r\n";
  };
  auto count = [&](int i) {
    return [&seats, i](std::size_t s) {
      return std::to_string(seats[s].round[static_cast<std::size_t>(i)]);
    };
  };
  // A divisor of 0, such as a seat with no hands, prints as 0 in the same format instead of being
  // divided by.
  auto ratio = [](long long a, long long b) {
    return b == 0 ? FormatFixed(0, 5, 2) : FormatFixed(static_cast<Real>(a) / b, 5, 2);
  };
  line(940, count(tally::kHands));
  line(722, count(tally::kWins));
  line(723, count(tally::kLosses));
  line(924, count(tally::kSurrendered));
  line(941, count(tally::kTies));
  line(793, [&](std::size_t s) { return std::to_string(run.cumulativeGain[s]); });
  line(949, [&](std::size_t s) { return std::to_string(run.highestGain[s]); });
  line(948, [&](std::size_t s) { return std::to_string(run.lowestGain[s]); });
  line(958, count(tally::kAmountBet));
  line(947, [&](std::size_t s) {
    return ratio(seats[s].round[tally::kAmountBet], seats[s].round[tally::kHands]);
  });
  line(950,
       [&](std::size_t s) { return ratio(run.cumulativeGain[s], seats[s].round[tally::kHands]); });
  line(951, [&](std::size_t s) {
    return ratio(run.cumulativeGain[s], seats[s].round[tally::kAmountBet]);
  });
}

const BlackjackTable& BlackjackReport::AddShoe(const Shoe& shoe, int k) {
  // This has to come first: everything below reads the table's last shoe through s.
  table_.PlayShoe(shoe);
  const auto& s = table_.LastShoe();
  const int seat = TrackedSeat();
  const std::string t = TextNumber(kStrShoe, k);
  const std::string r = std::to_string(s.rounds) + " " + Text(kStrRounds);
  if (Item(bjitem::kShoe)) {
    Title(out_, '=', t);
    WriteShoeText(out_, shoe, kLineWidth, 1, s.lastCard, s.cut);
  } else {
    // Without the full shoe listing, one line carries the shoe number, a sketch and the rounds,
    // which is why the rounds section below then needs only a dashed line and not a title.
    out_ += HeaderLine(t, ShoeSketch(shoe, 1, 14, 4), r);
  }
  if (Item(bjitem::kRounds)) {
    if (Item(bjitem::kShoe))
      Title(out_, '-', r);
    else
      Dashes(out_);
    for (const std::string& rec : s.roundRecords) out_ += rec;
  }
  AppendShoeEvents(out_, -1, s.rounds);
  Dashes(out_);
  if (Item(bjitem::kDealerSummary)) AppendWrappedAtParenthesis(out_, "D  : " + s.dealerTotalCodes);
  if (Item(bjitem::kPlayerSummaries))
    for (int p = 0; p < table_.Rules().players; ++p)
      AppendWrappedAtParenthesis(out_, CharThen('P', std::to_string(p + 1)) + " : " +
                                           s.roundList[static_cast<std::size_t>(p)]);
  const std::string& letters = s.letters[static_cast<std::size_t>(seat)];
  const std::vector<std::string> streaks =
      SeatStreakTexts(letters, s.marks[static_cast<std::size_t>(seat)]);
  // The run sums are kept whether or not the shoe's own section is shown, as are the interval sums
  // below.
  runStreakCount_ += static_cast<long long>(streaks.size());
  const SeatStreaks runs = ComputeSeatStreaks(letters);
  runStreaks_.Add(runs);
  if (Item(bjitem::kStreakFreq))
    AppendStreakFrequencies(runs, static_cast<long long>(streaks.size()), true);
  if (Item(bjitem::kStreaks)) AppendStreaks(out_, streaks);
  std::array<std::string, 8> dealerLists;
  const auto dealerGaps = DealerGaps(s.dealerCodes, &dealerLists);
  for (std::size_t i = 0; i < 8; ++i) AddInto(runDealerGaps_[i], dealerGaps[i]);
  if (Item(bjitem::kDealerIntervalFreq)) AppendDealerIntervalFrequencies(dealerGaps);
  if (Item(bjitem::kDealerIntervals)) {
    Title(out_, '-', Text(kStrIntervals) + " (" + Text(kStrDealer) + ")");
    // Lines D0, D1, DB, DN, DU, D7, D8, D9: the column order is B N U 7 8 9 0 1.
    const std::pair<const char*, int> lines[8] = {{"D0", 6}, {"D1", 7}, {"DB", 0}, {"DN", 1},
                                                  {"DU", 2}, {"D7", 3}, {"D8", 4}, {"D9", 5}};
    // The number picks the list by its place in kDealerColumnCodes, since the lines are printed in
    // another order: D0 takes entry 6, the '0' code.
    for (const auto& [name, k2] : lines)
      AppendWrappedAtCommas(
          out_, std::string(name) + " : " + dealerLists[static_cast<std::size_t>(k2)], 5);
  }
  // The interval search looks for one exact character, so E, B and S must first become W and L.
  const std::string plain = PlainLetters(letters);
  std::array<std::vector<long long>, 3> playerGaps;
  std::array<std::string, 3> playerLists;
  const char codes[3] = {'W', 'L', 'T'};
  for (std::size_t i = 0; i < 3; ++i) {
    std::vector<int> counts;
    ListIntervals(playerLists[i], counts, plain, codes[i]);
    playerGaps[i].assign(counts.begin(), counts.end());
    AddInto(runPlayerGaps_[i], playerGaps[i]);
  }
  if (Item(bjitem::kPlayerIntervalFreq)) AppendPlayerIntervalFrequencies(playerGaps);
  if (Item(bjitem::kPlayerIntervals)) {
    Title(out_, '-', Text(kStrIntervals) + " (" + SeatName() + ")");
    AppendWrappedAtCommas(out_, "1W : " + playerLists[0], 5);
    AppendWrappedAtCommas(out_, "1L : " + playerLists[1], 5);
    AppendWrappedAtCommas(out_, "1P : " + playerLists[2], 5);
  }
  const SeatTally& tally = s.seats[static_cast<std::size_t>(seat)];
  if (Item(bjitem::kPlayerHandSizes))
    AppendHandSizes(SeatName(), tally.handSizes, tally.largestHand);
  if (Item(bjitem::kPlayerPoints)) AppendPlayerPoints(tally);
  if (Item(bjitem::kDealerHandSizes))
    AppendHandSizes(Text(kStrDealer), s.dealerHandSizes, s.dealerLargestHand);
  // The seat summary reads the gains from the run, so the shoe is added to the run before it is
  // printed.
  table_.AddShoeToRun();
  AppendSeatSummary(s.seats);
  out_ += "\r\n";
  // Collected apart from out_, because these lines belong under the totals title that Finish
  // writes, while out_ may be taken after each shoe.
  if (totals_) AppendShoeEvents(totalsText_, k, s.rounds);
  return table_;
}

// Writes the rules the shoes were played by. For the payoff and double rules, 1 and 2 have texts
// of their own and any other value prints the last one, 3:2 or 2-21.
void BlackjackReport::AppendSettings() {
  const BlackjackRules& r = table_.Rules();
  auto yesNo = [](bool b) { return Text(b ? 926 : 927); };
  AppendTitleLine(out_, '=', kLineWidth, nullptr);
  out_ += Text(kStrDecks) + ": " + std::to_string(r.decks) + "\r\n";
  out_ += (r.players == 1 ? Text(kStrPlayer) : Text(kStrPlayers)) + ": " +
          std::to_string(r.players) + "\r\n";
  out_ += Text(kStrPenetration) + ": " + std::to_string(r.penetrationPercent) + "%\r\n";
  out_ += Text(kStrMinBet) + ": " + std::to_string(r.minimumBet) + "\r\n";
  out_ += Text(kStrBlackjack) +
          (r.blackjackPayoff == 1 ? " 2:1" : (r.blackjackPayoff == 2 ? " 6:5" : " 3:2")) + "\r\n";
  // The limit counts hands, so one less is shown as the number of splits: a limit of 4 prints 3.
  out_ += Text(kStrMaxSplit) + ": " + std::to_string(r.splitLimit - 1) + "\r\n";
  out_ += Text(kStrDouble) +
          (r.doubleRule == 1 ? ": 9-11" : (r.doubleRule == 2 ? ": 10-11" : ": 2-21")) + "\r\n";
  out_ += Text(kStrDealer) + (r.dealerHitsSoft17 ? ": H17" : ": S17") + "\r\n";
  out_ += Text(kStrSurrender) + ": " + yesNo(r.lateSurrender) + "\r\n";
  out_ += Text(kStrDoubleAfterSplit) + ": " + yesNo(r.doubleAfterSplit) + "\r\n";
  out_ += Text(kStrSplitAcesAgain) + ": " + yesNo(r.resplitAces) + "\r\n";
  out_ += Text(kStrHitSplitAces) + ": " + yesNo(r.hitSplitAces) + "\r\n";
  out_ += "\r\n";
}

// Appends the closing part to out_, so the caller still has to fetch it with TakeText. The
// settings, time and seed lines are written even when there are no totals.
void BlackjackReport::Finish(std::string_view startClock, std::string_view endClock,
                             int startHundredths, int endHundredths, long long seed) {
  const auto& run = table_.Run();
  if (totals_) {
    const std::string title =
        Text(kStrSummary) + " [" + std::to_string(run.shoes) + " " + Text(kStrShoes) + "]";
    Title(out_, '=', title);
    out_ += totalsText_;
    EventTable table;
    table.codes = BlackjackEventCodes();
    table.shown = shown_;
    AppendEventSummary(out_, table, std::vector<long long>(run.events.begin(), run.events.end()),
                       static_cast<int>(run.shoes));
    // Lists are switched off because runStreaks_ was summed by Add, which carries no texts.
    if (Item(bjitem::kStreakFreq)) AppendStreakFrequencies(runStreaks_, runStreakCount_, false);
    if (Item(bjitem::kDealerIntervalFreq)) AppendDealerIntervalFrequencies(runDealerGaps_);
    if (Item(bjitem::kPlayerIntervals)) AppendPlayerIntervalFrequencies(runPlayerGaps_);
    const SeatTally& tally = run.seats[static_cast<std::size_t>(TrackedSeat())];
    if (Item(bjitem::kPlayerHandSizes))
      AppendHandSizes(SeatName(), tally.handSizes, tally.largestHand);
    if (Item(bjitem::kPlayerPoints)) AppendPlayerPoints(tally);
    if (Item(bjitem::kDealerHandSizes))
      AppendHandSizes(Text(kStrDealer), run.dealerHandSizes, run.dealerLargestHand);
    AppendSeatSummary(run.seats);
    out_ += "\r\n";
  }
  AppendSettings();
  out_ += TimeLine(startClock, endClock, startHundredths, endHundredths) + "\r\n";
  out_ += SeedLine(seed) + "\r\n";
}

}  // namespace cards

namespace cards {

namespace {
// Brings typed input to one form: spaces and commas are dropped and ASCII small letters raised, 32
// being their distance from the capitals. " w," becomes "W".
std::string Typed(std::string_view typed) {
  std::string t;
  for (const char c : typed)
    if (c != ' ' && c != ',') t += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return t;
}
}  // namespace

// Gives the side index used in the streak tables, or -1 for anything else, including empty input
// and more than one letter.
int ParseResultLetter(std::string_view typed) {
  const std::string t = Typed(typed);
  if (t == "W") return 0;
  if (t == "L") return 1;
  if (t == "T") return 2;
  return -1;
}

// Returns the event in capitals, or 0 if the input is not exactly one accepted character. The
// dealer's '-' is entered as U and translated later.
char ParseIntervalEvent(std::string_view typed) {
  const std::string t = Typed(typed);
  if (t.size() != 1) return 0;
  return std::string_view("BNUWLT01789").find(t[0]) != std::string_view::npos ? t[0] : 0;
}

// W, L and T are looked up in the seat's plain letters, any other event in the dealer's codes. A
// seat out of range is brought to the nearest valid one.
std::vector<long long> ShoeIntervalCounts(const BlackjackTable::ShoeState& shoe, int seat,
                                          char event) {
  if (event == 'W' || event == 'L' || event == 'T') {
    const std::size_t s = static_cast<std::size_t>(std::clamp(seat, 0, kMaxSeats - 1));
    return GapCounts(PlainLetters(shoe.letters[s]), event);
  }
  return GapCounts(shoe.dealerCodes, event == 'U' ? '-' : event);
}

namespace {
// Counts into counts[k] (emptied first, or added to): each is grown to the
// shoe's size (its sequence's length + 2) before any count is added.
void IntervalCountsInto(const BlackjackTable::ShoeState& shoe, int seat, std::string_view events,
                        std::vector<long long>* counts, bool add) {
  const std::size_t s = static_cast<std::size_t>(std::clamp(seat, 0, kMaxSeats - 1));
  // Slot of each character in each sequence (0 none), and where the
  // event's last occurrence was.
  std::array<std::array<unsigned char, 256>, 2> slot{};
  std::array<int, 32> previous{};
  // Place 0 is reserved for characters of no event, so at most 31 events are handled; any beyond
  // that leave their counts untouched.
  const std::size_t n = std::min<std::size_t>(events.size(), previous.size() - 1);
  for (std::size_t k = 0; k < n; ++k) {
    const char e = events[k];
    const bool seatEvent = e == 'W' || e == 'L' || e == 'T';
    const std::string_view sequence = seatEvent ? std::string_view(shoe.letters[s])
                                                : std::string_view(shoe.dealerCodes);
    if (add) {
      // When adding, a table already longer keeps its size, so sums over shoes of different
      // lengths lose nothing.
      if (counts[k].size() < sequence.size() + 2) counts[k].resize(sequence.size() + 2);
    } else {
      counts[k].assign(sequence.size() + 2, 0);
    }
    // A start of -1 makes the first occurrence count its distance from just before the sequence:
    // an event at position 0 has gap 1. The largest gap is thus the sequence's length, which fits
    // the room given above.
    previous[k + 1] = -1;
    auto mark = [&](char c) {
      slot[seatEvent ? 1 : 0][static_cast<unsigned char>(c)] = static_cast<unsigned char>(k + 1);
    };
    // A seat's E counts as W, its B and S as L.
    if (e == 'W') mark('E');
    if (e == 'L') {
      mark('B');
      mark('S');
    }
    // A later mark replaces an earlier one, so an event listed twice is counted only under its
    // last place.
    mark(seatEvent || e != 'U' ? e : '-');
  }
  // Without a branch on the letters: a character of no event counts into
  // a scratch entry (slot 0, at place 0).
  std::array<long long*, 32> into;
  long long scratch = 0;
  into[0] = &scratch;
  // The pointers are taken once all tables have been sized, since a resize could move the data.
  for (std::size_t k = 0; k < n; ++k) into[k + 1] = counts[k].data();
  auto walk = [&](std::string_view sequence, const std::array<unsigned char, 256>& of) {
    for (int i = 0; i < static_cast<int>(sequence.size()); ++i) {
      const std::size_t k = of[static_cast<unsigned char>(sequence[static_cast<std::size_t>(i)])];
      const std::size_t gap = static_cast<std::size_t>(i - previous[k]);
      // The mask is all ones for a real event, which keeps the gap, and 0 for slot 0, which sends
      // every other character to the scratch entry. For W in LWTW the gaps are 1 - (-1) = 2 and 3
      // - 1 = 2, so entry 2 gets 2.
      ++into[k][gap & (std::size_t{0} - (k != 0))];
      previous[k] = i;
    }
  };
  // Both walks can share previous, because each event slot is marked in just one of the two
  // sequences.
  walk(shoe.dealerCodes, slot[0]);
  walk(shoe.letters[s], slot[1]);
}
}  // namespace

// Replaces what counts held. counts must point to one vector for each event handled, in the order
// of events.
void ShoeIntervalCountsOf(const BlackjackTable::ShoeState& shoe, int seat, std::string_view events,
                          std::vector<long long>* counts) {
  IntervalCountsInto(shoe, seat, events, counts, false);
}

// Adds to what counts holds, so repeated calls sum several shoes; empty vectors are a valid start.
void AddShoeIntervalCounts(const BlackjackTable::ShoeState& shoe, int seat, std::string_view events,
                           std::vector<long long>* counts) {
  IntervalCountsInto(shoe, seat, events, counts, true);
}

}  // namespace cards
