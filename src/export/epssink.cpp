#include "export/epssink.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "core/ui_pen.h"
#include "export/dashes.h"
#include "export/markers.h"
#include "export/psformat.h"
#include "export/screen_rect.h"
#include "export/text_layout.h"

namespace {
constexpr std::string_view kSolid = "[] 0 setdash";

// Marks the lines written while it lives as drawn with a pen of the width.
class PenWidth {
 public:
  PenWidth(bool& even, int width) : even_(even) { even_ = width > 1 && width % 2 == 0; }
  ~PenWidth() { even_ = false; }
  PenWidth(const PenWidth&) = delete;
  PenWidth& operator=(const PenWidth&) = delete;

 private:
  bool& even_;
};
int AtLeastOne(int width) {
  return width == 0 ? 1 : width;
}

// Whether a one-pixel line whose path runs `length` pixels from its first
// pixel's middle to its last one's ends where a dash of the pattern starts.
// PostScript paints no dash of length zero with square ends, so that last
// pixel, which the screen inks, needs a stroke of its own.
bool EndsOnDashStart(std::span<const int> pattern, Real length) {
  int period = 0;
  for (int v : pattern) period += v;
  if (period <= 0 || !(length > 0) || !(length < 1e9L)) return false;
  const Real pos = std::fmod(length, static_cast<Real>(period));
  int start = 0;
  for (std::size_t i = 0; i < pattern.size(); i += 2) {
    if (std::fabs(pos - start) < 1e-6L || std::fabs(pos - start - period) < 1e-6L) return true;
    start += pattern[i] + (i + 1 < pattern.size() ? pattern[i + 1] : 0);
  }
  return false;
}

}  // namespace

// The screen draws a pen wider than one pixel solid whatever its style.
std::string_view EpsSink::DashFor(int styleCode, int width) const {
  if (AtLeastOne(width) > 1 || styleCode <= 0 || styleCode >= static_cast<int>(v_.EpsDash().size()))
    return kSolid;
  const std::string& dash = v_.EpsDash()[static_cast<std::size_t>(styleCode)];
  return dash.empty() ? kSolid : std::string_view(dash);
}

// A dashed stroke's square ends give way to the page's round ones again.
void EpsSink::StrokeWith(std::string_view dash) {
  Line("stroke");
  EndDash(dash);
}
void EpsSink::EndDash(std::string_view dash) {
  if (dash != kSolid) Line("1 setlinecap");
}

void EpsSink::Line(std::string_view text) {
  out_ += text;
  out_ += "\r\n";
}

// The screen draws a world point at its pixel (an exact half rounded toward
// zero) and a line of odd width along the middle of its row or column, one
// of even width along the edge before it: the page puts a point at that
// place, so a line inks the rows of a reader's pixels that the screen inks.
// Pixels far outside the drawing are kept as they fall.
Real EpsSink::PixelPoint(Real pixel) {
  return std::fabs(pixel) < 1e6L ? RoundToInt(pixel) : pixel;
}

Real EpsSink::PageX(Real x) const {
  const Real pointsPerPixel = std::fabs(v_.UnitsPerPixel().x) * v_.EpsScale().x;
  return (PixelPoint(v_.WorldToPixelXReal(x)) + (evenPen_ ? 0 : 0.5L)) * pointsPerPixel;
}

Real EpsSink::PageY(Real y) const {
  const Real pointsPerPixel = std::fabs(v_.UnitsPerPixel().y) * v_.EpsScale().y;
  return (v_.DrawSize().cy - PixelPoint(v_.WorldToPixelYReal(y)) - (evenPen_ ? 0 : 0.5L)) *
         pointsPerPixel;
}

Real EpsSink::EdgeX(Real px) const {
  return px * std::fabs(v_.UnitsPerPixel().x) * v_.EpsScale().x;
}

Real EpsSink::EdgeY(Real py) const {
  return (v_.DrawSize().cy - py) * std::fabs(v_.UnitsPerPixel().y) * v_.EpsScale().y;
}

