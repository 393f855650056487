/*
 * Runs coin-flip trials of four sorts: a fixed number of flips, a wait for successes, a run or a
 * word, a series of waits for runs that may overlap, and a race between words. In the first sort
 * the trial's run tables are cleared, each run is counted as it ends, and CloseTrialRuns then adds
 * the tables to totals that RunTrials empties beforehand. The waiting trials give up at
 * kMaxWaitSteps without a value. Parameters are stored only once all their checks have passed.
 */
#include "simcore/coins.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "core/random.h"

namespace simcore {
namespace {

constexpr Real kTiny = 1e-13L;

// Both ends are kept off by the margin: p = 1 fails, because 1 + 1e-13 is above 1.
bool ProbabilityOk(Real p) {
  return p >= kTiny && p + kTiny <= 1;
}

// Appends a letter to a sliding text of at most `length` letters.
void Slide(std::string& text, char letter, std::size_t length) {
  text += letter;
  if (text.size() > length) text.erase(0, text.size() - length);
}

// Makes index `length` usable; new entries start at 0 and old counts stay.
void Grow(std::vector<std::int32_t>& v, int length) {
  if (static_cast<int>(v.size()) <= length) v.resize(static_cast<std::size_t>(length) + 1, 0);
}

}  // namespace

bool CoinGame::RandomFlip(Real p) {
  return RandomReal(0, 1) < p;
}

void CoinGame::ClearTrialRuns() {
  // Only the lengths up to the last trial's longest run were counted.
  for (std::size_t c = 0; c < 3; ++c) {
    auto& v = runLengthCounts[c];
    const std::size_t used =
        std::min(v.size(), static_cast<std::size_t>(longestRuns[kEitherLetter]) + 1);
    std::fill(v.begin(), v.begin() + static_cast<long>(used), 0);
  }
  // Zeroed last, because the loop above reads the longest run to know how far to clear.
  longestRuns.fill(0);
}

// Counts one finished run under its own letter; the either-letter figures are left to
// CloseTrialRuns.
void CoinGame::CountRun(int letter, int length) {
  auto& v = runLengthCounts[static_cast<std::size_t>(letter)];
  if (static_cast<int>(v.size()) <= length) Grow(v, length);
  ++v[static_cast<std::size_t>(length)];
  int& longest = longestRuns[static_cast<std::size_t>(letter)];
  longest = std::max(longest, length);
}

// Derives the either-letter figures from the two letters, then adds the trial to the run's totals.
// The tables are grown first because the loop indexes each of them up to the longest run, even
// where one letter had only short runs.
void CoinGame::CloseTrialRuns() {
  longestRuns[kEitherLetter] = std::max(longestRuns[kFirstLetter], longestRuns[kSecondLetter]);
  const int longest = longestRuns[kEitherLetter];
  for (auto& v : runLengthCounts) Grow(v, longest);
  for (auto& v : runLengthTotals) Grow(v, longest);
  for (int L = 1; L <= longest; ++L) {
    const auto l = static_cast<std::size_t>(L);
    runLengthCounts[kEitherLetter][l] =
        runLengthCounts[kFirstLetter][l] + runLengthCounts[kSecondLetter][l];
    for (std::size_t c = 0; c < 3; ++c) runLengthTotals[c][l] += runLengthCounts[c][l];
  }
  for (std::size_t c = 0; c < 3; ++c)
    longestRunTotals[c] = std::max(longestRunTotals[c], longestRuns[c]);
}

int CoinGame::RunTrials(RunHost& host, bool& completed) {
  for (auto& v : runLengthTotals) std::fill(v.begin(), v.end(), 0);
  longestRunTotals.fill(0);
  return TrialEngine::RunTrials(host, completed);
}

// Gives the sums over the run when it has more than one trial, otherwise the last trial's own
// table. A letter outside 0..2 is clamped.
const std::vector<std::int32_t>& CoinGame::RunLengths(int letter) const {
  const auto c = static_cast<std::size_t>(std::clamp(letter, 0, 2));
  return trialCount > 1 ? runLengthTotals[c] : runLengthCounts[c];
}

int CoinGame::LongestRun(int letter) const {
  const auto c = static_cast<std::size_t>(std::clamp(letter, 0, 2));
  return trialCount > 1 ? longestRunTotals[c] : longestRuns[c];
}

// --- Coin flips ---

FlipGame::FlipGame() {
  simKind = 2;
  drawCount = 200;
  valueAwaited = 100;
  statParam[8] = 5;
  SetStatRange();
}

int FlipGame::SetParameters(Real p, int k) {
  if (k > kMaxCoins || k < 2 || !ProbabilityOk(p)) return kCodeOutOfBounds;
  headProbability = p;
  drawCount = k;
  SetStatRange();
  return 0;
}

int FlipGame::CheckBeforeRun() const {
  return TrialEngine::CheckBeforeRun();
}

void FlipGame::SetStatRange() {
  const int k = drawCount;
  const int m = std::max(statParam[4], 1);
  const int len = std::max(static_cast<int>(sequence1.size()), 1);
  switch (statIndex) {
    case 1:
      // Head runs need a tail between them, so 5 flips hold at most 3 (H T H T H).
      SetRange(0, (k + 1) / 2);
      break;
    case 4:
      // Separate runs of m heads each need a tail in between: for k = 11 and m = 3, 12 / 4 = 3
      // runs fit, using 3 + 1 + 3 + 1 + 3 flips.
      SetRange(0, overlapping ? k - m + 1 : (k + 1) / (m + 1));
      break;
    case 5:
      SetRange(1, k);
      break;
    case 7:
      SetRange(0, overlapping ? k - len + 1 : k / len);
      break;
    case 8:
    case 9:
      SetRange(0, 1);
      break;
    default:
      SetRange(0, k);
  }
}

void FlipGame::EndHeadRun(int L) {
  const int m = statParam[4];
  if (overlapping) {
    if (L >= m) {
      const long long w = L - m + 1;
      // A run of L heads holds w windows of exactly m heads. With the bound set, longer windows
      // count too, which makes w + (w - 1) + ... + 1. For L = 5 and m = 3 that is 3 or 6.
      windowCount_ += statBound[4] > 0 ? w * (w + 1) / 2 : w;
    }
  } else if (L == m || (statBound[4] > 0 && L >= m)) {
    ++runCount_;
  }
  const int m8 = statParam[8];
  if (L == m8 || (statBound[8] > 0 && L >= m8)) runEvent_ = true;
  CountRun(kFirstLetter, L);
}

bool FlipGame::DoTrial(RunHost& host) {
  (void)host;  // a key pressed during the flips is seen after the trial
  ClearTrialRuns();
  // A trial of k flips has no run longer than k: the tables hold them all.
  for (auto& v : runLengthCounts) Grow(v, drawCount);
  heads = headRuns = tailRuns = 0;
  runCount_ = windowCount_ = 0;
  runEvent_ = false;
  const int k = drawCount;
  const Real p = headProbability;
  // The k flips first, one bit each (1 a head) and with no branch on the
  // outcome, which no predictor can guess; the runs are then read off the
  // changes between neighbours. The draws are the same, in the same order.
  const std::size_t words = (static_cast<std::size_t>(k) + 63) / 64;
  flipBits_.assign(words, 0);
  for (int i = 0; i < k; ++i)
    flipBits_[static_cast<std::size_t>(i) >> 6] |= static_cast<std::uint64_t>(RandomReal(0, 1) < p)
                                                   << (i & 63);
  auto isHead = [&](int i) {
    return (flipBits_[static_cast<std::size_t>(i) >> 6] >> (i & 63)) & 1;
  };
  int start = 0;
  // Closes the run covering flips start to end - 1 and opens the next one at end. Calls must come
  // in rising order, since start carries over between them.
  auto endRun = [&](int end) {
    if (isHead(start)) {
      ++headRuns;
      EndHeadRun(end - start);
    } else {
      ++tailRuns;
      CountRun(kSecondLetter, end - start);
    }
    start = end;
  };
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint64_t bits = flipBits_[w];
    heads += std::popcount(bits);
    // Bit i of change: flip i differs from flip i - 1 (the first flip
    // starts a run, it ends none).
    const std::uint64_t before = (bits << 1) | (w ? flipBits_[w - 1] >> 63 : bits & 1);
    // For the flips H H T T, lowest bit first, bits is 0011, before is 0111 and change is 0100: a
    // run ends in front of flip 2.
    std::uint64_t change = bits ^ before;
    // The unused bits of the last word are 0 and would look like a change after a closing head, so
    // only k % 64 bits are kept; for k = 200 that is 8.
    if (w + 1 == words && k % 64) change &= (std::uint64_t{1} << (k % 64)) - 1;
    for (; change; change &= change - 1)
      endRun(static_cast<int>(w * 64) + std::countr_zero(change));
  }
  // No change follows the last run, so it has to be closed separately.
  endRun(k);
  long long sequences = 0;
  bool sequenceEvent = false;
  const bool findSequence1 = statIndex == 7, findSequence2 = statIndex == 9;
  // The flips are walked a second time only when a sequence is looked for or the steps are drawn.
  if (findSequence1 || findSequence2 || showSteps) {
    std::string last1, last2;
    for (int i = 0; i < k; ++i) {
      const bool head = isHead(i);
      const char letter = head ? 'H' : 'T';
      if (findSequence1) {
        Slide(last1, letter, sequence1.size());
        if (last1 == sequence1) {
          ++sequences;
          // Emptying the text keeps the letters of one find out of the next: H H H holds HH twice
          // with overlap, once without.
          if (!overlapping) last1.clear();
        }
      }
      if (findSequence2 && !sequenceEvent) {
        Slide(last2, letter, sequence2.size());
        sequenceEvent = last2 == sequence2;
      }
      AddItem(kItemCoin, head ? 1 : 2);
    }
  }
  // Has to come after the last endRun and before the switch, as statistic 3 reads the
  // either-letter maximum set here.
  CloseTrialRuns();
  switch (statIndex) {
    case 0:
    case 6:
      trialValue = heads;
      break;
    case 1:
      trialValue = headRuns;
      break;
    case 2:
      trialValue = longestRuns[kFirstLetter];
      break;
    case 3:
      trialValue = longestRuns[kEitherLetter];
      break;
    case 4:
      trialValue = overlapping ? windowCount_ : runCount_;
      break;
    case 5:
      trialValue = headRuns + tailRuns;
      break;
    case 7:
      trialValue = sequences;
      break;
    case 8:
      trialValue = runEvent_;
      break;
    default:
      trialValue = sequenceEvent;
  }
  if (trialMode == kWaitUntil && trialValue != valueAwaited) AddItem(kItemCoin, 0);
  return true;
}

