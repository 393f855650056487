#pragma once
#include <string>
#include <string_view>

#include "export/sink.h"
#include "export/view.h"

// The EPS writer: appends each element, as CR LF lines of PostScript, to
// the page text it is given. World points map to points of the page by the
// scales of the view (set with the page header); pixel points go through the
// world. The PiCTeX calls and the SVG calls write nothing.
class EpsSink : public ExportSink {
 public:
  EpsSink(ExportView& v, std::string& out) : v_(v), out_(out) {}

  void EpsLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode) override;
  void EpsPolygon(std::span<const Point2> points, bool noFill, ColorRef fill, int width,
                  ColorRef outline) override;
  void EpsText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
               int vAlign, const ColorRef* background) override;
  void EpsComment(std::string_view text) override;

  void EpsLineColor(Point2 a, Point2 b, const ColorPen& pen) override;
  void EpsLinePixels(ui::Point a, ui::Point b, const PenSpec& pen, int styleCode) override;
  void EpsStrokePolyline(std::span<const Point2> points, ColorRef color, int width) override;
  void EpsStrokePath(std::span<const Point2> points, ColorRef color, int width,
                     std::string_view letters) override;
  void EpsRect(Point2 a, Point2 b, bool noFill, ColorRef fill, int width, ColorRef outline,
               Real radius, bool dotted) override;
  void EpsRectPixels(int left, int top, int width, int height, bool noFill, ColorRef fill,
                     int outlineWidth, ColorRef outline, int radius, bool dotted) override;
  void EpsFillPixels(const ui::Rect& pixels, ColorRef fill) override;
  void EpsRectangle(const ui::Rect& pixels, bool noFill, ColorRef fill, int width,
                    ColorRef outline) override;
  void EpsCircle(Point2 c, Real r, ColorRef color, bool white) override;
  void EpsCircleColors(Point2 c, Real r, int width, const ColorRef* fill, const ColorRef* outline,
                       bool dotted) override;
  void EpsCirclePixels(ui::Point c, int r, int width, const ColorRef* fill, const ColorRef* outline,
                       bool dotted) override;
  void EpsMarker(Point2 p, int kind, int size, ColorRef color) override;
  void EpsArc(Point2 c, Real r, Real a0, Real a1, const PenSpec& pen, int styleCode) override;

  // The text with an explicit font (face, point size, italic, angle in
  // tenths of a degree); EpsText takes these from the window's font slot.
  void EpsTextFont(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                   int pointSize, int hAlign, int vAlign, int angle, const ColorRef* background);
  // A text annotation: its own font, top-left at p, turned by the font's
  // escapement.
  void EpsAnnotationText(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                         int pointSize, const ColorRef* background) override;

  void PictureLines(std::span<const ui::Point> points, ColorRef color, int width,
                    int penStyle) override;
  void PicturePolygon(std::span<const ui::Point> points, const ColorRef* fill, ColorRef outline,
                      int width, int penStyle) override;
  void PictureText(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                   int hAlign, int vAlign, const ColorRef* background) override;
  void PictureImage(const ui::Rect& box, const ExportImage& image) override;

 private:
  // The page's points of a world x and y: the middle of the screen's pixel.
  static Real PixelPoint(Real pixel);
  Real PageX(Real x) const;
  Real PageY(Real y) const;
  // The page's points of the top-left corner of a pixel (a half pixel
  // more: its middle), and the closed path along such corners.
  Real EdgeX(Real px) const;
  Real EdgeY(Real py) const;
  void EdgePath(std::span<const ui::Point> corners);
  // "x y" in points of a world point.
  std::string Pt(Point2 p) const;
  // Appends "x y" and then the rest of the line.
  void PtLine(Point2 p, std::string_view rest);
  void ColorLine(ColorRef c);
  std::string Radius(Real r) const;
  // The width of a pen of penWidth pixels at the page's points per pixel.
  std::string LineWidth(int penWidth) const;
  Point2 World(ui::Point p) const;
  void Line(std::string_view text);
  // The dash line of a line-style code for a pen of the width, and the
  // stroke that puts the page's round ends back after a dashed one.
  std::string_view DashFor(int styleCode, int width) const;
  void StrokeWith(std::string_view dash);
  void EndDash(std::string_view dash);
  void Path(std::span<const Point2> points, bool closed);
  void PixelPath(std::span<const ui::Point> points, bool closed);
  // Appends "x y" of a pixel's middle, the pixel given in fractions too, and
  // then the rest of the line.
  void PixelLine(Point2 pixel, std::string_view rest);
  // Strokes the current path solid in the gaps' colour and keeps it, when
  // the gaps of a dashed pen are painted.
  void GapStroke(std::string_view dash);
  // The one pixel filled in the colour, by its nearest whole pixel.
  void EndPixel(Point2 pixel, ColorRef color);
  void PictureStroke(ColorRef color, int width, int penStyle);
  // Fills the current path when filled, then strokes it when width > 0.
  void FillThenStroke(bool filled, ColorRef fill, int width, ColorRef outline);
  void Dots(Point2 c, Real halfW, Real halfH, bool disc, ColorRef color);
  void DotsInRect(Point2 a, Point2 b, ColorRef color);

  ExportView& v_;
  std::string& out_;
  // A line of even width is being written: its points lie on the edges of
  // the screen's pixels, not their middles.
  bool evenPen_ = false;
};
