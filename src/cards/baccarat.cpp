#include "cards/baccarat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "cards/string_ids.h"
#include "cards/texts.h"
#include "core/numbers.h"

namespace cards {

int BaccaratRules::MarkerLimit() const {
  if (decks <= 1) return 26;
  return decks >= 8 ? 104 : 52;
}

int BaccaratRules::Check() const {
  const bool ok =
      decks >= 1 && decks <= 10 && shuffleMarker >= 13 && shuffleMarker <= MarkerLimit();
  return ok ? 0 : 17;
}

bool BankerDraws(int bankerTotal, int playerThirdPoint) {
  if (playerThirdPoint < 0) return bankerTotal < 6;
  const int t = playerThirdPoint;
  switch (bankerTotal) {
    case 0:
    case 1:
    case 2:
      return true;
    case 3:
      return t != 8;
    case 4:
      return t >= 2 && t <= 7;
    case 5:
      return t >= 4 && t <= 7;
    case 6:
      return t >= 6 && t <= 7;
    default:
      return false;
  }
}

std::string CoupCodeText(int code) {
  switch (code) {
    case coupcode::P:
      return "P";
    case coupcode::PNatural:
      return "P*";
    case coupcode::B:
      return "B";
    case coupcode::BNatural:
      return "B*";
    case coupcode::T:
      return "T";
    case coupcode::TNatural:
      return "T*";
    case coupcode::B6:
      return "B6";
    case coupcode::B7:
      return "B7";
    case coupcode::P8:
      return "P8";
    default:
      return "?";
  }
}

namespace {
// BaccaratPoint and a sum of two points taken mod 10, without a branch.
int Point(CardValue v) {
  return v * (v <= 9);
}
int Mod10(int sum) {
  return sum - 10 * (sum >= 10);
}
// Bit (player's third point + 1) of entry bankerTotal: the banker draws.
const std::array<unsigned, 10> kBankerDraws = [] {
  std::array<unsigned, 10> t{};
  for (int total = 0; total < 10; ++total)
    for (int third = -1; third <= 9; ++third)
      if (BankerDraws(total, third)) t[static_cast<std::size_t>(total)] |= 1u << (third + 1);
  return t;
}();
}  // namespace

// The cards are random: each choice is worked out in arithmetic on 0 and
// 1 rather than in a branch, which the processor would guess wrong every
// other coup (the compiler turns plain selections back into branches).
int DealCoup(const CardValue* cards, Coup& c) {
  c = Coup{};
  c.player[0] = cards[0];
  c.banker[0] = cards[1];
  c.player[1] = cards[2];
  c.banker[1] = cards[3];
  int player = Mod10(Point(cards[0]) + Point(cards[2]));
  int banker = Mod10(Point(cards[1]) + Point(cards[3]));
  const int natural = (player > 7) | (banker > 7);
  c.natural = natural != 0;
  // The banker's rule looks at the banker's two-card total.
  const int playerDraws = (1 - natural) & (player < 6);
  const int third = Point(cards[4]);
  c.playerThird = (third + 1) * playerDraws - 1;
  c.player[2] = cards[4] * playerDraws;
  c.playerCards = 2 + playerDraws;
  player = Mod10(player + third * playerDraws);
  const int bankerDraws =
      (1 - natural) &
      static_cast<int>(kBankerDraws[static_cast<std::size_t>(banker)] >> (c.playerThird + 1) & 1u);
  const CardValue drawn = cards[4 + playerDraws];
  c.banker[2] = drawn * bankerDraws;
  c.bankerCards = 2 + bankerDraws;
  banker = Mod10(banker + Point(drawn) * bankerDraws);
  c.playerTotal = player;
  c.bankerTotal = banker;
  const int result = 2 - 2 * (player > banker) - (banker > player);
  c.result = result;
  // Codes by result, natural or not; then the three-card ones (at most
  // one of them holds).
  static constexpr int kCodes[3][2] = {{coupcode::P, coupcode::PNatural},
                                       {coupcode::B, coupcode::BNatural},
                                       {coupcode::T, coupcode::TNatural}};
  const int code = kCodes[result][natural];
  const int p8 = (result == 0) & playerDraws & (player == 8);
  const int b6 = (result == 1) & bankerDraws & (banker == 6);
  const int b7 = (result == 1) & bankerDraws & (banker == 7);
  c.code = code + p8 * (coupcode::P8 - code) + b6 * (coupcode::B6 - code) +
           b7 * (coupcode::B7 - code);
  return 4 + playerDraws + bankerDraws;
}

const std::vector<std::string>& BaccaratEventCodes() {
  static const std::vector<std::string> codes = {"P",  "P*", "B",  "B*",  "T",  "T*",
                                                 "G",  "G4", "G5", "G6",  "N",  "B6",
                                                 "B7", "P8", "C",  "B-P", "PP", "BP"};
  return codes;
}

const std::vector<std::string>& BaccaratStatisticCodes() {
  static const std::vector<std::string> codes = {
      "B6",  "B7",  "P*",  "P*8", "P*9", "B*",  "B*8", "B*9", "T*",  "PM4",
      "PM5", "PM6", "PM7", "PM8", "PM9", "BM4", "BM5", "BM6", "BM7", "BM8",
      "BM9", "G4",  "G5",  "G6",  "N",   "C",   "PP",  "BP",  "B-P", "P8"};
  return codes;
}

int BaccaratStatisticOfCode(std::string_view typed) {
  std::string t;
  for (const char c : typed)
    if (c != ' ') t += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  const auto& codes = BaccaratStatisticCodes();
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == t) return static_cast<int>(i) + 11;
  return -1;
}

int ParseRunType(std::string_view text) {
  std::string t;
  for (const char c : text)
    if (c != ' ' && c != ',') t += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  if (t == "P") return kRunP;
  if (t == "B") return kRunB;
  if (t == "T") return kRunT;
  if (t == "PB" || t == "BP") return kRunPB;
  if (t == "PBP") return kRunPBP;
  if (t == "BPB") return kRunBPB;
  return -1;
}

