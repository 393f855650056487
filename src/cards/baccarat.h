#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cards/shoe.h"

// Baccarat: the drawing rules, coups, shoes, runs, sequences and the dragon
// bonus side bet. Pure: a window formats, draws and asks.
namespace cards {

struct BaccaratRules {
  int decks = 8;           // 1..10
  int shuffleMarker = 13;  // 13..MarkerLimit()
  bool burnCards = true;

  int CardCount() const { return kDeckCards * decks; }
  int CutPosition() const { return BaccaratCutPosition(CardCount(), shuffleMarker); }
  // 26 for 1 deck, 104 for 8..10 decks, else 52.
  int MarkerLimit() const;
  // 0 when in range, else 17 (out of bounds).
  int Check() const;
};

// Point value: tens and faces count 0.
inline int BaccaratPoint(CardValue c) {
  return c > 9 ? 0 : c;
}
// The banker's third-card rule: playerThirdPoint is -1 when the player
// stood on two cards.
bool BankerDraws(int bankerTotal, int playerThirdPoint);

// Event codes of a coup, as the streak lists and the coup lines show them.
namespace coupcode {
enum : int {
  P = 0,
  PNatural = 1,
  B = 2,
  BNatural = 3,
  T = 4,
  TNatural = 5,
  B6 = 11,
  B7 = 12,
  P8 = 13
};
}
std::string CoupCodeText(int code);

struct Coup {
  std::array<CardValue, 3> player{}, banker{};  // in dealing order
  int playerCards = 2, bankerCards = 2;
  int playerTotal = 0, bankerTotal = 0;
  int playerThird = -1;  // point value of the player's third card; -1 none
  bool natural = false;
  int result = 0;  // 0 player win, 1 banker win, 2 tie
  int code = 0;    // coupcode
  char Letter() const { return result == 0 ? 'P' : (result == 1 ? 'B' : 'T'); }
  // Winner's margin (0 for a tie).
  int Margin() const {
    return playerTotal > bankerTotal ? playerTotal - bankerTotal : bankerTotal - playerTotal;
  }
};
// Deals one coup from cards[0..5] (it takes 4 to 6 of them); returns the
// cards taken.
int DealCoup(const CardValue* cards, Coup& coup);

namespace bacevent {
enum : int {
  P = 0,
  PNatural,
  B,
  BNatural,
  T,
  TNatural,
  G,
  G4,
  G5,
  G6,
  N,
  B6,
  B7,
  P8,
  C,
  BMinusP,
  PP,
  BP,
  kCount,
  // Counters after the events: natural wins with 8 of each side.
  PNatural8 = 20,
  BNatural8 = 21,
  kSlots = 22
};
}
const std::vector<std::string>& BaccaratEventCodes();
inline constexpr int kBaccaratStatistics = 41;
// Codes of statistics 11..40 (index - 11).
const std::vector<std::string>& BaccaratStatisticCodes();
int BaccaratStatisticOfCode(std::string_view typed);

// Run types of the run statistics and frequency windows.
enum RunType : int { kRunP = 0, kRunB, kRunT, kRunPB, kRunPBP, kRunBPB, kRunTypes };
// "P", "B", "T", "PB" (or "BP"), "PBP", "BPB", upper-cased, blanks and
// commas removed; -1 for anything else.
int ParseRunType(std::string_view text);
std::string RunTypeText(int type);

// Run-length counts indexed by length (sized to the longest run, so runs of
// any length are counted), with the longest run of each type.
struct RunCounts {
  std::array<std::vector<long long>, kRunTypes> counts;
  std::array<int, kRunTypes> longest{};
  std::string pLengths, pMarks, bLengths, bMarks;  // lists of the P and B runs
  void Count(int type, int length);
  void Add(const RunCounts& o);
};
// counts[n], or counts[n] + counts[n+1] + ... with atLeast; PB adds P and B.
long long RunCountOf(const RunCounts& runs, int type, int n, bool atLeast);

// Intervals between results: P and B over the results without ties, T over
// the results with ties.
struct IntervalCounts {
  std::array<std::vector<long long>, 3> counts;  // P, B, T by gap
  std::array<std::string, 3> lists;
  std::array<int, 3> longest{};
  void Add(const IntervalCounts& o);
};

// A sequence of 1..10 letters P, B, T in a settings file: length x 100000
// plus the letters as base-3 digits (P 0, B 1, T 2); longer ones 400000.
int PackSequence(std::string_view sequence);
// Anything that is no packed sequence gives "PPPP".
std::string UnpackSequence(int packed);
// Default tracked sequences.
std::vector<std::string> DefaultTrackedSequences();

// The ";"-separated pieces of P, B, T results of at most maxLength letters
// (the text already cleaned by CleanPastedText), up to the first bad piece.
// failedPiece (1-based) and failedCode name the piece that ended the list:
// 1 another letter, 17 too long, 9 empty; 0 when every piece was read.
struct PbtPieces {
  std::vector<std::string> pieces;
  int failedPiece = 0;
  int failedCode = 0;
};
PbtPieces CountValidPBT(std::string_view text, int maxLength);
// The message for a failed piece, e.g. "cannot understand [piece 3]".
std::string PbtFailureText(const PbtPieces& p);

inline constexpr int kMaxTrackedSequences = 64;
inline constexpr int kMaxSequenceLetters = 10;
// The list typed for Track sequences: upper-cased, blanks and commas
// removed, the ";"-separated sequences of 1..10 letters P, B, T up to the
// first bad one, at most 64 (failedPiece names a bad one that ended it).
PbtPieces ReadTrackedSequences(std::string_view typed);
// The list as the dialog offers it: joined by "; ".
std::string JoinTrackedSequences(const std::vector<std::string>& list);
// The settings-file form: 64 packed entries, unused ones 0; unpacking
// takes count (1..64) entries, anything else gives the defaults.
std::array<int, kMaxTrackedSequences> PackTrackedSequences(const std::vector<std::string>& list);
std::vector<std::string> UnpackTrackedSequences(
    int count, const std::array<int, kMaxTrackedSequences>& packed);

// Dragon bonus: payoffs by category 1..9 (index 0 unused): 1 lost bet,
// 2 tie of naturals, 3 natural win, 4..9 win without natural by 4..9.
using DragonPayoffs = std::array<int, 10>;
DragonPayoffs DefaultDragonPayoffs();
// The six editable payoffs, margins 4..9: 0 when non-negative and
// non-decreasing, else 6 (inconsistent data).
int CheckDragonPayoffs(const std::array<int, 6>& margins4to9);
using DragonCounters = std::array<long long, 10>;

// One shoe of baccarat, or a pasted result text.
struct BaccaratShoe {
  std::vector<Coup> coups;  // empty for a pasted result text
  std::vector<int> codes;   // coupcode per coup
  std::string withTies, withoutTies;
  std::array<long long, bacevent::kSlots> events{};
  std::array<long long, 10> playerMargins{}, bankerMargins{};
  DragonCounters playerDragon{}, bankerDragon{};
  RunCounts runs;
  IntervalCounts intervals;
  std::vector<std::string> streaks;
  long long streakCount = 0;              // streaks, their texts built or not
  std::vector<long long> sequenceCounts;  // per tracked sequence
  int burned = 0;                         // cards before the first coup
  int lastCard = -1;                      // last card dealt
  int cut = 0;
  bool noTies() const { return withTies.find('T') == std::string::npos; }
};

// Plays a shoe: the burn, coups while the position is below the cut, and
// exactly one coup after the one that reaches it. A coup is dealt only
// when the shoe still holds the six cards it may take. cut < 0 takes the
// rules' cut for this shoe's size.
BaccaratShoe PlayBaccaratShoe(const Shoe& shoe, const BaccaratRules& rules,
                              const std::vector<std::string>& trackedSequences, int cut = -1);
// The same into a shoe emptied in place (its room kept for the next). With
// texts false the report texts are not written (the lists of the runs and
// intervals, the streak texts) and coups holds the last coup alone: every
// count, code, letter and statistic is the same.
void PlayBaccaratShoe(const Shoe& shoe, const BaccaratRules& rules,
                      const std::vector<std::string>& trackedSequences, BaccaratShoe& into,
                      bool texts, int cut = -1);
// A pasted result text read as a shoe without cards: only P, B, T and G.
BaccaratShoe LoadPBT(std::string_view results, const std::vector<std::string>& trackedSequences);

// Statistic values; runType, bound and atLeast are statistic 5's choice,
// sequence statistic 7's.
struct BaccaratStatChoice {
  int runType = kRunPB;
  int bound = 2;
  bool atLeast = false;
  std::string sequence = "PB";
};
long long CoupStatistic(int stat, const Coup& coup);
long long ShoeStatistic(int stat, const BaccaratShoe& shoe, const BaccaratStatChoice& choice);

// Sums over the shoes of a run.
struct BaccaratRun {
  long long shoes = 0;
  std::array<long long, bacevent::kSlots> events{};
  DragonCounters playerDragon{}, bankerDragon{};
  RunCounts runs;
  IntervalCounts intervals;
  std::vector<long long> sequenceCounts;
  long long streaks = 0;
  void Add(const BaccaratShoe& shoe);
};

}  // namespace cards

namespace cards {

std::string BaccaratStatName(int stat, const BaccaratStatChoice& choice);
std::string BaccaratCaption(int stat, const BaccaratStatChoice& choice, const BaccaratRules& rules,
                            long long trials, long double value, bool aborted);

}  // namespace cards

namespace cards {

// Longest pasted result string.
inline constexpr int kMaxPastedResult = 156;
// Shortest clipboard text Paste reads at all, as shoes or as results.
inline constexpr int kMinShoePaste = 10;

// What Paste does with clipboard text. A text shorter than kMinShoePaste is
// "nothing to do" (message 9) in both card windows; otherwise its card
// shoes are read, and a first piece above kMaxPastedPiece characters is
// refused (17). A text that holds no good shoe does nothing in the
// blackjack window; the baccarat window reads it as result strings, up to
// the first bad one, and none gives 9. message is the code to show (0
// none).
struct PasteOutcome {
  int message = 0;
  PastedShoes shoes;  // shoes to report when shoes.code is 0
  PbtPieces results;  // results to report when shoes are none
};
PasteOutcome ReadPaste(std::string_view clipboardText, bool readsResults);

}  // namespace cards
