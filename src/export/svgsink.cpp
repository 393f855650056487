#include "export/svgsink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/numbers.h"
#include "core/ui_pen.h"
#include "export/dashes.h"
#include "export/markers.h"
#include "export/screen_rect.h"
#include "export/text_layout.h"
#include "export/xmlformat.h"

namespace {

// Pixels beyond this are pulled back to it: far outside any drawing.
constexpr Real kPixelLimit = 1e6L;

int ClampPixel(Real v) {
  if (std::isnan(v)) return 0;
  return RoundToInt(std::clamp(v, -kPixelLimit, kPixelLimit));
}

std::string Num(long long v) {
  return std::to_string(v);
}

std::string Attr(std::string_view name, std::string_view value) {
  std::string s;
  s.reserve(name.size() + value.size() + 4);
  s += ' ';
  s += name;
  s += "=\"";
  s += value;
  s += '"';
  return s;
}

std::string Px(int width) {
  return Num(width) + "px";
}

// A pixel's coordinate where a pen of the width runs: the screen inks a pen
// of odd width along the middle of the pixel's row or column, half a pixel
// on from its corner, and one of even width along the edge before it, so a
// one-pixel line is one reader's row, not two half-covered ones.
std::string At(int v, int width) {
  if (width % 2 == 0) return Num(v);
  if (v >= 0) return Num(v) + ".5";
  std::string s(1, '-');
  s += Num(-static_cast<long long>(v) - 1);
  s += ".5";
  return s;
}

// How an open line ends. The screen inks the pixels at both ends of a
// one-pixel line whole, which a square end half a pixel beyond the end's
// middle covers (a dash's too: DashArray counts on it), and rounds a wide
// pen's ends and corners.
std::string Ends(int width) {
  if (width > 1) return " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
  return " stroke-linecap=\"square\"";
}

// "x,y ..." of the points on the pen's pixels.
std::string PointList(std::span<const ui::Point> points, int width) {
  std::string pts;
  pts.reserve(points.size() * 12);
  for (const ui::Point& p : points) {
    if (!pts.empty()) pts += ' ';
    pts += At(p.x, width);
    pts += ',';
    pts += At(p.y, width);
  }
  return pts;
}

// The screen's dashes of a one-pixel pen with square ends (empty: solid).
// A wider pen the screen draws solid whatever its style.
std::string DashArray(ui::PenStyle style, int width) {
  if (width > 1) return {};
  const std::span<const int> pattern = ScreenDashes(style);
  std::string s;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (i > 0) s += ',';
    s += Num(DashLength(pattern, i));
  }
  return s;
}

