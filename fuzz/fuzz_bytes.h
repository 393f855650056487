#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/real.h"

// A fuzzer's input read a byte at a time, zeros once it runs out.
struct FuzzBytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  std::uint8_t Byte() { return pos < size ? data[pos++] : 0; }
  // The next 10 bytes as an extended real, whatever it holds: NaNs,
  // infinities, subnormals and the extremes of the reals.
  Real RawReal() {
    Real v = 0;
    unsigned char bytes[sizeof(Real)] = {};
    for (int i = 0; i < 10; ++i) bytes[i] = Byte();
    std::memcpy(&v, bytes, sizeof(Real));
    return v;
  }
};
