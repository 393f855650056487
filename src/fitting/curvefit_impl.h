/*
 * Sums the squared residuals of a curve in one pass over the rows, then hands them to
 * RSquaredFromSums with the spread of y and the size of its mean.
 */
#pragma once
// Templates of curvefit.h.
#include <cmath>

namespace fit {

Real RSquaredFromSums(Real ssRes, Real ssTot, Real yScale);
void MeanAndSpread(const Real* y, int n, Real* mean, Real* ssTot);

template <class Eval>
Real RSquared(const Real* x, const Real* y, int n, Eval&& eval) {
  if (n < 1) return kUndefinedRSquared;
  Real mean = 0, ssTot = 0;
  MeanAndSpread(y, n, &mean, &ssTot);
  Real ssRes = 0;
  for (int i = 0; i < n; ++i) {
    Real f = 0;
    if (eval(x[i], &f)) ssRes += (f - y[i]) * (f - y[i]);
  }
  return RSquaredFromSums(ssRes, ssTot, std::fabs(mean));
}

}  // namespace fit
