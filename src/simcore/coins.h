#pragma once
// Sequences of two-letter outcomes drawn as coins: the coin flips (k coins
// with probability p of the first letter), the binomial waits (for the
// r-th success, a run of r successes, a sequence; overlapping runs) and
// Penney-Ante.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simcore/engine.h"

namespace simcore {

// The most coins a trial of the coin window flips.
inline constexpr int kMaxCoins = 90000;
// The longest sequence a statistic looks for.
inline constexpr std::size_t kMaxSequenceLetters = 21;
// The longest word of Penney-Ante and of the binomial sequence wait.
inline constexpr std::size_t kMaxWordLetters = 12;
inline constexpr int kMaxPlayers = 7;
// A wait longer than this many Bernoulli trials stops unfinished.
inline constexpr long long kMaxWaitSteps = 2147483647LL;

enum RunLetter : int { kFirstLetter = 0, kSecondLetter = 1, kEitherLetter = 2 };

// The run-length tallies every coin window keeps: per trial and over a
// run, for runs of the first letter, of the second and of either. Each
// table holds every length up to the longest run (a trial of k coins
// cannot have a longer run than k).
class CoinGame : public TrialEngine {
 public:
  int RunTrials(RunHost& host, bool& completed) override;

  // The table the run-frequency window shows for letter (0, 1, 2): the
  // trial's after a single trial, the run's after several.
  const std::vector<std::int32_t>& RunLengths(int letter) const;
  int LongestRun(int letter) const;

  std::array<std::vector<std::int32_t>, 3> runLengthCounts;
  std::array<std::vector<std::int32_t>, 3> runLengthTotals;
  std::array<int, 3> longestRuns{};
  std::array<int, 3> longestRunTotals{};
  Real headProbability = 0.5L;

 protected:
  // A flip: true (first letter) when RandomReal(0, 1) < p.
  bool Flip() const { return RandomFlip(headProbability); }
  static bool RandomFlip(Real p);
  void CountRun(int letter, int length);
  // Folds the trial's tables into the run's (either = first + second).
  void CloseTrialRuns();
  void ClearTrialRuns();
};

class FlipGame : public CoinGame {
 public:
  FlipGame();
  bool DoTrial(RunHost& host) override;
  void SetStatRange() override;
  bool AddSummaryRow() override;
  int CheckBeforeRun() const override;
  // New p and k: 0, or 17 for k outside 2..90000 or p outside
  // [1e-13, 1 - 1e-13].
  int SetParameters(Real p, int k);

  std::string sequence1 = "HHT";
  std::string sequence2 = "THTH";
  int heads = 0;
  int headRuns = 0;
  int tailRuns = 0;

 private:
  void EndHeadRun(int length);
  std::vector<std::uint64_t> flipBits_;  // the trial's flips, bit i flip i (1 a head)
  long long runCount_ = 0;
  long long windowCount_ = 0;
  bool runEvent_ = false;
};

// Waits of Bernoulli trials (S success, F failure).
class BinWaitGame : public CoinGame {
 public:
  // kind 0: the r-th success; 1: a run of r successes; 2: the sequence.
  explicit BinWaitGame(int kind);
  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  // New p and the second field as typed (r, or the sequence): 0 or the
  // first code the checks find (2 empty, 6, 17). `code` is one the caller
  // found already (p's own): the checks that always apply may replace it,
  // and with any code nothing is stored.
  int SetParameters(Real p, const std::string& second, int code = 0);

  int waitKind;
  int target = 3;
  std::string sequence = "SSF";
};

// The waiting times between overlapping runs of r successes in one long
// sequence of Bernoulli trials.
class OverlapRunsGame : public CoinGame {
 public:
  OverlapRunsGame();
  bool DoTrial(RunHost& host) override;
  int RunTrials(RunHost& host, bool& completed) override;
  bool AddSummaryRow() override;
  // 0, 6 for r <= 0, 17 for p outside [1e-13, 1 - 1e-13] or r > 100.
  int SetParameters(Real p, int r);
  int target = 3;
};

class PenneyGame : public CoinGame {
 public:
  PenneyGame();
  bool DoTrial(RunHost& host) override;
  bool RecordValue() override;
  bool AddSummaryRow() override;
  // The players' words "HHT; THH": 0 with the list replaced and player 1
  // selected, or 6 (lengths differ, empty, another letter), 17 (longer
  // than 12 letters), 26 (a word twice). At most 7 words are read.
  int ParseWords(const std::string& text);
  // The average of the run as shown: OutcomeSum / wins for statistic 1
  // (0 without a win), else per trial.
  Real RunAverage() const;

  std::vector<std::string> words{"HHH", "THH"};
  int selectedPlayer = 0;
  int winner = -1;  // of the last game
  // The selected player's wins in the run.
  long long Wins() const { return static_cast<long long>(runCounters[0]); }
};

}  // namespace simcore
