/*
 * Checks the text of the baccarat and blackjack reports against expected strings, whole or line by
 * line. The input is either fixed (pasted results, stacked cards, letter strings), with the
 * expected text worked out by hand, or a shoe shuffled after SeedRandom, where the expected lines
 * and counts come from the coups and rounds the report hands back. A report is given its shoes or
 * results first, then Finish where the closing lines are wanted, and its text is read last. Lines
 * cuts that text at CR LF so that a test can address single rows.
 */
#include <gtest/gtest.h>

#include "cards/baccarat_report.h"
#include "cards/blackjack_report.h"
#include "core/random.h"

using namespace cards;

namespace {
// n must not be negative: the cast would turn it into a huge length and the string's constructor
// would throw.
std::string Fill(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}
// Lines of a report without their CR LF; fails on a bare LF.
std::vector<std::string> Lines(const std::string& text) {
  // Empty text gives no lines; a last piece without its CR LF is reported as a failure and left
  // out of the result.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text does not end with CR LF";
      break;
    }
    lines.push_back(text.substr(at, end - at));
    // The piece was cut at the first CR LF, so a line feed found inside it is a bare one.
    EXPECT_EQ(lines.back().find('\n'), std::string::npos);
    at = end + 2;
  }
  return lines;
}
// An index past the end reads as a count of 0, so a vector that came out too short fails on the
// value and is not read outside its bounds.
long long At(const std::vector<long long>& v, std::size_t i) {
  return i < v.size() ? v[i] : 0;
}
}  // namespace

TEST(BaccaratReport, PastedResultsReportByteForByte) {
  BaccaratReportOptions o;
  // Turns off the items from kStreakFreq up to, but not including, kTotals, which leaves just the
  // sections spelled out below.
  for (int i = bacitem::kStreakFreq; i < bacitem::kTotals; ++i)
    o.items[static_cast<std::size_t>(i)] = false;
  BaccaratReport report(o, 2);
  const PbtPieces pieces = CountValidPBT(CleanPastedText("pbbpt; PPB"), 156);
  ASSERT_EQ(pieces.pieces.size(), 2u);
  for (std::size_t k = 0; k < pieces.pieces.size(); ++k)
    report.AddResults(pieces.pieces[k], static_cast<int>(k + 1));
  // The two large numbers are the same times in hundredths of a second: 9 x 3600 x 100 = 3240000,
  // and the 50 more give the 0.50 of the last line.
  report.Finish("09:00:00.00", "09:00:00.50", 3240000, 3240050, 1);
  // The rules are 76 characters wide: 25 + 26 + 25 for the '=' headings and 28 + 19 + 29 for the
  // '-' ones. The closing totals add up both pieces: 2 + 2 P, 2 + 1 B, 1 + 0 T and 5 + 3 G.
  const std::string expected =
      Fill('=', 25) + " summary 1 ==== [5 games] " + Fill('=', 25) + "\r\n" + "PBBPT\r\n" +
      Fill('-', 28) + " summary [5 games] " + Fill('-', 29) + "\r\n" +
      "  2 P;      2 B;      1 T;      5 G;    \r\n"
      "\r\n" +
      Fill('=', 25) + " summary 2 ==== [3 games] " + Fill('=', 25) + "\r\n" + "PPB\r\n" +
      Fill('-', 28) + " summary [3 games] " + Fill('-', 29) + "\r\n" +
      "  2 P;      1 B;      0 T;      3 G;    \r\n"
      "\r\n" +
      Fill('=', 25) + " summary [2 PBT results]  " + Fill('=', 25) + "\r\n" +
      "shoe 1:    2 P;      2 B;      1 T;      5 G;    \r\n"
      "shoe 2:    2 P;      1 B;      0 T;      3 G;    \r\n" +
      Fill('-', 28) + " summary [2 shoes] " + Fill('-', 29) + "\r\n" +
      "4 P;    3 B;    1 T;    8 G;    \r\n"
      "\r\n" +
      Fill('=', 76) + "\r\n" + "time: 09:00:00.00-->09:00:00.50 (0.50)\r\n";
  EXPECT_EQ(report.Report(), expected);
}

