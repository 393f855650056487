#pragma once
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/colorref.h"
#include "core/real.h"
#include "core/ui_color.h"
#include "core/ui_font.h"
#include "core/ui_types.h"
#include "geometry/point2.h"

// A pasted bitmap as the writers take it: its pixels row by row as RGB
// words, and the same picture as PNG bytes.
struct ExportImage {
  int width = 0;
  int height = 0;
  std::vector<ui::Color> pixels;
  std::vector<unsigned char> png;
  bool IsNull() const { return width <= 0 || height <= 0; }
  ui::Color Pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Where the drawing primitives send their elements while an export flag of
// the window is set. The writers (EPS, SVG, PiCTeX) implement it and the
// export protocol attaches the open writer to the window for one export;
// without one attached, an export flag writes nothing. Points are world
// units unless named pixels; colours are RGB words; styles are the
// line-style codes of the drawing layer.
class ExportSink {
 public:
  virtual ~ExportSink() = default;

  // Every element draws nothing unless a writer takes it, so each writer
  // names only what its own format needs.

  // PiCTeX.
  virtual void TeXRule(Point2 /*a*/, Point2 /*b*/) {}
  virtual void TeXPut(std::string_view /*text*/, std::string_view /*letters*/, Point2 /*p*/,
                      bool /*math*/) {}
  virtual void TeXSymbol(Point2 /*p*/, int /*size*/, bool /*circle*/) {}
  virtual void TeXArrow(Point2 /*from*/, Point2 /*to*/, bool /*solid*/) {}
  virtual void TeXFrame() {}
  // A one-line text in a font slot of the drawing, placed as the EPS and
  // SVG texts are (pixel p; h: 1 left, 0 centre, -1 right of p; v: -1 top,
  // 0 middle, 1 bottom at p).
  virtual void TeXText(ui::Point /*p*/, std::string_view /*text*/, int /*fontSlot*/, int /*hAlign*/,
                       int /*vAlign*/) {}
  virtual void TeXLineStyle(int /*styleCode*/) {}
  // A region shaded with the dots of a shade code; false when nothing was
  // written (side: shaded across x, else across y).
  virtual bool TeXShadePolygon(std::span<const Point2> /*points*/, bool /*side*/, int /*code*/) {
    return false;
  }

  // SVG.
  virtual void SvgLine(Point2 /*a*/, Point2 /*b*/, const PenSpec& /*pen*/, int /*styleCode*/) {}
  virtual void SvgCrossPath(ui::Point /*centre*/, int /*halfSize*/, ColorRef /*color*/,
                            int /*width*/) {}
  virtual void SvgPolygon(std::span<const ui::Point> /*points*/, bool /*noFill*/, ColorRef /*fill*/,
                          int /*width*/, ColorRef /*outline*/) {}
  virtual void SvgText(ui::Point /*p*/, std::string_view /*text*/, ColorRef /*color*/,
                       int /*fontSlot*/, int /*hAlign*/, int /*vAlign*/,
                       const ColorRef* /*background*/) {}

  // EPS.
  virtual void EpsLine(Point2 /*a*/, Point2 /*b*/, const PenSpec& /*pen*/, int /*styleCode*/) {}
  virtual void EpsPolygon(std::span<const Point2> /*points*/, bool /*noFill*/, ColorRef /*fill*/,
                          int /*width*/, ColorRef /*outline*/) {}
  virtual void EpsText(ui::Point /*p*/, std::string_view /*text*/, ColorRef /*color*/,
                       int /*fontSlot*/, int /*hAlign*/, int /*vAlign*/,
                       const ColorRef* /*background*/) {}
  virtual void EpsComment(std::string_view /*text*/) {}

  // The further elements of the SVG and EPS writers. They draw nothing by
  // default, so a writer of another format need not know them. Hatch kinds
  // 1..6 fill with a pattern (SVG), 0 fills plainly. A null colour pointer
  // means no fill or no outline. Widths are pen widths in pixels.

  // A rectangle drawn as the screen draws Rectangle(left, top, right,
  // bottom), in pixels of the drawing: the outline on the pixels left..right-1
  // and top..bottom-1, filled inside unless noFill; a negative width draws
  // no outline.
  virtual void SvgRectangle(const ui::Rect& /*pixels*/, bool /*noFill*/, ColorRef /*fill*/,
                            int /*width*/, ColorRef /*outline*/) {}
  virtual void EpsRectangle(const ui::Rect& /*pixels*/, bool /*noFill*/, ColorRef /*fill*/,
                            int /*width*/, ColorRef /*outline*/) {}

