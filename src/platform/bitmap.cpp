#include "platform/bitmap.h"

#include <QBuffer>
#include <QByteArray>

#include "platform/draw_qt.h"

namespace ui {

namespace {
// Larger bitmaps than this are refused rather than risking a failed
// allocation deep inside Qt (about 1 GB of pixels).
constexpr long long kMaxPixels = 256LL * 1024 * 1024;

QImage EmptyImage() {
  return QImage();
}
}  // namespace

QImage& ImageOf(Bitmap& bitmap) {
  return bitmap.impl()->image;
}
const QImage& ImageOf(const Bitmap& bitmap) {
  return bitmap.impl()->image;
}

Bitmap BitmapFromImage(const QImage& image) {
  Bitmap b;
  if (!image.isNull()) ImageOf(b) = image.convertToFormat(QImage::Format_RGB32);
  return b;
}

Bitmap::Bitmap() : impl_(std::make_unique<Impl>()) {}

Bitmap::Bitmap(int width, int height, Color fill) : Bitmap() {
  if (width < 1 || height < 1 || static_cast<long long>(width) * height > kMaxPixels) return;
  impl_->image = QImage(width, height, QImage::Format_RGB32);
  if (impl_->image.isNull()) return;
  impl_->image.fill(ToQColor(fill));
}

// Deep copies: a QImage shares its pixels with copies until one of them is
// written, and a painter holding the original would write through to both.
Bitmap::Bitmap(const Bitmap& other) : Bitmap() {
  impl_->image = other.impl_->image.copy();
}
Bitmap::Bitmap(Bitmap&& other) noexcept : impl_(std::make_unique<Impl>()) {
  impl_->image.swap(other.impl_->image);
}
Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) impl_->image = other.impl_->image.copy();
  return *this;
}
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    impl_->image.swap(other.impl_->image);
    other.impl_->image = EmptyImage();
  }
  return *this;
}
Bitmap::~Bitmap() = default;

bool Bitmap::IsNull() const {
  return impl_->image.isNull();
}
int Bitmap::Width() const {
  return impl_->image.width();
}
int Bitmap::Height() const {
  return impl_->image.height();
}

void Bitmap::Clear(Color c) {
  if (!IsNull()) impl_->image.fill(ToQColor(c));
}

Color Bitmap::GetPixel(int x, int y) const {
  if (!impl_->image.valid(x, y)) return kBlack;
  return FromQRgb(impl_->image.pixel(x, y));
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (impl_->image.valid(x, y)) impl_->image.setPixel(x, y, ToQColor(c).rgb());
}

void Bitmap::CopyFrom(const Bitmap& src, int dx, int dy, int sx, int sy, int w, int h) {
  if (IsNull() || src.IsNull() || w <= 0 || h <= 0) return;
  dx = ClampCoord(dx), dy = ClampCoord(dy), sx = ClampCoord(sx), sy = ClampCoord(sy);
  w = ClampCoord(w), h = ClampCoord(h);
  // Clip the source block to the source, then the destination block.
  if (sx < 0) dx -= sx, w += sx, sx = 0;
  if (sy < 0) dy -= sy, h += sy, sy = 0;
  if (dx < 0) sx -= dx, w += dx, dx = 0;
  if (dy < 0) sy -= dy, h += dy, dy = 0;
  w = std::min({w, src.Width() - sx, Width() - dx});
  h = std::min({h, src.Height() - sy, Height() - dy});
  if (w <= 0 || h <= 0) return;
  const QImage block = src.impl_->image.copy(sx, sy, w, h);
  for (int row = 0; row < h; ++row) {
    const auto* from = reinterpret_cast<const QRgb*>(block.constScanLine(row));
    auto* to = reinterpret_cast<QRgb*>(impl_->image.scanLine(dy + row)) + dx;
    std::copy(from, from + w, to);
  }
}

Bitmap Bitmap::Section(const Rect& r) const {
  Bitmap out;
  const Rect c = ClampRect(r);
  const QRect area = QRect(c.left, c.top, c.Width(), c.Height()).intersected(impl_->image.rect());
  if (!IsNull() && !area.isEmpty()) out.impl_->image = impl_->image.copy(area);
  return out;
}

bool Bitmap::Save(const std::string& path) const {
  if (IsNull()) return false;
  return impl_->image.save(QString::fromStdString(path));
}

bool Bitmap::Load(const std::string& path) {
  QImage loaded;
  if (!loaded.load(QString::fromStdString(path))) return false;
  impl_->image = loaded.convertToFormat(QImage::Format_RGB32);
  return true;
}

std::vector<unsigned char> Bitmap::ToPng() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!IsNull()) impl_->image.save(&buffer, "PNG");
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

Bitmap Bitmap::FromPng(const unsigned char* data, std::size_t size) {
  QImage image;
  if (data && size > 0 && size <= static_cast<std::size_t>(INT32_MAX))
    image.loadFromData(data, static_cast<int>(size), "PNG");
  if (image.isNull()) return Bitmap();
  // Only the pixels are kept: a file's density and text chunks would be
  // written again altered (a damaged density does not survive the trip), so
  // a picture would not read back as itself.
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  return BitmapFromImage(QImage(pixels.constBits(), pixels.width(), pixels.height(),
                                pixels.bytesPerLine(), QImage::Format_RGB32)
                             .copy());
}

}  // namespace ui
