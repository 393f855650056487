#pragma once
// Drawing steps the plot windows share: each goes to the open
// export file while an export flag of the window is set, else to the
// device context, so the screen picture and the exported page are drawn by
// the same code.
#include <span>
#include <string_view>

#include "graphics/tzelwing.h"

namespace plotdraw {

// Whether w draws for a printer or a metafile. Such output keeps the world
// window of the screen picture; only the frame and the label metrics follow
// the output's size and fonts.
bool ForOutput(const TZELWing& w);
// The data box of the screen layout (screen, in client pixels) scaled to the
// output's drawing rectangle. Starting from the screen's box each time, a
// second picture of the same output lands on the same pixels.
void ScaleDataBox(TZELWing& w, const PixelBox& screen);
// The height of a label row in a font slot as drawn now: the text height
// and a quarter of it above and below (on a printer, in its fonts).
int RowHeight(TZELWing& w, int fontSlot);
// A screen length (a marker size, a label offset) in pixels of the output:
// it grows with the page or with a high-resolution metafile as the picture
// does.
int OutputPixels(const TZELWing& w, int size);

// Widens the data rectangle lo..hi by margin times its size on each side,
// so the outer points stand clear of the frame; a flat side counts as a
// tiny one.
void AddFrameMargin(Point2& lo, Point2& hi, Real margin);
// Whether the client pixel p (none: false) is inside the data box.
bool InDataBox(const TZELWing& w, const ui::Point* p);

// A world line in a palette pen (clipped to the window on screen).
void Line(TZELWing& w, ui::DC& dc, Point2 a, Point2 b, PenSpec pen);
// A pixel line in a palette pen.
void PixelLine(TZELWing& w, ui::DC& dc, ui::Point a, ui::Point b, PenSpec pen);
// A pixel rectangle (left, top) .. (right, bottom), filled with fill and
// outlined with outline (width in pixels); hollow leaves the inside alone.
void Rect(TZELWing& w, ui::DC& dc, ui::Rect r, ColorRef fill, ColorRef outline, int width,
          bool hollow);
// A point marker of kind at pixel p in a colour.
void Marker(TZELWing& w, ui::DC& dc, ui::Point p, int kind, int size, ColorRef color);
// Text placed by the alignments of TZELWing::PlaceText (h: 1 left, 0 centre,
// -1 right of x; v: -1 top, 0 middle, 1 bottom at y) in a font slot; opaque
// on background when one is given. Returns the text's pixel box.
ui::Rect Text(TZELWing& w, ui::DC& dc, std::string_view text, int x, int y, int hAlign, int vAlign,
              int fontSlot, ColorRef color, const ColorRef* background);
// Width and height of a text in a font slot on dc.
ui::Size TextSize(TZELWing& w, ui::DC& dc, std::string_view text, int fontSlot);

}  // namespace plotdraw
