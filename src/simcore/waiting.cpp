/*
 * Five waiting-time experiments built on one pattern. SetParameters checks its input before
 * storing anything and resets the value range where that depends on the parameters. DoTrial then
 * simulates one trial, logs items for the picture and leaves the outcome in trialValue, returning
 * false when a key cut the trial short. AddSummaryRow puts the parameters into the row from cell 4
 * on.
 */
#include "simcore/waiting.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"

namespace simcore {
namespace {

constexpr Real kTiny = 1e-13L;

}  // namespace

// --- First ace ---

std::string RankLabel(int rank, int deck) {
  if (rank == 0) return "A";
  // Only the deck size decides, and the rank bounds keep the index within the three letters. Rank
  // 10 is "J" in a 52-card deck but "11" in any other.
  if (deck == 52 && rank >= 10 && rank <= 12) return std::string(1, "JQK"[rank - 10]);
  return std::to_string(rank + 1);
}

FirstAceGame::FirstAceGame() {
  simKind = 14;
  SetStatRange();
}

int FirstAceGame::SetParameters(long long a, long long d) {
  if (a <= 0 || d < a || d < 2) return kCodeInconsistent;
  if (d > 3000) return kCodeOutOfBounds;
  aces = static_cast<int>(a);
  deck = static_cast<int>(d);
  // The largest possible value depends on both numbers: 52 cards with 4 aces give 52 - 4 + 1 = 49.
  SetStatRange();
  return 0;
}

bool FirstAceGame::DoTrial(RunHost& host) {
  (void)host;  // always completes: at most deck - aces + 1 cards
  drawn_.assign(static_cast<std::size_t>(deck), 0);
  long long count = 0;
  for (;;) {
    int c = 0;
    // Redraws until an unseen card comes up, which makes each remaining card equally likely. It
    // ends because the aces are still undrawn: the first one stops the trial.
    do {
      c = RandomInt() % deck;
    } while (drawn_[static_cast<std::size_t>(c)]);
    drawn_[static_cast<std::size_t>(c)] = 1;
    ++count;
    // Cards 0..aces - 1 are the aces, and each further group of that size is one rank. With 4 aces
    // card 47 has rank 11; a deck of 10 leaves just two cards in rank 2.
    const int rank = c / aces;
    AddItem(kItemRankCard, rank);
    if (rank == 0) break;
  }
  trialValue = count;
  return true;
}

bool FirstAceGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  summaryRows.front().cells[4] = deck;
  summaryRows.front().cells[5] = aces;
  return true;
}

// --- Binomial decay ---

DecayGame::DecayGame() {
  simKind = 16;
  SetStatRange();
}

int DecayGame::SetParameters(Real p, long long n) {
  if (n <= 0) return kCodeInconsistent;
  if (n > 1000000) return kCodeOutOfBounds;
  // Negated so that NaN is refused as well.
  if (!(p >= kTiny)) return 14;
  // Keeps survival below 1; at 1 no atom would ever decay.
  if (p + kTiny > 1) return kCodeOutOfBounds;
  // A sample that lives past the histogram's last value is taken: its run
  // stops with 110 when it records that value, and Q stops it before.
  survival = p;
  atoms = static_cast<int>(n);
  return 0;
}

bool DecayGame::DoTrial(RunHost& host) {
  long long n = atoms;
  long long generations = 0;
  AddItem(kItemAtoms, static_cast<int>(n));
  while (n > 0) {
    // A decay time the histogram cannot hold: stop; the recording reports it.
    if (generations > kMaxStatValue) break;
    long long survivors = 0;
    // One random number per living atom and generation, so an atom costs 1 / (1 - survival) draws
    // on average: 48 atoms at 5/6 take about 288 a trial.
    for (long long i = 0; i < n; ++i)
      if (RandomReal(0, 1) < survival) ++survivors;
    n = survivors;
    ++generations;
    // Strictly less, because the starting sample is already logged: the items total at most
    // kMaxShownDraws.
    if (showSteps && static_cast<std::size_t>(generations) < kMaxShownDraws)
      AddItem(kItemAtoms, static_cast<int>(n));
    // Polled only while atoms remain, so a key cannot discard a finished trial.
    if (n > 0 && host.KeyPressed()) return false;
  }
  trialValue = generations;
  return true;
}

bool DecayGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  summaryRows.front().cells[4] = atoms;
  summaryRows.front().cells[5] = survival;
  return true;
}

// --- First repeat ---

RepeatGame::RepeatGame() {
  simKind = 17;
  SetStatRange();
}