TEST(BaccaratReport, CoupLinesAndSummaryLines) {
  Coup c;
  // Cards go to player and banker in turn: player 4 + 5 = 9, banker 2 + 2 = 4. Nine is a natural,
  // so the two 13s stay undealt. CoupLine writes the player's cards last to first (54), while the
  // summary line keeps the order of dealing and puts '-' for a third card that was not drawn.
  const CardValue natural[6] = {4, 2, 5, 2, 13, 13};
  DealCoup(natural, c);
  EXPECT_EQ(CoupLine(1, c), "  1.  54|22  P* n");
  EXPECT_EQ(CoupSummaryLine(3, 1, c), "3,1,P,9,4,4,5,-,2,2,-");
  const CardValue drawn[6] = {1, 2, 2, 1, 10, 3};
  DealCoup(drawn, c);  // player 3 + 0, banker 3 draws a 3: banker 6 by 3
  // The player's A, 2, T come out reversed as T2A, the banker's 2, A, 3 in the order dealt.
  EXPECT_EQ(CoupLine(112, c), "112. T2A|2A3 B6 -");
  EXPECT_EQ(CoupSummaryLine(1, 112, c), "1,112,B,3,6,A,2,T,2,A,3");
  const CardValue tie[6] = {4, 4, 4, 4, 13, 13};  // naturals 8 and 8
  DealCoup(tie, c);
  EXPECT_EQ(CoupLine(2, c).back(), '0');
}

TEST(BaccaratReport, ShoeReportLayout) {
  BaccaratReportOptions o;
  o.items[bacitem::kShoe] = false;
  BaccaratReport report(o, 1);
  SeedRandom(31);
  const Shoe shoe = ShuffleDecks(8);
  const BaccaratShoe& s = report.AddShoe(shoe, 1);
  const std::vector<std::string> lines = Lines(report.Report());
  // Without the cards the shoe is one header line of exactly 76 characters.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].size(), 76u);
  EXPECT_EQ(lines[0].substr(0, 15), "======= shoe 1 ");
  EXPECT_NE(lines[0].find(" " + ShoeSketch(shoe, s.burned, 14, 4) + " "), std::string::npos);
  EXPECT_NE(lines[0].find(" " + std::to_string(s.coups.size()) + " games ="), std::string::npos);
  // Four coup columns of 17 characters, two blanks apart.
  const std::size_t rows = (s.coups.size() + 3) / 4;
  // Coups run down the columns: 81 of them would give (81 + 3) / 4 = 21 rows, and the first row
  // would hold coups 1, 22, 43 and 64. One blank, 4 x 17 characters and 3 x 2 blanks make 75,
  // within the 76 allowed.
  EXPECT_EQ(lines[2], " " + CoupLine(1, s.coups[0]) + "  " +
                          CoupLine(static_cast<int>(rows + 1), s.coups[rows]) + "  " +
                          CoupLine(static_cast<int>(2 * rows + 1), s.coups[2 * rows]) + "  " +
                          CoupLine(static_cast<int>(3 * rows + 1), s.coups[3 * rows]));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 76u) << line;
  // The summary lines, one per coup.
  int summaries = 0;
  // With position 0, rfind can match at the start of the line only, so this counts lines that
  // begin with the shoe number 1 and a comma. The rows of coup columns begin with a blank and do
  // not count.
  for (const std::string& line : lines) summaries += line.rfind("1,", 0) == 0;
  EXPECT_EQ(summaries, static_cast<int>(s.coups.size()));
}

TEST(BaccaratReport, SummaryOnlyRunIsTheCommaLines) {
  BaccaratReportOptions o;
  // The loop has to run first, so that it cannot clear the one item switched on after it.
  for (int i = bacitem::kStreakFreq; i < bacitem::kUsed; ++i)
    o.items[static_cast<std::size_t>(i)] = false;
  o.items[bacitem::kPbtSummary] = true;
  BaccaratReport report(o, 2);
  SeedRandom(5);
  // Both shoes are kept as copies, so the first one's coups are still at hand after the second has
  // been added.
  const BaccaratShoe first = report.AddShoe(ShuffleDecks(8), 1);
  const BaccaratShoe second = report.AddShoe(ShuffleDecks(8), 2);
  EXPECT_TRUE(report.SummaryOnly());
  const std::vector<std::string> lines = Lines(report.Report());
  // One line per coup and nothing else: a heading, a blank line or a totals line would make the
  // count too high.
  ASSERT_EQ(lines.size(), first.coups.size() + second.coups.size());
  EXPECT_EQ(lines.front(), CoupSummaryLine(1, 1, first.coups[0]));
  EXPECT_EQ(lines.back(),
            CoupSummaryLine(2, static_cast<int>(second.coups.size()), second.coups.back()));
}