bool FlipGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  auto& cells = summaryRows.front().cells;
  cells[4] = headProbability;
  cells[5] = drawCount;
  // Statistic 6 records the same head count as statistic 0; the division happens only in the row,
  // where 100 heads in 200 flips become 0.5.
  if (statIndex == 6 && trialMode == kSimple) cells[0] /= drawCount;
  return true;
}

// --- Binomial waits ---

BinWaitGame::BinWaitGame(int kind) : waitKind(kind) {
  simKind = 15;
  headProbability = 0.2L;
}

// The second text is a number for kinds 0 and 1 and a word of S and F for kind 2, with blanks
// dropped and letters raised to capitals. A nonzero code passed in means that nothing is stored.
// For kind 1 and p = 0.2 a run of 4 is accepted (1.5 / 0.0016 is about 938), but a run of 5 is
// refused (about 4688).
int BinWaitGame::SetParameters(Real p, const std::string& second, int code) {
  if (!code && !ProbabilityOk(p)) code = kCodeOutOfBounds;
  std::string s;
  for (char c : second)
    if (c != ' ' && c != '\t') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!code && s.empty()) code = 2;
  // The limit of 9 digits keeps stoll from overflowing; a longer text counts as a word and n
  // becomes its length.
  const bool digits = !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  const long long n = digits ? std::stoll(s) : static_cast<long long>(s.size());
  if (!code && n <= 0) code = kCodeInconsistent;
  if (!code && n > 100) code = kCodeOutOfBounds;
  if (waitKind < 2 && !digits) code = kCodeInconsistent;
  if (waitKind == 2 && s.find_first_not_of("SF") != std::string::npos) code = kCodeInconsistent;
  if (waitKind == 2 && s.size() > kMaxWordLetters) code = kCodeOutOfBounds;
  // A run of r successes takes about 1/p^r trials: waits too long to watch
  // are refused.
  if (!code && waitKind == 1 && 1.5L / std::pow(p, static_cast<Real>(n)) > 3000)
    code = kCodeOutOfBounds;
  if (code) return code;
  headProbability = p;
  target = static_cast<int>(n);
  if (waitKind == 2) sequence = s;
  return 0;
}

