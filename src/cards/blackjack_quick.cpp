// Shoes played without the round-by-round state a window shows or a report
// prints: each hand kept as its first two cards and running totals, each
// seat's results counted straight into the shoe's sums. Every count, text
// and sum comes out as the round-by-round play in blackjack.cpp makes it;
// the last round is then dealt again that way, uncounted, for the drawing.
#include <algorithm>
#include <array>
#include <cstdint>

#include "cards/blackjack.h"

namespace cards {

namespace {

// A hand as play needs it: the first two cards (pairs, split aces), the
// card count and the hard total; an ace makes it soft while it fits.
// Set by Empty: an array of them left unset costs nothing to make, where
// one set up whole is a string store slow to start.
struct QuickHand {
  int first, second;
  int cards;
  int hard;
  int level;
  bool ace;
  bool doubled;
  static QuickHand Empty(int level) { return {0, 0, 0, 0, level, false, false}; }
  // A hand's first two cards, as dealt at the round's start.
  static QuickHand Two(CardValue a, CardValue b) {
    return {a, b, 2, (a < 10 ? a : 10) + (b < 10 ? b : 10), 0, a == 1 || b == 1, false};
  }
  void Add(CardValue c) {
    if (cards == 0) first = c;
    if (cards == 1) second = c;
    ++cards;
    hard += c < 10 ? c : 10;
    ace = ace || c == 1;
  }
  bool Soft() const { return ace & (hard <= 11); }  // no branch on the cards
  int Best() const { return hard + 10 * Soft(); }
  bool Pair() const { return (cards == 2) & (first == second); }
};

// A finished hand: outcome -1 undecided, 0 blackjack, 1 other 21, 2 stood,
// 3 bust.
struct QuickLeaf {
  signed char outcome, best, cards, level;
  bool doubled;
};

// A seat's round: its counts and its finished hands in finishing order
// (a seat splits into at most 8 hands).
struct QuickSeat {
  int hands, pairs, doubles, cards;
  bool surrendered;
  int rootOutcome;  // -1 as well when the first hand was split
  int leaves;
  bool live;  // a hand that stood or made 21 other than a blackjack
  std::array<QuickLeaf, 16> leaf;  // the first `leaves` are set
  void Reset() {
    hands = 1;
    pairs = doubles = cards = leaves = 0;
    surrendered = live = false;
    rootOutcome = -1;
  }
};

// A hand's result against the dealer's by their outcomes (0 blackjack,
// 1 other 21, 2 stood, 3 bust): 1 win, -1 loss, 0 push, 2 by the totals.
constexpr std::array<std::array<int, 4>, 4> kResultCodes = {
    {{0, 1, 1, 1}, {-1, 0, 1, 1}, {-1, -1, 2, 1}, {-1, -1, -1, -1}}};
// By result + 1: the results' row, the round's entry, the letter (a loss
// by bust is B).
constexpr std::array<std::size_t, 3> kWhich = {1, 2, 0};
constexpr std::array<std::array<char, 2>, 3> kLetters = {{{'L', 'B'}, {'T', 'T'}, {'W', 'W'}}};

// The counts a finished hand adds by its kind alone, packed 12 bits a
// count, five to a word, in this order: the round's wins, losses, ties,
// busts and blackjacks; the split hands' wins, losses, ties; the doubled
// hands' wins, losses, ties; blackjacks won and pushed. A kind is
// result + 1, + 3 split, + 6 doubled, + 12 a blackjack or + 24 a bust.
constexpr int kCountBits = 12;
constexpr int kKindCounts = 13;
constexpr std::array<std::array<std::uint64_t, 3>, 36> kKindIncrements = [] {
  std::array<std::array<std::uint64_t, 3>, 36> t{};
  for (int kind = 0; kind < 36; ++kind) {
    const int r = kind % 3;  // result + 1
    const int which = r == 2 ? 0 : (r == 0 ? 1 : 2);
    const bool split = kind / 3 % 2, doubled = kind / 6 % 2;
    const bool blackjack = kind / 12 == 1, bust = kind / 12 == 2;
    std::array<int, kKindCounts> c{};
    c[which] = 1;
    c[3] = bust;
    c[4] = blackjack;
    c[5 + which] = split;
    c[8 + which] = doubled;
    c[11] = blackjack && r == 2;
    c[12] = blackjack && r == 1;
    for (int f = 0; f < kKindCounts; ++f)
      t[static_cast<std::size_t>(kind)][static_cast<std::size_t>(f / 5)] +=
          static_cast<std::uint64_t>(c[static_cast<std::size_t>(f)]) << (kCountBits * (f % 5));
  }
  return t;
}();
// The kind's part of a hand's outcome (0 blackjack, 3 bust).
constexpr std::array<int, 4> kKindOfOutcome = {12, 0, 0, 24};
// A letter's mark by star (a blackjack, or a loss to the dealer's) and
// doubled.
constexpr std::array<std::array<char, 2>, 2> kMarks = {{{' ', '2'}, {'*', '*'}}};
// Rounds between flushes: a seat finishes at most 8 hands a round, so no
// count passes 12 bits.
constexpr int kRoundsPerFlush = 500;
static_assert(8 * kRoundsPerFlush < (1 << kCountBits));

// The play of a round's hands by the rules and the loaded strategy, as
// BlackjackTable::Play decides it.
struct QuickPlay {
  const BlackjackRules& rules;
  const StrategyTables& strategy;
  const BlackjackQuickActions& actions;
  // The shoe, tens past its end (see QuickRounds), and the next card's
  // place, kept here rather than read back through references at every
  // card.
  const std::int8_t* cards;
  int pos;
  std::size_t column = 0;  // the up-card's

