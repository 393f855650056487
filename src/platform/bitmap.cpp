#include "platform/bitmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <cstdint>

#include "platform/draw_qt.h"
#include "platform/files.h"
#include "platform/savefile.h"
#include "platform/text.h"

namespace ui {

namespace {
// Larger bitmaps than this are refused rather than risking a failed
// allocation deep inside Qt (about 1 GB of pixels).
constexpr long long kMaxPixels = 256LL * 1024 * 1024;

QImage EmptyImage() {
  return QImage();
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t PageRounded(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}
}  // namespace

// Pages mapped for a reshaped bitmap. Large ones ask for huge pages: a
// window layer of a 4K screen is 8000 small pages, each a fault when first
// written, which costs far more than the writing itself.
struct PixelStore {
  uchar* data = nullptr;
  std::size_t bytes = 0;

  PixelStore() = default;
  PixelStore(const PixelStore&) = delete;
  PixelStore& operator=(const PixelStore&) = delete;
  ~PixelStore() {
    if (data) munmap(data, bytes);
  }

  static std::shared_ptr<PixelStore> Make(std::size_t bytes) {
    const bool huge = bytes >= kHugePage;
    bytes = huge ? (bytes + kHugePage - 1) / kHugePage * kHugePage : PageRounded(bytes);
    // Huge pages need an aligned start: map a page more and cut both ends.
    const std::size_t mapped = huge ? bytes + kHugePage : bytes;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto* start = static_cast<uchar*>(p);
    if (huge) {
      const auto at = reinterpret_cast<std::uintptr_t>(start);
      uchar* aligned = start + ((kHugePage - at % kHugePage) % kHugePage);
      if (aligned > start) munmap(start, std::size_t(aligned - start));
      if (uchar* end = aligned + bytes; end < start + mapped)
        munmap(end, std::size_t(start + mapped - end));
      start = aligned;
      madvise(start, bytes, MADV_HUGEPAGE);  // a hint: small pages work too
    }
    auto store = std::make_shared<PixelStore>();
    store->data = start;
    store->bytes = bytes;
    return store;
  }
};

namespace {
// An image viewing a store holds it until the image's last copy goes.
void ReleaseStore(void* holder) {
  delete static_cast<std::shared_ptr<PixelStore>*>(holder);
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
  impl_->store.swap(other.impl_->store);
}
Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    impl_->image = other.impl_->image.copy();
    impl_->store.reset();
  }
  return *this;
}
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    impl_->image.swap(other.impl_->image);
    impl_->store.swap(other.impl_->store);
    other.impl_->image = EmptyImage();
    other.impl_->store.reset();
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

bool Bitmap::Reshape(int width, int height) {
  QImage& image = impl_->image;
  std::shared_ptr<PixelStore>& store = impl_->store;
  if (width < 1 || height < 1 || static_cast<long long>(width) * height > kMaxPixels) {
    image = EmptyImage();
    store.reset();
    return false;
  }
  if (image.width() == width && image.height() == height && image.format() == QImage::Format_RGB32)
    return true;
  image = EmptyImage();  // lets go of its view of the store
  const std::size_t need = std::size_t(width) * std::size_t(height) * 4;
  // The store is reused only when no copy of an older image still views it.
  if (!store || store.use_count() != 1 || store->bytes < need) {
    const bool growing = store != nullptr;
    store.reset();  // the old pages go first: a huge window needs no room for both
    // A window dragged larger grows in many small steps: a quarter to spare
    // makes a new store only every so often.
    if (growing) store = PixelStore::Make(std::min(need + need / 4, std::size_t(kMaxPixels) * 4));
    if (!store) store = PixelStore::Make(need);
    if (!store) return false;
  } else if (const std::size_t keep = PageRounded(need); keep < store->bytes) {
    // The pages past the new size stay mapped for the next grow, but the
    // system may take them back when short of memory (they read as zero
    // then, which a layer about to be painted does not mind).
    madvise(store->data + keep, store->bytes - keep, MADV_FREE);
  }
  image = QImage(store->data, width, height, qsizetype(width) * 4, QImage::Format_RGB32,
                 ReleaseStore, new std::shared_ptr<PixelStore>(store));
  return !image.isNull();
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
  // Encoded in memory, then saved as every other file is.
  const QString name = ToQString(path);
  const QByteArray format = QFileInfo(name).suffix().toLatin1();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!impl_->image.save(&buffer, format.isEmpty() ? "PNG" : format.constData())) return false;
  return WriteFileAtomic(path, std::string_view(bytes.constData(), bytes.size()));
}

bool Bitmap::Load(const std::string& path) {
  // Read as every file is: by the name's own bytes, a regular file only.
  std::string bytes;
  QImage loaded;
  if (!ReadWholeFile(path, bytes) ||
      !loaded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                           static_cast<int>(bytes.size())))
    return false;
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
