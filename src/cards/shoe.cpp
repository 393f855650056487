#include "cards/shoe.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cards/string_ids.h"
#include "cards/texts.h"
#include "core/numbers.h"
#include "core/random.h"
#include "core/strings.h"

namespace cards {

namespace {
// Bit i of a byte value's set bit r, for every value and r.
constexpr std::array<std::array<unsigned char, 8>, 256> kSelectInByte = [] {
  std::array<std::array<unsigned char, 8>, 256> t{};
  for (int v = 0; v < 256; ++v)
    for (int bit = 0, r = 0; bit < 8; ++bit)
      if (v & (1 << bit))
        t[static_cast<std::size_t>(v)][static_cast<std::size_t>(r++)] =
            static_cast<unsigned char>(bit);
  return t;
}();

// Where the r-th (from 0) set bit of x stands; x has more than r. The
// bytes' counts of set bits, summed from the low end in one word, tell the
// byte; a table, the bit in it.
struct PlainSelect {
  static std::uint64_t One(std::uint64_t x, int r) { return std::uint64_t{1} << Bit(x, r); }
  static int Bit(std::uint64_t x, int r) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    std::uint64_t s = x - ((x >> 1) & 0x5555555555555555u);
    s = (s & 0x3333333333333333u) + ((s >> 2) & 0x3333333333333333u);
    s = (s + (s >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    const std::uint64_t upTo = s * kOnes;  // byte i: set bits of bytes 0..i
    // The high bit of each byte whose running count is at most r (no byte
    // borrows: 0x80 + r is above every count).
    const std::uint64_t atMost =
        ((static_cast<std::uint64_t>(r) | 0x80u) * kOnes - upTo) & (0x80u * kOnes);
    const int byte = static_cast<int>(((atMost >> 7) * kOnes) >> 56);
    const int below = static_cast<int>(((upTo << 8) >> (8 * byte)) & 0xFFu);
    const std::size_t bits = static_cast<std::size_t>((x >> (8 * byte)) & 0xFFu);
    return 8 * byte + kSelectInByte[bits][static_cast<std::size_t>(r - below)];
  }
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same in one instruction where the processor deposits bits quickly
// (written out, so that the code around it needs no special build).
struct DepositSelect {
  static std::uint64_t One(std::uint64_t x, int r) {
    std::uint64_t one = 0;
    asm("pdepq %2, %1, %0" : "=r"(one) : "r"(std::uint64_t{1} << r), "rm"(x));
    return one;
  }
};

bool QuickDeposit() {
  __builtin_cpu_init();
  // The first two generations of one maker's cores run it in microcode.
  return __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("znver1") &&
         !__builtin_cpu_is("znver2");
}
#endif

// The value of the ordered pool's card i, (i mod 13) + 1, looked up.
constexpr std::array<std::int8_t, 64 * 16> kPoolValue = [] {
  std::array<std::int8_t, 64 * 16> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::int8_t>(i % 13 + 1);
  return t;
}();

// Words of 64 cards: enough for the largest shoe, and the counts below
// fill whole 16-lane registers.
constexpr int kWords = 16;
static_assert(64 * kWords >= kMaxShoeCards && kMaxShoeCards < 32767);

// The generator's step, as RandomInt takes it, run here in a register:
// the draws of a shoe need only its numbers and the state it ends in.
constexpr std::uint64_t kRandomMultiplier = (std::uint64_t{346} << 32) | 20021u;
constexpr std::uint64_t kTwoStepsMultiplier = kRandomMultiplier * kRandomMultiplier;
constexpr std::uint64_t kTwoStepsIncrement = kRandomMultiplier + 1;

#if defined(__SIZEOF_INT128__)
// x mod m for any x below 2^32 and m from 1 to 2^32 - 1 by two multiplies
// with the scaled reciprocal ceil(2^64 / m): exact for every such x and m
// (the reciprocal's error stays under 2^-32 of a unit), no division.
constexpr std::array<std::uint64_t, kMaxShoeCards + 1> kReciprocals = [] {
  std::array<std::uint64_t, kMaxShoeCards + 1> t{};
  for (std::size_t m = 1; m < t.size(); ++m) t[m] = ~std::uint64_t{0} / m + 1;
  return t;
}();
inline int Remainder(std::uint32_t x, int m) {
  const std::uint64_t fraction = kReciprocals[static_cast<std::size_t>(m)] * x;
  return static_cast<int>((static_cast<unsigned __int128>(fraction) * static_cast<unsigned>(m)) >>
                          64);
}
#else
inline int Remainder(std::uint32_t x, int m) {
  return static_cast<int>(x % static_cast<std::uint32_t>(m));
}
#endif

// The draw of every card of an n-card shoe, RandomInt() mod the cards left
// (0 for the last card, which takes no number), and the generator left as
// those calls leave it. Two interleaved runs of the generator, each two
// steps at a time, halve the chain of multiplies from number to number.
void DrawNumbers(std::int16_t* draws, int n) {
  std::uint64_t state = RandomState();
  const int numbers = n - 1;
  int i = 0;
  if (numbers >= 2) {
    std::uint64_t even = state * kRandomMultiplier + 1;
    std::uint64_t odd = even * kRandomMultiplier + 1;
    for (;;) {
      draws[i] = static_cast<std::int16_t>(
          Remainder(static_cast<std::uint32_t>(even >> 32) & 0x7FFFFFFFu, n - i));
      draws[i + 1] = static_cast<std::int16_t>(
          Remainder(static_cast<std::uint32_t>(odd >> 32) & 0x7FFFFFFFu, n - i - 1));
      state = odd;
      i += 2;
      if (i + 2 > numbers) break;
      even = even * kTwoStepsMultiplier + kTwoStepsIncrement;
      odd = odd * kTwoStepsMultiplier + kTwoStepsIncrement;
    }
  }
  for (; i < numbers; ++i) {
    state = state * kRandomMultiplier + 1;
    draws[i] =
        static_cast<std::int16_t>(Remainder(static_cast<std::uint32_t>(state >> 32) & 0x7FFFFFFFu, n - i));
  }
  if (n > 0) draws[n - 1] = 0;
  SetRandomState(state);
}

// Deals the ordered pool (i mod 13) + 1 into shoe, card by card: the pool
// is a bit per card still in it and, per word, the count of cards left in
// the words before it (past the pool's last word, a count above every
// draw). The k-th card left lies in the last word whose count is at most
// k, and drawing it lowers by one every count above k: no card moves, and
// the counts' only chain from card to card is a compare and an add.
template <class Select>
void DrawPool(Shoe& shoe) {
  const int n = static_cast<int>(shoe.size());
  std::array<std::int16_t, kMaxShoeCards> draws;
  DrawNumbers(draws.data(), n);
  alignas(16) std::array<std::int16_t, kWords> before{};
  std::array<std::uint64_t, kWords> left{};
  for (int w = 0; w < kWords; ++w) {
    const int bits = std::clamp(n - 64 * w, 0, 64);
    const std::size_t at = static_cast<std::size_t>(w);
    left[at] = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    before[at] = static_cast<std::int16_t>(bits > 0 ? 64 * w : 32767);
  }
#if defined(__SSE2__)
  __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(&before[0]));
  __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(&before[8]));
#endif
  for (int dealt = 0; dealt < n; ++dealt) {
    const int k = draws[static_cast<std::size_t>(dealt)];
#if defined(__SSE2__)
    _mm_store_si128(reinterpret_cast<__m128i*>(&before[0]), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(&before[8]), high);
    const __m128i draw = _mm_set1_epi16(static_cast<short>(k));
    const __m128i lowAbove = _mm_cmpgt_epi16(low, draw);
    const __m128i highAbove = _mm_cmpgt_epi16(high, draw);
    const unsigned above = static_cast<unsigned>(_mm_movemask_epi8(lowAbove)) |
                           static_cast<unsigned>(_mm_movemask_epi8(highAbove)) << 16;
    // Two mask bits a lane; never 0: the counts past the pool's last word
    // lie above every draw.
    const int w = __builtin_ctz(above) / 2 - 1;
    low = _mm_add_epi16(low, lowAbove);
    high = _mm_add_epi16(high, highAbove);
    const std::size_t at = static_cast<std::size_t>(w);
    const int r = k - before[at];
#else
    int w = -1;
    for (const std::int16_t b : before) w += b <= k;
    const std::size_t at = static_cast<std::size_t>(w);
    const int r = k - before[at];
    for (std::int16_t& b : before) b = static_cast<std::int16_t>(b - (b > k));
#endif
    const std::uint64_t one = Select::One(left[at], r);
    left[at] ^= one;
    shoe[static_cast<std::size_t>(dealt)] =
        kPoolValue[static_cast<std::size_t>(64 * w + __builtin_ctzll(one))];  // one is never 0
  }
}
}  // namespace

Shoe ShuffleDecks(int decks) {
  Shoe shoe;
  ShuffleDecks(decks, shoe);
  return shoe;
}

void ShuffleDecks(int decks, Shoe& shoe) {
  shoe.resize(static_cast<std::size_t>(kDeckCards * std::clamp(decks, 1, kMaxDecks)));
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool deposit = QuickDeposit();
  if (deposit) {
    DrawPool<DepositSelect>(shoe);
    return;
  }
#endif
  DrawPool<PlainSelect>(shoe);
}

Shoe ShuffleDecksPortably(int decks) {
  Shoe shoe(static_cast<std::size_t>(kDeckCards * std::clamp(decks, 1, kMaxDecks)));
  DrawPool<PlainSelect>(shoe);
  return shoe;
}

int BlackjackCutPosition(int penetrationPercent, int cardCount) {
  return RoundToInt(penetrationPercent * 0.01L * cardCount);
}

int BaccaratCutPosition(int cardCount, int shuffleMarker) {
  return cardCount - shuffleMarker;
}

void AppendCardText(std::string& text, CardValue value, char separator, bool tenAsDigits) {
  if (value == 1) {
    text += 'A';
  } else if (value >= 2 && value <= 9) {
    text += static_cast<char>('0' + value);
  } else if (value == 10) {
    text += tenAsDigits ? "10" : "T";
  } else if (value == 11) {
    text += 'J';
  } else if (value == 12) {
    text += 'Q';
  } else {
    text += 'K';
  }
  if (separator > 0) text += separator;
}

std::string CardsText(const CardValue* values, int n, char separator, bool tenAsDigits) {
  std::string t;
  for (int i = 0; i < n; ++i) AppendCardText(t, values[i], separator, tenAsDigits);
  return t;
}

std::string ShoeText(const Shoe& shoe) {
  return CardsText(shoe.data(), static_cast<int>(shoe.size()), 0, false);
}

namespace {
// Cards from..to-1 of the shoe, clipped to it.
void AppendRange(std::string& t, const Shoe& shoe, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, static_cast<int>(shoe.size()));
  for (int i = from; i < to; ++i) AppendCardText(t, shoe[static_cast<std::size_t>(i)], 0, false);
}
}  // namespace

