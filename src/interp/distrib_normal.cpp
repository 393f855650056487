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

using namespace distrib_detail;

// --- Normal ---------------------------------------------------------------

Real NormalDensity(Real x) {
  x = std::fabs(x);
  if (!(x < 65536)) return std::isnan(x) ? x : 0;
  if (x < 8) return InvSqrtTwoPi * FastExp(-x * x / 2);
  // Further out x² is split exactly, so that the far tails keep their
  // precision.
  const Real hi = std::round(x * 65536) / 65536;
  const Real lo = x - hi;
  return InvSqrtTwoPi * FastExp(-hi * hi / 2) * FastExp(-(hi * lo + lo * lo / 2));
}

namespace distrib_detail {

Real NormalUpper(Real x) {
  return NormalUpperTail(x);
}

// P(0 < Z < x) for x >= 0, accurate in relative terms however small x is.
Real NormalHalfArea(Real x) {
  return NormalCentralArea(x);
}

// Ten-point Gauss-Legendre rule on [a, b]. On an interval no wider than
// about 1/max(1, |a|, |b|) the density changes too little for the rule to
// miss any digit, and no tail is subtracted from another.
Real NormalDensityIntegral(Real a, Real b) {
  static constexpr Real node[] = {
      0.1488743389816312108848260011297200L, 0.4333953941292471907992659431657842L,
      0.6794095682990244062343273651148736L, 0.8650633666889845107320966884234930L,
      0.9739065285171717200779640120844521L};
  static constexpr Real weight[] = {
      0.2955242247147528701738929946513383L, 0.2692667193099963550912269215694694L,
      0.2190863625159820439955349342281632L, 0.1494513491505805931457763396576973L,
      0.0666713443086881375935688098933318L};
  const Real c = (a + b) / 2, h = (b - a) / 2;
  Real s = 0;
  for (int i = 0; i < 5; ++i)
    s += weight[i] * (NormalDensity(c - h * node[i]) + NormalDensity(c + h * node[i]));
  return s * h;
}

// Wichura's algorithm AS 241 (PPND16): z with P(Z < z) = p, relative error
// about 1e-16 for p down to 1e-300. q = p - 0.5 is passed exactly, r the
// smaller of p and 1 - p. Double precision suffices for a start.
template <class T>
T NormalQuantileStart(T q, T r);

// The start in double precision where p allows it.
Real NormalStart(Real q, Real r) {
  if (r > 1e-300L) return NormalQuantileStart<double>(double(q), double(r));
  return NormalQuantileStart<Real>(q, r);
}
template <class T>
T NormalQuantileStart(T q, T r) {
  if (std::fabs(q) <= T(0.425L)) {
    const T s = T(0.180625L) - q * q;
    return q *
           (((((((T(2509.0809287301226727L) * s + T(33430.575583588128105L)) * s +
                 T(67265.770927008700853L)) *
                    s +
                T(45921.953931549871457L)) *
                   s +
               T(13731.693765509461125L)) *
                  s +
              T(1971.5909503065514427L)) *
                 s +
             T(133.14166789178437745L)) *
                s +
            T(3.387132872796366608L)) /
           (((((((T(5226.495278852854561L) * s + T(28729.085735721942674L)) * s +
                 T(39307.89580009271061L)) *
                    s +
                T(21213.794301586595867L)) *
                   s +
               T(5394.1960214247511077L)) *
                  s +
              T(687.1870074920579083L)) *
                 s +
             T(42.313330701600911252L)) *
                s +
            1);
  }
  T s = std::sqrt(-std::log(r));
  T z;
  if (s <= 5) {
    s -= T(1.6L);
    z = (((((((T(7.7454501427834140764e-4L) * s + T(0.0227238449892691845833L)) * s +
              T(0.24178072517745061177L)) *
                 s +
             T(1.27045825245236838258L)) *
                s +
            T(3.64784832476320460504L)) *
               s +
           T(5.7694972214606914055L)) *
              s +
          T(4.6303378461565452959L)) *
             s +
         T(1.42343711074968357734L)) /
        (((((((T(1.05075007164441684324e-9L) * s + T(5.475938084995344946e-4L)) * s +
              T(0.0151986665636164571966L)) *
                 s +
             T(0.14810397642748007459L)) *
                s +
            T(0.68976733498510000455L)) *
               s +
           T(1.6763848301838038494L)) *
              s +
          T(2.05319162663775882187L)) *
             s +
         1);
  } else {
    s -= 5;
    z = (((((((T(2.01033439929228813265e-7L) * s + T(2.71155556874348757815e-5L)) * s +
              T(0.0012426609473880784386L)) *
                 s +
             T(0.026532189526576123093L)) *
                s +
            T(0.29656057182850489123L)) *
               s +
           T(1.7848265399172913358L)) *
              s +
          T(5.4637849111641143699L)) *
             s +
         T(6.6579046435011037772L)) /
        (((((((T(2.04426310338993978564e-15L) * s + T(1.4215117583164458887e-7L)) * s +
              T(1.8463183175100546818e-5L)) *
                 s +
             T(7.868691311456132591e-4L)) *
                s +
            T(0.0148753612908506148525L)) *
               s +
           T(0.13692988092273580531L)) *
              s +
          T(0.59983220655588793769L)) *
             s +
         1);
  }
  return q < 0 ? -z : z;
}
}  // namespace distrib_detail

Real NormalBetween(Real a, Real b, int) {
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  if (b < a) return -NormalBetween(b, a);
  if ((b - a) * std::fmax(1, std::fmax(std::fabs(a), std::fabs(b))) <= 1)
    return NormalDensityIntegral(a, b);
  // The halves on either side of 0 never cancel; on one side subtract the
  // smaller tails.
  if (a < 0 && b > 0) return NormalHalfArea(-a) + NormalHalfArea(b);
  if (a >= 0) return NormalUpper(a) - NormalUpper(b);
  return NormalUpper(-b) - NormalUpper(-a);
}

Real NormalTail(Real x, int) {
  return NormalUpper(x);
}

// NormalInverse lives beside the inverse's tables in normaltail.cpp, so that
// the two calls share one frame.