void EpsSink::EdgePath(std::span<const ui::Point> corners) {
  Line("newpath");
  for (std::size_t i = 0; i < corners.size(); ++i) {
    AppendPsCoord(out_, EdgeX(corners[i].x));
    out_ += ' ';
    AppendPsCoord(out_, EdgeY(corners[i].y));
    out_ += i == 0 ? " moveto\r\n" : " lineto\r\n";
  }
  Line("closepath");
}

std::string EpsSink::Pt(Point2 p) const {
  return PsCoord(PageX(p.x)) + " " + PsCoord(PageY(p.y));
}

std::string EpsSink::LineWidth(int penWidth) const {
  return PsLineWidth(penWidth, v_.EpsScale().x * std::fabs(v_.UnitsPerPixel().x));
}

std::string EpsSink::Radius(Real r) const {
  return PsCoord(r * v_.EpsScale().x);
}

void EpsSink::PtLine(Point2 p, std::string_view rest) {
  AppendPsCoord(out_, PageX(p.x));
  out_ += ' ';
  AppendPsCoord(out_, PageY(p.y));
  out_ += rest;
  out_ += "\r\n";
}

void EpsSink::ColorLine(ColorRef c) {
  AppendPsColorLine(out_, c);
  out_ += "\r\n";
}

Point2 EpsSink::World(ui::Point p) const {
  return {v_.PixelToWorldX(p.x), v_.PixelToWorldY(p.y)};
}

void EpsSink::Path(std::span<const Point2> points, bool closed) {
  Line("newpath");
  for (std::size_t i = 0; i < points.size(); ++i) PtLine(points[i], i == 0 ? " moveto" : " lineto");
  if (closed && !points.empty()) PtLine(points[0], " lineto");
}

void EpsSink::EpsLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode) {
  EpsLineColor(
      a, b, ColorPen{v_.PaletteColor(pen.index), pen.width, static_cast<std::int16_t>(styleCode)});
}

void EpsSink::EpsLineColor(Point2 a, Point2 b, const ColorPen& pen) {
  if (pen.style < 0 || pen.style > 4) return;
  const PenWidth along(evenPen_, AtLeastOne(pen.width));
  const std::string_view dash = DashFor(pen.style, pen.width);
  // A dashed line stops before its end pixel, as on the screen, and a line
  // from a pixel to itself draws nothing.
  Point2 pa, pb;
  if (dash != kSolid) {
    pa = {PixelPoint(v_.WorldToPixelXReal(a.x)), PixelPoint(v_.WorldToPixelYReal(a.y))};
    pb = {PixelPoint(v_.WorldToPixelXReal(b.x)), PixelPoint(v_.WorldToPixelYReal(b.y))};
    if (pa.x == pb.x && pa.y == pb.y) return;
  }
  ColorLine(pen.color);
  Line(LineWidth(AtLeastOne(pen.width)) + " setlinewidth");
  Line(dash);
  Line("newpath");
  Point2 last;
  if (dash != kSolid) {
    last = LastPixelOf(pa, pb);
    PixelLine(pa, " moveto");
    PixelLine(last, " lineto");
  } else {
    PtLine(a, " moveto");
    PtLine(b, " lineto");
  }
  GapStroke(dash);
  StrokeWith(dash);
  if (dash != kSolid && EndsOnDashStart(ScreenDashes(StyleCodePen(pen.style)),
                                        std::hypot(last.x - pa.x, last.y - pa.y)))
    EndPixel(last, pen.color);
}

void EpsSink::EndPixel(Point2 pixel, ColorRef color) {
  const int x = RoundToInt(pixel.x), y = RoundToInt(pixel.y);
  EpsFillPixels({x, y, x + 1, y + 1}, color);
}

void EpsSink::PixelLine(Point2 pixel, std::string_view rest) {
  const Real half = evenPen_ ? 0 : 0.5L;
  AppendPsCoord(out_, (pixel.x + half) * std::fabs(v_.UnitsPerPixel().x) * v_.EpsScale().x);
  out_ += ' ';
  AppendPsCoord(out_, (v_.DrawSize().cy - pixel.y - half) * std::fabs(v_.UnitsPerPixel().y) *
                          v_.EpsScale().y);
  out_ += rest;
  out_ += "\r\n";
}