bool BinWaitGame::DoTrial(RunHost& host) {
  long long count = 0;
  int successes = 0, streak = 0;
  std::string last;
  for (;;) {
    if (count >= kMaxWaitSteps) {
      // Stopped at the cap: the wait did not end, so it is not counted.
      stepCapReached = true;
      return false;
    }
    const bool success = Flip();
    ++count;
    AddItem(kItemCoin, success ? 1 : 2);
    bool done = false;
    if (waitKind == 0) {
      successes += success;
      done = successes >= target;
    } else if (waitKind == 1) {
      streak = success ? streak + 1 : 0;
      done = streak >= target;
    } else {
      // Keeping the latest letters instead of starting over finds words that begin inside a failed
      // attempt: for SSF the flips S S S F end the wait at the fourth.
      Slide(last, success ? 'S' : 'F', sequence.size());
      done = last == sequence;
    }
    // Tested before the key, so a wait that has just ended still gives its value.
    if (done) break;
    if (host.KeyPressed()) return false;
  }
  trialValue = count;
  return true;
}

bool BinWaitGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  summaryRows.front().cells[4] = target;
  summaryRows.front().cells[5] = headProbability;
  return true;
}

// --- Overlapping runs ---

OverlapRunsGame::OverlapRunsGame() {
  simKind = 20;
  trialMode = kWaitUntil;
  headProbability = 0.2L;
}