std::string RunTypeText(int type) {
  static const char* const names[] = {"P", "B", "T", "PB", "PBP", "BPB"};
  return type >= 0 && type < kRunTypes ? names[type] : "";
}

void RunCounts::Count(int type, int length) {
  if (length <= 0) return;
  auto& c = counts[static_cast<std::size_t>(type)];
  if (c.size() <= static_cast<std::size_t>(length)) c.resize(static_cast<std::size_t>(length) + 1);
  ++c[static_cast<std::size_t>(length)];
  longest[static_cast<std::size_t>(type)] =
      std::max(longest[static_cast<std::size_t>(type)], length);
}

void RunCounts::Add(const RunCounts& o) {
  for (std::size_t t = 0; t < counts.size(); ++t) {
    auto& c = counts[t];
    if (c.size() < o.counts[t].size()) c.resize(o.counts[t].size());
    for (std::size_t i = 0; i < o.counts[t].size(); ++i) c[i] += o.counts[t][i];
    longest[t] = std::max(longest[t], o.longest[t]);
  }
}

long long RunCountOf(const RunCounts& runs, int type, int n, bool atLeast) {
  if (type == kRunPB)
    return RunCountOf(runs, kRunP, n, atLeast) + RunCountOf(runs, kRunB, n, atLeast);
  if (type < 0 || type >= kRunTypes || n < 0) return 0;
  const auto& c = runs.counts[static_cast<std::size_t>(type)];
  long long sum = 0;
  for (std::size_t i = static_cast<std::size_t>(n); i < c.size(); ++i) {
    sum += c[i];
    if (!atLeast) break;
  }
  return sum;
}

void IntervalCounts::Add(const IntervalCounts& o) {
  for (std::size_t t = 0; t < 3; ++t) {
    auto& c = counts[t];
    if (c.size() < o.counts[t].size()) c.resize(o.counts[t].size());
    for (std::size_t i = 0; i < o.counts[t].size(); ++i) c[i] += o.counts[t][i];
    longest[t] = std::max(longest[t], o.longest[t]);
  }
}

int PackSequence(std::string_view sequence) {
  if (sequence.empty()) return 0;
  if (sequence.size() > 10) return 400000;
  int value = 0;
  for (const char c : sequence) value = value * 3 + (c == 'B' ? 1 : (c == 'T' ? 2 : 0));
  return static_cast<int>(sequence.size()) * 100000 + value;
}

std::string UnpackSequence(int packed) {
  const int length = packed >= 0 ? packed / 100000 : 0;
  if (length < 1 || length > 10) return "PPPP";
  int value = packed % 100000;
  int power = 1;
  for (int i = 1; i < length; ++i) power *= 3;
  std::string s;
  for (int i = 0; i < length; ++i) {
    const int digit = value / power;
    // A damaged value can hold digits above 2: they read as T.
    s += digit == 0 ? 'P' : (digit == 1 ? 'B' : 'T');
    value %= power;
    power /= 3;
  }
  return s;
}

std::vector<std::string> DefaultTrackedSequences() {
  return {"PP", "PB", "BP", "BB", "PPP", "PPB", "PBP", "BPP", "PBB", "BPB", "BBP", "BBB"};
}

PbtPieces CountValidPBT(std::string_view text, int maxLength) {
  PbtPieces r;
  std::size_t at = 0;
  int piece = 0;
  while (at < text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string_view::npos) end = text.size();
    ++piece;
    const std::string_view p = text.substr(at, end - at);
    int code = 0;
    if (p.empty())
      code = 9;
    else if (p.size() > static_cast<std::size_t>(maxLength))
      code = 17;
    else if (p.find_first_not_of("PBT") != std::string_view::npos)
      code = 1;
    if (code != 0) {
      r.failedPiece = piece;
      r.failedCode = code;
      break;
    }
    r.pieces.emplace_back(p);
    at = end + 1;
  }
  return r;
}

PbtPieces ReadTrackedSequences(std::string_view typed) {
  std::string t;
  t.reserve(typed.size());
  for (const char c : typed) {
    if (c == ' ' || c == ',' || c == '\t') continue;
    t += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  PbtPieces r = CountValidPBT(t, kMaxSequenceLetters);
  if (r.pieces.size() > static_cast<std::size_t>(kMaxTrackedSequences))
    r.pieces.resize(kMaxTrackedSequences);
  return r;
}

std::string JoinTrackedSequences(const std::vector<std::string>& list) {
  std::string t;
  for (std::size_t i = 0; i < list.size(); ++i) t += (i ? "; " : "") + list[i];
  return t;
}

std::array<int, kMaxTrackedSequences> PackTrackedSequences(const std::vector<std::string>& list) {
  std::array<int, kMaxTrackedSequences> packed{};
  for (std::size_t i = 0; i < list.size() && i < packed.size(); ++i)
    packed[i] = PackSequence(list[i]);
  return packed;
}

std::vector<std::string> UnpackTrackedSequences(
    int count, const std::array<int, kMaxTrackedSequences>& packed) {
  if (count < 1 || count > kMaxTrackedSequences) return DefaultTrackedSequences();
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i)
    list.push_back(UnpackSequence(packed[static_cast<std::size_t>(i)]));
  return list;
}

std::string PbtFailureText(const PbtPieces& p) {
  if (p.failedPiece == 0) return {};
  return Text(kStrMessageBase + p.failedCode) + " [" + Text(kStrPiece) + " " +
         std::to_string(p.failedPiece) + "]";
}

DragonPayoffs DefaultDragonPayoffs() {
  return {0, -1, 0, 1, 1, 2, 4, 6, 10, 30};
}

int CheckDragonPayoffs(const std::array<int, 6>& m) {
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (m[i] < 0) return 6;
    if (i > 0 && m[i] < m[i - 1]) return 6;
  }
  return 0;
}

