#pragma once
// The scale rules of the continuous distribution windows that depend on
// the curve alone: the y tick step from the peak height and the x range
// over which each density is non-negligible at the window's decimals.
#include "core/msgcodes.h"
#include "core/real.h"
#include "inference/fields.h"

// A density curve of the continuous windows; a test puts the sampling
// distribution of its statistic into its window as one.
enum class CurveKind : int { Normal = 0, Student = 1, ChiSquare = 2, F = 3 };
struct CurveSpec {
  CurveKind kind = CurveKind::Normal;
  Real mean = 0, sd = 1;     // normal
  Real nu = 0;               // Student t degrees of freedom (a real)
  Real densityConstant = 0;  // Student t: its density at 0
  int df1 = 0, df2 = 0;      // chi-square (df1), F (df1, df2)
};

// The density of the curve at x and its largest value (0.5 for chi-square
// with k < 3, 1 for F with m = 1, where the density is unbounded or peaks
// at 0 the windows scale to these).
Real CurveDensity(const CurveSpec& curve, Real x);
Real CurvePeak(const CurveSpec& curve);

struct TickRule {
  Real interval = 1;
  int places = 0;
  int frequency = 1;
};

// The y ticks for a curve whose largest density is peak: the peak scaled by
// tens (at most 12) into [20, ...), halved and rounded to a leading digit.
// A peak too small for 12 places (below about 2e-12), zero or not a number
// gets one tick per 1e-12 (or per 1); the places are never negative.
TickRule YTickStep(Real peak);

struct XRange {
  Real low = 0, high = 0;
};

// Normal(mean, sd): mean ± the distance at which the density falls to
// 10^-(decimals + 1), at least one standard deviation (a very wide curve
// never rises to that height).
XRange NormalXRange(Real mean, Real sd, int decimals);

// The spread a t window multiplies its x range by: the standard deviation
// √(ν/(ν - 2)) for ν > 2; for ν <= 2, where the distribution has none, the
// window keeps the spread it had (`previous`, 1 in a new window).
Real StudentSpread(Real nu, Real previous);
// Student t with ν degrees of freedom and density constant C: ± the point
// where the density falls to 10^-(decimals + 1), times the window's spread.
XRange StudentXRange(Real nu, Real C, int decimals, Real spread);

// Chi-square with k >= 1 degrees of freedom and log constant K: [10^-decimals
// (k = 1) or 0, 23.5] for k <= 2; else from the mode outward by factors of
// 1.2 to where the density falls to 10^-(decimals + 2).
XRange ChiSqXRange(int k, Real K, int decimals);

// The x ticks of the chi-square window for its x range [.., high]: a tenth
// of the range rounded up to 1, 2 or 5 times a power of ten (at least 10),
// labelled every tick, every second or every fifth as the range holds
// fewer than 7, 7 to 15 or more ticks; a range beyond ten times the
// integers gets a tenth of it, labelled every third tick with one place.
TickRule ChiSqXTicks(Real high);

// F with (m, n) degrees of freedom and log constant Kf: [0, x] with x from 1
// by factors of 1.25 until the density falls below 10^-(decimals + 1).
XRange FXRange(int m, int n, Real Kf, int decimals);

// The degrees of freedom typed into a window's Parameters dialog. `changed`
// is false when the entry equals the current value (nothing to do); on a
// non-zero code the window keeps its values.
struct DegreesEntry {
  MsgCode code = msg::Ok;
  bool changed = false;
  int m = 0, n = 0;   // chi-square k (m), F (m, n)
  Real nu = 0;        // Student t
  Real K = 0, L = 0;  // chi-square: K; F: Kf and L
};
// Chi-square: beyond 2147483647 "too large"; rounded; equal to the current
// k: unchanged; below 1 (0.4 rounds to 0) "positive value?".
DegreesEntry ChiSquareDegrees(const Field& k, int current);
// Student t: below 1 "positive value?"; within 1e-13 of the current ν: unchanged.
DegreesEntry StudentDegrees(const Field& nu, Real current);
// F: either beyond 2147483647 "too large", either below 1 once rounded
// (0.5 rounds to 0) "positive value?", which wins; both unchanged: nothing
// to do; log constants that cannot be formed: "too large" and the window
// keeps its m and n.
DegreesEntry FDegrees(const Field& m, const Field& n, int currentM, int currentN);