// The screen paints a styled pen's gaps in the background colour in its
// opaque mode: a solid stroke of that colour beneath the dashes.
void EpsSink::GapStroke(std::string_view dash) {
  if (dash == kSolid || !penGaps_) return;
  Line("gsave");
  ColorLine(*penGaps_);
  Line("[] 0 setdash 2 setlinecap stroke");
  Line("grestore");
}

void EpsSink::EpsLinePixels(ui::Point a, ui::Point b, const PenSpec& pen, int styleCode) {
  EpsLine(World(a), World(b), pen, styleCode);
}

void EpsSink::EpsStrokePolyline(std::span<const Point2> points, ColorRef color, int width) {
  EpsStrokePath(points, color, width, {});
}

void EpsSink::EpsStrokePath(std::span<const Point2> points, ColorRef color, int width,
                            std::string_view letters) {
  if (points.size() < 2) return;
  const PenWidth along(evenPen_, AtLeastOne(width));
  Line("newpath");
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool move = letters.empty() ? i == 0 : (i >= letters.size() || letters[i] == 'M');
    // A path always begins with a move, whatever its first letter.
    PtLine(points[i], move || i == 0 ? " moveto" : " lineto");
  }
  ColorLine(color);
  Line(LineWidth(AtLeastOne(width)) + " setlinewidth");
  Line(kSolid);
  Line("stroke");
}

void EpsSink::EpsPolygon(std::span<const Point2> points, bool noFill, ColorRef fill, int width,
                         ColorRef outline) {
  if (noFill && width < 0) return;
  if (points.empty()) return;
  width = AtLeastOne(width);
  Path(points, true);
  FillThenStroke(!noFill, fill, width, outline);
}

void EpsSink::FillThenStroke(bool filled, ColorRef fill, int width, ColorRef outline) {
  // The fill is kept inside gsave/grestore so the path is still there to
  // stroke.
  Line("gsave");
  if (filled) {
    ColorLine(fill);
    Line("fill");
  }
  Line("grestore");
  if (width > 0) {
    Line(kSolid);
    ColorLine(outline);
    Line(LineWidth(width) + " setlinewidth");
    Line("stroke");
  }
}

void EpsSink::DotsInRect(Point2 a, Point2 b, ColorRef color) {
  const Real sx = std::fabs(v_.UnitsPerPixel().x);
  const Real sy = std::fabs(v_.UnitsPerPixel().y);
  if (!(sx > 0) || !(sy > 0)) return;
  const Real dirX = b.x >= a.x ? 1 : -1;
  const Real dirY = b.y >= a.y ? 1 : -1;
  const Real spanX = std::fabs(b.x - a.x) - 0.2L * sx;
  const Real spanY = std::fabs(b.y - a.y) - 0.2L * sy;
  // Far more dots than pixels would only mean a damaged scale.
  if (spanX / (2.6L * sx) > 1e5L || spanY / (2.6L * sy) > 1e5L) return;
  ColorLine(color);
  for (Real v = 1.3L * sy; v <= spanY; v += 2.6L * sy)
    for (Real u = 1.3L * sx; u <= spanX; u += 2.6L * sx)
      Line("newpath " + Pt({a.x + dirX * u, a.y + dirY * v}) + " " + Radius(0.4L * sx) +
           " 0 360 arc fill");
}

void EpsSink::Dots(Point2 c, Real halfW, Real, bool, ColorRef color) {
  const Real s = std::fabs(v_.UnitsPerPixel().x);
  const Real sy = std::fabs(v_.UnitsPerPixel().y);
  if (!(s > 0) || !(sy > 0) || halfW / (2.6L * s) > 1e5L) return;
  const Real limit = (halfW - 0.4L * s) * (halfW - 0.4L * s);
  ColorLine(color);
  // The disc is round on the page: v runs in x units and maps to y by the
  // page's scales.
  const Real yPerX = v_.EpsScale().x / v_.EpsScale().y;
  for (Real v = 1.3L * s; v < halfW; v += 2.6L * s) {
    for (Real u = 1.3L * s; u < halfW; u += 2.6L * s) {
      if (!(u * u + v * v < limit)) continue;
      for (const int qx : {1, -1})
        for (const int qy : {1, -1})
          Line("newpath " + Pt({c.x + qx * u, c.y + qy * v * yPerX}) + " " + Radius(0.4L * s) +
               " 0 360 arc fill");
    }
  }
}

