#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

// The card shoe both card games deal from, and the text pieces their
// reports are laid out with. Pure: no window, no clipboard, no file.
namespace cards {

// 1 ace, 2..10 pips, 11 jack, 12 queen, 13 king; suits are not modelled.
using CardValue = int;
// Cards in dealing order.
using Shoe = std::vector<CardValue>;

inline constexpr int kDeckCards = 52;
inline constexpr int kMaxDecks = 12;
inline constexpr int kMaxShoeCards = kDeckCards * kMaxDecks;
// Characters per report line.
inline constexpr int kLineWidth = 76;
// A pasted first shoe longer than this (raw, blanks included) is refused.
inline constexpr int kMaxPastedPiece = 1000;

// A freshly shuffled shoe of decks x 52 cards, drawn without replacement
// from the ordered pool (i mod 13) + 1 with the program's one random
// generator (RandomInt() mod cards left; no draw for the last card), so a
// shoe replays exactly from the seed the caller set.
Shoe ShuffleDecks(int decks);
// The same into a shoe of the caller's, its room kept (a run of shoes
// takes no allocation per shoe).
void ShuffleDecks(int decks, Shoe& into);
// The same shoe without the bit-deposit instruction ShuffleDecks takes
// where the processor has a quick one (what other processors run).
Shoe ShuffleDecksPortably(int decks);

// Where the dealing of a shoe stops: a round or coup that starts before it
// is completed.
int BlackjackCutPosition(int penetrationPercent, int cardCount);
int BaccaratCutPosition(int cardCount, int shuffleMarker);

// "A", "2".."9", "T" (or "10" with tenAsDigits), "J", "Q", "K" for any
// higher value; then separator when it is not 0.
void AppendCardText(std::string& text, CardValue value, char separator, bool tenAsDigits);
std::string CardsText(const CardValue* values, int n, char separator, bool tenAsDigits);
// One character per card: the form a shoe is copied and pasted in.
std::string ShoeText(const Shoe& shoe);

// The report form of a shoe: "(" burned cards ")" (first one, then "/" and
// the rest), the cards up to the cut, "+", the cards up to and including
// lastPlayed, "-", the rest; cut into lines of width characters with CR LF.
void WriteShoeText(std::string& out, const Shoe& shoe, int width, int burned, int lastPlayed,
                   int cut);
// The first `first` cards (with the burned ones in parentheses), "...", the
// last `last` cards.
std::string ShoeSketch(const Shoe& shoe, int burned, int first, int last);

// Non-overlapping occurrences of a non-empty pattern.
int CountOccurrences(std::string_view text, std::string_view pattern);
// n = 0 appends nothing; else "," when the list is not empty, then n.
void AppendListNumber(std::string& list, int n);
// As AppendListNumber with "1" for 1 and "M" for longer runs.
void AppendListRunMark(std::string& list, int n);

// Text in pieces of width characters, each with CR LF (nothing for "").
void AppendWrapped(std::string& out, std::string_view text, int width = kLineWidth);
// Lines cut after the last comma that fits (after width characters when
// none does); continuation lines start with indent blanks.
void AppendWrappedAtCommas(std::string& out, std::string_view text, int indent,
                           int width = kLineWidth);

// Gaps between occurrences of code in a sequence (one character per round
// or coup): counts is resized to cover the longest gap (a sequence may be
// of any length) and holds the count per gap; list gets the gaps joined by
// ","; returns the longest gap (0 when the code never occurs).
int ListIntervals(std::string& list, std::vector<int>& counts, std::string_view sequence,
                  char code);
// The counts alone, in a vector as long as ListIntervals makes it.
std::vector<long long> GapCounts(std::string_view sequence, char code);

// The events of a game as reports show them.
struct EventTable {
  std::vector<std::string> codes;  // short names, as "N", "D17", "B-P"
  std::vector<bool> shown;         // the display items' choice per event
  // An event whose cell is written after the grid, unpadded (baccarat's
  // cards played); -1 none.
  int trailingEvent = -1;
};
// The summary block over many shoes: a title with the shoe count, then one
// cell per shown event sized by the largest count.
void AppendEventSummary(std::string& out, const EventTable& events,
                        const std::vector<long long>& totals, int shoes);
// The numbered list of streaks, in 3, 2 or 1 columns by the longest entry.
void AppendStreaks(std::string& out, const std::vector<std::string>& streaks);

// The display items of a report, stored in settings files as a bit mask.
inline constexpr int kDisplayItems = 30;
using DisplayItems = std::array<bool, kDisplayItems>;
int PackDisplayItems(const DisplayItems& items, int used);
DisplayItems UnpackDisplayItems(int mask, int used);

// Pasted shoes. ParseShoe reads one shoe text (already upper-cased and
// stripped): 0 good, 6 length not a multiple of 52 or not four of each
// value per deck, 17 more than 12 decks, 1 another character.
struct ParsedShoe {
  int code = 0;
  int decks = 0;
  Shoe cards;
};
ParsedShoe ParseShoe(std::string_view text);
// Clipboard text upper-cased, with blanks, commas, CR and LF removed.
std::string CleanPastedText(std::string_view text);
// The text without the UTF-8 byte-order mark another program may put in
// front of it (its three bytes as the program's single-byte text holds them).
std::string_view WithoutByteOrderMark(std::string_view text);
// The shoes of a pasted text: good shoes of the first shoe's size, in order,
// up to the first piece that fails or has another deck count. code 0 with
// at least one shoe; 17 when the first raw piece exceeds kMaxPastedPiece;
// -6 when no shoe is good (the game may then read the text otherwise).
// failedPiece (1-based, 0 none) and failedCode say which piece ended the
// list and why (6, 17 or 1; 26 for a shoe of another size).
struct PastedShoes {
  int code = 0;
  int decks = 0;
  std::vector<Shoe> shoes;
  int failedPiece = 0;
  int failedCode = 0;
};
PastedShoes ReadPastedShoes(std::string_view clipboardText);

// Report trailer lines: "time: start-->end (seconds)" and "random seed: n".
// Elapsed hundredths of the day wrap at midnight.
std::string TimeLine(std::string_view startClock, std::string_view endClock, int startHundredths,
                     int endHundredths);
std::string SeedLine(long long seed);
// The caption while many shoes are reported: "progress: 42%".
std::string ProgressText(long long done, long long total);

}  // namespace cards