// A coordinate of the middle of a pixel given in fractions: the screen's
// one-pixel pen runs there. Three decimals, no trailing zeros.
std::string MidAt(Real v) {
  std::string s = FormatFixed(v + 0.5L, 1, 3);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// A byte the screen draws as empty room: a control code or one of the five
// Windows-1252 leaves undefined.
bool Gap(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// The stroke beneath a dashed one that paints its gaps, square-ended as the
// dashes are.
std::string GapAttrs(ColorRef color, int width) {
  return Attr("stroke", ColorToHex(color)) + Attr("stroke-width", Px(width)) +
         Attr("stroke-linecap", "square");
}

}  // namespace

void SvgSink::Line(std::string_view text) {
  out_ += text;
  out_ += "\r\n";
}

ui::Point SvgSink::Pixel(Point2 p) const {
  return {ClampPixel(v_.WorldToPixelXReal(p.x)), ClampPixel(v_.WorldToPixelYReal(p.y))};
}

std::string SvgSink::Fill(bool noFill, ColorRef fill, ColorRef outline, int hatch) {
  if (noFill) return "none";
  std::uint16_t& count = v_.SvgPatternCount();
  if (hatch <= 0 || count >= 999) return ColorToHex(fill);
  char id[8];
  std::snprintf(id, sizeof id, "fpat%03u", static_cast<unsigned>(count));
  ++count;
  const int s = (hatch == 1 || hatch == 3 || hatch == 4) ? 10 : 8;
  std::string strokes;
  auto stroke = [&strokes](std::string_view d) {
    strokes += "<path d=\"";
    strokes += d;
    strokes += "\"/>";
  };
  switch (hatch) {
    case 1:
      stroke("M0,10 l10,-10");
      break;
    case 2:
      stroke("M0,4 l8,0");
      stroke("M4,0 l0,8");
      break;
    case 3:
      stroke("M0,10 l10,-10");
      stroke("M0,0 l10,10");
      break;
    case 4:
      stroke("M0,0 l10,10");
      break;
    case 5:
      stroke("M0,4 l8,0");
      break;
    default:
      stroke("M4,0 l0,8");
      break;
  }
  Line("<defs>");
  Line("<pattern" + Attr("id", id) + Attr("patternUnits", "userSpaceOnUse") + Attr("x", "0") +
       Attr("y", "0") + Attr("width", Num(s)) + Attr("height", Num(s)) + ">");
  Line("<g style=\"fill:" + ColorToHex(fill) + "; stroke:" + ColorToHex(outline) +
       "; stroke-width:1px\"> " + strokes + "</g>");
  Line("</pattern>");
  Line("</defs>");
  return std::string("url(#") + id + ")";
}

void SvgSink::SvgLine(Point2 a, Point2 b, const PenSpec& pen, int styleCode) {
  SvgLinePixels(Pixel(a), Pixel(b), pen, styleCode);
}

void SvgSink::SvgLinePixels(ui::Point a, ui::Point b, const PenSpec& pen, int styleCode) {
  if (styleCode < 0) return;  // the invisible pen
  const int width = pen.width == 0 ? 1 : pen.width;
  const std::string dashes = DashArray(StyleCodePen(styleCode), width);
  std::string ends;
  if (dashes.empty()) {
    ends = Attr("x1", At(a.x, width)) + Attr("y1", At(a.y, width)) + Attr("x2", At(b.x, width)) +
           Attr("y2", At(b.y, width));
  } else {
    // The screen's dashes stop before the end pixel; from a pixel to itself
    // they draw nothing.
    if (a.x == b.x && a.y == b.y) return;
    const Point2 last = LastPixelOf({Real(a.x), Real(a.y)}, {Real(b.x), Real(b.y)});
    ends = Attr("x1", At(a.x, width)) + Attr("y1", At(a.y, width)) + Attr("x2", MidAt(last.x)) +
           Attr("y2", MidAt(last.y));
    if (penGaps_) Line("<line" + ends + GapAttrs(*penGaps_, width) + " />");
  }
  std::string s = "<line" + ends + Attr("stroke", ColorToHex(v_.PaletteColor(pen.index))) +
                  Attr("stroke-width", Px(width)) + Ends(width);
  if (!dashes.empty()) s += Attr("stroke-dasharray", dashes);
  s += " />";
  Line(s);
}

void SvgSink::SvgCrossPath(ui::Point c, int halfSize, ColorRef color, int width) {
  const std::array<ui::Point, 4> p{
      {{c.x - halfSize, c.y}, {c.x + halfSize, c.y}, {c.x, c.y - halfSize}, {c.x, c.y + halfSize}}};
  SvgPath(p, color, width, "MLML");
}

void SvgSink::SvgPath(std::span<const ui::Point> points, ColorRef color, int width,
                      std::string_view letters) {
  PathElement(points, color, width, letters, false);
}

void SvgSink::PathElement(std::span<const ui::Point> points, ColorRef color, int width,
                          std::string_view letters, bool placed) {
  if (points.size() < 2) return;
  if (width == 0) width = 1;
  const int along = placed ? 0 : width;
  std::string d;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool move = i == 0 || (!letters.empty() && (i >= letters.size() || letters[i] == 'M'));
    if (move) {
      d += i == 0 ? "M" : " M";
      d += ' ' + At(points[i].x, along) + ' ' + At(points[i].y, along) + " L";
    } else {
      d += ' ' + At(points[i].x, along) + ' ' + At(points[i].y, along);
    }
  }
  Line("<path" + Attr("d", d) + Attr("fill", "none") + Attr("stroke", ColorToHex(color)) +
       Attr("stroke-width", Px(width)) + (placed ? std::string() : Ends(width)) + " />");
}

