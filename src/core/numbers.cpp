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

namespace {

// Significant digits an 80-bit real holds faithfully.
constexpr int kFaithfulDigits = 18;

std::string TrimmedLeft(std::string s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

}  // namespace

std::string FormatInRoom(Real x, int width, int decimals, bool scientific, bool timesTen,
                         const std::function<bool(std::string_view)>& fits) {
  const int w = std::clamp(width, 1, kMaxFormatWidth);
  const int d = ClampDecimals(decimals);
  // -0 is 0: FormatFixed drops its sign already, the exponent form would not.
  if (x == 0) x = 0;
  const std::string usual = scientific ? FormatSci(x, d, timesTen) : FormatFixed(x, w, d);
  if (fits(usual)) return usual;
  // A text with room once its blanks are gone, padded back to the field
  // where the blanks have room too.
  const auto fitted = [&](const std::string& text, std::string& out) {
    std::string t = TrimmedLeft(text);
    if (!fits(t)) return false;
    if (static_cast<int>(t.size()) < w) {
      std::string padded = std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
      if (fits(padded)) t = std::move(padded);
    }
    out = std::move(t);
    return true;
  };
  std::string out;
  if (fitted(usual, out)) return out;
  // The most digits in [lo, hi] that have room, by halves: a digit more
  // never makes the text shorter (a carry that adds one in front takes the
  // place of the one dropped behind), so a long row of decimals costs a few
  // measurements, not one per decimal.
  const auto most = [&](int lo, int hi, const auto& make) {
    bool any = false;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      std::string t;
      if (fitted(make(mid), t)) {
        out = std::move(t);
        any = true;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    return any;
  };
  const auto fixed = [&](int k) { return FormatFixed(x, w, k); };
  // When the whole part has no room, no fixed text has.
  if (!scientific && d > 0 && fitted(fixed(0), out)) {
    most(1, d - 1, fixed);
    return out;
  }
  const auto exponent = [&](int k) { return FormatSci(x, k, timesTen); };
  if (most(0, scientific ? d - 1 : kFaithfulDigits - 1, exponent)) return out;
  for (int n = w; n > 1; --n)
    if (fits(std::string(static_cast<std::size_t>(n), '#')))
      return std::string(static_cast<std::size_t>(n), '#');
  return "#";
}

std::string FormatInField(Real x, int width, int decimals, bool scientific, bool timesTen) {
  const std::size_t w = static_cast<std::size_t>(std::clamp(width, 1, kMaxFormatWidth));
  return FormatInRoom(x, width, decimals, scientific, timesTen,
                      [w](std::string_view text) { return text.size() <= w; });
}

std::string FormatTimesPower(Real x, int decimals) {
  if (x == 0) x = 0;
  std::string s = TrimmedLeft(FormatSci(x, decimals, true));
  const std::size_t power = s.find('^');
  if (power == std::string::npos) return s;
  // The language reads a minus before a power, not a plus, and an
  // exponent of digits alone.
  if (s[power + 1] == '+') s.erase(power + 1, 1);
  std::size_t digit = power + 1 + (s[power + 1] == '-' ? 1 : 0);
  while (digit + 1 < s.size() && s[digit] == '0') s.erase(digit, 1);
  return s;
}

int ShortestSciDecimals(Real x) {
  // 21 significant digits read back every 80-bit real.
  constexpr int kMost = 20;
  if (!std::isfinite(x)) return kMost;
  for (int k = 0; k < kMost; ++k) {
    Real back = 0;
    if (ParseReal(back, Print("%.*LE", k, x)) && back == x) return k;
  }
  return kMost;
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