int OverlapRunsGame::SetParameters(Real p, int r) {
  if (r <= 0) return kCodeInconsistent;
  if (!ProbabilityOk(p) || r > 100) return kCodeOutOfBounds;
  headProbability = p;
  target = r;
  return 0;
}

bool OverlapRunsGame::DoTrial(RunHost& host) {
  long long count = 0;
  int streak = 0;
  while (streak < target) {
    if (count >= kMaxWaitSteps) {
      stepCapReached = true;
      return false;
    }
    const bool success = Flip();
    ++count;
    streak = success ? streak + 1 : 0;
    AddItem(kItemCoin, success ? 1 : 2);
    if (streak < target && host.KeyPressed()) return false;
  }
  trialValue = count;
  stepCount = count;
  return true;
}

// A single trial is shown step by step through DoTrial. More trials are recorded from one unbroken
// series of flips, in which the streak survives each find: with target 2, three successes in a row
// give the waits 2 and 1.
int OverlapRunsGame::RunTrials(RunHost& host, bool& completed) {
  if (trialCount <= 1) {
    items.clear();
    stepCapReached = false;
    showSteps = true;
    completed = DoTrial(host);
    showSteps = false;
    trialCount = 1;
    return stepCapReached ? kCodeTooLarge : 0;
  }
  ResetHistogram();
  items.clear();
  stepCapReached = false;
  long long found = 0, steps = 0, total = 0;
  int streak = 0;
  int code = 0;
  bool stopped = false;
  while (found < trialCount) {
    // total restarts at each find, so the cap limits a single wait and not the whole run.
    if (total >= kMaxWaitSteps) {
      code = kCodeTooLarge;
      break;
    }
    streak = Flip() ? streak + 1 : 0;
    ++steps;
    ++total;
    if (streak >= target) {
      // The streak goes on: each further success ends another run.
      if (!histogram.Record(steps)) {
        code = kCodeStatisticTooLarge;
        break;
      }
      ++trialsRecorded;
      steps = 0;
      ++found;
      if (found % 2000 == 0) host.Progress(found);
      total = 0;
    }
    // total is 0 just after a find, so keys are polled then and at every 1024th flip of a longer
    // wait.
    if ((total & 1023) == 0 && host.KeyPressed()) {
      stopped = true;
      break;
    }
  }
  completed = !stopped && code == 0 && found == trialCount;
  // A run that was stopped or failed writes no summary row and falls back to a single trial.
  if (completed)
    AddSummaryRow();
  else
    trialCount = 1;
  return code;
}