void SvgSink::SvgPolygon(std::span<const ui::Point> points, bool noFill, ColorRef fill, int width,
                         ColorRef outline) {
  SvgPolygonHatch(points, noFill, fill, width, outline, 0);
}

void SvgSink::SvgPolygonHatch(std::span<const ui::Point> points, bool noFill, ColorRef fill,
                              int width, ColorRef outline, int hatch) {
  PolygonElement(points, noFill, fill, width, outline, hatch, false);
}

void SvgSink::PolygonElement(std::span<const ui::Point> points, bool noFill, ColorRef fill,
                             int width, ColorRef outline, int hatch, bool placed) {
  if ((noFill && width < 0) || points.empty()) return;
  if (width == 0) width = 1;
  const std::string stroke = ColorToHex(width > 0 ? outline : fill);
  const std::string fillValue = Fill(noFill, fill, outline, hatch);
  // The fill goes with its outline: the screen fills the pixels whose
  // middles lie inside the corners' pixels and inks the outline over the
  // rest, which a solid pen on the pixels' middles covers as well.
  Line("<polygon" + Attr("fill", fillValue) + Attr("stroke", stroke) +
       Attr("stroke-width", Px(std::abs(width))) +
       Attr("points", PointList(points, placed ? 0 : std::abs(width))) + " />");
}

void SvgSink::SvgRect(int x, int y, int width, int height, bool noFill, ColorRef fill,
                      int outlineWidth, ColorRef outline, int rx, int ry, int hatch) {
  if (noFill && outlineWidth < 0) return;
  if (outlineWidth == 0) outlineWidth = 1;
  const std::string stroke =
      outlineWidth > 0 ? ColorToHex(outline) : (noFill ? std::string("none") : ColorToHex(fill));
  const std::string fillValue = Fill(noFill, fill, outline, hatch);
  // A negative extent runs from the other corner, as on the screen.
  if (width < 0) x += width;
  if (height < 0) y += height;
  std::string s = "<rect" + Attr("x", Num(x)) + Attr("y", Num(y)) +
                  Attr("width", Num(std::abs(static_cast<long long>(width)))) +
                  Attr("height", Num(std::abs(static_cast<long long>(height)))) +
                  Attr("fill", fillValue) + Attr("stroke", stroke) +
                  Attr("stroke-width", Px(std::abs(outlineWidth)));
  if (rx > 0) s += Attr("rx", Num(rx)) + Attr("ry", Num(ry));
  s += " />";
  Line(s);
}

void SvgSink::SvgRectangle(const ui::Rect& pixels, bool noFill, ColorRef fill, int width,
                           ColorRef outline) {
  if (noFill && width < 0) return;
  const ScreenOutline o(pixels);
  // Whole pixels filled in one colour.
  const auto block = [this](const ui::Rect& r, ColorRef color) {
    if (r.IsEmpty()) return;
    Line("<rect" + Attr("x", Num(r.left)) + Attr("y", Num(r.top)) + Attr("width", Num(r.Width())) +
         Attr("height", Num(r.Height())) + Attr("fill", ColorToHex(color)) + " />");
  };
  if (width < 0) {
    block(o.FillOnlyPixels(), fill);
    return;
  }
  if (width == 0) width = 1;
  if (o.Flat()) {
    // No inside, and a rectangle of no width the reader would not draw: the
    // pen's pixels filled whole, as the screen inks them.
    block(o.FlatPixels(width), outline);
    return;
  }
  Line("<rect" + Attr("x", At(o.x0, width)) + Attr("y", At(o.y0, width)) +
       Attr("width", Num(o.x1 - o.x0)) + Attr("height", Num(o.y1 - o.y0)) +
       Attr("fill", noFill ? std::string("none") : ColorToHex(fill)) +
       Attr("stroke", ColorToHex(outline)) + Attr("stroke-width", Px(width)) + " />");
}