namespace {

bool IsPlayerCode(int c) {
  return c == coupcode::P || c == coupcode::PNatural || c == coupcode::P8;
}
bool IsBankerCode(int c) {
  return c == coupcode::B || c == coupcode::BNatural || c == coupcode::B6 || c == coupcode::B7;
}

// The PB runs: the player's and the banker's runs together.
void SumPlayerAndBankerRuns(RunCounts& r) {
  for (std::size_t i = 0; i < r.counts[kRunP].size() || i < r.counts[kRunB].size(); ++i) {
    const long long n = (i < r.counts[kRunP].size() ? r.counts[kRunP][i] : 0) +
                        (i < r.counts[kRunB].size() ? r.counts[kRunB][i] : 0);
    if (n > 0) {
      if (r.counts[kRunPB].size() <= i) r.counts[kRunPB].resize(i + 1);
      r.counts[kRunPB][i] = n;
    }
  }
  r.longest[kRunPB] = std::max(r.longest[kRunP], r.longest[kRunB]);
}

void ComputeRuns(BaccaratShoe& s, bool texts) {
  RunCounts& r = s.runs;
  int p = 0, b = 0, t = 0;
  auto endP = [&] {
    if (p == 0) return;
    r.Count(kRunP, p);
    if (texts) {
      AppendListNumber(r.pLengths, p);
      AppendListRunMark(r.pMarks, p);
    }
    p = 0;
  };
  auto endB = [&] {
    if (b == 0) return;
    r.Count(kRunB, b);
    if (texts) {
      AppendListNumber(r.bLengths, b);
      AppendListRunMark(r.bMarks, b);
    }
    b = 0;
  };
  auto endT = [&] {
    if (t == 0) return;
    r.Count(kRunT, t);
    t = 0;
  };
  for (const int c : s.codes) {
    if (IsPlayerCode(c)) {
      endB();
      endT();
      ++p;
    } else if (IsBankerCode(c)) {
      endP();
      endT();
      ++b;
    } else {
      ++t;
    }
  }
  // Every run still open at the end of the shoe is a run: a P or B run and
  // a run of ties after it.
  endP();
  endB();
  endT();
  SumPlayerAndBankerRuns(r);
  // Alternating runs over the results without ties.
  const std::string& w = s.withoutTies;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= w.size(); ++i) {
    if (i == w.size() || w[i] == w[i - 1]) {
      if (i > start) r.Count(w[start] == 'P' ? kRunPBP : kRunBPB, static_cast<int>(i - start));
      start = i;
    }
  }
}

void BuildStreaks(BaccaratShoe& s, bool texts) {
  // A streak is a run of one side's wins with the ties inside it.
  int lastSide = -1;
  for (const int c : s.codes) {
    const int side = IsPlayerCode(c) ? 0 : (IsBankerCode(c) ? 1 : -1);
    s.streakCount += side >= 0 && side != lastSide;
    lastSide = side >= 0 ? side : lastSide;
  }
  if (!texts) return;
  std::string current;
  int side = -1;  // 0 P, 1 B
  for (const int c : s.codes) {
    const int thisSide = IsPlayerCode(c) ? 0 : (IsBankerCode(c) ? 1 : -1);
    if (thisSide < 0) {
      if (side >= 0) {
        current += ' ';
        current += CoupCodeText(c);
      }
      continue;
    }
    if (thisSide != side && side >= 0) {
      s.streaks.push_back(std::move(current));
      current.clear();
    }
    if (!current.empty()) current += ' ';
    current += CoupCodeText(c);
    side = thisSide;
  }
  if (side >= 0) s.streaks.push_back(std::move(current));
}

void ComputeIntervals(BaccaratShoe& s, bool texts) {
  IntervalCounts& iv = s.intervals;
  const char letters[3] = {'P', 'B', 'T'};
  if (!texts) {
    // The counts alone, as ListIntervals makes them.
    for (std::size_t k = 0; k < 3; ++k) {
      const std::string& sequence = k == 2 ? s.withTies : s.withoutTies;
      auto& counts = iv.counts[k];
      counts.assign(sequence.size() + 2, 0);
      int previous = -1, longest = 0;
      for (int i = 0; i < static_cast<int>(sequence.size()); ++i) {
        if (sequence[static_cast<std::size_t>(i)] != letters[k]) continue;
        ++counts[static_cast<std::size_t>(i - previous)];
        longest = std::max(longest, i - previous);
        previous = i;
      }
      iv.longest[k] = longest;
    }
    return;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    std::vector<int> counts;
    iv.longest[k] =
        ListIntervals(iv.lists[k], counts, k == 2 ? s.withTies : s.withoutTies, letters[k]);
    iv.counts[k].assign(counts.begin(), counts.end());
  }
}

// Sequences of up to this many letters are counted by their code.
constexpr std::size_t kCodedLetters = 5;

int LetterCode(char c) {
  return c == 'P' ? 1 : (c == 'B' ? 2 : (c == 'T' ? 3 : 0));
}

