#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include "core/mathconst.h"
#include "interp/distrib.h"
#include "interp/distrib_internal.h"
#include "interp/fastmath.h"
#include "interp/normaltail.h"

namespace distrib_detail {

// Student t with df degrees of freedom at |t|: x = df/(df + t²), y = 1 - x.
void StudentPoint(Real t, Real df, Real* x, Real* y) {
  t = std::fabs(t);
  if (t * t > df) {
    const Real r = (df / t) / t;
    *x = r / (1 + r);
    *y = 1 / (1 + r);
  } else {
    const Real s = (t / df) * t;
    *x = 1 / (1 + s);
    *y = s / (1 + s);
  }
}

Real LogStudentBeta(Real df) {
  const Real a = df / 2;
  return std::lgamma(a + 1) + std::lgamma(0.5L) - std::lgamma(a + 0.5L);
}

// Below this value of ln(df/t²) the beta ratio of the t tail is its leading
// term x^a/(a·B(a, 1/2)) to the last digit, and x itself may underflow.
constexpr Real kLogTinyPoint = -11000;

// Upper tail of t by the beta ratio, for t > 0 not far out.
Real StudentUpperBeta(Real t, Real df, Real* dens) {
  Real x, y, lower, upper, w0;
  StudentPoint(t, df, &x, &y);
  BetaRatiosW(df / 2, 0.5L, x, y, &lower, &upper, &w0);
  if (dens) *dens = w0 / t;
  return lower / 2;
}

// Between t = 1 and 9 the beta ratio needs its continued fraction, ten to
// thirty steps. There the tail comes instead from Taylor expansions about
// anchors every 1/8, each made once for a number of degrees of freedom, on
// its second use: the tail at the anchor by the beta ratio, and the density's
// Taylor coefficients from the equation (df + t²) f' = -(df + 1) t f, which
// gives them by a recurrence. Within 1/16 of an anchor the tail changes by
// less than a factor of two (its log-slope stays below 9.2 up to
// t = 9 + 1/16), so the subtraction loses at most a bit, and twenty terms
// reach below the last digit: the density's singularities, ±i√df, lie at
// least 1 away, and for a large df, where the density nears the normal one,
// the terms fall like (t·h)^j/j!.
constexpr int kAnchorSteps = 64;  // t = 1, 9/8, ..., 9
constexpr int kAnchorTerms = 20;

struct StudentAnchors {
  Real df = kNaN;
  // 0: not asked for yet, 1: asked for once, 2: made.
  unsigned char state[kAnchorSteps + 1] = {};
  Real tail[kAnchorSteps + 1];
  // The integral of the density from the anchor to anchor + h is
  // h·Σ e[j] h^j, with e[j] its j-th Taylor coefficient over j + 1.
  Real e[kAnchorSteps + 1][kAnchorTerms];
};

void MakeAnchor(StudentAnchors& an, int k) {
  const Real df = an.df, tk = 1 + k / 8.0L;
  Real f;
  an.tail[k] = StudentUpperBeta(tk, df, &f);
  // (df + tk²)(j + 1) c[j+1] = -((2j + df + 1) tk c[j] + (j + df) c[j-1]).
  // The reciprocals of 1..kAnchorTerms spare the recurrence its divisions,
  // which would cost more than the rest of making the anchor.
  static const struct Reciprocals {
    Real of[kAnchorTerms + 1];
    Reciprocals() {
      for (int i = 1; i <= kAnchorTerms; ++i) of[i] = 1.0L / i;
    }
  } inv;
  const Real scale = 1 / (df + tk * tk);
  Real prev = 0, c = f;
  an.e[k][0] = c;
  for (int j = 0; j + 1 < kAnchorTerms; ++j) {
    const Real next = -((2 * j + df + 1) * tk * c + (j + df) * prev) * (scale * inv.of[j + 1]);
    prev = c;
    c = next;
    an.e[k][j + 1] = c * inv.of[j + 2];
  }
  an.state[k] = 2;
}

Real StudentUpperAnchored(Real t, Real df, Real* dens) {
  thread_local std::unique_ptr<StudentAnchors> anchors;
  if (!anchors) anchors = std::make_unique<StudentAnchors>();
  StudentAnchors& an = *anchors;
  if (!(an.df == df)) {
    an.df = df;
    std::fill(std::begin(an.state), std::end(an.state), 0);
  }
  // The nearest anchor; rounding through double may pick the next one just
  // past a midpoint, and the last for t just below 9 + 1/16.
  const int k = std::min(static_cast<int>(WholePart((t - 1) * 8 + 0.5L)), kAnchorSteps);
  if (an.state[k] != 2) {
    // An anchor is made when asked for a second time: callers that change
    // the degrees of freedom at every call pay for the beta ratio alone.
    if (an.state[k] == 0) {
      an.state[k] = 1;
      return StudentUpperBeta(t, df, dens);
    }
    MakeAnchor(an, k);
  }
  const Real h = t - (1 + k / 8.0L);  // exact
  const Real* e = an.e[k];
  Real sum = e[kAnchorTerms - 1];
  for (int j = kAnchorTerms - 2; j >= 0; --j) sum = sum * h + e[j];
  if (dens) {
    Real d = kAnchorTerms * e[kAnchorTerms - 1];
    for (int j = kAnchorTerms - 2; j >= 0; --j) d = d * h + (j + 1) * e[j];
    *dens = d;
  }
  return an.tail[k] - h * sum;
}

// Upper tail of t, and when dens is given the density there: with
// x = df/(df + t²) the density is x^a y^b/B(a, b) / t, the factor that the
// beta ratio computes anyway.
Real StudentUpper(Real t, Real df, Real* dens = nullptr) {
  if (df == 1 || !(t > 0 && t < 1e100L)) {
    if (dens) *dens = StudentDensity(t, df);
    if (df == 1) return std::atan2(1.0L, t) / Pi;
    if (std::fabs(t) > 1e100L) {
      // Far out, where df/t² can leave the range: work in logarithms.
      const Real lx = FastLog(df) - 2 * FastLog(std::fabs(t));
      if (lx < kLogTinyPoint) {
        const Real far = FastExp(df / 2 * lx - LogStudentBeta(df)) / 2;
        return t > 0 ? far : 1 - far;
      }
    }
    Real x, y, lower, upper, w0;
    StudentPoint(t, df, &x, &y);
    BetaRatiosW(df / 2, 0.5L, x, y, &lower, &upper, &w0);
    return t >= 0 ? lower / 2 : 1 - lower / 2;
  }
  if (t >= 1 - 1.0L / 16 && t < 9 + 1.0L / 16) return StudentUpperAnchored(t, df, dens);
  return StudentUpperBeta(t, df, dens);
}

// P(0 < T < t) for t > 0 with the density there, as StudentUpper.
Real StudentCentral(Real t, Real df, Real* dens) {
  if (df == 1 || !(t > 0) || t > 1e100L) {
    *dens = StudentDensity(t, df);
    return StudentArea(t, df, 0);
  }
  Real x, y, lower, upper, w0;
  StudentPoint(t, df, &x, &y);
  BetaRatiosW(df / 2, 0.5L, x, y, &lower, &upper, &w0);
  *dens = w0 / t;
  return upper / 2;
}

// d ln f / dt for the t density f.
Real StudentLogSlope(Real t, Real df) {
  return t == 0 ? 0 : -(df + 1) / (t + df / t);
}
}  // namespace distrib_detail

