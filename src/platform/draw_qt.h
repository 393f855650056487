#pragma once
// Private to the platform: the Qt side of the drawing types. Only files of
// src/platform/ include it.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "core/mathconst.h"

namespace ui {

// Memory a bitmap keeps across size changes (see Bitmap::Reshape).
struct PixelStore;

struct Bitmap::Impl {
  QImage image;
  // Set once the bitmap has been reshaped: the image then views this memory.
  std::shared_ptr<PixelStore> store;
};

// The pixels of a bitmap (the window layer copies them to the screen). Null
// bitmaps give a null image.
QImage& ImageOf(Bitmap& bitmap);
const QImage& ImageOf(const Bitmap& bitmap);
Bitmap BitmapFromImage(const QImage& image);

inline QColor ToQColor(Color c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
inline Color FromQColor(const QColor& c) {
  return Rgb(c.red(), c.green(), c.blue());
}
inline Color FromQRgb(QRgb c) {
  return Rgb(qRed(c), qGreen(c), qBlue(c));
}

QString FromCp1252(std::string_view text);
std::string ToCp1252(const QString& text);

// The Qt font that draws a system font, and the text as that font draws it
// (symbol codes turned into their Unicode letters).
QFont ToQFont(const Font& font);
QString DrawnText(const Font& font, std::string_view text);

// The pixel box of a shape given by the system's bounding rectangle (right
// and bottom outside), normalised.
inline QRectF ArcBox(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return QRectF(left, top, double(right) - left - 1, double(bottom) - top - 1);
}

// A wide inside-frame pen keeps its whole width inside the bounding box of
// rectangles, ellipses, pies and chords.
inline QRectF InsetForPen(const QRectF& box, const Pen& pen) {
  if (pen.style != PenStyle::InsideFrame || pen.width <= 1) return box;
  const qreal in = std::min<qreal>((pen.width - 1) / 2.0, std::min(box.width(), box.height()) / 2);
  return box.adjusted(in, in, -in, -in);
}

// Angle in degrees on the ellipse of box where the ray from its centre
// through (x, y) meets it, as Qt's arc functions count it (the ellipse's own
// parameter, counter-clockwise on the screen).
inline qreal ArcAngleDeg(const QRectF& box, int x, int y) {
  const qreal a = std::max<qreal>(box.width() / 2, 1e-9);
  const qreal b = std::max<qreal>(box.height() / 2, 1e-9);
  const qreal dx = x - box.center().x();
  const qreal dy = box.center().y() - y;
  if (dx == 0 && dy == 0) return 0;
  return std::atan2(dy * a, dx * b) * 180 / static_cast<double>(Pi);
}

// Counter-clockwise sweep from start to end in (0, 360]; equal rays give
// the whole ellipse.
inline qreal ArcSweepDeg(qreal start, qreal end) {
  qreal sweep = std::fmod(end - start, 360.0);
  if (sweep < 0) sweep += 360;
  if (sweep <= 1e-9) sweep = 360;
  return sweep;
}

// The part of a bit block that has source pixels: the source rectangle
// (x, y, w, h; negative sizes mirror) is cut to the source image, and the
// target rectangle shrinks in proportion. Returns the source block as a
// normalised rectangle and the target it maps to; false when nothing is left.
inline bool ClipBlock(long long x, long long y, long long w, long long h, long long sx,
                      long long sy, long long sw, long long sh, const QRect& bounds, QRect& source,
                      QRectF& target) {
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return false;
  const long long sl = std::min(sx, sx + sw), st = std::min(sy, sy + sh);
  const long long sr = std::max(sx, sx + sw), sb = std::max(sy, sy + sh);
  const long long il = std::max<long long>(sl, bounds.left());
  const long long it = std::max<long long>(st, bounds.top());
  const long long ir = std::min<long long>(sr, bounds.left() + bounds.width());
  const long long ib = std::min<long long>(sb, bounds.top() + bounds.height());
  if (il >= ir || it >= ib) return false;
  const double kx = double(std::llabs(w)) / double(sr - sl);
  const double ky = double(std::llabs(h)) / double(sb - st);
  const bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
  const double tl = double(std::min(x, x + w)), tt = double(std::min(y, y + h));
  const double left = tl + (flipX ? double(sr - ir) : double(il - sl)) * kx;
  const double top = tt + (flipY ? double(sb - ib) : double(it - st)) * ky;
  source = QRect(int(il), int(it), int(ir - il), int(ib - it));
  target = QRectF(left, top, double(ir - il) * kx, double(ib - it) * ky);
  return true;
}

namespace detail {
// Fonts and painting need a GUI application; this makes one when the
// program has none yet (tests that draw without windows).
void EnsureGuiApp();
}  // namespace detail

// The painter behind a PainterDC. The painter either belongs to the engine
// (bitmaps) or to a print job (printer pages).
struct PainterDC::Engine {
  QPainter* painter = nullptr;
  std::unique_ptr<QPainter> ownPainter;
  QImage* image = nullptr;  // readable pixels, when the device has them
  DeviceCaps caps;
};

}  // namespace ui
