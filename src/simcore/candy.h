#pragma once
// A scoop of candies drawn without replacement from a jar of six colours.
#include <array>

#include "simcore/engine.h"

namespace simcore {

inline constexpr int kCandyColours = 6;

class CandyGame : public TrialEngine {
 public:
  CandyGame();
  bool DoTrial(RunHost& host) override;
  bool RecordValue() override;
  bool AddSummaryRow() override;
  void SetStatRange() override;

  // New scoop size and jar: 0, or 17 (a negative count), 14 (a scoop of
  // 0 or less), 6 (a jar smaller than the scoop), 20 (a jar beyond
  // 2147483647 candies); the last failing check's code, nothing changed.
  int SetParameters(int scoop, const std::array<long long, kCandyColours>& jar);

  std::array<int, kCandyColours> jarCounts{600, 300, 900, 600, 300, 300};
  int jarTotal = 3000;
  std::array<int, kCandyColours> scoopCounts{};
};

}  // namespace simcore
