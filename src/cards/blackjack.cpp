/*
 * Plays blackjack for one or more seats against a dealer by looking moves up in strategy tables,
 * and counts the results per round, shoe and run. PlayShoe empties the shoe's sums, then plays
 * rounds until the cut. NextRound has DealRound deal, play and settle a round, and Commit adds
 * what settling did not already count. A seat's hands form a binary tree in an array, the children
 * of node n at 2n+1 and 2n+2. Round texts gather in pending buffers and reach the shoe's strings
 * only at a flush. SetRules comes before any play, since it loads the tables and clamps values
 * that size the loops.
 */
#include "cards/blackjack.h"

#include <algorithm>
#include <bit>

#include "cards/string_ids.h"
#include "cards/texts.h"
#include "core/numbers.h"

namespace cards {

// Value 1 pays 2 to 1, value 2 pays 6 to 5, and any other value falls through to 3 to 2, so a rule
// that Check would refuse still gives a usable factor.
double BlackjackRules::PayoffFactor() const {
  return blackjackPayoff == 1 ? 2.0 : (blackjackPayoff == 2 ? 1.2 : 1.5);
}

// The largest amount that divides every gain a round can produce. A bet of 10 at 3 to 2 has
// naturals of 15 and halves of 5, so the step is 5; at 6 to 5 the natural is 12 and the step drops
// to 1.
int BlackjackRules::GainStep() const {
  const int bet = std::max(minimumBet, 1);
  // Wins and losses move whole bets, doubled or not; a natural pays the
  // rounded payoff; a surrender or an insurance moves half a bet, which
  // for an odd bet may be rounded either way.
  const int natural = RoundToInt(static_cast<Real>(bet) * PayoffFactor());
  // A half of 1 forces the step to 1 for an odd bet, which holds whichever way the half is
  // rounded.
  const int half = bet % 2 == 0 ? bet / 2 : 1;
  return std::max(1, Gcd(Gcd(bet, natural), half));
}

// Tests the rules as given and changes nothing. A tracked player of -1 passes and is later read as
// the first seat. The insurance profiles of all seats are tested, also of seats beyond the number
// of players.
int BlackjackRules::Check() const {
  const bool ok = decks >= 1 && decks <= 8 && players >= 1 && players <= kMaxSeats &&
                  penetrationPercent >= 5 && penetrationPercent <= 95 && minimumBet >= 10 &&
                  minimumBet <= 1000 && (holeCard == 1 || holeCard == 2) && blackjackPayoff >= 0 &&
                  blackjackPayoff <= 2 && splitLimit >= 2 && splitLimit <= 4 && doubleRule >= 0 &&
                  doubleRule <= 2 && trackedPlayer >= -1 && trackedPlayer < players &&
                  std::all_of(insuranceProfiles.begin(), insuranceProfiles.end(),
                              [](int p) { return p >= 0 && p <= 3; });
  return ok ? 0 : 17;
}

// Each table set takes 37 consecutive strings, and a pair of sets (dealer stands, dealer hits soft
// 17) takes 74. The deck classes are 1, 2 to 3, and 4 or more, so six decks with a hitting dealer
// start at 2037 + 74 + 74 = 2185.
int StrategyFirstStringId(bool dealerHitsSoft17, int decks) {
  int id = dealerHitsSoft17 ? 2037 : 2000;
  if (decks >= 2) id += 74;
  if (decks >= 4) id += 74;
  return id;
}

namespace {
bool IsActionLetter(char c) {
  return std::string_view("HSPhsqtuijk").find(c) != std::string_view::npos;
}
// Reads one row; false (row all H) when the text is not 10 action letters.
bool ReadRow(int id, std::array<char, 10>& row) {
  const std::string& t = Text(id);
  // Filled before the test, so that a refused row is still playable and holds no stale letters.
  row.fill('H');
  if (t.size() != 10 || !std::all_of(t.begin(), t.end(), IsActionLetter)) return false;
  std::copy(t.begin(), t.end(), row.begin());
  return true;
}
}  // namespace

// Rows are read in string order: hard totals, soft totals from 13 up, then pairs. The id runs on
// through all three, so adding or dropping a row in one table shifts everything behind it.
StrategyTables LoadStrategyTables(bool dealerHitsSoft17, int decks) {
  StrategyTables s;
  int id = StrategyFirstStringId(dealerHitsSoft17, decks);
  bool ok = true;
  // ReadRow stands left of the && so that it runs even after a failure; the other way round, the
  // id would stop advancing and later rows would stay unread.
  for (auto& row : s.hard) ok = ReadRow(id++, row) && ok;
  // Row 0 is soft 12, which has no string: two aces are a pair, and Decide settles them before it
  // looks at this table.
  s.soft[0].fill('H');
  for (std::size_t r = 1; r < s.soft.size(); ++r) ok = ReadRow(id++, s.soft[r]) && ok;
  for (auto& row : s.pair) ok = ReadRow(id++, row) && ok;
  s.complete = ok;
  return s;
}

namespace {
// Copied over a hand to empty it: a copy of a new hand built on the stack
// for every hand would read its bytes back before they are all written.
const BJHand kEmptyHand{};
}  // namespace

// Keeps the split level, so a hand emptied for replay still counts as a split hand and not as a
// first one.
void BJHand::Clear() {
  const int level = splitLevel;
  *this = kEmptyHand;
  splitLevel = level;
}

// The marked card is counted from 1 and goes in parentheses; a number that matches no card marks
// none. WriteRoundRecord uses this for the dealer's hole card.
std::string BJHand::Text(bool tenAsDigits, int marked) const {
  std::string t;
  for (int i = 0; i < cardNumber; ++i) {
    if (i + 1 == marked) t += '(';
    AppendCardText(t, cards[static_cast<std::size_t>(i)], 0, tenAsDigits);
    if (i + 1 == marked) t += ')';
  }
  return t;
}

namespace {
// to[i] += from[i] for n entries of two arrays that do not overlap (said
// so, the compiler adds them two or four at a time).
void AddEntries(long long* __restrict to, const long long* __restrict from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] += from[i];
}
}  // namespace