void WriteShoeText(std::string& out, const Shoe& shoe, int width, int burned, int lastPlayed,
                   int cut) {
  const int n = static_cast<int>(shoe.size());
  std::string t;
  if (burned >= 1 && n > 0) {
    t += '(';
    AppendRange(t, shoe, 0, 1);
    if (burned >= 2) {
      t += '/';
      AppendRange(t, shoe, 1, burned);
    }
    t += ')';
  }
  AppendRange(t, shoe, burned, cut);
  t += '+';
  AppendRange(t, shoe, cut, lastPlayed + 1);
  t += '-';
  AppendRange(t, shoe, std::max(lastPlayed + 1, cut), n);
  AppendWrapped(out, t, width);
}

std::string ShoeSketch(const Shoe& shoe, int burned, int first, int last) {
  std::string t;
  if (burned > 0) {
    t += '(';
    AppendRange(t, shoe, 0, 1);
    t += '/';
    AppendRange(t, shoe, 1, burned);
    t += ')';
    AppendRange(t, shoe, burned, first);
  } else {
    AppendRange(t, shoe, 0, first);
  }
  t += "...";
  const int n = static_cast<int>(shoe.size());
  AppendRange(t, shoe, n - last, n);
  return t;
}

int CountOccurrences(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  const std::size_t m = pattern.size();
  int count = 0;
  if (m <= 8) {
    // The last m characters ride in one word, compared with the pattern's
    // at every step without a branch (the texts are a shoe's results, the
    // patterns a few letters); a match counts when it starts after the one
    // before it ends.
    const std::uint64_t mask = m == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * m)) - 1;
    std::uint64_t want = 0, window = 0;
    for (const char c : pattern) want = want << 8 | static_cast<unsigned char>(c);
    std::size_t free = m;  // the earliest end of the next match
    for (std::size_t i = 0; i < text.size(); ++i) {
      window = (window << 8 | static_cast<unsigned char>(text[i])) & mask;
      const bool hit = window == want && i + 1 >= free;
      count += hit;
      free = hit ? i + 1 + m : free;
    }
    return count;
  }
  for (std::size_t at = 0; at + m <= text.size();) {
    std::size_t j = 0;
    while (j < m && text[at + j] == pattern[j]) ++j;
    if (j == m) {
      ++count;
      at += m;
    } else {
      ++at;
    }
  }
  return count;
}

