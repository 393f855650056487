/*
 * Checks the card and text helpers both games build on: shuffling from a seed, writing and parsing
 * shoes, lists of runs and intervals, wrapping, summary tables and the closing lines. Most
 * expectations are small strings or numbers worked out by hand. The shuffle and the pattern count
 * are compared with plain, slow versions written out in the tests, over several deck sizes and
 * seeds or many generated texts. Tests that shuffle call SeedRandom first, since the generator's
 * state is shared and carries on from one draw to the next.
 */
#include "cards/shoe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "core/random.h"

using namespace cards;

TEST(Shoe, ShuffleHoldsFourOfEachValuePerDeckAndReplaysFromItsSeed) {
  SeedRandom(12345);
  const Shoe a = ShuffleDecks(8);
  ASSERT_EQ(a.size(), 416u);
  // Fourteen slots let the values 1 to 13 index directly, with slot 0 unused. Eight decks hold 8 x
  // 4 = 32 cards of each value.
  std::array<int, 14> seen{};
  for (const CardValue c : a) ++seen[static_cast<std::size_t>(c)];
  for (int v = 1; v <= 13; ++v) EXPECT_EQ(seen[static_cast<std::size_t>(v)], 32);
  SeedRandom(12345);
  EXPECT_EQ(ShuffleDecks(8), a);
  SeedRandom(12346);
  EXPECT_NE(ShuffleDecks(8), a);
}

TEST(Shoe, ShuffleDrawsOneNumberPerCardButTheLast) {
  // The shuffle is the pool drawn from by RandomInt() mod the cards left:
  // rebuilt here by hand from the generator's numbers, for shoes of every
  // size class (one deck, a power of two cards, the largest).
  for (const int decks : {1, 2, 3, 8, 12})
    for (const std::uint32_t seed : {777u, 1u, 4000000000u}) {
      SeedRandom(seed);
      const int n = 52 * decks;
      std::vector<int> pool(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) pool[static_cast<std::size_t>(i)] = i % 13 + 1;
      Shoe expected;
      for (int left = n; left > 0; --left) {
        // The last card needs no choice, so no number is drawn for it: one deck uses 51 numbers.
        // Drawing one anyway would leave the cards the same but change the generator's state,
        // which is compared below.
        const int k = left == 1 ? 0 : RandomInt() % left;
        expected.push_back(pool[static_cast<std::size_t>(k)]);
        // Erasing keeps the order of the cards left; swapping the last card into the gap would
        // give another shoe from the same numbers.
        pool.erase(pool.begin() + k);
      }
      // Taken before the reseeding below, so it is the state after exactly the numbers the
      // hand-made shuffle used.
      const std::uint64_t after = RandomState();
      for (const auto shuffle : {ShuffleDecks, ShuffleDecksPortably}) {
        SeedRandom(seed);
        EXPECT_EQ(shuffle(decks), expected) << decks << " decks, seed " << seed;
        EXPECT_EQ(RandomState(), after);
      }
    }
}

TEST(Shoe, CardTexts) {
  std::string t;
  // The separator 0 adds nothing, so the eight values give eight letters, and 14 is written as K
  // just like 13.
  for (int v : {1, 2, 9, 10, 11, 12, 13, 14}) AppendCardText(t, v, 0, false);
  EXPECT_EQ(t, "A29TJQKK");
  t.clear();
  // The last argument chooses "10" over "T"; the separator follows the card.
  AppendCardText(t, 10, ',', true);
  EXPECT_EQ(t, "10,");
}

TEST(Shoe, ShoeTextMarksBurnCutAndLastCard) {
  Shoe shoe(416);
  for (int i = 0; i < 416; ++i) shoe[static_cast<std::size_t>(i)] = i % 13 + 1;
  std::string out;
  WriteShoeText(out, shoe, 76, 1, 305, 300);
  // The lines are joined again because the breaks would shift the positions checked below.
  std::string flat;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - at, 76u);
    flat += out.substr(at, end - at);
    at = end + 2;
  }
  // "(A)", 299 cards, "+", cards 300..305, "-", 110 cards.
  ASSERT_EQ(flat.size(), 3u + 299 + 1 + 6 + 1 + 110);
  EXPECT_EQ(flat.substr(0, 3), "(A)");
  // The burned card takes 3 characters and cards 1 to 299 follow, so '+' stands at 3 + 299 = 302.
  // Six cards fill 303 to 308, which puts '-' at 309.
  EXPECT_EQ(flat[302], '+');
  EXPECT_EQ(flat[309], '-');
  EXPECT_EQ(flat.substr(303, 6), ShoeText(Shoe(shoe.begin() + 300, shoe.begin() + 306)));
  // The first 14 cards, with the burned ones in parentheses and a slash after the first, then the
  // last 4. The shoe ends on K because 416 = 32 x 13.
  EXPECT_EQ(ShoeSketch(shoe, 3, 14, 4), "(A/23)456789TJQKA...TJQK");
}

