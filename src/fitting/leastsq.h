#pragma once
// Least squares with an intercept, solved the numerically sound way: the
// explanatory columns and the response are centred on their means and the
// columns scaled to unit length, then a Householder QR factorisation with
// column pivoting solves the centred problem. The normal equations are never
// formed, so data far from the origin (x around 1e6) and nearly collinear
// columns keep their digits. Results are in the data's own units.
// Calls that return a message code give msg::LowMemory when their work
// space cannot be had, with nothing of the caller's changed.
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"

// A design of `count` rows and `p` explanatory columns (no column of ones:
// the intercept is always fitted). Element (i, k) is at data[k + stride·i],
// so a row-major table and a list of its column indexes can be passed
// directly through LeastSquaresColumns.
struct LeastSquaresFit {
  int count = 0;                   // rows
  int p = 0;                       // explanatory columns
  int rank = 0;                    // rank of the centred columns (p when the fit is sound)
  int dependent = -1;              // first column that the others explain (-1 none)
  std::vector<Real> coefficients;  // b0 (intercept), b1..bp
  // (XᵀX)⁻¹ of the design with its column of ones, (p + 1)², row-major: the
  // coefficients' covariance is s² times it.
  std::vector<Real> unscaledCovariance;
  std::vector<Real> means;  // of the explanatory columns
  Real yMean = 0;
  Real syy = 0;  // sum of squared deviations of the response
  Real sse = 0;  // sum of squared residuals
  int df = 0;    // count - p - 1

  Real Covariance(int j, int k) const { return unscaledCovariance[j * (p + 1) + k]; }
  // b0 + Σ bk·xk for one row of p values.
  Real Predict(const Real* x) const;
};

// Fits y on the p columns: 0; msg::NotEnoughData when count < p + 1 (no
// line can be determined); msg::DependentColumn when a column is constant
// or a linear combination of the others and the intercept (fit.dependent
// names the first such column; no coefficients). A perfect fit is a fit:
// sse = 0, code 0. Non-finite data give msg::CannotUnderstand, and data
// whose sums of squares or coefficients pass the top of the reals
// msg::TooLarge.
MsgCode FitLeastSquares(const Real* y, const Real* data, int stride, int count, int p,
                        LeastSquaresFit& fit);

// The same on the columns given column-major (column k at columns + k·count),
// which it overwrites: the cheapest entry for a design the caller builds
// for the fit alone.
MsgCode FitLeastSquaresInPlace(const Real* y, Real* columns, int count, int p,
                               LeastSquaresFit& fit);

// The same on a row-major table of `columns` columns: the response column
// and the explanatory columns named by index.
MsgCode LeastSquaresColumns(const Real* cells, int rows, int columns, int response,
                            const int* explanatory, int p, LeastSquaresFit& fit);

// Mean and sum of squared deviations, two passes with the mean's rounding
// corrected (exact for data with a large common offset).
void MeanAndDeviations(const Real* v, int count, int stride, Real* mean, Real* ss);