  void Deal(QuickHand& h) { h.Add(cards[pos++]); }
  char Hard(int best) const {
    if (best < 4) return 'H';
    if (best > 21) return 'S';
    const char c = strategy.hard[static_cast<std::size_t>(best - 4)][column];
    return c == 'i' ? 'H' : (c == 'j' ? 'S' : c);
  }
  char Soft(int best) const {
    if (best < 12) return 'H';
    if (best > 21) return 'S';
    return strategy.soft[static_cast<std::size_t>(best - 12)][column];
  }
  char PairAction(const QuickHand& h, int handsPlayed) const {
    const int row = std::min(h.first - 2, 8);
    const char c = PairRowAction(strategy.pair[static_cast<std::size_t>(row)][column],
                                 rules.doubleAfterSplit);
    if (c == 'P' && handsPlayed >= rules.splitLimit) return Hard(h.Best());
    return c;
  }
  char Decide(const QuickHand& h, int handsPlayed, int node) const {
    const bool roomToSplit = node < 7 && handsPlayed < rules.splitLimit;
    const bool pair = h.Pair();
    if (pair && h.first == 1) {
      if (h.level == 0) return 'P';
      if (rules.resplitAces && roomToSplit) return 'P';
      return rules.hitSplitAces ? 'H' : 'S';
    }
    if (h.cards == 2 && h.first == 1 && h.level > 0 && !rules.hitSplitAces) return 'S';
    if (pair) {
      const char c = PairAction(h, handsPlayed);
      return (c == 'P' && node >= 7) ? Hard(h.Best()) : c;
    }
    return h.Soft() ? Soft(h.Best()) : Hard(h.Best());
  }
  bool CanDouble(const QuickHand& h) const {
    if (h.cards > 2) return false;
    if (h.level > 0 && !rules.doubleAfterSplit) return false;
    const int best = h.Best();
    if (rules.doubleRule == 1) return best >= 9 && best <= 11;
    if (rules.doubleRule == 2) return best >= 10 && best <= 11;
    return true;
  }
  bool Surrenders(const QuickHand& h) const {
    char c = 'H';
    const int best = h.Best();
    if (h.Pair()) {
      const int row = h.first == 1 ? 9 : std::min(h.first - 2, 8);
      c = strategy.pair[static_cast<std::size_t>(row)][column];
    } else if (h.Soft()) {
      if (best >= 12 && best <= 21) c = strategy.soft[static_cast<std::size_t>(best - 12)][column];
    } else if (best >= 4 && best <= 21) {
      c = strategy.hard[static_cast<std::size_t>(best - 4)][column];
    }
    return c == 'i' || c == 'j' || c == 'k';
  }
  static void Finish(QuickSeat& s, const QuickHand& h) {
    s.cards += h.cards;
    const int best = h.Best();
    const int outcome =
        best == 21 ? (h.level == 0 && h.cards == 2 ? 0 : 1) : (h.hard < 22 ? 2 : 3);
    if (h.level == 0) s.rootOutcome = outcome;
    s.live = s.live || outcome == 1 || outcome == 2;
    s.leaf[static_cast<std::size_t>(s.leaves++ & 15)] = {
        static_cast<signed char>(outcome), static_cast<signed char>(best),
        static_cast<signed char>(h.cards), static_cast<signed char>(h.level), h.doubled};
  }
  // A hand that is not a pair: hit, stand or double by the table, until
  // the hand stands, busts or makes 21. Most hands are played here alone,
  // inline in the round.
  __attribute__((always_inline)) void PlayPlain(QuickSeat& s, QuickHand& h) {
    if (h.cards == 2 && h.first == 1 && h.level > 0 && !rules.hitSplitAces) {
      Finish(s, h);
      return;
    }
    for (;;) {
      const char a = actions[column][h.Soft()][static_cast<std::size_t>(h.Best())]
                            [h.cards == 2 && (h.level == 0 || rules.doubleAfterSplit)];
      if (a == 'S') break;
      Deal(h);
      if (a == 'D') {
        h.doubled = true;
        ++s.doubles;
        break;
      }
      if (h.hard > 21 || h.Best() == 21) break;
    }
    Finish(s, h);
  }
  // Any hand, a pair split as the rules and the table say.
  __attribute__((noinline)) void Play(QuickSeat& s, QuickHand& h, int node) {
    if (!h.Pair()) {
      PlayPlain(s, h);
      return;
    }
    ++s.pairs;
    char a = 0;
    while (a != 'S') {
      a = Decide(h, s.hands, node);
      if (a == 'h' && !CanDouble(h)) a = 'H';
      if (a == 's' && !CanDouble(h)) a = 'S';
      if (a == 'h' || a == 's') {
        Deal(h);
        h.doubled = true;
        ++s.doubles;
        a = 'S';
      } else if (a == 'P') {
        ++s.hands;
        for (int side = 1; side <= 2; ++side) {
          QuickHand child = QuickHand::Empty(h.level + 1);
          child.Add(side == 1 ? h.first : h.second);
          Deal(child);
          Play(s, child, 2 * node + side);
        }
        return;
      } else if (a == 'H') {
        Deal(h);
        a = (h.hard > 21 || h.Best() == 21) ? 'S' : 0;
      } else {
        a = 'S';
      }
    }
    Finish(s, h);
  }
};

}  // namespace

BlackjackTable::QuickActions BlackjackTable::QuickActionsOf(const BlackjackRules& rules,
                                                             const StrategyTables& s) {
  // As Play decides a hand that is not a pair (nor a split ace held to
  // two cards) by the hard or soft row, the double rule and whether the
  // hand may double at all.
  QuickActions t{};
  for (std::size_t column = 0; column < 10; ++column)
    for (int soft = 0; soft < 2; ++soft)
      for (int best = 0; best < 32; ++best)
        for (int twoCards = 0; twoCards < 2; ++twoCards) {
          char a;
          if (soft) {
            a = best < 12 ? 'H' : (best > 21 ? 'S' : s.soft[static_cast<std::size_t>(best - 12)][column]);
          } else {
            a = best < 4 ? 'H' : (best > 21 ? 'S' : s.hard[static_cast<std::size_t>(best - 4)][column]);
            a = a == 'i' ? 'H' : (a == 'j' ? 'S' : a);
          }
          const bool mayDouble = twoCards && (rules.doubleRule == 1   ? best >= 9 && best <= 11
                                              : rules.doubleRule == 2 ? best >= 10 && best <= 11
                                                                      : true);
          if (a == 'h') a = mayDouble ? 'D' : 'H';
          else if (a == 's') a = mayDouble ? 'D' : 'S';
          else if (a != 'H') a = 'S';
          t[column][static_cast<std::size_t>(soft)][static_cast<std::size_t>(best)]
           [static_cast<std::size_t>(twoCards)] = a;
        }
  return t;
}

bool BlackjackTable::QuickStrategy(const StrategyTables& s) {
  // Hard and soft rows that never split: only a pair is split, and no
  // seat ever holds more than the split tree's hands.
  auto plain = [](const auto& rows) {
    for (const auto& row : rows)
      for (const char c : row)
        if (c != 'H' && c != 'S' && c != 'h' && c != 's' && c != 'i' && c != 'j') return false;
    return true;
  };
  return plain(s.hard) && plain(s.soft);
}

template <bool kLists>
bool BlackjackTable::QuickRound(const std::int8_t* cards, int shoeSize, int& pos) {
  const int players = rules_.players;
  QuickPlay play{rules_, strategy_, quickActions_, cards, pos};
  // Only the seats in play are set up: the rest is never read. Two cards
  // each, round-robin, the dealer's last.
  std::array<QuickHand, kMaxSeats> hands;
  std::array<QuickSeat, kMaxSeats> seats;
  const std::int8_t* first = cards + pos;
  const std::int8_t* second = first + players + 1;
  for (int s = 0; s < players; ++s) {
    hands[static_cast<std::size_t>(s)] = QuickHand::Two(first[s], second[s]);
    seats[static_cast<std::size_t>(s)].Reset();
  }
  QuickHand dealer = QuickHand::Two(first[players], second[players]);
  play.pos = pos + 2 * (players + 1);
  const CardValue up = rules_.holeCard == 2 ? dealer.first : dealer.second;
  play.column = static_cast<std::size_t>(DealerColumn(up));
  const bool dealerBlackjack = dealer.Best() == 21;
  if (rules_.lateSurrender)
    for (int s = 0; s < players; ++s)
      seats[static_cast<std::size_t>(s)].surrendered =
          play.Surrenders(hands[static_cast<std::size_t>(s)]);
  int dealerOutcome = -1;
  bool dealerPlayed = true;
  if (dealerBlackjack) {
    dealerOutcome = 0;
    for (int s = 0; s < players; ++s) {
      QuickSeat& seat = seats[static_cast<std::size_t>(s)];
      if (seat.surrendered)
        seat.cards += hands[static_cast<std::size_t>(s)].cards;
      else
        QuickPlay::Finish(seat, hands[static_cast<std::size_t>(s)]);
    }
  } else {
    bool live = false;
    for (int s = 0; s < players; ++s) {
      QuickSeat& seat = seats[static_cast<std::size_t>(s)];
      if (seat.surrendered) {
        seat.cards += hands[static_cast<std::size_t>(s)].cards;
        continue;
      }
      QuickHand& h = hands[static_cast<std::size_t>(s)];
      if (h.Pair())
        play.Play(seat, h, 0);
      else
        play.PlayPlain(seat, h);
      live |= seat.live;
    }
    if (live) {
      while (dealerOutcome == -1) {
        const bool hits = dealer.Best() <= 16 ||
                          (dealer.Soft() && dealer.hard == 7 && rules_.dealerHitsSoft17);
        if (!hits) {
          dealerOutcome = 2;
          break;
        }
        play.Deal(dealer);
        if (dealer.Best() == 21)
          dealerOutcome = 1;
        else if (dealer.hard > 21)
          dealerOutcome = 3;
      }
    } else {
      dealerPlayed = false;
      dealerOutcome = 2;
    }
  }
  if (play.pos > shoeSize) return false;  // a card past the shoe's end was dealt
  pos = play.pos;

  // Settling, counted into the shoe's sums.
  const long long bet = rules_.minimumBet;
  const long long halfBet = bet / 2;
  const Payoffs& pay = PayoffsFor(bet);
  const int d = dealerOutcome;
  const int t = dealer.Best();
  const int tracked = rules_.trackedPlayer < 0 ? 0 : rules_.trackedPlayer;
  bool trackedEvenMoney = false;
  int trackedInsurance = 0;
  auto& ev = shoe_.events;
  using namespace bjevent;
  ++shoe_.rounds;
  for (int s = 0; s < players; ++s) {
    const std::size_t k = static_cast<std::size_t>(s);
    QuickSeat& seat = seats[k];
    SeatTally& sum = shoe_.seats[k];
    auto& counts = quickCounts_[k];
    const int leaves = std::min(seat.leaves, 16);
    // Insurance and even money hang on the first hand alone: known before
    // the hands are settled, so that each hand's letter is written as it is.
    int insurance = 0;
    bool evenMoney = false;
    if (up == 1) {
      const int profile = rules_.insuranceProfiles[k];
      const int root = seat.surrendered ? -1 : seat.rootOutcome;
      if (root == 0 && (profile == 1 || profile == 3))
        evenMoney = true;
      else if (root >= 1 && root <= 3 && (profile == 2 || profile == 3))
        insurance = dealerBlackjack ? 1 : -1;
    }

    // The seat's letters: one per finished hand, as BuildLetters writes
    // them, through pointers of its own (a character stored through the
    // buffers' counts would make the compiler read every count back).
    auto& letterRoom = pending_.letters[k];
    auto& markRoom = pending_.marks[k];
    auto& listRoom = pending_.roundList[k];
    char* letters = letterRoom.c.data() + letterRoom.n;
    char* marks = markRoom.c.data() + markRoom.n;
    char* list = listRoom.c.data() + listRoom.n;
    const bool bracket = insurance != 0 || leaves > 1;
    if (kLists && bracket) *list++ = '[';
    if (kLists && insurance != 0) {
      *list++ = 'I';
      *list++ = insurance > 0 ? '+' : '-';
    }
    // The marks' line has '*' alone; the list keeps '2' for a doubled hand.
    auto add = [&](char letter, bool star, char mark) {
      *letters++ = letter;
      if constexpr (kLists) {
        *marks++ = star ? '*' : ' ';
        *list++ = letter;
        *list = mark;  // kept only when it marks something
        list += mark != ' ';
      }
    };

    long long gain = 0;
    if (seat.surrendered) {
      gain = pay.surrender;
      add('S', false, ' ');
    } else {
      // Counted without a branch on the cards' luck: a count that does
      // not apply adds 0 (a total that does not count, to entry 0).
      for (int i = 0; i < leaves; ++i) {
        const QuickLeaf& h = seat.leaf[static_cast<std::size_t>(i)];
        const int o = h.outcome;
        const bool sized = !(d == 0 && o != 0);
        sum.handSizes[static_cast<std::size_t>(std::min<int>(h.cards, kHandSizes - 1))] += sized;
        sum.largestHand = std::max<int>(sum.largestHand, sized ? h.cards : 0);
        const int code = kResultCodes[static_cast<std::size_t>(o)][static_cast<std::size_t>(d)];
        // Code 2: by the totals (no branch on the cards' luck here or below).
        const int byTotals = (h.best > t) - (h.best < t);
        const int result = code + (code == 2) * (byTotals - 2);
        const std::size_t r = static_cast<std::size_t>(result + 1);
        const std::size_t which = kWhich[r];
        const int kind = static_cast<int>(r) + 3 * (h.level > 0) + 6 * h.doubled +
                         kKindOfOutcome[static_cast<std::size_t>(o)];
        const auto& inc = kKindIncrements[static_cast<std::size_t>(kind)];
        counts[0] += inc[0];
        counts[1] += inc[1];
        counts[2] += inc[2];
        const bool total = (o != 3) & (o != 0) & (d != 0) & (h.best >= 10) & (h.best <= 21);
        const std::size_t at = static_cast<std::size_t>(h.best * total);
        sum.round[at] += total;
        sum.result[which][at] += total;
        gain += o == 0 ? pay.blackjack[r] : pay.plain[r] * (h.doubled ? 2 : 1);
        // Even money (a lone blackjack) is lettered E*.
        const bool lost = result < 0;
        const char letter = kLetters[r][o == 3];
        const bool star = (lost & dealerBlackjack) | (!lost & (o == 0));
        add(evenMoney ? 'E' : letter, star | evenMoney, evenMoney ? '*' : kMarks[star][h.doubled]);
      }
    }
    if (kLists && bracket) *list++ = ']';
    letterRoom.n = static_cast<std::size_t>(letters - letterRoom.c.data());
    markRoom.n = static_cast<std::size_t>(marks - markRoom.c.data());
    listRoom.n = static_cast<std::size_t>(list - listRoom.c.data());

    if (evenMoney)
      gain = bet;
    else if (insurance != 0)
      gain = dealerBlackjack ? gain + bet : (2 * gain - bet) / 2;
    const long long amountBet =
        seat.surrendered ? halfBet : (seat.hands + seat.doubles) * bet + (insurance != 0) * halfBet;
    sum.round[tally::kGain] += gain;
    sum.round[tally::kAmountBet] += amountBet;
    sum.round[tally::kHands] += seat.hands;
    sum.round[tally::kPairs] += seat.pairs;
    sum.round[tally::kDoubles] += seat.doubles;
    sum.round[tally::kCards] += seat.cards;
    sum.round[tally::kSurrendered] += seat.surrendered;

    long long& cumulative = run_.cumulativeGain[k];
    cumulative += gain;
    run_.lowestGain[k] = std::min(run_.lowestGain[k], cumulative);
    run_.highestGain[k] = std::max(run_.highestGain[k], cumulative);
    // The tracked seat's even money and insurance, kept without a branch
    // on which seat this is (its pairs, splits, doubles, bets and
    // surrenders are its sums, taken once the shoe ends: QuickRounds).
    const bool mine = s == tracked;
    trackedEvenMoney = mine ? evenMoney : trackedEvenMoney;
    trackedInsurance = mine ? insurance : trackedInsurance;
  }
  if (up == 1) {  // no offer without an ace up
    ev[E] += trackedEvenMoney;
    ev[I] += trackedInsurance != 0;
    ev[IPlus] += trackedInsurance > 0;
    ev[IMinus] += trackedInsurance < 0;
  }

  // The dealer's codes, as Commit writes them.
  ev[DC] += dealer.cards;
  int size = 0;
  if (d == 0) {
    ++ev[N];
    pending_.dealerCodes.Add('N');
    if constexpr (kLists) pending_.dealerTotalCodes.Add('N');
    size = 2;
  } else if (d == 3) {
    ++ev[B];
    pending_.dealerCodes.Add('B');
    if constexpr (kLists) pending_.dealerTotalCodes.Add('B');
    size = dealer.cards;
  } else if (!dealerPlayed) {
    ++ev[U];
    pending_.dealerCodes.Add('-');
    const bool wouldHit =
        t < 17 || (dealer.Soft() && dealer.hard == 7 && rules_.dealerHitsSoft17);
    if (wouldHit) {
      if constexpr (kLists) pending_.dealerTotalCodes.Add('-');
    } else {
      const char unplayed[3] = {'(', static_cast<char>('0' + t % 10), ')'};
      if constexpr (kLists) pending_.dealerTotalCodes.Add(unplayed, 3);
      size = 2;
    }
  } else {
    ++ev[D17 + std::clamp(t, 17, 21) - 17];
    const char digit = static_cast<char>('0' + t % 10);
    pending_.dealerCodes.Add(digit);
    if constexpr (kLists) pending_.dealerTotalCodes.Add(digit);
    size = dealer.cards;
  }
  if (++pending_.rounds == kPendingRounds) FlushPendingTexts();
  if (size > 0) {
    ++shoe_.dealerHandSizes[static_cast<std::size_t>(std::min(size, kHandSizes - 1))];
    shoe_.dealerLargestHand = std::max(shoe_.dealerLargestHand, size);
  }
  return true;
}

void BlackjackTable::FlushQuickCounts() {
  for (int s = 0; s < rules_.players; ++s) {
    auto& packed = quickCounts_[static_cast<std::size_t>(s)];
    SeatTally& sum = shoe_.seats[static_cast<std::size_t>(s)];
    std::array<long long, kKindCounts> c;
    for (int f = 0; f < kKindCounts; ++f)
      c[static_cast<std::size_t>(f)] = static_cast<long long>(
          (packed[static_cast<std::size_t>(f / 5)] >> (kCountBits * (f % 5))) &
          ((1u << kCountBits) - 1));
    packed = {};
    sum.round[tally::kWins] += c[0];
    sum.round[tally::kLosses] += c[1];
    sum.round[tally::kTies] += c[2];
    sum.round[tally::kBusts] += c[3];
    sum.round[tally::kBlackjacks] += c[4];
    for (std::size_t which = 0; which < 3; ++which) {
      sum.result[which][6] += c[5 + which];
      sum.result[which][7] += c[8 + which];
    }
    sum.result[0][1] += c[11];
    sum.result[2][1] += c[12];
  }
}

void BlackjackTable::QuickRounds(const Shoe& shoe, int cut, int& pos) {
  // The shoe copied with tens past its end: the round-by-round play deals
  // a ten for every card past the end and drops the round, so reading on
  // into the tens deals the same without a check at every card. A round
  // started in the shoe takes at most kQuickPastEnd cards (every seat's
  // 8 hands and the dealer's of 22 cards at most).
  static_assert(kQuickPastEnd >= (kMaxSeats * 8 + 1) * kMaxHandCards);
  const std::size_t n = shoe.size();
  if (quickShoe_.size() != n + kQuickPastEnd) quickShoe_.assign(n + kQuickPastEnd, 10);
  // A byte a card holds every value a shoe has (1..13); a caller's shoe
  // with another value is played round by round, as it stands.
  // A value is 1..13 when both c - 1 and c + 2 lie in 0..15: or-ed
  // together, any other value sets a bit above the fourth.
  const CardValue* __restrict from = shoe.data();
  std::int8_t* __restrict to = quickShoe_.data();
  unsigned bits = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned c = static_cast<unsigned>(from[i]);
    bits |= (c - 1) | (c + 2);
    to[i] = static_cast<std::int8_t>(c);
  }
  if ((bits >> 4) != 0) {
    while (pos < cut && NextRound(shoe, pos)) {
    }
    return;
  }
  const std::int8_t* cards = quickShoe_.data();
  const int size = static_cast<int>(n);
  const int first = pos;
  // A shoe whose last round waits for the run's end leaves its marks,
  // round lists and dealer's totals to that replay as well.
  const bool lists = !putOff_;
  int last = -1;
  int unflushed = 0;
  while (pos < cut) {
    const int start = pos;
    if (++unflushed == kRoundsPerFlush) {
      FlushQuickCounts();
      unflushed = 0;
    }
    if (!(lists ? QuickRound<true>(cards, size, pos) : QuickRound<false>(cards, size, pos))) {
      // Dealt again as the round-by-round play deals it, to leave what it
      // leaves (nothing is counted for a round the shoe cannot finish).
      int again = start;
      DealRound(shoe, again, true);
      break;
    }
    last = start;
  }
  FlushQuickCounts();
  // The shoe's events that are sums over its rounds, as Commit adds them
  // round by round: the cards of the rounds counted, the seats' gains and
  // the tracked
  // seat's pairs, splits, doubles, bets and surrenders with the results of
  // its split and doubled hands.
  {
    using namespace bjevent;
    auto& ev = shoe_.events;
    ev[C] += pos - first;
    for (int s = 0; s < rules_.players; ++s)
      shoe_.gain[static_cast<std::size_t>(s)] += shoe_.seats[static_cast<std::size_t>(s)].round[tally::kGain];
    const int tracked = rules_.trackedPlayer < 0 ? 0 : rules_.trackedPlayer;
    if (tracked < rules_.players) {
      const SeatTally& t = shoe_.seats[static_cast<std::size_t>(tracked)];
      ev[PP] += t.round[tally::kPairs];
      ev[SP] += t.round[tally::kHands] - shoe_.rounds;
      ev[D] += t.round[tally::kDoubles];
      ev[A] += t.round[tally::kAmountBet];
      ev[S] += t.round[tally::kSurrendered];
      ev[SPW] += t.result[0][6];
      ev[SPL] += t.result[1][6];
      ev[SPT] += t.result[2][6];
      ev[DW] += t.result[0][7];
      ev[DL] += t.result[1][7];
      ev[DT] += t.result[2][7];
    }
  }
  if (last >= 0) {
    // The last round played, for the drawing and the round's statistics.
    lastShoe_ = &shoe;
    lastRoundStart_ = last;
    if (putOff_) {
      putOffStart_ = last;
      listsPutOff_ = !lists;
    } else {
      int again = last;
      DealRound(shoe, again, false);
    }
  }
}

void BlackjackTable::ShowLastRound() {
  if (putOffStart_ < 0 || lastShoe_ == nullptr) return;
  if (listsPutOff_) {
    // The shoe played again as it was, its sums the same, now with its
    // marks, round lists and dealer's totals and its last round; the
    // run's running gains, counted once, stay as the shoe left them.
    listsPutOff_ = false;
    const auto cumulative = run_.cumulativeGain;
    const auto lowest = run_.lowestGain;
    const auto highest = run_.highestGain;
    const bool later = putOff_;
    putOff_ = false;
    PlayShoe(*lastShoe_, shoe_.cut);
    putOff_ = later;
    run_.cumulativeGain = cumulative;
    run_.lowestGain = lowest;
    run_.highestGain = highest;
    return;
  }
  int again = putOffStart_;
  putOffStart_ = -1;
  DealRound(*lastShoe_, again, false);
  FlushTexts();  // the seats' texts of the round just dealt
}

}  // namespace cards
