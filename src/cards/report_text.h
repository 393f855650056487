#pragma once
// Layout pieces shared by the blackjack and baccarat Table reports
// (internal to the cards folder).
#include <string>

#include "cards/shoe.h"
#include "core/strings.h"

namespace cards::report {

inline int Digits(long long n) {
  int d = 1;
  for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++d;
  return d;
}

inline std::string Left(long long n, int width) {
  return WidenLeft(std::to_string(n), width);
}

inline void Title(std::string& out, char fill, const std::string& title) {
  AppendTitleLine(out, fill, kLineWidth, title.c_str());
}

inline void Dashes(std::string& out) {
  AppendTitleLine(out, '-', kLineWidth, nullptr);
}

}  // namespace cards::report
