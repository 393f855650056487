#include "export/pictex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/mathconst.h"
#include "core/numbers.h"

namespace {

// Windows-1252 bytes as TeX writes them in plain TeX and in LaTeX alike.
const char* HighByte(unsigned char c) {
  switch (c) {
    case 0x91:
      return "`";
    case 0x92:
      return "'";
    case 0x93:
      return "``";
    case 0x94:
      return "''";
    case 0x96:
      return "--";
    case 0x97:
      return "---";
    case 0xA0:
      return "~";
    case 0xA7:
      return "{\\S}";
    case 0xB0:
      return "$^\\circ$";
    case 0xB1:
      return "$\\pm$";
    case 0xB2:
      return "$^2$";
    case 0xB3:
      return "$^3$";
    case 0xB5:
      return "$\\mu$";
    case 0xB7:
      return "$\\cdot$";
    case 0xBC:
      return "${1\\over4}$";
    case 0xBD:
      return "${1\\over2}$";
    case 0xD7:
      return "$\\times$";
    case 0xDF:
      return "{\\ss}";
    case 0xF7:
      return "$\\div$";
    case 0xC6:
      return "{\\AE}";
    case 0xE6:
      return "{\\ae}";
    case 0xD8:
      return "{\\O}";
    case 0xF8:
      return "{\\o}";
    case 0xC5:
      return "{\\AA}";
    case 0xE5:
      return "{\\aa}";
    default:
      return nullptr;
  }
}

// Accented letters of Latin-1 as an accent command and the base letter.
bool Accented(unsigned char c, std::string& out) {
  // Rows of 0xC0..0xFF: accent kind per byte (0 none), and the base letter.
  static constexpr std::string_view kBase =
      "AAAAAA_CEEEEIIII_NOOOOO_OUUUUY__aaaaaa_ceeeeiiii_nooooo_ouuuuy_y";
  static constexpr std::string_view kAccent =
      "`'^~\"__c`'^\"`'^\"_~`'^~\"__`'^\"'__`'^~\"__c`'^\"`'^\"_~`'^~\"__`'^\"'_\"";
  if (c < 0xC0) return false;
  const std::size_t i = c - 0xC0u;
  if (kBase[i] == '_' || kAccent[i] == '_') return false;
  const char base = kBase[i];
  out += '\\';
  out += kAccent[i];
  out += '{';
  // Dotless i under an accent, as TeX sets it.
  if (base == 'i')
    out += "\\i";
  else
    out += base;
  out += '}';
  return true;
}

}  // namespace

std::string TeXNumber(Real x, int decimals) {
  return FormatFixed(x, decimals + 2, decimals);
}

std::string TeXEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '#':
      case '$':
      case '%':
      case '&':
      case '_':
        out += '\\';
        out += ch;
        break;
      case '\\':
        out += "$\\backslash$";
        break;
      case '{':
        out += "$\\{$";
        break;
      case '}':
        out += "$\\}$";
        break;
      case '^':
        out += "\\^{}";
        break;
      case '~':
        out += "\\~{}";
        break;
      case '<':
      case '>':
      case '|':
        // The text fonts hold other letters at these codes (an inverted
        // exclamation mark for '<'): math prints the signs.
        out += '$';
        out += ch;
        out += '$';
        break;
      default:
        if (c < 0x80) {
          // Control bytes would end the line or confuse TeX's reader.
          out += c < 0x20 ? ' ' : ch;
        } else if (const char* s = HighByte(c)) {
          out += s;
        } else if (!Accented(c, out)) {
          out += '?';
        }
    }
  }
  return out;
}

std::string TeXSpacedText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char ch : text) {
    const std::string s = TeXEscape(std::string_view(&ch, 1));
    // Control bytes come back as blanks: they keep their room too.
    out += s == " " ? "\\ " : s;
  }
  return out;
}

std::string TeXFontFor(std::string_view family, bool bold, bool italic) {
  if (family.find("Mono") != std::string_view::npos) return italic ? "cmitt10" : "cmtt10";
  if (family.find("Serif") != std::string_view::npos ||
      family.find("Roman") != std::string_view::npos)
    return bold ? (italic ? "cmbxti10" : "cmbx10") : (italic ? "cmti10" : "cmr10");
  return bold ? "cmssbx10" : (italic ? "cmssi10" : "cmss10");
}

