#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <array>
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

constexpr int kMaxShapePoints = 8;
constexpr int kMaxShapeExtent = 64;  // larger shapes are few: rasterised
constexpr std::size_t kMaxStamps = 32;

}  // namespace

struct PainterDC::ShapeCache {
  struct Key {
    ShapeOp op = ShapeOp::Rectangle;
    int count = 0;
    std::array<Point, kMaxShapePoints> rel{};  // points less the first
    Pen pen;
    Brush brush;
    BkMode bkMode = BkMode::Opaque;
    Color bkColor = kWhite;
    bool operator==(const Key& o) const {
      if (op != o.op || count != o.count || !(pen == o.pen) || !(brush == o.brush) ||
          bkMode != o.bkMode || bkColor != o.bkColor)
        return false;
      for (int i = 0; i < count; ++i)
        if (rel[i].x != o.rel[i].x || rel[i].y != o.rel[i].y) return false;
      return true;
    }
  };
  struct Span {
    int dy, dx, first, length;  // from the first point; pixels[first, first + length)
  };
  struct Stamp {
    Key key;
    bool usable = false;  // false: the shape reached the stamp's border
    // The stamp bitmap's extent about the first point: everything the
    // rasteriser may look at lies inside it.
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<Span> spans;
    std::vector<QRgb> pixels;
  };
  std::vector<Stamp> stamps;
  std::size_t last = 0;
};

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

  // The next segment's pattern starts afresh, as a new line's does.
  void Restart() { drawn_ = 0; }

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

void PainterDC::Lines(std::span<const Point> pairs) {
  const std::size_t n = pairs.size() / 2 * 2;
  if (n == 0) return;
  QImage* image = engine_->image;
  if (!engine_->painter || !ThinLines::Handles(image, state_.pen)) {
    DC::Lines(pairs);
    return;
  }
  // One rasteriser for all: what LineTo sets up for each line.
  if (state_.pen.style != PenStyle::Null) {
    ThinLines lines(*image, *engine_->painter, state_);
    for (std::size_t i = 0; i < n; i += 2) {
      lines.Restart();
      lines.Segment(pairs[i], pairs[i + 1]);
    }
  }
  state_.position = pairs[n - 1];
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
  if (CopyShape(ShapeOp::Polygon, points)) return;
  DrawShape(ShapeOp::Polygon, points);
}

void PainterDC::Rectangle(int left, int top, int right, int bottom) {
  const Point corners[2] = {{left, top}, {right, bottom}};
  if (CopyShape(ShapeOp::Rectangle, corners)) return;
  DrawShape(ShapeOp::Rectangle, corners);
}

void PainterDC::Ellipse(int left, int top, int right, int bottom) {
  const Point corners[2] = {{left, top}, {right, bottom}};
  if (CopyShape(ShapeOp::Ellipse, corners)) return;
  DrawShape(ShapeOp::Ellipse, corners);
}

void PainterDC::DrawShape(ShapeOp op, std::span<const Point> points) {
  Drawing d(engine_->painter, state_, engine_->image != nullptr);
  QPainterPath path;
  if (op == ShapeOp::Polygon) {
    path.moveTo(points[0].x, points[0].y);
    path.setFillRule(Qt::OddEvenFill);
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
    path.closeSubpath();
    d.Fill(path);
    if (!StrokeThin(points, true)) d.Stroke(path);
    return;
  }
  const QRectF box =
      InsetForPen(ArcBox(points[0].x, points[0].y, points[1].x, points[1].y), state_.pen);
  if (op == ShapeOp::Rectangle)
    path.addRect(box);
  else
    path.addEllipse(box);
  d.Fill(path);
  d.Stroke(path);
}

// ---- copied shapes ----
//
// A shape's pixels depend only on its points relative to each other, the
// pen, the brush and the background, as long as nothing clips it: drawn
// once into a small bitmap, its pixels are copied wherever it is drawn
// again whole inside the clip. Hatches are aligned to the device and mixes
// read the target, so those shapes are always rasterised.

