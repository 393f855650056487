/*
 * Records drawing calls as SVG text. Each call turns the current state (pen, brush, clip, text
 * settings) into attributes and appends an element to body, while clip paths and hatch patterns go
 * to defs, as elements refer to them by id. Most shapes pass through Emit; text and images write
 * to body themselves. Finish puts the two streams together under one svg element and can be used
 * once.
 */
#include "platform/svg_dc.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "core/mathconst.h"
#include "core/strings.h"
#include "platform/draw_qt.h"
#include "platform/screen.h"

namespace ui {

namespace {

// The buffer holds exactly '#', six hex digits and the closing zero, so each component must be
// within 0 to 255.
std::string Hex(Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

// At most two decimals, with needless zeros removed to keep the file small: 12.50 gives "12.5" and
// 100.00 gives "100". The point stops the loop before it reaches the zeros of a whole number. A
// tiny negative such as -0.001 prints as "-0.00", is cut to "-0" and becomes "0".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Works byte by byte on UTF-8, which is sound because every byte of a multi-byte character is 0x80
// or above and so is copied unchanged. Line breaks are among the dropped control characters.
std::string Escape(const QString& text) {
  std::string out;
  for (char c : text.toUtf8().toStdString()) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters are not allowed in XML.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// Lengths of dash and gap in turn, in viewBox units. Null means an unbroken line.
const char* DashArray(PenStyle style) {
  switch (style) {
    case PenStyle::Dash:
      return "18,6";
    case PenStyle::Dot:
      return "3,3";
    case PenStyle::DashDot:
      return "9,6,3,6";
    case PenStyle::DashDotDot:
      return "9,3,3,3,3,3";
    default:
      return nullptr;
  }
}

}  // namespace

// Drawing state that the base class does not hold. defs and body are separate streams because
// clips and patterns turn up in the middle of drawing but are written ahead of the shapes.
struct SvgDC::Impl {
  Size pixels;
  Size frame;
  std::ostringstream defs;
  std::ostringstream body;
  // Only ever counts up, so an id already used by earlier elements is never given to another clip.
  int clipCount = 0;
  std::string clipId;  // current clip path, empty when none
  // Hatch patterns already written, by hatch and colour, so that many shapes with one brush share
  // a single definition.
  std::map<std::pair<int, Color>, std::string> patterns;
  bool finished = false;
};

SvgDC::SvgDC(Size pixels, Size frame) : impl_(std::make_unique<Impl>()) {
  impl_->pixels = pixels;
  impl_->frame = frame;
}

SvgDC::~SvgDC() = default;

// Resolution and size are the screen's; only the metafile flag differs.
DeviceCaps SvgDC::GetDeviceCaps() const {
  DeviceCaps caps = ScreenDeviceCaps();
  caps.isMetafile = true;
  return caps;
}

// A second call returns an empty string. Anything drawn after the first call never reaches the
// output.
std::string SvgDC::Finish() {
  if (impl_->finished) return {};
  impl_->finished = true;
  std::ostringstream out;
  const Size px = impl_->pixels;
  // The frame is in hundredths of a millimetre, so 21000 becomes "210mm". The viewBox is in
  // pixels, which lets the drawing calls write pixel coordinates and leaves the scaling to the
  // viewer.
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
      << " width=\"" << Num(impl_->frame.cx / 100.0) << "mm\" height=\""
      << Num(impl_->frame.cy / 100.0) << "mm\" viewBox=\"0 0 " << px.cx << " " << px.cy << "\">\n";
  const std::string defs = impl_->defs.str();
  if (!defs.empty()) out << "<defs>\n" << defs << "</defs>\n";
  out << impl_->body.str() << "</svg>\n";
  return out.str();
}

// Each call defines a new clip path instead of changing the last one, because elements already
// written still refer to the old id. The rectangle is read back from state_ after the base class
// has set it. Negative sizes are raised to 0, and a clip of size 0 hides everything drawn under
// it.
void SvgDC::SetClipRect(const Rect& rect) {
  DC::SetClipRect(rect);
  const Rect& r = state_.clip;
  impl_->clipId = CharThen('c', std::to_string(++impl_->clipCount));
  impl_->defs << "<clipPath id=\"" << impl_->clipId << "\"><rect x=\"" << r.left << "\" y=\""
              << r.top << "\" width=\"" << std::max(0, r.Width()) << "\" height=\""
              << std::max(0, r.Height()) << "\"/></clipPath>\n";
}

void SvgDC::ClearClip() {
  DC::ClearClip();
  impl_->clipId.clear();
}

// The base class brings back state_, but the current clip id lives in Impl and would still be that
// of the inner level. It is rebuilt from the restored state, under a new id.
bool SvgDC::RestoreDC(int level) {
  if (!DC::RestoreDC(level)) return false;
  if (state_.clipped)
    SvgDC::SetClipRect(state_.clip);
  else
    SvgDC::ClearClip();
  return true;
}

namespace {

std::string StrokeOf(const DCState& s) {
  if (s.pen.style == PenStyle::Null) return " stroke=\"none\"";
  // A pen of width 0 still draws a line one pixel wide.
  const int w = std::max(1, s.pen.width);
  std::string a = " stroke=\"" + Hex(s.pen.color) + "\" stroke-width=\"" + std::to_string(w) + "\"";
  a += w <= 1 ? " stroke-linecap=\"butt\"" : " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
  // Dashes are written only for a width of 1; a wider pen draws an unbroken line whatever its
  // style.
  if (w <= 1)
    if (const char* dash = DashArray(s.pen.style))
      a += std::string(" stroke-dasharray=\"") + dash + "\"";
  return a;
}

}  // namespace

// Shapes are written through Emit, so that fills, hatches, clips and the
// half-pixel offset of thin strokes are handled in one place.
namespace {
// Returns the fill attribute with its leading space. A hatched brush adds its pattern to defs the
// first time and refers to it by id from then on.
std::string FillOf(SvgDC::Impl& impl, const Brush& brush) {
  if (brush.style == BrushStyle::Hollow) return " fill=\"none\"";
  if (brush.style == BrushStyle::Solid) return " fill=\"" + Hex(brush.color) + "\"";
  const auto key = std::make_pair(static_cast<int>(brush.hatch), brush.color);
  auto it = impl.patterns.find(key);
  if (it == impl.patterns.end()) {
    // The number is the count before the new entry goes in, plus one: the first pattern is h1, the
    // second h2.
    const std::string id = "h" + std::to_string(impl.patterns.size() + 1);
    static const char* kLines[] = {"M0 4.5H8", "M4.5 0V8",         "M0 0L8 8",
                                   "M0 8L8 0", "M0 4.5H8M4.5 0V8", "M0 0L8 8M0 8L8 0"};
    // userSpaceOnUse ties the 8 by 8 tile to the drawing's origin rather than to each shape, so
    // the hatches of neighbouring shapes line up.
    impl.defs << "<pattern id=\"" << id
              << "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\"><path d=\""
              << kLines[static_cast<int>(brush.hatch) % 6] << "\" stroke=\"" << Hex(brush.color)
              << "\" stroke-width=\"1\"/></pattern>\n";
    it = impl.patterns.emplace(key, id).first;
  }
  return " fill=\"url(#" + it->second + ")\"";
}

// element is the tag name with its geometry, without brackets. The fill, stroke and clip
// attributes are added here, so it must not hold any of them.
void Emit(SvgDC::Impl& impl, const DCState& s, const std::string& element, bool filled) {
  std::string clip = impl.clipId.empty() ? "" : " clip-path=\"url(#" + impl.clipId + ")\"";
  // A hatch leaves gaps, so in opaque mode the shape is first painted in the background colour and
  // the pattern then goes on top.
  if (filled && s.brush.style == BrushStyle::Hatched && s.bkMode == BkMode::Opaque)
    impl.body << "<" << element << " fill=\"" << Hex(s.bkColor) << "\" stroke=\"none\"" << clip
              << "/>\n";
  std::string fill = filled ? FillOf(impl, s.brush) : std::string(" fill=\"none\"");
  // With neither fill nor stroke nothing would show, so no element is written.
  if (fill == " fill=\"none\"" && s.pen.style == PenStyle::Null) return;
  impl.body << "<" << element << fill << StrokeOf(s) << clip << "/>\n";
}

// Thin strokes sit on pixel centres.
double Off(const DCState& s) {
  // An odd width needs the half pixel for its edges to fall on whole pixels: width 1 at x = 10 is
  // centred on 10.5 and covers 10 to 11. Width 2 centred on 10 covers 9 to 11 without a shift.
  return std::max(1, s.pen.width) % 2 == 1 ? 0.5 : 0.0;
}

// Angles are in degrees, counter-clockwise from the right. With radii of 10 around 0,0, no offset,
// a start of 0 and a sweep of 90, prefix "M" gives "M10 0 A10 10 0 0 0 0 -10".
std::string ArcPath(const QRectF& box, qreal a0, qreal sweep, double off, const char* prefix) {
  const double cx = box.center().x() + off, cy = box.center().y() + off;
  const double a = box.width() / 2, b = box.height() / 2;
  auto pt = [&](double deg) {
    const double t = deg * static_cast<double>(Pi) / 180;
    // Minus, because y grows downwards on the screen while the angles grow upwards.
    return Num(cx + a * std::cos(t)) + " " + Num(cy - b * std::sin(t));
  };
  std::string d = prefix;
  d += pt(a0);
  // Counter-clockwise on the screen is SVG's negative sweep direction.
  if (sweep >= 360) {
    // SVG draws nothing for an arc whose ends coincide, so a full ellipse is made of two halves.
    d += " A" + Num(a) + " " + Num(b) + " 0 1 0 " + pt(a0 + 180);
    d += " A" + Num(a) + " " + Num(b) + " 0 1 0 " + pt(a0);
  } else {
    // The flag after the rotation picks the longer of the two possible arcs, which is the right
    // one above 180 degrees.
    d += " A" + Num(a) + " " + Num(b) + " 0 " + (sweep > 180 ? "1" : "0") + " 0 " + pt(a0 + sweep);
  }
  return d;
}
}  // namespace

void SvgDC::LineTo(int x, int y) {
  const double o = Off(state_);
  Emit(*impl_, state_,
       "line x1=\"" + Num(state_.position.x + o) + "\" y1=\"" + Num(state_.position.y + o) +
           "\" x2=\"" + Num(x + o) + "\" y2=\"" + Num(y + o) + "\"",
       false);
  // The next LineTo starts here. The position is kept without the half-pixel offset, which would
  // otherwise add up from line to line.
  state_.position = {x, y};
}

namespace {
std::string PointList(std::span<const Point> points, double o) {
  std::string s;
  for (const Point& p : points) {
    if (!s.empty()) s += ' ';
    s += Num(p.x + o);
    s += ',';
    s += Num(p.y + o);
  }
  return s;
}
}  // namespace

void SvgDC::Polyline(std::span<const Point> points) {
  if (points.size() < 2) return;
  Emit(*impl_, state_, "polyline points=\"" + PointList(points, Off(state_)) + "\"", false);
}

// evenodd leaves areas that the outline encloses twice unfilled, such as the middle of a
// five-pointed star drawn in one stroke.
void SvgDC::Polygon(std::span<const Point> points) {
  if (points.size() < 2) return;
  Emit(*impl_, state_,
       "polygon fill-rule=\"evenodd\" points=\"" + PointList(points, Off(state_)) + "\"", true);
}

void SvgDC::Rectangle(int left, int top, int right, int bottom) {
  const QRectF box = InsetForPen(ArcBox(left, top, right, bottom), state_.pen);
  const double o = Off(state_);
  Emit(*impl_, state_,
       "rect x=\"" + Num(box.x() + o) + "\" y=\"" + Num(box.y() + o) + "\" width=\"" +
           Num(box.width()) + "\" height=\"" + Num(box.height()) + "\"",
       true);
}

void SvgDC::Ellipse(int left, int top, int right, int bottom) {
  const QRectF box = InsetForPen(ArcBox(left, top, right, bottom), state_.pen);
  const double o = Off(state_);
  Emit(*impl_, state_,
       "ellipse cx=\"" + Num(box.center().x() + o) + "\" cy=\"" + Num(box.center().y() + o) +
           "\" rx=\"" + Num(box.width() / 2) + "\" ry=\"" + Num(box.height() / 2) + "\"",
       true);
}

// An open curve without fill. The start and end points only give directions from the box to find
// the angles; they need not lie on the ellipse.
void SvgDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  const QRectF box = ArcBox(l, t, r, b);
  const qreal a0 = ArcAngleDeg(box, xs, ys);
  const qreal sweep = ArcSweepDeg(a0, ArcAngleDeg(box, xe, ye));
  Emit(*impl_, state_, "path d=\"" + ArcPath(box, a0, sweep, Off(state_), "M") + "\"", false);
}

void SvgDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  const QRectF box = InsetForPen(ArcBox(l, t, r, b), state_.pen);
  const qreal a0 = ArcAngleDeg(box, xs, ys);
  const qreal sweep = ArcSweepDeg(a0, ArcAngleDeg(box, xe, ye));
  const double o = Off(state_);
  const std::string centre = Num(box.center().x() + o) + " " + Num(box.center().y() + o);
  // The path goes from the centre by a straight line (" L") to the start of the arc, along it, and
  // back to the centre with Z. The centre carries the same offset as the arc, so the parts meet.
  Emit(*impl_, state_, "path d=\"M" + centre + ArcPath(box, a0, sweep, o, " L") + " Z\"", true);
}

void SvgDC::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  const QRectF box = InsetForPen(ArcBox(l, t, r, b), state_.pen);
  const qreal a0 = ArcAngleDeg(box, xs, ys);
  const qreal sweep = ArcSweepDeg(a0, ArcAngleDeg(box, xe, ye));
  // Z joins the two ends of the arc with a straight line, which makes the closed shape that is
  // filled.
  Emit(*impl_, state_, "path d=\"" + ArcPath(box, a0, sweep, Off(state_), "M") + " Z\"", true);
}

