#include "export/texsink.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/numbers.h"
#include "export/text_layout.h"

TeXSink::TeXSink(ExportView& v, std::string& out)
    : v_(v), out_(out), coords_(v.TeXCoordinates()), plot_(out, coords_) {}

std::string TeXSink::Pair(Point2 p) const {
  return coords_.Pair(p);
}

void TeXSink::TeXRule(Point2 a, Point2 b) {
  out_ += "\\putrule from " + Pair(a) + " to " + Pair(b) + kTeXLineEnd;
}

void TeXSink::TeXPut(std::string_view text, std::string_view letters, Point2 p, bool math) {
  // Texts the program makes in math mode (pi multiples) are TeX already;
  // every other text is the user's and is escaped.
  std::string body;
  if (math) {
    // A long minus (the minus-sign option) is math's own minus.
    body = "$";
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      body += u == 0x96 || u == 0x97 ? '-' : (u < 0x80 ? c : '?');
    }
    body += "$";
  } else {
    body = TeXEscape(text);
  }
  out_ += "\\put {" + body + "} " + std::string(letters) + " at " + Pair(p) + kTeXLineEnd;
}

void TeXSink::TeXText(ui::Point p, std::string_view text, int fontSlot, int hAlign, int vAlign) {
  if (text.empty()) return;
  const ExportView::SlotText slot = v_.SlotFont(fontSlot);
  const ui::Font& font = slot.font;
  const ui::Size extent = v_.TextExtent(font, text);
  const ExportTextBox box = LayoutExportText(p, extent, hAlign, vAlign, 0);
  // PiCTeX cannot clip: a text the drawing's edge would cut (a line below
  // the last one the window has room for) stays out, rather than set off
  // the picture. Its descent may reach past the edge, as the screen's may.
  const ui::Size draw = v_.DrawSize();
  if (box.corner.y < 0 || box.corner.y + extent.cy - extent.cy / 4 > draw.cy ||
      box.corner.x + extent.cx <= 0 || box.corner.x >= draw.cx)
    return;
  const std::string family = ui::IsSymbolFont(font) ? std::string() : v_.MappedFamily(font);
  const std::string face = TeXFontFor(family, font.weight >= 600, font.italic);
  // The size in pixels of the screen: a fixed-pitch face as wide a
  // character as the screen's, any other the font's character height.
  Real pixels = font.height < 0 ? -font.height : (font.height > 0 ? 0.8L * font.height : 12);
  if (face.find("tt") != std::string::npos) {
    // A character's advance, which need not be a whole pixel.
    const int wide = v_.TextExtent(font, std::string(100, '0')).cx;
    if (wide > 0) pixels = wide / (100 * kTeXFixedPitchWidth);
  }
  const Real pointsPerPixel = draw.cx > 0 ? v_.TeXWidthCm() / draw.cx * 72.27L / 2.54L : 1;
  const Real points = std::clamp<Real>(pixels * pointsPerPixel, 0.5L, 2000);
  const std::string key = face + " at " + FormatFixed(points, 0, 2) + "pt";
  auto it = std::find(fonts_.begin(), fonts_.end(), key);
  std::string name = "\\mvf";
  std::size_t k = static_cast<std::size_t>(it - fonts_.begin());
  for (std::size_t n = k;; n = n / 26 - 1) {
    name += static_cast<char>('a' + n % 26);
    if (n < 26) break;
  }
  if (it == fonts_.end()) {
    fonts_.push_back(key);
    out_ += "\\font" + name + "=" + key + kTeXLineEnd;
  }
  // Placed by the screen's baseline (PiCTeX's B), at the left, middle or
  // right of the screen's box.
  const int x = box.corner.x + (hAlign > 0 ? 0 : (hAlign < 0 ? extent.cx : extent.cx / 2));
  const std::string letters = hAlign > 0 ? "[lB]" : (hAlign < 0 ? "[rB]" : "[B]");
  out_ += "\\put {" + name + " " + TeXSpacedText(text) + "} " + letters + " at " +
          Pair({v_.PixelToWorldX(x), v_.PixelToWorldY(box.baseline.y)}) + kTeXLineEnd;
}

