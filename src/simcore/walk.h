#pragma once
// A walk of n steps of +-1 from 0, each step up with probability p
// (u < p). Statistics: 0 the final position, 1 the minimum, 2 the maximum
// (the start counts), 3 the times ahead (steps ending above 0), 4 the
// returns to 0. Statistics 0 and 1 can be negative: they are counted at
// kStatOffset in the histogram.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simcore/engine.h"

namespace simcore {

inline constexpr int kMaxWalkSteps = 90000;
inline constexpr int kDefaultWalkSteps = 100;
inline constexpr int kDefaultWalkDelay = 400;

// The view a single walk fits (View > Fit walk) and its tick intervals.
struct WalkView {
  Real left = 0, right = 0, bottom = 0, top = 0;
  int xTick = 1;
  int yTick = 1;
};
WalkView FitWalkView(int n, int low, int high);

// The settings entries of the walk window: int block B [0] n, [1] Copy it,
// [2] Fit walk, [3] the animation delay (ms); real block B [0] p.
struct WalkSettings {
  Real stepProb = 0.5L;
  int walkSteps = kDefaultWalkSteps;
  bool copyIt = false;
  bool fitWalk = true;
  int delay = kDefaultWalkDelay;

  void Store(std::array<std::int32_t, 21>& intsB, std::array<Real, 21>& realsB) const;
  // Every entry that Store writes is read back; a value the window could
  // not have stored gets its default (n outside 1..90000 becomes 100, p
  // outside [0, 1] 0.5, a delay outside 10..100000 400).
  void Restore(const std::array<std::int32_t, 21>& intsB, const std::array<Real, 21>& realsB);
};

class WalkGame : public TrialEngine {
 public:
  WalkGame();

  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  // The range of the selected statistic; sets the histogram offset.
  void SetStatRange() override;

  // Edit > Parameters, p already evaluated: 0, or 17 for n outside
  // 1..90000 or p outside [1e-13, 1 - 1e-13]; nothing changes on a code.
  int SetParameters(Real p, long long n);
  // The first and last index of the walk a view from xMin to xMax shows
  // (first > last when none).
  void VisibleRange(Real xMin, Real xMax, int& first, int& last) const;
  // The positions 1..n each preceded by CR LF, while 20 characters of the
  // text window's 64000 stay spare.
  std::string Transcript() const;

  Real stepProb = 0.5L;
  int walkSteps = kDefaultWalkSteps;
  // Positions after 0..n steps: always at least n + 1 entries when a walk
  // is made, whatever the run mode.
  std::vector<std::int32_t> positions = std::vector<std::int32_t>(kDefaultWalkSteps + 1);
  int walkMin = 0, walkMax = 0, timesAhead = 0, returns = 0;
};

}  // namespace simcore
