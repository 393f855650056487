#pragma once
// The confidence-interval demonstration: Z-intervals for the mean of a
// standard normal population (true mean 0), each from a simulated sample
// of n draws, and whether each covers 0.
#include <functional>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"

namespace cidemo {

// The most intervals the demonstration holds.
inline constexpr int kMaxIntervals = 3000;

struct Interval {
  Real low = 0;
  Real high = 0;
  bool covered = false;  // low < 0 < high
};

// The dialog's inputs in order, the first failure winning: 6 for a level
// not inside (0, 1), 14 for n or k below 1, 17 for k above kMaxIntervals.
MsgCode CheckInputs(Real level, long long n, long long k);

// Half-width z/sqrt(n) of the interval at the level's z = z_{(1-level)/2}.
Real HalfWidth(Real level, long long n);

// Appends `count` intervals of samples of n draws of `normal` to `out`.
// `stop` is asked every 65536 draws: when it says stop, out is left as it
// was and Stopped is returned, so a long run can be given up with nothing
// half done.
MsgCode AddIntervals(std::vector<Interval>& out, long long count, long long n, Real halfWidth,
                     const std::function<Real()>& normal, const std::function<bool()>& stop);

// The number of intervals that cover 0.
long long CoveredCount(const std::vector<Interval>& intervals);

}  // namespace cidemo