using namespace distrib_detail;

// --- Student t ------------------------------------------------------------

Real StudentDensity(Real x, Real df) {
  if (!(df > 0) || std::isnan(x)) return kNaN;
  if (df > kNormalDf) return NormalDensity(x);
  // The log of the density at 0 (less ln √(2π)) depends on df alone; a
  // search calls this many times with one df, so the last one is kept.
  thread_local Real lastDf = kNaN, lastTerm = 0;
  if (df != lastDf) {
    lastTerm = -Bd0(df / 2, (df + 1) / 2) + StirlingError((df + 1) / 2) - StirlingError(df / 2);
    lastDf = df;
  }
  const Real t = lastTerm;
  const Real ax = std::fabs(x);
  const Real x2n = (ax / df) * ax;
  Real u, scale;
  if (x2n > 1 / kEps) {
    const Real lx = FastLog(ax) - FastLog(df) / 2;
    u = df * lx;
    scale = std::sqrt(df) / ax;
  } else if (x2n > 0.2L) {
    u = df * std::log1p(x2n) / 2;
    scale = 1 / std::sqrt(1 + x2n);
  } else {
    u = -Bd0(df / 2, (df + ax * ax) / 2) + ax * ax / 2;
    scale = 1 / std::sqrt(1 + x2n);
  }
  return FastExp(t - u) * InvSqrtTwoPi * scale;
}