void SvgSink::SvgCircle(ui::Point c, int r, const ColorRef* fill, const ColorRef* outline,
                        int width, int hatch) {
  if (!fill && !outline) return;
  if (width == 0) width = 1;
  const std::string fillValue =
      fill ? Fill(false, *fill, outline ? *outline : *fill, hatch) : std::string("none");
  // The screen's circle runs through the pixels' middles r pixels from
  // the centre pixel's middle.
  Line("<circle" + Attr("cx", At(c.x, width)) + Attr("cy", At(c.y, width)) +
       Attr("r", Num(std::abs(r))) + Attr("fill", fillValue) +
       Attr("stroke", outline ? ColorToHex(*outline) : std::string("none")) +
       Attr("stroke-width", Px(std::abs(width))) + " />");
}

void SvgSink::SvgEllipse(ui::Point c, int r, ColorRef fill, ColorRef stroke) {
  Line("<ellipse" + Attr("cx", Num(c.x)) + Attr("cy", Num(c.y)) + Attr("rx", Num(std::abs(r))) +
       Attr("ry", Num(std::abs(r))) + Attr("fill", ColorToHex(fill)) +
       Attr("stroke", ColorToHex(stroke)) + Attr("stroke-width", "1px") + " />");
}

void SvgSink::SvgMarkerWorld(Point2 p, int kind, int size, ColorRef color) {
  SvgMarker(Pixel(p), kind, size, color);
}

void SvgSink::SvgMarker(ui::Point p, int kind, int c, ColorRef color) {
  // The screen's marker covers the pixels around p, whose centres lie half
  // a pixel past their corners: the shapes are drawn that half pixel on, so
  // a marker covers the screen's pixels rather than half of their
  // neighbours'.
  Line("<g transform=\"translate(0.5,0.5)\">");
  SvgMarkerShape(p, kind, c, color);
  Line("</g>");
}

void SvgSink::SvgMarkerShape(ui::Point p, int kind, int c, ColorRef color) {
  const int x = p.x;
  const int y = p.y;
  auto tri = [&](ui::Point a, ui::Point b, ui::Point d) {
    const std::array<ui::Point, 3> t{a, b, d};
    PolygonElement(t, false, color, 1, color, 0, true);
  };
  auto path = [&](std::initializer_list<ui::Point> pts, std::string_view letters) {
    PathElement(std::span<const ui::Point>(pts.begin(), pts.size()), color, 1, letters, true);
  };
  auto box = [&] { SvgRect(x - c, y - c, 2 * c, 2 * c, true, color, 1, color, 0, 0, 0); };
  switch (kind) {
    case kMarkFilledSquare:
      SvgRect(x - c, y - c, 2 * c, 2 * c, false, color, 1, color, 0, 0, 0);
      break;
    case kMarkFilledCircle:
      SvgEllipse(p, c, color, color);
      break;
    case 2:
      tri({x - c, y + c}, {x + c, y + c}, {x, y - c});
      break;
    case 3:
      tri({x - c, y - c}, {x + c, y - c}, {x, y + c});
      break;
    case 4:
      tri({x - c, y - c}, {x - c, y + c}, {x + c, y});
      break;
    case 5:
      tri({x + c, y - c}, {x + c, y + c}, {x - c, y});
      break;
    case kMarkPlusInSquare:
      path({{x, y - c}, {x, y + c}, {x - c, y}, {x + c, y}}, "MLML");
      box();
      break;
    case kMarkSquare:
      box();
      break;
    case kMarkCross:
      path({{x - c, y - c}, {x + c, y + c}, {x + c, y - c}, {x - c, y + c}}, "MLML");
      break;
    case kMarkPlus:
      path({{x, y - c}, {x, y + c}, {x - c, y}, {x + c, y}}, "MLML");
      break;
    case kMarkCrossInSquare:
      path({{x - c, y - c}, {x + c, y + c}, {x + c, y - c}, {x - c, y + c}}, "MLML");
      box();
      break;
    case kMarkArrowDown:
      path({{x, y}, {x, y - 3 * c}, {x, y}, {x + c, y - c}, {x, y}, {x - c, y - c}}, "MLMLML");
      break;
    case kMarkArrowUp:
      path({{x, y}, {x, y + 3 * c}, {x, y}, {x + c, y + c}, {x, y}, {x - c, y + c}}, "MLMLML");
      break;
    case kMarkAcross:
      path({{x, 0}, {x, v_.DrawSize().cy}, {0, y}, {v_.DrawSize().cx, y}}, "MLML");
      break;
    default:
      break;
  }
}

