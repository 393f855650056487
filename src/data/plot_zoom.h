#pragma once
// Zooming a graph-and-data window's picture, beside the drawing steps the
// plot windows share.
#include "core/real.h"
#include "data/tbaswin.h"
#include "geometry/point2.h"

namespace plotdraw {

// Makes the rectangle centred at c with half sizes hx and hy, chosen by a
// zoom or a shift, the plot's corners and redraws. A rectangle too small to
// tell its edges apart, or beyond the reals, would draw nothing sensible:
// false, and the view stays.
bool SetZoomedCorners(TBasWin& w, Point2 c, Real hx, Real hy);

}  // namespace plotdraw
