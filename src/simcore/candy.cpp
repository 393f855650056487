/*
 * Simulates scoops drawn one candy at a time and counts their colours. SetParameters checks and
 * stores the jar, DoTrial draws a scoop from a copy of it into scoopCounts, and RecordValue adds
 * those counts to the run's counters. AddSummaryRow turns the counters into averages per trial
 * when statistic 6 is chosen.
 */
#include "simcore/candy.h"

#include <climits>

#include "core/random.h"

namespace simcore {

CandyGame::CandyGame() {
  simKind = 3;
  drawCount = 70;
  SetStatRange();
}

void CandyGame::SetStatRange() {
  SetRange(0, drawCount);
}

int CandyGame::SetParameters(int scoop, const std::array<long long, kCandyColours>& jar) {
  long long total = 0;
  int code = 0;
  for (long long c : jar) {
    if (c < 0) code = kCodeOutOfBounds;
    total += c;
  }
  if (scoop <= 0) code = 14;
  // Each test may replace the code of the one before: a scoop of 0 from a jar totalling -1 ends as
  // kCodeInconsistent. Passing it also keeps `left` at 1 or more for every draw in DoTrial.
  if (total < scoop) code = kCodeInconsistent;
  if (code == 0) {
    for (long long c : jar)
      if (c > INT_MAX) code = kCodeTooLarge;
    if (total > INT_MAX) code = kCodeTooLarge;
  }
  if (code) return code;
  drawCount = scoop;
  for (int c = 0; c < kCandyColours; ++c)
    jarCounts[static_cast<std::size_t>(c)] = static_cast<int>(jar[static_cast<std::size_t>(c)]);
  jarTotal = static_cast<int>(total);
  SetStatRange();
  return 0;
}

bool CandyGame::DoTrial(RunHost& host) {
  scoopCounts.fill(0);
  std::array<int, kCandyColours> jar = jarCounts;
  int left = jarTotal;
  for (int scooped = 0; scooped < drawCount; ++scooped) {
    // r is a 1-based place among the candies left, and taking off each colour's count finds its
    // colour. With 600 and 300 in front, r = 700 becomes 100 and lands in the second colour.
    int r = RandomInt() % left + 1;
    int colour = 0;
    while (colour < kCandyColours - 1 && r > jar[static_cast<std::size_t>(colour)])
      r -= jar[static_cast<std::size_t>(colour++)];
    --jar[static_cast<std::size_t>(colour)];
    ++scoopCounts[static_cast<std::size_t>(colour)];
    --left;
    AddItem(kItemCandy, colour);
    if (host.KeyPressed()) return false;
  }
  AddItem(kItemCandy, -1);
  trialValue =
      statIndex < kCandyColours ? scoopCounts[static_cast<std::size_t>(statIndex)] : drawCount;
  return true;
}

bool CandyGame::RecordValue() {
  if (!TrialEngine::RecordValue()) return false;
  for (int c = 0; c < kCandyColours; ++c)
    runCounters[static_cast<std::size_t>(c)] += scoopCounts[static_cast<std::size_t>(c)];
  return true;
}

bool CandyGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  auto& cells = summaryRows.front().cells;
  const Real n = static_cast<Real>(trialCount);
  if (statIndex == 6) {
    for (int c = 0; c < kCandyColours; ++c)
      cells[static_cast<std::size_t>(c)] = runCounters[static_cast<std::size_t>(c)] / n;
    cells[6] = n;
    cells[7] = drawCount;
    for (int c = 0; c < kCandyColours; ++c)
      cells[static_cast<std::size_t>(8 + c)] = jarCounts[static_cast<std::size_t>(c)];
  } else {
    cells[4] = drawCount;
    cells[5] = jarTotal;
    cells[6] = jarCounts[static_cast<std::size_t>(statIndex)];
  }
  return true;
}

}  // namespace simcore