void EpsSink::EpsRect(Point2 a, Point2 b, bool noFill, ColorRef fill, int width, ColorRef outline,
                      Real radius, bool dotted) {
  if (noFill && width < 0) return;
  width = AtLeastOne(width);
  if (dotted && !noFill) DotsInRect(a, b, fill);
  const Real x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const Real y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  // The radius is world x units; on the page it is the same in both
  // directions, so y corners take it through the scales.
  const Real rx = std::min(radius, (x1 - x0) / 2);
  const Real ry = v_.EpsScale().y > 0 ? rx * v_.EpsScale().x / v_.EpsScale().y : rx;
  if (radius > SmallTolerance && ry <= (y1 - y0) / 2) {
    const std::string r = Radius(rx);
    Line("newpath");
    PtLine({x1, y1 - ry}, " moveto");
    Line(Pt({x1 - rx, y1 - ry}) + " " + r + " 0 90 arc");
    PtLine({x0 + rx, y1}, " lineto");
    Line(Pt({x0 + rx, y1 - ry}) + " " + r + " 90 180 arc");
    PtLine({x0, y0 + ry}, " lineto");
    Line(Pt({x0 + rx, y0 + ry}) + " " + r + " 180 270 arc");
    PtLine({x1 - rx, y0}, " lineto");
    Line(Pt({x1 - rx, y0 + ry}) + " " + r + " 270 360 arc");
    PtLine({x1, y1 - ry}, " lineto");
  } else {
    const std::array<Point2, 4> corners{a, Point2{b.x, a.y}, b, Point2{a.x, b.y}};
    Path(corners, true);
  }
  FillThenStroke(!noFill && !dotted, fill, width, outline);
}

void EpsSink::EpsRectPixels(int left, int top, int width, int height, bool noFill, ColorRef fill,
                            int outlineWidth, ColorRef outline, int radius, bool dotted) {
  EpsRect(World({left, top}), World({left + width, top + height}), noFill, fill, outlineWidth,
          outline, radius * std::fabs(v_.UnitsPerPixel().x), dotted);
}

void EpsSink::EpsFillPixels(const ui::Rect& pixels, ColorRef fill) {
  if (pixels.IsEmpty()) return;
  EdgePath(std::array<ui::Point, 4>{{{pixels.left, pixels.top},
                                     {pixels.right, pixels.top},
                                     {pixels.right, pixels.bottom},
                                     {pixels.left, pixels.bottom}}});
  ColorLine(fill);
  Line("fill");
}

void EpsSink::EpsRectangle(const ui::Rect& pixels, bool noFill, ColorRef fill, int width,
                           ColorRef outline) {
  if (noFill && width < 0) return;
  const ScreenOutline o(pixels);
  if (width < 0) {
    EpsFillPixels(o.FillOnlyPixels(), fill);
    return;
  }
  width = AtLeastOne(width);
  if (o.Flat()) {
    // No inside: the pen's pixels filled whole, as the screen inks them.
    EpsFillPixels(o.FlatPixels(width), outline);
    return;
  }
  // A pen of odd width runs along the middles of the pixels, one of even
  // width along their top-left edges.
  const Real at = width % 2 ? 0.5L : 0;
  Line("newpath");
  const Real xs[4] = {o.x0 + at, o.x1 + at, o.x1 + at, o.x0 + at};
  const Real ys[4] = {o.y0 + at, o.y0 + at, o.y1 + at, o.y1 + at};
  for (int i = 0; i < 4; ++i) {
    AppendPsCoord(out_, EdgeX(xs[i]));
    out_ += ' ';
    AppendPsCoord(out_, EdgeY(ys[i]));
    out_ += i == 0 ? " moveto\r\n" : " lineto\r\n";
  }
  Line("closepath");
  FillThenStroke(!noFill, fill, width, outline);
}

