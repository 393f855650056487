/*
 * Checks the inputs of the demonstration, computes one half-width for all intervals, simulates the
 * samples and counts the intervals that cover 0. The population's standard deviation is taken as
 * 1, so only the sample mean moves an interval. CheckInputs belongs first: HalfWidth and
 * AddIntervals divide by terms in n without testing it.
 */
#include "inference/cidemo.h"

#include <algorithm>
#include <cmath>

#include "interp/distrib.h"

namespace cidemo {

MsgCode CheckInputs(Real level, long long n, long long k) {
  // The negated comparison makes a NaN level fail as well.
  if (!(level >= 1e-16L) || level + 1e-16L > 1) return msg::Inconsistent;
  if (n < 1 || k < 1) return msg::PositiveValue;
  if (k > kMaxIntervals) return msg::OutOfBounds;
  return msg::Ok;
}

// Level 0.95 with n = 25 gives about 1.96 / 5 = 0.392.
Real HalfWidth(Real level, long long n) {
  // The upper (1 - level)/2 point: the level's two-sided z.
  return NormalInverse((1 - level) / 2) / std::sqrt(static_cast<Real>(n));
}

MsgCode AddIntervals(std::vector<Interval>& out, long long count, long long n, Real halfWidth,
                     const std::function<Real()>& normal, const std::function<bool()>& stop) {
  std::vector<Interval> made;
  made.reserve(static_cast<std::size_t>(std::max(count, 0LL)));
  // Counts draws across samples, so stop is also asked during a run of many small samples.
  long long sinceLook = 0;
  for (long long i = 0; i < count; ++i) {
    Real sum = 0;
    for (long long j = 0; j < n; ++j) {
      sum += normal();
      if (++sinceLook == 65536) {
        sinceLook = 0;
        if (stop()) return msg::Stopped;
      }
    }
    const Real m = sum / static_cast<Real>(n);
    Interval v{m - halfWidth, m + halfWidth, false};
    v.covered = v.low < 0 && v.high > 0;
    made.push_back(v);
  }
  out.insert(out.end(), made.begin(), made.end());
  return msg::Ok;
}

long long CoveredCount(const std::vector<Interval>& intervals) {
  return std::count_if(intervals.begin(), intervals.end(),
                       [](const Interval& v) { return v.covered; });
}

}  // namespace cidemo