TEST(Shoe, ListsCountsAndIntervals) {
  std::string list;
  AppendListRunMark(list, 3);
  EXPECT_EQ(list, "M");
  // A run of 3 is listed as M but a run of 1 as its number; the comma goes before an entry, and
  // only when the list already holds one.
  AppendListRunMark(list, 1);
  EXPECT_EQ(list, "M,1");
  AppendListNumber(list, 0);
  AppendListNumber(list, 12);
  EXPECT_EQ(list, "M,1,12");

  std::vector<int> counts;
  // B stands at 0, 3 and 4, and the first gap counts from just before the text, giving 1, 3, 1.
  // The list is replaced, not added to, and the result is the longest gap: the single T further
  // down returns 400, not 1.
  EXPECT_EQ(ListIntervals(list, counts, "BxxBB", 'B'), 3);
  EXPECT_EQ(list, "1,3,1");
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[3], 1);
  EXPECT_EQ(ListIntervals(list, counts, "xxx", 'B'), 0);
  EXPECT_EQ(list, "");
  // Gaps beyond 155 are counted too.
  std::string longShoe(400, 'P');
  longShoe[399] = 'T';
  EXPECT_EQ(ListIntervals(list, counts, longShoe, 'T'), 400);
  EXPECT_EQ(counts[400], 1);

  // Matches do not overlap: after PBP at position 0 the search goes on at 3, where only BP is
  // left. An empty pattern counts 0.
  EXPECT_EQ(CountOccurrences("PPPP", "PP"), 2);
  EXPECT_EQ(CountOccurrences("PBPBP", "PBP"), 1);
  EXPECT_EQ(CountOccurrences("PB", "PBT"), 0);
  EXPECT_EQ(CountOccurrences("PB", ""), 0);
  // Against a plain left-to-right search, for patterns short and long
  // (nine letters and more are compared letter by letter) over texts
  // full of overlaps.
  std::mt19937 gen(5);
  // The generator's seed is fixed, so a failing trial comes back on the next run. Patterns have 1
  // to 10 letters and are never empty, which the search below needs in order to move forward.
  for (int trial = 0; trial < 2000; ++trial) {
    std::string text(gen() % 60, 'P'), pattern(1 + gen() % 10, 'P');
    // Odd trials draw from P and B only, which makes matches and overlaps more frequent.
    for (char& c : text) c = "PBT"[gen() % (trial % 2 ? 2 : 3)];
    for (char& c : pattern) c = "PBT"[gen() % (trial % 2 ? 2 : 3)];
    int expected = 0;
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + pattern.size()))
      ++expected;
    ASSERT_EQ(CountOccurrences(text, pattern), expected) << text << " / " << pattern;
  }
}

TEST(Shoe, WrappingAtWidthAndAtCommas) {
  std::string out;
  AppendWrapped(out, std::string(80, 'x'));
  EXPECT_EQ(out, std::string(76, 'x') + "\r\n" + "xxxx\r\n");
  out.clear();
  AppendWrapped(out, "");
  EXPECT_EQ(out, "");

  out.clear();
  std::string text;
  // Thirty entries without the last comma. Six of them take 18 characters and a seventh with its
  // comma would reach 21, past the width of 20, so the line ends after the sixth comma.
  for (int i = 0; i < 30; ++i) text += "12,";
  text.pop_back();
  AppendWrappedAtCommas(out, text, 4, 20);
  EXPECT_EQ(out.substr(0, 26), "12,12,12,12,12,12,\r\n    12");
  out.clear();
  // With no comma to break at, the text is cut at the width itself, and the rest follows the
  // indent of 2.
  AppendWrappedAtCommas(out, std::string(25, 'y'), 2, 20);
  EXPECT_EQ(out, std::string(20, 'y') + "\r\n  yyyyy\r\n");
}

TEST(Shoe, EventSummaryCellsFollowTheLargestCount) {
  EventTable events;
  events.codes = {"N", "B", "DC", "R"};
  events.shown = {true, true, true, false};
  std::string out;
  // Numbers are set to the 4 digits of 1234 and each cell is padded to 11 characters. R is not
  // shown, so its 99 is left out.
  AppendEventSummary(out, events, {5, 1234, 7, 99}, 3);
  const std::string title =
      std::string(28, '-') + " summary [3 shoes] " + std::string(29, '-') + "\r\n";
  EXPECT_EQ(out.substr(0, title.size()), title);
  EXPECT_EQ(out.substr(title.size()), "   5 N;    1234 B;       7 DC;   \r\n");

  // Six cells of width 11 fill a line; a trailing event is written after them.
  events.codes = {"a", "b", "c", "d", "e", "f", "g", "C"};
  events.shown.assign(8, true);
  // An index into codes: event C, with 8000, comes after the grid and without the padding of a
  // cell.
  events.trailingEvent = 7;
  out.clear();
  AppendEventSummary(out, events, {1, 2, 3, 4, 5, 1234, 7, 8000}, 1);
  const std::string grid = out.substr(out.find("\r\n") + 2);
  EXPECT_EQ(grid,
            "   1 a;       2 b;       3 c;       4 d;       5 e;    1234 f;    \r\n"
            "   7 g;    8000 C;\r\n");
}