namespace {

// The power of ten that brings span into [1, 1000]; 1 for a span that is
// already there, zero or not finite.
Real SpanScale(Real span) {
  if (!(span > 0) || !std::isfinite(span) || (span >= 1 && span <= 1000)) return 1;
  int k = -static_cast<int>(std::floor(std::log10(span))) + (span > 1000 ? 2 : 0);
  Real scale = std::pow(10.0L, static_cast<Real>(k));
  // log10 of an exact power of ten may land a step off.
  while (span * scale > 1000 && k > -5000) scale = std::pow(10.0L, static_cast<Real>(--k));
  while (span * scale < 1 && k < 5000) scale = std::pow(10.0L, static_cast<Real>(++k));
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

Real Finite(Real v, Real fallback) {
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

TeXCoords TeXCoords::ForWindow(Real xmin, Real xmax, Real ymin, Real ymax, Real xUnitCm,
                               Real yUnitCm, int decimals) {
  TeXCoords c;
  c.x0 = Finite(xmin, 0);
  c.y0 = Finite(ymin, 0);
  c.xScale = SpanScale(xmax - xmin);
  c.yScale = SpanScale(ymax - ymin);
  c.xUnitCm = Finite(xUnitCm / c.xScale, 1);
  c.yUnitCm = Finite(yUnitCm / c.yScale, 1);
  c.decimals = std::clamp(decimals, 4, 9);
  return c;
}

Point2 TeXCoords::Map(Point2 p) const {
  // At most about 5 m of picture, and a factor TeX still reads.
  const auto limit = [](Real unitCm) {
    const Real u = std::fabs(unitCm);
    return u > 0 ? std::min<Real>(500 / u, 16000) : 16000;
  };
  const auto one = [](Real v, Real origin, Real scale, Real lim) {
    const Real w = (v - origin) * scale;
    if (std::isnan(w)) return Real{0};
    return std::clamp(w, -lim, lim);
  };
  return {one(p.x, x0, xScale, limit(xUnitCm)), one(p.y, y0, yScale, limit(yUnitCm))};
}

std::string TeXCoords::Number(Real written) const {
  return TeXNumber(written, decimals);
}

std::string TeXCoords::Pair(Point2 p) const {
  const Point2 q = Map(p);
  return Number(q.x) + " " + Number(q.y);
}

std::string TeXUnit(Real cm) {
  std::string s = FormatFixed(cm, 0, 10);
  // Trailing zeros say nothing; one decimal stays.
  const std::size_t dot = s.find('.');
  if (dot != std::string::npos) {
    while (s.size() > dot + 2 && s.back() == '0') s.pop_back();
  }
  return s;
}

TeXCoords TeXCoordsOf(const TeXHeaderSpec& s) {
  return TeXCoords::ForWindow(s.xmin, s.xmax, s.ymin, s.ymax, s.xUnitCm, s.yUnitCm, s.decimals);
}

std::string TeXHeader(const TeXHeaderSpec& s) {
  const TeXCoords c = TeXCoordsOf(s);
  std::string h;
  switch (s.kind) {
    case kTeXStandalone:
      h += "\\font\\fiverm = cmr5\r\n";
      h += "\\setbox" + std::to_string(s.box) + "=\\vbox{\r\n";
      break;
    case kLaTeXStandalone:
      // LaTeX reads pictex between its two wrappers; the box of kind 0
      // keeps the footer's closing brace matched.
      // LaTeX has no \fiverm, which pictex draws its dots with.
      h += "\\font\\fiverm = cmr5\r\n";
      h += "\\input prepictex\r\n\\input pictex\r\n\\input postpictex\r\n";
      h += "\\setbox" + std::to_string(s.box) + "=\\vbox{\r\n";
      break;
    case kTeXCompilable:
      h += "\\input pictex\r\n";
      break;
    default:
      break;
  }
  h += "\\beginpicture\r\n";
  h +=
      "\\setcoordinatesystem units <" + TeXUnit(c.xUnitCm) + "cm," + TeXUnit(c.yUnitCm) + "cm>\r\n";
  const std::array<Point2, 4> corners{
      {{s.xmin, s.ymin}, {s.xmin, s.ymax}, {s.xmax, s.ymin}, {s.xmax, s.ymax}}};
  for (const Point2& p : corners) h += "\\put {\\phantom{.}} at " + c.Pair(p) + "\r\n";
  h += "\\setlinear\r\n";
  h += "\\setshadesymbol <z,z,z,z> ({\\fiverm .})\r\n";
  return h;
}

std::string TeXFooter(int kind) {
  std::string f = "\\endpicture";
  if (kind == kTeXStandalone || kind == kLaTeXStandalone) f += "}";
  return f + "\r\n";
}

std::string TeXShadeGrid(int code) {
  if (code == 1) return {};
  std::string span;
  if (code == 0) {
    span = "0.2";
  } else {
    static constexpr int kSteps[23] = {5, 1,  7,  8,  14, 17, 11, 9,  19, 4,  6, 18,
                                       3, 11, 12, 22, 2,  13, 15, 20, 21, 23, 16};
    const int n = code < 0 ? 24 : kSteps[(code - 2) % 23];
    span = FormatFixed(1.96L - 0.04L * n, 9, 7);
  }
  return "\\setshadegrid span <" + span + "pt>\r\n";
}

namespace {

// y of the chain (points in increasing x) at x, by linear interpolation.
Real ChainAt(const std::vector<Point2>& chain, Real x) {
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const Point2 a = chain[i - 1];
    const Point2 b = chain[i];
    if (x <= b.x || i + 1 == chain.size()) {
      if (b.x - a.x <= 0) return std::max(a.y, b.y);
      return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
  }
  return chain.front().y;
}

}  // namespace

std::string TeXShadePolygon(std::span<const Point2> points, bool side, int code,
                            const TeXCoords& coords) {
  if (points.size() < 3 || code == 1) return {};
  std::vector<Point2> p(points.begin(), points.end());
  if (!side)
    for (Point2& q : p) std::swap(q.x, q.y);
  for (const Point2& q : p)
    if (!std::isfinite(static_cast<double>(q.x)) || !std::isfinite(static_cast<double>(q.y)))
      return {};
  {
    const auto [lo, hi] =
        std::minmax_element(p.begin(), p.end(), [](Point2 a, Point2 b) { return a.x < b.x; });
    if (hi->x - lo->x < SmallTolerance) return {};
  }
  // The region as written: the transform keeps the order along each axis.
  for (Point2& q : p) {
    if (!side) std::swap(q.x, q.y);
    q = coords.Map(q);
    if (!side) std::swap(q.x, q.y);
  }
  const auto [lo, hi] =
      std::minmax_element(p.begin(), p.end(), [](Point2 a, Point2 b) { return a.x < b.x; });
  if (!(hi->x > lo->x)) return {};
  // Split the outline at its leftmost and rightmost points into two chains,
  // each made to run in increasing x.
  const std::size_t n = p.size();
  const std::size_t left = static_cast<std::size_t>(lo - p.begin());
  const std::size_t right = static_cast<std::size_t>(hi - p.begin());
  std::vector<Point2> a, b;
  for (std::size_t i = left;; i = (i + 1) % n) {
    a.push_back(p[i]);
    if (i == right) break;
  }
  for (std::size_t i = left;; i = (i + n - 1) % n) {
    b.push_back(p[i]);
    if (i == right) break;
  }
  // Outlines that turn back in x: keep each chain monotone.
  const auto monotone = [](std::vector<Point2>& c) {
    std::vector<Point2> m;
    for (const Point2& q : c)
      if (m.empty() || q.x >= m.back().x) m.push_back(q);
    c.swap(m);
  };
  monotone(a);
  monotone(b);
  std::vector<Real> xs;
  for (const Point2& q : p) xs.push_back(q.x);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

  // Across the other axis PiCTeX shades with \hshade: y, then x left and
  // right.
  std::string s = TeXShadeGrid(code) + (side ? "\\vshade\r\n" : "\\hshade\r\n");
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const Real ya = ChainAt(a, xs[i]);
    const Real yb = ChainAt(b, xs[i]);
    s += coords.Number(xs[i]) + " " + coords.Number(std::min(ya, yb)) + " " +
         coords.Number(std::max(ya, yb));
    s += i + 1 == xs.size() ? " /\r\n" : "\r\n";
  }
  return s;
}

void TeXPlot::Begin() {
  buffer_ = "\\plot \r\n";
  count_ = 0;
  flushed_ = false;
}

void TeXPlot::Point(Point2 p) {
  if (buffer_.empty() && !flushed_) Begin();
  buffer_ += coords_.Pair(p) + "\r\n";
  ++count_;
  if (buffer_.size() + 100 > kBufferChars) {
    out_ += buffer_;
    buffer_.clear();
    flushed_ = true;
  }
}

void TeXPlot::End() {
  buffer_ += "/\r\n";
  if (count_ >= 2) out_ += buffer_;
  buffer_.clear();
  count_ = 0;
  flushed_ = false;
}
