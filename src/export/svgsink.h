#pragma once
#include <string>
#include <string_view>

#include "export/sink.h"
#include "export/view.h"

// The SVG writer: appends each element, one CR LF line each, to the page
// text it is given. Coordinates are pixels of the drawing rectangle, y
// down, each pixel a unit square from its top-left corner: a pen of odd
// width runs half a pixel on, along the middles of the pixels the screen
// inks, and fills, texts and even pens along their edges. World points
// map through the view. Texts are Windows-1252 and are written as escaped
// Unicode, so the file is always well-formed UTF-8 XML. The PiCTeX calls
// and the EPS calls write nothing.
class SvgSink : public ExportSink {
 public:
  SvgSink(ExportView& v, std::string& out) : v_(v), out_(out) {}

  void SvgLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode) override;
  void SvgCrossPath(ui::Point centre, int halfSize, ColorRef color, int width) override;
  void SvgPolygon(std::span<const ui::Point> points, bool noFill, ColorRef fill, int width,
                  ColorRef outline) override;
  void SvgText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
               int vAlign, const ColorRef* background) override;

  void SvgLinePixels(ui::Point a, ui::Point b, const PenSpec& pen, int styleCode) override;
  void SvgPath(std::span<const ui::Point> points, ColorRef color, int width,
               std::string_view letters) override;
  void SvgPolygonHatch(std::span<const ui::Point> points, bool noFill, ColorRef fill, int width,
                       ColorRef outline, int hatch) override;
  void SvgRect(int x, int y, int width, int height, bool noFill, ColorRef fill, int outlineWidth,
               ColorRef outline, int rx, int ry, int hatch) override;
  void SvgRectangle(const ui::Rect& pixels, bool noFill, ColorRef fill, int width,
                    ColorRef outline) override;
  void SvgCircle(ui::Point c, int r, const ColorRef* fill, const ColorRef* outline, int width,
                 int hatch) override;
  void SvgEllipse(ui::Point c, int r, ColorRef fill, ColorRef stroke) override;
  void SvgMarker(ui::Point p, int kind, int size, ColorRef color) override;
  void SvgMarkerWorld(Point2 p, int kind, int size, ColorRef color) override;
  void SvgArc(Point2 c, Real r, Real a0, Real a1, const PenSpec& pen, int styleCode) override;

  // The text with an explicit angle in tenths of a degree; SvgText takes it
  // from the window's font slot.
  void SvgTextFont(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                   int pointSize, int hAlign, int vAlign, int angle, const ColorRef* background);
  // A text annotation: its own font, top-left at p, turned by the font's
  // escapement.
  void SvgAnnotationText(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                         int pointSize, const ColorRef* background) override;

  void PictureLines(std::span<const ui::Point> points, ColorRef color, int width,
                    int penStyle) override;
  void PicturePolygon(std::span<const ui::Point> points, const ColorRef* fill, ColorRef outline,
                      int width, int penStyle) override;
  void PictureText(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                   int hAlign, int vAlign, const ColorRef* background) override;
  void PictureImage(const ui::Rect& box, const ExportImage& image) override;

 private:
  void SvgMarkerShape(ui::Point p, int kind, int size, ColorRef color);
  // A path or a polygon on the pen's pixels; placed: the points are where
  // the pen runs already (a marker's group has moved them).
  void PathElement(std::span<const ui::Point> points, ColorRef color, int width,
                   std::string_view letters, bool placed);
  void PolygonElement(std::span<const ui::Point> points, bool noFill, ColorRef fill, int width,
                      ColorRef outline, int hatch, bool placed);
  ui::Point Pixel(Point2 p) const;
  // The fill value: "none", the colour, or a pattern written first.
  std::string Fill(bool noFill, ColorRef fill, ColorRef outline, int hatch);
  void Line(std::string_view text);
  // The stroke attributes of a picture's pen.
  static std::string StrokeAttrs(ColorRef color, int width, int penStyle);

  ExportView& v_;
  std::string& out_;
};