void EpsSink::EpsCircle(Point2 c, Real r, ColorRef color, bool white) {
  Line(LineWidth(1) + " setlinewidth");
  Line("newpath");
  Line(Pt(c) + " " + Radius(r) + " 0 360 arc");
  Line("gsave");
  if (white) {
    Line("1.0 setgray");
  } else {
    ColorLine(color);
  }
  Line("fill");
  Line("grestore");
  ColorLine(color);
  Line("stroke");
}

void EpsSink::EpsCircleColors(Point2 c, Real r, int width, const ColorRef* fill,
                              const ColorRef* outline, bool dotted) {
  if (!fill && !outline) return;
  width = AtLeastOne(width);
  const std::string arc = Pt(c) + " " + Radius(r) + " 0 360 arc";
  if (!fill) {
    Line("newpath");
    Line(arc);
    Line(LineWidth(width) + " setlinewidth");
    Line(kSolid);
    ColorLine(*outline);
    Line("stroke");
    return;
  }
  Line("% begin circle fill");
  if (dotted) Dots(c, r, r, true, *fill);
  Line("newpath");
  Line(arc);
  if (!outline) {
    if (!dotted) {
      ColorLine(*fill);
      Line("fill");
    }
    return;
  }
  Line("gsave");
  if (!dotted) {
    ColorLine(*fill);
    Line("fill");
  }
  Line("grestore");
  Line(LineWidth(width) + " setlinewidth");
  Line(kSolid);
  ColorLine(*outline);
  Line("stroke");
}

void EpsSink::EpsCirclePixels(ui::Point c, int r, int width, const ColorRef* fill,
                              const ColorRef* outline, bool dotted) {
  EpsCircleColors(World(c), r * std::fabs(v_.UnitsPerPixel().x), width, fill, outline, dotted);
}

void EpsSink::EpsMarker(Point2 p, int kind, int size, ColorRef color) {
  const Real dx = size * v_.UnitsPerPixel().x;
  const Real dy = size * v_.UnitsPerPixel().y;
  // The screen's marker covers the pixels around p, whose centres are
  // where the page puts their points.
  const Real x = p.x;
  const Real y = p.y;
  auto tri = [&](Point2 a, Point2 b, Point2 c) {
    const std::array<Point2, 3> t{a, b, c};
    EpsPolygon(t, false, color, 1, color);
  };
  auto path = [&](std::initializer_list<Point2> pts, std::string_view letters) {
    EpsStrokePath(std::span<const Point2>(pts.begin(), pts.size()), color, 2, letters);
  };
  const Point2 pl[4] = {{x, y - dy}, {x, y + dy}, {x - dx, y}, {x + dx, y}};
  const Point2 cr[4] = {{x - dx, y - dy}, {x + dx, y + dy}, {x - dx, y + dy}, {x + dx, y - dy}};
  switch (kind) {
    case kMarkFilledSquare:
      EpsRect({x - dx, y + dy}, {x + dx, y - dy}, false, color, 1, color, 0, false);
      break;
    case kMarkFilledCircle:
      EpsCircle(p, dx, color, false);
      break;
    case 2:
      tri({x - dx, y - dy}, {x + dx, y - dy}, {x, y + dy});
      break;
    case 3:
      tri({x - dx, y + dy}, {x + dx, y + dy}, {x, y - dy});
      break;
    case 4:
      tri({x - dx, y - dy}, {x - dx, y + dy}, {x + dx, y});
      break;
    case 5:
      tri({x + dx, y - dy}, {x + dx, y + dy}, {x - dx, y});
      break;
    case 6:
    case 9:
      path({pl[0], pl[1], pl[2], pl[3]}, "MLML");
      break;
    case 7:
      path({pl[0],
            pl[1],
            pl[2],
            pl[3],
            {x - dx, y - dy},
            {x + dx, y - dy},
            {x + dx, y + dy},
            {x - dx, y + dy},
            {x - dx, y - dy}},
           "MLMLMLLLL");
      break;
    case 8:
      path({cr[0], cr[1], cr[2], cr[3]}, "MLML");
      break;
    case 10:
      path({cr[0],
            cr[1],
            cr[2],
            cr[3],
            {x - dx, y - dy},
            {x - dx, y + dy},
            {x + dx, y + dy},
            {x + dx, y - dy},
            {x - dx, y - dy}},
           "MLMLMLLLL");
      break;
    case 11:
      path({{x, y}, {x, y + 3 * dy}, {x, y}, {x + dx, y + dy}, {x, y}, {x - dx, y + dy}}, "MLMLML");
      break;
    case 12:
      path({{x, y}, {x, y - 3 * dy}, {x, y}, {x + dx, y - dy}, {x, y}, {x - dx, y - dy}}, "MLMLML");
      break;
    case kMarkAcross: {
      const WorldRect& wr = v_.WorldWindow();
      path({{x, wr.ymin}, {x, wr.ymax}, {wr.xmin, y}, {wr.xmax, y}}, "MLML");
      break;
    }
    default:
      break;
  }
}