void SvgSink::SvgArc(Point2 c, Real r, Real a0, Real a1, const PenSpec& pen, int styleCode) {
  if (styleCode < 0 || !(r > 0)) return;
  const Real rx = r * v_.PixelsPerUnit().x;
  const Real ry = r * v_.PixelsPerUnit().y;
  if (!(rx < kPixelLimit && ry < kPixelLimit)) return;
  const int width = pen.width == 0 ? 1 : pen.width;
  auto at = [&](Real a) { return Pixel({c.x + r * std::cos(a), c.y + r * std::sin(a)}); };
  auto xy = [width](ui::Point p) { return At(p.x, width) + ' ' + At(p.y, width); };
  const std::string radii = ' ' + Num(ClampPixel(rx)) + ' ' + Num(ClampPixel(ry));
  std::string d;
  // Counter-clockwise in the world is sweep 0 with y down; a whole circle
  // goes as two halves, since one arc cannot end where it starts.
  if (std::fabs(a1 - a0 - 2 * Pi) < 1e-12L) {
    const ui::Point p = at(a0);
    const ui::Point q = at(a0 + Pi);
    d = "M " + xy(p) + " A" + radii + " 0 0 0 " + xy(q) + " A" + radii + " 0 0 0 " + xy(p);
  } else {
    const ui::Point p = at(a0);
    const ui::Point q = at(a1);
    const bool large = std::fmod(a1 - a0 + 4 * Pi, 2 * Pi) > Pi;
    d = "M " + xy(p) + " A" + radii + " 0 " + (large ? "1" : "0") + " 0 " + xy(q);
  }
  const std::string dashes = DashArray(StyleCodePen(styleCode), width);
  if (!dashes.empty() && penGaps_)
    Line("<path" + Attr("d", d) + Attr("fill", "none") + GapAttrs(*penGaps_, width) + " />");
  std::string s = "<path" + Attr("d", d) + Attr("fill", "none") +
                  Attr("stroke", ColorToHex(v_.PaletteColor(pen.index))) +
                  Attr("stroke-width", Px(width)) + Ends(width);
  if (!dashes.empty()) s += Attr("stroke-dasharray", dashes);
  Line(s + " />");
}

void SvgSink::SvgText(ui::Point p, std::string_view text, ColorRef color, int fontSlot, int hAlign,
                      int vAlign, const ColorRef* background) {
  const ExportView::SlotText slot = v_.SlotFont(fontSlot);
  SvgTextFont(p, text, color, slot.font, slot.pointSize, hAlign, vAlign, slot.escapement,
              background);
}

void SvgSink::SvgAnnotationText(ui::Point p, std::string_view text, ColorRef color,
                                const ui::Font& font, int pointSize, const ColorRef* background) {
  SvgTextFont(p, text, color, font, pointSize, 1, -1, font.escapement, background);
}

