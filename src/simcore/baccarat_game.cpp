#include "simcore/baccarat_game.h"

namespace simcore {

namespace {
// A shoe has at most 156 coups: a shoe statistic never exceeds the cards
// of the largest shoe.
constexpr int kMaxShoeValue = cards::kMaxShoeCards;
}  // namespace

BaccaratGame::BaccaratGame() {
  simKind = 22;
  manyCount = 1000;
  SetStatRange();
}

void BaccaratGame::SetStatRange() {
  // Banker wins minus player wins (statistic 39) can be negative.
  const bool signedStat = statIndex == 39;
  histogram.offset = signedStat ? kStatOffset : 0;
  const int high = summaryLayout == 1 ? kMaxShoeValue : (statIndex == 36 ? 6 : 1);
  SetRange(signedStat ? -high : 0, high);
}

bool BaccaratGame::DoTrial(RunHost& host) {
  (void)host;
  cards::ShuffleDecks(rules.decks, shoeCards);
  // The window shows no report texts of its shoes: they are not written.
  cards::PlayBaccaratShoe(shoeCards, rules, trackedSequences, shoe, false);
  if (summaryLayout == 1) {
    trialValue = cards::ShoeStatistic(statIndex, shoe, choice);
    runSums.Add(shoe);
  } else
    trialValue = shoe.coups.empty() ? 0 : cards::CoupStatistic(statIndex, shoe.coups.back());
  // The drawing shows the recorded shoe: one item per coup, its letter.
  if (summaryLayout == 1)
    for (const char c : shoe.withTies) AddItem(kItemValue, c);
  else
    AddItem(kItemValue, shoe.coups.empty() ? 0 : shoe.coups.back().Letter());
  return true;
}

int BaccaratGame::RunTrials(RunHost& host, bool& completed) {
  SetStatRange();
  if (summaryLayout == 1) runSums = cards::BaccaratRun{};
  return TrialEngine::RunTrials(host, completed);
}

bool BaccaratGame::AddSummaryRow() {
  if (!TrialEngine::AddSummaryRow()) return false;
  summaryRows.front().cells[4] = rules.decks;
  summaryRows.front().cells[5] = rules.shuffleMarker;
  return true;
}

}  // namespace simcore
