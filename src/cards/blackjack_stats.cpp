/*
 * Turns a played round or shoe into numbered statistics, folds shoes into run sums, and gives the
 * statistics their codes, names and captions. Numbers 0 to 10 have worded names; 11 to 42 have
 * short codes. RoundStatistic reads the current round's seats and dealer, ShoeStatistic the counts
 * gathered in shoe_; a number has to keep one meaning in both, in the code list and in the names.
 * AddShoeToRun has to run once for a shoe that is to count, before shoe_ is filled again.
 */
#include "cards/blackjack.h"

#include <algorithm>

#include "cards/string_ids.h"
#include "cards/texts.h"
#include "core/numbers.h"

// The blackjack table's sums over shoes and runs, the statistics of a
// round and of a shoe, and their names.
namespace cards {

const std::vector<std::string>& BlackjackEventCodes() {
  static const std::vector<std::string> codes = {
      "N",  "B",  "DC", "D17", "D18", "D19", "D20", "D21", "U",   "R", "W",
      "L",  "PB", "T",  "PN",  "PP",  "SP",  "SPW", "SPL", "SPT", "D", "DW",
      "DL", "DT", "I",  "I+",  "I-",  "E",   "S",   "A",   "C"};
  return codes;
}

// The order is the numbering: entry i is statistic i + 11, so D17 at index 19 is statistic 30.
// Moving or inserting an entry shifts the numbers that the switches below spell out.
const std::vector<std::string>& BlackjackStatisticCodes() {
  static const std::vector<std::string> codes = {
      "SP",  "SPW", "SPL", "SPT", "D",   "DW",  "DL",  "DT",  "PC",  "P12", "P13",
      "P14", "P15", "P16", "P17", "P18", "P19", "P20", "P21", "D17", "D18", "D19",
      "D20", "D21", "DC",  "I",   "I+",  "I-",  "E",   "S",   "A",   "C"};
  return codes;
}

// Blanks are dropped and small letters raised before an exact match, so "d w" becomes "DW", index
// 5, statistic 16. Statistics 0 to 10 have no code and cannot be found here; an empty or unknown
// text gives -1.
int BlackjackStatisticOfCode(std::string_view typed) {
  std::string t;
  for (const char c : typed)
    if (c != ' ') t += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  const auto& codes = BlackjackStatisticCodes();
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == t) return static_cast<int>(i) + 11;
  return -1;
}

void BlackjackTable::ClearRun() {
  run_ = RunState{};
}

// Adds whatever shoe_ holds, without marking it as added: a second call for the same shoe would
// count it twice.
void BlackjackTable::AddShoeToRun() {
  ++run_.shoes;
  for (std::size_t i = 0; i < run_.events.size(); ++i) run_.events[i] += shoe_.events[i];
  // Seats out of play hold nothing in a shoe: PlayShoe empties them all.
  for (std::size_t s = 0; s < static_cast<std::size_t>(rules_.players); ++s)
    run_.seats[s].Add(shoe_.seats[s]);
  for (std::size_t i = 0; i < run_.dealerHandSizes.size(); ++i)
    run_.dealerHandSizes[i] += shoe_.dealerHandSizes[i];
  // A largest hand is a maximum, not a sum: shoes with 5 and 7 leave 7.
  run_.dealerLargestHand = std::max(run_.dealerLargestHand, shoe_.dealerLargestHand);
}

namespace {
// Statistic i's value over the chosen seats: one seat, or all of them.
template <class F>
long long OverSeats(int tracked, int players, F f) {
  // The tracked seat counts from 0; a negative number means the sum over the seats in play.
  if (tracked >= 0) return f(tracked);
  long long sum = 0;
  for (int s = 0; s < players; ++s) sum += f(s);
  return sum;
}
}  // namespace