void EpsSink::EpsArc(Point2 c, Real r, Real a0, Real a1, const PenSpec& pen, int styleCode) {
  if (styleCode < 0 || styleCode > 4 || !(r > 0)) return;
  const PenWidth along(evenPen_, AtLeastOne(pen.width));
  ColorLine(v_.PaletteColor(pen.index));
  Line(LineWidth(AtLeastOne(pen.width)) + " setlinewidth");
  const std::string_view dash = DashFor(styleCode, pen.width);
  Line(dash);
  // The world circle is an ellipse on the page when the scales differ: the
  // arc is made in x units and scaled in y, then the pen is put back.
  const Real k = v_.EpsScale().x > 0 ? v_.EpsScale().y / v_.EpsScale().x : 1;
  Line("newpath matrix currentmatrix " + Pt(c) + " translate 1 " + FormatFixed(k, 1, 6) +
       " scale 0 0 " + Radius(r) + " " + FormatFixed(a0 * 180 / Pi, 1, 3) + " " +
       FormatFixed(a1 * 180 / Pi, 1, 3) + " arc setmatrix");
  GapStroke(dash);
  StrokeWith(dash);
}

void EpsSink::EpsText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
                      int vAlign, const ColorRef* background) {
  const ExportView::SlotText slot = v_.SlotFont(fontSlot);
  EpsTextFont(p, text, color, slot.font, slot.pointSize, hAlign, vAlign, slot.escapement,
              background);
}

void EpsSink::EpsAnnotationText(ui::Point p, std::string_view text, ColorRef color,
                                const ui::Font& font, int pointSize, const ColorRef* background) {
  EpsTextFont(p, text, color, font, pointSize, 1, -1, font.escapement, background);
}

