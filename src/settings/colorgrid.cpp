#include "settings/colorgrid.h"

#include <cctype>

ColorGrid ColorGridFor(int drawWidth, int drawHeight) {
  return {drawWidth / 8, drawHeight / 14};
}

CellRect ColorCellRect(const ColorGrid& g, int entry) {
  if (entry <= 0) return {g.cw, 2 * g.ch, 2 * g.cw + 1, 3 * g.ch + 1};
  const int i = (entry - 1) % 6 + 1;  // column
  const int j = (entry - 1) / 6 + 1;  // row
  return {i * g.cw, (j + 2) * g.ch, (i + 1) * g.cw + 1, (j + 3) * g.ch + 1};
}

CellRect SwatchRect(const ColorGrid& g) {
  return {3 * g.cw, g.ch, 5 * g.cw, 2 * g.ch};
}

namespace {
// Floor division: a click left of or above the window's origin (possible
// while the mouse is captured) must not round toward a valid cell.
int FloorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
}  // namespace

int ColorEntryAt(const ColorGrid& g, int x, int y) {
  if (g.cw <= 0 || g.ch <= 0) return -1;
  const int c = FloorDiv(x, g.cw);
  const int r = FloorDiv(y, g.ch) - 2;
  if (c < 1 || c > 6 || r < 0 || r > 10) return -1;
  if (r == 0) return c == 1 ? 0 : -1;
  return (r - 1) * 6 + c;
}

bool IsOnSwatch(const ColorGrid& g, int x, int y) {
  if (g.cw <= 0 || g.ch <= 0) return false;
  const int c = FloorDiv(x, g.cw);
  const int r = FloorDiv(y, g.ch) - 2;
  return c >= 1 && c <= 5 && r == -1;
}

int ParseColorField(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 100000) break;  // far out of range already; stop before overflow
  }
  return static_cast<int>(negative ? -v : v);
}
