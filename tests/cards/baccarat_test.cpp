#include "cards/baccarat.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "cards/baccarat_report.h"
#include "core/random.h"

using namespace cards;

namespace {
// A coup from the cards in dealing order (player, banker, player, banker,
// then the third cards as drawn); padded with kings.
Coup Deal(std::vector<CardValue> cards) {
  cards.resize(6, 13);
  Coup c;
  DealCoup(cards.data(), c);
  return c;
}
}  // namespace

TEST(Baccarat, BankerDrawsByItsTotalAndThePlayersThirdCard) {
  // Rows: banker total 0..7; columns: player stood, then third card 0..9.
  const char* table[8] = {
      // stood 0123456789
      "D"
      "DDDDDDDDDD",  // 0
      "D"
      "DDDDDDDDDD",  // 1
      "D"
      "DDDDDDDDDD",  // 2
      "D"
      "DDDDDDDDSD",  // 3
      "D"
      "SSDDDDDDSS",  // 4
      "D"
      "SSSSDDDDSS",  // 5
      "S"
      "SSSSSSDDSS",  // 6
      "S"
      "SSSSSSSSSS",  // 7
  };
  for (int total = 0; total < 8; ++total)
    for (int third = -1; third <= 9; ++third)
      EXPECT_EQ(BankerDraws(total, third), table[total][third + 1] == 'D')
          << "banker " << total << " third " << third;
}

TEST(Baccarat, CoupsByTheDrawingRules) {
  // Player 0 draws an 8; banker 3 stands against a third card 8 and draws
  // against any other.
  Coup c = Deal({10, 1, 10, 2, 8});
  EXPECT_EQ(c.playerCards, 3);
  EXPECT_EQ(c.bankerCards, 2);
  EXPECT_EQ(c.code, coupcode::P8);
  EXPECT_EQ(Deal({2, 1, 3, 2, 3, 10}).bankerCards, 3);
  // Banker 6 draws against a player third card 6, stands against a 5.
  EXPECT_EQ(Deal({1, 3, 1, 3, 6, 1}).bankerCards, 3);
  EXPECT_EQ(Deal({1, 3, 1, 3, 5, 1}).bankerCards, 2);
  // A natural 8 against a 9: no third cards; a banker natural win of 9.
  c = Deal({4, 5, 4, 4});
  EXPECT_TRUE(c.natural);
  EXPECT_EQ(c.playerCards + c.bankerCards, 4);
  EXPECT_EQ(c.code, coupcode::BNatural);
  EXPECT_EQ(CoupStatistic(16, c), 1);
  EXPECT_EQ(CoupStatistic(17, c), 0);
  EXPECT_EQ(CoupStatistic(18, c), 1);
  // Faces count 0; a king and a queen are no pair.
  c = Deal({13, 12, 12, 12, 10, 10});
  EXPECT_EQ(c.playerTotal, 0);
  EXPECT_EQ(c.bankerCards, 3);
  EXPECT_EQ(c.code, coupcode::T);
  EXPECT_EQ(CoupStatistic(37, c), 0);
  EXPECT_EQ(CoupStatistic(38, c), 1);
  // Banker 7 to 3 without naturals: margin 4.
  c = Deal({1, 3, 2, 4, 10, 10});
  EXPECT_EQ(c.bankerTotal, 7);
  EXPECT_EQ(c.playerTotal, 3);
  EXPECT_EQ(CoupStatistic(26, c), 1);
  EXPECT_EQ(CoupStatistic(39, c), 1);
}

