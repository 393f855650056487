#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cards/blackjack.h"
#include "cards/shoe.h"

// The Table report of the blackjack window as text: per shoe the cards,
// the rounds, the events, the dealer's and the seats' sequences, streaks,
// intervals, hand sizes, points and the seat summary; totals over many
// shoes; the settings. The window supplies the shoes and shows or saves
// the text.
namespace cards {

namespace bjitem {
enum : int {
  kDealerIntervalFreq = 14,
  kDealerIntervals,
  kShoe,
  kRounds,
  kDealerSummary,
  kPlayerSummaries,
  kTotals,
  kPlayerIntervalFreq,
  kPlayerIntervals,
  kStreakFreq,
  kStreaks,
  kPlayerHandSizes,
  kPlayerPoints,
  kDealerHandSizes,
  kSurrenders,
  kUsed = 29
};
}
// Which events the display items show.
std::vector<bool> BlackjackShownEvents(const DisplayItems& items);

// Characters a Table run of n shoes is expected to take (above 64000 the
// window writes it to a file).
long long BlackjackReportEstimate(int shoes, int decks, int players);

// Runs of a seat's result letters: W and E win, L, B and S lose, T ties.
struct SeatStreaks {
  std::array<std::vector<long long>, 3> counts;  // win, loss, tie runs by length
  std::array<int, 3> longest{};
  std::string winLengths, winMarks, lossLengths, lossMarks;
  void Add(const SeatStreaks& o);
};
SeatStreaks ComputeSeatStreaks(std::string_view letters);
// The same into s, emptied in place; with texts false the lists of run
// lengths and marks are left empty.
void ComputeSeatStreaks(std::string_view letters, SeatStreaks& s, bool texts);
// The counts and longest runs of the letters added into sums of earlier
// letters' (the lists untouched), as Add of their own streaks would.
void AddSeatStreakCounts(std::string_view letters, SeatStreaks& sums);
// The streak list entries: runs of wins or of losses with the ties inside
// them, each letter followed by "*" for a blackjack.
std::vector<std::string> SeatStreakTexts(std::string_view letters, std::string_view marks);
// A text broken before column 71 into lines, never inside a parenthesis
// or bracket group that fits a line; continuation lines indented by five.
void AppendWrappedAtParenthesis(std::string& out, std::string_view text);

class BlackjackReport {
 public:
  BlackjackReport(const BlackjackRules& rules, const DisplayItems& items, int shoes);

  // Plays shoe k (1-based) at the table and appends its report.
  const BlackjackTable& AddShoe(const Shoe& shoe, int k);
  // Totals (when the run has them), the settings block, time and seed.
  void Finish(std::string_view startClock, std::string_view endClock, int startHundredths,
              int endHundredths, long long seed);
  const std::string& Report() const { return out_; }
  std::string TakeText();
  const BlackjackTable& Table() const { return table_; }

 private:
  bool Item(int i) const { return items_[static_cast<std::size_t>(i)]; }
  int TrackedSeat() const;
  std::string SeatName() const;
  void AppendShoeEvents(std::string& out, int k, int rounds);
  void AppendStreakFrequencies(const SeatStreaks& s, long long streaks, bool withLists);
  void AppendDealerIntervalFrequencies(const std::array<std::vector<long long>, 8>& counts);
  void AppendPlayerIntervalFrequencies(const std::array<std::vector<long long>, 3>& counts);
  void AppendHandSizes(const std::string& who, const std::array<long long, kHandSizes>& sizes,
                       int largest);
  void AppendPlayerPoints(const SeatTally& t);
  void AppendSeatSummary(const std::array<SeatTally, kMaxSeats>& seats);
  void AppendSettings();

  BlackjackTable table_;
  DisplayItems items_;
  std::vector<bool> shown_;
  int shoes_;
  int numberWidth_;
  bool totals_;
  std::string out_, totalsText_;
  // Run sums of what the table does not keep.
  SeatStreaks runStreaks_;
  long long runStreakCount_ = 0;
  std::array<std::vector<long long>, 8> runDealerGaps_;
  std::array<std::vector<long long>, 3> runPlayerGaps_;
};

}  // namespace cards

namespace cards {

// The frequency windows' prompts, upper-cased with blanks and commas
// removed. Run frequencies: W, L or T as 0, 1, 2; -1 for anything else.
int ParseResultLetter(std::string_view typed);
// Interval frequencies: B, N, U, W, L, T or a dealer total's last digit 0,
// 1, 7, 8, 9; returns the letter (or digit), 0 for anything else.
char ParseIntervalEvent(std::string_view typed);
// Gap counts between the event's rounds in a shoe: dealer events over the
// dealer's sequence, W, L and T over the seat's results.
std::vector<long long> ShoeIntervalCounts(const BlackjackTable::ShoeState& shoe, int seat,
                                          char event);
// The same for several events in one pass over each sequence: counts[k] of
// events[k], each as ShoeIntervalCounts makes it (its room kept).
void ShoeIntervalCountsOf(const BlackjackTable::ShoeState& shoe, int seat,
                          std::string_view events, std::vector<long long>* counts);
// The same counts added into counts[k] (a run's sums, each grown to the
// shoe's size when shorter): no per-shoe counts to empty and add.
void AddShoeIntervalCounts(const BlackjackTable::ShoeState& shoe, int seat, std::string_view events,
                           std::vector<long long>* counts);

}  // namespace cards
