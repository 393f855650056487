#pragma once
// The field checks shared by the tests and intervals (internal).
#include <cmath>

#include "core/msgcodes.h"
#include "core/numbers.h"
#include "inference/fields.h"

// Returns a result of type Result that carries the code of expr when expr
// fails (the checks of a test or an interval stop at the first failure).
#define INFERENCE_RETURN_ON_FAILURE(Result, expr) \
  do {                                            \
    if (MsgCode c_ = (expr); c_ != msg::Ok) {     \
      Result failed;                              \
      failed.code = c_;                           \
      return failed;                              \
    }                                             \
  } while (0)

namespace inference {

// A sample size below the minimum of the two-means intervals and of the
// sample windows: "not enough data" (the other dialogs give their own).
inline constexpr MsgCode kSizeTooSmall = msg::NotEnoughData;

// An expression field: its own code when it failed; a value that is not
// finite cannot be used either.
inline MsgCode ReadValue(const Field& f, Real* out) {
  if (f.code != msg::Ok) return f.code;
  if (!std::isfinite(f.value)) return f.value > 0 ? msg::TooLarge : msg::CannotUnderstand;
  *out = f.value;
  return msg::Ok;
}

// A count read as a plain number: below `minimum` gives `belowCode`, beyond
// kMaxCount "too large"; the count is stored rounded.
inline MsgCode ReadCount(const Field& f, Real minimum, MsgCode belowCode, Real* out) {
  if (f.code != msg::Ok) return f.code;
  if (std::isnan(f.value)) return msg::CannotUnderstand;
  if (f.value < minimum) return belowCode;
  if (f.value > kMaxCount) return msg::TooLarge;
  *out = RoundToInt(f.value);
  // A value such as 0.5 passes a bound of 0.5 but rounds below it.
  if (*out < minimum) return belowCode;
  return msg::Ok;
}

// A standard deviation or variance: negative "positive value?", below the
// variation floor "not enough variation".
inline MsgCode CheckSpread(Real v) {
  if (v < 0) return msg::PositiveValue;
  if (v < kVariationFloor) return msg::NotEnoughVariation;
  return msg::Ok;
}

// The two samples of the two-means dialogs, each {mean, sd, size, df}:
// mean and sd, the sd's spread, the size (at least 2) and the df (at least
// 1), `below` for either too small, size >= df.
MsgCode ReadTwoMeansSamples(const Field f[2][4], MsgCode below, Real m[2], Real s[2], Real n[2],
                            Real df[2]);
// The pooled degrees df1 + df2 are printed as an integer: "too large"
// beyond the integers.
inline MsgCode CheckPooledDegrees(const Real df[2], bool pooled) {
  return pooled && df[0] + 2 + df[1] > 2147483647.0L ? msg::TooLarge : msg::Ok;
}

// Standard error and degrees of freedom of a difference of two means:
// pooled (df1 + df2), or Welch's ν, a real number, with separate variances.
void TwoMeansError(const Real s[2], const Real n[2], const Real df[2], bool pooled, Real* se,
                   Real* nu);

}  // namespace inference