// The exact probabilities of the eight-deck game by enumeration of the six
// cards a coup may take, weighted by drawing without replacement. The
// published values: banker 0.458597, player 0.446247, tie 0.095156.
TEST(Baccarat, EightDeckProbabilitiesAreTheExactOnes) {
  std::array<int, 10> left{};
  for (int p = 1; p <= 9; ++p) left[static_cast<std::size_t>(p)] = 32;
  left[0] = 128;
  std::array<long double, 3> prob{};
  std::array<CardValue, 6> cards{};
  auto walk = [&](auto&& self, int depth, int remaining, long double weight) -> void {
    if (depth == 6) {
      Coup c;
      DealCoup(cards.data(), c);
      prob[static_cast<std::size_t>(c.result)] += weight;
      return;
    }
    for (int v = 0; v <= 9; ++v) {
      const int n = left[static_cast<std::size_t>(v)];
      if (n == 0) continue;
      cards[static_cast<std::size_t>(depth)] = v == 0 ? 10 : v;
      --left[static_cast<std::size_t>(v)];
      self(self, depth + 1, remaining - 1, weight * n / remaining);
      ++left[static_cast<std::size_t>(v)];
    }
  };
  walk(walk, 0, 416, 1.0L);
  EXPECT_NEAR(static_cast<double>(prob[1]), 0.458597, 5e-7);
  EXPECT_NEAR(static_cast<double>(prob[0]), 0.446247, 5e-7);
  EXPECT_NEAR(static_cast<double>(prob[2]), 0.095156, 5e-7);
  EXPECT_NEAR(static_cast<double>(prob[0] + prob[1] + prob[2]), 1.0, 1e-12);
}

TEST(Baccarat, ShoeBurnsAndDealsOneCoupPastTheCut) {
  Shoe shoe(52);
  for (int i = 0; i < 52; ++i) shoe[static_cast<std::size_t>(i)] = i % 13 + 1;
  BaccaratRules rules;
  rules.decks = 1;
  shoe[0] = 13;  // a king burns 10 more cards
  BaccaratShoe s = PlayBaccaratShoe(shoe, rules, {});
  EXPECT_EQ(s.burned, 11);
  EXPECT_EQ(s.cut, 39);
  // Deal by hand: coups until one reaches 39, then exactly one more.
  int pos = 11;
  int coups = 0;
  bool last = false;
  while (true) {
    Coup c;
    pos += DealCoup(shoe.data() + pos, c);
    ++coups;
    if (last) break;
    if (pos >= 39) last = true;
  }
  EXPECT_EQ(static_cast<int>(s.coups.size()), coups);
  EXPECT_EQ(s.lastCard, pos - 1);
  EXPECT_EQ(s.events[bacevent::C], pos - 11);
  EXPECT_EQ(s.events[bacevent::G], coups);
  shoe[0] = 1;
  EXPECT_EQ(PlayBaccaratShoe(shoe, rules, {}).burned, 2);
  rules.burnCards = false;
  EXPECT_EQ(PlayBaccaratShoe(shoe, rules, {}).burned, 0);
}

TEST(Baccarat, SeededShoesReplayCoupForCoup) {
  BaccaratRules rules;
  SeedRandom(4242);
  const BaccaratShoe a = PlayBaccaratShoe(ShuffleDecks(8), rules, DefaultTrackedSequences());
  SeedRandom(4242);
  const BaccaratShoe b = PlayBaccaratShoe(ShuffleDecks(8), rules, DefaultTrackedSequences());
  EXPECT_EQ(a.withTies, b.withTies);
  EXPECT_EQ(a.events, b.events);
  EXPECT_GT(a.coups.size(), 60u);
  // The events agree with the coups they count.
  long long p = 0, bk = 0, t = 0;
  for (const Coup& c : a.coups) (c.result == 0 ? p : (c.result == 1 ? bk : t))++;
  EXPECT_EQ(a.events[bacevent::P], p);
  EXPECT_EQ(a.events[bacevent::B], bk);
  EXPECT_EQ(a.events[bacevent::T], t);
  // Every coup falls in exactly one dragon category per side.
  long long sum = 0;
  for (std::size_t i = 1; i <= 9; ++i) sum += a.playerDragon[i];
  EXPECT_EQ(sum, static_cast<long long>(a.coups.size()));
}

