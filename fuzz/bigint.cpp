// Two integers made of the input's bytes (a sign, then digits; long runs of
// 9s and 0s come easily), and the identities every result must meet: the
// decimal text reads back, (a + b) - b = a, a·b / b = a with no remainder,
// and a = q·b + m with |m| < |b| and m of a's sign.
#include "exact/bigint.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Digits(const std::uint8_t* data, std::size_t size) {
  std::string s = size > 0 && (data[0] & 1) ? "-" : "";
  for (std::size_t i = 1; i < size; ++i) s += static_cast<char>('0' + data[i] % 10);
  if (s.empty() || s == "-") s += '0';
  return s;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Same(const TBigInt& x, const TBigInt& y) {
  return ToDecimal(x) == ToDecimal(y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4000) return 0;
  const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  const std::string sa = Digits(data, cut), sb = Digits(data + cut, size - cut);
  TBigInt a, b, r, s, q, m;
  Check(FromDecimal(a, sa) == 0 && FromDecimal(b, sb) == 0);
  Check(FromDecimal(r, ToDecimal(a)) == 0 && Same(r, a));
  Check(Add(r, a, b) == 0 && Subtract(s, r, b) == 0 && Same(s, a));
  Check(Multiply(r, a, b) == 0);
  if (IsZero(b)) {
    Check(IsZero(r) && Divide(a, b, q, m) == 14);
    return 0;
  }
  Check(Divide(r, b, q, m) == 0 && IsZero(m));
  Check(Same(q, a) || (IsZero(a) && IsZero(q)));
  Check(Divide(a, b, q, m) == 0);
  Check(CompareMagnitudes(m, b) == 1);
  Check(IsZero(m) || m.negative == a.negative);
  Check(Multiply(r, q, b) == 0 && Add(s, r, m) == 0 && Same(s, a));
  return 0;
}
