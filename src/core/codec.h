#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/real.h"

// Little-endian field-by-field encoding of the system's binary records.
// Records are never written by casting structs: every field goes through
// these calls, so the layout on disk is exactly the one written here.
class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // An 80-bit extended real as its 10 bytes (64-bit mantissa, then sign and
  // 15-bit exponent), the layout x86 keeps in memory.
  void Real10(Real v) {
    unsigned char raw[sizeof(Real)] = {};
    std::memcpy(raw, &v, sizeof(Real));
    bytes_.insert(bytes_.end(), raw, raw + 10);
  }
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
  }
  // Exactly n bytes of text: cut, or padded with NULs.
  void FixedText(std::string_view text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      U8(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  }
  void Zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }

  // Room for n bytes in all, so a large record is laid out without
  // growing the buffer step by step.
  void Reserve(std::size_t n) { bytes_.reserve(n); }

  const std::vector<std::uint8_t>& Data() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads what ByteWriter writes. A read past the end yields zeros and sets
// Failed(), so a damaged file is refused after one check at the end rather
// than one check per field.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<std::uint8_t>& v) : ByteReader(v.data(), v.size()) {}

  std::uint8_t U8() {
    if (pos_ >= size_) {
      failed_ = true;
      return 0;
    }
    return data_[pos_++];
  }
  std::uint16_t U16() {
    const std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | (U8() << 8));
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{U8()} << (8 * i);
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::uint64_t U64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{U8()} << (8 * i);
    return v;
  }
  std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
  Real Real10() {
    unsigned char raw[sizeof(Real)] = {};
    for (int i = 0; i < 10; ++i) raw[i] = U8();
    Real v;
    std::memcpy(&v, raw, sizeof(Real));
    return v;
  }
  // n reals of 10 bytes each into out, as n calls of Real10 give them
  // (bytes beyond the tenth of each zero), in one bounds check.
  bool Reals10(Real* out, std::size_t n) {
    if (n > Remaining() / 10) {
      failed_ = true;
      pos_ = size_;
      std::fill(out, out + n, Real(0));
      return false;
    }
    const std::uint8_t* from = data_ + pos_;
    for (std::size_t i = 0; i < n; ++i, from += 10) {
      unsigned char raw[sizeof(Real)] = {};
      std::memcpy(raw, from, 10);
      std::memcpy(out + i, raw, sizeof(Real));
    }
    pos_ += n * 10;
    return true;
  }
  bool Bytes(void* out, std::size_t n) {
    if (n > Remaining()) {
      failed_ = true;
      pos_ = size_;
      std::memset(out, 0, n);
      return false;
    }
    auto* o = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < n; ++i) o[i] = data_[pos_ + i];
    pos_ += n;
    return true;
  }
  // n bytes of text, ending at the first NUL inside them.
  std::string FixedText(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = static_cast<char>(U8());
      if (c == '\0') {
        Skip(n - i - 1);
        break;
      }
      s.push_back(c);
    }
    return s;
  }
  void Skip(std::size_t n) {
    if (n > Remaining()) {
      failed_ = true;
      pos_ = size_;
    } else {
      pos_ += n;
    }
  }

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return size_ - pos_; }
  bool Failed() const { return failed_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};