void SeatTally::Add(const SeatTally& o) {
  // AddEntries promises the compiler that its arrays do not overlap, so adding a tally to itself
  // has to go through a copy.
  if (&o == this) {
    SeatTally twice = o;
    Add(twice);
    return;
  }
  AddEntries(round.data(), o.round.data(), round.size());
  for (std::size_t r = 0; r < 3; ++r) AddEntries(result[r].data(), o.result[r].data(), 24);
  AddEntries(handSizes.data(), o.handSizes.data(), handSizes.size());
  largestHand = std::max(largestHand, o.largestHand);
}

namespace {

// Calls f(i) for each bit i set in marks.
template <class F>
void ForMarks(std::uint32_t marks, F f) {
  // Taking marks & (marks - 1) drops the lowest set bit, so the loop runs once per set bit: marks
  // of binary 10000100 call f(2), then f(7).
  for (; marks != 0; marks &= marks - 1) f(static_cast<std::size_t>(std::countr_zero(marks)));
}
}  // namespace

// Gives the same sums as Add but visits only the marked entries of result and handSizes. It relies
// on the source having set a mark for every entry it counted; an unmarked count would be lost. The
// target's own marks are not set, so ClearRound would not empty what was added here.
void SeatTally::AddRound(const SeatTally& o) {
  for (std::size_t i = 0; i < round.size(); ++i) round[i] += o.round[i];
  for (std::size_t r = 0; r < 3; ++r)
    ForMarks(o.resultMarks[r], [&](std::size_t i) { result[r][i] += o.result[r][i]; });
  ForMarks(o.sizeMarks, [&](std::size_t i) { handSizes[i] += o.handSizes[i]; });
  largestHand = std::max(largestHand, o.largestHand);
}

// Empties result and handSizes by their marks alone. Code that writes either array of a round's
// tally must set the matching bit, or the count survives into the next round.
void SeatTally::ClearRound() {
  // Guards the loop below, which writes four entries per step and would run past the end if the
  // array's length were not a multiple of four.
  static_assert(sizeof(round) % (4 * sizeof(long long)) == 0);
  // Four at a time: the compiler stores these in a few wide moves, where a
  // fill of the whole array becomes a string instruction slow to start.
  for (std::size_t i = 0; i < round.size(); i += 4) {
    long long* const four = &round[i];
    four[0] = four[1] = four[2] = four[3] = 0;
  }
  for (std::size_t r = 0; r < 3; ++r) {
    ForMarks(resultMarks[r], [&](std::size_t i) { result[r][i] = 0; });
    resultMarks[r] = 0;
  }
  ForMarks(sizeMarks, [&](std::size_t i) { handSizes[i] = 0; });
  sizeMarks = 0;
  largestHand = 0;
}

BlackjackTable::BlackjackTable(const BlackjackRules& rules) {
  SetRules(rules);
  ClearRun();
}

// Stores a clamped copy but returns the verdict on the rules as they were passed. A caller can
// thus be told that nine players are out of range while the table remains playable.
int BlackjackTable::SetRules(const BlackjackRules& rules) {
  rules_ = rules;
  rules_.decks = std::clamp(rules_.decks, 1, kMaxDecks);
  rules_.players = std::clamp(rules_.players, 1, kMaxSeats);
  rules_.splitLimit = std::clamp(rules_.splitLimit, 2, 4);
  // Only a seat that is too high is moved to the first one; a negative value stays and is turned
  // into seat 0 where it is used.
  if (rules_.trackedPlayer >= rules_.players) rules_.trackedPlayer = 0;
  // The tables come first because both quick settings below are derived from them, and all three
  // must be renewed together when the rules change.
  strategy_ = LoadStrategyTables(rules_.dealerHitsSoft17, rules_.decks);
  quickStrategy_ = QuickStrategy(strategy_);
  quickActions_ = QuickActionsOf(rules_, strategy_);
  return rules.Check();
}

// Inline: it is the step of every card.
[[gnu::always_inline]] inline void BlackjackTable::Deal(BJHand& h, const Shoe& shoe, int& pos) {
  // The flag stays set until DealRound tests it after the hands are played. By then pos may lie
  // beyond the shoe, and DealRound puts it back to the start of the round.
  if (pos < 0 || pos >= static_cast<int>(shoe.size())) {
    // Past the shoe: the round is dropped, so any card that ends hands soon
    // will do.
    exhausted_ = true;
    ++pos;
    h.Add(10);
    return;
  }
  h.Add(shoe[static_cast<std::size_t>(pos++)]);
}

// Row 0 is a total of 4, so the two tests keep the index within 0 to 17. The letters i and j also
// make CheckSurrender give the hand up; when a hand is played on instead, i hits and j stands.
char BlackjackTable::HardDecision(const BJHand& h, CardValue up) const {
  if (h.bestTotal < 4) return 'H';
  if (h.bestTotal > 21) return 'S';
  const char c = strategy_.hard[static_cast<std::size_t>(h.bestTotal - 4)]
                               [static_cast<std::size_t>(DealerColumn(up))];
  return c == 'i' ? 'H' : (c == 'j' ? 'S' : c);
}

char BlackjackTable::SoftDecision(const BJHand& h, CardValue up) const {
  if (h.bestTotal < 12) return 'H';
  if (h.bestTotal > 21) return 'S';
  return strategy_
      .soft[static_cast<std::size_t>(h.bestTotal - 12)][static_cast<std::size_t>(DealerColumn(up))];
}

