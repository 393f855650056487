#include "platform/text.h"

#include <QList>
#include <QString>

#include "core/pathtext.h"

namespace ui {

QString ToQString(std::string_view cp1252) {
  QString s;
  s.reserve(static_cast<qsizetype>(cp1252.size()));
  for (const char c : cp1252)
    s += QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  return s;
}

QString ToQDisplay(std::string_view text) {
  QString s;
  s.reserve(static_cast<qsizetype>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (c == kPathMarker) {
      if (const char32_t u = CarriedChar(text, i, length)) {
        s += QString::fromUcs4(&u, 1);
        i += length - 1;
        continue;
      }
      // A byte of the name that was no UTF-8 (or a damaged marker) shows
      // as the replacement character: shown as its code-page characters, it
      // would read as another file's name.
      s += QChar(char16_t{0xFFFD});
      if (unsigned char raw = 0; CarriedRawByte(text, i, raw))
        i += 2;
      else if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == kRawByteMark)
        ++i;
      continue;
    }
    s += QChar(static_cast<char16_t>(Cp1252ToUnicode(c)));
  }
  return s;
}

std::string FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (char32_t u : text.toUcs4()) out += static_cast<char>(UnicodeToCp1252(u));
  return out;
}

std::string ToDisplayUtf8(std::string_view text) {
  return ToQDisplay(text).toStdString();
}

std::string FromQPath(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  return PathFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace ui
