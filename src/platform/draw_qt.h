#pragma once
// Private to the platform: the Qt side of the drawing types. Only files of
// src/platform/ include it.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/dc.h"
#include "platform/font.h"

namespace ui {

struct Bitmap::Impl {
  QImage image;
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