// Non-overlapping occurrences of each sequence in the results with ties
// (sequences with a T) or without them, as CountOccurrences counts them.
// Short sequences of P, B and T are found together: one pass per text and
// length reads the code of the last letters (two bits a letter) and looks
// up the sequences with that code, instead of one pass per sequence.
void CountSequences(BaccaratShoe& s, const std::vector<std::string>& sequences) {
  const std::size_t n = sequences.size();
  s.sequenceCounts.assign(n, 0);
  // Per sequence: its group (text and length; -1 for one counted alone)
  // and code. The room is kept from shoe to shoe of a run.
  thread_local std::vector<int> group, next;
  thread_local std::vector<std::size_t> code, freeFrom;  // freeFrom: earliest end of a match
  group.assign(n, -1);
  next.assign(n, -1);
  code.assign(n, 0);
  freeFrom.assign(n, 0);
  unsigned groups = 0;
  for (std::size_t p = 0; p < n; ++p) {
    const std::string& q = sequences[p];
    if (q.empty() || q.size() > kCodedLetters) continue;
    std::size_t c = 0;
    bool coded = true, tie = false;
    for (const char letter : q) {
      coded = coded && LetterCode(letter) != 0;
      tie = tie || letter == 'T';
      c = c << 2 | static_cast<std::size_t>(LetterCode(letter));
    }
    if (!coded) continue;
    group[p] = static_cast<int>(q.size() - 1 + (tie ? kCodedLetters : 0));
    code[p] = c;
    freeFrom[p] = q.size();
    groups |= 1u << group[p];
  }
  std::array<int, 1 << (2 * kCodedLetters)> first;
  for (; groups != 0; groups &= groups - 1) {
    const int g = std::countr_zero(groups);
    const std::size_t length = static_cast<std::size_t>(g) % kCodedLetters + 1;
    const std::string& text = g >= static_cast<int>(kCodedLetters) ? s.withTies : s.withoutTies;
    const std::size_t codes = std::size_t{1} << (2 * length);
    std::fill(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(codes), -1);
    for (std::size_t p = n; p-- > 0;) {
      if (group[p] != g) continue;
      next[p] = first[code[p]];
      first[code[p]] = static_cast<int>(p);
    }
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      last = (last << 2 | static_cast<std::size_t>(LetterCode(text[i]))) & (codes - 1);
      // Whether a match overlaps the one before is as random as the
      // results: counted as 0 or 1.
      for (int p = first[last]; p >= 0; p = next[static_cast<std::size_t>(p)]) {
        const std::size_t at = static_cast<std::size_t>(p);
        const bool free = i + 1 >= freeFrom[at];
        s.sequenceCounts[at] += free;
        freeFrom[at] = free ? i + 1 + length : freeFrom[at];
      }
    }
  }
  for (std::size_t p = 0; p < n; ++p) {
    if (group[p] >= 0) continue;
    const std::string& q = sequences[p];
    const bool tie = q.find('T') != std::string::npos;
    s.sequenceCounts[p] = CountOccurrences(tie ? s.withTies : s.withoutTies, q);
  }
}

// The counts of ComputeRuns, BuildStreaks and ComputeIntervals without
// their texts, in one pass over the coups: every count is added, 0 or 1,
// where a branch on the random results would be guessed wrong half the
// time; the lists are sized for any length, then cut to the longest as
// counting them one by one leaves them.
void CountRunsAndIntervals(BaccaratShoe& s) {
  const std::size_t n = s.codes.size();
  RunCounts& r = s.runs;
  IntervalCounts& iv = s.intervals;
  const std::size_t decided = s.withoutTies.size();
  for (std::size_t k = 0; k < 3; ++k) {
    r.counts[k].assign(n + 2, 0);
    iv.counts[k].assign((k == 2 ? n : decided) + 2, 0);
  }
  for (const int type : {kRunPBP, kRunBPB}) r.counts[static_cast<std::size_t>(type)].assign(n + 2, 0);
  std::array<std::size_t, 3> run{}, previous{};  // previous: last place + 1
  std::array<std::size_t, 3> longestRun{}, longestGap{};
  std::size_t alternating = 0, alternatingStart = 0;
  std::size_t j = 0;  // place among the results without ties
  int lastSide = -1;
  for (std::size_t i = 0; i < n; ++i) {
    // The side from the coup's letter, in arithmetic: a choice between
    // codes would be a branch guessed wrong every other coup.
    const char letter = s.withTies[i];
    const std::size_t side =
        static_cast<std::size_t>(letter == 'B') | static_cast<std::size_t>(letter == 'T') << 1;
    // A player result ends a banker run and a tie run, and so on; ties
    // end no player or banker run.
    const std::array<bool, 3> ends = {side == 1, side == 0, side != 2};
    for (std::size_t k = 0; k < 3; ++k) {
      r.counts[k][run[k]] += static_cast<int>(ends[k]) & static_cast<int>(run[k] > 0);
      run[k] = (run[k] + (side == k)) * !ends[k];
      longestRun[k] = std::max(longestRun[k], run[k]);
    }
    s.streakCount += side != 2 && static_cast<int>(side) != lastSide;
    lastSide = side != 2 ? static_cast<int>(side) : lastSide;
    // Gaps: ties over all results, player and banker over those without.
    const std::size_t at = side == 2 ? i : j;
    const std::size_t gap = at + 1 - previous[side];
    ++iv.counts[side][gap];
    longestGap[side] = std::max(longestGap[side], gap);
    previous[side] = at + 1;
    // Alternating runs over the results without ties: one ends where a
    // result repeats the one before it. A tie changes none of it (its
    // place among them may be the end of the text, which holds no letter).
    const bool notTie = side != 2;
    const bool repeats = notTie & (j > 0) & (s.withoutTies[j] == s.withoutTies[j - (j > 0)]);
    const std::size_t type = s.withoutTies[alternatingStart] == 'P' ? kRunPBP : kRunBPB;
    r.counts[type][alternating] += repeats;
    alternatingStart = repeats ? j : alternatingStart;
    alternating = repeats ? 1 : alternating + notTie;
    j += notTie;
  }
  for (std::size_t k = 0; k < 3; ++k) r.counts[k][run[k]] += run[k] > 0;
  if (alternating > 0) {
    const std::size_t type = s.withoutTies[alternatingStart] == 'P' ? kRunPBP : kRunBPB;
    ++r.counts[type][alternating];
  }
  for (std::size_t k = 0; k < 3; ++k) {
    r.longest[k] = static_cast<int>(longestRun[k]);
    iv.longest[k] = static_cast<int>(longestGap[k]);
  }
  for (const int type : {kRunPBP, kRunBPB}) {
    auto& c = r.counts[static_cast<std::size_t>(type)];
    std::size_t last = c.size();
    while (last > 0 && c[last - 1] == 0) --last;
    r.longest[static_cast<std::size_t>(type)] = last > 0 ? static_cast<int>(last - 1) : 0;
  }
  for (std::size_t k = 0; k < kRunTypes; ++k) {
    if (k == kRunPB) continue;
    const int longest = r.longest[k];
    r.counts[k].resize(longest > 0 ? static_cast<std::size_t>(longest) + 1 : 0);
  }
  SumPlayerAndBankerRuns(r);
}

