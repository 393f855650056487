/*
 * Turns the edit fields of a distribution window into a CalcResult along one path: read and check
 * the field, compute with the functions of interp/distrib.h, pack the outcome. The first check
 * that fails ends the calculation with a result that carries its code. Tail probabilities leave
 * through RightTail and critical values through Critical, which also rejects an x that is not
 * finite. No state is kept between calls.
 */
#include "inference/calculators.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "inference/checks.h"
#include "inference/tests.h"
#include "interp/distrib.h"

using namespace inference;

namespace {

// Value, shading and summary keep their defaults, so a caller has to look at the code first.
CalcResult Failed(MsgCode c) {
  CalcResult r;
  r.code = c;
  return r;
}

// The level of a critical value: the tests' bounds, one tail.
MsgCode ReadAlpha(const Field& alpha, Real* a) {
  // ReadSignificance demands a second output, which nothing here reads.
  Real used;
  return ReadSignificance(alpha, TailMode::Right, a, &used);
}

// The x of a tail probability of a distribution on [0, inf).
MsgCode ReadPositiveX(const Field& f, Real* x) {
  if (MsgCode c = ReadValue(f, x); c != msg::Ok) return c;
  return *x < 0 ? msg::OutOfBounds : msg::Ok;
}

CalcResult RightTail(Real x, Real p, SummaryKind kind, std::vector<Real> values) {
  CalcResult r;
  r.value = p;
  r.tails = 2;
  r.shadeLow = x;
  r.shadeHigh = kInf;
  r.summary = {SummaryRecordOf(kind), std::move(values)};
  return r;
}

CalcResult Critical(Real x, SummaryKind kind, std::vector<Real> values) {
  // An inverse that ends in infinity or NaN is reported as a message, and no summary record is
  // made for it.
  if (!std::isfinite(x)) return Failed(msg::CouldNotFind);
  CalcResult r;
  r.value = x;
  r.shades = false;
  r.summary = {SummaryRecordOf(kind), std::move(values)};
  return r;
}

}  // namespace

CalcResult NormalProbability(const Field& low, const Field& high, Real mean, Real sd) {
  Real a, b;
  if (MsgCode c = ReadValue(low, &a); c != msg::Ok) return Failed(c);
  if (MsgCode c = ReadValue(high, &b); c != msg::Ok) return Failed(c);
  if (b < a + TinyTolerance) return Failed(msg::Inconsistent);
  CalcResult r;
  // The bounds are standardized first: with mean 100 and sd 15, the interval 85 to 115 becomes
  // NormalBetween(-1, 1).
  r.value = NormalBetween((a - mean) / sd, (b - mean) / sd);
  r.tails = 1;
  r.shadeLow = a;
  r.shadeHigh = b;
  r.summary = {SummaryRecordOf(SummaryKind::NormalProbability), {mean, sd, a, b, r.value}};
  return r;
}

CalcResult NormalCritical(const Field& alpha, Real mean, Real sd) {
  Real a;
  if (MsgCode c = ReadAlpha(alpha, &a); c != msg::Ok) return Failed(c);
  // NormalInverse takes an upper tail: a = 0.025 gives about 1.96, so mean 100 and sd 15 put x
  // near 129.4.
  const Real x = mean + sd * NormalInverse(a);
  return Critical(x, SummaryKind::NormalCritical, {mean, sd, a, x});
}

CalcResult StudentProbability(const Field& xf, Real nu, Real low, Real high, int places) {
  Real x;
  if (MsgCode c = ReadValue(xf, &x); c != msg::Ok) return Failed(c);
  // Clamped before anything else, so that the tail, the start of the shading and the summary
  // agree: 50 typed in a window of [-4, 4] gives the tail at 4.
  x = std::min(std::max(x, low), high);
  // Past the cut-off the tail is below what the window's decimals show,
  // and it is shown as 0 rather than integrated.
  const Real a = std::fabs(x);
  // A bound on ln a, so no large power is formed. For nu = 10 and 4 places it is (9.21 + 10.36 +
  // 0.69) / 10 = 2.03, and the tail counts as 0 beyond a = 7.6 or so.
  const Real cut = (places * Ln10 + std::log(nu) * (nu - 1) / 2 + Ln2) / nu;
  Real p;
  // Zero is taken out before the logarithm below; by symmetry its tail is one half.
  if (a < 1e-16L)
    p = 0.5L;
  else if (std::log(a) <= cut)
    p = StudentTail(a, nu, StudentConstant(nu));
  else
    p = 0;
  // Symmetry again: P(T > -2) = 1 - P(T > 2). Far out on the left the 0 from the cut-off thus
  // becomes 1.
  if (x < 0) p = 1 - p;
  return RightTail(x, p, SummaryKind::StudentProbability, {nu, x, p});
}

CalcResult StudentCritical(const Field& alpha, Real nu) {
  Real a;
  if (MsgCode c = ReadAlpha(alpha, &a); c != msg::Ok) return Failed(c);
  const Real t = StudentInverse(a, nu, StudentConstant(nu));
  return Critical(t, SummaryKind::StudentCritical, {nu, a, t});
}

CalcResult ChiSquareProbability(const Field& xf, int k) {
  Real x;
  if (MsgCode c = ReadPositiveX(xf, &x); c != msg::Ok) return Failed(c);
  const Real K = ChiSqLogConstant(k);
  const Real p = x < SmallTolerance ? 1 : ChiSqTail(x, K, ChiSqLowerBound(k, K), k);
  return RightTail(x, p, SummaryKind::ChiProbability, {static_cast<Real>(k), x, p});
}

CalcResult ChiSquareCritical(const Field& alpha, int k) {
  Real a;
  if (MsgCode c = ReadAlpha(alpha, &a); c != msg::Ok) return Failed(c);
  const Real K = ChiSqLogConstant(k);
  const Real x = ChiSqInverse(a, K, ChiSqLowerBound(k, K), k);
  return Critical(x, SummaryKind::ChiCritical, {static_cast<Real>(k), a, x});
}

CalcResult FProbability(const Field& xf, int m, int n) {
  Real x, Kf, L;
  if (MsgCode c = ReadPositiveX(xf, &x); c != msg::Ok) return Failed(c);
  // Kf and L start uninitialized and may be read only after FLogConstant has succeeded.
  if (!FLogConstant(m, n, &Kf, &L)) return Failed(msg::TooLarge);
  const Real p = x < SmallTolerance ? 1 : FTail(x, Kf, L, m, n);
  return RightTail(x, p, SummaryKind::FProbability,
                   {static_cast<Real>(m), static_cast<Real>(n), x, p});
}

CalcResult FCritical(const Field& alpha, int m, int n) {
  Real a, Kf, L;
  if (MsgCode c = ReadAlpha(alpha, &a); c != msg::Ok) return Failed(c);
  // The level is checked before the degrees, so a bad level is the message shown when both fail.
  if (!FLogConstant(m, n, &Kf, &L)) return Failed(msg::TooLarge);
  const Real x = FInverse(a, Kf, L, m, n);
  return Critical(x, SummaryKind::FCritical, {static_cast<Real>(m), static_cast<Real>(n), a, x});
}
