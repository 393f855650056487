#pragma once
// Random permutations of 1..n (n 2..3000) and their cycles. Statistics: 0
// the number of cycles of length k (statParam[0]; fixed points for k = 1),
// 1 the number of cycles, 2 the longest cycle.
#include <cstdint>
#include <vector>

#include "simcore/engine.h"

namespace simcore {

inline constexpr int kMinPermSize = 2;
inline constexpr int kMaxPermSize = 3000;
inline constexpr int kDefaultPermSize = 365;

// Item of a shown permutation: a = Perm[i] + 1, b = 1 for a fixed point;
// a = 0 is the empty cell after the permutation.
inline constexpr ItemKind kItemPermValue = static_cast<ItemKind>(108);

// A uniformly random permutation of 0..n-1 into out (n entries) by
// selection without replacement: for i = 0..n-1, with m entries left in
// the work list 0..n-1, a = NextRandom() mod m (no draw when m <= 1), out[i]
// = list[a], and the list closes the gap.
void MakeRandomPermutation(std::int32_t* out, int n);
// Marks each cycle: marks[s] = its length at its first position s, -1 at
// its other positions; the number of cycles and the longest. False when
// perm is no permutation of 0..n-1.
bool DecomposeCycles(const std::int32_t* perm, std::int32_t* marks, int n, int* cycles,
                     int* longest);
// freq[0..n] cleared; each value v in 1..n of values[0..n-1] counts in
// freq[v] and freq[0]. Returns freq[0].
int CountPositives(const std::int32_t* values, std::int32_t* freq, int n);

class PermGame : public TrialEngine {
 public:
  PermGame();

  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  void SetStatRange() override;
  // WaitUntil with an awaited value outside 0..8: 6 (so long a wait is not
  // run); the engine's checks otherwise.
  int CheckBeforeRun() const override;
  int RunTrials(RunHost& host, bool& completed) override;

  // Edit > Parameters: 0, or 17 for n outside 2..3000.
  int SetParameters(long long n);
  // Cycles of length k (statistic 0's parameter): 0, or 17 outside 1..n.
  int SetCycleLength(long long k);
  // Do > Cycle lengths: true once a permutation was decomposed.
  bool HasCycleLengths() const { return longestCycle > 0; }
  // The frequency of each cycle length 1..LongestShown(): of the last
  // permutation after a single trial, summed over the run after several.
  const std::vector<std::int32_t>& CycleLengths() const;
  int LongestShown() const { return trialCount > 1 ? runLongest : longestCycle; }

  // The settings (int block B [0] n, [1] Copy it): n outside 2..3000 is
  // the default 365.
  static int RestoredSize(std::int32_t stored);

  int permSize = kDefaultPermSize;
  std::vector<std::int32_t> perm = std::vector<std::int32_t>(kMaxPermSize);
  std::vector<std::int32_t> cycleMarks = std::vector<std::int32_t>(kMaxPermSize);
  std::vector<std::int32_t> cycleFreq = std::vector<std::int32_t>(kMaxPermSize + 1);
  std::vector<std::int32_t> runCycleFreq = std::vector<std::int32_t>(kMaxPermSize + 1);
  int cycles = 0;
  int longestCycle = 0;
  int runLongest = 0;
};

}  // namespace simcore
