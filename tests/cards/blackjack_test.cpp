#include "cards/blackjack.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cards/texts.h"
#include "core/random.h"

using namespace cards;

namespace {
BJHand Hand(std::initializer_list<CardValue> cards, int splitLevel = 0) {
  BJHand h;
  h.splitLevel = splitLevel;
  for (const CardValue c : cards) h.Add(c);
  return h;
}
}  // namespace

TEST(Blackjack, StrategySetsComeFromTheStringTable) {
  EXPECT_EQ(StrategyFirstStringId(false, 1), 2000);
  EXPECT_EQ(StrategyFirstStringId(true, 1), 2037);
  EXPECT_EQ(StrategyFirstStringId(false, 3), 2074);
  EXPECT_EQ(StrategyFirstStringId(false, 2), 2074);
  EXPECT_EQ(StrategyFirstStringId(true, 6), 2185);
  for (const bool h17 : {false, true})
    for (const int decks : {1, 2, 4}) EXPECT_TRUE(LoadStrategyTables(h17, decks).complete);
  // The last row of the last set is string 2221.
  EXPECT_EQ(Text(2221), "PPPPPPPPPP");
  EXPECT_EQ(Text(2222), "");
  const StrategyTables s = LoadStrategyTables(true, 6);
  EXPECT_EQ(std::string(s.hard[15 - 4].begin(), s.hard[15 - 4].end()), "SSSSSHHHii");
  EXPECT_EQ(std::string(s.soft[0].begin(), s.soft[0].end()), "HHHHHHHHHH");
  EXPECT_EQ(std::string(s.pair[8 - 2].begin(), s.pair[8 - 2].end()), "PPPPPPPPPk");
}

TEST(Blackjack, BasicStrategyDecisions) {
  struct Case {
    int decks;
    bool h17;
    int doubleRule;
    bool das;
    std::vector<CardValue> cards;
    CardValue up;
    int handsPlayed;
    char expected;
  };
  const std::vector<Case> cases = {
      // Hard hands; surrender letters read as hit or stand in play.
      {8, false, 0, true, {10, 6}, 10, 1, 'H'},
      {8, false, 0, true, {10, 6}, 6, 1, 'S'},
      {8, false, 0, true, {6, 5}, 1, 1, 'H'},
      {8, true, 0, true, {6, 5}, 1, 1, 'D'},
      {8, true, 0, true, {10, 7}, 1, 1, 'S'},
      {1, false, 0, true, {5, 3}, 5, 1, 'D'},
      {1, false, 1, true, {5, 3}, 5, 1, 'H'},
      {2, false, 0, true, {5, 3}, 5, 1, 'H'},
      {4, false, 0, true, {5, 4}, 2, 1, 'H'},
      {3, false, 0, true, {5, 4}, 2, 1, 'D'},
      {8, false, 0, true, {10, 2}, 4, 1, 'S'},
      {8, false, 0, true, {10, 2}, 3, 1, 'H'},
      // Soft hands: double only with two cards and as the rule allows.
      {8, false, 0, true, {1, 7}, 2, 1, 'S'},
      {8, true, 0, true, {1, 7}, 2, 1, 'D'},
      {8, false, 0, true, {1, 7}, 3, 1, 'D'},
      {8, false, 0, true, {1, 3, 4}, 3, 1, 'S'},
      {8, false, 2, true, {1, 7}, 3, 1, 'S'},
      {8, false, 0, true, {1, 7}, 9, 1, 'H'},
      {1, false, 0, true, {1, 7}, 1, 1, 'S'},
      {1, true, 0, true, {1, 7}, 1, 1, 'H'},
      {8, true, 0, true, {1, 8}, 6, 1, 'D'},
      {8, false, 0, true, {1, 8}, 6, 1, 'S'},
      // Pairs.
      {8, false, 0, true, {1, 1}, 10, 4, 'P'},
      {8, true, 0, true, {8, 8}, 1, 1, 'P'},
      {8, true, 0, true, {8, 8}, 1, 4, 'H'},
      {8, false, 0, true, {12, 12}, 6, 1, 'S'},
      {8, false, 0, true, {12, 13}, 6, 1, 'S'},
      {1, false, 0, true, {4, 4}, 5, 1, 'P'},
      {1, false, 0, false, {4, 4}, 5, 1, 'D'},
      {8, true, 0, true, {6, 6}, 2, 1, 'P'},
      {8, true, 0, false, {6, 6}, 2, 1, 'H'},
      {8, false, 0, false, {6, 6}, 2, 1, 'P'},
      {1, true, 0, true, {9, 9}, 1, 1, 'P'},
      {1, true, 0, false, {9, 9}, 1, 1, 'S'},
      {1, false, 0, true, {7, 7}, 10, 1, 'S'},
      {1, true, 0, true, {7, 7}, 1, 1, 'H'},
      {8, false, 0, true, {5, 5}, 9, 1, 'D'},
      {8, false, 0, true, {5, 5}, 10, 1, 'H'},
  };
  for (const Case& c : cases) {
    BlackjackRules r;
    r.decks = c.decks;
    r.dealerHitsSoft17 = c.h17;
    r.doubleRule = c.doubleRule;
    r.doubleAfterSplit = c.das;
    const BlackjackTable table(r);
    BJHand h;
    for (const CardValue v : c.cards) h.Add(v);
    EXPECT_EQ(table.Action(h, c.up, c.handsPlayed), c.expected)
        << c.decks << " decks, h17 " << c.h17 << ", cards " << h.Text(false) << " against " << c.up;
  }
}