void TeXSink::TeXSymbol(Point2 p, int size, bool circle) {
  std::string s = "\\put {";
  if (size <= 0) {
    s += "\\fiverm .} at ";
  } else {
    s += "$";
    if (size < 3)
      s += "\\scriptscriptstyle";
    else if (size < 5)
      s += "\\scriptstyle";
    s += circle ? "\\circ$} at " : "\\bullet$} at ";
  }
  out_ += s + Pair(p) + kTeXLineEnd;
}

void TeXSink::TeXArrow(Point2 from, Point2 to, bool solid) {
  if (solid) {
    // The head as a filled triangle, the shaft as a rule.
    Point2 b1{}, b2{};
    if (v_.ArrowBarbs({to.x - from.x, to.y - from.y}, v_.ArrowLengthWorld(), b1, b2)) {
      const std::array<Point2, 3> head{Point2{to.x + b1.x, to.y + b1.y}, to,
                                       Point2{to.x + b2.x, to.y + b2.y}};
      if (!TeXShadePolygon(head, true, 0)) TeXShadePolygon(head, false, 0);
    }
    out_ += "\\plot " + Pair(from) + " " + Pair(to) + " /" + kTeXLineEnd;
    return;
  }
  // The head's length in centimetres of the picture.
  const Real cm =
      v_.DrawSize().cx > 0 ? v_.ArrowLengthPixels() * v_.TeXWidthCm() / v_.DrawSize().cx : 0;
  out_ += "\\arrow <" + FormatFixed(cm, 5, 3) + "cm> [" + FormatFixed(v_.ArrowSpread() / 2, 5, 3) +
          "," + FormatFixed(0.67L, 5, 3) + "] from " + Pair(from) + " to " + Pair(to) + kTeXLineEnd;
}

void TeXSink::TeXFrame() {
  const WorldRect& r = v_.WorldWindow();
  TeXRule({r.xmin, r.ymin}, {r.xmax, r.ymin});
  TeXRule({r.xmax, r.ymin}, {r.xmax, r.ymax});
  TeXRule({r.xmin, r.ymax}, {r.xmax, r.ymax});
  TeXRule({r.xmin, r.ymin}, {r.xmin, r.ymax});
}

void TeXSink::TeXLineStyle(int styleCode) {
  TeXPenStyle(styleCode, styleCode == 0);
}

void TeXSink::TeXPenStyle(int style, bool solid) {
  if (solid) {
    out_ += std::string("\\setsolid") + kTeXLineEnd;
    return;
  }
  if (style <= 0) return;
  switch (style) {
    case 1:
      out_ += "\\setdots<2pt>";
      break;
    case 2:
      out_ += "\\setdashes";
      break;
    case 3:
      out_ += "\\setdashpattern<3pt,2pt,10pt,2pt>";
      break;
    case 4:
      out_ += "\\setdashpattern<3pt,2pt,10pt,2pt,3pt,2pt>";
      break;
    default:
      out_ += "\\setsolid";
      break;
  }
  out_ += kTeXLineEnd;
}

void TeXSink::TeXDottedLine(Point2 a, Point2 b, int n) {
  if (n >= 1) out_ += "\\setdots <" + std::to_string(n) + "pt>" + kTeXLineEnd;
  out_ += "\\plot " + Pair(a) + " " + Pair(b) + " /" + kTeXLineEnd;
  if (n >= 1) out_ += std::string("\\setsolid") + kTeXLineEnd;
}

void TeXSink::TeXWritePair(Point2 p) {
  out_ += Pair(p) + kTeXLineEnd;
}

void TeXSink::EpsComment(std::string_view text) {
  out_ += "% " + std::string(text) + kTeXLineEnd;
}

bool TeXSink::TeXShadePolygon(std::span<const Point2> points, bool side, int code) {
  const std::string s = ::TeXShadePolygon(points, side, code, coords_);
  out_ += s;
  return !s.empty();
}