TEST(BaccaratReport, DragonTable) {
  // Slot 1 counts the losses, slot 3 the wins by a natural, and slots 4 and 9 the wins by that
  // margin, as the rows below show.
  DragonCounters player{}, banker{};
  player[1] = 3;
  player[3] = 1;
  player[4] = 1;
  banker[1] = 4;
  banker[9] = 1;
  std::string out;
  AppendDragonTable(out, player, banker, DefaultDragonPayoffs());
  const std::vector<std::string> lines = Lines(out);
  // Three heading lines, six margins from 9 down to 4, and four closing rows that end with the
  // total.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[1], "player                             banker");
  EXPECT_EQ(lines[2], "event      payoff  freq  return    event      payoff  freq  return");
  EXPECT_EQ(lines[3], "margin 9       30     0       0    margin 9       30     1      30");
  EXPECT_EQ(lines[8], "margin 4        1     1       1    margin 4        1     0       0");
  EXPECT_EQ(lines[9], "W natural       1     1       1    W natural       1     0       0");
  EXPECT_EQ(lines[11], "loss           -1     3      -3    loss           -1     4      -4");
  // Return is payoff times frequency: 1 + 1 - 3 = -1 for the player and 30 - 4 = 26 for the
  // banker, each over 5 results.
  EXPECT_EQ(lines[12], "total                 5      -1    total                 5      26");
}

TEST(BlackjackReport, RoundRecordsAndSequences) {
  BlackjackRules r;
  r.players = 1;
  BlackjackTable table(r);
  // Burn, then 8 and 8 against a ten with a 7 in the hole: the left 8 gets
  // a 3 and doubles to 21, the right gets a 9 and pushes the dealer's 17.
  Shoe shoe = {2, 8, 10, 8, 7, 3, 10, 9};
  shoe.resize(52, 10);
  // Dealing starts at index 1, past the burned 2.
  int pos = 1;
  ASSERT_TRUE(table.PlayRound(shoe, pos));
  const auto& s = table.LastShoe();
  ASSERT_EQ(s.roundRecords.size(), 1u);
  EXPECT_EQ(s.roundRecords[0], "round 1\r\nD : T(7)\r\nP1: 88 [ 83T 89 ] (W2T)\r\n");
  EXPECT_EQ(s.roundList[0], "[W2T]");
  EXPECT_EQ(s.dealerTotalCodes, "7");
  // The doubled hand wins twice the bet of 10 and the push adds nothing, so the seat gains 20.
  EXPECT_EQ(table.Seat(0).gain, 20);
}

TEST(BlackjackReport, StreaksAndBreaksBeforeAnOpenParenthesis) {
  // E extends a run of W, and B and S extend a run of L: WW, LBS and WE give win lengths 2,2 and
  // one loss run of 3, marked M. In the texts a tie joins the run before it, with the star from
  // the same position of the second string, and the leading tie appears in none.
  const SeatStreaks s = ComputeSeatStreaks("TWWTLBSWET");
  EXPECT_EQ(s.winLengths, "2,2");
  EXPECT_EQ(s.lossLengths, "3");
  EXPECT_EQ(s.lossMarks, "M");
  EXPECT_EQ(s.counts[2][1], 3);  // three single ties
  EXPECT_EQ(SeatStreakTexts("TWWTLBSWET", "   *      "),
            (std::vector<std::string>{"W W T*", "L B S", "W E T"}));

  std::string text = "D  : ";
  while (text.size() < 69) text += "7";
  text += "(8)B(9)";
  std::string out;
  // A line takes 71 characters of the text here, which would cut inside "(8)", so the break moves
  // back to the parenthesis at 69. The rest goes on after five blanks, under the text that follows
  // "D  : ".
  AppendWrappedAtParenthesis(out, text);
  EXPECT_EQ(out, text.substr(0, 69) + "\r\n     (8)B(9)\r\n");
  out.clear();
  // Without a parenthesis the cut falls at the full 71: 71 + 71 + 8 = 150, and a full continued
  // line is 5 + 71 = 76 wide.
  AppendWrappedAtParenthesis(out, std::string(150, 'W'));
  EXPECT_EQ(out,
            std::string(71, 'W') + "\r\n     " + std::string(71, 'W') + "\r\n     WWWWWWWW\r\n");
}

// The counts a run of shoes keeps (no texts) are those the report's lists
// come from, on letters with runs of every side at both ends and none.
TEST(BlackjackReport, StreakCountsWithoutTextsAreTheReportsCounts) {
  std::vector<std::string> cases = {"", "T", "TTT", "W", "LLL", "WTW", "TWWTLBSWET", "ETTLSTTW"};
  SeedRandom(5);
  for (int i = 0; i < 200; ++i) {
    std::string letters;
    const int n = RandomInt() % 60;
    for (int j = 0; j < n; ++j) letters += "WLTBSE"[RandomInt() % 6];
    cases.push_back(letters);
  }
  // One object serves all the strings, so a count left over from the previous string would show up
  // as a difference.
  SeatStreaks counted;
  for (const std::string& letters : cases) {
    const SeatStreaks full = ComputeSeatStreaks(letters);
    ComputeSeatStreaks(letters, counted, false);
    EXPECT_EQ(counted.counts, full.counts) << letters;
    EXPECT_EQ(counted.longest, full.longest) << letters;
    EXPECT_TRUE(counted.winLengths.empty() && counted.lossMarks.empty()) << letters;
  }
}