TEST(Baccarat, RunsStreaksAndIntervalsOfAResultText) {
  BaccaratShoe s = LoadPBT("PPTPB", {"PB", "PPP", "TP"});
  EXPECT_EQ(RunCountOf(s.runs, kRunP, 3, false), 1);
  EXPECT_EQ(RunCountOf(s.runs, kRunB, 1, false), 1);
  EXPECT_EQ(RunCountOf(s.runs, kRunT, 1, false), 1);
  EXPECT_EQ(RunCountOf(s.runs, kRunPB, 1, true), 2);
  EXPECT_EQ(s.withoutTies, "PPPB");
  EXPECT_EQ(RunCountOf(s.runs, kRunPBP, 1, false), 2);
  EXPECT_EQ(RunCountOf(s.runs, kRunPBP, 2, false), 1);
  EXPECT_EQ(s.runs.pLengths, "3");
  EXPECT_EQ(s.runs.pMarks, "M");
  EXPECT_EQ(s.runs.bMarks, "1");
  ASSERT_EQ(s.streaks.size(), 2u);
  EXPECT_EQ(s.streaks[0], "P P T P");
  EXPECT_EQ(s.streaks[1], "B");
  EXPECT_EQ(s.intervals.lists[0], "1,1,1");
  EXPECT_EQ(s.intervals.lists[2], "3");
  EXPECT_EQ(s.sequenceCounts, (std::vector<long long>{1, 1, 1}));
  BaccaratStatChoice choice;
  EXPECT_EQ(ShoeStatistic(8, s, choice), 2);
  EXPECT_EQ(ShoeStatistic(7, s, choice), 1);
  EXPECT_EQ(ShoeStatistic(4, s, choice), 5);

  // Long shoes: runs and streaks beyond the old fixed sizes.
  std::string alternating;
  for (int i = 0; i < 156; ++i) alternating += i % 2 ? 'B' : 'P';
  s = LoadPBT(alternating, {});
  EXPECT_EQ(s.streaks.size(), 156u);
  EXPECT_EQ(RunCountOf(s.runs, kRunPBP, 156, false), 1);
  EXPECT_EQ(s.runs.longest[kRunPBP], 156);
  s = LoadPBT(std::string(156, 'B'), {});
  EXPECT_EQ(s.runs.longest[kRunB], 156);
  EXPECT_EQ(RunCountOf(s.runs, kRunB, 12, true), 1);
  BaccaratStatChoice longest;
  longest.runType = kRunB;
  EXPECT_EQ(ShoeStatistic(6, s, longest), 156);
}

// Tracked sequences are counted without overlaps, each as if alone: short
// ones found together by their code, repeated, overlapping, with ties,
// long, empty or of other letters.
TEST(Baccarat, TrackedSequencesCountAsEachAlone) {
  const std::vector<std::string> sequences = {
      "PP", "PP", "PPP", "P", "BPB", "PBPBP", "TP", "T", "PTT", "PPPPPP", "PBPBPBPBPB", "", "PX",
      "BBBBB", "PPPPPPPPP"};
  SeedRandom(5);
  for (int round = 0; round < 40; ++round) {
    std::string results;
    const int length = 1 + RandomInt() % 156;
    for (int i = 0; i < length; ++i) {
      const int r = RandomInt() % 10;
      results += r < 4 ? 'P' : (r < 8 ? 'B' : 'T');
    }
    if (round == 0) results = "PPPPPPPPPPPPPPPPPPPPTT";
    const BaccaratShoe s = LoadPBT(results, sequences);
    ASSERT_EQ(s.sequenceCounts.size(), sequences.size());
    for (std::size_t k = 0; k < sequences.size(); ++k) {
      const bool tie = sequences[k].find('T') != std::string::npos;
      EXPECT_EQ(s.sequenceCounts[k],
                CountOccurrences(tie ? s.withTies : s.withoutTies, sequences[k]))
          << results << " " << sequences[k];
    }
  }
}

