#include "core/numbers.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The "C" locale, so that a decimal comma of the user's locale (which the
// platform switches on) never reaches a report or a file.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

class CLocaleScope {
 public:
  CLocaleScope() : old_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(old_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t old_;
};

template <class... Args>
std::string Print(const char* format, Args... args) {
  CLocaleScope c;
  const int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

int ClampWidth(int width) {
  return std::clamp(width, 0, kMaxFormatWidth);
}
int ClampDecimals(int decimals) {
  return std::clamp(decimals, 0, kMaxFormatDecimals);
}

constexpr Real kIntLimit = 2147483647;

// whole(i, f) applied to |x| split into its whole part i and fraction f,
// with x's sign; NaN gives 0 and a size beyond int gives +-INT_MAX.
template <class Whole>
int SignedToInt(Real x, Whole whole) {
  if (std::isnan(x)) return 0;
  const int s = x >= 0 ? 1 : -1;
  const Real a = std::fabs(x);
  if (a > kIntLimit) return s * INT_MAX;
  Real i;
  const Real f = std::modf(a, &i);
  return s * whole(i, f);
}

}  // namespace

std::string FormatFixed(Real x, int width, int decimals) {
  std::string s = Print("%*.*Lf", ClampWidth(width), ClampDecimals(decimals), x);
  // A value that rounds to zero is zero: no sign (a blank keeps the width).
  const std::size_t minus = s.find('-');
  if (minus != std::string::npos && s.find_first_of("123456789in", minus) == std::string::npos)
    s[minus] = ' ';
  if (!s.empty() && s[0] == ' ' && static_cast<int>(s.size()) > ClampWidth(width)) s.erase(0, 1);
  return s;
}

std::string FormatSci(Real x, int decimals, bool timesTen) {
  const int d = ClampDecimals(decimals);
  std::string s = Print("%*.*LE", d + 3, d, x);
  if (timesTen) {
    const std::size_t e = s.find('E');
    if (e != std::string::npos) s.replace(e, 1, "*10^");
  }
  return s;
}

bool ParseReal(Real& out, std::string_view text) {
  out = 0;
  std::size_t i = 0;
  const auto digit = [&](std::size_t k) {
    return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
  };
  while (i < text.size() && text[i] != '\0' && std::strchr(" \t\n\v\f\r", text[i])) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (digit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (digit(i)) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (digit(k)) {
      while (digit(k)) ++k;
      i = k;
    }
  }
  const std::string number(text.substr(start, i - start));
  out = strtold_l(number.c_str(), nullptr, CLocale());
  return true;
}

int RoundToInt(Real x) {
  return SignedToInt(x, [](Real i, Real f) {
    if (f > 0.5L) i += 1;
    return static_cast<int>(i + 0.01L);
  });
}

int CeilToInt(Real x) {
  return SignedToInt(
      x, [](Real i, Real f) { return static_cast<int>(i + 0.0001L) + (f > 1e-8L ? 1 : 0); });
}

int Gcd(int a, int b) {
  // In 64 bits: INT_MIN % -1 overflows an int.
  long long x = a;
  long long y = b;
  while (y != 0) {
    const long long r = x % y;
    x = y;
    y = r;
  }
  return static_cast<int>(x);
}

void BusyDelay(int n) {
  if (n <= 0) return;
  volatile double sink = 1;
  double v = 1;
  for (long long k = 0; k < 2000LL * n; ++k) v = std::cos(v);
  sink = v;
  (void)sink;
}
