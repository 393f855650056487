#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/dc.h"
#include "platform/draw_qt.h"
#include "platform/screen.h"

namespace ui {

namespace {

// The system's cosmetic dash patterns (pixels on, off, ...).
QList<qreal> DashPattern(PenStyle style) {
  switch (style) {
    case PenStyle::Dash:
      return {18, 6};
    case PenStyle::Dot:
      return {3, 3};
    case PenStyle::DashDot:
      return {9, 6, 3, 6};
    case PenStyle::DashDotDot:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

Qt::BrushStyle HatchPattern(Hatch h) {
  switch (h) {
    case Hatch::Horizontal:
      return Qt::HorPattern;
    case Hatch::Vertical:
      return Qt::VerPattern;
    case Hatch::ForwardDiagonal:
      return Qt::FDiagPattern;
    case Hatch::BackwardDiagonal:
      return Qt::BDiagPattern;
    case Hatch::Cross:
      return Qt::CrossPattern;
    case Hatch::DiagonalCross:
      return Qt::DiagCrossPattern;
  }
  return Qt::HorPattern;
}

bool Styled(const Pen& pen) {
  // Wide pens draw solid whatever their style, as on the system.
  return pen.width <= 1 && !DashPattern(pen.style).isEmpty();
}

QPen MakeQPen(const Pen& pen, Color color, bool dashed) {
  const int width = std::max(1, pen.width);
  QPen q(ToQColor(color));
  q.setWidth(width);
  if (width <= 1) {
    q.setCapStyle(Qt::FlatCap);  // a line leaves out its end pixel
    q.setJoinStyle(Qt::MiterJoin);
  } else {
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
  }
  if (dashed) q.setDashPattern(DashPattern(pen.style));
  return q;
}

QPainter::CompositionMode RopMode(Rop rop) {
  switch (rop) {
    case Rop::SrcInvert:
      return QPainter::RasterOp_SourceXorDestination;
    case Rop::SrcAnd:
      return QPainter::RasterOp_SourceAndDestination;
    case Rop::SrcPaint:
      return QPainter::RasterOp_SourceOrDestination;
    case Rop::NotSrcCopy:
      return QPainter::RasterOp_NotSource;
    case Rop::DstInvert:
      return QPainter::RasterOp_NotDestination;
    default:
      return QPainter::CompositionMode_Source;
  }
}

}  // namespace

PainterDC::PainterDC(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {
  if (engine_->painter) {
    engine_->painter->setRenderHint(QPainter::Antialiasing, false);
    engine_->painter->setRenderHint(QPainter::TextAntialiasing, true);
  }
}

PainterDC::~PainterDC() = default;

DeviceCaps PainterDC::GetDeviceCaps() const {
  return engine_->caps;
}

void PainterDC::SetClipRect(const Rect& rect) {
  DC::SetClipRect(rect);
  const Rect& r = state_.clip;
  if (QPainter* p = engine_->painter) p->setClipRect(QRect(r.left, r.top, r.Width(), r.Height()));
}

void PainterDC::ClearClip() {
  DC::ClearClip();
  if (QPainter* p = engine_->painter) p->setClipping(false);
}

bool PainterDC::RestoreDC(int level) {
  if (!DC::RestoreDC(level)) return false;
  if (state_.clipped)
    PainterDC::SetClipRect(state_.clip);
  else
    PainterDC::ClearClip();
  return true;
}

namespace {

// Strokes and fills with the context's state: pen, brush, background mode
// and colour (the gaps of dashes and hatches), and the pen's mix mode.
class Drawing {
 public:
  Drawing(QPainter* painter, const DCState& state, bool rasterOps)
      : p_(painter), s_(state), rasterOps_(rasterOps) {}

  void Stroke(const QPainterPath& path) {
    if (!p_ || s_.pen.style == PenStyle::Null) return;
    p_->save();
    SetMix();
    p_->setBrush(Qt::NoBrush);
    const bool dashed = Styled(s_.pen);
    if (dashed && s_.bkMode == BkMode::Opaque && s_.rop2 == Rop2::CopyPen) {
      p_->setPen(MakeQPen(s_.pen, s_.bkColor, false));
      p_->drawPath(path);
    }
    p_->setPen(MakeQPen(s_.pen, s_.pen.color, dashed));
    p_->drawPath(path);
    p_->restore();
  }

  void Fill(const QPainterPath& path) {
    if (!p_ || s_.brush.style == BrushStyle::Hollow) return;
    p_->save();
    SetMix();
    if (s_.brush.style == BrushStyle::Hatched) {
      if (s_.bkMode == BkMode::Opaque) p_->fillPath(path, ToQColor(s_.bkColor));
      p_->fillPath(path, QBrush(ToQColor(s_.brush.color), HatchPattern(s_.brush.hatch)));
    } else {
      p_->fillPath(path, ToQColor(s_.brush.color));
    }
    p_->restore();
  }

 private:
  void SetMix() {
    if (!rasterOps_) return;
    if (s_.rop2 == Rop2::Not)
      p_->setCompositionMode(QPainter::RasterOp_NotDestination);
    else if (s_.rop2 == Rop2::XorPen)
      p_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  }

  QPainter* p_;
  const DCState& s_;
  bool rasterOps_;
};

// Thin pens on bitmaps are rasterised here rather than by Qt: Qt's aliased
// lines cover the half-open span from the smaller to the larger coordinate,
// so leftward and upward lines lose their start pixel and gain their end
// pixel. Here every segment draws its start pixel and each pixel up to, not
// including, its end pixel, whatever its direction. The pixels of a segment
// depend only on its two ends (the steps are taken from the end with the
// smaller major coordinate), so a line and its reverse cover the same pixels
// apart from their ends.
class ThinLines {
 public:
  ThinLines(QImage& image, QPainter& painter, const DCState& s) : painter_(painter) {
    const QRgb pen = ToQColor(s.pen.color).rgb();
    const QRgb bk = ToQColor(s.bkColor).rgb();
    mix_ = s.rop2;
    on_ = pen;
    for (qreal len : DashPattern(s.pen.style)) {
      for (int i = 0; i < int(len); ++i) pattern_.push_back(onPart_);
      onPart_ = !onPart_;
    }
    // The gaps of a styled pen take the background colour in opaque mode.
    paintGaps_ = s.bkMode == BkMode::Opaque && s.rop2 == Rop2::CopyPen;
    gap_ = bk;
    clip_ = image.rect();
    if (s.clipped) clip_ &= QRect(s.clip.left, s.clip.top, s.clip.Width(), s.clip.Height());
    const auto f = image.format();
    direct_ = (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
               f == QImage::Format_ARGB32_Premultiplied) &&
              image.isDetached();
    if (direct_) {
      bits_ = image.bits();
      stride_ = image.bytesPerLine();
    }
  }

  // Whether this drawing can be done here: thin pens on 32-bit images.
  static bool Handles(const QImage* image, const Pen& pen) {
    return image && !image->isNull() && pen.width <= 1;
  }

  // The segment a to b without b; the pen's pattern runs on from the
  // previous segment.
  void Segment(Point a, Point b) {
    const long long x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
    const long long a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    const long long b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    const long long n = std::llabs(a1 - a0);
    if (n == 0) return;  // nothing between a point and itself
    const long long base = drawn_;
    drawn_ += n;
    // Steps run from the end with the smaller major coordinate; the minor
    // offset at step i is i*m/n rounded, halves away from that end.
    const bool reversed = a1 < a0;
    const long long ca = reversed ? a1 : a0, cb = reversed ? b1 : b0, eb = reversed ? b0 : b1;
    const int sign = eb >= cb ? 1 : -1;
    const long long m = std::llabs(eb - cb);

    long long lo = reversed ? 1 : 0, hi = reversed ? n : n - 1;
    const QRect& c = clip_;
    if (c.isEmpty()) return;
    const long long majLo = xMajor ? c.left() : c.top(), majHi = xMajor ? c.right() : c.bottom();
    const long long minLo = xMajor ? c.top() : c.left(), minHi = xMajor ? c.bottom() : c.right();
    lo = std::max(lo, majLo - ca);
    hi = std::min(hi, majHi - ca);
    const long long oLo = sign > 0 ? minLo - cb : cb - minHi;
    const long long oHi = sign > 0 ? minHi - cb : cb - minLo;
    if (m == 0) {
      if (oLo > 0 || oHi < 0) return;
    } else {
      lo = std::max(lo, CeilDiv(Wide(2) * n * oLo - n, Wide(2) * m));
      hi = std::min(hi, CeilDiv(Wide(2) * n * oHi + n, Wide(2) * m) - 1);
    }
    if (lo > hi) return;

    // Coordinates span up to 2^32, so the products need more than 64 bits.
    const Wide start = Wide(2) * lo * m + n;
    const long long q = static_cast<long long>(start / (2 * n));
    long long r = static_cast<long long>(start % (2 * n));
    int major = int(ca + lo), minor = int(cb + sign * q);
    const int period = int(pattern_.size());
    int phase = 0;
    if (period) {
      // The pattern counts pixels in drawing order from the segment's start.
      const long long k = base + (reversed ? n - lo : lo);
      phase = int(k % period);
    }
    for (long long i = lo; i <= hi; ++i) {
      bool on = true;
      if (period) {
        on = pattern_[phase];
        if (reversed)
          phase = phase == 0 ? period - 1 : phase - 1;
        else
          phase = phase + 1 == period ? 0 : phase + 1;
      }
      if (on || paintGaps_) {
        if (xMajor)
          Plot(major, minor, on ? on_ : gap_);
        else
          Plot(minor, major, on ? on_ : gap_);
      }
      ++major;
      r += 2 * m;
      if (r >= 2 * n) {
        r -= 2 * n;
        minor += sign;
      }
    }
  }

 private:
  __extension__ typedef __int128 Wide;

  static long long CeilDiv(Wide a, Wide b) {  // b > 0; the result fits, being clamped
    const Wide q = a >= 0 ? (a + b - 1) / b : -((-a) / b);
    const Wide limit = Wide(1) << 40;
    return static_cast<long long>(q < -limit ? -limit : q > limit ? limit : q);
  }

  void Plot(int x, int y, QRgb color) {
    if (direct_) {
      QRgb& d = reinterpret_cast<QRgb*>(bits_ + qsizetype(y) * stride_)[x];
      switch (mix_) {
        case Rop2::CopyPen:
          d = color;
          break;
        case Rop2::Not:
          d = ~d | 0xff000000u;
          break;
        case Rop2::XorPen:
          d = (d ^ color) | 0xff000000u;
          break;
      }
      return;
    }
    // Images of other formats go through the painter. (Qt copies an image
    // that is being painted on rather than share it, so the buffer is ours.)
    painter_.save();
    if (mix_ == Rop2::Not)
      painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    else if (mix_ == Rop2::XorPen)
      painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(QRect(x, y, 1, 1), QColor::fromRgb(color));
    painter_.restore();
  }

  QPainter& painter_;
  Rop2 mix_ = Rop2::CopyPen;
  QRgb on_ = 0, gap_ = 0;
  bool onPart_ = true;
  bool paintGaps_ = false;
  std::vector<bool> pattern_;
  QRect clip_;
  bool direct_ = false;
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  long long drawn_ = 0;
};

}  // namespace

// Thin pens on bitmaps go through ThinLines; wide pens and printers are
// stroked by Qt. Returns false when Qt must stroke.
bool PainterDC::StrokeThin(std::span<const Point> points, bool closed) {
  QImage* image = engine_->image;
  if (!engine_->painter || !ThinLines::Handles(image, state_.pen)) return false;
  if (state_.pen.style == PenStyle::Null) return true;
  ThinLines lines(*image, *engine_->painter, state_);
  for (std::size_t i = 1; i < points.size(); ++i) lines.Segment(points[i - 1], points[i]);
  if (closed && points.size() > 1) lines.Segment(points.back(), points.front());
  return true;
}

void PainterDC::LineTo(int x, int y) {
  const Point ends[2] = {state_.position, {x, y}};
  if (!StrokeThin(ends, false)) {
    QPainterPath path(QPointF(state_.position.x, state_.position.y));
    path.lineTo(x, y);
    Drawing(engine_->painter, state_, engine_->image != nullptr).Stroke(path);
  }
  state_.position = {x, y};
}

void PainterDC::Polyline(std::span<const Point> points) {
  if (points.size() < 2) return;
  if (StrokeThin(points, false)) return;
  QPainterPath path(QPointF(points[0].x, points[0].y));
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
  Drawing(engine_->painter, state_, engine_->image != nullptr).Stroke(path);
}

void PainterDC::Polygon(std::span<const Point> points) {
  if (points.size() < 2) return;
  QPainterPath path(QPointF(points[0].x, points[0].y));
  path.setFillRule(Qt::OddEvenFill);
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
  path.closeSubpath();
  Drawing d(engine_->painter, state_, engine_->image != nullptr);
  d.Fill(path);
  if (!StrokeThin(points, true)) d.Stroke(path);
}

void PainterDC::Rectangle(int left, int top, int right, int bottom) {
  QPainterPath path;
  path.addRect(InsetForPen(ArcBox(left, top, right, bottom), state_.pen));
  Drawing d(engine_->painter, state_, engine_->image != nullptr);
  d.Fill(path);
  d.Stroke(path);
}

void PainterDC::Ellipse(int left, int top, int right, int bottom) {
  QPainterPath path;
  path.addEllipse(InsetForPen(ArcBox(left, top, right, bottom), state_.pen));
  Drawing d(engine_->painter, state_, engine_->image != nullptr);
  d.Fill(path);
  d.Stroke(path);
}

void PainterDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                    int yEnd) {
  const QRectF box = ArcBox(left, top, right, bottom);
  const qreal a0 = ArcAngleDeg(box, xStart, yStart);
  QPainterPath path;
  path.arcMoveTo(box, a0);
  path.arcTo(box, a0, ArcSweepDeg(a0, ArcAngleDeg(box, xEnd, yEnd)));
  Drawing(engine_->painter, state_, engine_->image != nullptr).Stroke(path);
}

void PainterDC::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                    int yEnd) {
  const QRectF box = InsetForPen(ArcBox(left, top, right, bottom), state_.pen);
  const qreal a0 = ArcAngleDeg(box, xStart, yStart);
  QPainterPath path(box.center());
  path.arcTo(box, a0, ArcSweepDeg(a0, ArcAngleDeg(box, xEnd, yEnd)));
  path.closeSubpath();
  Drawing d(engine_->painter, state_, engine_->image != nullptr);
  d.Fill(path);
  d.Stroke(path);
}

void PainterDC::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                      int yEnd) {
  const QRectF box = InsetForPen(ArcBox(left, top, right, bottom), state_.pen);
  const qreal a0 = ArcAngleDeg(box, xStart, yStart);
  QPainterPath path;
  path.arcMoveTo(box, a0);
  path.arcTo(box, a0, ArcSweepDeg(a0, ArcAngleDeg(box, xEnd, yEnd)));
  path.closeSubpath();
  Drawing d(engine_->painter, state_, engine_->image != nullptr);
  d.Fill(path);
  d.Stroke(path);
}

void PainterDC::FillRect(const Rect& rect, const Brush& brush) {
  const Rect r = ClampRect(rect);
  QPainter* p = engine_->painter;
  if (!p || brush.style == BrushStyle::Hollow || r.IsEmpty()) return;
  const QRect area(r.left, r.top, r.Width(), r.Height());
  if (brush.style == BrushStyle::Hatched) {
    if (state_.bkMode == BkMode::Opaque) p->fillRect(area, ToQColor(state_.bkColor));
    p->fillRect(area, QBrush(ToQColor(brush.color), HatchPattern(brush.hatch)));
  } else {
    p->fillRect(area, ToQColor(brush.color));
  }
}

void PainterDC::SetPixel(int x, int y, Color c) {
  if (x != ClampCoord(x) || y != ClampCoord(y)) return;  // beyond every device
  if (QPainter* p = engine_->painter) p->fillRect(QRect(x, y, 1, 1), ToQColor(c));
}

Color PainterDC::GetPixel(int x, int y) const {
  const QImage* image = engine_->image;
  if (!image || !image->valid(x, y)) return kBlack;
  return FromQRgb(image->pixel(x, y));
}

void PainterDC::TextOut(int x, int y, std::string_view text) {
  QPainter* p = engine_->painter;
  if (!p || text.empty()) return;
  const QFont font = ToQFont(state_.font);
  const QString drawn = DrawnText(state_.font, text);
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(drawn);
  int dx = 0;
  if (state_.hAlign == HAlign::Center) dx = -width / 2;
  if (state_.hAlign == HAlign::Right) dx = -width;
  int baseline = 0;
  if (state_.vAlign == VAlign::Top) baseline = fm.ascent();
  if (state_.vAlign == VAlign::Bottom) baseline = -fm.descent();

  p->save();
  p->translate(x, y);
  if (state_.font.escapement % 3600 != 0) p->rotate(-static_cast<double>(state_.font.escapement) / 10.0);
  if (state_.bkMode == BkMode::Opaque)
    p->fillRect(QRect(dx, baseline - fm.ascent(), width, fm.ascent() + fm.descent()),
                ToQColor(state_.bkColor));
  p->setFont(font);
  p->setPen(ToQColor(state_.textColor));
  p->drawText(QPoint(dx, baseline), drawn);
  p->restore();
}

void PainterDC::BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, Rop rop) {
  StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

void PainterDC::StretchBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw,
                           int sh, Rop rop) {
  QPainter* p = engine_->painter;
  if (!p || w == 0 || h == 0) return;
  x = ClampCoord(x), y = ClampCoord(y), w = ClampCoord(w), h = ClampCoord(h);
  sx = ClampCoord(sx), sy = ClampCoord(sy), sw = ClampCoord(sw), sh = ClampCoord(sh);
  const QRect target(std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h));
  const bool rasterOps = engine_->image != nullptr;
  QRect from;
  QRectF to;
  p->save();
  if (rop == Rop::Blackness || rop == Rop::Whiteness) {
    p->fillRect(target, rop == Rop::Blackness ? Qt::black : Qt::white);
  } else if (rop == Rop::DstInvert) {
    if (rasterOps) {
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      p->fillRect(target, Qt::black);
    }
  } else if (!src.IsNull() &&
             ClipBlock(x, y, w, h, sx, sy, sw, sh, ImageOf(src).rect(), from, to)) {
    // A copy of the block, so a bitmap may be copied onto itself.
    QImage block = ImageOf(src).copy(from);
    const bool flipX = (w < 0) != (sw < 0);
    const bool flipY = (h < 0) != (sh < 0);
    if (flipX || flipY) block = block.mirrored(flipX, flipY);
    if (rasterOps) p->setCompositionMode(RopMode(rop));
    p->drawImage(to, block);
  }
  p->restore();
}

namespace {
std::unique_ptr<PainterDC::Engine> BitmapEngine(Bitmap& target) {
  detail::EnsureGuiApp();
  auto engine = std::make_unique<PainterDC::Engine>();
  engine->caps = ScreenDeviceCaps();
  QImage& image = ImageOf(target);
  if (!image.isNull()) {
    engine->image = &image;
    engine->ownPainter = std::make_unique<QPainter>(&image);
    engine->painter = engine->ownPainter.get();
  }
  return engine;
}
}  // namespace

// A memory context compatible with the screen: its resolution and device
// size are the screen's, whatever the size of the bitmap.
BitmapDC::BitmapDC(Bitmap& target) : PainterDC(BitmapEngine(target)), target_(target) {}

BitmapDC::~BitmapDC() = default;

}  // namespace ui