TEST(BlackjackReport, SettingsBlockAndLayout) {
  BlackjackRules r;
  r.players = 1;
  // The payoff code 2 is printed as 6:5 and the double rule 2 as 10-11; settings not touched here
  // are printed with their defaults.
  r.blackjackPayoff = 2;
  r.doubleRule = 2;
  r.dealerHitsSoft17 = true;
  r.lateSurrender = true;
  DisplayItems items{};
  items.fill(true);
  items[bjitem::kShoe] = false;
  BlackjackReport report(r, items, 1);
  SeedRandom(8);
  report.AddShoe(ShuffleDecks(8), 1);
  // 1 h 2 min 3 s is 3723 s, hence 372304 hundredths, and 372400 - 372304 = 96 gives the 0.96.
  report.Finish("01:02:03.04", "01:02:04.00", 372304, 372400, 8);
  const std::string& text = report.Report();
  const std::string tail = Fill('=', 76) + "\r\n" +
                           "decks: 8\r\n"
                           "player: 1\r\n"
                           "penetration: 80%\r\n"
                           "min bet: 10\r\n"
                           "blackjack 6:5\r\n"
                           "max split: 3\r\n"
                           "double: 10-11\r\n"
                           "dealer: H17\r\n"
                           "surrender: yes\r\n"
                           "double after split: yes\r\n"
                           "split aces again: no\r\n"
                           "hit split aces: no\r\n"
                           "\r\n"
                           "time: 01:02:03.04-->01:02:04.00 (0.96)\r\n"
                           "random seed: 8\r\n";
  // Stops the test when the text is shorter than the tail, since the unsigned difference below
  // would wrap around.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  const std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(lines[0].size(), 76u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 76u) << line;
}

TEST(BlackjackReport, ManyShoeTotalsAndEstimate) {
  DisplayItems items{};
  items.fill(true);
  BlackjackRules r;
  BlackjackReport report(r, items, 3);
  SeedRandom(77);
  long long rounds = 0;
  // Each shoe's rounds are read before the next shoe is added, as LastShoe speaks of the latest
  // one. Their sum must be the R count the whole run has gathered.
  for (int k = 1; k <= 3; ++k) rounds += report.AddShoe(ShuffleDecks(8), k).LastShoe().rounds;
  report.Finish("", "", 0, 0, 77);
  EXPECT_EQ(report.Table().Run().events[bjevent::R], rounds);
  EXPECT_NE(report.Report().find(" summary [3 shoes] "), std::string::npos);
  EXPECT_NE(report.Report().find("shoe 1:  "), std::string::npos);
  // 50 shoes at 7 seats: 50 x (480 + 32760 + 13676) characters.
  EXPECT_EQ(BlackjackReportEstimate(50, 8, 7), 50LL * (480 + 32760 + 13676));
}

TEST(BlackjackReport, FrequencyPromptsAndIntervals) {
  // Blanks around a letter and its case do not matter. A refused result gives -1, a refused
  // interval event 0.
  EXPECT_EQ(ParseResultLetter(" l "), 1);
  EXPECT_EQ(ParseResultLetter("WL"), -1);
  EXPECT_EQ(ParseIntervalEvent("u"), 'U');
  EXPECT_EQ(ParseIntervalEvent("7"), '7');
  EXPECT_EQ(ParseIntervalEvent("2"), 0);
  BlackjackTable::ShoeState s;
  // The '-' codes stand at positions 2 and 4, counted from 0. The first gap starts just before the
  // shoe, 2 - (-1) = 3, and the next is 4 - 2 = 2.
  s.dealerCodes = "B7-B-";
  s.letters[0] = "WBESLT";
  // U at rounds 2 and 4: gaps 3 and 2.
  EXPECT_EQ(At(ShoeIntervalCounts(s, 0, 'U'), 2), 1);
  EXPECT_EQ(At(ShoeIntervalCounts(s, 0, 'U'), 3), 1);
  const std::vector<long long> w = ShoeIntervalCounts(s, 0, 'W');  // W at 0 and E at 2
  EXPECT_EQ(w[1], 1);
  EXPECT_EQ(w[2], 1);
  // The gaps are 1 - (-1) = 2, 3 - 1 = 2 and 4 - 3 = 1, so length 2 comes up twice.
  EXPECT_EQ(At(ShoeIntervalCounts(s, 0, 'L'), 2), 2);  // B, S, L at 1, 3, 4
}