TEST(Blackjack, SplitAces) {
  BlackjackRules r;
  BlackjackTable plain(r);
  // A split ace stands, even on a second ace, unless the rules say otherwise.
  EXPECT_EQ(plain.Action(Hand({1, 5}, 1), 6, 2), 'S');
  EXPECT_EQ(plain.Action(Hand({1, 1}, 1), 6, 2), 'S');
  r.hitSplitAces = true;
  EXPECT_EQ(BlackjackTable(r).Action(Hand({1, 1}, 1), 6, 2), 'H');
  // Re-splitting aces works without hitting split aces, while there is room.
  r.hitSplitAces = false;
  r.resplitAces = true;
  EXPECT_EQ(BlackjackTable(r).Action(Hand({1, 1}, 1), 6, 2), 'P');
  EXPECT_EQ(BlackjackTable(r).Action(Hand({1, 1}, 1), 6, 4), 'S');
  r.hitSplitAces = true;
  EXPECT_EQ(BlackjackTable(r).Action(Hand({1, 1}, 1), 6, 4), 'H');
}

namespace {
// A shoe for one seat: the burn card, then seat, dealer, seat, dealer and
// the rest in order; padded with tens.
Shoe RoundShoe(std::vector<CardValue> cards) {
  cards.insert(cards.begin(), 2);
  cards.resize(52, 10);
  return cards;
}
BlackjackRules OneSeat() {
  BlackjackRules r;
  r.players = 1;
  return r;
}
}  // namespace

TEST(Blackjack, LateSurrenderLosesHalfTheBetEvenAgainstABlackjack) {
  BlackjackRules r = OneSeat();
  r.lateSurrender = true;
  r.insuranceProfiles[0] = 3;
  BlackjackTable table(r);
  // 16 against a ten and a 7 in the hole: surrendered, half the bet lost.
  int pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({10, 10, 6, 7}), pos));
  EXPECT_TRUE(table.Seat(0).hands[0].surrendered);
  EXPECT_EQ(table.Seat(0).gain, -5);
  EXPECT_EQ(table.RoundStatistic(41), 5);
  EXPECT_EQ(table.RoundStatistic(40), 1);
  EXPECT_EQ(table.Seat(0).letters, "S");
  // 16 against an ace with a king in the hole: the seat surrenders before
  // the blackjack is settled, takes no insurance and loses half the bet.
  pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({10, 1, 6, 13}), pos));
  EXPECT_EQ(table.Dealer().outcome, 0);
  EXPECT_TRUE(table.Seat(0).hands[0].surrendered);
  EXPECT_EQ(table.Seat(0).gain, -5);
  EXPECT_EQ(table.Seat(0).insurance, 0);
  EXPECT_EQ(table.RoundStatistic(41), 5);
  EXPECT_EQ(table.Seat(0).letters, "S");
  EXPECT_EQ(table.Seat(0).record, "S");
  // Without late surrender the same hand loses the whole bet.
  r.lateSurrender = false;
  r.insuranceProfiles[0] = 0;
  BlackjackTable plain(r);
  pos = 1;
  ASSERT_TRUE(plain.PlayRound(RoundShoe({10, 1, 6, 13}), pos));
  EXPECT_EQ(plain.Seat(0).gain, -10);
  EXPECT_EQ(plain.Seat(0).record, "L*");
}

