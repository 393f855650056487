#pragma once
// The probability calculators of the continuous distribution windows: the
// probability of an interval or a tail and the critical x of a significance
// level. The dialog reads its edits (fields.h), calls one function, and on
// code 0 shows `value`, logs `summary` and, when `shades`, sets the window's
// shading (tails 1: between shadeLow and shadeHigh, tails 2: the right tail
// from shadeLow; the window keeps the shading inside its x range, where
// +inf stands for its right end); the critical-value calculations leave the
// shading and turn the window's critical lines off.
#include "core/msgcodes.h"
#include "core/real.h"
#include "inference/fields.h"
#include "inference/summary.h"

struct CalcResult {
  MsgCode code = msg::Ok;
  Real value = 0;  // the probability, or the critical x
  bool shades = true;
  int tails = 2;
  Real shadeLow = 0, shadeHigh = 0;
  SummaryEntry summary;
};

// P(low < X < high) for X ~ normal(mean, sd): msg::Inconsistent unless
// high >= low + 1e-16. The probability is that of the interval as typed,
// however far it reaches beyond the x range; the shading stops at the range.
CalcResult NormalProbability(const Field& low, const Field& high, Real mean, Real sd);
// The x with P(X > x) = α: α below 1e-13 "positive value?", 1 or more "out
// of bounds" (no x has an upper tail of 1).
CalcResult NormalCritical(const Field& alpha, Real mean, Real sd);

// P(T > x) for T ~ Student t with ν degrees of freedom, x first clamped
// into the window's x range [low, high]; the summary records the clamped x.
// With a = |x|, the upper tail of a is 0 once ln a exceeds
// (places ln 10 + ln ν (ν - 1)/2 + ln 2)/ν, `places` being the window's
// decimals; a negative x gives 1 minus the tail of a.
CalcResult StudentProbability(const Field& x, Real nu, Real low, Real high, int places);
CalcResult StudentCritical(const Field& alpha, Real nu);

// P(X > x) for chi-square with k degrees of freedom: a negative x is "out
// of bounds"; below 1e-13 the probability is 1.
CalcResult ChiSquareProbability(const Field& x, int k);
CalcResult ChiSquareCritical(const Field& alpha, int k);

// P(F > x) with (m, n) degrees of freedom, as the chi-square calculator.
CalcResult FProbability(const Field& x, int m, int n);
CalcResult FCritical(const Field& alpha, int m, int n);
