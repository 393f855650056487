/*
 * Adds random terms, integer or real, until the sum reaches the target, and reports how many terms
 * that took. One flag, integerTerms, chooses the number type throughout, while the limits of both
 * modes are kept side by side and are stored and restored together. A shown trial also leaves its
 * terms and sum behind, from which the transcript is built.
 */
#include "simcore/randsum.h"

#include "core/numbers.h"
#include "core/random.h"

namespace simcore {

RandSumGame::RandSumGame(bool integers) : integerTerms(integers) {
  simKind = 13;
  manyCount = 1000;
  SetStatRange();
}

void RandSumGame::SetStatRange() {
  SetRange(1, kMaxStatValue);
}

int RandSumGame::SetIntParameters(long long target, long long largest) {
  // Both values are checked before either is assigned, so a refused pair leaves the old settings
  // intact. The upper bound keeps the casts to int exact.
  if (target < 2 || largest < 2 || target > 2147483647LL || largest > 2147483647LL)
    return kCodeOutOfBounds;
  intTarget = static_cast<int>(target);
  intMax = static_cast<int>(largest);
  return 0;
}

int RandSumGame::SetRealParameters(Real target, Real largest) {
  // Written as negated comparisons so that a NaN, which fails every comparison, is refused too.
  if (!(target >= 0.001L) || !(largest >= 0.001L)) return kCodeOutOfBounds;
  realTarget = target;
  realMax = largest;
  return 0;
}

int RandSumGame::RunTrials(RunHost& host, bool& completed) {
  // DoTrial clears the terms only when it shows steps, so without this a run that shows none would
  // keep the terms of an earlier one.
  terms.clear();
  return TrialEngine::RunTrials(host, completed);
}

bool RandSumGame::DoTrial(RunHost& host) {
  if (showSteps) terms.clear();
  long long count = 0;
  // Wider than the int target, since the last term can carry the sum past the int range: a target
  // of 2147483647 may be overshot by almost intMax.
  long long intSum = 0;
  Real realSum = 0;
  for (;;) {
    if (integerTerms ? intSum >= intTarget : realSum >= realTarget) break;
    // A sum needing more terms than the histogram counts cannot be
    // recorded: stop there and let the recording report it.
    if (count > kMaxStatValue) break;
    ++count;
    Real term = 0;
    if (integerTerms) {
      const int t = intMax > 0 ? RandomInt() % intMax + 1 : 1;
      intSum += t;
      term = t;
    } else {
      term = RandomReal(0, 1) * realMax;
      realSum += term;
    }
    if (showSteps && terms.size() < kMaxShownTerms) {
      // The size before the push is the index the new term is about to get, so item and term stay
      // paired.
      AddItem(kItemTerm, static_cast<int>(terms.size()));
      terms.push_back(term);
    }
    // The key is polled only while the sum is still short, so a key press cannot discard a trial
    // whose last term has just reached the target.
    const bool reached = integerTerms ? intSum >= intTarget : realSum >= realTarget;
    if (!reached && host.KeyPressed()) return false;
  }
  sum = integerTerms ? static_cast<Real>(intSum) : realSum;
  trialValue = count;
  AddItem(kItemTerm, -1);
  return true;
}

std::string RandSumGame::NumberText(Real v, int decimals) const {
  if (integerTerms) return std::to_string(static_cast<long long>(v));
  return FormatFixed(v, 0, decimals);
}

int RandSumGame::TermWidth(int decimals) const {
  // An integer target of 100 gives 3 + 2 = 5 characters.
  return static_cast<int>(NumberText(Target(), decimals).size()) + 2;
}

std::string RandSumGame::Transcript(int decimals) const {
  constexpr std::size_t kLimit = 64000, kRoom = 50;
  const int width = TermWidth(decimals);
  std::string out;
  auto add = [&](std::string text) {
    if (out.size() + kRoom > kLimit) return;
    // Padded, never cut: a term or sum can be wider than the target.
    if (static_cast<int>(text.size()) < width)
      text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    out += text;
    out += "\r\n";
  };
  for (Real t : terms) add(NumberText(t, decimals));
  // The rule is exactly as wide as the padded terms. It and the sum pass through the same room
  // check, so a transcript that is already full ends without them.
  add(std::string(static_cast<std::size_t>(width), '-'));
  add(NumberText(sum, decimals));
  return out;
}

bool RandSumGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  auto& cells = summaryRows.front().cells;
  cells[4] = Target();
  cells[5] = Largest();
  return true;
}

void RandSumGame::Store(std::array<std::int32_t, 21>& intsB, std::array<Real, 21>& realsB,
                        int decimals, bool copyIt) const {
  intsB[0] = intTarget;
  intsB[1] = intMax;
  intsB[2] = decimals;
  intsB[3] = copyIt ? 1 : 0;
  realsB[0] = realTarget;
  realsB[1] = realMax;
}

void RandSumGame::Restore(const std::array<std::int32_t, 21>& intsB,
                          const std::array<Real, 21>& realsB, int& decimals, bool& copyIt) {
  // Target and largest term are taken over as a pair: if one is out of range, both keep their
  // present values.
  if (intsB[0] >= 2 && intsB[1] >= 2) {
    intTarget = intsB[0];
    intMax = intsB[1];
  }
  if (realsB[0] >= 0.001L && realsB[1] >= 0.001L && realsB[0] < 1e300L && realsB[1] < 1e300L) {
    realTarget = realsB[0];
    realMax = realsB[1];
  }
  // An out-of-range number of decimals leaves the caller's value untouched.
  if (intsB[2] >= 0 && intsB[2] <= 18) decimals = intsB[2];
  copyIt = intsB[3] != 0;
}

}  // namespace simcore