TEST(Blackjack, InsuranceAndEvenMoney) {
  BlackjackRules r = OneSeat();
  r.insuranceProfiles[0] = 3;
  BlackjackTable table(r);
  // A blackjack against an ace: even money, one bet, not insurance.
  int pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({1, 1, 13, 5, 3}), pos));
  EXPECT_TRUE(table.Seat(0).evenMoney);
  EXPECT_EQ(table.Seat(0).gain, 10);
  EXPECT_EQ(table.RoundStatistic(36), 0);
  EXPECT_EQ(table.RoundStatistic(39), 1);
  // Profile 2, 20 against an ace that makes 21: insurance lost as well.
  r.insuranceProfiles[0] = 2;
  table.SetRules(r);
  pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({10, 1, 13, 5, 5}), pos));
  EXPECT_EQ(table.Seat(0).insurance, -1);
  EXPECT_EQ(table.Seat(0).gain, -15);
  EXPECT_EQ(table.RoundStatistic(41), 15);
  EXPECT_EQ(table.Seat(0).record, "I-L");
  // Against a dealer blackjack the insurance pays: -10 + 10.
  pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({10, 1, 13, 12}), pos));
  EXPECT_EQ(table.Seat(0).gain, 0);
  EXPECT_EQ(table.Seat(0).insurance, 1);
}

TEST(Blackjack, SplitsDoublesAndSettlement) {
  BlackjackRules r = OneSeat();
  r.splitLimit = 2;
  BlackjackTable table(r);
  // 8-8 against a 6 splits once; the left hand draws another 8 and plays
  // as hard 16 (stands), the right gets a 3 (11) and doubles with a ten.
  int pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({8, 6, 8, 10, 8, 3, 10, 10}), pos));
  const SeatRound& s = table.Seat(0);
  EXPECT_TRUE(s.hands[0].split);
  EXPECT_EQ(s.hands[1].Text(false), "88");
  EXPECT_FALSE(s.hands[1].split);
  EXPECT_EQ(s.hands[2].Text(false), "83T");
  EXPECT_TRUE(s.hands[2].doubled);
  // Dealer 16 draws a ten and busts: both hands win, the double twice.
  EXPECT_EQ(table.Dealer().outcome, 3);
  EXPECT_EQ(s.gain, 30);
  EXPECT_EQ(s.record, "WW2");
  EXPECT_EQ(table.LastShoe().roundList[0], "[WW2]");
  EXPECT_EQ(table.RoundStatistic(11), 1);
  EXPECT_EQ(table.RoundStatistic(41), 30);

  // A three-card 21 beats a dealer 20, pushes a three-card dealer 21; a
  // split hand's two-card 21 is no blackjack.
  table.SetRules(OneSeat());
  pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({5, 10, 6, 10, 10}), pos));
  EXPECT_EQ(table.Seat(0).hands[0].outcome, 1);
  EXPECT_EQ(table.Seat(0).hands[0].result, 1);
  pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({5, 10, 6, 5, 10, 6}), pos));
  EXPECT_EQ(table.Dealer().outcome, 1);
  EXPECT_EQ(table.Seat(0).hands[0].result, 0);
}