void Finish(BaccaratShoe& s, const std::vector<std::string>& sequences, bool texts = true) {
  using namespace bacevent;
  s.events[G] = static_cast<long long>(s.codes.size());
  s.events[BMinusP] = s.events[B] - s.events[P];
  if (texts) {
    ComputeRuns(s, texts);
    BuildStreaks(s, texts);
    ComputeIntervals(s, texts);
  } else {
    CountRunsAndIntervals(s);
  }
  CountSequences(s, sequences);
}

// Empties a shoe field by field, keeping the room of its lists and texts.
void Empty(BaccaratShoe& s) {
  s.coups.clear();
  s.codes.clear();
  s.withTies.clear();
  s.withoutTies.clear();
  s.events.fill(0);
  s.playerMargins.fill(0);
  s.bankerMargins.fill(0);
  s.playerDragon.fill(0);
  s.bankerDragon.fill(0);
  for (auto& c : s.runs.counts) c.clear();
  s.runs.longest.fill(0);
  for (std::string* t : {&s.runs.pLengths, &s.runs.pMarks, &s.runs.bLengths, &s.runs.bMarks})
    t->clear();
  for (auto& c : s.intervals.counts) c.clear();
  for (auto& t : s.intervals.lists) t.clear();
  s.intervals.longest.fill(0);
  s.streaks.clear();
  s.streakCount = 0;
  s.sequenceCounts.clear();
  s.burned = 0;
  s.lastCard = -1;
  s.cut = 0;
}

// Counted without branches on the coup's results (see DealCoup).
void RecordCoup(BaccaratShoe& s, const Coup& c) {
  using namespace bacevent;
  auto& ev = s.events;
  ev[PP] += c.player[0] == c.player[1];
  ev[BP] += c.banker[0] == c.banker[1];
  const char letter = c.Letter();
  s.withTies += letter;
  if (c.result != 2) s.withoutTies += letter;
  s.codes.push_back(c.code);
  const bool p = c.result == 0, b = c.result == 1, t = c.result == 2;
  const bool natural = c.natural;
  ev[T] += t;
  ev[TNatural] += t && natural;
  ev[B] += b;
  ev[BNatural] += b && natural;
  ev[BNatural8] += b && natural && c.bankerTotal == 8;
  ev[B6] += b && c.bankerCards == 3 && c.bankerTotal == 6;
  ev[B7] += b && c.bankerCards == 3 && c.bankerTotal == 7;
  ev[P] += p;
  ev[PNatural] += p && natural;
  ev[PNatural8] += p && natural && c.playerTotal == 8;
  ev[P8] += p && c.playerCards == 3 && c.playerTotal == 8;
  ev[N] += natural;
  ++ev[static_cast<std::size_t>(G4 + c.playerCards + c.bankerCards - 4)];
  // Margins and the dragon bonus: a natural win in [3], a win without one
  // by 4..9 points in [4..9]; anything else counts into a scratch.
  auto& margins = p ? s.playerMargins : s.bankerMargins;
  auto& dragon = p ? s.playerDragon : s.bankerDragon;
  const int m = c.Margin();
  const bool byMargin = !t && !natural && m >= 4;
  long long scratch = 0;
  ++*(!t && natural ? &margins[3] : (byMargin ? &margins[static_cast<std::size_t>(m)] : &scratch));
  ++*(byMargin ? &dragon[static_cast<std::size_t>(m)] : &scratch);
}

void SettleDragon(BaccaratShoe& s) {
  using namespace bacevent;
  const long long coups = static_cast<long long>(s.codes.size());
  for (int side = 0; side < 2; ++side) {
    DragonCounters& d = side == 0 ? s.playerDragon : s.bankerDragon;
    d[2] = s.events[TNatural];
    d[3] = s.events[side == 0 ? PNatural : BNatural];
    long long sum = 0;
    for (std::size_t i = 2; i <= 9; ++i) sum += d[i];
    d[1] = coups - sum;
  }
}