namespace {
// n in decimal, written straight into the text.
void AppendDecimal(std::string& text, int n) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  text.append(digits, end);
}

}  // namespace

void AppendListNumber(std::string& list, int n) {
  if (n == 0) return;
  if (!list.empty()) list += ',';
  AppendDecimal(list, n);
}

void AppendListRunMark(std::string& list, int n) {
  if (n == 0) return;
  if (!list.empty()) list += ',';
  list += n == 1 ? "1" : "M";
}

void AppendWrapped(std::string& out, std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  for (std::size_t at = 0; at < text.size(); at += w) {
    out.append(text.substr(at, w));
    out += "\r\n";
  }
}

void AppendWrappedAtCommas(std::string& out, std::string_view text, int indent, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 2));
  while (!text.empty()) {
    if (text.size() <= w) {
      out.append(text);
      out += "\r\n";
      return;
    }
    std::size_t cut = w;
    for (std::size_t i = w - 1; i >= 1; --i) {
      if (text[i] == ',') {
        cut = i + 1;
        break;
      }
    }
    out.append(text.substr(0, cut));
    out += "\r\n";
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (indent > 0 && !text.empty()) out.append(static_cast<std::size_t>(indent), ' ');
  }
}

namespace {
// Calls gap(g) for the gap before each occurrence of code, in order.
template <class F>
void ForGaps(std::string_view sequence, char code, F gap) {
  int previous = -1;
  for (int i = 0; i < static_cast<int>(sequence.size()); ++i) {
    if (sequence[static_cast<std::size_t>(i)] != code) continue;
    gap(i - previous);
    previous = i;
  }
}
}  // namespace