TEST(Blackjack, DealerBlackjackAndUnplayedDealer) {
  BlackjackTable table(OneSeat());
  int pos = 1;
  // Dealer blackjack: the seat's 20 loses without playing.
  ASSERT_TRUE(table.PlayRound(RoundShoe({10, 1, 12, 13}), pos));
  EXPECT_EQ(table.Dealer().outcome, 0);
  EXPECT_EQ(table.Seat(0).gain, -10);
  EXPECT_EQ(table.Seat(0).tally.handSizes[2], 0);
  // The seat busts: the dealer does not play.
  pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({10, 10, 2, 7, 10}), pos));
  EXPECT_FALSE(table.Dealer().played);
  EXPECT_EQ(table.RoundStatistic(8), 1);
  EXPECT_EQ(table.RoundStatistic(9), 10);
}

TEST(Blackjack, RoundsNeverPassTheShoe) {
  // One deck, seven seats, 95 % penetration: the cut is 49 and rounds near
  // the end need more cards than are left. A round is only played when
  // the shoe holds all its cards.
  BlackjackRules r;
  r.decks = 1;
  r.players = 7;
  r.penetrationPercent = 95;
  BlackjackTable table(r);
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    SeedRandom(seed);
    const Shoe shoe = ShuffleDecks(1);
    table.PlayShoe(shoe);
    const auto& s = table.LastShoe();
    EXPECT_EQ(s.cut, 49);
    EXPECT_LE(s.lastCard, 51);
    EXPECT_EQ(s.events[bjevent::C], s.lastCard);
    EXPECT_EQ(static_cast<int>(s.roundRecords.size()), s.rounds);
  }
  // A dropped round leaves the round played before it as the last round.
  bool dropped = false;
  for (std::uint32_t seed = 1; seed <= 200 && !dropped; ++seed) {
    SeedRandom(seed);
    const Shoe shoe = ShuffleDecks(1);
    BlackjackTable t(r);
    int pos = 1;
    std::string dealer;
    long long gain = 0;
    while (pos < 49) {
      if (!t.PlayRound(shoe, pos)) {
        dropped = true;
        EXPECT_EQ(t.Dealer().Text(false), dealer);
        EXPECT_EQ(t.Seat(6).gain, gain);
        break;
      }
      dealer = t.Dealer().Text(false);
      gain = t.Seat(6).gain;
    }
  }
  EXPECT_TRUE(dropped);
}

TEST(Blackjack, SeededShoesReplayAndTalliesAgree) {
  BlackjackRules r;
  r.players = 5;
  r.trackedPlayer = -1;
  r.lateSurrender = true;
  r.insuranceProfiles = {0, 1, 2, 3, 3, 0, 0};
  BlackjackTable a(r), b(r);
  SeedRandom(99);
  a.PlayShoe(ShuffleDecks(8));
  SeedRandom(99);
  b.PlayShoe(ShuffleDecks(8));
  const auto& s = a.LastShoe();
  EXPECT_EQ(s.dealerTotalCodes, b.LastShoe().dealerTotalCodes);
  EXPECT_EQ(s.roundList, b.LastShoe().roundList);
  EXPECT_EQ(static_cast<int>(s.dealerCodes.size()), s.rounds);
  EXPECT_GE(s.lastCard, s.cut - 1);
  // The dealer's events cover every round once.
  using namespace bjevent;
  EXPECT_EQ(s.events[N] + s.events[B] + s.events[U] + s.events[D17] + s.events[D18] +
                s.events[D19] + s.events[D20] + s.events[D21],
            s.rounds);
  // Statistic 9 is minus the seats' gains.
  EXPECT_EQ(a.ShoeStatistic(9), -a.ShoeStatistic(0));
}

