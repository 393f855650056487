#pragma once
#include <memory>
#include <string>

#include "platform/dc.h"

// A drawing context that writes SVG elements: pictures go to the clipboard
// and to other programs as SVG on this platform. Raster operations other
// than a plain copy cannot be expressed and draw as a copy.
namespace ui {

class SvgDC : public DC {
 public:
  // A width x height pixel drawing whose physical size is frame (0.01 mm).
  SvgDC(Size pixels, Size frame);
  ~SvgDC() override;

  // The finished document (UTF-8); the context draws nothing more after it.
  std::string Finish();

  DeviceCaps GetDeviceCaps() const override;
  void SetClipRect(const Rect& r) override;
  void ClearClip() override;
  bool RestoreDC(int level = -1) override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const Point> points) override;
  void Polygon(std::span<const Point> points) override;
  using DC::Rectangle;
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

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