// Rows start at the pair of twos, so 8-8 reads row 6, and all cards worth ten or more share row 8.
// An ace would give row -1: Decide must deal with aces before calling this.
char BlackjackTable::PairDecision(const BJHand& h, CardValue up, int handsPlayed) const {
  const int row = std::min(h.cards[0] - 2, 8);
  const char c = PairRowAction(
      strategy_.pair[static_cast<std::size_t>(row)][static_cast<std::size_t>(DealerColumn(up))],
      rules_.doubleAfterSplit);
  // With the seat at its limit the pair is played as its hard total, so 8-8 is played as 16.
  if (c == 'P' && handsPlayed >= rules_.splitLimit) return HardDecision(h, up);
  return c;
}

// Only a hand of at most two cards doubles, and one from a split only when the rules allow it.
// Rule 1 limits doubling to totals 9 to 11, rule 2 to 10 and 11.
bool BlackjackTable::CanDouble(const BJHand& h) const {
  if (h.cardNumber > 2) return false;
  if (h.splitLevel > 0 && !rules_.doubleAfterSplit) return false;
  if (rules_.doubleRule == 1) return h.bestTotal >= 9 && h.bestTotal <= 11;
  if (rules_.doubleRule == 2) return h.bestTotal >= 10 && h.bestTotal <= 11;
  return true;
}

// Picks the letter for a hand from the tables and the split rules. It may return h or s, meaning
// double if allowed, else hit or stand; Play and Action resolve these through CanDouble.
char BlackjackTable::Decide(const BJHand& h, CardValue up, int handsPlayed, int node) const {
  // Nodes 7 to 14 are the last level of the 15-node tree. Splitting node 7 would need children 15
  // and 16, outside the array.
  const bool roomToSplit = node < 7 && handsPlayed < rules_.splitLimit;
  if (h.IsPair() && h.cards[0] == 1) {
    // A first pair of aces splits without a look at the table. This is within every split limit,
    // as SetRules keeps the limit at 2 or more.
    if (h.splitLevel == 0) return 'P';
    // Re-splitting aces does not wait for hit-split-aces: a split ace that
    // gets another ace splits again while the seat has room.
    if (rules_.resplitAces && roomToSplit) return 'P';
    return rules_.hitSplitAces ? 'H' : 'S';
  }
  // A split ace gets one card and stands, whatever that card is, unless the rules let it be hit.
  if (h.cardNumber == 2 && h.cards[0] == 1 && h.splitLevel > 0 && !rules_.hitSplitAces) return 'S';
  char c = 0;
  if (h.IsPair()) {
    c = PairDecision(h, up, handsPlayed);
    c = (c == 'P' && node >= 7) ? HardDecision(h, up) : c;
  } else {
    c = h.soft ? SoftDecision(h, up) : HardDecision(h, up);
  }
  // Only a pair splits, and only while the seat and the split tree have
  // room: a table whose other rows say split (a caller's own) stands there,
  // as on any letter it cannot play.
  return c == 'P' && !(h.IsPair() && roomToSplit) ? 'S' : c;
}

char BlackjackTable::Action(const BJHand& h, CardValue upCard, int handsPlayed) const {
  // The caller knows the level but not the node, so the first node of that level stands in: levels
  // 1, 2 and 3 give nodes 1, 3 and 7. Level 3 thus counts as having no room to split.
  char a = Decide(h, upCard, handsPlayed, h.splitLevel == 0 ? 0 : (1 << h.splitLevel) - 1);
  if (a == 'h' || a == 's') a = CanDouble(h) ? 'D' : (a == 'h' ? 'H' : 'S');
  return a;
}

// Plays one node of the seat's tree to its end, calling itself for split hands. A surrendered hand
// arrives with done set and is left alone; DealRound then calls Finish for it to count its cards.
void BlackjackTable::Play(int seat, int node, const Shoe& shoe, int& pos) {
  SeatRound& sr = seats_[static_cast<std::size_t>(seat)];
  BJHand& h = sr.hands[static_cast<std::size_t>(node)];
  if (h.done) return;
  if (h.IsPair()) ++sr.tally.round[tally::kPairs];
  char a = 0;
  while (a != 'S') {
    a = Decide(h, upCard_, sr.tally.round[tally::kHands], node);
    if (a == 'h' && !CanDouble(h)) a = 'H';
    if (a == 's' && !CanDouble(h)) a = 'S';
    if (a == 'h' || a == 's') {
      // A doubled hand takes exactly one card and stands, so it ends here even on a low total.
      Deal(h, shoe, pos);
      h.doubled = true;
      ++sr.tally.round[tally::kDoubles];
      a = 'S';
    } else if (a == 'P') {
      // Raised before the children are played, because Decide reads it as the number of hands so
      // far and a child must see the split that made it.
      ++sr.tally.round[tally::kHands];
      for (int side = 1; side <= 2; ++side) {
        BJHand& child = sr.hands[static_cast<std::size_t>(2 * node + side)];
        child = kEmptyHand;
        child.splitLevel = h.splitLevel + 1;
        child.Add(h.cards[static_cast<std::size_t>(side - 1)]);
        // The left hand is dealt its second card and played out before the right one gets any.
        // Swapping this order would give the hands different cards from the same shoe.
        Deal(child, shoe, pos);
        Play(seat, 2 * node + side, shoe, pos);
      }
      // A split node returns without Finish: it keeps no outcome, and its cards are counted
      // through its children. A pair of eights split once with one card dealt to each gives two
      // hands of two, four cards in all.
      h.split = true;
      return;
    } else if (a == 'H') {
      Deal(h, shoe, pos);
      // A total of 21 ends the hand without asking the table, and so does a bust; any other total
      // goes round the loop again.
      a = (h.hardTotal > 21 || h.bestTotal == 21) ? 'S' : 0;
    } else {
      a = 'S';
    }
  }
  Finish(seat, node);
}