TEST(Blackjack, StatisticNamesAndCaptions) {
  EXPECT_EQ(BlackjackStatName(0, 1), "gain [player 2]");
  EXPECT_EQ(BlackjackStatName(2, -1), "losses (total)");
  EXPECT_EQ(BlackjackStatName(6, 0), "natural (dealer)");
  EXPECT_EQ(BlackjackStatName(BlackjackStatisticOfCode("p 17"), 0), "P17 (player 1)");
  EXPECT_EQ(BlackjackStatName(BlackjackStatisticOfCode("d17"), 0), "D17 (dealer)");
  EXPECT_EQ(BlackjackStatisticOfCode("i+"), 37);
  EXPECT_EQ(BlackjackStatisticOfCode("Q"), -1);
  EXPECT_EQ(BlackjackCaption(10, 0, 1, 31, false), "blackjack : 31 = rounds");
  EXPECT_EQ(BlackjackCaption(0, 0, 1000, -1.25L, false),
            "blackjack :  -1.2500 = average [gain [player 1]]");
}

// The house edge of eight decks, dealer stands on soft 17, double any two
// cards and after splits, up to four hands, no surrender, dealer peeks,
// blackjack 3:2 is published as about 0.43 % of the bet; the table's
// basic strategy gives it within the sampling error of a million rounds
// (standard error about 0.12 %). Ten million rounds give 0.47 %.
TEST(Blackjack, HouseEdgeOfAFixedRuleSet) {
  BlackjackRules r;
  r.players = 1;
  BlackjackTable table(r);
  table.KeepRoundRecords(false);
  SeedRandom(2024);
  long long rounds = 0, gain = 0;
  while (rounds < 1000000) {
    table.PlayShoe(ShuffleDecks(8));
    rounds += table.LastShoe().rounds;
    gain += table.LastShoe().gain[0];
  }
  const double edge = -static_cast<double>(gain) / (static_cast<double>(rounds) * r.minimumBet);
  EXPECT_NEAR(edge, 0.0043, 3 * 0.0012);
}

// The step of the gains: whole bets, the natural's rounded payoff and half
// a bet (which an odd bet rounds either way).
TEST(Blackjack, GainStepDividesEveryPayoff) {
  struct {
    int bet, payoff, step;
  } const cases[] = {{10, 0, 5}, {10, 1, 5}, {10, 2, 1}, {20, 0, 10}, {12, 2, 2}, {11, 0, 1},
                     {100, 2, 10}};
  for (const auto& c : cases) {
    cards::BlackjackRules r;
    r.minimumBet = c.bet;
    r.blackjackPayoff = c.payoff;
    EXPECT_EQ(r.GainStep(), c.step) << c.bet << " " << c.payoff;
  }
}

TEST(Blackjack, ShoeTalliesAreTheSumsOfTheirRounds) {
  // Seven seats over shoes with splits, doubles, surrenders and blackjacks:
  // each round's tally read whole after it is played must add up to the
  // shoe's, whatever a round before it counted.
  BlackjackRules r;
  r.players = 7;
  r.lateSurrender = true;
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SeedRandom(seed);
    const Shoe shoe = ShuffleDecks(r.decks);
    BlackjackTable whole(r);
    whole.PlayShoe(shoe);
    BlackjackTable byRound(r);
    std::array<SeatTally, kMaxSeats> sum{};
    int pos = 1;
    while (pos < r.CutPosition() && byRound.PlayRound(shoe, pos))
      for (int s = 0; s < r.players; ++s) sum[static_cast<std::size_t>(s)].Add(byRound.Seat(s).tally);
    for (int s = 0; s < r.players; ++s) {
      const SeatTally& got = whole.LastShoe().seats[static_cast<std::size_t>(s)];
      const SeatTally& want = sum[static_cast<std::size_t>(s)];
      EXPECT_EQ(got.round, want.round) << "seed " << seed << " seat " << s;
      EXPECT_EQ(got.result, want.result) << "seed " << seed << " seat " << s;
      EXPECT_EQ(got.handSizes, want.handSizes) << "seed " << seed << " seat " << s;
      EXPECT_EQ(got.largestHand, want.largestHand) << "seed " << seed << " seat " << s;
    }
  }
}