void SvgSink::SvgTextFont(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                          int pointSize, int hAlign, int vAlign, int angle,
                          const ColorRef* background) {
  const ExportTextBox box = LayoutExportText(p, v_.TextExtent(font, text), hAlign, vAlign, angle);
  if (background) {
    // The screen fills the box's pixels whole: its edges are their outer
    // edges, and it has no outline, so a line along its edge (a bar's top
    // under its label) stays whole as on the screen.
    Line("<polygon" + Attr("fill", ColorToHex(*background)) + Attr("stroke", "none") +
         Attr("points", PointList(box.Corners(), 0)) + " />");
  }
  ui::Point at = box.baseline;
  if (angle != 0) {
    Line("<g transform=\"translate(" + Num(at.x) + "," + Num(at.y) + ") rotate(" +
         Num(-(angle / 10)) + ")\">");
    at = {0, 0};
  }
  // The family the window drew comes first, so a viewer shows the letters
  // the screen showed, as wide; the stored face follows for a viewer that
  // lacks it.
  const std::string drawn = v_.MappedFamily(font);
  std::string family = XmlEscape(drawn);
  if (drawn != font.face) family += ", " + XmlEscape(font.face);
  // The screen's pixel size of the points (rounded as the screen rounds).
  const int size = (std::clamp(pointSize, 1, 10000) * 4 + 1) / 3;
  const auto start = [&](int x) {
    std::string s =
        "<text" + Attr("x", Num(x)) + Attr("y", Num(at.y)) + Attr("font-family", family) +
        Attr("font-size", Num(size)) +
        Attr("font-weight", Num(font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 900)));
    if (font.italic) s += Attr("font-style", "italic");
    return s + Attr("fill", ColorToHex(color)) + Attr("text-anchor", "start") + "> ";
  };
  std::string s;
  if (ui::IsSymbolFont(font)) {
    s = start(at.x);
    for (const char ch : text)
      AppendXmlChar(s, ui::SymbolToUnicode(static_cast<unsigned char>(ch)));
  } else {
    // Viewers treat blanks as they like: they fold runs of them and drop
    // those at the ends (no-break spaces at the ends too), which would move
    // a table's padded numbers and a report's columns off the screen's. So
    // only a lone blank between words stays; the text after any other run
    // of blanks starts where the screen draws it, at the screen's width of
    // all that comes before. Control codes and the five bytes Windows-1252
    // leaves undefined the screen draws as empty room, where a viewer
    // drops them or draws boxes: they are such a run too.
    std::string body;
    bool gap = false, opened = false, span = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char ch = text[i];
      const bool lone = ch == ' ' && i > 0 && i + 1 < text.size() && !Gap(text[i - 1]) &&
                        !Gap(text[i + 1]) && text[i - 1] != ' ' && text[i + 1] != ' ';
      if (Gap(ch) || (ch == ' ' && !lone)) {
        gap = true;
        continue;
      }
      if (!opened || gap) {
        const int x = at.x + (i > 0 ? v_.TextExtent(font, text.substr(0, i)).cx : 0);
        if (!opened) {
          s = start(x);
        } else {
          if (span) body += "</tspan>";
          body += "<tspan" + Attr("x", Num(x)) + ">";
          span = true;
        }
        opened = true;
        gap = false;
      }
      AppendXmlChar(body, Cp1252CodePoint(static_cast<unsigned char>(ch)));
    }
    // Blanks alone draw nothing.
    if (!opened) {
      if (angle != 0) Line("</g>");
      return;
    }
    if (span) body += "</tspan>";
    s += body;
  }
  s += " </text>";
  Line(s);
  if (angle != 0) Line("</g>");
}

// --- Pasted pictures ---

std::string SvgSink::StrokeAttrs(ColorRef color, int width, int penStyle) {
  if (width <= 0 || penStyle == static_cast<int>(ui::PenStyle::Null)) return Attr("stroke", "none");
  std::string s = Attr("stroke", ColorToHex(color)) + Attr("stroke-width", Px(width));
  const std::string dashes = DashArray(static_cast<ui::PenStyle>(penStyle), width);
  if (!dashes.empty()) s += Attr("stroke-dasharray", dashes) + Attr("stroke-linecap", "square");
  return s;
}

