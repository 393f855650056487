#pragma once
// The normal, Student t, chi-square and F distributions: areas, tail
// probabilities, densities and inverses, accurate to the extended precision
// across the whole range. Tails come from incomplete gamma and beta ratios
// that deliver each tail directly (a small tail is never formed as 1 - p),
// and inverses are safeguarded Halley iterations from close starting
// approximations that always terminate.
//
// The step-count arguments (`n`, `steps`) and the log constants (`K`, `Kf`,
// `L`) and lower cut `c` are kept for the callers, which compute and pass
// them; the results do not depend on them. `aborted` flags are cleared: no
// routine here runs long enough to need a keyboard stop.
#include "core/real.h"

// Standard normal.
Real NormalDensity(Real x);
// P(a < Z < b); negative when b < a.
Real NormalBetween(Real a, Real b, int n = 0);
// P(Z > x).
Real NormalTail(Real x, int n = 0);
// z with P(Z > z) = p; +inf for p <= 0, -inf for p >= 1.
Real NormalInverse(Real p, bool* aborted = nullptr, int n = 0);

// Student t with df > 0 degrees of freedom (df need not be whole).
// C = Γ((df+1)/2) / (Γ(df/2)·√(df·π)), the density at 0.
Real StudentConstant(Real df);
Real StudentDensity(Real x, Real df);
// P(0 < T < x) for x >= 0 (0 for x <= 0).
Real StudentArea(Real x, Real df, Real C, int n = 0);
// P(T > x).
Real StudentTail(Real x, Real df, Real C, int n = 0);
// t with P(T > t) = p (negative for p > 0.5); +inf for p <= 0, -inf for p >= 1,
// and ±inf where the quantile lies beyond the extended range (df far below 1).
Real StudentInverse(Real p, Real df, Real C, int n = 0);

// Chi-square with df >= 1 degrees of freedom.
// K = ln(2^(df/2)·Γ(df/2)).
Real ChiSqLogConstant(int df, bool* aborted = nullptr);
// The point below which the density stays under 10^-(decimals+2).
Real ChiSqLowerBound(int df, Real K, int decimals = 5);
// The density: 0 below 0; at 0 the stand-ins 1/√(2π·1e-13) (df 1), 0.5
// (df 2) and 0.
Real ChiSqDensity(Real x, Real K, int df);
// P(X > x); 1 for x <= 0.
Real ChiSqTail(Real x, Real K, Real c, int df, int n = 0);
// P(a < X < b), counted from 0 when a is negative; 0 unless b >= a + 1e-13.
Real ChiSqBetween(Real a, Real b, Real K, int df, int n = 0);
// x with P(X > x) = p; +inf for p <= 0, 0 for p >= 1.
Real ChiSqInverse(Real p, Real K, Real c, int df, bool* aborted = nullptr, int n = 0);

// F with m (numerator) and n (denominator) degrees of freedom, both >= 1.
// L = lnΓ((m+n)/2) - lnΓ(m/2) - lnΓ(n/2), Kf = L + (m·ln m + n·ln n)/2;
// false (L = 0) when they cannot be formed.
bool FLogConstant(int m, int n, Real* Kf, Real* L);
// The density: 0 below 0; at 0: 1 for m = 2, else 0.
Real FDensity(Real x, Real Kf, int m, int n);
// P(F > x).
Real FTail(Real x, Real Kf, Real L, int m, int n, int steps = 0);
// x with P(F > x) = p; e^42 (the growth bound) for p <= 0, 0 for p >= 1.
Real FInverse(Real p, Real Kf, Real L, int m, int n, int steps = 0);

// Regularised incomplete gamma ratios P(a, x) and Q(a, x) = 1 - P(a, x),
// each computed directly. a > 0, x >= 0.
void GammaRatios(Real a, Real x, Real* lower, Real* upper);
// Regularised incomplete beta ratios I_x(a, b) and 1 - I_x(a, b), each
// computed directly; y = 1 - x is passed separately so that a point close
// to 1 keeps its precision. a, b > 0.
void BetaRatios(Real a, Real b, Real x, Real y, Real* lower, Real* upper);
// Binomial probability C(n, k) p^k q^(n-k) for real k, n (q = 1 - p given).
Real BinomialDensity(Real k, Real n, Real p, Real q);
// Poisson probability lambda^k e^-lambda / k! for real k >= 0, to the last
// digits also where k and lambda are large (no sum of logarithms).
Real PoissonProbability(Real k, Real lambda);
// ln Γ(n + 1) - ((n + ½) ln n - n + ln √(2π)), the error of Stirling's
// formula, for n >= 1 (0 for n = 0).
Real StirlingFormulaError(Real n);
// x with I_x(a, b) = q.
Real BetaQuantile(Real a, Real b, Real q);