// Works on a copy of the state with its brush and pen exchanged, so the caller's own stay
// selected. Background mode and colour still count for a hatched brush. Without a stroke no
// half-pixel offset is needed.
void SvgDC::FillRect(const Rect& rect, const Brush& brush) {
  const Rect r = ClampRect(rect);
  if (r.IsEmpty() || brush.style == BrushStyle::Hollow) return;
  DCState s = state_;
  s.brush = brush;
  s.pen = NullPen();
  Emit(*impl_, s,
       "rect x=\"" + std::to_string(r.left) + "\" y=\"" + std::to_string(r.top) + "\" width=\"" +
           std::to_string(r.Width()) + "\" height=\"" + std::to_string(r.Height()) + "\"",
       true);
}

void SvgDC::SetPixel(int x, int y, Color c) {
  // The sum is made in long long, so the largest int does not overflow before it is clamped.
  FillRect({x, y, ClampCoord(x + 1LL), ClampCoord(y + 1LL)}, Brush::SolidOf(c));
}

Color SvgDC::GetPixel(int, int) const {
  // The output is a list of elements and no pixels are kept, so there is nothing to read back.
  return kBlack;
}

// The text is placed around its own origin in a group, and the group is moved to x, y and turned
// there. Alignment is therefore applied before the rotation, and slanted text turns about the
// given point.
void SvgDC::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  const QFont font = ToQFont(state_.font);
  const QString drawn = DrawnText(state_.font, text);
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(drawn);
  // Shift from the reference point to the text's left edge: for a width of 40, centred text starts
  // at -20 and right-aligned text at -40.
  int dx = 0;
  if (state_.hAlign == HAlign::Center) dx = -width / 2;
  if (state_.hAlign == HAlign::Right) dx = -width;
  // SVG places text by its baseline, so top alignment moves it down by the ascent and bottom
  // alignment up by the descent. Otherwise y is the baseline itself.
  int baseline = 0;
  if (state_.vAlign == VAlign::Top) baseline = fm.ascent();
  if (state_.vAlign == VAlign::Bottom) baseline = -fm.descent();
  std::string group =
      "<g transform=\"translate(" + std::to_string(x) + " " + std::to_string(y) + ")";
  // The escapement is in tenths of a degree, counter-clockwise, and SVG turns clockwise: 900
  // becomes rotate(-90). Whole turns write nothing.
  if (state_.font.escapement % 3600 != 0)
    group += " rotate(" + Num(-static_cast<double>(state_.font.escapement) / 10.0) + ")";
  group += "\"";
  if (!impl_->clipId.empty()) group += " clip-path=\"url(#" + impl_->clipId + ")\"";
  impl_->body << group << ">";
  if (state_.bkMode == BkMode::Opaque)
    impl_->body << "<rect x=\"" << dx << "\" y=\"" << baseline - fm.ascent() << "\" width=\""
                << width << "\" height=\"" << fm.ascent() + fm.descent() << "\" fill=\""
                << Hex(state_.bkColor) << "\"/>";
  impl_->body << "<text x=\"" << dx << "\" y=\"" << baseline << "\" font-family=\""
              << font.family().toStdString() << "\" font-size=\"" << font.pixelSize()
              << "\" fill=\"" << Hex(state_.textColor) << "\"";
  if (state_.font.weight >= 600) impl_->body << " font-weight=\"bold\"";
  if (state_.font.italic) impl_->body << " font-style=\"italic\"";
  if (state_.font.underline || state_.font.strikeOut)
    impl_->body << " text-decoration=\"" << (state_.font.underline ? "underline" : "")
                << (state_.font.underline && state_.font.strikeOut ? " " : "")
                << (state_.font.strikeOut ? "line-through" : "") << "\"";
  // Without preserve a viewer would join runs of spaces, and the text would no longer fit the
  // measured width.
  impl_->body << " xml:space=\"preserve\">" << Escape(drawn) << "</text></g>\n";
}

