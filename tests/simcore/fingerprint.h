#pragma once
// One number for everything a run of a game leaves (FNV-1a over the
// values): any change in what is dealt, counted or written changes it.
#include <cstdint>
#include <string>
#include <type_traits>

struct Fingerprint {
  std::uint64_t h = 1469598103934665603ull;
  void Add(long long v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFFu;
      h *= 1099511628211ull;
    }
  }
  void Add(const std::string& s) {
    Add(static_cast<long long>(s.size()));
    for (const char c : s) Add(c);
  }
  template <class C>
  void AddAll(const C& c) {
    Add(static_cast<long long>(c.size()));
    for (const auto& v : c) {
      if constexpr (std::is_convertible_v<decltype(v), std::string>)
        Add(v);
      else
        Add(static_cast<long long>(v));
    }
  }
};