TEST(Shoe, StreakListInColumns) {
  std::vector<std::string> streaks = {"W W", "L L L", "W*", ""};
  std::string out;
  AppendStreaks(out, streaks);
  const std::string body = out.substr(out.find("\r\n") + 2);
  // Each column is 25 wide (7 + 18, 9 + 16, 6 + 19), which with the leading blank makes 76. The
  // empty streak gets no number and no column.
  EXPECT_EQ(body, " " + std::string(" 1. W W") + std::string(18, ' ') + " 2. L L L" +
                      std::string(16, ' ') + " 3. W*" + std::string(19, ' ') + "\r\n\r\n");
  // A streak of 156 alternating letters is kept whole in one column.
  std::string longOne;
  for (int i = 0; i < 156; ++i) longOne += i % 2 ? "P " : "T ";
  out.clear();
  AppendStreaks(out, {longOne});
  EXPECT_NE(out.find(longOne), std::string::npos);
}

TEST(Shoe, PastedShoesFailWithTheirCodes) {
  std::string deck = "A23456789TJQK";
  std::string good;
  for (int i = 0; i < 4; ++i) good += deck;
  EXPECT_EQ(ParseShoe(good).code, 0);
  EXPECT_EQ(ParseShoe(good).decks, 1);
  std::string ones = good;
  std::replace(ones.begin(), ones.end(), 'A', '1');
  EXPECT_EQ(ParseShoe(ones).cards, ParseShoe(good).cards);
  // Code 6 covers a missing card as well as a wrong mix: twoAces still has 52 cards, but five aces
  // and only three 2s.
  EXPECT_EQ(ParseShoe(good.substr(1)).code, 6);
  std::string twoAces = good;
  twoAces[1] = 'A';
  EXPECT_EQ(ParseShoe(twoAces).code, 6);
  std::string bad = good;
  bad[5] = 'X';
  EXPECT_EQ(ParseShoe(bad).code, 1);
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += good;
  EXPECT_EQ(ParseShoe(thirteen).code, 17);
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += good;
  EXPECT_EQ(ParseShoe(twelve).decks, 12);

  // Lower case, blanks, commas and line breaks anywhere.
  std::string messy;
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Letters come after the digits in ASCII, so only they get the 32 that turns them into lower
    // case.
    messy += static_cast<char>(good[i] >= 'A' ? good[i] + 32 : good[i]);
    if (i % 7 == 0) messy += ", \r\n";
  }
  // Reading stops at the third piece, so the good fourth one is not taken. The shoes before it are
  // kept and the overall code stays 0.
  PastedShoes p = ReadPastedShoes(messy + ";" + good + ";" + bad + ";" + good);
  EXPECT_EQ(p.code, 0);
  EXPECT_EQ(p.shoes.size(), 2u);
  EXPECT_EQ(p.failedPiece, 3);
  EXPECT_EQ(p.failedCode, 1);
  // The second piece holds two decks where the first held one; it fails with 26 and the first shoe
  // is kept.
  p = ReadPastedShoes(good + ";" + good + good);
  EXPECT_EQ(p.shoes.size(), 1u);
  EXPECT_EQ(p.failedCode, 26);
  p = ReadPastedShoes(good + ";");
  EXPECT_EQ(p.shoes.size(), 1u);
  EXPECT_EQ(p.failedPiece, 0);
  // A first piece that fails leaves no shoe to keep, so here the overall code itself is set.
  EXPECT_EQ(ReadPastedShoes(thirteen).code, -6);
  // The raw first piece counts, blanks included.
  std::string spaced = good + std::string(1001 - good.size(), ' ');
  EXPECT_EQ(ReadPastedShoes(spaced).code, 17);
  EXPECT_EQ(ReadPastedShoes(good + std::string(1000 - good.size(), ' ')).code, 0);
}

TEST(Shoe, CutPositionsAndDisplayMask) {
  // The cut is rounded to the nearest card: 80 % of 416 is 332.8, giving 333, and 95 % of 52 is
  // 49.4, giving 49. The baccarat cut counts back from the end, 52 - 13 = 39.
  EXPECT_EQ(BlackjackCutPosition(80, 416), 333);
  EXPECT_EQ(BlackjackCutPosition(95, 52), 49);
  EXPECT_EQ(BaccaratCutPosition(52, 13), 39);
  DisplayItems items{};
  items.fill(true);
  items[3] = false;
  const int mask = PackDisplayItems(items, 29);
  // Item i is bit i, so with item 3 off the 29 set bits lose 2^3 = 8.
  EXPECT_EQ(mask, (1 << 29) - 1 - 8);
  EXPECT_EQ(UnpackDisplayItems(mask, 29), items);
}

TEST(Shoe, TrailerLines) {
  // The end lies past midnight, so a day of 8640000 hundredths is added: 100 + 8640000 - 8639950 =
  // 150, or 1.50 s.
  EXPECT_EQ(TimeLine("23:59:59.50", "00:00:01.00", 8639950, 100),
            "time: 23:59:59.50-->00:00:01.00 (1.50)");
  EXPECT_EQ(SeedLine(123456789), "random seed: 123456789");
  EXPECT_EQ(ProgressText(1, 3), "progress: 33%");
}
