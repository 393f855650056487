#pragma once
// The curves a 2-D plot fits to its active rows: least-squares polynomials
// of degree 1..16, power, exponential and logarithmic curves fitted as
// straight lines to the logarithms, the median-median line and quadratic,
// and the LaGrange polynomial through every row; with each curve's stored
// coefficients, its equation text, its coefficient of determination and
// its evaluation. Typed functions are evaluated through the language's
// compiled program. All inputs are x and y arrays of the active rows.
// Calls that return a message code give msg::LowMemory when their work
// space cannot be had, with nothing of the caller's changed.
#include <array>
#include <string>

#include "core/msgcodes.h"
#include "core/real.h"

class FuncLang;
class LangProgram;

namespace fit {

inline constexpr int kCoefficients = 17;  // letters A..Q
inline constexpr int kMaxDegree = 16;
// Marker of an undefined coefficient of determination (shown empty).
inline constexpr Real kUndefinedRSquared = 2;

enum CurveType : int {
  kTyped = 0,
  kPolynomial = 1,
  kPower = 2,        // A·x^B
  kExponential = 3,  // A·B^x
  kLogarithmic = 6,  // A + B·ln x
};

using Coefficients = std::array<Real, kCoefficients>;

// The raw result of a fit (coefficient of x^k at index k; for the log fits
// c0 and c1 of the straight line fitted to the logarithms), and the three
// median-median summary points when the fit was one.
struct CurveFit {
  Coefficients raw{};
  // A polynomial also in the form it was solved in, Σ unit[k]·((x - centre)/
  // halfRange)^k: far from the origin (x around 1e6, degree 3) the powers
  // of x cancel in the raw form's sum, while this form keeps every digit.
  Coefficients unit{};
  Real centre = 0, halfRange = 1;
  Real medianX[3] = {0, 0, 0};
  Real medianY[3] = {0, 0, 0};
};

// Least-squares polynomial of the given degree (1..16) through the rows:
// 0, msg::NotEnoughData with fewer than degree + 1 rows, msg::DependentColumn
// when the rows hold fewer than degree + 1 distinct x (the powers are then
// dependent), msg::OutOfBounds for a degree outside 1..16, msg::CannotUnderstand
// for non-finite data, msg::TooLarge when the coefficients of x itself
// would lie beyond the reals (every fit here does so). Powers are taken of x centred and scaled,
// then turned back into coefficients of x itself.
MsgCode FitPolynomial(const Real* x, const Real* y, int n, int degree, CurveFit& out);

// The straight line to the logarithms for types 2 (ln y on ln x), 3 (ln y
// on x) and 6 (y on ln x): msg::PositiveDataNeeded when a logged value is
// not positive; otherwise as FitPolynomial with degree 1.
MsgCode FitLogLeastSquares(int type, const Real* x, const Real* y, int n, CurveFit& out);

// Median-median line (degree 1) or quadratic (degree 2) through the three
// summary points of the rows sorted by x; types 2, 3, 6 take logarithms
// first as above. msg::CouldNotFind with fewer than 3 distinct x (runs of x
// within 1e-16 of each other count as one). The quadratic through summary
// points that cannot be told apart gives msg::NeedMoreX.
MsgCode FitMedianMedian(int type, int degree, const Real* x, const Real* y, int n, CurveFit& out);

// The coefficients a slot stores for a fit of this type: the raw ones, with
// c0 → e^c0 for types 2 and 3 and c1 → e^c1 for type 3.
Coefficients StoredCoefficients(int type, const Coefficients& raw);

// The value of a fitted curve (types 1, 2, 3, 6) with its stored
// coefficients, as the templates A+X*(B+...), A*EXP(B*LN(X)),
// A*EXP(X*LN(B)), A+B*LN(X) give it; false where it is undefined (a
// logarithm of x <= 0 or of B <= 0, an overflow).
bool EvaluateCurve(int type, int degree, const Coefficients& c, Real x, Real* out);

// A polynomial fit's value from its centred form (see CurveFit::unit).
Real EvaluateCentred(const CurveFit& f, int degree, Real x);

// A typed function: X = x, then the program runs with the other letters as
// they stand.
bool EvaluateTyped(FuncLang& lang, LangProgram& program, Real x, Real* out);

// The equation text without "y = ", numbers as FormatFixed(v, decimals + 2,
// decimals): type 2 A "x^" B; type 3 "(" A ")" B "^x"; type 6 A " + (" B
// ")ln(x)"; polynomials from the highest power down, terms with |c| <= 1e-16
// left out, "-" before a negative first term and " - " / " + " between terms.
// A text shorter than 2 characters is the formatted 0. At most 255 characters.
std::string FormatEquation(int type, int degree, const Coefficients& stored, int decimals);

// 1 - SS_res/SS_tot over the rows, a failed evaluation counting as a zero
// residual; kUndefinedRSquared when y does not vary. Sums of squares are
// taken about the mean (no cancellation with large y).
template <class Eval>
Real RSquared(const Real* x, const Real* y, int n, Eval&& eval);

// A fitted function as a slot stores it: the fit of the given kind on the
// rows (least squares, or median-median when `median`; types 2, 3, 6
// through the logarithms; polynomials of the degree), its stored
// coefficients, its equation text and its R² over the same rows. The code
// is that of the fit; on failure the other fields are left as they were,
// so a refit that fails keeps the slot's last curve.
struct FittedFunction {
  int type = kPolynomial;
  int degree = 1;
  Coefficients coefficients{};
  std::string text;
  Real rSquared = 0;
  CurveFit fit;          // the raw result (centred form, median points)
  bool centred = false;  // a least-squares polynomial: its value comes from fit.unit

  // The curve's value at x, from the centred form when there is one (so
  // data far from the origin keep their digits), else from the stored
  // coefficients; false where it is undefined.
  bool Evaluate(Real x, Real* out) const;
};
MsgCode FitFunction(int type, int degree, bool median, const Real* x, const Real* y, int n,
                    int decimals, FittedFunction& slot);

// The highest degree LaGrange can use on n rows: n - 1 (at most 16); 0 when
// n < 2.
int LaGrangeDegree(int n);

}  // namespace fit

#include "fitting/curvefit_impl.h"
