#include "fitting/curvefit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "core/numbers.h"
#include "core/strings.h"
#include "fitting/leastsq.h"
#include "interp/funclang.h"

namespace fit {

namespace {

bool AllFinite(const Real* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The logarithms a fit of this type takes: x for power and logarithmic
// curves, y for power and exponential ones.
bool LogsX(int type) {
  return type == kPower || type == kLogarithmic;
}
bool LogsY(int type) {
  return type == kPower || type == kExponential;
}

MsgCode LogTransform(int type, const Real* x, const Real* y, int n, std::vector<Real>& lx,
                     std::vector<Real>& ly) {
  lx.assign(x, x + n);
  ly.assign(y, y + n);
  for (int i = 0; i < n; ++i) {
    if (LogsY(type)) {
      if (!(y[i] > 0)) return msg::PositiveDataNeeded;
      ly[i] = std::log(y[i]);
    }
    if (LogsX(type)) {
      if (!(x[i] > 0)) return msg::PositiveDataNeeded;
      lx[i] = std::log(x[i]);
    }
  }
  return msg::Ok;
}

Real MedianOfSorted(const std::vector<Real>& v, int first, int m) {
  return m % 2 ? v[first + m / 2] : (v[first + m / 2 - 1] + v[first + m / 2]) / 2;
}

// The three summary points: rows sorted by x, runs of equal x kept whole,
// groups of b, b, b / b, b + 1, b / b + 1, b, b + 1 runs.
MsgCode SummaryPoints(const Real* x, const Real* y, int n, Real* sx, Real* sy) {
  if (n < 3) return msg::CouldNotFind;
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return x[a] < x[b]; });
  std::vector<Real> xs(n), ys(n);
  for (int i = 0; i < n; ++i) {
    xs[i] = x[order[i]];
    ys[i] = y[order[i]];
  }
  std::vector<int> runStart{0};
  for (int i = 1; i < n; ++i)
    if (std::fabs(xs[i] - xs[i - 1]) > 1e-16L) runStart.push_back(i);
  const int s = static_cast<int>(runStart.size());
  if (s < 3) return msg::CouldNotFind;
  const int b = s / 3;
  int runs[3] = {b, b, b};
  if (s % 3 == 1) runs[1] = b + 1;
  if (s % 3 == 2) runs[0] = runs[2] = b + 1;
  runStart.push_back(n);
  int run = 0;
  for (int g = 0; g < 3; ++g) {
    const int first = runStart[run];
    run += runs[g];
    const int m = runStart[run] - first;
    sx[g] = MedianOfSorted(xs, first, m);  // xs is sorted within the group
    std::vector<Real> group(ys.begin() + first, ys.begin() + first + m);
    std::sort(group.begin(), group.end());
    sy[g] = MedianOfSorted(group, 0, m);
  }
  return msg::Ok;
}

// Finite data can still give coefficients beyond the reals (powers of x
// near the top of the range, e^c0 of a huge c0): too large to store.
MsgCode FiniteCoefficients(const Coefficients& c) {
  for (Real v : c)
    if (!std::isfinite(v)) return msg::TooLarge;
  return msg::Ok;
}

}  // namespace

void MeanAndSpread(const Real* y, int n, Real* mean, Real* ssTot) {
  MeanAndDeviations(y, n, 1, mean, ssTot);
}

Real RSquaredFromSums(Real ssRes, Real ssTot, Real yScale) {
  // y constant up to the rounding of its own size: nothing to explain. The
  // test is relative, so data on a small scale still get their R².
  if (!(ssTot > 0) || ssTot <= yScale * yScale * 1e-30L) return kUndefinedRSquared;
  // Values near the top of the reals overflow the sums of squares: R² cannot
  // be had there, and NaN must never reach the report.
  const Real r = 1 - ssRes / ssTot;
  return std::isnan(r) || !std::isfinite(ssTot) ? kUndefinedRSquared : r;
}

