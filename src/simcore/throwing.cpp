/*
 * Throws darts, pennies or needles and judges each throw as hit or miss. DoTrial draws a position,
 * reduces pennies and needles to one square, applies the matching hit rule and sets trialValue.
 * When steps are shown it also stores the throw, which PlaceOnGrid later maps to a window. Lengths
 * are kept as halves (halfSide, half needle), while the dialog fields and summary cells use full
 * sides and needle lengths.
 */
#include "simcore/throwing.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/random.h"

namespace simcore {
namespace {

constexpr Real kTiny = 1e-13L;
constexpr Real kTwoPi = 2 * Pi;
constexpr int kFieldHalf = (kThrowFieldLines - 1) / 2;

}  // namespace

bool DartHits(Real x, Real y, Real radius) {
  return x * x + y * y <= radius * radius;
}

bool PennyInside(Real x, Real y, Real radius, Real halfSide) {
  // Both comparisons are strict: with radius 1 and halfSide 1.5 the centre must lie less than 0.5
  // from the middle on each axis.
  return radius + std::fabs(x) < halfSide && radius + std::fabs(y) < halfSide;
}

bool NeedleCrosses(Real x, Real y, Real hx, Real hy, Real halfSide, int rules) {
  // The centre is already inside the square, so an end beyond halfSide means the needle passes a
  // rule. An end exactly on the rule does not count.
  if (std::fabs(x + hx) > halfSide || std::fabs(x - hx) > halfSide) return true;
  return rules == 2 && (std::fabs(y + hy) > halfSide || std::fabs(y - hy) > halfSide);
}

// Values already in the closed interval are unchanged, ends included; with halfSide 1.5, 4 becomes
// 1.
Real ReduceToSquare(Real v, Real halfSide) {
  // The field spans a bounded number of squares, so these loops are short.
  while (v > halfSide) v -= 2 * halfSide;
  while (v < -halfSide) v += 2 * halfSide;
  return v;
}

ThrowGame::ThrowGame(ThrowKind k, int r) : kind(k), rules(r == 2 ? 2 : 1) {
  simKind = 8 + static_cast<int>(k);
  if (kind == kNeedles) {
    halfSide = 1.0L;
    radius = 0.5L;
  }
  if (kind == kDarts) {
    trialMode = kSimple;
    trialCount = 1000;
    blitEachTrial = true;
  } else {
    trialMode = kWaitUntil;
  }
  valueAwaited = 1;
  SetStatRange();
  // Set again so that a success is awaited whatever SetStatRange leaves in the field.
  valueAwaited = 1;
  UpdateDensity();
}

// Exponent factor and peak height of the standard bivariate normal density with correlation rho.
// This needs |rho| < 1, or s is not positive; rho = 0 gives -0.5 and 1 / (2 pi).
void ThrowGame::UpdateDensity() {
  const Real s = 1 - rho * rho;
  densityB = -0.5L / s;
  densityC = 1 / (kTwoPi * std::sqrt(s));
}

void ThrowGame::SetNormal(bool on) {
  normal = on && kind == kDarts;
  UpdateDensity();
  // The second summary parameter switches between sigma and the side here, so old rows would mix
  // the two.
  ClearSummaryRows();
}

int ThrowGame::SetAim(Real x, Real y, Real left, Real right, Real bottom, Real top) {
  if (!(x >= left && x <= right && y >= bottom && y <= top)) return kCodeOutOfBounds;
  aimX = x;
  aimY = y;
  return 0;
}

Real ThrowGame::FirstField() const {
  return kind == kNeedles ? 2 * radius : radius;
}

Real ThrowGame::SecondField() const {
  return kind == kDarts && normal ? sigma : 2 * halfSide;
}

int ThrowGame::SetParameters(Real first, Real second) {
  // Written as negated comparisons so that NaN is refused too. All checks precede the assignments,
  // which keeps the old values on a code.
  if (!(first >= kTiny) || !(second >= kTiny)) return 14;
  // Needles are exempt because they may be longer than the spacing, and normal darts because their
  // second field is a deviation, not a side.
  const bool sideCheck = kind == kPennies || (kind == kDarts && !normal);
  if (sideCheck && second < 2 * first) return kCodeInconsistent;
  switch (kind) {
    case kDarts:
      radius = first;
      if (normal)
        sigma = second;
      else
        halfSide = second / 2;
      break;
    case kPennies:
      radius = first;
      halfSide = second / 2;
      break;
    case kNeedles:
      radius = first / 2;
      halfSide = second / 2;
      break;
  }
  return 0;
}

void ThrowGame::FieldCoordinate(Real& v, int& cell) const {
  // Draws over the whole field, then splits the point into a square and an offset. With halfSide
  // 1, t = 5.3 reduces to v = -0.7 and cell = lround(6 / 2) = 3.
  const Real t = RandomReal(-halfSide * kThrowFieldLines, halfSide * kThrowFieldLines);
  v = ReduceToSquare(t, halfSide);
  cell = static_cast<int>(std::lround((t - v) / (2 * halfSide)));
  // Rounding at the field's edge must not yield a square beyond -12..12, the range PlaceOnGrid
  // expects.
  if (cell < -kFieldHalf) cell = -kFieldHalf;
  if (cell > kFieldHalf) cell = kFieldHalf;
}

int ThrowGame::CheckBeforeRun() const {
  if (const int code = TrialEngine::CheckBeforeRun()) return code;
  if (trialMode == kSimple) return 0;
  const bool neverHit = kind == kPennies && radius >= halfSide;
  // The square's corner is sqrt(2) * halfSide from its centre, so a disc that long covers it;
  // halfSide 1 and radius 1.5 give 2.25 >= 2. A half needle that long has a component of at least
  // halfSide at any angle. Normal darts can land anywhere, and with rules 1 an upright needle can
  // still miss, so neither is included.
  const bool neverMiss =
      (kind == kDarts && !normal && radius * radius >= 2 * halfSide * halfSide) ||
      (kind == kNeedles && rules == 2 && radius * radius >= 2 * halfSide * halfSide);
  const bool awaitsBoth = trialMode == kWaitComplete || trialMode == kWaitLast;
  const bool awaitHit = awaitsBoth || valueAwaited == 1;
  const bool awaitMiss = awaitsBoth || valueAwaited == 0;
  return (awaitHit && neverHit) || (awaitMiss && neverMiss) ? 9 : 0;
}

bool ThrowGame::DoTrial(RunHost& host) {
  (void)host;  // one throw is quick; the engine polls after it
  if (trialMode != kSimple && stepCount > kMaxThrowsAWait) {
    // A wait this long could not be counted; it ends here, uncounted.
    stepCapReached = true;
    return false;
  }
  Real x = 0, y = 0, hx = 0, hy = 0;
  int cellX = 0, cellY = 0;
  bool success = false;
  switch (kind) {
    case kDarts:
      if (normal) {
        RandomNormalPair(rho, densityB, densityC, x, y);
        x = x * sigma + aimX;
        y = y * sigma + aimY;
      } else {
        // The first draw sets y and the second x; swapping them would change the throws a seed
        // replays.
        const Real u1 = RandomReal(0, 1);
        const Real u2 = RandomReal(0, 1);
        y = halfSide * (2 * u1 - 1);
        x = halfSide * (2 * u2 - 1);
      }
      success = DartHits(x, y, radius);
      break;
    case kPennies:
      FieldCoordinate(y, cellY);
      FieldCoordinate(x, cellX);
      success = PennyInside(x, y, radius, halfSide);
      break;
    case kNeedles: {
      // The angle is drawn before the centre, and y before x; this order is part of what a seed
      // replays.
      const Real theta = kTwoPi * RandomReal(0, 1);
      hx = radius * std::cos(theta);
      hy = radius * std::sin(theta);
      FieldCoordinate(y, cellY);
      FieldCoordinate(x, cellX);
      success = NeedleCrosses(x, y, hx, hy, halfSide, rules);
      break;
    }
  }
  trialValue = success ? 1 : 0;
  if (showSteps && throws.size() < kMaxShownThrows) {
    // The size before push_back is the index the new throw is about to get.
    AddItem(kItemThrow, static_cast<int>(throws.size()));
    Throw t;
    t.x = static_cast<double>(x);
    t.y = static_cast<double>(y);
    t.hx = static_cast<double>(hx);
    t.hy = static_cast<double>(hy);
    t.cellX = static_cast<std::int16_t>(cellX);
    t.cellY = static_cast<std::int16_t>(cellY);
    t.success = success;
    throws.push_back(t);
  }
  return true;
}

int ThrowGame::RunTrials(RunHost& host, bool& completed) {
  // Cleared per run, not per trial, so a run's throws accumulate and the item indices start at 0.
  throws.clear();
  return TrialEngine::RunTrials(host, completed);
}

void ThrowGame::PlaceOnGrid(const Throw& t, int linesX, int linesY, Real& x, Real& y) const {
  if (kind == kDarts) {
    x = t.x;
    y = t.y;
    return;
  }
  auto place = [this](int cell, int lines) {
    // At least one line, and few enough that j * lines stays within int.
    lines = std::clamp(lines, 1, 1000000);
    // Field square j of kThrowFieldLines onto window square j * lines /
    // kThrowFieldLines, centred on the origin.
    const int j = cell + kFieldHalf;
    // With 5 lines, cell 0 gives j = 12 and 12 * 5 / 25 - 2 = 0, the middle square; cells -12 and
    // 12 give -2 and 2, the outer ones.
    const int w = j * lines / kThrowFieldLines - (lines - 1) / 2;
    return 2 * halfSide * w;
  };
  x = place(t.cellX, linesX) + t.x;
  y = place(t.cellY, linesY) + t.y;
}

bool ThrowGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  auto& cells = summaryRows.front().cells;
  cells[4] = kind == kNeedles ? 2 * radius : radius;
  cells[5] = kind == kDarts && normal ? sigma : 2 * halfSide;
  return true;
}

}  // namespace simcore