void SvgSink::PictureLines(std::span<const ui::Point> points, ColorRef color, int width,
                           int penStyle) {
  if (points.size() < 2 || width <= 0 || penStyle == static_cast<int>(ui::PenStyle::Null)) return;
  if (DashArray(static_cast<ui::PenStyle>(penStyle), width).empty()) {
    Line("<polyline" + Attr("points", PointList(points, width)) + Attr("fill", "none") +
         StrokeAttrs(color, width, penStyle) + " />");
    return;
  }
  // The screen's dashes stop before the polyline's end pixel.
  std::size_t n = points.size();
  while (n > 1 && points[n - 1].x == points[n - 2].x && points[n - 1].y == points[n - 2].y) --n;
  if (n < 2) return;
  const Point2 last = LastPixelOf({Real(points[n - 2].x), Real(points[n - 2].y)},
                                  {Real(points[n - 1].x), Real(points[n - 1].y)});
  const std::string list =
      PointList(points.first(n - 1), width) + ' ' + MidAt(last.x) + ',' + MidAt(last.y);
  if (penGaps_)
    Line("<polyline" + Attr("points", list) + Attr("fill", "none") + GapAttrs(*penGaps_, width) +
         " />");
  Line("<polyline" + Attr("points", list) + Attr("fill", "none") +
       StrokeAttrs(color, width, penStyle) + " />");
}

void SvgSink::PicturePolygon(std::span<const ui::Point> points, const ColorRef* fill,
                             ColorRef outline, int width, int penStyle) {
  const bool stroked = width > 0 && penStyle != static_cast<int>(ui::PenStyle::Null);
  if (points.size() < 2 || (!fill && !stroked)) return;
  // Unstroked, the screen fills the pixels whose middles lie inside the
  // corners: the fill runs along the pixels' edges. A solid pen of odd
  // width on the pixels' middles covers the fill's edge either way, so the
  // two go as one element; through a dashed pen's gaps the fill shows, and
  // it goes apart on the edges.
  const int along = stroked ? width : 0;
  const bool dashed = stroked && !DashArray(static_cast<ui::PenStyle>(penStyle), width).empty();
  const bool apart = fill && dashed;
  if (apart) {
    Line("<polygon" + Attr("points", PointList(points, 0)) + Attr("fill", ColorToHex(*fill)) +
         Attr("stroke", "none") + " />");
    fill = nullptr;
  }
  if (dashed && penGaps_)
    Line("<polygon" + Attr("points", PointList(points, along)) + Attr("fill", "none") +
         GapAttrs(*penGaps_, width) + " />");
  Line("<polygon" + Attr("points", PointList(points, along)) +
       Attr("fill", fill ? ColorToHex(*fill) : "none") + StrokeAttrs(outline, width, penStyle) +
       " />");
}

void SvgSink::PictureText(ui::Point p, std::string_view text, ColorRef color, const ui::Font& font,
                          int hAlign, int vAlign, const ColorRef* background) {
  const PictureTextPlace at = PlacePictureText(p, font, hAlign, vAlign, v_.TextExtent(font, text));
  SvgTextFont(at.p, text, color, font, at.pointSize, at.hAlign, at.vAlign, font.escapement,
              background);
}

void SvgSink::PictureImage(const ui::Rect& box, const ExportImage& image) {
  if (image.IsNull() || box.IsEmpty()) return;
  const std::vector<unsigned char>& png = image.png;
  if (png.empty()) return;
  const std::string data =
      "data:image/png;base64," +
      Base64(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  Line("<image" + Attr("x", Num(box.left)) + Attr("y", Num(box.top)) +
       Attr("width", Num(box.Width())) + Attr("height", Num(box.Height())) +
       Attr("preserveAspectRatio", "none") + Attr("xlink:href", data) + " />");
}