TEST(Baccarat, PackedSequencesAndRunTypes) {
  EXPECT_EQ(PackSequence("PBT"), 300005);
  EXPECT_EQ(UnpackSequence(300005), "PBT");
  EXPECT_EQ(UnpackSequence(PackSequence("TTTTTTTTTT")), "TTTTTTTTTT");
  EXPECT_EQ(PackSequence("PPPPPPPPPPP"), 400000);
  EXPECT_EQ(UnpackSequence(400000), "PPPP");
  EXPECT_EQ(UnpackSequence(-5), "PPPP");
  EXPECT_EQ(ParseRunType(" b,p "), kRunPB);
  EXPECT_EQ(ParseRunType("bpb"), kRunBPB);
  EXPECT_EQ(ParseRunType("PT"), -1);
  EXPECT_EQ(BaccaratStatisticOfCode(" p*8"), 14);
  EXPECT_EQ(BaccaratStatisticOfCode("B-P"), 39);
  EXPECT_EQ(BaccaratStatisticOfCode("X"), -1);
}

TEST(Baccarat, PastedResultsSayWhichPieceFailed) {
  PbtPieces p = CountValidPBT("PBBPT;PPB", 156);
  EXPECT_EQ(p.pieces, (std::vector<std::string>{"PBBPT", "PPB"}));
  EXPECT_EQ(p.failedPiece, 0);
  p = CountValidPBT("PB;PPBPBPBPBPB;BB", 10);
  EXPECT_EQ(p.pieces.size(), 1u);
  EXPECT_EQ(p.failedPiece, 2);
  EXPECT_EQ(p.failedCode, 17);
  EXPECT_EQ(PbtFailureText(p), "out of bounds [piece 2]");
  p = CountValidPBT("PB;PXB", 156);
  EXPECT_EQ(p.failedCode, 1);
  EXPECT_EQ(PbtFailureText(p), "cannot understand [piece 2]");
  p = CountValidPBT("PB;;B", 156);
  EXPECT_EQ(p.failedCode, 9);
  p = CountValidPBT("PB;", 156);
  EXPECT_EQ(p.failedPiece, 0);
  EXPECT_EQ(p.pieces.size(), 1u);
}

// Track sequences: the typed list is cleaned, ends at the first bad piece
// (an 11-letter one here) keeping those before it, holds at most 64, and
// survives the settings file.
TEST(Baccarat, TrackedSequencesAreReadCappedAndPacked) {
  PbtPieces p = ReadTrackedSequences(" pb; b,b ;TPT;PPPPPPPPPPP;BB");
  EXPECT_EQ(p.pieces, (std::vector<std::string>{"PB", "BB", "TPT"}));
  EXPECT_EQ(p.failedPiece, 4);
  EXPECT_EQ(p.failedCode, 17);
  EXPECT_TRUE(ReadTrackedSequences("").pieces.empty());
  EXPECT_EQ(ReadTrackedSequences("PB;PX").failedCode, 1);
  std::string many;
  for (int i = 0; i < 70; ++i) many += "PBT;";
  p = ReadTrackedSequences(many);
  EXPECT_EQ(p.pieces.size(), 64u);
  EXPECT_EQ(p.failedPiece, 0);
  EXPECT_EQ(JoinTrackedSequences({"PP", "TBT"}), "PP; TBT");

  const std::vector<std::string> list{"P", "TTTTTTTTTT", "PBT", "BPBPBPBPBP"};
  const auto packed = PackTrackedSequences(list);
  EXPECT_EQ(packed[2], 300005);
  EXPECT_EQ(packed[4], 0);
  EXPECT_EQ(UnpackTrackedSequences(4, packed), list);
  EXPECT_EQ(UnpackTrackedSequences(0, packed), DefaultTrackedSequences());
  EXPECT_EQ(UnpackTrackedSequences(65, packed), DefaultTrackedSequences());
  // A sequence counts with ties only when it holds a T; matches do not
  // overlap (PPPPP without ties holds PP twice).
  const BaccaratShoe s = LoadPBT("PTPPPPBTBB", {"PP", "PT", "BB", "TP"});
  EXPECT_EQ(s.sequenceCounts, (std::vector<long long>{2, 1, 1, 1}));
}