bool OverlapRunsGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  summaryRows.front().cells[4] = target;
  summaryRows.front().cells[5] = headProbability;
  return true;
}

// --- Penney-Ante ---

PenneyGame::PenneyGame() {
  simKind = 21;
}

// Splits the text at semicolons into at most kMaxPlayers words and ignores what follows them. The
// list is built aside and moved into place at the end, so a refused text leaves the old words and
// the selected player as they were.
int PenneyGame::ParseWords(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<std::string> list;
  std::size_t start = 0;
  while (list.size() < static_cast<std::size_t>(kMaxPlayers)) {
    const std::size_t semi = s.find(';', start);
    std::string word =
        s.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    if (word.empty() && !list.empty()) break;  // an empty rest ends the list
    // DoTrial compares all words with one sliding text as long as the first word, so their lengths
    // must agree.
    if (!list.empty() && word.size() != list.front().size()) return kCodeInconsistent;
    if (word.size() > kMaxWordLetters) return kCodeOutOfBounds;
    if (word.empty() || word.find_first_not_of("HT") != std::string::npos) return kCodeInconsistent;
    // Equal words would be completed by the same flip, and DoTrial would give the win to the
    // earlier one every time.
    if (std::find(list.begin(), list.end(), word) != list.end()) return 26;
    list.push_back(word);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  words = std::move(list);
  selectedPlayer = 0;
  return 0;
}

bool PenneyGame::DoTrial(RunHost& host) {
  const std::size_t length = words.front().size();
  std::string last;
  long long flips = 0;
  winner = -1;
  while (winner < 0) {
    if (flips >= kMaxWaitSteps) {
      stepCapReached = true;
      return false;
    }
    const bool head = Flip();
    ++flips;
    Slide(last, head ? 'H' : 'T', length);
    if (last.size() == length)
      for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == last) {
          winner = static_cast<int>(i);
          break;
        }
    AddItem(kItemCoin, head ? 1 : 2);
    if (winner < 0 && host.KeyPressed()) return false;
  }
  const bool won = winner == selectedPlayer;
  // Statistic 0 is the length of the game, statistic 1 that length only if the selected player
  // won, else 0, and the others are 1 for a win and 0 for a loss.
  trialValue = statIndex == 0 ? flips : statIndex == 1 ? (won ? flips : 0) : (won ? 1 : 0);
  return true;
}

bool PenneyGame::RecordValue() {
  if (!TrialEngine::RecordValue()) return false;
  // A won game has at least one flip, so a value above 0 marks a win for both statistics.
  if ((statIndex == 1 || statIndex == 2) && trialValue > 0) runCounters[0] += 1;
  return true;
}

Real PenneyGame::RunAverage() const {
  // Lost games add 0 to the sum, so dividing by the wins gives the mean length of the won games:
  // values 4, 0 and 6 with two wins give 5.
  if (statIndex == 1)
    return Wins() > 0 ? static_cast<Real>(histogram.sum) / static_cast<Real>(Wins()) : 0;
  return trialCount > 0 ? static_cast<Real>(histogram.sum) / static_cast<Real>(trialCount) : 0;
}

bool PenneyGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  auto& cells = summaryRows.front().cells;
  cells[4] = headProbability;
  cells[5] = statIndex == 0 ? static_cast<Real>(trialCount) : static_cast<Real>(Wins());
  if (statIndex == 1) cells[0] = RunAverage();
  return true;
}

}  // namespace simcore
