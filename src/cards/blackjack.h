#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/shoe.h"

// Blackjack: hands, basic strategy, the table's rules, rounds and shoes,
// and the tallies and statistics a window shows. Pure: the window formats,
// draws and asks; everything it shows is read from here.
namespace cards {

inline constexpr int kMaxSeats = 7;
inline constexpr int kHandSizes = 25;
// A hand holds at most 22 cards: before its last card its hard total is at
// most 21 and every card counts at least 1.
inline constexpr int kMaxHandCards = 22;

// The table rules, with the ranges the rules dialog accepts.
struct BlackjackRules {
  int decks = 8;                // 1..8
  int players = 3;              // 1..7
  int penetrationPercent = 80;  // 5..95
  int minimumBet = 10;          // 10..1000
  int holeCard = 2;             // 1 first dealer card, 2 second
  int blackjackPayoff = 0;      // 0 pays 3:2, 1 pays 2:1, 2 pays 6:5
  int splitLimit = 4;           // most hands per seat, 2..4
  int doubleRule = 0;           // 0 any total, 1 totals 9-11, 2 totals 10-11
  bool dealerHitsSoft17 = false;
  bool doubleAfterSplit = true;
  bool resplitAces = false;
  bool hitSplitAces = false;
  bool lateSurrender = false;
  // Per seat: 0 no insurance, 1 only even money, 2 insurance but not even
  // money, 3 all insurance offers.
  std::array<int, kMaxSeats> insuranceProfiles{};
  // Seat whose statistics are reported; -1 all seats together.
  int trackedPlayer = 0;

  double PayoffFactor() const;
  // The largest whole number that divides every gain a round or a shoe can
  // give a seat or the dealer.
  int GainStep() const;
  int CardCount() const { return kDeckCards * decks; }
  int CutPosition() const { return BlackjackCutPosition(penetrationPercent, CardCount()); }
  // 0 when every rule is in range, else 17 (out of bounds).
  int Check() const;
};

// Action letters of the strategy tables: H hit, S stand, P split, h double
// else hit, s double else stand, q/t/u split with double after split else
// hit/double/stand, i/j/k surrender else hit/stand/split.
struct StrategyTables {
  std::array<std::array<char, 10>, 18> hard{};  // hard totals 4..21
  std::array<std::array<char, 10>, 10> soft{};  // soft totals 12..21 (12: all H)
  std::array<std::array<char, 10>, 10> pair{};  // 2-2 .. 9-9, 10-10, A-A
  bool complete = false;                        // every row read from the table
};
// First string id of the set for these rules: 2000 / 2037 (dealer hits
// soft 17), plus 74 from 2 decks and 74 more from 4 decks.
int StrategyFirstStringId(bool dealerHitsSoft17, int decks);
// The set read from the string table; rows that are missing or not 10
// letters of the action alphabet leave complete false (and read as H).
StrategyTables LoadStrategyTables(bool dealerHitsSoft17, int decks);
// The dealer column of an up-card: 2..9 are 0..7, ten-valued 8, ace 9.
constexpr int DealerColumn(CardValue upCard) {
  return upCard == 1 ? 9 : (upCard - 2 < 8 ? upCard - 2 : 8);
}
// A pair row's letter as played at a table with or without double after
// split: surrender letters (this path does not surrender) and the q/t/u
// splits resolved; other letters as they stand.
constexpr char PairRowAction(char c, bool doubleAfterSplit) {
  switch (c) {
    case 'i':
      return 'H';
    case 'j':
      return 'S';
    case 'k':
      return 'P';
    case 'q':
      return doubleAfterSplit ? 'P' : 'H';
    case 't':
      return doubleAfterSplit ? 'P' : 'h';
    case 'u':
      return doubleAfterSplit ? 'P' : 'S';
    default:
      return c;
  }
}

struct BJHand {
  std::array<CardValue, kMaxHandCards> cards{};
  int cardNumber = 0;
  int hardTotal = 0;
  int aces = 0;
  int bestTotal = 0;
  int splitLevel = 0;
  int finishOrder = -1;
  int outcome = -1;  // -1 undecided, 0 blackjack, 1 other 21, 2 stood, 3 bust
  int result = 0;    // 1 win, 0 push, -1 loss
  bool soft = false;
  bool split = false;
  bool doubled = false;
  bool surrendered = false;
  bool done = false;
  bool played = true;  // dealer: false when every seat was decided first

