/*
 * Plays games of craps and scores each by the chosen statistic. PlayGame rolls one game and leaves
 * its rolls, length and ending in members; DoTrial then reads those members to set trialValue, so
 * they describe the last game played. A statistic about some games only replays inside one trial
 * until a game qualifies.
 */
#include "simcore/craps.h"

#include "core/random.h"

namespace simcore {

CrapsGame::CrapsGame() {
  simKind = 6;
  SetStatRange();
}

void CrapsGame::SetStatRange() {
  if (statIndex == 5)
    SetRange(4, 10);
  else if (statIndex == 6 || statIndex == 8)
    SetRange(1, kMaxTrialSteps);
  else
    SetRange(0, 1);
}

bool CrapsGame::PlayGame(RunHost& host, int& point) {
  rolls.clear();
  hard = false;
  const int a = RandomInt() % 6 + 1;
  const int b = RandomInt() % 6 + 1;
  rolls.emplace_back(a, b);
  rollCount = 1;
  const int s = a + b;
  point = 0;
  if (s == 2 || s == 3 || s == 12) {
    won = false;
    return true;
  }
  if (s == 7 || s == 11) {
    won = true;
    return true;
  }
  point = s;
  for (;;) {
    if (host.KeyPressed()) return false;
    const int x = RandomInt() % 6 + 1;
    const int y = RandomInt() % 6 + 1;
    // A game that outgrows the record keeps rolling, and rollCount still counts those rolls.
    if (static_cast<int>(rolls.size()) < kMaxRollRecord) rolls.emplace_back(x, y);
    ++rollCount;
    // Overwritten on each point roll, so it describes the last one: 4 and 4 making an 8 leave it
    // true, 5 and 3 false.
    hard = x == y;
    if (x + y == point) {
      won = true;
      return true;
    }
    if (x + y == 7) {
      won = false;
      return true;
    }
  }
}

bool CrapsGame::DoTrial(RunHost& host) {
  for (;;) {
    int point = 0;
    if (!PlayGame(host, point)) return false;
    const int comeOut = rolls[0].first + rolls[0].second;
    // Statistics 5..9 count only the games they are about: the others are
    // played again within the same trial.
    if (statIndex >= 5 && point == 0) continue;
    if (statIndex == 8 && !won) continue;
    // The odd points, 5 and 9, cannot be made with two equal dice.
    if (statIndex == 9 && point % 2 == 1) continue;
    // The come-out roll is left out: 8, then 5, then 8 gives rollCount 3 and the value 2.
    const long long after = rollCount - 1;
    switch (statIndex) {
      case 0:
        trialValue = won;
        break;
      case 1:
        trialValue = !won;
        break;
      case 2:
        trialValue = comeOut == 7 || comeOut == 11;
        break;
      case 3:
        trialValue = comeOut == 2 || comeOut == 3 || comeOut == 12;
        break;
      case 4:
        trialValue = point != 0;
        break;
      case 5:
        trialValue = point;
        break;
      case 6:
      case 8:
        trialValue = after;
        break;
      case 7:
        trialValue = won;
        break;
      default:
        trialValue = won && hard;
    }
    break;
  }
  if (showSteps)
    for (std::size_t i = 0; i < rolls.size(); ++i)
      AddItem(kItemRoll, rolls[i].first, rolls[i].second, static_cast<int>(i));
  return true;
}

}  // namespace simcore