// Ranks a finished hand: 0 is a natural, 1 any other 21, 2 a lower total, 3 a bust. Lower is
// better, and Settle depends on that order. A two-card 21 after a split ranks 1, not 0.
void BlackjackTable::Finish(int seat, int node) {
  SeatRound& sr = seats_[static_cast<std::size_t>(seat)];
  BJHand& h = sr.hands[static_cast<std::size_t>(node)];
  // Counted before the test of done, so that a surrendered hand's cards are in the sum although it
  // gets no outcome.
  sr.tally.round[tally::kCards] += h.cardNumber;
  if (h.done) return;
  if (h.bestTotal == 21) {
    h.outcome = (h.splitLevel == 0 && h.cardNumber == 2) ? 0 : 1;
  } else {
    h.outcome = h.hardTotal < 22 ? 2 : 3;
  }
  h.finishOrder = sr.finished++;
}

// Reads the raw table cell, before any fallback: i, j and k all mean surrender here. Aces use pair
// row 9, which the playing decisions never read. A hand outside the table's totals keeps H and
// plays on.
void BlackjackTable::CheckSurrender(int seat) {
  SeatRound& sr = seats_[static_cast<std::size_t>(seat)];
  BJHand& h = sr.hands[0];
  const std::size_t col = static_cast<std::size_t>(DealerColumn(upCard_));
  char c = 'H';
  if (h.IsPair()) {
    const int row = h.cards[0] == 1 ? 9 : std::min(h.cards[0] - 2, 8);
    c = strategy_.pair[static_cast<std::size_t>(row)][col];
  } else if (h.soft) {
    if (h.bestTotal >= 12 && h.bestTotal <= 21)
      c = strategy_.soft[static_cast<std::size_t>(h.bestTotal - 12)][col];
  } else if (h.bestTotal >= 4 && h.bestTotal <= 21) {
    c = strategy_.hard[static_cast<std::size_t>(h.bestTotal - 4)][col];
  }
  if (c == 'i' || c == 'j' || c == 'k') {
    h.surrendered = true;
    // Makes Play return at once and keeps Finish from giving the hand an outcome.
    h.done = true;
    sr.tally.round[tally::kSurrendered] = 1;
  }
}

// Tells whether the dealer has to draw. Naturals have already won and busts have already lost at
// this point, so only outcomes 1 and 2 depend on the dealer's total.
bool BlackjackTable::AnyLive(int seat, int node) const {
  const BJHand& h = seats_[static_cast<std::size_t>(seat)].hands[static_cast<std::size_t>(node)];
  if (h.split) return AnyLive(seat, 2 * node + 1) || AnyLive(seat, 2 * node + 2);
  return h.outcome == 1 || h.outcome == 2;
}

void BlackjackTable::PlayDealer(const Shoe& shoe, int& pos) {
  BJHand& d = dealer_;
  if (d.bestTotal == 21 && d.cardNumber == 2) d.outcome = 0;
  while (d.outcome == -1) {
    // Soft 17 shows as a hard total of 7 with an ace counted as 11, as in A-6. A soft 18 has a
    // hard total of 8 and stands.
    const bool hits = d.bestTotal <= 16 || (d.soft && d.hardTotal == 7 && rules_.dealerHitsSoft17);
    if (!hits) {
      d.outcome = 2;
      break;
    }
    Deal(d, shoe, pos);
    if (d.bestTotal == 21)
      d.outcome = 1;
    else if (d.hardTotal > 21)
      d.outcome = 3;
  }
}