long long BlackjackTable::RoundStatistic(int stat) const {
  const int players = rules_.players;
  const int tracked = rules_.trackedPlayer;
  // The seat's leftmost hand: split hands form a binary tree in an array, and the walk goes 0, 1,
  // 3, 7 until a hand that was not split. It counts only with finishOrder 0; otherwise the null
  // pointer makes wins, losses, ties and busts all 0, which keeps such a hand from passing for a
  // tie, whose result is 0 too.
  auto first = [&](int s) -> const BJHand* {
    const SeatRound& sr = seats_[static_cast<std::size_t>(s)];
    int node = 0;
    while (sr.hands[static_cast<std::size_t>(node)].split) node = 2 * node + 1;
    const BJHand& h = sr.hands[static_cast<std::size_t>(node)];
    return h.finishOrder == 0 ? &h : nullptr;
  };
  auto seat = [&](auto f) { return OverSeats(tracked, players, f); };
  auto tallyOf = [&](int s) -> const SeatTally& {
    return seats_[static_cast<std::size_t>(s)].tally;
  };
  switch (stat) {
    case 0:
      return seat([&](int s) { return seats_[static_cast<std::size_t>(s)].gain; });
    case 1:
      return seat([&](int s) {
        const BJHand* h = first(s);
        return h && h->result == 1 ? 1LL : 0LL;
      });
    case 2:
      return seat([&](int s) {
        const BJHand* h = first(s);
        return h && h->result == -1 ? 1LL : 0LL;
      });
    case 3:
      return seat([&](int s) {
        const BJHand* h = first(s);
        return h && h->result == 0 ? 1LL : 0LL;
      });
    // Asks the root hand, before any split, and not the leftmost one that the neighbouring cases
    // use.
    case 4:
      return seat([&](int s) {
        return seats_[static_cast<std::size_t>(s)].hands[0].outcome == 0 ? 1LL : 0LL;
      });
    case 5:
      return seat([&](int s) {
        const BJHand* h = first(s);
        return h && h->outcome == 3 ? 1LL : 0LL;
      });
    case 6:
      return dealer_.outcome == 0 ? 1 : 0;
    case 7:
      return dealer_.outcome == 3 ? 1 : 0;
    case 8:
      return dealer_.played ? 0 : 1;
    // The dealer's gain mirrors all seats, whichever one is tracked: seat gains of 10, -5 and 20
    // give -25.
    case 9: {
      long long sum = 0;
      for (int s = 0; s < players; ++s) sum += seats_[static_cast<std::size_t>(s)].gain;
      return -sum;
    }
    // One per round, so that a sum over rounds is their number.
    case 10:
      return 1;
    // Every split adds one hand, so three hands mean two splits.
    case 11:
      return seat([&](int s) { return tallyOf(s).round[tally::kHands] - 1; });
    case 12:
    // The offset picks the row, 0 won, 1 lost, 2 tied; column 6 serves the split results here and
    // column 7 the doubled ones in 16 to 18.
    case 13:
    case 14:
      return seat([&](int s) { return tallyOf(s).result[static_cast<std::size_t>(stat - 12)][6]; });
    case 15:
      return seat([&](int s) { return tallyOf(s).round[tally::kDoubles]; });
    case 16:
    case 17:
    case 18:
      return seat([&](int s) { return tallyOf(s).result[static_cast<std::size_t>(stat - 16)][7]; });
    case 19:
      return seat([&](int s) { return tallyOf(s).round[tally::kCards]; });
    case 35:
      return dealer_.cardNumber;
    // The sign of the insurance amount tells the outcome: 36 counts any nonzero amount, 37 the
    // positive and 38 the negative ones, so 36 is the sum of the other two.
    case 36:
      return seat(
          [&](int s) { return seats_[static_cast<std::size_t>(s)].insurance != 0 ? 1LL : 0LL; });
    case 37:
      return seat(
          [&](int s) { return seats_[static_cast<std::size_t>(s)].insurance > 0 ? 1LL : 0LL; });
    case 38:
      return seat(
          [&](int s) { return seats_[static_cast<std::size_t>(s)].insurance < 0 ? 1LL : 0LL; });
    case 39:
      return seat([&](int s) { return seats_[static_cast<std::size_t>(s)].evenMoney ? 1LL : 0LL; });
    case 40:
      return seat([&](int s) { return tallyOf(s).round[tally::kSurrendered]; });
    case 41:
      return seat([&](int s) { return tallyOf(s).round[tally::kAmountBet]; });
    case 42:
      return roundCards_;
    default:
      break;
  }
  // P12 to P21 lie at tally indexes 12 to 21, hence stat - 8.
  if (stat >= 20 && stat <= 29)
    return seat([&](int s) { return tallyOf(s).round[static_cast<std::size_t>(stat - 8)]; });
  // Statistic 30 stands for a total of 17 and 34 for 21. Outcomes 0 and 3 are left to statistics 6
  // and 7, so a dealer's natural is not also counted as D21.
  if (stat >= 30 && stat <= 34)
    return dealer_.played && (dealer_.outcome == 1 || dealer_.outcome == 2) &&
                   dealer_.bestTotal == stat - 13
               ? 1
               : 0;
  return 0;
}

