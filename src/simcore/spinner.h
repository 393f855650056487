#pragma once
// Three spinners L, M, R sharing the values 1..18: each value belongs to
// at most one spinner and has a weight 1..100; a spinner lands on one of
// its values with probability proportional to the weight. Statistics: 0..2
// the value of L, M, R; 3 L against M, 4 M against R, 5 R against L (the
// trial value is the index 0 L, 1 M, 2 R of the larger); 6 all three spin
// (the index of the largest).
#include <array>
#include <cstdint>

#include "simcore/engine.h"

namespace simcore {

inline constexpr int kSpinValues = 18;
inline constexpr int kSpinners = 3;
inline constexpr int kSpinNone = 3;
inline constexpr int kSpinStats = 7;

// Item of a shown trial, one per spinning spinner: a = the spinner, b = its
// value (1..18), c = its sector; the pointer angle is SpinGame::pointer[a].
inline constexpr ItemKind kItemSpin = static_cast<ItemKind>(102);

// Settings entries of the spinner window: int block B [0..17] the owners,
// int block C [0..17] the weights, int block B [18] the selected statistic
// (a free entry: int block A [1] is the series-colour count).
inline constexpr int kSpinStatEntry = 18;

class SpinGame : public TrialEngine {
 public:
  // Every value unowned with weight 1, then 3..5 random values to L, M and
  // R in turn (the generator's draws), and the lists built.
  SpinGame();

  bool DoTrial(RunHost& host) override;
  bool RecordValue() override;
  bool AddSummaryRow() override;
  // The range of the selected statistic (1..18 or 0..2); trialCount 1.
  void SetStatRange() override;

  // The values' lists and sector angles from owners and weights; an
  // unavailable statistic becomes the first available of 0, 1, 2.
  void Rebuild();
  bool StatAvailable(int i) const;
  // Spinner i takes part in the selected statistic.
  bool IsSpinning(int i) const;
  // The dialog's "keep changes": owners 0..3 and weights 1..100 (others
  // are brought into range), then Rebuild.
  void SetSpinners(const std::array<int, kSpinValues>& owners,
                   const std::array<int, kSpinValues>& weights);
  // The per-run mean c[k] / trials of the run counters.
  Real CounterMean(int k) const;

  void Store(std::array<std::int32_t, 21>& intsB, std::array<std::int32_t, 21>& intsC) const;
  // Owners above 2 (or negative) are none, weights outside 1..100 become 1,
  // a statistic outside 0..6 or not available is replaced as by Rebuild.
  void Restore(const std::array<std::int32_t, 21>& intsB,
               const std::array<std::int32_t, 21>& intsC);

  std::array<int, kSpinValues> owners{};
  std::array<int, kSpinValues> weights{};
  std::array<int, kSpinners> valueCount{};
  std::array<std::array<int, kSpinValues>, kSpinners> values{};  // value indices 0..17
  // Sector boundaries: angles[i][k] = 2 pi (weights of the first k values)
  // / total, k = 0..valueCount[i].
  std::array<std::array<Real, kSpinValues + 1>, kSpinners> angles{};
  std::array<int, kSpinners> result{};  // value 1..18, 0 when not spinning
  std::array<int, kSpinners> sector{};
  std::array<Real, kSpinners> pointer{};  // pointer angles of a shown trial
  int winner = 0;                         // of the last trial, statistics 3..6
};

}  // namespace simcore
