#pragma once
// What the files of the exact integer share: the working buffers, the view
// of a magnitude, the constructors of a result and the limb and word
// kernels. For src/exact/bigint*.cpp only.
#include <cstdint>
#include <new>

#include "core/real.h"
#include "exact/bigint.h"

namespace bigint_detail {

inline constexpr std::int64_t kBase = kBigIntBase;
inline constexpr std::int64_t kSmallMax = 100000000000000;  // 10^14: a·m stays far inside 64 bits
// The products and long divisions run on words of two limbs (base 10^8):
// a quarter of the limb products, and column sums that take 1024 word
// products (each below 10^16) in 64 bits before their carries must move.
inline constexpr std::uint64_t kWordBase = 100000000;
inline int gFailAfter = -1;
inline bool gPlainKernels = false;  // tests: the loops every processor runs

template <typename T>
T* Allocate(std::int64_t count) {
  if (count <= 0 || count > 4 * static_cast<std::int64_t>(kMaxBigIntLimbs) + 16) return nullptr;
  if (gFailAfter == 0) return nullptr;
  if (gFailAfter > 0) --gFailAfter;
  return new (std::nothrow) T[count];
}

// An owned buffer of limbs or words: the working storage of one operation.
template <typename T>
struct Buffer {
  T* p = nullptr;
  std::int64_t n = 0;
  explicit Buffer(std::int64_t count) : p(Allocate<T>(count)), n(p ? count : 0) {}
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() { delete[] p; }
  T* Release() {
    T* q = p;
    p = nullptr;
    return q;
  }
};

using Limbs = Buffer<std::int16_t>;

// A magnitude seen from the outside: limbs a[0..n-1], n >= 1.
struct Mag {
  const std::int16_t* a;
  std::int64_t n;
};

inline Mag MagOf(const TBigInt& x) {
  return {x.limbs, static_cast<std::int64_t>(x.top) + 1};
}

void SetSmall(TBigInt& r, int v);
MsgCode Take(TBigInt& r, Limbs& buf, std::int64_t n, bool negative);
bool Valid(const TBigInt& x);
int CompareMag(Mag x, Mag y);

MsgCode AddSigned(TBigInt& r, const TBigInt& a, const TBigInt& b, bool flip);
std::int64_t SmallProductLimbs(Mag x);
std::int64_t MultiplyLimbsBySmall(Mag x, std::int64_t m, std::int16_t* out);
std::uint64_t DivideLimbsBySmall(Mag x, std::uint64_t m, std::int16_t* out);
std::int64_t WordCount(std::int64_t limbs);
void ToWords(Mag x, std::uint32_t* w);
void FromWords(const std::uint32_t* w, std::int64_t nw, std::int16_t* out);
std::int64_t MulAccSize(std::int64_t nx, std::int64_t ny);
std::int64_t MulWideSize(std::int64_t ny);

void MulWords(const std::uint32_t* x, std::int64_t nx, const std::uint32_t* y, std::int64_t ny,
              std::uint32_t* out, std::uint64_t* acc, std::uint64_t* yz);
void SqrWords(const std::uint32_t* x, std::int64_t n, std::uint32_t* out, std::uint64_t* acc,
              std::uint64_t* yz);
std::int64_t TrimWords(const std::uint32_t* w, std::int64_t n);
bool DivWords(const std::uint32_t* u, std::int64_t nu, const std::uint32_t* v, std::int64_t nv,
              std::uint32_t* q, std::uint32_t* rem);
bool DivideLimbs(Mag u, Mag v, std::int16_t* q, std::int16_t* rem);

int LimbDigits(int v);
Real Leading(Mag x, int limbs);

Real FallingLimbs(std::int64_t n, std::int64_t k);
MsgCode RangeProduct(TBigInt& r, std::int64_t lo, std::int64_t hi);
MsgCode PrimeBinomial(TBigInt& r, std::int64_t n, std::int64_t k);

}  // namespace bigint_detail