// Reads sums already gathered over the shoe instead of examining hands. An unknown number gives 0,
// as in RoundStatistic.
long long BlackjackTable::ShoeStatistic(int stat) const {
  const int players = rules_.players;
  const int tracked = rules_.trackedPlayer;
  const auto& ev = shoe_.events;
  auto seat = [&](auto f) { return OverSeats(tracked, players, f); };
  auto round = [&](int s, int i) {
    return shoe_.seats[static_cast<std::size_t>(s)].round[static_cast<std::size_t>(i)];
  };
  using namespace bjevent;
  switch (stat) {
    case 0:
      return seat([&](int s) { return shoe_.gain[static_cast<std::size_t>(s)]; });
    case 1:
      return seat([&](int s) { return round(s, tally::kWins); });
    case 2:
      return seat([&](int s) { return round(s, tally::kLosses); });
    case 3:
      return seat([&](int s) { return round(s, tally::kTies); });
    case 4:
      return seat([&](int s) { return round(s, tally::kBlackjacks); });
    case 5:
      return seat([&](int s) { return round(s, tally::kBusts); });
    case 6:
      return ev[N];
    case 7:
      return ev[B];
    case 8:
      return ev[U];
    case 9: {
      long long sum = 0;
      for (int s = 0; s < players; ++s) sum += shoe_.gain[static_cast<std::size_t>(s)];
      return -sum;
    }
    case 10:
      return ev[R];
    case 19:
      return seat([&](int s) { return round(s, tally::kCards); });
    case 35:
      return ev[DC];
    case 42:
      return ev[C];
    default:
      break;
  }
  if (stat >= 11 && stat <= 18) return ev[static_cast<std::size_t>(SP + stat - 11)];
  if (stat >= 20 && stat <= 29) return seat([&](int s) { return round(s, stat - 8); });
  if (stat >= 30 && stat <= 34) return ev[static_cast<std::size_t>(D17 + stat - 30)];
  if (stat >= 36 && stat <= 41) return ev[static_cast<std::size_t>(I + stat - 36)];
  return 0;
}

// Seats are shown counting from 1, so tracked seat 0 reads as player 1. A number out of range,
// such as the -1 of a failed code lookup, gives an empty name.
std::string BlackjackStatName(int stat, int trackedPlayer) {
  const std::string who = trackedPlayer < 0
                              ? Text(kStrAllTotal)
                              : Text(kStrPlayer) + " " + std::to_string(trackedPlayer + 1);
  const std::string dealer = Text(kStrDealer);
  switch (stat) {
    case 0:
      return Text(kStrGain) + " [" + who + "]";
    case 1:
      return Text(kStrWins) + " (" + who + ")";
    case 2:
      return Text(kStrLosses) + " (" + who + ")";
    case 3:
      return Text(kStrTies) + " (" + who + ")";
    case 4:
      return Text(kStrNatural) + " (" + who + ")";
    case 5:
      return Text(kStrBust) + " (" + who + ")";
    case 6:
      return Text(kStrNatural) + " (" + dealer + ")";
    case 7:
      return Text(kStrBust) + " (" + dealer + ")";
    case 8:
      return Text(kStrUnplayed) + " (" + dealer + ")";
    case 9:
      return Text(kStrGain) + " [" + dealer + "]";
    case 10:
      return Text(kStrRounds);
    default:
      break;
  }
  if (stat < 11 || stat >= kBlackjackStatistics) return {};
  const std::string& code = BlackjackStatisticCodes()[static_cast<std::size_t>(stat - 11)];
  // Of the coded statistics, 30 to 35 and 42 carry the dealer's name; the others name the tracked
  // seat or all seats.
  const bool seat = stat <= 29 || (stat >= 36 && stat <= 41);
  return code + " (" + (seat ? who : dealer) + ")";
}

// The value is printed as passed: with several trials it must already be the average, since
// nothing is divided here. An aborted run shows no value at all.
std::string BlackjackCaption(int stat, int trackedPlayer, long long trials, long double value,
                             bool aborted) {
  if (aborted) return Text(kStrBlackjack) + " : " + Text(kStrAborted);
  const std::string name = BlackjackStatName(stat, trackedPlayer);
  // A single trial has a whole-number result, so the cast drops any fraction and no average is
  // named.
  if (trials <= 1)
    return Text(kStrBlackjack) + " : " + std::to_string(static_cast<long long>(value)) + " = " +
           name;
  return Text(kStrBlackjack) + " : " + FormatFixed(value, 8, 4) + " = " + Text(kStrAverage) + " [" +
         name + "]";
}

}  // namespace cards
