#pragma once
// Linear algebra and regression on arrays of extended reals: matrix
// inverse, least squares, residual error, R², the standard-error factors of
// regression coefficients, and binomial and beta probabilities with integer
// parameters. Matrices are row-major; a design matrix X for `count`
// observations and p explanatory variables has count rows of p + 1 columns,
// column 0 holding 1 for the intercept. Functions return message codes:
// 0 success, msg::Inconsistent, or msg::PositiveValue for a singular system.
#include "core/real.h"

// a·b = n with b the largest divisor of n not above √n; nothing for n < 1.
void FactorPair(int n, int* a, int* b);

// One Gauss-Jordan step on column k of the n × n matrix M, applied alike to
// the companion I; the pivot is the largest entry at or below the diagonal.
// False when every candidate is within 1e-16 of zero.
bool EliminateColumn(Real* M, Real* I, int n, int k, Real* det);
// Inv = A⁻¹ and det = |A|: 0, or 14 for a singular A (det is then 0).
int InvertMatrix(const Real* A, Real* Inv, int n, Real* det);

// Least-squares coefficients b (p + 1 of them) of y on X, by a Householder
// QR factorisation of X (the normal equations are never formed, so nearly
// collinear columns keep their accuracy). 14 when the columns are linearly
// dependent: a column that the earlier ones leave within the rounding of the
// factorisation (b is then untouched). When inverseDiagonal is given it
// receives the p + 1 diagonal entries of (XᵀX)⁻¹.
int SolveNormalEquations(const Real* y, const Real* X, int count, int p, Real* b,
                         Real* inverseDiagonal = nullptr);

// out = {mean, sum of squared deviations, population variance}, by two
// passes with the rounding of the mean corrected.
void MeanAndSumSquares(const Real* values, int count, Real* out);
Real SumOfSquares(const Real* values, int count);
Real FittedValue(int i, const Real* X, int p, const Real* b);
void ComputeResiduals(const Real* y, const Real* X, int count, int p, const Real* b, Real* out);
// s = √(SSE/(count - p - 1)) and sse: 0, or 6 when count - p - 1 < 1 (s
// is then 1). A perfect fit is a fit: s = 0 with code 0.
int ResidualStdError(const Real* y, const Real* X, int count, int p, const Real* b, Real* s,
                     Real* sse);
// 1 - SSE/SST; 2 (undefined) when the response does not vary.
Real RSquared(const Real* y, const Real* X, int count, int p, const Real* b);
// For each of the m variables cols[k] of data (element (i, c) at
// c + stride·i): out[k] = 1/√((1 - R²ₖ)·SSₖ), R²ₖ of the variable regressed
// on the others. Returns 0, 14 from a singular regression, or 6 when a
// variable is a linear combination of the others (or a column lies outside
// the stride). Both follow the rank of a QR factorisation, so a fit that is
// ill-conditioned but well defined gets its factors.
int CoefficientFactors(Real* out, const int* cols, int m, const Real* data, int count, int stride);

// P(X = k) for X binomial(n, p); 0 below e^-31.
Real BinomialProb(int n, int k, Real p);
// The beta(a, b) distribution function at x.
Real BetaCdfInt(int a, int b, Real x);
// x with BetaCdfInt(a, b, x) = q, to full precision (tol is an upper bound
// on the error the caller accepts).
Real BetaInverse(int a, int b, Real q, Real tol);