Real StudentConstant(Real df) {
  return StudentDensity(0, df);
}

Real StudentArea(Real x, Real df, Real, int) {
  if (!(df > 0) || std::isnan(x)) return kNaN;
  if (x <= 0) return 0;
  if (df > kNormalDf) return NormalBetween(0, x);
  if (df == 1) return std::atan(x) / Pi;
  if (x > 1e100L) return 0.5L - StudentUpper(x, df);  // far out, in logarithms
  Real bx, by, lower, upper;
  StudentPoint(x, df, &bx, &by);
  BetaRatios(df / 2, 0.5L, bx, by, &lower, &upper);
  return upper / 2;
}

Real StudentTail(Real x, Real df, Real, int) {
  if (!(df > 0) || std::isnan(x)) return kNaN;
  if (df > kNormalDf) return NormalUpper(x);
  return StudentUpper(x, df);
}

Real StudentInverse(Real p, Real df, Real C, int n) {
  if (!(df > 0) || std::isnan(p)) return kNaN;
  if (p <= 0) return kInf;
  if (p >= 1) return -kInf;
  if (p == 0.5L) return 0;
  if (p > 0.5L) return -StudentInverse(1 - p, df, C, n);
  if (df > kNormalDf) return NormalInverse(p);
  const Real d = 0.5L - p;  // exact for p >= 0.25
  if (df == 1) return p > 0.25L ? std::tan(Pi * d) : 1 / std::tan(Pi * p);
  // The far tail is x^a/(2a·B(a, 1/2)) with x = df/t², a = df/2, solved in
  // logarithms: for small df the quantile may lie beyond the range.
  const Real lnDf = FastLog(df);
  const Real lnPower = lnDf / 2 - (Ln2 + FastLog(p) + LogStudentBeta(df)) / df;
  if (lnDf - 2 * lnPower < -50) return FastExp(lnPower);  // +inf past the range
  // Cornish-Fisher to the fourth order, or the power law when it is larger
  // (small df, small p).
  const Real z = NormalStart(d, p), z2 = z * z;
  const Real g1 = (z2 + 1) * z / 4;
  const Real g2 = ((5 * z2 + 16) * z2 + 3) * z / 96;
  const Real g3 = (((3 * z2 + 19) * z2 + 17) * z2 - 15) * z / 384;
  const Real g4 = ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) * z / 92160;
  const Real cf = z + (g1 + (g2 + (g3 + g4 / df) / df) / df) / df;
  Real start = lnPower < 11000 ? FastExp(lnPower) : LDBL_MAX;
  if (df >= 3 || !(start > cf)) start = cf > 0 ? cf : z;
  if (p > 0.25L) {
    // Near the centre solve P(0 < T < t) = 0.5 - p, which keeps the digits
    // of a small t.
    auto eval = [df](Real t, Real* v, Real* dens, Real* ell) {
      *v = StudentCentral(t, df, dens);
      *ell = StudentLogSlope(t, df);
    };
    return SolveMonotone(eval, d, true, start, LDBL_TRUE_MIN, LDBL_MAX);
  }
  auto eval = [df](Real t, Real* v, Real* dens, Real* ell) {
    *v = StudentUpper(t, df, dens);
    *ell = StudentLogSlope(t, df);
  };
  const Real t = SolveMonotone(eval, p, false, start, LDBL_TRUE_MIN, LDBL_MAX);
  return t >= LDBL_MAX ? kInf : t;
}
