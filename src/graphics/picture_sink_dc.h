#pragma once
#include "export/sink.h"
#include "platform/dc.h"

// A bitmap as the writers take it: its pixels, and its PNG bytes unless
// the format has no use for them.
ExportImage ExportImageOf(const ui::Bitmap& bitmap, bool withPng = true);

// A drawing context that hands every element to an export writer's picture
// calls, so pasted pictures reach the EPS and SVG files as they reach the
// screen. Curves become point lists; clipping is left to the picture's own
// box.
class PictureSinkDC : public ui::DC {
 public:
  PictureSinkDC(ExportSink& sink, ui::Size pixels) : sink_(sink), pixels_(pixels) {}

  ui::DeviceCaps GetDeviceCaps() const override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const ui::Point> points) override;
  void Polygon(std::span<const ui::Point> points) override;
  using DC::Rectangle;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
             int yEnd) override;
  void FillRect(const ui::Rect& r, const ui::Brush& brush) override;
  void SetPixel(int x, int y, ui::Color c) override;
  ui::Color GetPixel(int x, int y) const override;
  void TextOut(int x, int y, std::string_view text) override;
  void BitBlt(int x, int y, int w, int h, const ui::Bitmap& src, int sx, int sy,
              ui::Rop rop = ui::Rop::SrcCopy) override;
  void StretchBlt(int x, int y, int w, int h, const ui::Bitmap& src, int sx, int sy, int sw, int sh,
                  ui::Rop rop = ui::Rop::SrcCopy) override;

 private:
  void Shape(std::span<const ui::Point> points, bool filled);
  void SetGaps();
  ExportSink& sink_;
  ui::Size pixels_;
};