void EpsSink::EpsTextFont(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                          int pointSize, int hAlign, int vAlign, int angle,
                          const ColorRef* background) {
  const ui::Size extent = v_.TextExtent(font, text);
  const ExportTextBox box = LayoutExportText(p, extent, hAlign, vAlign, angle);
  if (background) {
    // The screen fills the box's pixels, while a line on a row of pixels
    // runs along their middles: the box's edges are its pixels' outer
    // edges, and it is filled without an outline, so a line along its edge
    // (a bar's top under its label) stays whole as on the screen.
    EdgePath(box.Corners());
    ColorLine(*background);
    Line("fill");
  }
  const bool italic = font.italic;
  const bool bold = font.weight >= 600;
  std::string name;
  // The interpreter may not have the face: a standard font of its kind
  // stands in.
  std::string fallback;
  if (ui::IsSymbolFont(font)) {
    name = PsFontName(BlanksToDashes(font.face));
    if (italic) name += "-Italic";
    fallback = "Symbol";
  } else {
    // The family the screen draws with comes first, so the reader sets the
    // screen's letters rather than a standard face of other shapes.
    const std::string family = v_.MappedFamily(font);
    name = PsFontName(PsFamilyFontName(family, bold, italic));
    if (family.find("Mono") != std::string::npos) {
      fallback = bold ? (italic ? "Courier-BoldOblique" : "Courier-Bold")
                      : (italic ? "Courier-Oblique" : "Courier");
    } else if (family.find("Serif") != std::string::npos ||
               family.find("Roman") != std::string::npos) {
      fallback = bold ? (italic ? "Times-BoldItalic" : "Times-Bold")
                      : (italic ? "Times-Italic" : "Times-Roman");
    } else {
      fallback = bold ? (italic ? "Helvetica-BoldOblique" : "Helvetica-Bold")
                      : (italic ? "Helvetica-Oblique" : "Helvetica");
    }
  }
  const int size = std::clamp(pointSize, 1, 10000);
  Line("/" + name + " /" + fallback + " MvFindFont");
  Line(std::to_string(size) + " scalefont setfont");
  // A text's point is a corner of its pixels, not the middle of one.
  Line(PsCoord(EdgeX(box.baseline.x)) + " " + PsCoord(EdgeY(box.baseline.y)) + " moveto");
  if (angle != 0) Line(std::to_string(angle / 10) + " rotate");
  ColorLine(color);
  // Whatever face the reader finds, and whatever its point size comes to
  // in pixels, the text is pressed or stretched to the width the screen
  // drew it, so it covers what the screen showed.
  const Real pointsPerPixel = std::fabs(v_.UnitsPerPixel().x * v_.EpsScale().x);
  // Control codes and the bytes Windows-1252 leaves undefined the screen
  // draws as empty room, where the reader's font has no glyph and no width:
  // the runs between them are set apart, each where the screen has it and
  // at its width there.
  const auto gap = [&font](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return !ui::IsSymbolFont(font) &&
           (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D);
  };
  if (std::none_of(text.begin(), text.end(), gap)) {
    Line(PsCoord(extent.cx * pointsPerPixel) + " " + PsString(text) + " MvFitShow");
  } else {
    for (std::size_t i = 0; i < text.size();) {
      if (gap(text[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < text.size() && !gap(text[j])) ++j;
      const int x0 = v_.TextExtent(font, text.substr(0, i)).cx;
      const int x1 = v_.TextExtent(font, text.substr(0, j)).cx;
      Line("gsave " + PsCoord(x0 * pointsPerPixel) + " 0 rmoveto " +
           PsCoord((x1 - x0) * pointsPerPixel) + " " + PsString(text.substr(i, j - i)) +
           " MvFitShow grestore");
      i = j;
    }
  }
  if (angle != 0) Line(std::to_string(-(angle / 10)) + " rotate");
}

void EpsSink::EpsComment(std::string_view text) {
  // One comment line, whatever the text holds: a line end (CR, LF and also
  // form feed) would let the rest run as code.
  std::string line = "% ";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    line += c >= 32 && c < 127 ? ch : '?';
  }
  Line(line);
}

// --- Pasted pictures ---

void EpsSink::PixelPath(std::span<const ui::Point> points, bool closed) {
  Line("newpath");
  for (std::size_t i = 0; i < points.size(); ++i)
    PtLine(World(points[i]), i == 0 ? " moveto" : " lineto");
  if (closed) Line("closepath");
}

void EpsSink::PictureStroke(ColorRef color, int width, int penStyle) {
  ColorLine(color);
  Line(LineWidth(AtLeastOne(width)) + " setlinewidth");
  // A pasted picture's pens are the screen's own styles.
  const std::string dash =
      width > 1 ? std::string(kSolid)
                : PsPenDashText(static_cast<ui::PenStyle>(penStyle),
                                v_.EpsScale().x * std::fabs(v_.UnitsPerPixel().x));
  Line(dash);
  GapStroke(dash);
  StrokeWith(dash);
}

void EpsSink::PictureLines(std::span<const ui::Point> points, ColorRef color, int width,
                           int penStyle) {
  if (points.size() < 2 || width <= 0 || penStyle == static_cast<int>(ui::PenStyle::Null)) return;
  const PenWidth along(evenPen_, width);
  if (width == 1 && !ScreenDashes(static_cast<ui::PenStyle>(penStyle)).empty()) {
    // The screen's dashes stop before the polyline's end pixel.
    std::size_t n = points.size();
    while (n > 1 && points[n - 1].x == points[n - 2].x && points[n - 1].y == points[n - 2].y) --n;
    if (n < 2) return;
    Line("newpath");
    Real length = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      PixelLine({Real(points[i].x), Real(points[i].y)}, i == 0 ? " moveto" : " lineto");
      if (i + 2 < n)
        length +=
            std::hypot(Real(points[i + 1].x - points[i].x), Real(points[i + 1].y - points[i].y));
    }
    const Point2 from{Real(points[n - 2].x), Real(points[n - 2].y)};
    const Point2 last = LastPixelOf(from, {Real(points[n - 1].x), Real(points[n - 1].y)});
    PixelLine(last, " lineto");
    length += std::hypot(last.x - from.x, last.y - from.y);
    PictureStroke(color, width, penStyle);
    if (EndsOnDashStart(ScreenDashes(static_cast<ui::PenStyle>(penStyle)), length))
      EndPixel(last, color);
    return;
  }
  PixelPath(points, false);
  PictureStroke(color, width, penStyle);
}

