#pragma once
// What the test and interval dialogs hand to the computations: each edit
// as a Field (its value, or the code with which it failed to read), in the
// dialog's order, so that the computation reports the first failure in the
// same order as the fields stand. Expressions are evaluated by the
// dialog's language; counts and sizes are read as plain numbers. A field
// that a sample-data window supplies is passed with the sample's statistic
// at full precision (Field::Of), never read back from its rounded text.
#include <limits>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "core/real.h"

struct Field {
  Real value = 0;
  MsgCode code = msg::Ok;  // the language's code when the text did not evaluate or read

  static Field Of(Real v) { return Field{v, msg::Ok}; }
  static Field Failed(MsgCode c) { return Field{0, c}; }
};

// 1 left tail, 2 right tail, 3 two tails (the buttons 616, 618, 617). A
// dialog that reruns a test without a summary entry passes mode + 100: the
// computation itself takes TailOf(mode), the dialog logs only when
// LogsSummary(mode).
enum class TailMode : int { Left = 1, Right = 2, Two = 3 };
inline TailMode TailOf(int mode) {
  const int m = ((mode % 100) + 100) % 100;
  return m == 1 ? TailMode::Left : m == 3 ? TailMode::Two : TailMode::Right;
}
inline bool LogsSummary(int mode) {
  return mode < 100;
}

namespace inference {

// A significance level or a confidence level below this, or a confidence
// level within it of 1, is refused. Every dialog uses the one bound.
inline constexpr Real kLevelFloor = SmallTolerance;
// Variances and standard deviations below this are "not enough variation".
inline constexpr Real kVariationFloor = SmallTolerance;
// The largest count or size a field may hold ("too large" beyond).
inline constexpr Real kMaxCount = 2147483645;
// The largest sample a sample-data window holds.
inline constexpr int kMaxSampleSize = 10000;
// The interval list of an interval dialog holds this many.
inline constexpr int kMaxIntervals = 10;

inline constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
inline constexpr Real kInf = std::numeric_limits<Real>::infinity();

}  // namespace inference