static MsgCode FitPolynomialUnguarded(const Real* x, const Real* y, int n, int degree,
                                      CurveFit& out) {
  out = CurveFit();
  if (degree < 1 || degree > kMaxDegree) return msg::OutOfBounds;
  if (n < degree + 1) return msg::NotEnoughData;
  if (!AllFinite(x, n) || !AllFinite(y, n)) return msg::CannotUnderstand;
  // u = (x - c)/h with c the mean and h the largest distance from it, so
  // the powers of u stay within [-1, 1] wherever the data lie.
  Real c = 0, ss = 0;
  MeanAndDeviations(x, n, 1, &c, &ss);
  Real h = 0;
  for (int i = 0; i < n; ++i) h = std::max(h, std::fabs(x[i] - c));
  if (!(h > 0)) return msg::DependentColumn;
  const size_t rows = static_cast<size_t>(n);
  std::unique_ptr<Real[]> powers(new Real[rows * degree]);  // column-major
  for (size_t i = 0; i < rows; ++i) {
    const Real u = (x[i] - c) / h;
    Real p = 1;
    for (int k = 0; k < degree; ++k) powers[rows * k + i] = p *= u;
  }
  LeastSquaresFit f;
  const MsgCode code = FitLeastSquaresInPlace(y, powers.get(), n, degree, f);
  if (code != msg::Ok) return code;
  out.centre = c;
  out.halfRange = h;
  for (int k = 0; k <= degree; ++k) out.unit[k] = f.coefficients[k];
  // Σ a_k ((x - c)/h)^k expanded in powers of x.
  std::vector<Real> binom(degree + 1, 0);
  for (int k = 0; k <= degree; ++k) {
    // binom = C(k, j) for j = 0..k
    for (int j = k; j >= 1; --j) binom[j] += binom[j - 1];
    binom[0] = 1;
    const Real ak = f.coefficients[k] / std::pow(h, static_cast<Real>(k));
    Real cp = 1;  // (-c)^(k-j), j from k down
    for (int j = k; j >= 0; --j) {
      out.raw[j] += ak * binom[j] * cp;
      cp *= -c;
    }
  }
  return FiniteCoefficients(out.raw);
}

