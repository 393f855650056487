#pragma once
// Gambler's ruin: one trial is one series of games, each won with
// probability p (u < p for u = RandomReal(0, 1)) and then paying
// winAmount, else costing |lossAmount|, until the gambler cannot pay a
// loss, the opponent cannot pay a win (unless a banker) or the gambler
// holds both stakes. Statistics: 0 games, 1 games of a series the gambler
// ends with money (others are played again within the trial), 2 games of
// a series ending broke, 3 the final fortune (winnings).
#include <cstdint>
#include <vector>

#include "simcore/engine.h"

namespace simcore {

// Item of a shown series: a = 1 won, 0 lost, one per logged game.
inline constexpr ItemKind kItemGame = static_cast<ItemKind>(101);
// Games of a series kept for the picture; later games still count.
inline constexpr int kMaxLoggedGames = 75000;
inline constexpr int kMaxRuinStake = 90000;

class RuinGame : public TrialEngine {
 public:
  RuinGame();

  bool DoTrial(RunHost& host) override;
  bool RecordValue() override;
  bool AddSummaryRow() override;
  void SetStatRange() override;
  // 6 when the selected statistic's series can never happen with these
  // parameters (p = 1 and "games in loss", p = 0 and "games in win" when
  // the stake is spent exactly, or a loss that never lands on 0): such a
  // trial would never end.
  int CheckBeforeRun() const override;

  // Edit > Parameters, the probability already evaluated: 0, or the first
  // failing check's code: 17 p outside [0, 1] or stake outside 1..90000; 6
  // opponent's stake outside 1..90000, win <= 0 or loss >= 0; 9 a stake
  // below |loss|, or (no banker) an opponent's stake below the win.
  int SetParameters(Real p, long long stake, long long opponentStake, long long win, long long loss,
                    bool banker);
  // Stat > Max games: on with limit > 0 selects statistic 3 (the only one
  // available then); a limit <= 0 turns the limit off.
  void SetMaxGames(bool on, long long limit);
  bool StatAvailable(int i) const { return !maxGamesOn || i == 3; }
  // Columns of the summary rows: 10 with the game limit, else 9.
  int SummaryColumns() const { return maxGamesOn ? 10 : 9; }
  // The mean shown for the run: per accepted series for statistics 1 and 2.
  Real RunAverage() const;

  Real winProb = 0.5L;
  int stake = 8;
  int opponentStake = 3;
  int winAmount = 1;
  int lossAmount = -1;
  bool banker = false;
  bool maxGamesOn = false;
  int maxGamesLimit = 200;

  // The last series.
  long long games = 0;
  long long fortune = 8;
  std::vector<std::uint8_t> gameLog;  // 1 won, 0 lost; at most kMaxLoggedGames

 private:
  // One series; false when a key ended it.
  bool PlaySeries(RunHost& host);
  bool Accepted() const;
};

}  // namespace simcore