// Compares each finished hand with the dealer and counts the outcome twice, in the round's tally
// and in the sums that settleSums_ points to. That pointer must be set for the seat first.
void BlackjackTable::Settle(int seat, int node) {
  SeatRound& sr = seats_[static_cast<std::size_t>(seat)];
  BJHand& h = sr.hands[static_cast<std::size_t>(node)];
  if (h.split) {
    Settle(seat, 2 * node + 1);
    Settle(seat, 2 * node + 2);
    return;
  }
  const int d = dealer_.outcome;
  const int t = dealer_.bestTotal;
  auto& tl = sr.tally;
  // What a hand's settling counts goes to the shoe's sums at once: adding
  // the round's few entries later would walk them all again.
  SeatTally& sum = *settleSums_;
  // When the dealer has a natural, only hands that tie it enter the size statistics. Sizes beyond
  // the last slot are gathered in it, while largestHand keeps the true number.
  if (!(d == 0 && h.outcome != 0)) {
    const std::size_t size = static_cast<std::size_t>(std::min(h.cardNumber, kHandSizes - 1));
    ++tl.handSizes[size];
    ++sum.handSizes[size];
    tl.sizeMarks |= 1u << size;
    tl.largestHand = std::max(tl.largestHand, h.cardNumber);
  }
  // A natural (0) beats a dealer's three-card 21 (1), and a 20 (2) loses to it. Equal ranks of 0
  // or 1 tie. Two busts are a loss, since the player busts first. Only two hands of rank 2 compare
  // totals, so 19 beats 18.
  if (h.outcome < d)
    h.result = 1;
  else if (h.outcome > d)
    h.result = -1;
  else if (h.outcome <= 1)
    h.result = 0;
  else if (h.outcome == 3)
    h.result = -1;
  else
    h.result = h.bestTotal > t ? 1 : (h.bestTotal < t ? -1 : 0);
  const int which = h.result == 1 ? 0 : (h.result == -1 ? 1 : 2);
  const std::size_t outcomeEntry = h.result == 1    ? tally::kWins
                                   : h.result == -1 ? tally::kLosses
                                                    : tally::kTies;
  ++tl.round[outcomeEntry];
  ++sum.round[outcomeEntry];
  auto count = [&tl, &sum](int r, int i) {
    ++tl.result[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
    ++sum.result[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
    // Marks are set for the round's tally only, because ClearRound needs them there; the shoe's
    // sums are emptied whole by PlayShoe.
    tl.resultMarks[static_cast<std::size_t>(r)] |= 1u << i;
  };
  if (h.splitLevel > 0) count(which, 6);
  if (h.doubled) count(which, 7);
  // The total itself is the index, so slots 10 to 21 hold totals, clear of slots 1, 6 and 7 used
  // for naturals, split hands and doubled hands. Busts, naturals and rounds with a dealer's
  // natural are left out.
  if (h.outcome != 3 && h.outcome != 0 && d != 0 && h.bestTotal >= 10 && h.bestTotal <= 21) {
    ++tl.round[static_cast<std::size_t>(h.bestTotal)];
    ++sum.round[static_cast<std::size_t>(h.bestTotal)];
    count(which, h.bestTotal);
  }
  if (h.outcome == 3) {
    ++tl.round[tally::kBusts];
    ++sum.round[tally::kBusts];
  }
  if (h.outcome == 0) {
    ++tl.round[tally::kBlackjacks];
    ++sum.round[tally::kBlackjacks];
    if (h.result == 1) count(0, 1);
    if (h.result == 0) count(2, 1);
  }
}

// Works out the amounts for one bet and payoff rule ahead of time, so that HandGain only looks
// them up. The index is result + 1: a bet of 10 at 3 to 2 gives plain -10, 0, 10, blackjack -15,
// 0, 15 and surrender -5.
const BlackjackTable::Payoffs& BlackjackTable::SetPayoffs(long long bet) const {
  Payoffs& pay = payoffs_;
  pay.bet = bet;
  pay.rule = rules_.blackjackPayoff;
  pay.surrender = RoundToInt(-0.5L * bet);
  for (int result = -1; result <= 1; ++result) {
    const std::size_t i = static_cast<std::size_t>(result + 1);
    pay.blackjack[i] = RoundToInt(static_cast<Real>(bet) * rules_.PayoffFactor() * result);
    pay.plain[i] = RoundToInt(static_cast<Real>(result) * bet);
  }
  return pay;
}

// Sums the leaves of the split tree. Insurance and even money are not in it; DealRound applies
// them to the seat as a whole.
long long BlackjackTable::HandGain(int seat, int node, long long bet) const {
  const Payoffs& pay = PayoffsFor(bet);
  const BJHand& h = seats_[static_cast<std::size_t>(seat)].hands[static_cast<std::size_t>(node)];
  if (h.surrendered) return pay.surrender;
  if (h.split) return HandGain(seat, 2 * node + 1, bet) + HandGain(seat, 2 * node + 2, bet);
  const std::size_t i = static_cast<std::size_t>(std::clamp(h.result, -1, 1) + 1);
  if (h.outcome == 0) return pay.blackjack[i];
  return pay.plain[i] * (h.doubled ? 2 : 1);
}

// Flushes after each round, so a caller playing round by round finds the texts up to date.
// PlayShoe calls NextRound directly and saves that copying.
bool BlackjackTable::PlayRound(const Shoe& shoe, int& pos) {
  const bool played = NextRound(shoe, pos);
  FlushTexts();
  return played;
}

void BlackjackTable::FlushPendingTexts() {
  PendingTexts& p = pending_;
  for (int s = 0; s < rules_.players; ++s) {
    const std::size_t k = static_cast<std::size_t>(s);
    shoe_.letters[k] += p.letters[k].View();
    shoe_.marks[k] += p.marks[k].View();
    shoe_.roundList[k] += p.roundList[k].View();
    p.letters[k].n = p.marks[k].n = p.roundList[k].n = 0;
  }
  shoe_.dealerCodes += p.dealerCodes.View();
  shoe_.dealerTotalCodes += p.dealerTotalCodes.View();
  p.dealerCodes.n = p.dealerTotalCodes.n = 0;
  p.rounds = 0;
}

// Also copies the last round's texts to the seats. Between flushes the seats' strings may be out
// of date, and roundText_ holds the current ones.
void BlackjackTable::FlushTexts() {
  FlushPendingTexts();
  for (int s = 0; s < rules_.players; ++s) {
    const std::size_t k = static_cast<std::size_t>(s);
    SeatRound& sr = seats_[k];
    const RoundText& t = roundText_[k];
    sr.letters = t.letters.View();
    sr.marks = t.marks.View();
    sr.record = t.record.View();
  }
}

bool BlackjackTable::NextRound(const Shoe& shoe, int& pos) {
  const int start = pos;
  if (!DealRound(shoe, pos, true)) {
    // The round is dropped; the one played before it is dealt again,
    // uncounted, so that the last round shown is a round that was played.
    if (lastShoe_ == &shoe && lastRoundStart_ >= 0) {
      // A copy of the start, so that dealing the old round again does not move the caller's
      // position, which goes back to where the dropped round began.
      int again = lastRoundStart_;
      DealRound(shoe, again, false);
    }
    pos = start;
    return false;
  }
  lastShoe_ = &shoe;
  lastRoundStart_ = start;
  return true;
}

// The seat must be an element of seats_, since its index is worked out from its address.
void BlackjackTable::ClearSeat(SeatRound& sr) {
  sr.tally.ClearRound();
  sr.insurance = 0;
  sr.evenMoney = false;
  sr.gain = 0;
  // The seat's texts are set from these when the round's texts are
  // flushed (PlayShoe empties them for seats out of play).
  RoundText& t = roundText_[static_cast<std::size_t>(&sr - seats_.data())];
  t.letters.n = t.marks.n = t.record.n = 0;
  sr.multiple = false;
  // Split hands are cleared when a split starts them; the letters and
  // statistics walk the tree from the root, so older ones are never read.
  sr.hands[0] = kEmptyHand;
  sr.finished = 0;
}

// Plays one whole round and returns false, with pos restored, when the shoe runs out. Nothing
// reaches the shoe's sums before that test. With count false the round is settled into uncounted_
// and not committed.
bool BlackjackTable::DealRound(const Shoe& shoe, int& pos, bool count) {
  exhausted_ = false;
  seatsDealt_ = true;
  const int start = pos;
  const int players = rules_.players;
  for (int s = 0; s < players; ++s) {
    SeatRound& sr = seats_[static_cast<std::size_t>(s)];
    ClearSeat(sr);
    sr.tally.round[tally::kHands] = 1;
  }
  dealer_ = kEmptyHand;
  for (int round = 0; round < 2; ++round) {
    for (int s = 0; s < players; ++s) Deal(seats_[static_cast<std::size_t>(s)].hands[0], shoe, pos);
    Deal(dealer_, shoe, pos);
  }
  // The hole card is the dealer's first or second card by the rules; the other one is the up card
  // that the tables are read with.
  upCard_ = dealer_.cards[rules_.holeCard == 2 ? 0 : 1];
  const bool dealerBlackjack = dealer_.bestTotal == 21;
  // Seats surrender before the dealer's blackjack is settled: a surrendered
  // hand loses half its bet even then.
  if (rules_.lateSurrender)
    for (int s = 0; s < players; ++s) CheckSurrender(s);
  if (dealerBlackjack) {
    dealer_.outcome = 0;
    // With a dealer's natural no hand is played, but Finish still has to rank each one so that
    // Settle can tell ties from losses.
    for (int s = 0; s < players; ++s) Finish(s, 0);
  } else {
    bool live = false;
    for (int s = 0; s < players; ++s) {
      Play(s, 0, shoe, pos);
      if (seats_[static_cast<std::size_t>(s)].hands[0].done) Finish(s, 0);
      live = AnyLive(s, 0) || live;
    }
    if (live) {
      PlayDealer(shoe, pos);
    } else {
      dealer_.played = false;
      // The dealer need not draw. Rank 2 lets the remaining hands settle properly: naturals (0)
      // win against it and busts (3) lose.
      dealer_.outcome = 2;
    }
  }
  if (exhausted_) {
    pos = start;
    return false;
  }
  roundCards_ = pos - start;
  const long long bet = rules_.minimumBet;
  for (int s = 0; s < players; ++s) {
    SeatRound& sr = seats_[static_cast<std::size_t>(s)];
    BJHand& root = sr.hands[0];
    // Set per seat and only after the exhausted test, because Settle writes through it at once and
    // a dropped round could not be taken back out.
    settleSums_ = count ? &shoe_.seats[static_cast<std::size_t>(s)] : &uncounted_;
    // A surrendered hand counts as neither win, loss nor tie; HandGain still charges it the
    // surrender amount.
    if (!root.surrendered) Settle(s, 0);
    long long gain = HandGain(s, 0, bet);
    // Insurance is offered against an ace only. Profile 1 takes even money on a natural, 2 insures
    // the other hands, 3 does both.
    if (upCard_ == 1) {
      const int profile = rules_.insuranceProfiles[static_cast<std::size_t>(s)];
      if (root.outcome == 0 && (profile == 1 || profile == 3)) {
        gain = bet;
        sr.evenMoney = true;
      } else if (root.outcome >= 1 && root.outcome <= 3 && (profile == 2 || profile == 3)) {
        // Won, the insurance pays the bet; lost, it costs half of it, the
        // sum truncated toward zero (as integer division does).
        gain = dealerBlackjack ? gain + bet : (2 * gain - bet) / 2;
        sr.insurance = dealerBlackjack ? 1 : -1;
      }
    }
    sr.gain = gain;
    auto& r = sr.tally.round;
    r[tally::kGain] = gain;
    if (root.surrendered) {
      r[tally::kAmountBet] = bet / 2;
      r[tally::kSurrendered] = 1;
    } else {
      // Each double adds one more bet: at 10, a split with one hand doubled is (2 + 1) * 10 = 30,
      // or 35 with insurance.
      r[tally::kAmountBet] =
          (r[tally::kHands] + r[tally::kDoubles]) * bet + (sr.insurance != 0 ? bet / 2 : 0);
    }
    // Gain and amount bet enter the sums here, so Commit must leave them out or they would count
    // twice.
    settleSums_->round[tally::kGain] += gain;
    settleSums_->round[tally::kAmountBet] += r[tally::kAmountBet];
    BuildLetters(s);
  }
  if (count) Commit();
  return true;
}

// Writes the round's result as letters. A star marks a win or tie with a natural, or a loss to the
// dealer's natural; a 2 marks a doubled hand. The record also starts with the insurance, so a lost
// insurance with a doubled win reads I-W2.
void BlackjackTable::BuildLetters(int seat) {
  SeatRound& sr = seats_[static_cast<std::size_t>(seat)];
  const bool dealerBlackjack = dealer_.outcome == 0;
  // Hands finish left to right through the split tree.
  std::array<const BJHand*, 15> finished;
  std::size_t count = 0;
  auto collect = [&](auto&& self, int node) -> void {
    const BJHand& h = sr.hands[static_cast<std::size_t>(node)];
    if (h.split) {
      self(self, 2 * node + 1);
      self(self, 2 * node + 2);
    } else if (h.finishOrder >= 0) {
      finished[count++] = &h;
    }
  };
  // Most rounds have one hand: no tree to walk.
  if (!sr.hands[0].split) {
    if (sr.hands[0].finishOrder >= 0) finished[count++] = &sr.hands[0];
  } else {
    collect(collect, 0);
  }
  RoundText& t = roundText_[static_cast<std::size_t>(seat)];
  t.letters.n = t.marks.n = t.record.n = 0;
  if (sr.insurance != 0) {
    t.record.Add('I');
    t.record.Add(sr.insurance > 0 ? '+' : '-');
  }
  auto add = [&](char letter, char mark) {
    t.letters.Add(letter);
    t.marks.Add(mark == '*' ? '*' : ' ');
    t.record.Add(letter);
    if (mark != ' ') t.record.Add(mark);
  };
  if (sr.hands[0].surrendered) {
    // A surrender or even money stands for the whole seat with a single letter, in place of the
    // hands' own.
    add('S', ' ');
  } else if (sr.evenMoney) {
    add('E', '*');
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      const BJHand* h = finished[i];
      char letter = h->result == 1 ? 'W' : (h->result == 0 ? 'T' : (h->outcome == 3 ? 'B' : 'L'));
      const bool star = (letter == 'W' || letter == 'T') ? h->outcome == 0 : dealerBlackjack;
      add(letter, star ? '*' : (h->doubled ? '2' : ' '));
    }
  }
  // Makes Commit put the record in brackets, so that several letters can be seen to belong to one
  // round.
  sr.multiple = count > 1;
}

void BlackjackTable::WriteRoundRecord() {
  std::string record = Text(kStrRound) + " " + std::to_string(shoe_.rounds) +
                       "\r\nD : " + dealer_.Text(false, rules_.holeCard) +
                       (dealer_.outcome == 3 ? " (B)" : "") + "\r\n";
  for (int s = 0; s < rules_.players; ++s) {
    const SeatRound& sr = seats_[static_cast<std::size_t>(s)];
    // The seat's cards, split hands as "88 [ 8T 85 ]".
    std::string split;
    auto writeSplit = [&](auto&& self, int node) -> void {
      const BJHand& h = sr.hands[static_cast<std::size_t>(node)];
      split += h.Text(false);
      if (h.split) {
        split += " [ ";
        self(self, 2 * node + 1);
        split += ' ';
        self(self, 2 * node + 2);
        split += " ]";
      }
    };
    writeSplit(writeSplit, 0);
    record += "P" + std::to_string(s + 1) + ": " + split + " (" +
              std::string(roundText_[static_cast<std::size_t>(s)].record.View()) + ")\r\n";
  }
  shoe_.roundRecords.push_back(std::move(record));
}

// Adds the round just settled to the shoe and the run. It needs the tallies, gains and texts that
// DealRound leaves behind, and runs once per counted round.
void BlackjackTable::Commit() {
  const int players = rules_.players;
  const int tracked = rules_.trackedPlayer < 0 ? 0 : rules_.trackedPlayer;
  auto& ev = shoe_.events;
  using namespace bjevent;
  ++shoe_.rounds;
  // Written after the round number goes up, because the record's heading shows that number.
  if (keepRecords_) WriteRoundRecord();
  for (int s = 0; s < players; ++s) {
    SeatRound& sr = seats_[static_cast<std::size_t>(s)];
    const std::size_t k = static_cast<std::size_t>(s);
    // What settling counted is in the shoe's sums already; the rest of
    // the round's entries are counted as the hands are played.
    SeatTally& sum = shoe_.seats[k];
    const auto& played = sr.tally.round;
    for (const int i : {tally::kHands, tally::kPairs, tally::kDoubles, tally::kCards,
                        tally::kSurrendered})
      sum.round[static_cast<std::size_t>(i)] += played[static_cast<std::size_t>(i)];
    sum.largestHand = std::max(sum.largestHand, sr.tally.largestHand);
    shoe_.gain[k] += sr.gain;
    const RoundText& t = roundText_[k];
    pending_.letters[k].Add(t.letters);
    pending_.marks[k].Add(t.marks);
    const bool bracket = sr.insurance != 0 || sr.multiple;
    auto& list = pending_.roundList[k];
    if (bracket) list.Add('[');
    list.Add(t.record);
    if (bracket) list.Add(']');
    // Runs on from shoe to shoe, as PlayShoe does not reset it; the lowest and highest gains are
    // taken after each round.
    long long& cumulative = run_.cumulativeGain[k];
    cumulative += sr.gain;
    run_.lowestGain[k] = std::min(run_.lowestGain[k], cumulative);
    run_.highestGain[k] = std::max(run_.highestGain[k], cumulative);
    if (s == tracked) {
      const auto& r = sr.tally.round;
      const auto& res = sr.tally.result;
      ev[PP] += r[tally::kPairs];
      // A seat starts with one hand and each split adds one, so hands less one is the number of
      // splits.
      ev[SP] += r[tally::kHands] - 1;
      ev[SPW] += res[0][6];
      ev[SPL] += res[1][6];
      ev[SPT] += res[2][6];
      ev[D] += r[tally::kDoubles];
      ev[DW] += res[0][7];
      ev[DL] += res[1][7];
      ev[DT] += res[2][7];
      ev[A] += r[tally::kAmountBet];
      if (sr.hands[0].surrendered) ++ev[S];
      if (sr.evenMoney) ++ev[E];
      if (sr.insurance != 0) {
        ++ev[I];
        ++ev[sr.insurance > 0 ? IPlus : IMinus];
      }
    }
  }
  ev[C] += roundCards_;
  ev[DC] += dealer_.cardNumber;
  // Stays 0 when the dealer's final size is unknown, which keeps that round out of the size
  // statistics below.
  int size = 0;
  const int total = dealer_.bestTotal;
  if (dealer_.outcome == 0) {
    ++ev[N];
    pending_.dealerCodes.Add('N');
    pending_.dealerTotalCodes.Add('N');
    size = 2;
  } else if (dealer_.outcome == 3) {
    ++ev[B];
    pending_.dealerCodes.Add('B');
    pending_.dealerTotalCodes.Add('B');
    size = dealer_.cardNumber;
  } else if (!dealer_.played) {
    // The dealer did not draw. If the two cards would have stood anyway, their total goes in
    // parentheses, 18 as (8), and a size of 2 is counted; otherwise a dash is written and no size.
    ++ev[U];
    pending_.dealerCodes.Add('-');
    const bool wouldHit =
        total < 17 || (dealer_.soft && dealer_.hardTotal == 7 && rules_.dealerHitsSoft17);
    if (wouldHit) {
      pending_.dealerTotalCodes.Add('-');
    } else {
      const char unplayed[3] = {'(', static_cast<char>('0' + total % 10), ')'};
      pending_.dealerTotalCodes.Add(unplayed, 3);
      size = 2;
    }
  } else {
    ++ev[D17 + std::clamp(total, 17, 21) - 17];
    // The last digit is enough to tell the totals apart: 17 to 19 give 7 to 9, 20 gives 0 and 21
    // gives 1.
    const char digit = static_cast<char>('0' + total % 10);
    pending_.dealerCodes.Add(digit);
    pending_.dealerTotalCodes.Add(digit);
    size = dealer_.cardNumber;
  }
  // The buffers take at most kPendingRounds rounds; the flush sets the counter back to 0.
  if (++pending_.rounds == kPendingRounds) FlushTexts();
  if (size > 0) {
    ++shoe_.dealerHandSizes[static_cast<std::size_t>(std::min(size, kHandSizes - 1))];
    shoe_.dealerLargestHand = std::max(shoe_.dealerLargestHand, size);
  }
}

// Plays a whole shoe and leaves its statistics in shoe_. A negative cut means that the position is
// worked out from the penetration in the rules.
void BlackjackTable::PlayShoe(const Shoe& shoe, int cut) {
  // Emptied in place: the texts keep their room from shoe to shoe.
  shoe_.events.fill(0);
  // Only seats a shoe has counted into hold anything to empty.
  for (int k = 0; k < seatsCounted_; ++k) shoe_.seats[static_cast<std::size_t>(k)] = SeatTally{};
  // Remembered for the next shoe, which may have fewer players and must still empty every seat
  // used here.
  seatsCounted_ = rules_.players;
  shoe_.gain.fill(0);
  for (auto* texts : {&shoe_.letters, &shoe_.marks, &shoe_.roundList})
    for (std::string& t : *texts) t.clear();
  shoe_.roundRecords.clear();
  shoe_.dealerCodes.clear();
  shoe_.dealerTotalCodes.clear();
  shoe_.dealerHandSizes.fill(0);
  shoe_.dealerLargestHand = 0;
  shoe_.rounds = 0;
  shoe_.firstCard = 1;
  shoe_.lastCard = 0;
  // Forgets the last round, so that NextRound cannot deal one of an earlier shoe again, even if
  // the new shoe lies at the same address.
  lastRoundStart_ = -1;
  putOffStart_ = -1;
  listsPutOff_ = false;
  // A shoe played from running totals leaves the seats' rounds alone: they
  // are emptied only when a round was dealt into them since they last were.
  const bool seatsWereDealt = seatsDealt_;
  if (seatsWereDealt) {
    for (SeatRound& s : seats_) {
      ClearSeat(s);
      s.letters.clear();
      s.marks.clear();
      s.record.clear();
    }
    seatsDealt_ = false;
  }
  if (cut < 0) {
    // Worked out once per penetration and shoe size: its rounding in long
    // double costs as much as several rounds.
    const int size = static_cast<int>(shoe.size());
    if (cutFor_.percent != rules_.penetrationPercent || cutFor_.size != size)
      cutFor_ = {rules_.penetrationPercent, size,
                 BlackjackCutPosition(rules_.penetrationPercent, size)};
    cut = cutFor_.cut;
  }
  shoe_.cut = cut;
  int pos = 1;  // the first card is burned
  if (!keepRecords_ && quickStrategy_) {
    QuickRounds(shoe, cut, pos);
  } else {
    // The cut is tested only between rounds: a round begun before it is played to the end, and
    // none starts at or after it.
    while (pos < cut && NextRound(shoe, pos)) {
    }
  }
  // Seats no round was dealt into hold the empty texts they were given.
  if (seatsDealt_ || seatsWereDealt)
    FlushTexts();
  else
    FlushPendingTexts();
  // The position of the last card used. When no round was played it is 0, below firstCard, which
  // makes the range empty.
  shoe_.lastCard = pos - 1;
  const int tracked = rules_.trackedPlayer < 0 ? 0 : rules_.trackedPlayer;
  const auto& r = shoe_.seats[static_cast<std::size_t>(tracked)].round;
  using namespace bjevent;
  // Commit does not touch these entries; they are copied once from the tracked seat's sums, after
  // the last round has been settled.
  shoe_.events[R] = shoe_.rounds;
  shoe_.events[W] = r[tally::kWins];
  shoe_.events[L] = r[tally::kLosses];
  shoe_.events[PB] = r[tally::kBusts];
  shoe_.events[T] = r[tally::kTies];
  shoe_.events[PN] = r[tally::kBlackjacks];
}

}  // namespace cards
