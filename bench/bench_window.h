#pragma once
#include "graphics/tzelwing.h"

// The drawing the graph benchmarks share: an 800 x 600 graph window that is
// never shown, with a free-aspect world of 10 by 7.5 units.
inline constexpr int kWidth = 800;
inline constexpr int kHeight = 600;

class BenchWin : public TZELWing {
 public:
  BenchWin() : TZELWing(nullptr, "bench") {
    drawWidth = kWidth;
    drawHeight = kHeight;
    SetWorldRect(worldWindow, -5, 5, -3.75L, 3.75L);
    freeAspect = true;
    halfWidths = {5, 3.75L};
    UpdateScales();
    UpdateTickSizes();
  }
};
