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

// The one-line header of a shoe whose cards are not listed: exactly
// kLineWidth characters with the title, the sketch and the rounds or coups.
inline std::string HeaderLine(const std::string& t, const std::string& sketch,
                              const std::string& r) {
  const int c = kLineWidth - static_cast<int>(t.size() + sketch.size() + r.size() + 16);
  std::string line = "======= " + t + " ";
  auto fillTo = [&](int n) {
    if (static_cast<int>(line.size()) < n)
      line.append(static_cast<std::size_t>(n) - line.size(), '=');
  };
  fillTo(static_cast<int>(t.size()) + c / 2 + 7);
  line += " " + sketch + " ";
  fillTo(67 - static_cast<int>(r.size()));
  line += " " + r + " ";
  fillTo(kLineWidth);
  line.resize(kLineWidth, '=');
  return line + "\r\n";
}

}  // namespace cards::report