  // SVG, in pixels of the drawing rectangle.
  virtual void SvgLinePixels(ui::Point, ui::Point, const PenSpec&, int /*styleCode*/) {}
  // letters: 'M' starts a new stroke at that point; empty: one polyline.
  virtual void SvgPath(std::span<const ui::Point>, ColorRef, int /*width*/,
                       std::string_view /*letters*/) {}
  virtual void SvgPolygonHatch(std::span<const ui::Point>, bool /*noFill*/, ColorRef /*fill*/,
                               int /*width*/, ColorRef /*outline*/, int /*hatch*/) {}
  virtual void SvgRect(int /*x*/, int /*y*/, int /*width*/, int /*height*/, bool /*noFill*/,
                       ColorRef /*fill*/, int /*outlineWidth*/, ColorRef /*outline*/, int /*rx*/,
                       int /*ry*/, int /*hatch*/) {}
  virtual void SvgCircle(ui::Point, int /*r*/, const ColorRef* /*fill*/,
                         const ColorRef* /*outline*/, int /*width*/, int /*hatch*/) {}
  virtual void SvgEllipse(ui::Point, int /*r*/, ColorRef /*fill*/, ColorRef /*stroke*/) {}
  virtual void SvgMarker(ui::Point, int /*kind*/, int /*size*/, ColorRef) {}
  virtual void SvgMarkerWorld(Point2, int /*kind*/, int /*size*/, ColorRef) {}
  // A world circle's arc from angle a0 to a1 (radians, counter-clockwise).
  virtual void SvgArc(Point2 /*centre*/, Real /*r*/, Real /*a0*/, Real /*a1*/, const PenSpec&,
                      int /*styleCode*/) {}

  // EPS, in world units unless named pixels.
  virtual void EpsLineColor(Point2, Point2, const ColorPen&) {}
  virtual void EpsLinePixels(ui::Point, ui::Point, const PenSpec&, int /*styleCode*/) {}
  virtual void EpsStrokePolyline(std::span<const Point2>, ColorRef, int /*width*/) {}
  virtual void EpsStrokePath(std::span<const Point2>, ColorRef, int /*width*/,
                             std::string_view /*letters*/) {}
  // Corners a and b; radius in world units rounds the corners; dotted fills
  // with dots instead of a plain colour.
  virtual void EpsRect(Point2 /*a*/, Point2 /*b*/, bool /*noFill*/, ColorRef /*fill*/,
                       int /*width*/, ColorRef /*outline*/, Real /*radius*/, bool /*dotted*/) {}
  virtual void EpsRectPixels(int /*left*/, int /*top*/, int /*width*/, int /*height*/,
                             bool /*noFill*/, ColorRef /*fill*/, int /*outlineWidth*/,
                             ColorRef /*outline*/, int /*radius*/, bool /*dotted*/) {}
  // The pixels left..right-1 and top..bottom-1 filled whole, as the
  // screen fills a rectangle.
  virtual void EpsFillPixels(const ui::Rect& /*pixels*/, ColorRef /*fill*/) {}
  // A disc filled and outlined in the colour, or white inside with white.
  virtual void EpsCircle(Point2, Real /*r*/, ColorRef, bool /*white*/) {}
  virtual void EpsCircleColors(Point2, Real /*r*/, int /*width*/, const ColorRef* /*fill*/,
                               const ColorRef* /*outline*/, bool /*dotted*/) {}
  virtual void EpsCirclePixels(ui::Point, int /*r*/, int /*width*/, const ColorRef* /*fill*/,
                               const ColorRef* /*outline*/, bool /*dotted*/) {}
  virtual void EpsMarker(Point2, int /*kind*/, int /*size*/, ColorRef) {}
  virtual void EpsArc(Point2 /*centre*/, Real /*r*/, Real /*a0*/, Real /*a1*/, const PenSpec&,
                      int /*styleCode*/) {}
  // Texts in a font of their own (the text annotations): face, weight,
  // italic flag and escapement from `font`, the size in points; placed by
  // their top-left pixel, turned about it, over the background colour unless
  // it is null. A writer that has no such texts leaves them out.
  virtual void SvgAnnotationText(ui::Point p, std::string_view text, ColorRef color,
                                 const ui::Font& font, int pointSize, const ColorRef* background) {
    (void)p, (void)text, (void)color, (void)font, (void)pointSize, (void)background;
  }
  virtual void EpsAnnotationText(ui::Point p, std::string_view text, ColorRef color,
                                 const ui::Font& font, int pointSize, const ColorRef* background) {
    (void)p, (void)text, (void)color, (void)font, (void)pointSize, (void)background;
  }

  // Pasted pictures, played element by element: points in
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
  virtual void PictureImage(const ui::Rect& box, const ExportImage& image) {
    (void)box, (void)image;
  }

  // The colour the gaps of one-pixel styled pens take in the elements that
  // follow, as the screen paints them in its opaque background mode; none:
  // what lies beneath shows through them. The drawing sets it from its
  // context before each styled element.
  void SetPenGaps(std::optional<ColorRef> color) { penGaps_ = color; }

 protected:
  std::optional<ColorRef> penGaps_;
};
