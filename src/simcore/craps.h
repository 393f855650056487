#pragma once
// One game of craps per trial with two dice, and ten statistics of it.
#include <utility>
#include <vector>

#include "simcore/engine.h"

namespace simcore {

// The rolls a game keeps for its picture (the come-out roll and the point
// rolls); a longer game goes on but keeps no further rolls.
inline constexpr int kMaxRollRecord = 25010;

class CrapsGame : public TrialEngine {
 public:
  CrapsGame();
  bool DoTrial(RunHost& host) override;
  void SetStatRange() override;

  // The last game: its rolls (die 1, die 2), their number, and its end.
  std::vector<std::pair<int, int>> rolls;
  long long rollCount = 0;
  bool won = false;
  bool hard = false;

 private:
  // One whole game; false when a key stopped it.
  bool PlayGame(RunHost& host, int& point);
};

}  // namespace simcore
