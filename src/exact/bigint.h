#pragma once
// TBigInt: the program's exact integer, for counts that run to a thousand
// decimal digits (outcomes of t throws of an f-faced die, f and t up to
// 401) and are only turned into a probability at the end.
//
// The magnitude is held in base 10^4, least significant limb first, every
// limb 0..9999, so that a decimal printout is a plain walk over the limbs.
// Every operation reports failure by a code instead of throwing, and on
// failure leaves its result a defined small value (1, or 0 where stated),
// never a half-built number:
//   0   success
//   3   out of memory ("low memory...trouble!")
//   14  invalid argument (negative exponent, division by zero)
//   17  argument out of range (binomial coefficient, falling product)
//   20  the result would pass kMaxBigIntLimbs ("too large")
//   -1  an inner step failed
// A caller that gets a non-zero code must show no value computed from the
// result.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/msgcodes.h"
#include "core/real.h"

// The largest number of limbs a TBigInt may hold (4 digits each). The
// largest count in use is about 401^401 (1,045 digits); the capacity leaves
// room for far larger exact work while keeping one number's buffer bounded.
inline constexpr std::int32_t kMaxBigIntLimbs = 1 << 18;
inline constexpr std::int32_t kBigIntBase = 10000;

// The fields are the record's; use the operations below to change them.
// The record owns its limbs: it frees them when destroyed and can be moved
// but not copied (use Copy).
struct TBigInt {
  std::int16_t* limbs = nullptr;  // null: holds no value
  std::int32_t top = 0;           // index of the most significant limb
  std::uint8_t negative = 0;

  TBigInt() = default;
  TBigInt(const TBigInt&) = delete;
  TBigInt& operator=(const TBigInt&) = delete;
  TBigInt(TBigInt&& other) noexcept;
  TBigInt& operator=(TBigInt&& other) noexcept;
  ~TBigInt();
};

// A result operand may hold a value already (it is replaced) and may be one
// of the operands.

// x = v: one limb for |v| < 10^4, two for |v| < 10^8, else three.
MsgCode Construct(TBigInt& x, int v);
// Frees the limbs; x then holds no value.
void Destroy(TBigInt& x);
// r = a; out of memory gives r = 1 and 3.
MsgCode Copy(TBigInt& r, const TBigInt& a);
// One limb equal to 0 or to 1 (the sign is not looked at).
bool IsZero(const TBigInt& a);
bool IsOne(const TBigInt& a);
// 1 when |a| < |b|, -1 when |a| > |b|, 0 when equal.
int CompareMagnitudes(const TBigInt& a, const TBigInt& b);
// a + 1 and a - 1 in place.
MsgCode Increment(TBigInt& a);
MsgCode Decrement(TBigInt& a);
// Signed sums, difference and product.
MsgCode Add(TBigInt& r, const TBigInt& a, const TBigInt& b);
MsgCode Subtract(TBigInt& r, const TBigInt& a, const TBigInt& b);
MsgCode Multiply(TBigInt& r, const TBigInt& a, const TBigInt& b);
// r = a·m for 0 <= m <= 10^14, and r = a·m + b·n for 0 <= m, n <= 10^13
// (a and b of the same sign or zero): the steps of the counting recurrences.
MsgCode MultiplySmall(TBigInt& r, const TBigInt& a, std::int64_t m);
MsgCode MultiplyAddSmall(TBigInt& r, const TBigInt& a, std::int64_t m, const TBigInt& b,
                         std::int64_t n);
// r = a^n; 14 for n < 0; r = 1 on failure.
MsgCode Power(TBigInt& r, const TBigInt& a, std::int64_t n);
// a = q·b + m with |m| < |b|, q truncated toward zero and m of a's sign;
// 14 when b is 0. On failure q = 1 and m = 0.
MsgCode Divide(const TBigInt& a, const TBigInt& b, TBigInt& q, TBigInt& m);
// a/b as an extended real, correctly rounded but for a unit or two of the
// last place. 0 when a's decimal length is more than 2000 digits below
// b's, e^42 when more than 2000 above (signed); NaN when b is 0 or either
// holds no value.
Real Ratio(const TBigInt& a, const TBigInt& b);
// n (n - 1) ... (n - k + 1); 17 when k < 1 or n < k.
MsgCode FallingProduct(TBigInt& r, std::int64_t n, std::int64_t k);
// C(n, k); 17 (r = 1) when k < 0 or k > n.
MsgCode BinomialCoefficient(TBigInt& r, std::int64_t n, std::int64_t k);

// Decimal text: an optional '-' and digits (leading zeros allowed); 1 for
// anything else, 20 beyond the capacity.
MsgCode FromDecimal(TBigInt& r, std::string_view text);
std::string ToDecimal(const TBigInt& a);
// Number of decimal digits of |a| (1 for 0).
std::int64_t DecimalLength(const TBigInt& a);

namespace bigint_testing {
// Makes every allocation after the next `count` ones fail (a negative count
// lets all succeed), so that tests can reach the out-of-memory paths.
void FailAllocationsAfter(int count);
// Runs the products and divisions with the loops every processor has, not
// the wider vector ones chosen for this processor, so that tests check both.
void UsePlainKernels(bool plain);
}  // namespace bigint_testing
