#pragma once
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/ui_device.h"
#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/font.h"
#include "platform/pen.h"
#include "platform/types.h"

// The drawing context: the one interface the window and graphics layers draw
// through, with the system's semantics. Coordinates are device pixels;
// rectangles exclude their right and bottom edges; a line excludes its end
// pixel; arcs, pies and chords take a bounding box and two radial points and
// run counter-clockwise from the start point to the end point.
namespace ui {

// Everything a drawing context remembers between calls; SaveDC pushes it.
struct DCState {
  Pen pen;
  Brush brush;
  Font font;
  Color textColor = kBlack;
  Color bkColor = kWhite;
  BkMode bkMode = BkMode::Opaque;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  Rop2 rop2 = Rop2::CopyPen;
  Point position;
  bool clipped = false;
  Rect clip;
};

class DC {
 public:
  DC() = default;
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;
  virtual ~DC() = default;

  virtual DeviceCaps GetDeviceCaps() const = 0;

  // State: each setter returns the previous value.
  virtual Pen SelectPen(const Pen& pen);
  virtual Brush SelectBrush(const Brush& brush);
  virtual Font SelectFont(const Font& font);
  virtual Color SetTextColor(Color c);
  virtual Color SetBkColor(Color c);
  virtual BkMode SetBkMode(BkMode mode);
  virtual void SetTextAlign(HAlign h, VAlign v);
  virtual Rop2 SetROP2(Rop2 rop);
  // Clipping to one rectangle (intersected with the device); ClearClip lifts it.
  virtual void SetClipRect(const Rect& r);
  virtual void ClearClip();
  // Pushes the state and returns its level (1 for the first push);
  // RestoreDC(-1) pops one level, RestoreDC(n) goes back to level n - 1.
  virtual int SaveDC();
  virtual bool RestoreDC(int level = -1);

  const DCState& State() const { return state_; }
  const Pen& CurrentPen() const { return state_.pen; }
  const Brush& CurrentBrush() const { return state_.brush; }
  const Font& CurrentFont() const { return state_.font; }
  Point CurrentPosition() const { return state_.position; }

  // Lines with the pen; LineTo leaves out its end pixel and moves there.
  virtual void MoveTo(int x, int y);
  virtual void LineTo(int x, int y) = 0;
  virtual void Polyline(std::span<const Point> points) = 0;
  // Filled with the brush (alternate fill), outlined with the pen.
  virtual void Polygon(std::span<const Point> points) = 0;
  // Outlined with the pen and filled with the brush; with the null pen the
  // filled area is one pixel smaller in each direction, as on the system.
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  virtual void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                   int yEnd) = 0;
  virtual void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                   int yEnd) = 0;
  virtual void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                     int yEnd) = 0;
  // Fills r with the brush, no outline, right and bottom edges excluded.
  virtual void FillRect(const Rect& r, const Brush& brush) = 0;
  virtual void SetPixel(int x, int y, Color c) = 0;
  // The colour at (x, y); black where the device has no readable pixels.
  virtual Color GetPixel(int x, int y) const = 0;

  // One line of Windows-1252 text at (x, y), placed by the text alignment,
  // rotated by the font's escapement, in the text colour, over a box of the
  // background colour in opaque mode.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual Size GetTextExtent(std::string_view text) const;
  virtual TextMetrics GetTextMetrics() const;

  // Bit blocks from a bitmap: the w x h block at (sx, sy) to (x, y), or the
  // sw x sh block stretched to w x h.
  virtual void BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy,
                      Rop rop = Rop::SrcCopy) = 0;
  virtual void StretchBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw,
                          int sh, Rop rop = Rop::SrcCopy) = 0;

  // Conveniences over the primitives above.
  void Line(int x0, int y0, int x1, int y1) {
    MoveTo(x0, y0);
    LineTo(x1, y1);
  }
  // Separate lines, pairs[2i] to pairs[2i + 1], each drawn as Line draws it
  // (a styled pen's pattern starts afresh at each); for the many lines of
  // one pen in a plot.
  virtual void Lines(std::span<const Point> pairs);
  void Rectangle(const Rect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }

 protected:
  DCState state_;

 private:
  std::vector<DCState> saved_;
};

// Draws with Qt's painter on a bitmap or a printer page; the engine is
// private to the platform.
class PainterDC : public DC {
 public:
  ~PainterDC() override;

  DeviceCaps GetDeviceCaps() const override;
  void SetClipRect(const Rect& r) override;
  void ClearClip() override;
  bool RestoreDC(int level = -1) override;

  void LineTo(int x, int y) override;
  void Lines(std::span<const Point> pairs) override;
  void Polyline(std::span<const Point> points) override;
  void Polygon(std::span<const Point> points) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
             int yEnd) override;
  void FillRect(const Rect& r, const Brush& brush) override;
  void SetPixel(int x, int y, Color c) override;
  Color GetPixel(int x, int y) const override;
  void TextOut(int x, int y, std::string_view text) override;
  void BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy,
              Rop rop = Rop::SrcCopy) override;
  void StretchBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh,
                  Rop rop = Rop::SrcCopy) override;

  using DC::Rectangle;

  // On a bitmap, a small rectangle, ellipse or polygon drawn again with the
  // same shape, pen, brush and background is copied from the pixels of its
  // first drawing instead of being rasterised anew (the same pixels: a plot
  // draws thousands of equal markers). Off, every shape is rasterised.
  void SetShapeCopies(bool on) { shapeCopies_ = on; }

  struct Engine;
  Engine* engine() const { return engine_.get(); }

 protected:
  explicit PainterDC(std::unique_ptr<Engine> engine);

 private:
  struct ShapeCache;
  enum class ShapeOp : unsigned char { Rectangle, Ellipse, Polygon };

  bool StrokeThin(std::span<const Point> points, bool closed);
  bool CopyBlock(int x, int y, int w, int h, const Bitmap& src, int sx, int sy);
  // Draws the shape (a rectangle's or ellipse's two corners, a polygon's
  // points) by copying when it can; false when it must be rasterised.
  bool CopyShape(ShapeOp op, std::span<const Point> points);
  void DrawShape(ShapeOp op, std::span<const Point> points);

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ShapeCache> shapes_;
  bool shapeCopies_ = true;
};

// A drawing context on a bitmap (a window's off-screen layer, a memory
// context, image output). The bitmap must outlive the context; it may not
// be resized while the context exists.
class BitmapDC : public PainterDC {
 public:
  explicit BitmapDC(Bitmap& target);
  ~BitmapDC() override;
  Bitmap& Target() const { return target_; }

 private:
  Bitmap& target_;
};

}  // namespace ui