bool PainterDC::CopyShape(ShapeOp op, std::span<const Point> points) {
  QImage* image = engine_->image;
  if (!shapeCopies_ || !image || !engine_->painter || points.empty() ||
      points.size() > kMaxShapePoints || state_.rop2 != Rop2::CopyPen ||
      state_.brush.style == BrushStyle::Hatched || image->format() != QImage::Format_RGB32 ||
      !image->isDetached())
    return false;
  ShapeCache::Key key;
  key.op = op;
  key.count = static_cast<int>(points.size());
  const Point at = points[0];
  int lo[2] = {0, 0}, hi[2] = {0, 0};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const long long dx = static_cast<long long>(points[i].x) - at.x;
    const long long dy = static_cast<long long>(points[i].y) - at.y;
    if (std::llabs(dx) > kMaxShapeExtent || std::llabs(dy) > kMaxShapeExtent) return false;
    key.rel[i] = {static_cast<int>(dx), static_cast<int>(dy)};
    lo[0] = std::min(lo[0], key.rel[i].x), hi[0] = std::max(hi[0], key.rel[i].x);
    lo[1] = std::min(lo[1], key.rel[i].y), hi[1] = std::max(hi[1], key.rel[i].y);
  }
  key.pen = state_.pen;
  key.brush = state_.brush;
  key.bkMode = state_.bkMode;
  key.bkColor = state_.bkColor;
  if (key.pen.width > kMaxShapeExtent) return false;
  // Only what the shape is drawn with makes it differ.
  if (key.brush.style == BrushStyle::Hollow) key.brush.color = kWhite;
  if (key.pen.style == PenStyle::Null) key.pen = NullPen();

  if (!shapes_) shapes_ = std::make_unique<ShapeCache>();
  ShapeCache& cache = *shapes_;
  ShapeCache::Stamp* stamp = nullptr;
  if (cache.last < cache.stamps.size() && cache.stamps[cache.last].key == key) {
    stamp = &cache.stamps[cache.last];
  } else {
    for (std::size_t i = 0; i < cache.stamps.size(); ++i)
      if (cache.stamps[i].key == key) {
        stamp = &cache.stamps[i];
        cache.last = i;
        break;
      }
  }
  if (!stamp) {
    if (cache.stamps.size() >= kMaxStamps) cache.stamps.clear();
    ShapeCache::Stamp made;
    made.key = key;
    // A margin the widest pen, its round ends and the rasteriser's own
    // slack stay inside; a drawn pixel on the border means they did not.
    const int margin = std::max(1, key.pen.width) + 3;
    made.left = lo[0] - margin, made.top = lo[1] - margin;
    made.right = hi[0] + margin + 1, made.bottom = hi[1] + margin + 1;
    const int w = made.right - made.left, h = made.bottom - made.top;
    // Drawn on two backgrounds: the pixels the shape sets are the same on both.
    Bitmap on[2] = {Bitmap(w, h, kBlack), Bitmap(w, h, kWhite)};
    Point shifted[kMaxShapePoints];
    for (int i = 0; i < key.count; ++i)
      shifted[i] = {key.rel[i].x - made.left, key.rel[i].y - made.top};
    for (Bitmap& b : on) {
      BitmapDC dc(b);
      dc.shapeCopies_ = false;
      dc.state_.pen = state_.pen;
      dc.state_.brush = state_.brush;
      dc.state_.bkMode = state_.bkMode;
      dc.state_.bkColor = state_.bkColor;
      dc.DrawShape(op, std::span<const Point>(shifted, static_cast<std::size_t>(key.count)));
    }
    const QImage& a = ImageOf(on[0]);
    const QImage& b = ImageOf(on[1]);
    made.usable = !a.isNull() && !b.isNull();
    for (int y = 0; made.usable && y < h; ++y) {
      const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
      for (int x = 0; x < w;) {
        if (ra[x] != rb[x]) {
          ++x;
          continue;
        }
        if (x == 0 || y == 0 || y == h - 1) made.usable = false;
        const int first = x;
        while (x < w && ra[x] == rb[x]) made.pixels.push_back(ra[x++]);
        if (x == w) made.usable = false;
        made.spans.push_back({y + made.top, first + made.left,
                              static_cast<int>(made.pixels.size()) - (x - first), x - first});
      }
    }
    cache.stamps.push_back(std::move(made));
    cache.last = cache.stamps.size() - 1;
    stamp = &cache.stamps.back();
  }
  if (!stamp->usable) return false;
  // Whole inside the clip and the bitmap, or rasterised.
  QRect area = image->rect();
  if (state_.clipped)
    area &= QRect(state_.clip.left, state_.clip.top, state_.clip.Width(), state_.clip.Height());
  const long long left = static_cast<long long>(at.x) + stamp->left;
  const long long top = static_cast<long long>(at.y) + stamp->top;
  const long long right = static_cast<long long>(at.x) + stamp->right;
  const long long bottom = static_cast<long long>(at.y) + stamp->bottom;
  if (left < area.left() || top < area.top() || right > area.left() + area.width() ||
      bottom > area.top() + area.height())
    return false;
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  const QRgb* from = stamp->pixels.data();
  for (const ShapeCache::Span& s : stamp->spans) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + qsizetype(at.y + s.dy) * stride);
    std::copy_n(from + s.first, s.length, row + at.x + s.dx);
  }
  return true;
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
  if (state_.font.escapement % 3600 != 0)
    p->rotate(-static_cast<double>(state_.font.escapement) / 10.0);
  if (state_.bkMode == BkMode::Opaque)
    p->fillRect(QRect(dx, baseline - fm.ascent(), width, fm.ascent() + fm.descent()),
                ToQColor(state_.bkColor));
  p->setFont(font);
  p->setPen(ToQColor(state_.textColor));
  p->drawText(QPoint(dx, baseline), drawn);
  p->restore();
}