void SvgDC::BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, Rop rop) {
  StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

void SvgDC::StretchBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw,
                       int sh, Rop rop) {
  x = ClampCoord(x), y = ClampCoord(y), w = ClampCoord(w), h = ClampCoord(h);
  sx = ClampCoord(sx), sy = ClampCoord(sy), sw = ClampCoord(sw), sh = ClampCoord(sh);
  // A negative width or height extends to the left or upwards from x, y; the corners are sorted so
  // that the rectangle is a normal one.
  const Rect target{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
  // These two fill the area without looking at the source, so they come before the test for a null
  // bitmap.
  if (rop == Rop::Blackness || rop == Rop::Whiteness) {
    FillRect(target, Brush::SolidOf(rop == Rop::Blackness ? kBlack : kWhite));
    return;
  }
  QRect from;
  QRectF to;
  // Inverting the destination needs pixels that are not kept here, so it draws nothing, as does a
  // block with no part inside the source image.
  if (rop == Rop::DstInvert || src.IsNull() ||
      !ClipBlock(x, y, w, h, sx, sy, sw, sh, ImageOf(src).rect(), from, to))
    return;
  // Only the part that is used is copied, so a small block from a large bitmap does not put the
  // whole bitmap into the file.
  QImage block = ImageOf(src).copy(from);
  // Mirrored when just one of the two sizes is negative; with both negative the flips cancel out.
  const bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
  if (flipX || flipY) block = block.mirrored(flipX, flipY);
  if (rop == Rop::NotSrcCopy) block.invertPixels();
  const Bitmap part = BitmapFromImage(block);
  const std::vector<unsigned char> png = part.ToPng();
  const QByteArray b64 =
      QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()))
          .toBase64();
  std::string clip = impl_->clipId.empty() ? "" : " clip-path=\"url(#" + impl_->clipId + ")\"";
  // The picture is embedded as a base64 PNG, so the SVG needs no other file. Turning off the
  // aspect ratio makes it fill the target exactly, even when the stretch differs between the two
  // directions.
  impl_->body << "<image x=\"" << Num(to.x()) << "\" y=\"" << Num(to.y()) << "\" width=\""
              << Num(to.width()) << "\" height=\"" << Num(to.height())
              << "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,"
              << b64.toStdString() << "\"" << clip << "/>\n";
}

}  // namespace ui
