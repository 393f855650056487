/*
 * Puts text, bitmaps and pictures on Qt's clipboard and reads them back, converting between the
 * program's own forms and MIME data. Setting replaces the whole clipboard, so the forms of one
 * picture go together into a single QMimeData. Setters report failure as false, and getters return
 * nullopt when there is no usable data.
 */
#include "platform/clipboard.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QMimeData>

#include "platform/draw_qt.h"

namespace ui {

namespace {

// Our own pictures travel in their stored byte form beside the SVG.
const QString kPictureMime = QStringLiteral("application/x-morvanta-picture");
const QString kSvgMime = QStringLiteral("image/svg+xml");
const QString kEmfMime = QStringLiteral("image/emf");
// Accepted when reading; SetClipboardEmf writes only the other name.
const QString kEmfMimeOld = QStringLiteral("image/x-emf");

// Qt's clipboard belongs to the GUI application, so that must exist before the clipboard is asked
// for.
QClipboard* Board() {
  detail::EnsureGuiApp();
  return QGuiApplication::clipboard();
}

// Adds a CR only before an LF that lacks one: "a\nb\r\nc" becomes "a\r\nb\r\nc", so text that
// already has CR LF is not doubled.
std::string ToCrLf(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

// Only CR LF pairs shrink; a lone CR stays in the text.
QString WithoutCr(QString s) {
  return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

bool SetClipboardText(std::string_view text) {
  QClipboard* board = Board();
  if (!board) return false;
  board->setText(WithoutCr(FromCp1252(text)));
  return true;
}

std::optional<std::string> GetClipboardText() {
  QClipboard* board = Board();
  const QMimeData* data = board ? board->mimeData() : nullptr;
  if (!data || !data->hasText()) return std::nullopt;
  QString text = data->text();
  // A byte-order mark that another program left in front is no character
  // of the text (it would become '?').
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return ToCrLf(ToCp1252(text));
}

bool SetClipboardUtf8Text(std::string_view utf8) {
  QClipboard* board = Board();
  if (!board) return false;
  board->setText(WithoutCr(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))));
  return true;
}

bool SetClipboardBitmap(const Bitmap& bitmap) {
  QClipboard* board = Board();
  if (!board || bitmap.IsNull()) return false;
  board->setImage(ImageOf(bitmap));
  return true;
}

std::optional<Bitmap> GetClipboardBitmap() {
  QClipboard* board = Board();
  const QMimeData* data = board ? board->mimeData() : nullptr;
  if (!data || !data->hasImage()) return std::nullopt;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  // The variant may hold something that does not convert to an image; the cast then gives a null
  // one, which counts as no bitmap.
  if (image.isNull()) return std::nullopt;
  return BitmapFromImage(image);
}

// Offers the picture in three forms at once: its serialized bytes, SVG and a rendered image. An
// extent of 0 is raised to 1 for the image, because a Bitmap smaller than that is null.
bool SetClipboardMetafile(const Metafile& picture) {
  QClipboard* board = Board();
  if (!board) return false;
  auto* data = new QMimeData;
  const std::vector<unsigned char> bytes = picture.Serialize();
  data->setData(kPictureMime, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qsizetype>(bytes.size())));
  data->setData(kSvgMime, QByteArray::fromStdString(picture.ToSvg()));
  // Programs that take neither get the picture as an image.
  Bitmap image(std::max(1, picture.Pixels().cx), std::max(1, picture.Pixels().cy));
  {
    // The inner block ends the drawing context before the image's pixels are handed over below.
    BitmapDC dc(image);
    picture.Play(dc);
  }
  data->setImageData(ImageOf(image));
  // The clipboard takes ownership of data, so it is not deleted here.
  board->setMimeData(data);
  return true;
}

std::optional<Metafile> GetClipboardMetafile() {
  QClipboard* board = Board();
  const QMimeData* data = board ? board->mimeData() : nullptr;
  if (!data) return std::nullopt;
  if (data->hasFormat(kPictureMime)) {
    const QByteArray bytes = data->data(kPictureMime);
    // Bytes that do not deserialize are no final failure: control falls through to the image.
    if (auto m = Metafile::Deserialize(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())))
      return m;
  }
  if (auto bitmap = GetClipboardBitmap()) return Metafile::FromBitmap(*bitmap);
  return std::nullopt;
}

bool SetClipboardEmf(std::string_view emf, const Bitmap& image) {
  QClipboard* board = Board();
  // Empty bytes are refused before anything is set, so the clipboard keeps what it held.
  if (!board || emf.empty()) return false;
  auto* data = new QMimeData;
  data->setData(kEmfMime, QByteArray(emf.data(), static_cast<qsizetype>(emf.size())));
  if (!image.IsNull()) data->setImageData(ImageOf(image));
  board->setMimeData(data);
  return true;
}

std::optional<std::string> GetClipboardEmf() {
  QClipboard* board = Board();
  const QMimeData* data = board ? board->mimeData() : nullptr;
  if (!data) return std::nullopt;
  // The order matters when both names are offered: image/emf wins.
  for (const QString& mime : {kEmfMime, kEmfMimeOld})
    if (data->hasFormat(mime)) return data->data(mime).toStdString();
  return std::nullopt;
}

bool ClipboardHasText() {
  const QMimeData* data = Board() ? Board()->mimeData() : nullptr;
  return data && data->hasText();
}

bool ClipboardHasBitmap() {
  const QMimeData* data = Board() ? Board()->mimeData() : nullptr;
  return data && data->hasImage();
}

// Looks at the offered formats, not their contents. It is also true when only EMF bytes are
// present; those are read with GetClipboardEmf, since GetClipboardMetafile takes just the private
// form or an image.
bool ClipboardHasMetafile() {
  const QMimeData* data = Board() ? Board()->mimeData() : nullptr;
  return data && (data->hasFormat(kPictureMime) || data->hasFormat(kEmfMime) ||
                  data->hasFormat(kEmfMimeOld) || data->hasImage());
}

}  // namespace ui
