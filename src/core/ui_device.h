#pragma once
#include "core/ui_types.h"

// The modes, raster operations and device capabilities of the system's
// drawing calls, as plain values: the drawing contexts and the picture file
// writers share them.
namespace ui {

enum class BkMode : int { Transparent = 1, Opaque = 2 };
enum class HAlign : int { Left, Center, Right };
enum class VAlign : int { Top, Baseline, Bottom };

// Raster operations of bit blocks.
enum class Rop : int {
  SrcCopy,     // dest = src
  SrcInvert,   // dest = dest xor src
  SrcAnd,      // dest = dest and src
  SrcPaint,    // dest = dest or src
  NotSrcCopy,  // dest = not src
  DstInvert,   // dest = not dest (src unused)
  Blackness,
  Whiteness,
};

// How pens combine with what is drawn already (rubber bands use Not).
enum class Rop2 : int { CopyPen, Not, XorPen };

// What the system asks of a device: resolution and size.
struct DeviceCaps {
  int logPixelsX = 96;  // pixels per inch
  int logPixelsY = 96;
  int horzRes = 0;  // drawable width and height in pixels
  int vertRes = 0;
  int horzSizeMm = 0;  // drawable width and height in millimetres
  int vertSizeMm = 0;
  int physicalOffsetX = 0;  // unprintable margin, printers only
  int physicalOffsetY = 0;
  int physicalWidth = 0;  // whole page in pixels, printers only
  int physicalHeight = 0;
  bool color = true;
  bool isPrinter = false;
  bool isMetafile = false;
};

// The coordinate range of the system's devices. Coordinates beyond it are
// pulled back to it before any arithmetic, so extreme values from files or
// far-away world points cannot overflow.
inline constexpr int kMaxCoord = 1 << 27;
inline int ClampCoord(long long v) {
  return static_cast<int>(v < -kMaxCoord ? -kMaxCoord : v > kMaxCoord ? kMaxCoord : v);
}
inline Rect ClampRect(const Rect& r) {
  return {ClampCoord(r.left), ClampCoord(r.top), ClampCoord(r.right), ClampCoord(r.bottom)};
}

}  // namespace ui