void EpsSink::PicturePolygon(std::span<const ui::Point> points, const ColorRef* fill,
                             ColorRef outline, int width, int penStyle) {
  const bool stroked = width > 0 && penStyle != static_cast<int>(ui::PenStyle::Null);
  if (points.size() < 2 || (!fill && !stroked)) return;
  PixelPath(points, true);
  if (fill) {
    if (stroked) Line("gsave");
    ColorLine(*fill);
    Line("fill");
    if (stroked) Line("grestore");
  }
  if (stroked) PictureStroke(outline, width, penStyle);
}

void EpsSink::PictureText(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                          int hAlign, int vAlign, const ColorRef* background) {
  const PictureTextPlace at = PlacePictureText(p, font, hAlign, vAlign, v_.TextExtent(font, text));
  EpsTextFont(at.p, text, color, font, at.pointSize, at.hAlign, at.vAlign, font.escapement,
              background);
}

void EpsSink::PictureImage(const ui::Rect& box, const ExportImage& image) {
  if (image.IsNull() || box.IsEmpty()) return;
  const int iw = image.width;
  const int ih = image.height;
  // The picture covers its box's pixels whole, out to their outer edges.
  const Real width = EdgeX(box.right) - EdgeX(box.left);
  const Real height = EdgeY(box.top) - EdgeY(box.bottom);
  if (!(width > 0) || !(height > 0)) return;
  std::string rgb;
  rgb.reserve(static_cast<std::size_t>(iw) * ih * 3);
  for (int y = 0; y < ih; ++y)
    for (int x = 0; x < iw; ++x) {
      const ui::Color c = image.Pixel(x, y);
      rgb += static_cast<char>(ui::RedOf(c));
      rgb += static_cast<char>(ui::GreenOf(c));
      rgb += static_cast<char>(ui::BlueOf(c));
    }
  Line("gsave");
  // Kept inside the drawing, and so inside the bounding box, wherever the
  // picture was pulled.
  const ui::Size d = v_.DrawSize();
  EdgePath(std::array<ui::Point, 4>{{{0, 0}, {d.cx, 0}, {d.cx, d.cy}, {0, d.cy}}});
  Line("clip");
  Line("newpath");
  Line(PsCoord(EdgeX(box.left)) + " " + PsCoord(EdgeY(box.bottom)) + " translate");
  Line(PsCoord(width) + " " + PsCoord(height) + " scale");
  const std::string w = std::to_string(iw);
  const std::string h = std::to_string(ih);
  Line(w + " " + h + " 8 [" + w + " 0 0 -" + h + " 0 " + h +
       "] currentfile /ASCIIHexDecode filter false 3 colorimage");
  AppendPsHexData(out_, rgb);
  Line("grestore");
}
