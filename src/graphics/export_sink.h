#pragma once
#include <span>
#include <string_view>

#include "framework/palette.h"
#include "geometry/point2.h"
#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/types.h"

// Where the drawing primitives send their elements while an export flag of
// the window is set. The writers (EPS, SVG, PiCTeX) implement it and the
// export protocol attaches the open writer to the window for one export;
// without one attached, an export flag writes nothing. Points are world
// units unless named pixels; colours are RGB words; styles are the
// line-style codes of graphics/world.h.
class ExportSink {
 public:
  virtual ~ExportSink() = default;

  // PiCTeX.
  virtual void TeXRule(Point2 a, Point2 b) = 0;
  virtual void TeXPut(std::string_view text, std::string_view letters, Point2 p, bool math) = 0;
  virtual void TeXSymbol(Point2 p, int size, bool circle) = 0;
  virtual void TeXArrow(Point2 from, Point2 to, bool solid) = 0;
  virtual void TeXFrame() = 0;
  virtual void TeXLineStyle(int styleCode) = 0;

  // SVG.
  virtual void SvgLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode) = 0;
  virtual void SvgCrossPath(ui::Point centre, int halfSize, ColorRef color, int width) = 0;
  virtual void SvgPolygon(std::span<const ui::Point> points, bool noFill, ColorRef fill, int width,
                          ColorRef outline) = 0;
  virtual void SvgText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
                       int vAlign, const ColorRef* background) = 0;

  // EPS.
  virtual void EpsLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode) = 0;
  virtual void EpsPolygon(std::span<const Point2> points, bool noFill, ColorRef fill, int width,
                          ColorRef outline) = 0;
  virtual void EpsText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
                       int vAlign, const ColorRef* background) = 0;
  virtual void EpsComment(std::string_view text) = 0;

  // Pasted pictures, played element by element (PictureSinkDC): points in
  // pixels of the drawing, direct RGB colours, pen styles numbered as
  // ui::PenStyle, alignments -1, 0, 1 (left/top, centre/baseline,
  // right/bottom). A writer that leaves these out shows no pictures.
  virtual void PictureLines(std::span<const ui::Point> points, ColorRef color, int width,
                            int penStyle) {
    (void)points, (void)color, (void)width, (void)penStyle;
  }
  // fill null: not filled; width 0: no outline.
  virtual void PicturePolygon(std::span<const ui::Point> points, const ColorRef* fill,
                              ColorRef outline, int width, int penStyle) {
    (void)points, (void)fill, (void)outline, (void)width, (void)penStyle;
  }
  virtual void PictureText(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                           int hAlign, int vAlign, const ColorRef* background) {
    (void)p, (void)text, (void)color, (void)font, (void)hAlign, (void)vAlign, (void)background;
  }
  virtual void PictureImage(const ui::Rect& box, const ui::Bitmap& image) {
    (void)box, (void)image;
  }
};
