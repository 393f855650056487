/*
 * Simulates up to three weighted spinners that share one set of values. Owners and weights are the
 * source data; Rebuild derives from them the value lists and sector angles that DoTrial reads, so
 * it must follow a change to either. DoTrial leaves result, sector and winner, RecordValue adds
 * them to runCounters, and AddSummaryRow divides those sums by the trial count. The selected
 * statistic decides which spinners turn, what the trial value means and which counters move.
 */
#include "simcore/spinner.h"

#include "core/mathconst.h"
#include "core/random.h"

namespace simcore {
namespace {

constexpr Real kTwoPi = 2 * Pi;

// The spinners statistic i pits against each other (first, second), for
// statistics 3..5.
constexpr int kFirst[3] = {0, 1, 2};
constexpr int kSecond[3] = {1, 2, 0};

}  // namespace

SpinGame::SpinGame() {
  simKind = 12;
  manyCount = 10000;
  owners.fill(kSpinNone);
  weights.fill(1);
  for (int s = 0; s < kSpinners; ++s) {
    const int m = RandomInt() % 3 + 3;
    // At most 15 of the 18 values get an owner here, so the redraw below can find a free one.
    for (int j = 0; j < m; ++j) {
      int v = 0;
      do {
        v = RandomInt() % kSpinValues;
      } while (owners[static_cast<std::size_t>(v)] != kSpinNone);
      owners[static_cast<std::size_t>(v)] = s;
    }
  }
  // Set before Rebuild, which replaces an unavailable statistic; all three spinners have values
  // here, so 6 stays.
  statIndex = 6;
  Rebuild();
  SetStatRange();
}

void SpinGame::Rebuild() {
  valueCount.fill(0);
  for (auto& a : angles) a.fill(0);
  std::array<long long, kSpinners> total{};
  for (int v = 0; v < kSpinValues; ++v) {
    const int o = owners[static_cast<std::size_t>(v)];
    // kSpinNone equals kSpinners, so unowned values drop out here and never index the per-spinner
    // arrays.
    if (o < 0 || o >= kSpinners) continue;
    const auto s = static_cast<std::size_t>(o);
    values[s][static_cast<std::size_t>(valueCount[s]++)] = v;
    total[s] += weights[static_cast<std::size_t>(v)];
  }
  // Running weight sums become boundaries: weights 1, 1, 2 give 0, pi/2, pi, 2 pi, the leading 0
  // coming from the fill above. An empty spinner has total 0, but its inner loop does not run, so
  // nothing is divided by it.
  for (std::size_t s = 0; s < kSpinners; ++s) {
    long long sum = 0;
    for (int k = 0; k < valueCount[s]; ++k) {
      sum += weights[static_cast<std::size_t>(values[s][static_cast<std::size_t>(k)])];
      angles[s][static_cast<std::size_t>(k + 1)] =
          kTwoPi * static_cast<Real>(sum) / static_cast<Real>(total[s]);
    }
  }
  // With no values on any spinner the loop finds no replacement and statIndex stays as it was;
  // Restore relies on this to detect that case.
  if (!StatAvailable(statIndex)) {
    for (int i = 0; i < 3; ++i)
      if (StatAvailable(i)) {
        statIndex = i;
        SetStatRange();
        break;
      }
  }
}

bool SpinGame::StatAvailable(int i) const {
  const bool l = valueCount[0] > 0, m = valueCount[1] > 0, r = valueCount[2] > 0;
  switch (i) {
    case 0:
      return l;
    case 1:
      return m;
    case 2:
      return r;
    case 3:
      return l && m;
    case 4:
      return m && r;
    case 5:
      return r && l;
    case 6:
      return l && m && r;
    default:
      return false;
  }
}

bool SpinGame::IsSpinning(int i) const {
  if (i < 0 || i >= kSpinners || valueCount[static_cast<std::size_t>(i)] == 0) return false;
  switch (statIndex) {
    case 0:
    case 1:
    case 2:
      return statIndex == i;
    case 3:
      return i == 0 || i == 1;
    case 4:
      return i == 1 || i == 2;
    case 5:
      return i == 2 || i == 0;
    default:
      return true;
  }
}

void SpinGame::SetStatRange() {
  trialCount = 1;
  // Rows of different statistics have different columns: a run of another
  // statistic starts a new summary.
  summaryLayout = statIndex <= 2 ? 0 : 10 + statIndex;
  if (statIndex <= 2)
    SetRange(1, kSpinValues);
  else
    SetRange(0, 2);
}

void SpinGame::SetSpinners(const std::array<int, kSpinValues>& o,
                           const std::array<int, kSpinValues>& w) {
  for (std::size_t v = 0; v < kSpinValues; ++v) {
    owners[v] = o[v] >= 0 && o[v] < kSpinners ? o[v] : kSpinNone;
    // An invalid weight becomes 1 rather than the nearest limit: 150 gives 1, not 100.
    weights[v] = w[v] >= 1 && w[v] <= 100 ? w[v] : 1;
  }
  Rebuild();
  // Needed even though Rebuild may have set the range: Rebuild does so only when it replaces the
  // statistic.
  SetStatRange();
}

bool SpinGame::DoTrial(RunHost& host) {
  (void)host;
  for (std::size_t i = 0; i < kSpinners; ++i) {
    result[i] = 0;
    sector[i] = 0;
    if (!IsSpinning(static_cast<int>(i))) continue;
    const Real a = kTwoPi * RandomReal(0, 1);
    // Finds the sector whose upper boundary lies above a. With boundaries 0, pi/2, pi, 2 pi, a
    // draw of 0.6 gives a = 1.2 pi and k = 2. Stopping at valueCount - 1 lets the last sector take
    // whatever remains, so rounding near 2 pi cannot run past the list.
    int k = 0;
    while (k < valueCount[i] - 1 && !(a < angles[i][static_cast<std::size_t>(k + 1)])) ++k;
    // The + 1 turns index 0..17 into value 1..18 and keeps 0 free to mean "not spinning".
    result[i] = values[i][static_cast<std::size_t>(k)] + 1;
    sector[i] = k;
  }
  if (statIndex <= 2) {
    trialValue = result[static_cast<std::size_t>(statIndex)];
  } else {
    // An idle spinner has result 0 and loses to any spinning one, so one loop serves the pairs and
    // the three-way case. Spinning results cannot tie, since a value has a single owner.
    winner = 0;
    for (int i = 1; i < kSpinners; ++i)
      if (result[static_cast<std::size_t>(i)] > result[static_cast<std::size_t>(winner)])
        winner = i;
    trialValue = winner;
  }
  if (showSteps) {
    // The pointers' draws follow the trial's, in the order L, M, R.
    for (std::size_t i = 0; i < kSpinners; ++i) {
      if (!result[i]) continue;
      const Real start = angles[i][static_cast<std::size_t>(sector[i])];
      const Real end = angles[i][static_cast<std::size_t>(sector[i] + 1)];
      // A fresh angle inside the chosen sector, kept off its edges, not the angle a that chose it.
      // It uses extra random numbers only when steps are shown.
      pointer[i] = start + (end - start) * RandomReal(0.1L, 0.8L);
      AddItem(kItemSpin, static_cast<int>(i), result[i], sector[i]);
    }
  }
  return true;
}

bool SpinGame::RecordValue() {
  // A value the base class refuses must leave the counters untouched.
  if (!TrialEngine::RecordValue()) return false;
  for (std::size_t i = 0; i < kSpinners; ++i) runCounters[i] += result[i];
  if (statIndex >= 3 && statIndex <= 5) {
    // The first spinner of pair 3, 4 or 5 is statIndex - 3, so this counter holds the first one's
    // wins.
    if (winner == statIndex - 3) runCounters[static_cast<std::size_t>(statIndex)] += 1;
  } else if (statIndex == 6) {
    // Counters 6..8 count the overall winner and 3..5 the pairwise wins, which can overlap.
    // Results 5, 9, 2 raise counter 7 (M largest) and counter 4 (M over R).
    runCounters[static_cast<std::size_t>(6 + winner)] += 1;
    if (result[0] > result[1]) runCounters[3] += 1;
    if (result[1] > result[2]) runCounters[4] += 1;
    if (result[2] > result[0]) runCounters[5] += 1;
  }
  return true;
}

Real SpinGame::CounterMean(int k) const {
  return trialCount > 0 ? runCounters[static_cast<std::size_t>(k)] / static_cast<Real>(trialCount)
                        : 0;
}

bool SpinGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  // Taken after the base call so that the cells belong to the row just added. Statistics 0..2 keep
  // the base cells unchanged.
  auto& cells = summaryRows.front().cells;
  if (statIndex >= 3 && statIndex <= 5) {
    const int j = statIndex - 3;
    cells[0] = CounterMean(statIndex);
    cells[1] = CounterMean(kFirst[j]);
    cells[2] = CounterMean(kSecond[j]);
    cells[3] = static_cast<Real>(trialCount);
  } else if (statIndex == 6) {
    for (int k = 0; k < 9; ++k) cells[static_cast<std::size_t>(k)] = CounterMean(k);
    cells[9] = static_cast<Real>(trialCount);
  }
  return true;
}

void SpinGame::Store(std::array<std::int32_t, 21>& intsB,
                     std::array<std::int32_t, 21>& intsC) const {
  for (std::size_t v = 0; v < kSpinValues; ++v) {
    intsB[v] = owners[v];
    intsC[v] = weights[v];
  }
  intsB[kSpinStatEntry] = statIndex;
}

void SpinGame::Restore(const std::array<std::int32_t, 21>& intsB,
                       const std::array<std::int32_t, 21>& intsC) {
  std::array<int, kSpinValues> o{}, w{};
  for (std::size_t v = 0; v < kSpinValues; ++v) {
    o[v] = intsB[v];
    w[v] = intsC[v];
  }
  const int stat = intsB[kSpinStatEntry];
  // -1 is available for no spinner, so it makes Rebuild choose a statistic; it must be set before
  // SetSpinners runs.
  statIndex = stat >= 0 && stat < kSpinStats ? stat : -1;
  SetSpinners(o, w);
  if (statIndex < 0) {  // no spinner has a value
    statIndex = 6;
    // The range was last set for -1, which counts as a value statistic; 6 needs 0..2 and its own
    // layout.
    SetStatRange();
  }
}

}  // namespace simcore