namespace {
// Everything a shoe, a run and the last round show, from two tables.
void ExpectSameTables(const BlackjackTable& a, const BlackjackTable& b, const std::string& where) {
  const auto& x = a.LastShoe();
  const auto& y = b.LastShoe();
  EXPECT_EQ(x.events, y.events) << where;
  for (std::size_t s = 0; s < kMaxSeats; ++s) {
    EXPECT_EQ(x.seats[s].round, y.seats[s].round) << where << " seat " << s;
    EXPECT_EQ(x.seats[s].result, y.seats[s].result) << where << " seat " << s;
    EXPECT_EQ(x.seats[s].handSizes, y.seats[s].handSizes) << where << " seat " << s;
    EXPECT_EQ(x.seats[s].largestHand, y.seats[s].largestHand) << where << " seat " << s;
  }
  EXPECT_EQ(x.gain, y.gain) << where;
  EXPECT_EQ(x.letters, y.letters) << where;
  EXPECT_EQ(x.marks, y.marks) << where;
  EXPECT_EQ(x.roundList, y.roundList) << where;
  EXPECT_EQ(x.dealerCodes, y.dealerCodes) << where;
  EXPECT_EQ(x.dealerTotalCodes, y.dealerTotalCodes) << where;
  EXPECT_EQ(x.dealerHandSizes, y.dealerHandSizes) << where;
  EXPECT_EQ(x.dealerLargestHand, y.dealerLargestHand) << where;
  EXPECT_EQ(x.rounds, y.rounds) << where;
  EXPECT_EQ(x.lastCard, y.lastCard) << where;
  EXPECT_EQ(x.cut, y.cut) << where;
  EXPECT_EQ(a.Run().cumulativeGain, b.Run().cumulativeGain) << where;
  EXPECT_EQ(a.Run().lowestGain, b.Run().lowestGain) << where;
  EXPECT_EQ(a.Run().highestGain, b.Run().highestGain) << where;
  EXPECT_EQ(a.Run().events, b.Run().events) << where;
  // The last round, as the window draws it.
  EXPECT_EQ(a.Dealer().Text(false), b.Dealer().Text(false)) << where;
  EXPECT_EQ(a.Dealer().outcome, b.Dealer().outcome) << where;
  EXPECT_EQ(a.UpCard(), b.UpCard()) << where;
  EXPECT_EQ(a.RoundCards(), b.RoundCards()) << where;
  for (int s = 0; s < a.Rules().players; ++s) {
    const SeatRound& p = a.Seat(s);
    const SeatRound& q = b.Seat(s);
    EXPECT_EQ(p.hands[0].Text(false), q.hands[0].Text(false)) << where << " seat " << s;
    EXPECT_EQ(p.record, q.record) << where << " seat " << s;
    EXPECT_EQ(p.letters, q.letters) << where << " seat " << s;
    EXPECT_EQ(p.marks, q.marks) << where << " seat " << s;
    EXPECT_EQ(p.gain, q.gain) << where << " seat " << s;
    EXPECT_EQ(p.tally.round, q.tally.round) << where << " seat " << s;
  }
  for (int stat = 0; stat < kBlackjackStatistics; ++stat) {
    EXPECT_EQ(a.RoundStatistic(stat), b.RoundStatistic(stat)) << where << " stat " << stat;
    EXPECT_EQ(a.ShoeStatistic(stat), b.ShoeStatistic(stat)) << where << " stat " << stat;
  }
}
}  // namespace