int ListIntervals(std::string& list, std::vector<int>& counts, std::string_view sequence,
                  char code) {
  list.clear();
  counts.assign(sequence.size() + 2, 0);
  int longest = 0;
  ForGaps(sequence, code, [&](int gap) {
    ++counts[static_cast<std::size_t>(gap)];
    AppendDecimal(list, gap);
    list += ',';
    longest = std::max(longest, gap);
  });
  if (!list.empty()) list.pop_back();
  return longest;
}

std::vector<long long> GapCounts(std::string_view sequence, char code) {
  std::vector<long long> counts(sequence.size() + 2);
  ForGaps(sequence, code, [&](int gap) { ++counts[static_cast<std::size_t>(gap)]; });
  return counts;
}

namespace {
int DigitsForCount(long long largest) {
  int d = 1;
  for (long long limit = 9; d < 7 && largest > limit; limit = limit * 10 + 9) ++d;
  return d;
}
}  // namespace

void AppendEventSummary(std::string& out, const EventTable& events,
                        const std::vector<long long>& totals, int shoes) {
  std::string title =
      Text(kStrSummary) + " [" + std::to_string(shoes) + " " + Text(kStrShoes) + "]";
  AppendTitleLine(out, '-', kLineWidth, title.c_str());
  const std::size_t n = std::min(events.codes.size(), totals.size());
  auto shown = [&](std::size_t i) { return i < events.shown.size() && events.shown[i]; };
  long long largest = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (shown(i)) largest = std::max(largest, totals[i]);
  const int d = DigitsForCount(largest);
  const int w = d + 7;
  const int perLine = std::max(kLineWidth / w, 1);
  int inLine = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!shown(i)) continue;
    if (static_cast<int>(i) != events.trailingEvent) {
      std::string cell = std::to_string(totals[i]);
      PadLeft(d, cell, ' ');
      cell += " " + events.codes[i] + ";";
      PadRight(w, cell, ' ');
      out += cell;
    }
    if (++inLine == perLine) {
      out += "\r\n";
      inLine = 0;
    }
  }
  const int t = events.trailingEvent;
  if (t >= 0 && static_cast<std::size_t>(t) < n && shown(static_cast<std::size_t>(t))) {
    out += std::to_string(totals[static_cast<std::size_t>(t)]) + " " +
           events.codes[static_cast<std::size_t>(t)] + ";";
    if (inLine == 0) out += "\r\n";
  }
  if (inLine > 0) out += "\r\n";
}