MsgCode FitPolynomial(const Real* x, const Real* y, int n, int degree, CurveFit& out) {
  try {
    return FitPolynomialUnguarded(x, y, n, degree, out);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

static MsgCode FitLogLeastSquaresUnguarded(int type, const Real* x, const Real* y, int n,
                                           CurveFit& out) {
  out = CurveFit();
  if (type == kPolynomial) return FitPolynomial(x, y, n, 1, out);
  std::vector<Real> lx, ly;
  const MsgCode code = LogTransform(type, x, y, n, lx, ly);
  if (code != msg::Ok) return code;
  return FitPolynomial(lx.data(), ly.data(), n, 1, out);
}

MsgCode FitLogLeastSquares(int type, const Real* x, const Real* y, int n, CurveFit& out) {
  try {
    return FitLogLeastSquaresUnguarded(type, x, y, n, out);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

static MsgCode FitMedianMedianUnguarded(int type, int degree, const Real* x, const Real* y, int n,
                                        CurveFit& out) {
  out = CurveFit();
  if (!AllFinite(x, n) || !AllFinite(y, n)) return msg::CannotUnderstand;
  std::vector<Real> lx, ly;
  if (type != kPolynomial) {
    const MsgCode code = LogTransform(type, x, y, n, lx, ly);
    if (code != msg::Ok) return code;
    x = lx.data();
    y = ly.data();
    degree = 1;
  }
  Real* sx = out.medianX;
  Real* sy = out.medianY;
  const MsgCode code = SummaryPoints(x, y, n, sx, sy);
  if (code != msg::Ok) return code;
  if (degree == 2) {
    // The parabola through the three points, formed about the middle x so
    // that a large common offset of x costs no digits.
    const Real u1 = sx[0] - sx[1], u3 = sx[2] - sx[1];
    const Real d1 = sy[0] - sy[1], d3 = sy[2] - sy[1];
    const Real det = u1 * u3 * (u3 - u1);
    if (!(u1 != 0 && u3 != 0 && std::isfinite(1 / det) && det != 0)) return msg::NeedMoreX;
    const Real q = (u1 * d3 - u3 * d1) / det;
    const Real p = (d1 - q * u1 * u1) / u1;
    out.raw[2] = q;
    out.raw[1] = p - 2 * q * sx[1];
    out.raw[0] = sy[1] - p * sx[1] + q * sx[1] * sx[1];
    return FiniteCoefficients(out.raw);
  }
  if (!(sx[2] > sx[0])) return msg::NeedMoreX;
  const Real slope = (sy[2] - sy[0]) / (sx[2] - sx[0]);
  // Mean of the three points, taken about the first so offsets cancel exactly.
  const Real xm = sx[0] + ((sx[1] - sx[0]) + (sx[2] - sx[0])) / 3;
  const Real ym = (sy[0] + sy[1] + sy[2]) / 3;
  out.raw[1] = slope;
  out.raw[0] = ym - slope * xm;
  return FiniteCoefficients(out.raw);
}

MsgCode FitMedianMedian(int type, int degree, const Real* x, const Real* y, int n, CurveFit& out) {
  try {
    return FitMedianMedianUnguarded(type, degree, x, y, n, out);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

Coefficients StoredCoefficients(int type, const Coefficients& raw) {
  Coefficients c = raw;
  if (type == kPower || type == kExponential) c[0] = std::exp(raw[0]);
  if (type == kExponential) c[1] = std::exp(raw[1]);
  return c;
}

bool EvaluateCurve(int type, int degree, const Coefficients& c, Real x, Real* out) {
  Real v = 0;
  switch (type) {
    case kPolynomial: {
      const int d = std::clamp(degree, 0, kMaxDegree);
      for (int k = d; k >= 0; --k) v = v * x + c[k];
      break;
    }
    case kPower:
      if (!(x > 0)) return false;
      v = c[0] * std::exp(c[1] * std::log(x));
      break;
    case kExponential:
      if (!(c[1] > 0)) return false;
      v = c[0] * std::exp(x * std::log(c[1]));
      break;
    case kLogarithmic:
      if (!(x > 0)) return false;
      v = c[0] + c[1] * std::log(x);
      break;
    default:
      return false;
  }
  if (!std::isfinite(v)) return false;
  *out = v;
  return true;
}

Real EvaluateCentred(const CurveFit& f, int degree, Real x) {
  const Real u = (x - f.centre) / f.halfRange;
  Real v = 0;
  for (int k = std::clamp(degree, 0, kMaxDegree); k >= 0; --k) v = v * u + f.unit[k];
  return v;
}

bool EvaluateTyped(FuncLang& lang, LangProgram& program, Real x, Real* out) {
  return lang.EvalAt(program, 'X', x, out);
}

std::string FormatEquation(int type, int degree, const Coefficients& c, int decimals) {
  auto num = [&](Real v) { return FormatFixed(v, decimals + 2, decimals); };
  std::string t;
  switch (type) {
    case kPower:
      t = num(c[0]) + "x^" + num(c[1]);
      break;
    case kExponential:
      t = CharThen('(', num(c[0])) + ")" + num(c[1]) + "^x";
      break;
    case kLogarithmic:
      t = num(c[0]) + " + (" + num(c[1]) + ")ln(x)";
      break;
    default: {
      const int d = std::clamp(degree, 0, kMaxDegree);
      for (int k = d; k >= 0; --k) {
        if (!(std::fabs(c[k]) > 1e-16L)) continue;
        if (k == d)
          t += c[k] < 0 ? "-" : "";
        else
          t += c[k] < 0 ? " - " : " + ";
        t += num(std::fabs(c[k]));
        if (k == 1) t += "x";
        if (k > 1) t += "x^" + std::to_string(k);
      }
    }
  }
  if (t.size() < 2) t = num(0);
  if (t.size() > 255) t.resize(255);
  return t;
}

static MsgCode FitFunctionUnguarded(int type, int degree, bool median, const Real* x, const Real* y,
                                    int n, int decimals, FittedFunction& slot) {
  CurveFit f;
  MsgCode code;
  if (median)
    code = FitMedianMedian(type, degree, x, y, n, f);
  else if (type == kPolynomial)
    code = FitPolynomial(x, y, n, degree, f);
  else
    code = FitLogLeastSquares(type, x, y, n, f);
  if (code != msg::Ok) return code;
  if (type != kPolynomial) degree = 1;
  const Coefficients stored = StoredCoefficients(type, f.raw);
  if (FiniteCoefficients(stored) != msg::Ok) return msg::TooLarge;
  // A of a power or exponential curve is e^c0: far from the origin c0 can
  // pass the bottom of the reals, and A = 0 is no fit of the data.
  if ((type == kPower || type == kExponential) && !(std::fabs(stored[0]) >= LDBL_MIN))
    return msg::TooLarge;
  FittedFunction made;
  made.type = type;
  made.degree = degree;
  made.fit = f;
  made.coefficients = stored;
  made.text = FormatEquation(type, degree, made.coefficients, decimals);
  made.centred = type == kPolynomial && !median;
  // The curve must have a value at every row it was fitted to: one that
  // under- or overflows there is refused, never shown with the R² of the
  // rows it could not reach.
  for (int i = 0; i < n; ++i) {
    Real v = 0;
    if (!made.Evaluate(x[i], &v)) return msg::TooLarge;
  }
  made.rSquared = RSquared(x, y, n, [&](Real v, Real* out) { return made.Evaluate(v, out); });
  slot = std::move(made);
  return msg::Ok;
}

bool FittedFunction::Evaluate(Real x, Real* out) const {
  if (!centred) return EvaluateCurve(type, degree, coefficients, x, out);
  const Real v = EvaluateCentred(fit, degree, x);
  if (!std::isfinite(v)) return false;
  *out = v;
  return true;
}

MsgCode FitFunction(int type, int degree, bool median, const Real* x, const Real* y, int n,
                    int decimals, FittedFunction& slot) {
  try {
    return FitFunctionUnguarded(type, degree, median, x, y, n, decimals, slot);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

int LaGrangeDegree(int n) {
  return n < 2 ? 0 : std::min(n - 1, kMaxDegree);
}

}  // namespace fit