TEST(Blackjack, ShoesWithoutRecordsCountAsRoundByRound) {
  // Shoes played for runs (no round records) count from running totals:
  // every rule that changes play, settling or letters, on shuffled shoes,
  // shoes that run out mid-round and one dealt pairs and aces to split.
  std::vector<BlackjackRules> tables;
  BlackjackRules r;
  tables.push_back(r);
  r.players = 7;
  r.lateSurrender = true;
  r.insuranceProfiles = {0, 1, 2, 3, 3, 2, 1};
  r.trackedPlayer = 3;
  tables.push_back(r);
  r.dealerHitsSoft17 = true;
  r.resplitAces = true;
  r.hitSplitAces = true;
  r.doubleAfterSplit = false;
  r.doubleRule = 1;
  r.holeCard = 1;
  r.blackjackPayoff = 2;
  r.minimumBet = 15;
  r.trackedPlayer = -1;
  tables.push_back(r);
  r.splitLimit = 2;
  r.doubleRule = 2;
  r.decks = 1;
  r.penetrationPercent = 95;
  r.blackjackPayoff = 1;
  tables.push_back(r);
  r.splitLimit = 3;
  r.decks = 2;
  r.players = 1;
  r.resplitAces = true;
  r.hitSplitAces = false;
  tables.push_back(r);
  Shoe pairs;  // eights and aces: splits to the tree's limit
  for (int i = 0; i < 4 * 52; ++i) pairs.push_back(i % 3 == 2 ? 1 : 8);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    BlackjackTable quick(tables[t]), full(tables[t]);
    quick.KeepRoundRecords(false);
    for (std::uint32_t seed = 1; seed <= 13; ++seed) {
      SeedRandom(seed);
      Shoe shoe = seed == 12 ? pairs : ShuffleDecks(tables[t].decks);
      // Seed 10: a shoe too short for the first round; seed 11: cut past
      // the shoe's end, the last round runs out of cards; seed 13: a
      // caller's value past a byte (a ten that pairs only with itself).
      if (seed == 10) shoe.resize(9);
      if (seed == 13) std::replace(shoe.begin(), shoe.end(), 12, 266);
      const int cut = seed == 11 ? static_cast<int>(shoe.size()) : -1;
      quick.PlayShoe(shoe, cut);
      quick.AddShoeToRun();
      full.PlayShoe(shoe, cut);
      full.AddShoeToRun();
      ExpectSameTables(quick, full, "table " + std::to_string(t) + " seed " + std::to_string(seed));
    }
  }
  // A pasted shoe far longer than a shuffled one: one seat plays thousands
  // of rounds, more of each result than a shoe's 12-bit counts hold.
  BlackjackRules one;
  one.players = 1;
  BlackjackTable quick(one), full(one);
  quick.KeepRoundRecords(false);
  SeedRandom(13);
  Shoe longShoe;
  for (int k = 0; k < 150; ++k) {
    const Shoe part = ShuffleDecks(8);
    longShoe.insert(longShoe.end(), part.begin(), part.end());
  }
  quick.PlayShoe(longShoe);
  full.PlayShoe(longShoe);
  EXPECT_GT(full.LastShoe().seats[0].round[tally::kLosses], 4096);
  ExpectSameTables(quick, full, "long shoe");
}

// A caller's table whose hard and soft rows say split: only pairs split,
// never past the split limit or the split tree; a split the hand cannot
// make stands, as any letter it cannot play does.
TEST(Blackjack, SplitRowsOnOtherHandsNeverOutgrowTheSplitTree) {
  BlackjackRules r = OneSeat();
  r.splitLimit = 4;
  BlackjackTable table(r);
  StrategyTables s = table.Strategy();
  for (auto& row : s.hard) row.fill('P');
  for (auto& row : s.soft) row.fill('P');
  for (auto& row : s.pair) row.fill('P');
  table.SetStrategy(s);
  // 5-7 against a 6: hard 12, no pair, stands on two cards.
  int pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({5, 6, 7, 10, 10}), pos));
  EXPECT_FALSE(table.Seat(0).hands[0].split);
  EXPECT_EQ(table.Seat(0).hands[0].Text(false), "57");
  // Eights keep coming: the seat splits to its limit, then the pairs stand.
  pos = 1;
  ASSERT_TRUE(table.PlayRound(RoundShoe({8, 6, 8, 10, 8, 8, 8, 8, 8, 8, 8, 8, 10}), pos));
  EXPECT_EQ(table.Seat(0).tally.round[tally::kHands], 4);
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    SeedRandom(seed);
    table.PlayShoe(ShuffleDecks(2));
    EXPECT_GT(table.LastShoe().rounds, 0);
  }
}
