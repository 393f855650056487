#include "platform/text.h"

#include <QList>
#include <QString>

namespace ui {

QString ToQString(std::string_view cp1252) {
  QString s;
  s.reserve(static_cast<qsizetype>(cp1252.size()));
  for (char c : cp1252)
    s += QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  return s;
}

std::string FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (char32_t u : text.toUcs4()) out += static_cast<char>(UnicodeToCp1252(u));
  return out;
}

}  // namespace ui
