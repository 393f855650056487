/*
 * Draws a random permutation, splits it into cycles and reduces the result to one trial value.
 * Each trial keeps a fixed order: draw into perm, write the cycle lengths into cycleMarks, tally
 * those in cycleFreq, then pick the value statIndex asks for. The value range depends on permSize
 * and statParam[0], so both setters end in SetStatRange. A second tally adds up the cycle lengths
 * over a run of several trials.
 */
#include "simcore/permutation.h"

#include <algorithm>

#include "core/random.h"

namespace simcore {

void MakeRandomPermutation(std::int32_t* out, int n) {
  std::vector<std::int32_t> list(static_cast<std::size_t>(n) + 10);
  for (int i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = i;
  int m = n;
  // The first m entries of list are the values not yet used, in ascending order. With n = 3 and a
  // = 1, 0, 0 the list shrinks from 0 1 2 to 0 2 to 2, and out becomes 1 0 2.
  for (int i = 0; i < n; ++i, --m) {
    const int a = m > 1 ? RandomInt() % m : 0;
    out[i] = list[static_cast<std::size_t>(a)];
    std::copy(list.begin() + a + 1, list.begin() + m, list.begin() + a);
  }
}

bool DecomposeCycles(const std::int32_t* perm, std::int32_t* marks, int n, int* cycles,
                     int* longest) {
  std::fill(marks, marks + n, 0);
  *cycles = 0;
  *longest = 0;
  int done = 0;
  int s = 0;
  while (done < n) {
    while (s < n && marks[s] != 0) ++s;
    if (s >= n) return false;
    int length = 0;
    int p = s;
    do {
      // A chain that leaves 0..n-1, or meets a marked position before it is back at s, shows that
      // perm is no permutation.
      if (p < 0 || p >= n || length >= n || (length > 0 && marks[p] != 0)) return false;
      marks[p] = -1;
      ++length;
      p = perm[p];
    } while (p != s);
    // The length replaces the -1 the walk put at s, so 1 0 2 gives marks 2 -1 1.
    marks[s] = length;
    ++*cycles;
    *longest = std::max(*longest, length);
    done += length;
  }
  return true;
}

int CountPositives(const std::int32_t* values, std::int32_t* freq, int n) {
  std::fill(freq, freq + n + 1, 0);
  for (int i = 0; i < n; ++i) {
    const int v = values[i];
    // The -1 marks drop out here: marks 2 -1 1 give freq[1] = 1, freq[2] = 1 and freq[0] = 2, the
    // number of cycles.
    if (v > 0 && v <= n) {
      ++freq[v];
      ++freq[0];
    }
  }
  return freq[0];
}

PermGame::PermGame() {
  simKind = 4;
  statParam[0] = 1;
  statBound[0] = 0;
  valueAwaited = 3;
  SetStatRange();
}

void PermGame::SetStatRange() {
  const int n = permSize;
  if (valueAwaited > n) valueAwaited = 1;
  // At most n / k cycles of length k fit into n elements, 182 for n = 365 and k = 2, and there may
  // be none. The other statistics are at least 1.
  if (statIndex == 0)
    SetRange(0, n / std::max(statParam[0], 1));
  else
    SetRange(1, n);
}

int PermGame::CheckBeforeRun() const {
  if (trialMode == kWaitUntil && (valueAwaited < 0 || valueAwaited > 8)) return kCodeInconsistent;
  return TrialEngine::CheckBeforeRun();
}

int PermGame::SetParameters(long long n) {
  if (n < kMinPermSize || n > kMaxPermSize) return kCodeOutOfBounds;
  permSize = static_cast<int>(n);
  if (statParam[0] > permSize) statParam[0] = 1;
  SetStatRange();
  return 0;
}

int PermGame::SetCycleLength(long long k) {
  if (k < 1 || k > permSize) return kCodeOutOfBounds;
  statParam[0] = static_cast<int>(k);
  SetStatRange();
  return 0;
}

int PermGame::RestoredSize(std::int32_t stored) {
  return stored >= kMinPermSize && stored <= kMaxPermSize ? stored : kDefaultPermSize;
}

int PermGame::RunTrials(RunHost& host, bool& completed) {
  // DoTrial only adds to these, so they must be cleared before the engine starts the trials.
  std::fill(runCycleFreq.begin(), runCycleFreq.end(), 0);
  runLongest = 0;
  return TrialEngine::RunTrials(host, completed);
}

bool PermGame::DoTrial(RunHost& host) {
  (void)host;  // one permutation is at most 3000 draws
  const int n = permSize;
  MakeRandomPermutation(perm.data(), n);
  if (showSteps) {
    for (int i = 0; i < n; ++i)
      AddItem(kItemPermValue, perm[static_cast<std::size_t>(i)] + 1,
              perm[static_cast<std::size_t>(i)] == i ? 1 : 0);
    AddItem(kItemPermValue, 0);
  }
  if (!DecomposeCycles(perm.data(), cycleMarks.data(), n, &cycles, &longestCycle)) return false;
  CountPositives(cycleMarks.data(), cycleFreq.data(), n);
  const int k = std::clamp(statParam[0], 1, n);
  switch (statIndex) {
    case 0:
      trialValue = cycleFreq[static_cast<std::size_t>(k)];
      break;
    case 1:
      trialValue = cycleFreq[0];
      break;
    default:
      trialValue = longestCycle;
  }
  if (trialCount > 1) {
    for (int j = 1; j <= longestCycle; ++j)
      runCycleFreq[static_cast<std::size_t>(j)] += cycleFreq[static_cast<std::size_t>(j)];
    runLongest = std::max(runLongest, longestCycle);
  }
  return true;
}

const std::vector<std::int32_t>& PermGame::CycleLengths() const {
  return trialCount > 1 ? runCycleFreq : cycleFreq;
}

bool PermGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  summaryRows.front().cells[4] = permSize;
  return true;
}

}  // namespace simcore