// The window's shoes without texts: a coup is looked up rather than
// worked out. Its outcome (both totals and who drew) follows from the two
// two-card totals and the next two cards' points; the outcome gives the
// cards taken, the coup's code and letter, and every event and margin it
// counts, as 0 or 1 in a byte of four words, so a coup adds four words.
// A shoe of at most 255 coups cannot carry a byte over.
namespace quick {

// Outcome: (player total * 10 + banker total) * 4 + player draws * 2 +
// banker draws. Neither drawing with a total above 7 is a natural.
constexpr int kOutcomes = 400;

// The byte of each counter in the four words.
enum Slot : int {
  kT, kTN, kB, kBN, kBN8, kB6, kB7, kP, kPN, kPN8, kP8, kN, kG4, kG5, kG6,
  kPM3,               // player margins 3..9 (3: natural wins)
  kBM3 = kPM3 + 7,    // banker margins 3..9
  kSlotCount = kBM3 + 7
};
static_assert(kSlotCount <= 32);

struct Outcome {
  std::array<std::uint64_t, 4> counts{};
  int code = 0;
  char letter = 'P';
  bool decided = false;  // not a tie
};

struct Tables {
  std::array<Outcome, kOutcomes> outcomes;
  // By ((player two-card total * 10 + banker's) * 10 + fifth card's point)
  // * 10 + sixth card's: the outcome times 8 plus the cards taken less 4.
  std::array<std::uint16_t, 10000> deal;
};

const Tables& TheTables() {
  static const Tables t = [] {
    Tables t{};
    for (int o = 0; o < kOutcomes; ++o) {
      const int player = o / 40, banker = o / 4 % 10;
      const bool playerDraws = (o & 2) != 0, bankerDraws = (o & 1) != 0;
      const bool natural = !playerDraws && !bankerDraws && (player > 7 || banker > 7);
      const int result = player > banker ? 0 : (banker > player ? 1 : 2);
      Outcome& out = t.outcomes[static_cast<std::size_t>(o)];
      auto add = [&](int slot, bool yes) {
        if (yes)
          out.counts[static_cast<std::size_t>(slot / 8)] += std::uint64_t{1} << (8 * (slot % 8));
      };
      const bool p = result == 0, b = result == 1, tie = result == 2;
      add(kT, tie);
      add(kTN, tie && natural);
      add(kB, b);
      add(kBN, b && natural);
      add(kBN8, b && natural && banker == 8);
      add(kB6, b && bankerDraws && banker == 6);
      add(kB7, b && bankerDraws && banker == 7);
      add(kP, p);
      add(kPN, p && natural);
      add(kPN8, p && natural && player == 8);
      add(kP8, p && playerDraws && player == 8);
      add(kN, natural);
      add(kG4 + playerDraws + bankerDraws, true);
      const int margin = player > banker ? player - banker : banker - player;
      const int base = p ? kPM3 : kBM3;
      if (!tie && natural) add(base, true);
      if (!tie && !natural && margin >= 4) add(base + margin - 3, true);
      static constexpr int kCodes[3][2] = {{coupcode::P, coupcode::PNatural},
                                           {coupcode::B, coupcode::BNatural},
                                           {coupcode::T, coupcode::TNatural}};
      out.code = kCodes[result][natural];
      if (p && playerDraws && player == 8) out.code = coupcode::P8;
      if (b && bankerDraws && banker == 6) out.code = coupcode::B6;
      if (b && bankerDraws && banker == 7) out.code = coupcode::B7;
      out.letter = "PBT"[result];
      out.decided = !tie;
    }
    // The deal table from the same rules DealCoup follows.
    for (int p2 = 0; p2 < 10; ++p2)
      for (int b2 = 0; b2 < 10; ++b2)
        for (int fifth = 0; fifth < 10; ++fifth)
          for (int sixth = 0; sixth < 10; ++sixth) {
            const bool natural = p2 > 7 || b2 > 7;
            const bool playerDraws = !natural && p2 < 6;
            const int third = playerDraws ? fifth : -1;
            const bool bankerDraws = !natural && BankerDraws(b2, third);
            const int player = (p2 + (playerDraws ? fifth : 0)) % 10;
            const int bankerCard = playerDraws ? sixth : fifth;
            const int banker = (b2 + (bankerDraws ? bankerCard : 0)) % 10;
            const int o = (player * 10 + banker) * 4 + 2 * playerDraws + bankerDraws;
            t.deal[static_cast<std::size_t>(((p2 * 10 + b2) * 10 + fifth) * 10 + sixth)] =
                static_cast<std::uint16_t>(o * 8 + playerDraws + bankerDraws);
          }
    return t;
  }();
  return t;
}

// The deal table's index in parts looked up at once, so that a coup's
// cards reach its entry through one load each rather than a chain: by the
// two cards' values (low four bits; tens and faces count 0), the two-card
// total times 1000 (player) or 100 (banker); by one card's, its point
// times 10 (fifth card) or 1 (sixth).
struct IndexParts {
  std::array<std::array<std::uint16_t, 16>, 16> player{}, banker{};
  std::array<std::uint16_t, 16> fifth{}, sixth{};
};
constexpr IndexParts kIndexParts = [] {
  IndexParts t{};
  auto point = [](int v) { return v >= 1 && v <= 9 ? v : 0; };
  for (int a = 0; a < 16; ++a) {
    for (int b = 0; b < 16; ++b) {
      const int total = (point(a) + point(b)) % 10;
      t.player[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
          static_cast<std::uint16_t>(1000 * total);
      t.banker[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
          static_cast<std::uint16_t>(100 * total);
    }
    t.fifth[static_cast<std::size_t>(a)] = static_cast<std::uint16_t>(10 * point(a));
    t.sixth[static_cast<std::size_t>(a)] = static_cast<std::uint16_t>(point(a));
  }
  return t;
}();

// Deals the coups of a shoe from pos (the burn taken) into s as
// PlayBaccaratShoe does, without texts; returns the place after the last
// coup. The last coup is dealt again in full, for the windows that show it.
int DealShoe(const Shoe& shoe, int pos, int cut, BaccaratShoe& s) {
  const Tables& t = TheTables();
  const int n = static_cast<int>(shoe.size());
  const CardValue* cards = shoe.data();
  const std::size_t mostCoups = static_cast<std::size_t>(n) / 4 + 1;
  s.codes.resize(mostCoups);
  s.withTies.resize(mostCoups);
  s.withoutTies.resize(mostCoups);
  int* codes = s.codes.data();
  char* withTies = s.withTies.data();
  char* withoutTies = s.withoutTies.data();
  std::array<std::uint64_t, 4> counts{};
  std::uint64_t pairs = 0;  // player pairs in the low half, banker pairs in the high
  std::size_t coups = 0, decided = 0;
  int lastStart = -1;
  bool last = false;
  while (pos + 6 <= n) {
    const CardValue* c = cards + pos;
    const IndexParts& x = kIndexParts;
    const unsigned entry = t.deal[static_cast<std::size_t>(
        x.player[static_cast<std::size_t>(c[0] & 15)][static_cast<std::size_t>(c[2] & 15)] +
        x.banker[static_cast<std::size_t>(c[1] & 15)][static_cast<std::size_t>(c[3] & 15)] +
        x.fifth[static_cast<std::size_t>(c[4] & 15)] + x.sixth[static_cast<std::size_t>(c[5] & 15)])];
    pairs += static_cast<std::uint64_t>(c[0] == c[2]) |
             static_cast<std::uint64_t>(c[1] == c[3]) << 32;
    const Outcome& o = t.outcomes[entry >> 3];
    for (std::size_t w = 0; w < 4; ++w) counts[w] += o.counts[w];
    codes[coups] = o.code;
    withTies[coups] = o.letter;
    withoutTies[decided] = o.letter;
    decided += o.decided;
    ++coups;
    lastStart = pos;
    pos += 4 + static_cast<int>(entry & 7);
    if (last) break;
    last = pos >= cut;
  }
  s.codes.resize(coups);
  s.withTies.resize(coups);
  s.withoutTies.resize(decided);
  using namespace bacevent;
  static constexpr std::array<int, kPM3> kEvents = {T,  TNatural,  B,  BNatural,  BNatural8,
                                                    B6, B7,        P,  PNatural,  PNatural8,
                                                    P8, N,         G4, G5,        G6};
  auto count = [&](int slot) {
    return static_cast<long long>(counts[static_cast<std::size_t>(slot / 8)] >> (8 * (slot % 8)) &
                                  0xFFu);
  };
  for (int k = 0; k < kPM3; ++k) s.events[static_cast<std::size_t>(kEvents[k])] = count(k);
  for (int m = 3; m <= 9; ++m) {
    s.playerMargins[static_cast<std::size_t>(m)] = count(kPM3 + m - 3);
    s.bankerMargins[static_cast<std::size_t>(m)] = count(kBM3 + m - 3);
  }
  // A win without a natural by 4..9 is the dragon's category of its margin.
  for (std::size_t m = 4; m <= 9; ++m) {
    s.playerDragon[m] = s.playerMargins[m];
    s.bankerDragon[m] = s.bankerMargins[m];
  }
  s.events[PP] = static_cast<long long>(pairs & 0xFFFFFFFFu);
  s.events[BP] = static_cast<long long>(pairs >> 32);
  if (lastStart >= 0) DealCoup(cards + lastStart, s.coups.emplace_back());
  return pos;
}

}  // namespace quick

}  // namespace

BaccaratShoe PlayBaccaratShoe(const Shoe& shoe, const BaccaratRules& rules,
                              const std::vector<std::string>& trackedSequences, int cut) {
  BaccaratShoe s;
  PlayBaccaratShoe(shoe, rules, trackedSequences, s, true, cut);
  return s;
}

void PlayBaccaratShoe(const Shoe& shoe, const BaccaratRules& rules,
                      const std::vector<std::string>& trackedSequences, BaccaratShoe& s,
                      bool texts, int cut) {
  Empty(s);
  const int n = static_cast<int>(shoe.size());
  if (cut < 0) cut = BaccaratCutPosition(n, rules.shuffleMarker);
  s.cut = cut;
  int pos = 0;
  if (rules.burnCards && n > 0) pos = shoe[0] >= 10 ? 11 : shoe[0] + 1;
  s.burned = pos;
  // Every coup takes at least four cards.
  const std::size_t mostCoups = static_cast<std::size_t>(n) / 4 + 1;
  if (!texts && mostCoups <= 255) {
    pos = quick::DealShoe(shoe, pos, cut, s);
    s.lastCard = pos - 1;
    s.events[bacevent::C] = pos - s.burned;
    SettleDragon(s);
    Finish(s, trackedSequences, texts);
    return;
  }
  s.coups.reserve(mostCoups);
  s.codes.reserve(mostCoups);
  s.withTies.reserve(mostCoups);
  s.withoutTies.reserve(mostCoups);
  bool last = false;
  // A coup may take six cards; one that could run past the shoe is not dealt.
  while (pos + 6 <= n) {
    // Dealt in its place: a copy would read the coup back in wide pieces
    // while its fields are still being stored one by one.
    Coup& c = s.coups.emplace_back();
    pos += DealCoup(shoe.data() + pos, c);
    RecordCoup(s, c);
    if (last) break;
    if (pos >= cut) last = true;
  }
  s.lastCard = pos - 1;
  s.events[bacevent::C] = pos - s.burned;
  SettleDragon(s);
  Finish(s, trackedSequences, texts);
}

BaccaratShoe LoadPBT(std::string_view results, const std::vector<std::string>& trackedSequences) {
  BaccaratShoe s;
  using namespace bacevent;
  for (const char c : results) {
    const int code = c == 'P' ? coupcode::P : (c == 'B' ? coupcode::B : coupcode::T);
    s.codes.push_back(code);
    s.withTies += c;
    if (c != 'T') s.withoutTies += c;
    ++s.events[c == 'P' ? P : (c == 'B' ? B : T)];
  }
  Finish(s, trackedSequences);
  s.events[BMinusP] = 0;
  return s;
}

long long CoupStatistic(int stat, const Coup& c) {
  const bool pWin = c.result == 0, bWin = c.result == 1;
  switch (stat) {
    case 0:
      return pWin;
    case 1:
      return bWin;
    case 2:
      return c.result == 2;
    case 3:
      return c.result != 2;
    case 4:
      return 1;
    case 8:
      return c.result == 0;
    case 11:
      return bWin && c.bankerCards == 3 && c.bankerTotal == 6;
    case 12:
      return bWin && c.bankerCards == 3 && c.bankerTotal == 7;
    case 13:
      return pWin && c.natural;
    case 14:
      return pWin && c.natural && c.playerTotal == 8;
    case 15:
      return pWin && c.natural && c.playerTotal == 9;
    case 16:
      return bWin && c.natural;
    case 17:
      return bWin && c.natural && c.bankerTotal == 8;
    case 18:
      return bWin && c.natural && c.bankerTotal == 9;
    case 19:
      return c.result == 2 && c.natural;
    case 32:
      return c.playerCards + c.bankerCards == 4;
    case 33:
      return c.playerCards + c.bankerCards == 5;
    case 34:
      return c.playerCards + c.bankerCards == 6;
    case 35:
      return c.natural;
    case 36:
      return c.playerCards + c.bankerCards;
    case 37:
      return c.player[0] == c.player[1];
    case 38:
      return c.banker[0] == c.banker[1];
    case 39:
      return bWin ? 1 : (pWin ? -1 : 0);
    case 40:
      return pWin && c.playerCards == 3 && c.playerTotal == 8;
    default:
      break;
  }
  if (stat >= 20 && stat <= 25) return pWin && !c.natural && c.Margin() == stat - 16;
  if (stat >= 26 && stat <= 31) return bWin && !c.natural && c.Margin() == stat - 22;
  return 0;
}

long long ShoeStatistic(int stat, const BaccaratShoe& s, const BaccaratStatChoice& choice) {
  using namespace bacevent;
  const auto& ev = s.events;
  switch (stat) {
    case 0:
      return ev[P];
    case 1:
      return ev[B];
    case 2:
      return ev[T];
    case 3:
      return ev[G] - ev[T];
    case 4:
      return ev[G];
    case 5:
      return RunCountOf(s.runs, choice.runType, choice.bound, choice.atLeast);
    case 6:
      if (choice.runType == kRunPB) return std::max(s.runs.longest[kRunP], s.runs.longest[kRunB]);
      return choice.runType >= 0 && choice.runType < kRunTypes
                 ? s.runs.longest[static_cast<std::size_t>(choice.runType)]
                 : 0;
    case 7: {
      const bool tie = choice.sequence.find('T') != std::string::npos;
      return CountOccurrences(tie ? s.withTies : s.withoutTies, choice.sequence);
    }
    case 8:
      return s.streakCount;
    case 9:
      return ev[G6];
    case 10:
      return ev[N];
    case 11:
      return ev[B6];
    case 12:
      return ev[B7];
    case 13:
      return ev[PNatural];
    case 14:
      return ev[PNatural8];
    case 15:
      return ev[PNatural] - ev[PNatural8];
    case 16:
      return ev[BNatural];
    case 17:
      return ev[BNatural8];
    case 18:
      return ev[BNatural] - ev[BNatural8];
    case 19:
      return ev[TNatural];
    case 32:
      return ev[G4];
    case 33:
      return ev[G5];
    case 34:
      return ev[G6];
    case 35:
      return ev[N];
    case 36:
      return ev[C];
    case 37:
      return ev[PP];
    case 38:
      return ev[BP];
    case 39:
      return ev[BMinusP];
    case 40:
      return ev[P8];
    default:
      break;
  }
  if (stat >= 20 && stat <= 25) return s.playerMargins[static_cast<std::size_t>(stat - 16)];
  if (stat >= 26 && stat <= 31) return s.bankerMargins[static_cast<std::size_t>(stat - 22)];
  return 0;
}

void BaccaratRun::Add(const BaccaratShoe& s) {
  ++shoes;
  for (std::size_t i = 0; i < events.size(); ++i) events[i] += s.events[i];
  for (std::size_t i = 0; i < playerDragon.size(); ++i) {
    playerDragon[i] += s.playerDragon[i];
    bankerDragon[i] += s.bankerDragon[i];
  }
  runs.Add(s.runs);
  intervals.Add(s.intervals);
  if (sequenceCounts.size() < s.sequenceCounts.size())
    sequenceCounts.resize(s.sequenceCounts.size());
  for (std::size_t i = 0; i < s.sequenceCounts.size(); ++i)
    sequenceCounts[i] += s.sequenceCounts[i];
  streaks += s.streakCount;
}

}  // namespace cards