  void Clear();
  void Add(CardValue c) {
    if (cardNumber >= kMaxHandCards) return;  // cannot happen: see kMaxHandCards
    cards[static_cast<std::size_t>(cardNumber++)] = c;
    hardTotal += c < 10 ? c : 10;
    aces += c == 1;
    soft = aces > 0 && hardTotal <= 11;
    bestTotal = soft ? hardTotal + 10 : hardTotal;
  }
  bool IsPair() const { return cardNumber == 2 && cards[0] == cards[1]; }
  // Cards as text, the marked-th (1-based) in parentheses.
  std::string Text(bool tenAsDigits, int marked = 0) const;
};

// Tallies of one seat: 24 entries each (see the constants below).
struct SeatTally {
  std::array<long long, 24> round{};  // kHands .. kGain
  // wins, losses, ties: [1] blackjack hands, [6] split, [7] doubled,
  // [10..21] by final total.
  std::array<std::array<long long, 24>, 3> result{};
  std::array<long long, kHandSizes> handSizes{};
  int largestHand = 0;
  // A round's tally marks the entries of result and handSizes it counted
  // (bit i of entry i), so that adding it and clearing it for the next
  // round touch those few alone; round is taken whole.
  std::array<std::uint32_t, 3> resultMarks{};
  std::uint32_t sizeMarks = 0;
  void Add(const SeatTally& o);
  // Add and clear by the marks of a round's tally.
  void AddRound(const SeatTally& o);
  void ClearRound();
};
namespace tally {
enum : int {
  kHands = 0,
  kBlackjacks,
  kBusts,
  kWins,
  kLosses,
  kTies,
  kPairs,
  kDoubles,
  kCards,
  kSurrendered,
  kTotal10 = 10,
  kTotal21 = 21,
  kAmountBet = 22,
  kGain = 23
};
}

// Blackjack events of a shoe (counts per shoe; 10..29 the tracked seat's).
namespace bjevent {
enum : int {
  N = 0,
  B,
  DC,
  D17,
  D18,
  D19,
  D20,
  D21,
  U,
  R,
  W,
  L,
  PB,
  T,
  PN,
  PP,
  SP,
  SPW,
  SPL,
  SPT,
  D,
  DW,
  DL,
  DT,
  I,
  IPlus,
  IMinus,
  E,
  S,
  A,
  C,
  kCount
};
}
// Event codes as reports print them ("N", "B", "DC", "D17", ...).
const std::vector<std::string>& BlackjackEventCodes();
inline constexpr int kBlackjackStatistics = 43;
// Codes of statistics 11..42 (index - 11), for Stat > Other.
const std::vector<std::string>& BlackjackStatisticCodes();
// Statistic index of a typed code (blanks removed, upper-cased); -1 none.
int BlackjackStatisticOfCode(std::string_view typed);

// What a seat did in one round, for drawing and reports.
struct SeatRound {
  std::array<BJHand, 15> hands;  // split tree: children of i at 2i+1, 2i+2
  SeatTally tally;
  int insurance = 0;  // +1 won, -1 lost, 0 none taken
  bool evenMoney = false;
  long long gain = 0;
  std::string letters;    // result letters by finishing order
  std::string marks;      // '*' or ' ' per letter
  std::string record;     // "I+W*" etc: the round's letters with their marks
  bool multiple = false;  // more than one hand
  int finished = 0;       // hands finished so far
};

// The table of plays BlackjackTable keeps for shoes played from running
// totals (see QuickActionsOf).
using BlackjackQuickActions = std::array<std::array<std::array<std::array<char, 2>, 32>, 2>, 10>;

class BlackjackTable {
 public:
  explicit BlackjackTable(const BlackjackRules& rules = {});
  const BlackjackRules& Rules() const { return rules_; }
  // Takes new rules and reloads the strategy set; returns Check().
  int SetRules(const BlackjackRules& rules);
  const StrategyTables& Strategy() const { return strategy_; }
  // A strategy set of the caller's (tests, or a pasted set).
  void SetStrategy(const StrategyTables& s) {
    strategy_ = s;
    quickStrategy_ = QuickStrategy(s);
    quickActions_ = QuickActionsOf(rules_, s);
  }

  // The play of a hand against an up-card by the loaded strategy and the
  // rules: 'H' hit, 'S' stand, 'P' split, 'D' double (surrender is decided
  // only at the start of a round). handsPlayed counts the seat's hands.
  char Action(const BJHand& hand, CardValue upCard, int handsPlayed = 1) const;

  // Plays a whole shoe (any size, a pasted one too) from card 1 (card 0 is
  // burned) while the next round starts before the cut. A round is played
  // only when the shoe holds every card it takes: it is dealt, and when it
  // would pass the shoe's last card it is dropped and the shoe ends there.
  // cut < 0 takes the rules' cut for this shoe's size.
  void PlayShoe(const Shoe& shoe, int cut = -1);
  // One round from position pos; false (nothing counted, pos unchanged)
  // when the shoe would run out, and the last round shown stays the one
  // played before it. Used by PlayShoe; a window's single round calls it.
  bool PlayRound(const Shoe& shoe, int& pos);

