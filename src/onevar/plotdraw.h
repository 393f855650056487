#pragma once
// Drawing steps the one-variable plot windows share: each goes to the open
// export file while an export flag of the window is set, else to the
// device context, so the screen picture and the exported page are drawn by
// the same code.
#include <span>
#include <string_view>

#include "data/tbaswin.h"

namespace plotdraw {

// Whether w draws for a printer or a metafile. Such output keeps the world
// window of the screen picture; only the frame and the label metrics follow
// the output's size and fonts.
bool ForOutput(const TBasWin& w);
// The data box of the screen layout (screen, in client pixels) scaled to the
// output's drawing rectangle. Starting from the screen's box each time, a
// second picture of the same output lands on the same pixels.
void ScaleDataBox(TBasWin& w, const PixelBox& screen);
// The height of a label row in a font slot as drawn now: the text height
// and a quarter of it above and below (on a printer, in its fonts).
int RowHeight(TBasWin& w, int fontSlot);
// A screen length (a marker size, a label offset) in pixels of the output:
// it grows with the page or with a high-resolution metafile as the picture
// does.
int OutputPixels(const TBasWin& w, int size);

// Widens the data rectangle lo..hi by margin times its size on each side,
// so the outer points stand clear of the frame; a flat side counts as a
// tiny one.
void AddFrameMargin(Point2& lo, Point2& hi, Real margin);
// Whether the client pixel p (none: false) is inside the data box.
bool InDataBox(const TBasWin& w, const ui::Point* p);
// Makes the rectangle centred at c with half sizes hx and hy, chosen by a
// zoom or a shift, the plot's corners and redraws. A rectangle too small to
// tell its edges apart, or beyond the reals, would draw nothing sensible:
// false, and the view stays.
bool SetZoomedCorners(TBasWin& w, Point2 c, Real hx, Real hy);

// A world line in a palette pen (clipped to the window on screen).
void Line(TBasWin& w, ui::DC& dc, Point2 a, Point2 b, PenSpec pen);
// A pixel line in a palette pen.
void PixelLine(TBasWin& w, ui::DC& dc, ui::Point a, ui::Point b, PenSpec pen);
// A pixel rectangle (left, top) .. (right, bottom), filled with fill and
// outlined with outline (width in pixels); hollow leaves the inside alone.
void Rect(TBasWin& w, ui::DC& dc, ui::Rect r, ColorRef fill, ColorRef outline, int width,
          bool hollow);
// A point marker of kind at pixel p in a colour.
void Marker(TBasWin& w, ui::DC& dc, ui::Point p, int kind, int size, ColorRef color);
// Text placed by the alignments of TZELWing::PlaceText (h: 1 left, 0 centre,
// -1 right of x; v: -1 top, 0 middle, 1 bottom at y) in a font slot; opaque
// on background when one is given. Returns the text's pixel box.
ui::Rect Text(TBasWin& w, ui::DC& dc, std::string_view text, int x, int y, int hAlign, int vAlign,
              int fontSlot, ColorRef color, const ColorRef* background);
// Width and height of a text in a font slot on dc.
ui::Size TextSize(TBasWin& w, ui::DC& dc, std::string_view text, int fontSlot);

}  // namespace plotdraw
