/*
 * Simulates a random walk and works out how to frame it for display. SetParameters fixes the step
 * count and probability, DoTrial fills positions together with the walk's statistics, and
 * VisibleRange and Transcript serve the finished walk to a view. SetStatRange must follow a change
 * of walkSteps or statIndex, because the histogram's range and offset derive from both.
 */
#include "simcore/walk.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"

namespace simcore {
namespace {

constexpr Real kTiny = 1e-13L;

bool ProbabilityOk(Real p) {
  return p >= kTiny && p + kTiny <= 1;
}

// The smallest multiple g of unit with floor(span / g) <= target.
int TickStep(int span, int unit, int target) {
  // Whole multiples of unit are tried in turn: span 250, unit 10 and target 20 give 25 ticks, too
  // many, then 12, so the step is 20.
  int g = unit;
  while (span / g > target) g += unit;
  return g;
}

}  // namespace

WalkView FitWalkView(int n, int low, int high) {
  WalkView v;
  const Real r = static_cast<Real>(high) - low;
  // The margins scale with the data: n = 100 between -10 and 10 gives x from -5 to 103 and y from
  // -10.8 to 10.8.
  v.left = -0.05L * n;
  v.right = 1.03L * n;
  v.bottom = low - 0.04L * r;
  v.top = high + 0.04L * r;
  const int target = n > 999 ? 15 : 20;
  const int unit = n < 100 ? 5 : n < 1000 ? 10 : 50;
  v.xTick = n < target + 1 ? 1 : TickStep(n, unit, target);
  const int span = high - low;
  v.yTick = span <= 15 ? 1 : TickStep(span, 5, 15);
  return v;
}

void WalkSettings::Store(std::array<std::int32_t, 21>& intsB, std::array<Real, 21>& realsB) const {
  intsB[0] = walkSteps;
  intsB[1] = copyIt ? 1 : 0;
  intsB[2] = fitWalk ? 1 : 0;
  intsB[3] = delay;
  realsB[0] = stepProb;
}

void WalkSettings::Restore(const std::array<std::int32_t, 21>& intsB,
                           const std::array<Real, 21>& realsB) {
  stepProb = realsB[0] >= 0 && realsB[0] <= 1 ? realsB[0] : 0.5L;
  walkSteps = intsB[0] >= 1 && intsB[0] <= kMaxWalkSteps ? intsB[0] : kDefaultWalkSteps;
  copyIt = intsB[1] != 0;
  fitWalk = intsB[2] != 0;
  delay = intsB[3] >= 10 && intsB[3] <= 100000 ? intsB[3] : kDefaultWalkDelay;
}

WalkGame::WalkGame() {
  simKind = 5;
  manyCount = 1000;
  SetStatRange();
}

void WalkGame::SetStatRange() {
  const int n = walkSteps;
  histogram.offset = statIndex <= 1 ? kStatOffset : 0;
  switch (statIndex) {
    case 0:
      SetRange(-n, n);
      break;
    case 1:
      SetRange(-n, 0);
      break;
    case 4:
      // A return needs an even number of steps, so 101 steps allow at most 50.
      SetRange(0, n / 2);
      break;
    default:
      SetRange(0, n);
  }
}

int WalkGame::SetParameters(Real p, long long n) {
  // n is still a long long here, so a huge value is refused before the narrowing cast.
  if (n <= 0 || n > kMaxWalkSteps || !ProbabilityOk(p)) return kCodeOutOfBounds;
  stepProb = p;
  walkSteps = static_cast<int>(n);
  trialCount = 1;
  SetStatRange();
  return 0;
}

bool WalkGame::DoTrial(RunHost& host) {
  (void)host;  // a walk is at most 90000 draws
  const int n = walkSteps;
  // The vector only grows; after a shorter walk, entries beyond n are left from an earlier one.
  if (positions.size() < static_cast<std::size_t>(n) + 1)
    positions.resize(static_cast<std::size_t>(n) + 1);
  positions[0] = 0;
  // The start counts: steps +1, -1, -1, +1 give minimum -1, maximum 1, timesAhead 1 and returns 2.
  walkMin = walkMax = timesAhead = returns = 0;
  int at = 0;
  for (int i = 1; i <= n; ++i) {
    at += RandomReal(0, 1) < stepProb ? 1 : -1;
    positions[static_cast<std::size_t>(i)] = at;
    walkMin = std::min(walkMin, at);
    walkMax = std::max(walkMax, at);
    if (at == 0) ++returns;
    if (at > 0) ++timesAhead;
  }
  switch (statIndex) {
    case 0:
      trialValue = at;
      break;
    case 1:
      trialValue = walkMin;
      break;
    case 2:
      trialValue = walkMax;
      break;
    case 3:
      trialValue = timesAhead;
      break;
    default:
      trialValue = returns;
  }
  return true;
}

void WalkGame::VisibleRange(Real xMin, Real xMax, int& first, int& last) const {
  const Real lo = std::max<Real>(xMin, 0);
  const Real hi = std::min<Real>(xMax + 1, walkSteps);
  first = lo > walkSteps ? walkSteps + 1 : static_cast<int>(std::trunc(lo));
  // Truncation goes toward 0, so -0.5 would become index 0; the test makes the range empty
  // instead.
  last = hi < 0 ? -1 : static_cast<int>(std::trunc(hi));
}

std::string WalkGame::Transcript() const {
  constexpr std::size_t kLimit = 64000, kSpare = 20;
  std::string s;
  for (int i = 1; i <= walkSteps && static_cast<std::size_t>(i) < positions.size(); ++i) {
    const std::string item = "\r\n" + std::to_string(positions[static_cast<std::size_t>(i)]);
    // Stops before an item that would not fit, so no number is cut in half.
    if (s.size() + item.size() + kSpare > kLimit) break;
    s += item;
  }
  return s;
}

bool WalkGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  auto& cells = summaryRows.front().cells;
  cells[4] = walkSteps;
  cells[5] = stepProb;
  return true;
}

}  // namespace simcore