void AppendStreaks(std::string& out, const std::vector<std::string>& streaks) {
  std::size_t n = 0;
  std::size_t longest = 0;
  while (n < streaks.size() && !streaks[n].empty())
    longest = std::max(longest, streaks[n++].size());
  std::string title = std::to_string(n) + " " + Text(kStrStreaks);
  AppendTitleLine(out, '-', kLineWidth, title.c_str());
  const int k = n > 99 ? 3 : 2;
  const int l = static_cast<int>(longest);
  const int columns = l + k < 20 ? 3 : (l + k < 32 ? 2 : 1);
  const int cellWidth = columns == 3 ? 25 : 37;
  const std::size_t rows = (n + static_cast<std::size_t>(columns) - 1) / columns;
  for (std::size_t j = 0; j < rows; ++j) {
    out += ' ';
    for (std::size_t e = j; e < n; e += rows) {
      std::string cell = std::to_string(e + 1);
      PadLeft(k, cell, ' ');
      cell += ". " + streaks[e];
      if (columns > 1) cell = WidenRight(cell, cellWidth);
      out += cell;
    }
    out += "\r\n";
  }
  out += "\r\n";
}

int PackDisplayItems(const DisplayItems& items, int used) {
  int mask = 0;
  for (int i = 0; i < std::min(used, kDisplayItems); ++i)
    if (items[static_cast<std::size_t>(i)]) mask |= 1 << i;
  return mask;
}

DisplayItems UnpackDisplayItems(int mask, int used) {
  DisplayItems items{};
  items.fill(true);
  for (int i = 0; i < std::min(used, kDisplayItems); ++i)
    items[static_cast<std::size_t>(i)] = (mask >> i) & 1;
  return items;
}

ParsedShoe ParseShoe(std::string_view text) {
  ParsedShoe p;
  if (text.size() % kDeckCards != 0 || text.empty()) {
    p.code = 6;
    return p;
  }
  if (text.size() > static_cast<std::size_t>(kMaxShoeCards)) {
    p.code = 17;
    return p;
  }
  std::array<int, 14> seen{};
  p.cards.reserve(text.size());
  for (const char c : text) {
    int v = 0;
    if (c == 'A')
      v = 1;
    else if (c >= '1' && c <= '9')
      v = c - '0';
    else if (c == 'T')
      v = 10;
    else if (c == 'J')
      v = 11;
    else if (c == 'Q')
      v = 12;
    else if (c == 'K')
      v = 13;
    if (v == 0) {
      p.code = 1;
      p.cards.clear();
      return p;
    }
    p.cards.push_back(v);
    ++seen[static_cast<std::size_t>(v)];
  }
  p.decks = static_cast<int>(text.size()) / kDeckCards;
  for (int v = 1; v <= 13; ++v) {
    if (seen[static_cast<std::size_t>(v)] != 4 * p.decks) {
      p.code = 6;
      p.cards.clear();
      p.decks = 0;
      return p;
    }
  }
  return p;
}

std::string CleanPastedText(std::string_view text) {
  std::string t;
  t.reserve(text.size());
  for (const char c : text) {
    if (c == ' ' || c == ',' || c == '\r' || c == '\n') continue;
    t += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  return t;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

PastedShoes ReadPastedShoes(std::string_view clipboardText) {
  clipboardText = WithoutByteOrderMark(clipboardText);
  PastedShoes r;
  const std::size_t firstEnd = clipboardText.find(';');
  const std::size_t firstLength =
      firstEnd == std::string_view::npos ? clipboardText.size() : firstEnd;
  if (firstLength > static_cast<std::size_t>(kMaxPastedPiece)) {
    r.code = 17;
    r.failedPiece = 1;
    r.failedCode = 17;
    return r;
  }
  const std::string text = CleanPastedText(clipboardText);
  std::size_t at = 0;
  int piece = 0;
  while (at < text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    ++piece;
    ParsedShoe p = ParseShoe(std::string_view(text).substr(at, end - at));
    if (p.code != 0 || (!r.shoes.empty() && p.decks != r.decks)) {
      r.failedPiece = piece;
      r.failedCode = p.code != 0 ? p.code : 26;
      break;
    }
    r.decks = p.decks;
    r.shoes.push_back(std::move(p.cards));
    at = end + 1;
  }
  r.code = r.shoes.empty() ? -6 : 0;
  return r;
}

std::string TimeLine(std::string_view startClock, std::string_view endClock, int startHundredths,
                     int endHundredths) {
  int elapsed = endHundredths - startHundredths;
  if (elapsed < 0) elapsed += 8640000;
  return Text(kStrTime) + ": " + std::string(startClock) + "-->" + std::string(endClock) + " (" +
         FormatFixed(elapsed / 100.0L, 4, 2) + ")";
}

std::string SeedLine(long long seed) {
  return Text(kStrRandomSeed) + ": " + std::to_string(seed);
}

std::string ProgressText(long long done, long long total) {
  if (total <= 0) return Text(kStrProgress);
  return Text(kStrProgress) + ": " + std::to_string(done * 100 / total) + "%";
}

}  // namespace cards
