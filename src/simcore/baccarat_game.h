#pragma once
// The trial engine of the baccarat window: a trial plays a whole shoe from
// the running generator.
#include <string>
#include <vector>

#include "cards/baccarat.h"
#include "cards/shoe.h"
#include "simcore/engine.h"

namespace simcore {

// The trial engine of the baccarat window. summaryLayout 1: a trial is a
// shoe and its value the shoe statistic; 0: the value is the coup statistic
// of the shoe's last coup.
class BaccaratGame : public TrialEngine {
 public:
  BaccaratGame();
  bool DoTrial(RunHost& host) override;
  void SetStatRange() override;
  bool AddSummaryRow() override;
  // The range follows the run's layout (coups or shoes) before each run.
  int RunTrials(RunHost& host, bool& completed) override;

  cards::BaccaratRules rules;
  cards::BaccaratStatChoice choice;
  std::vector<std::string> trackedSequences = cards::DefaultTrackedSequences();
  cards::Shoe shoeCards;
  // The last shoe played, its counts and last coup without the report
  // texts (the Table reports play their own shoes).
  cards::BaccaratShoe shoe;
  // The run, interval and streak sums of the shoes of the last shoe run
  // (cleared as such a run starts).
  cards::BaccaratRun runSums;
};

}  // namespace simcore