  // The round records of a shoe (its report's "round n" texts) are kept
  // unless a run without reports switches them off.
  void KeepRoundRecords(bool keep) { keepRecords_ = keep; }

  // A run of shoes whose rounds nobody looks at until it ends may put off
  // the last round's play for the drawing: PlayShoe then leaves the shoe's
  // sums but not its last round (and, played from running totals, not its
  // marks, round lists and dealer's totals), and ShowLastRound plays them
  // once (the shoe passed to PlayShoe must still hold its cards by then).
  void PutOffLastRound(bool later) { putOff_ = later; }
  void ShowLastRound();

  // Clears the run tallies (many-shoe runs and Table reports) and the
  // seats' cumulative gains; AddShoeToRun adds the last shoe's tallies.
  void ClearRun();
  void AddShoeToRun();

  // The last round.
  const BJHand& Dealer() const { return dealer_; }
  CardValue UpCard() const { return upCard_; }
  const SeatRound& Seat(int s) const { return seats_[static_cast<std::size_t>(s)]; }
  bool DealerBlackjack() const { return dealer_.outcome == 0; }
  int RoundCards() const { return roundCards_; }
  // Statistic value of the last round and of the last shoe.
  long long RoundStatistic(int stat) const;
  long long ShoeStatistic(int stat) const;

  // The last shoe (PlayShoe empties it field by field, keeping the texts'
  // room: a field added here is emptied there too).
  struct ShoeState {
    std::array<long long, bjevent::kCount> events{};
    std::array<SeatTally, kMaxSeats> seats{};
    std::array<long long, kMaxSeats> gain{};
    std::array<std::string, kMaxSeats> letters, marks, roundList;
    std::vector<std::string> roundRecords;  // per round, as the report prints it
    std::string dealerCodes, dealerTotalCodes;
    std::array<long long, kHandSizes> dealerHandSizes{};
    int dealerLargestHand = 0;
    int rounds = 0;
    int firstCard = 1, lastCard = 0, cut = 0;  // burned card, last dealt, cut
  };
  const ShoeState& LastShoe() const { return shoe_; }

  struct RunState {
    std::array<long long, bjevent::kCount> events{};
    std::array<SeatTally, kMaxSeats> seats{};
    std::array<long long, kHandSizes> dealerHandSizes{};
    int dealerLargestHand = 0;
    std::array<long long, kMaxSeats> cumulativeGain{}, lowestGain{}, highestGain{};
    long long shoes = 0;
  };
  const RunState& Run() const { return run_; }

 private:
  void Deal(BJHand& h, const Shoe& shoe, int& pos);
  void Play(int seat, int node, const Shoe& shoe, int& pos);
  void Finish(int seat, int node);
  char Decide(const BJHand& h, CardValue up, int handsPlayed, int node) const;
  char HardDecision(const BJHand& h, CardValue up) const;
  char SoftDecision(const BJHand& h, CardValue up) const;
  char PairDecision(const BJHand& h, CardValue up, int handsPlayed) const;
  bool CanDouble(const BJHand& h) const;
  void CheckSurrender(int seat);
  bool AnyLive(int seat, int node) const;
  void Settle(int seat, int node);
  long long HandGain(int seat, int node, long long bet) const;
  void PlayDealer(const Shoe& shoe, int& pos);
  void BuildLetters(int seat);
  // Plays a round as PlayRound does, its texts left pending.
  bool NextRound(const Shoe& shoe, int& pos);
  // Appends the pending shoe texts to the shoe's strings and gives the
  // seats the last round's texts.
  void FlushTexts();
  // The first half of it: the pending shoe texts alone.
  void FlushPendingTexts();
  // Empties what a round shows of a seat.
  void ClearSeat(SeatRound& sr);
  void Commit();
  // The report's record of the round just counted.
  void WriteRoundRecord();
  bool DealRound(const Shoe& shoe, int& pos, bool count);
  // Shoes without round records: rounds played from running totals and
  // counted straight into the shoe (the same counts and texts), the last
  // one dealt again round by round for what a window shows of it.
  static bool QuickStrategy(const StrategyTables& s);
  // 'H', 'S' or 'D' for a hand that is not a pair, by the up-card's
  // column, soft, best total (0..31) and whether it may double (two cards,
  // not split or doubling after splits allowed).
  using QuickActions = BlackjackQuickActions;
  static QuickActions QuickActionsOf(const BlackjackRules& rules, const StrategyTables& s);
  // kLists: with the marks, round lists and dealer's totals (see
  // QuickRounds).
  template <bool kLists>
  bool QuickRound(const std::int8_t* cards, int shoeSize, int& pos);
  void QuickRounds(const Shoe& shoe, int cut, int& pos);

