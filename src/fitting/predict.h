#pragma once
// What the 2-D plot does with its fitted line and its functions: the
// estimate at an x with the interval of the mean response and the
// prediction interval, solving a function for x, the residual column of a
// function, and the scoring of the best-fit line game.
// Calls that return a message code give msg::LowMemory when their work
// space cannot be had, with nothing of the caller's changed.
#include <functional>
#include <string>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"

namespace fit {

// A function of x as the plot evaluates it (a fitted curve or a typed
// function): true with the value, false where it is undefined.
using CurveEval = std::function<bool(Real x, Real* y)>;

// The least-squares line of the active rows and what its intervals need.
struct LinePrediction {
  Real level = 0.95L;
  Real m = 0, b = 0;  // slope and intercept
  int n = 0;
  Real xMean = 0, sxx = 0;
  Real s = 0;  // residual standard error
  Real t = 0;  // Student t of the upper tail (1 - level)/2, n - 2 degrees of freedom
};

// msg::Inconsistent with fewer than 3 rows (no degree of freedom for s),
// msg::DependentColumn when x does not vary, msg::CannotUnderstand for
// non-finite data, msg::OutOfBounds for a level outside (0, 1),
// msg::NotEnoughVariation for a perfect fit (SSE/(n - 2) below 1e-16).
MsgCode PrepareLinePrediction(const Real* x, const Real* y, int n, Real level, LinePrediction& out);

struct Estimate {
  Real y = 0;                      // m x0 + b
  Real meanLow = 0, meanHigh = 0;  // ŷ ∓ t s √(1/n + (x0 - x̄)²/Sxx)
  Real predLow = 0, predHigh = 0;  // ŷ ∓ t s √(1 + 1/n + (x0 - x̄)²/Sxx)
};
Estimate EstimateAt(const LinePrediction& line, Real x0);

// Solves f(x) = y0 by bisection over [left, right], first in 10 and then in
// 100 equal sub-intervals searched in order (the first root wins); without a
// root the range triples about its centre and the search goes on until its
// ends pass ±e^42. `stop` is asked after each of the two passes over the
// range; true ends the search. True with *root set when a root was found.
bool SolveForX(const CurveEval& f, Real y0, Real left, Real right, Real* root,
               const std::function<bool()>& stop = {});

// y - f(x) of every row; a row where f is undefined gets NaN (the table's
// undefined cell). Returns the number of such rows.
int FunctionResiduals(const CurveEval& f, const Real* x, const Real* y, int n,
                      std::vector<Real>& out);

// Best-fit line game.
inline constexpr int kBestModes = 3;  // 1 Σr, 2 Σ|r|, 3 Σr²
struct BestFitRecords {
  Real sums[kBestModes + 1];
  Real slopes[kBestModes + 1] = {};
  Real intercepts[kBestModes + 1] = {};
  int plot = -1;  // the active plot the records belong to
  BestFitRecords() { Reset(); }
  // Every record back to "none yet" (e^100).
  void Reset();
  bool HasRecord(int mode) const;
};
// The sum of mode 1, 2 or 3 of r = y - m x - b over the rows.
Real BestFitSum(int mode, const Real* x, const Real* y, int n, Real m, Real b);
// Takes |sum|, m and b as the mode's record when |sum| is strictly below it;
// true when it did.
bool OfferBestFit(BestFitRecords& records, int mode, Real sum, Real m, Real b);
// The summary text: per mode "m = " slope, "b = " intercept, the mode's name
// " = " record, CR LF after each and an empty line after each mode; values
// FormatFixed(v, 17, 15), "?" for a mode without a record. names[0..2] are
// strings 191..193.
std::string BestFitSummary(const BestFitRecords& records, const std::string names[kBestModes]);

// A slider's ends after a typed value: an end that the value passes moves
// to it. Then the scroll position, the integer nearest to
// steps·(value - lower)/(upper - lower) (0 for an empty range).
void WidenRange(Real value, Real* lower, Real* upper);
int SliderPosition(Real value, Real lower, Real upper, int steps);

}  // namespace fit
