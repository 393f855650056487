#pragma once
// Rolling k dice of n faces (with replacement, optionally loaded) and
// dealing a hand of k cards from a deck of n (without replacement).
#include <vector>

#include "simcore/engine.h"

namespace simcore {

// The largest pool and the largest loaded die: a pool holds each face as
// often as its weight (1..10).
inline constexpr int kPoolCapacity = 250000;
inline constexpr int kMaxLoadedFaces = 25000;
inline constexpr int kMaxWeight = 10;
inline constexpr int kMaxDrawCount = 250000;

class ChooseGame : public TrialEngine {
 public:
  explicit ChooseGame(bool cards);

  bool DoTrial(RunHost& host) override;
  void BeginTrial() override {
    savedDrawCount_ = drawCount;
    if (trialMode == kWaitUntilAll) {
      detailSteps = 0;
      detailDice = drawCount;
    }
  }
  void EndTrial() override { drawCount = savedDrawCount_; }
  bool StopReached() override;
  void SetStatRange() override;
  int CheckBeforeRun() const override;
  bool AddSummaryRow() override;
  // Many plain rolls scored by their sum, low, high or range run in one
  // loop with the draws of DoTrial; everything else is the engine's run.
  int RunTrials(RunHost& host, bool& completed) override;

  // Whether statistic i can be chosen with the current n and k.
  bool StatAvailable(int i) const;
  // New n and k: 0, 17 (n < 2, k <= 0, or beyond the pool's capacity) or 6
  // (a hand larger than the deck); nothing changes on a code.
  int SetParameters(int n, int k);
  // Loaded on or off: 17 when a loaded die would have more than 25000 faces.
  int SetLoaded(bool on);
  // Weight of face f (0-based), 1..10.
  void SetWeight(int face, int weight);
  void BuildPool();

  bool cards;
  bool loaded = false;
  std::vector<int> weights;  // per face, 1..10, sized to n
  std::vector<int> pool;     // loaded dice: each face repeated by its weight

 private:
  int savedDrawCount_ = 0;
  std::vector<int> tally_;  // per value of the current trial
};

}  // namespace simcore
