// Text pasted into the card-shoe windows: read as shoes and as result
// strings, every good shoe played and reported by both games. Nothing may
// crash, and every shoe taken holds four of each value per deck.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cards/baccarat_report.h"
#include "cards/blackjack_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cards;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PastedShoes shoes = ReadPastedShoes(text);
  // A zero code means the text was taken as shoes, and this branch returns; only text refused here
  // goes on to be tried as result strings.
  if (shoes.code == 0) {
    if (shoes.shoes.empty() || shoes.decks < 1 || shoes.decks > kMaxDecks) std::abort();
    DisplayItems items{};
    items.fill(true);
    BlackjackRules rules;
    rules.players = 7;
    // Only the deck count in the rules is capped, here at 8 and for baccarat at 10; the shoe keeps
    // its cards, so one of 9 decks would be played under 8-deck rules.
    rules.decks = std::min(shoes.decks, 8);
    BlackjackReport blackjack(rules, items, static_cast<int>(shoes.shoes.size()));
    BaccaratReportOptions options;
    options.rules.decks = std::min(shoes.decks, 10);
    BaccaratReport baccarat(options, static_cast<int>(shoes.shoes.size()));
    int k = 0;
    for (const Shoe& shoe : shoes.shoes) {
      // Indexed by card value, so slot 0 stays unused; the range check must come before the
      // increment, or a bad value would write outside the array.
      std::array<int, 14> seen{};
      for (const CardValue c : shoe) {
        if (c < 1 || c > 13) std::abort();
        ++seen[static_cast<std::size_t>(c)];
      }
      // With 6 decks each value must occur 24 times, which also fixes the shoe at 312 cards.
      for (int v = 1; v <= 13; ++v)
        if (seen[static_cast<std::size_t>(v)] != 4 * shoes.decks) std::abort();
      ++k;
      // The last card is held to be a position within the shoe: at most 311 for 312 cards.
      if (blackjack.AddShoe(shoe, k).LastShoe().lastCard >= static_cast<int>(shoe.size()))
        std::abort();
      if (baccarat.AddShoe(shoe, k).lastCard >= static_cast<int>(shoe.size())) std::abort();
    }
    blackjack.Finish("", "", 0, 0, 1);
    baccarat.Finish("", "", 0, 0, 1);
    return 0;
  }
  const PbtPieces pieces = CountValidPBT(CleanPastedText(text), 1000);
  if (pieces.pieces.empty()) return 0;
  BaccaratReport report(BaccaratReportOptions{}, static_cast<int>(pieces.pieces.size()));
  int k = 0;
  for (const std::string& p : pieces.pieces) report.AddResults(p, ++k);
  report.Finish("", "", 0, 0, 0);
  return 0;
}
