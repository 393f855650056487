#pragma once
#include "core/real.h"
#include "geometry/point2.h"
#include "platform/pen.h"

// The pure geometry of a graph window: scales, the clamped world-to-pixel
// rule, segment clipping, polar angles, arrowheads, pen widths and pen
// styles. No window and no device here, so all of it is tested directly.

// World units per pixel for a world extent of 2 * halfWidth over `pixels`
// device pixels: the first pixel shows the low edge and the last the high
// edge. A drawing one pixel wide is taken as two, so nothing divides by zero.
Real UnitsPerPixelFor(Real halfWidth, int pixels);

// The clamped pixel of an unrounded offset a (in pixels from the low edge)
// over a drawing of `extent` pixels: -1 left of the drawing, extent + 1 far
// beyond it, else a rounded (half toward zero). inside is set when the
// pixel is one of 0 .. extent - 1; a NaN counts as left and outside.
// Inline: it runs for every point and line end drawn.
inline int ClampedPixel(Real a, int extent, bool* inside = nullptr) {
  int px;
  bool in;
  if (a > extent) {
    px = extent + 1;
    in = false;
  } else if (a >= 0) {
    // RoundToInt's rule (an exact half toward zero) for 0 <= a <= extent,
    // without its general range checks: this runs for every point drawn.
    // Truncated through a double: an extended real truncates only with a
    // change of the x87 control word, which stalls the processor at every
    // pixel. The double rounds to nearest, so it may round a up onto the
    // next integer (never down past one), which is then a's rounding too.
    px = static_cast<int>(static_cast<double>(a));
    if (a - px > 0.5L) ++px;
    // Pixel `extent` lies beyond the drawing (0 .. extent - 1): a value that
    // rounds there is drawn where it falls but does not count as inside.
    in = px <= extent - 1;
  } else {
    px = -1;  // also NaN
    in = false;
  }
  if (inside) *inside = in;
  return px;
}

// A length in pixels (a tick or mark half-size), truncated: 0 for a value
// that is not a number, at most 2^20 so that a degenerate view (zero width,
// infinite scale) never makes an out-of-range integer.
int PixelSpan(Real pixels);

// Cuts the segment p..q to the closed rectangle (left, right, bottom, top).
// False, with p and q unchanged, when nothing of it lies inside. With
// wholeLine the result is the chord of the infinite line through p and q.
bool ClipSegmentToRect(Real left, Real right, Real bottom, Real top, Point2& p, Point2& q,
                       bool wholeLine);

// The angle of (dx, dy) in (-pi, pi]; a direction with |dx| < 1e-16 is
// straight up (also for the zero vector) or straight down.
Real PolarAngle(Real dx, Real dy);

// The barb points, relative to the tip, of an arrowhead of the given length
// on a shaft of direction d, for a window whose y units per pixel are
// `aspect` times its x units; spread is the head's width over its length.
// False for a shaft without direction.
bool ArrowBarbs(Point2 d, Real length, Real aspect, Real spread, Point2& barb1, Point2& barb2);

// The device pen width for a pen-width setting w on a device horzRes pixels
// wide: round((horzRes * (2w + 1) - 1023) / 2048), at least 1.
int PenWidthFor(int horzRes, int w);

// Line-style codes of the drawing layer. The same code goes to the device
// (through DevicePenStyle) and to every export writer, so a dotted grid is
// dotted in every output.
enum LineStyleCode : int {
  kStyleInvisible = -1,
  kStyleSolid = 0,
  kStyleDotted = 1,
  kStyleDashed = 2,
  kStyleDashDot = 3,
  kStyleDashDotDot = 4,
};
// The device pen style of a line-style code; codes outside -1..4 are solid.
ui::PenStyle DevicePenStyle(int styleCode);

// The angles [a0, a1] (radians) under which the window is seen from centre;
// [0, 2 pi] and true when the centre lies in the closed window.
bool AngleRange(const WorldRect& window, Point2 centre, Real& a0, Real& a1);
// The distances from centre to the nearest point of the window (0 when the
// centre is inside) and to its farthest corner.
void DistanceRange(const WorldRect& window, Point2 centre, Real& d0, Real& d1);
