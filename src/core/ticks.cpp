#include "core/ticks.h"

#include <cmath>
#include <limits>

#include "core/mathconst.h"
#include "core/numbers.h"

void BestFraction(Real v, int& p, int& q) {
  const int limit = q < 1 ? 1 : q;
  const Real a = std::fabs(v);
  int bestP = 0;
  int bestQ = 1;
  for (int d = 1; d <= limit; ++d) {
    const int n = RoundToInt(a * d);
    bestP = n;
    bestQ = d;
    if (std::fabs(a * d - n) < 0.5L / limit) break;
  }
  const int g = Gcd(bestP, bestQ);
  if (g > 1) {
    bestP /= g;
    bestQ /= g;
  }
  p = v < 0 ? -bestP : bestP;
  q = bestQ;
}

std::string FormatPiMultiple(Real x, int limit, int piChar, bool tex) {
  int p = 0;
  int q = limit;
  BestFraction(x / Pi, p, q);
  // A zero multiple is the number 0, not "0 pi".
  if (p == 0) return "0";
  std::string s;
  if (p == -1) {
    s = "-";
  } else if (p != 1) {
    s = std::to_string(p);
  }
  if (tex) {
    s += "\\pi";
  } else {
    s += static_cast<char>(static_cast<unsigned char>(piChar));
  }
  if (q > 1) {
    s += '/';
    s += std::to_string(q);
  }
  return s;
}

std::string FormatTickNumber(Real x, int places, bool pi, int piChar, int suffixChar, bool tex) {
  std::string s;
  if (pi) {
    s = FormatPiMultiple(x, 100, piChar, tex);
  } else {
    const int d = places % 10;
    s = d > 0 ? FormatFixed(x, d + 2, d) : std::to_string(RoundToInt(x));
  }
  if (places >= 10) s += static_cast<char>(static_cast<unsigned char>(suffixChar));
  return s;
}

int AdjustTickInterval(Real& interval, Real halfWidth, int pixels) {
  if (!(interval > 0) || !std::isfinite(interval) || !std::isfinite(halfWidth)) return 0;
  // At least one interval across the drawing, however narrow it is.
  const int most = pixels / 8 < 1 ? 1 : pixels / 8;
  Real n = 2 * std::fabs(halfWidth) / interval;
  int steps = 0;
  while (n > most) {
    const Real wider = interval * 10;
    if (!std::isfinite(wider)) break;
    interval = wider;
    n *= 0.1L;
    ++steps;
  }
  return steps;
}

int PlacesForInterval(int placesSetting, int frequency, Real interval) {
  int c = placesSetting % 10;
  Real t = std::pow(10.0L, -c);
  // A decade interval needs its own places and no more: the powers of ten
  // are not exact, so equality is judged with a little room.
  const Real step = frequency * interval * (1 + 1e-9L);
  while (t > step && c < 4) {
    t *= 0.1L;
    ++c;
  }
  return placesSetting >= 10 ? c + 10 : c;
}

bool TickIndexOf(Real edge, Real origin, Real interval, std::int32_t& index) {
  const Real q = (edge - origin) / interval;
  if (!(std::fabs(q) < 2147483647.0L)) return false;  // also NaN
  index = static_cast<std::int32_t>(std::trunc(q));
  return true;
}

int TickNoteAfterChange(int state) {
  // 3 silences one change (a window that set its own intervals); every
  // other state, 0 included, makes the note due.
  return state == kTickNoteSilence ? kTickNoteNone : kTickNoteDue;
}
