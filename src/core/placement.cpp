/*
 * Sets, stores, reloads and checks a window placement; WritePlacement and ReadPlacement take the
 * fields in the same order, which is what fixes the 17-byte layout.
 */
#include "core/placement.h"

void SetPlacement(WindowPlacement& p, int x, int y, int width, int height, int zoomed) {
  p = {x, y, width, height, static_cast<std::uint8_t>(zoomed != 0)};
}

void WritePlacement(ByteWriter& w, const WindowPlacement& p) {
  w.I32(p.x);
  w.I32(p.y);
  w.I32(p.width);
  w.I32(p.height);
  w.U8(p.zoomed);
}

WindowPlacement ReadPlacement(ByteReader& r) {
  WindowPlacement p;
  p.x = r.I32();
  p.y = r.I32();
  p.width = r.I32();
  p.height = r.I32();
  p.zoomed = r.U8();
  // A failure at any field drops the whole placement, so no mix of read and missing fields gets
  // out.
  if (r.Failed()) p = {};
  return p;
}

bool PlacementFitsScreen(const WindowPlacement& p, int screenWidth, int screenHeight) {
  // In 64 bits: a damaged x + width must not wrap round.
  const long long right = static_cast<long long>(p.x) + p.width;
  const long long bottom = static_cast<long long>(p.y) + p.height;
  return p.x >= 0 && p.y >= 0 && p.height >= 72 && p.width >= 120 && right <= screenWidth &&
         bottom <= screenHeight;
}
