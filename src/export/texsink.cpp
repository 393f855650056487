#include "export/texsink.h"

#include <array>

#include "core/numbers.h"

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