void PainterDC::BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, Rop rop) {
  if (rop == Rop::SrcCopy && w > 0 && h > 0 && CopyBlock(x, y, w, h, src, sx, sy)) return;
  StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

// A plain copy between two true-colour bitmaps, row by row, of only the
// part inside both and the clip: a window's layer is copied at every paint.
bool PainterDC::CopyBlock(int x, int y, int w, int h, const Bitmap& src, int sx, int sy) {
  QImage* image = engine_->image;
  if (!image || src.IsNull() || !engine_->painter) return false;
  const QImage& from = ImageOf(src);
  if (&from == image || from.format() != QImage::Format_RGB32 ||
      image->format() != QImage::Format_RGB32 || !image->isDetached())
    return false;
  // Coordinates are limited as every drawing call limits them.
  x = ClampCoord(x), y = ClampCoord(y), w = ClampCoord(w), h = ClampCoord(h);
  sx = ClampCoord(sx), sy = ClampCoord(sy);
  QRect area = image->rect();
  if (state_.clipped)
    area &= QRect(state_.clip.left, state_.clip.top, state_.clip.Width(), state_.clip.Height());
  // The target block, cut to the area and to where the source has pixels.
  const long long dx = static_cast<long long>(sx) - x, dy = static_cast<long long>(sy) - y;
  const long long left = std::max<long long>({x, area.left(), -dx});
  const long long top = std::max<long long>({y, area.top(), -dy});
  const long long right = std::min<long long>(
      {static_cast<long long>(x) + w, area.left() + area.width(), from.width() - dx});
  const long long bottom = std::min<long long>(
      {static_cast<long long>(y) + h, area.top() + area.height(), from.height() - dy});
  if (left >= right || top >= bottom) return true;
  const qsizetype stride = image->bytesPerLine();
  uchar* bits = image->bits();
  for (long long row = top; row < bottom; ++row) {
    const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(int(row + dy))) + (left + dx);
    auto* out = reinterpret_cast<QRgb*>(bits + qsizetype(row) * stride) + left;
    std::copy_n(in, right - left, out);
  }
  return true;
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