  BlackjackRules rules_;
  StrategyTables strategy_;
  std::array<SeatRound, kMaxSeats> seats_;
  BJHand dealer_;
  CardValue upCard_ = 0;
  int roundCards_ = 0;
  bool exhausted_ = false;
  bool keepRecords_ = true;
  const Shoe* lastShoe_ = nullptr;
  int lastRoundStart_ = -1;
  bool putOff_ = false;
  int putOffStart_ = -1;  // the last round's first card while it waits
  // The last shoe was played without its marks, round lists and dealer's
  // totals, read only once a run ends: ShowLastRound plays it again for
  // them.
  bool listsPutOff_ = false;
  // What a hand's result pays at a bet, worked out once per bet and payoff
  // rule: index result + 1.
  struct Payoffs {
    long long bet = -1;
    int rule = -1;
    long long surrender = 0;
    std::array<long long, 3> blackjack{}, plain{};
  };
  mutable Payoffs payoffs_;
  // The rules' cut of the last shoe size played.
  struct CutFor {
    int percent = -1, size = -1, cut = 0;
  };
  CutFor cutFor_;
  // Worked out again only when the bet or the rule changed.
  const Payoffs& PayoffsFor(long long bet) const {
    if (payoffs_.bet == bet && payoffs_.rule == rules_.blackjackPayoff) return payoffs_;
    return SetPayoffs(bet);
  }
  const Payoffs& SetPayoffs(long long bet) const;
  bool quickStrategy_ = false;
  // Seats of shoe_.seats the last shoe may have counted into.
  int seatsCounted_ = 0;
  // A round was dealt into seats_ since PlayShoe last emptied them.
  bool seatsDealt_ = true;
  QuickActions quickActions_{};
  // The shoe QuickRounds plays, with kQuickPastEnd tens past its end, a
  // byte a card (a quarter of the shoe's room to write and read).
  static constexpr std::size_t kQuickPastEnd = 1280;
  std::vector<std::int8_t> quickShoe_;
  // Counts of a finished hand's kind (result, split, doubled, blackjack or
  // bust) per seat, 12 bits each, five to a word: added to the shoe's sums
  // by FlushQuickCounts (see blackjack_quick.cpp).
  std::array<std::array<std::uint64_t, 3>, kMaxSeats> quickCounts_{};
  void FlushQuickCounts();
  // Text written round by round into fixed room, and appended to the
  // strings it stands for when a shoe or a single round ends (or the room
  // runs short): a string's append per character costs more than the
  // letters themselves.
  template <std::size_t N>
  struct Chars {
    std::array<char, N> c;
    std::size_t n = 0;
    void Add(char x) { c[n++] = x; }
    void Add(const char* p, std::size_t k) {
      for (std::size_t i = 0; i < k; ++i) c[n + i] = p[i];
      n += k;
    }
    template <std::size_t M>
    void Add(const Chars<M>& o) {
      Add(o.c.data(), o.n);
    }
    std::string_view View() const { return {c.data(), n}; }
  };
  // A round's texts of a seat: a letter and mark per finished hand (at
  // most 8 leaves of the 15-hand tree; room for all 15), the record adds
  // the insurance.
  struct RoundText {
    Chars<15> letters, marks;
    Chars<2 + 2 * 15> record;
  };
  std::array<RoundText, kMaxSeats> roundText_;
  // Rounds written into the pending room before it is appended: a round
  // adds at most 2 + 2 + 2 x 15 characters to a round list.
  static constexpr std::size_t kPendingRounds = 16;
  static constexpr std::size_t kPendingChars = kPendingRounds * (4 + 2 * 15);
  struct PendingTexts {
    std::array<Chars<kPendingChars>, kMaxSeats> letters, marks, roundList;
    Chars<kPendingChars> dealerCodes, dealerTotalCodes;
    std::size_t rounds = 0;
  };
  PendingTexts pending_;
  // Where Settle adds a hand's size and results besides the round's tally:
  // the shoe's sums of the seat, or a scratch tally for a round dealt
  // again uncounted.
  SeatTally* settleSums_ = nullptr;
  SeatTally uncounted_;
  ShoeState shoe_;
  RunState run_;
};

}  // namespace cards

namespace cards {

// Name of statistic stat (0..42) for captions and summaries; tracked is
// the reported seat, -1 all seats.
std::string BlackjackStatName(int stat, int trackedPlayer);
// The window caption after a run: one trial shows its value, several the
// mean; an aborted run says so.
std::string BlackjackCaption(int stat, int trackedPlayer, long long trials, long double value,
                             bool aborted);

}  // namespace cards
