/*
 * Plays series of win-or-lose games from a starting stake until the player holds the total, cannot
 * cover a loss, faces an opponent who cannot pay, or hits the game limit. A trial repeats whole
 * series until one ends the way statIndex demands, and its value is the number of games or, for
 * statistic 3, the final fortune. CheckBeforeRun must come first, since it refuses settings under
 * which that repetition could never end. Averages for statistics 1 and 2 use their own counter.
 */
#include "simcore/ruin.h"

#include <algorithm>

#include "core/random.h"

namespace simcore {

RuinGame::RuinGame() {
  simKind = 11;
  manyCount = 1000;
  SetStatRange();
}

void RuinGame::SetStatRange() {
  const long long total = static_cast<long long>(stake) + opponentStake;
  // A game starts only below the total, so one win cannot lift the fortune beyond total +
  // winAmount.
  if (statIndex == 3)
    SetRange(0, static_cast<int>(std::min<long long>(total + winAmount, kMaxStatValue)));
  else
    SetRange(1, kMaxTrialSteps);
}

int RuinGame::SetParameters(Real p, long long s, long long o, long long win, long long loss,
                            bool bank) {
  // The negated form also refuses a NaN. All checks come before the first assignment, so a refused
  // call changes nothing.
  if (!(p >= 0 && p <= 1)) return kCodeOutOfBounds;
  if (s < 1 || s > kMaxRuinStake) return kCodeOutOfBounds;
  if (o < 1 || o > kMaxRuinStake) return kCodeInconsistent;
  if (win <= 0 || win > 2147483647LL) return kCodeInconsistent;
  if (loss >= 0 || loss < -2147483647LL) return kCodeInconsistent;
  // The stake must cover one loss and, without a banker, the opponent one win; otherwise the
  // series would end before its first game.
  if (s < -loss) return 9;
  if (!bank && o < win) return 9;
  winProb = p;
  stake = static_cast<int>(s);
  opponentStake = static_cast<int>(o);
  winAmount = static_cast<int>(win);
  lossAmount = static_cast<int>(loss);
  banker = bank;
  SetStatRange();
  return 0;
}

void RuinGame::SetMaxGames(bool on, long long limit) {
  // A limit of zero or less counts as off. Switching the limit on forces statistic 3, which
  // accepts any ending; switching it off leaves the statistic as it is.
  maxGamesOn = on && limit > 0;
  if (maxGamesOn) {
    maxGamesLimit = static_cast<int>(std::min<long long>(limit, 2147483647LL));
    statIndex = 3;
    SetStatRange();
  }
}

bool RuinGame::PlaySeries(RunHost& host) {
  games = 0;
  fortune = stake;
  const long long total = static_cast<long long>(stake) + opponentStake;
  const long long loss = -static_cast<long long>(lossAmount);
  if (showSteps) gameLog.clear();
  while (fortune < total) {
    // Stopping here keeps the fortune from going negative. With a loss of 3 and a fortune of 1 the
    // series ends with 1 left, which statistic 1 accepts and statistic 2 does not.
    if (loss > fortune) break;
    if (!banker && total < fortune + winAmount) break;
    if (maxGamesOn && games >= maxGamesLimit) break;
    const bool won = RandomReal(0, 1) < winProb;
    fortune += won ? winAmount : lossAmount;
    ++games;
    if (showSteps && gameLog.size() < static_cast<std::size_t>(kMaxLoggedGames))
      gameLog.push_back(won ? 1 : 0);
    if (host.KeyPressed()) return false;
  }
  return true;
}

bool RuinGame::Accepted() const {
  if (statIndex == 1) return fortune > 0;
  if (statIndex == 2) return fortune <= 0;
  return true;
}

bool RuinGame::DoTrial(RunHost& host) {
  // Rejected series leave no trace in the result: PlaySeries resets games and fortune and, when
  // steps are shown, the log.
  do {
    if (!PlaySeries(host)) return false;
  } while (!Accepted());
  trialValue = statIndex == 3 ? fortune : games;
  if (showSteps)
    for (std::uint8_t g : gameLog) AddItem(kItemGame, g);
  return true;
}

int RuinGame::CheckBeforeRun() const {
  if (const int code = TrialEngine::CheckBeforeRun()) return code;
  if (maxGamesOn || (statIndex != 1 && statIndex != 2)) return 0;
  // Which final fortunes can a series reach? The fortunes a series passes
  // through lie in 0 .. total + win; walk them from the stake.
  const long long total = static_cast<long long>(stake) + opponentStake;
  const long long loss = -static_cast<long long>(lossAmount);
  const bool canWin = winProb > 0;
  const bool canLose = winProb < 1;
  // One flag per fortune from 0 to the total, so each is queued at most once and the walk ends.
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(total) + 1, 0);
  std::vector<long long> todo{stake};
  seen[static_cast<std::size_t>(stake)] = 1;
  while (!todo.empty()) {
    const long long f = todo.back();
    todo.pop_back();
    const bool ends = f >= total || loss > f || (!banker && total < f + winAmount);
    // A single reachable ending of the wanted kind is enough. With stakes 3 and 3, win 2 and loss
    // 2, the fortune stays odd below the total and never reaches 0, so statistic 2 is refused.
    if (ends) {
      if ((statIndex == 1 && f > 0) || (statIndex == 2 && f <= 0)) return 0;
      continue;
    }
    // -1 marks an outcome the probability rules out. A real loss cannot produce it, because
    // fortunes below the loss have already ended above.
    for (const long long next : {canWin ? f + winAmount : -1, canLose ? f - loss : -1}) {
      if (next < 0) continue;
      // Any fortune at or above the total ends the series with money.
      const long long key = std::min(next, total);
      if (!seen[static_cast<std::size_t>(key)]) {
        seen[static_cast<std::size_t>(key)] = 1;
        todo.push_back(key);
      }
    }
  }
  return kCodeInconsistent;
}

bool RuinGame::RecordValue() {
  if (!TrialEngine::RecordValue()) return false;
  if ((statIndex == 1 || statIndex == 2) && trialValue > 0) runCounters[0] += 1;
  return true;
}

Real RuinGame::RunAverage() const {
  // The counter is tested for zero before it divides; without it the average falls back to the
  // number of trials.
  if ((statIndex == 1 || statIndex == 2) && runCounters[0] > 0)
    return histogram.sum / runCounters[0];
  return trialCount > 0 ? histogram.sum / static_cast<Real>(trialCount) : 0;
}

bool RuinGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  auto& cells = summaryRows.front().cells;
  // The engine has just put its row at the front; for statistics 1 and 2 its cells 0 and 3 are
  // replaced by values based on the counter.
  if ((statIndex == 1 || statIndex == 2) && runCounters[0] > 0) {
    cells[0] = histogram.sum / runCounters[0];
    cells[3] = runCounters[0];
  }
  cells[4] = stake;
  cells[5] = static_cast<Real>(stake) + opponentStake;
  cells[6] = winProb;
  cells[7] = winAmount;
  cells[8] = lossAmount;
  cells[9] = maxGamesOn ? maxGamesLimit : 2147483647;
  return true;
}

}  // namespace simcore
