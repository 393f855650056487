/*
 * Sets up a tip cycle and moves it by a fixed stride, wrapping by whole counts at either end of
 * the id range.
 */
#include "shellcore/tips_cycle.h"

#include <cstdlib>
#include <numeric>

#include "core/random.h"

int RandomTipsStride(int count) {
  if (count < 1) return 1;
  for (;;) {
    // With count 6 only 1 and 5 pass; a draw of 1 passes for any count.
    const int s = RandomInt() % count + 1;
    if (std::gcd(count, s) <= 1) return s;
  }
}

TipsCycle MakeTipsCycle(int firstId, int signedLastId, int startId, int stride) {
  TipsCycle c;
  c.first = firstId;
  c.last = std::abs(signedLastId);
  c.showAtStart = signedLastId > 0;
  c.count = c.last - c.first + 1;
  if (c.count < 1) {  // a range the caller got wrong shows its first id only
    c.last = c.first;
    c.count = 1;
  }
  c.current = startId >= 0 ? startId : c.first + RandomInt() % c.count;
  c.stride = stride >= 1 ? stride : RandomTipsStride(c.count);
  return c;
}

void TipsCycle::Next() {
  current += stride;
  while (current > last) current -= count;
}

void TipsCycle::Previous() {
  current -= stride;
  while (current < first) current += count;
}