namespace cards {

std::string BaccaratStatName(int stat, const BaccaratStatChoice& choice) {
  const std::string type = RunTypeText(choice.runType);
  switch (stat) {
    case 0:
      return Text(kStrPlayer);
    case 1:
      return Text(kStrBanker);
    case 2:
      return Text(kStrTie);
    case 3:
      return Text(kStrNonTies);
    case 4:
      return Text(kStrGames);
    case 5:
      return Text(kStrOccurrences) + " [(" + type + ") " + Text(kStrRunsOfLength) + " " +
             (choice.atLeast ? ">= " : "") + std::to_string(choice.bound) + "]";
    case 6:
      return Text(kStrLongRun) + " [" + type + "]";
    case 7:
      return Text(kStrOccurrences) + " [" + choice.sequence + "]";
    case 8:
      return Text(kStrLongRun);
    case 9:
    case 10:
      return {};
    default:
      break;
  }
  if (stat < 11 || stat >= kBaccaratStatistics) return {};
  return BaccaratStatisticCodes()[static_cast<std::size_t>(stat - 11)];
}

std::string BaccaratCaption(int stat, const BaccaratStatChoice& choice, const BaccaratRules& rules,
                            long long trials, long double value, bool aborted) {
  const std::string head = Text(kStrBaccarat) + " [" + std::to_string(rules.decks) + "; " +
                           std::to_string(rules.shuffleMarker) + "] : ";
  if (aborted) return head + Text(kStrAborted);
  const std::string name = BaccaratStatName(stat, choice);
  if (trials <= 1) return head + std::to_string(static_cast<long long>(value)) + " = " + name;
  return head + FormatFixed(value, 8, 4) + " = " + Text(kStrAverage) + " [" + name + "]";
}

}  // namespace cards

namespace cards {

PasteOutcome ReadPaste(std::string_view text, bool readsResults) {
  text = WithoutByteOrderMark(text);
  PasteOutcome o;
  if (static_cast<int>(text.size()) < kMinShoePaste) {
    o.message = 9;
    return o;
  }
  o.shoes = ReadPastedShoes(text);
  if (o.shoes.code >= 0) {
    o.message = o.shoes.code;
    return o;
  }
  if (!readsResults) return o;
  // Results end silently at the first bad one; none at all is nothing to do.
  o.results = CountValidPBT(CleanPastedText(text), kMaxPastedResult);
  if (o.results.pieces.empty()) o.message = 9;
  return o;
}

}  // namespace cards