int RepeatGame::SetParameters(long long n) {
  if (n < 2 || n > 1000) return kCodeOutOfBounds;
  faces = static_cast<int>(n);
  // The upper limit is faces + 1: after each value has come once, the next draw must repeat.
  SetStatRange();
  return 0;
}

bool RepeatGame::DoTrial(RunHost& host) {
  seen_.assign(static_cast<std::size_t>(faces), 0);
  long long count = 0;
  bool stopped = false;
  for (;;) {
    const int v = RandomInt() % faces;
    ++count;
    // Read before the mark is set, or the first draw would already look like a repeat. Draws 3, 1,
    // 3 end with a count of 3.
    const bool old = seen_[static_cast<std::size_t>(v)] != 0;
    seen_[static_cast<std::size_t>(v)] = 1;
    AddItem(kItemDrawn, v + 1, old ? 1 : 0);
    if (old) break;
    // A key marks the trial incomplete; the draws still run to the repeat
    // (at most N + 1 of them).
    if (!stopped && host.KeyPressed()) stopped = true;
  }
  trialValue = count;
  return !stopped;
}

bool RepeatGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  summaryRows.front().cells[4] = faces;
  return true;
}

// --- Complete set ---

CompleteSetGame::CompleteSetGame() {
  simKind = 18;
  SetStatRange();
}

int CompleteSetGame::SetParameters(long long n) {
  if (n < 2 || n > 1000) return kCodeOutOfBounds;
  prizes = static_cast<int>(n);
  SetStatRange();
  return 0;
}

bool CompleteSetGame::DoTrial(RunHost& host) {
  seen_.assign(static_cast<std::size_t>(prizes), 0);
  long long count = 0;
  int found = 0;
  std::size_t shown = 0;
  // The number of draws has no upper limit, so unlike the repeat trial this one leaves at once on
  // a key. On average it takes N * (1 + 1/2 + ... + 1/N) draws, about 8.3 for 4 prizes.
  while (found < prizes) {
    const int v = RandomInt() % prizes;
    ++count;
    const bool old = seen_[static_cast<std::size_t>(v)] != 0;
    if (!old) {
      seen_[static_cast<std::size_t>(v)] = 1;
      ++found;
    }
    if (shown++ < kMaxShownDraws) AddItem(kItemDrawn, v + 1, old ? 1 : 0);
    if (found < prizes && host.KeyPressed()) return false;
  }
  trialValue = count;
  return true;
}

bool CompleteSetGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  summaryRows.front().cells[4] = prizes;
  return true;
}

// --- Records ---

RecordsGame::RecordsGame() {
  simKind = 19;
  SetStatRange();
}

int RecordsGame::SetParameters(long long n) {
  // The upper bound is the largest 32-bit int, so the cast below keeps the value.
  if (n <= 0 || n > 2147483647LL) return kCodeOutOfBounds;
  count = static_cast<int>(n);
  SetStatRange();
  return 0;
}

int RecordsGame::RunTrials(RunHost& host, bool& completed) {
  // Also empties the list for runs that show no steps, where DoTrial leaves it alone.
  shownValues.clear();
  return TrialEngine::RunTrials(host, completed);
}

bool RecordsGame::DoTrial(RunHost& host) {
  // Item indices restart at 0 with each shown trial, so the list holds the latest sequence only.
  if (showSteps) shownValues.clear();
  // Lies below any draw, which makes the first number a record: the count and the last position
  // are at least 1.
  Real max = -std::exp(42.0L);
  long long records = 0, last = 0;
  // The counter is wider than count, since an int would overflow when stepping past 2147483647.
  for (long long i = 1; i <= count; ++i) {
    const Real u = RandomReal(0, 1);
    // A tie is not a record. The sequence 0.3, 0.7, 0.5, 0.9 has 3 records, the last at position
    // 4.
    const bool record = u > max;
    if (record) {
      max = u;
      ++records;
      last = i;
    }
    if (showSteps && shownValues.size() < kMaxShownDraws) {
      AddItem(kItemUniform, static_cast<int>(shownValues.size()), record ? 1 : 0);
      shownValues.push_back(u);
    }
    // The test i < count lets a sequence that has just finished be recorded despite a key.
    if ((i & 4095) == 0 && i < count && host.KeyPressed()) return false;
  }
  trialValue = statIndex == 1 ? last : records;
  return true;
}

bool RecordsGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  summaryRows.front().cells[4] = count;
  return true;
}

}  // namespace simcore