// The dragon bonus of a stacked shoe of six coups, counted by hand: each
// coup falls in one category of each side.
TEST(Baccarat, DragonCountersOfAStackedShoe) {
  Shoe shoe{1,  3,  2, 4,  10,      // banker 7 to 3: banker margin 4, player loses
            3,  2,  3, 4,           // tie 6 to 6 without naturals: both lose
            4,  5,  4, 3,           // tie of naturals 8 to 8
            4,  1,  5, 1,           // player natural 9 to 2
            2,  10, 3, 10, 4,  10,  // player 9 to 0 with three cards each: margin 9
            10, 10, 6, 7};          // banker 7 to 6: a win by 1 loses the bet
  shoe.resize(52, 10);
  BaccaratRules rules;
  rules.burnCards = false;
  // The fifth coup reaches card 23, the sixth is the one after the cut.
  const BaccaratShoe s = PlayBaccaratShoe(shoe, rules, {}, 23);
  ASSERT_EQ(s.withTies, "BTTPPB");
  const DragonCounters player{0, 3, 1, 1, 0, 0, 0, 0, 0, 1};
  const DragonCounters banker{0, 4, 1, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(s.playerDragon, player);
  EXPECT_EQ(s.bankerDragon, banker);
  std::string out;
  AppendDragonTable(out, s.playerDragon, s.bankerDragon, DefaultDragonPayoffs());
  // Returns: player 30 + 1 - 3 = 28, banker 1 - 4 = -3.
  EXPECT_NE(out.find("total                 6      28    total                 6      -3"),
            std::string::npos)
      << out;
}

TEST(Baccarat, RulesAndPayoffChecks) {
  BaccaratRules r;
  r.decks = 1;
  r.shuffleMarker = 27;
  EXPECT_EQ(r.Check(), 17);
  r.decks = 8;
  r.shuffleMarker = 53;
  EXPECT_EQ(r.Check(), 0);
  r.shuffleMarker = 12;
  EXPECT_EQ(r.Check(), 17);
  EXPECT_EQ(CheckDragonPayoffs({1, 2, 4, 6, 10, 5}), 6);
  EXPECT_EQ(CheckDragonPayoffs({1, 2, 4, 6, 10, 30}), 0);
  EXPECT_EQ(CheckDragonPayoffs({-1, 2, 4, 6, 10, 30}), 6);
}

TEST(Baccarat, StatisticNamesAndCaptions) {
  BaccaratStatChoice choice;
  choice.runType = kRunB;
  choice.bound = 3;
  choice.atLeast = true;
  EXPECT_EQ(BaccaratStatName(5, choice), "occurrences [(B) runs of length >= 3]");
  EXPECT_EQ(BaccaratStatName(6, choice), "long run [B]");
  EXPECT_EQ(BaccaratStatName(7, choice), "occurrences [PB]");
  EXPECT_EQ(BaccaratStatName(14, choice), "P*8");
  EXPECT_EQ(BaccaratCaption(1, choice, BaccaratRules{}, 1, 37, false),
            "baccarat [8; 13] : 37 = banker");
}

// Paste: under ten characters nothing to do in both windows; shoes first,
// a first piece above 1000 characters refused; a text without a good shoe
// dropped by blackjack and read as results by baccarat, up to the first
// bad one, silently, none at all nothing to do.
TEST(Baccarat, PasteReadsShoesThenResults) {
  std::string deck;
  for (int i = 0; i < 4; ++i) deck += "A23456789TJQK";
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += deck;
  const struct {
    const char* name;
    std::string text;
    int message;  // in both windows unless results are read
    std::size_t shoes;
    int resultsMessage;  // baccarat, when no shoe was good
    std::size_t results;
  } cases[] = {
      {"nine letters", "PBBPT;PPB", 9, 0, 9, 0},
      {"short, after a byte-order mark", "\xEF\xBB\xBFPBBPT;PPB", 9, 0, 9, 0},
      {"words", "hello world, no shoe", 0, 0, 9, 0},
      {"13 decks", thirteen, 0, 0, 9, 0},
      {"a 1-deck shoe", deck, 0, 1, 0, 0},
      {"a long first piece", std::string(1001, 'P'), 17, 0, 17, 0},
      {"results to a bad one", "PB;PB;" + std::string(157, 'B') + ";P", 0, 0, 0, 2},
      {"results to another letter", "PBBPTP;PBX;PP", 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PasteOutcome jack = ReadPaste(c.text, false);
    EXPECT_EQ(jack.message, c.message);
    EXPECT_EQ(jack.shoes.shoes.size(), c.shoes);
    EXPECT_TRUE(jack.results.pieces.empty());
    const PasteOutcome bacc = ReadPaste(c.text, true);
    EXPECT_EQ(bacc.message, c.shoes > 0 || c.message > 0 ? c.message : c.resultsMessage);
    EXPECT_EQ(bacc.shoes.shoes.size(), c.shoes);
    EXPECT_EQ(bacc.results.pieces.size(), c.results);
  }
}

// The window's shoes, played without texts, count every event, margin,
// dragon category, run, interval, streak and sequence, and deal the same
// codes, letters and last coup as a shoe played for a report; under
// several decks, markers, burns and seeds, the shoe's own cut and a cut
// so late the shoe runs out.
TEST(Baccarat, ShoesWithoutTextsCountAsReportShoes) {
  struct Case {
    int decks, marker;
    bool burn;
    int cut;
  };
  const Case cases[] = {{8, 13, true, -1}, {1, 26, true, -1}, {6, 52, false, -1},
                        {10, 104, true, -1}, {2, 13, true, 1000}};
  const auto sequences = DefaultTrackedSequences();
  BaccaratShoe lean;
  for (const Case& k : cases) {
    BaccaratRules rules;
    rules.decks = k.decks;
    rules.shuffleMarker = k.marker;
    rules.burnCards = k.burn;
    SeedRandom(77 + k.decks);
    for (int round = 0; round < 30; ++round) {
      const Shoe cards = ShuffleDecks(k.decks);
      const BaccaratShoe full = PlayBaccaratShoe(cards, rules, sequences, k.cut);
      PlayBaccaratShoe(cards, rules, sequences, lean, false, k.cut);
      ASSERT_EQ(lean.codes, full.codes) << k.decks;
      EXPECT_EQ(lean.withTies, full.withTies);
      EXPECT_EQ(lean.withoutTies, full.withoutTies);
      EXPECT_EQ(lean.events, full.events);
      EXPECT_EQ(lean.playerMargins, full.playerMargins);
      EXPECT_EQ(lean.bankerMargins, full.bankerMargins);
      EXPECT_EQ(lean.playerDragon, full.playerDragon);
      EXPECT_EQ(lean.bankerDragon, full.bankerDragon);
      EXPECT_EQ(lean.runs.counts, full.runs.counts);
      EXPECT_EQ(lean.runs.longest, full.runs.longest);
      EXPECT_EQ(lean.intervals.longest, full.intervals.longest);
      EXPECT_EQ(lean.streakCount, static_cast<long long>(full.streaks.size()));
      EXPECT_EQ(lean.sequenceCounts, full.sequenceCounts);
      EXPECT_EQ(lean.lastCard, full.lastCard);
      EXPECT_EQ(lean.burned, full.burned);
      ASSERT_EQ(lean.coups.size(), 1u);
      const Coup& a = lean.coups.back();
      const Coup& b = full.coups.back();
      EXPECT_EQ(a.player, b.player);
      EXPECT_EQ(a.banker, b.banker);
      EXPECT_EQ(a.code, b.code);
      EXPECT_EQ(a.playerTotal * 10 + a.bankerTotal, b.playerTotal * 10 + b.bankerTotal);
    }
  }
}
