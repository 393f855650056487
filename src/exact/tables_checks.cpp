/*
 * Decides whether the numbers typed for a distribution can be turned into a table, before any
 * table is built. Each check is a pure function of its arguments and hands back a message code, so
 * a refusal has nothing to undo. Lower limits are written as !(x >= limit) so that a NaN, for
 * which every comparison is false, is refused too. Size limits are tested on the unrounded value,
 * ahead of RoundToInt.
 */
#include <cmath>
#include <cstdint>
#include <string>

#include "core/numbers.h"
#include "exact/tables.h"

namespace exact {

namespace {
constexpr Real kIntMax = 2147483647.0L;
}  // namespace

// --- Parameters dialogs ----------------------------------------------------------

MsgCode CheckBinomial(Real p, Real n) {
  if (n > kIntMax) return msg::TooLarge;
  if (!(n >= 1)) return msg::PositiveValue;
  if (!(p >= kTailCut)) return msg::PositiveValue;
  if (p + kTailCut > 1) return msg::OutOfBounds;
  const Real rn = RoundToInt(n);
  // The standard deviation is at most sqrt(n)/2, so this keeps the mean plus at least four
  // deviations within int.
  if (p * rn + 2 * std::sqrt(rn) > kIntMax) return msg::OutOfBounds;
  return msg::Ok;
}

MsgCode CheckWaiting(int mode, Real p, Real r) {
  if (!(r >= 0.501L) || !(p >= kTailCut)) return msg::PositiveValue;
  if (p + kTailCut > 1) return msg::OutOfBounds;
  if (r > kIntMax) return msg::TooLarge;
  const Real rr = RoundToInt(r), q = 1 - p;
  // q*r/p^2 is the variance of the r-th success, so eight standard deviations may span at most
  // 3000. With p = 0.01, r = 10 gives 6336000 and passes; r = 15 gives 9504000 and is refused.
  if (64 * q * rr / (p * p) > 9000000) return msg::OutOfBounds;
  if (mode == kRun) {
    const Real pr = std::exp(rr * std::log(p));
    // The mean wait for the run may be at most 2000. For p = 0.5, r = 9 has mean 1022 and passes,
    // r = 10 has 2046 and fails. If pr underflows to 0 the quotient is infinite and is refused as
    // well.
    if (!(1.5L * (1 - pr) / (pr * q) <= 3000)) return msg::OutOfBounds;
  } else if (rr / p + kMaxTableSpan > kIntMax) {
    // The waiting times of the table must stay countable.
    return msg::OutOfBounds;
  }
  return msg::Ok;
}

MsgCode CheckPoisson(Real lambda) {
  if (!(lambda >= kTailCut)) return msg::PositiveValue;
  // The variance equals lambda, so this is again eight deviations within 3000.
  if (64 * lambda > 9000000) return msg::OutOfBounds;
  return msg::Ok;
}

MsgCode CheckDiceSum(Real faces, Real dice) {
  if (faces > kIntMax || dice > kIntMax) return msg::TooLarge;
  if (!(faces >= 2)) return msg::Inconsistent;
  if (!(dice >= 1)) return msg::PositiveValue;
  // Sums run from dice to dice * faces, a span of dice * (faces - 1), multiplied in 64 bits to
  // avoid overflow. Six faces allow 599 dice (2995) but not 600.
  if (static_cast<std::int64_t>(RoundToInt(dice)) * (RoundToInt(faces) - 1) >= kMaxTableSpan)
    return msg::OutOfBounds;
  return msg::Ok;
}

MsgCode CheckRepetition(Real faces) {
  if (!(faces >= 2)) return msg::Inconsistent;
  if (3 * faces > 3000) return msg::TooLarge;
  return msg::Ok;
}

MsgCode CheckRepetitionProbability(Real sides, Real throws) {
  if (!(sides >= 2)) return msg::Inconsistent;
  if (sides > kIntMax) return msg::TooLarge;
  if (!(throws >= 1)) return msg::Inconsistent;
  if (throws > kIntMax) return msg::TooLarge;
  return msg::Ok;
}

MsgCode CheckDifferentValues(Real faces, Real throws, int maxFaces, int maxThrows) {
  if (!(faces >= 1) || !(throws >= 1)) return msg::Inconsistent;
  if (faces < 2 || throws < 2) return msg::NothingToDo;
  if (faces > maxFaces || throws > maxThrows) return msg::OutOfBounds;
  return msg::Ok;
}

MsgCode CheckHypergeometric(Real reds, Real blues, Real draw) {
  // A later failing test replaces the code of an earlier one.
  MsgCode code = msg::Ok;
  if (reds > 3000) code = msg::OutOfBounds;
  if (reds + blues > kIntMax) code = msg::TooLarge;
  if (!(reds >= 1) || !(blues >= 1) || !(draw >= 1)) code = msg::PositiveValue;
  if (reds + blues < draw) code = msg::Inconsistent;
  if (code == msg::Ok && draw == reds + blues) code = msg::NothingToDo;
  // Rounding must not make a draw of every ball out of one just below it.
  if (code == msg::Ok && static_cast<std::int64_t>(RoundToInt(draw)) >=
                             static_cast<std::int64_t>(RoundToInt(reds)) + RoundToInt(blues))
    code = msg::NothingToDo;
  return code;
}

MsgCode CheckMatches(Real cards) {
  if (!(cards >= 2)) return msg::Inconsistent;
  if (cards > kMaxTableSpan) return msg::TooLarge;
  return msg::Ok;
}

MsgCode CheckCompleteSet(Real prizes) {
  if (!(prizes >= 2)) return msg::Inconsistent;
  if (prizes > 84) return msg::TooLarge;
  return msg::Ok;
}

MsgCode CheckFirstAce(Real aces, Real cards) {
  MsgCode code = msg::Ok;
  if (!(aces >= 1) || !(cards >= 2)) code = msg::Inconsistent;
  if (aces > 3000 || cards > 3000) code = msg::TooLarge;
  // Compared after rounding, as the table will see them; equal counts pass.
  if (code == msg::Ok && RoundToInt(cards) < RoundToInt(aces)) code = msg::Inconsistent;
  return code;
}

std::string BelowLabel(int largest) {
  // Widened first, since largest + 1 would overflow int at 2147483647.
  return " [ < " + std::to_string(static_cast<long long>(largest) + 1) + " ]";
}

}  // namespace exact
