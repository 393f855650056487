#include "platform/font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/draw_qt.h"

namespace ui {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string MappedFamily(std::string_view face, int pitchAndFamily) {
  // Each stored face is drawn with a family whose letters are as wide as
  // those the readers of our files use for that name: Ghostscript draws the
  // PostScript faces with the URW fonts, and the SVG and metafile readers
  // find the Windows faces' metric twins through fontconfig. A text is
  // then as wide on the screen as in its EPS, SVG and EMF.
  const std::string f = Lower(face);
  if (f == "courier" || f == "courier-new" || f == "nimbus mono ps") return "Nimbus Mono PS";
  if (f == "courier new" || f == "fixedsys" || f == "terminal") return "Liberation Mono";
  if (f == "times" || f == "times-roman" || f == "times roman" || f == "nimbus roman")
    return "Nimbus Roman";
  if (f == "times new roman" || f == "serif") return "Liberation Serif";
  if (f == "helvetica" || f == "nimbus sans") return "Nimbus Sans";
  // The URW symbol font holds its Greek letters under the symbol codes
  // only, which the toolkit cannot draw from Unicode: DejaVu draws them.
  if (f == "symbol") return "DejaVu Sans";
  if (f == "ms sans serif" || f == "arial" || f == "system" || f == "ms shell dlg" ||
      f == "sans serif")
    return "Liberation Sans";
  // A family chosen in the font dialog is installed: draw it as it is.
  if (!face.empty()) {
    detail::EnsureGuiApp();
    const QString family = QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size()));
    if (QFontDatabase::hasFamily(family)) return std::string(face);
  }
  if (f.find("mono") != std::string::npos) return "Liberation Mono";
  if (f.find("roman") != std::string::npos) return "Liberation Serif";
  if ((pitchAndFamily & 0x03) == 1 || (pitchAndFamily & 0xF0) == 0x30) return "Liberation Mono";
  if ((pitchAndFamily & 0xF0) == 0x10) return "Liberation Serif";
  return "Liberation Sans";
}

namespace {
constexpr int kDefaultPixelSize = 16;

int CellToPixelSize(const QFont& probe, int cellHeight) {
  QFont f = probe;
  f.setPixelSize(100);
  const QFontMetricsF fm(f);
  const double cell = fm.ascent() + fm.descent();
  if (cell <= 0) return cellHeight;
  return std::max(1, static_cast<int>(std::lround(cellHeight * 100.0 / cell)));
}
}  // namespace

QFont ToQFont(const Font& font) {
  detail::EnsureGuiApp();
  QFont q(QString::fromStdString(MappedFamily(font.face, font.pitchAndFamily)));
  q.setStyleStrategy(QFont::PreferMatch);
  q.setKerning(false);
  // Advances as the font designs them, as the readers of the exports set
  // them: hinting rounds each letter's advance to a whole pixel, which over
  // a line of small text adds up to several per cent.
  q.setHintingPreference(QFont::PreferVerticalHinting);
  int pixels = kDefaultPixelSize;
  if (font.height < 0)
    pixels = std::min(-static_cast<long long>(font.height), 10000LL);
  else if (font.height > 0)
    pixels = CellToPixelSize(q, std::min(font.height, 10000));
  q.setPixelSize(std::max(1, pixels));
  const int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 1, 1000);
  q.setWeight(static_cast<QFont::Weight>(weight));
  q.setItalic(font.italic);
  q.setUnderline(font.underline);
  q.setStrikeOut(font.strikeOut);
  return q;
}

QString DrawnText(const Font& font, std::string_view text) {
  if (!IsSymbolFont(font)) return FromCp1252(text);
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (unsigned char c : text) {
    const char32_t u = SymbolToUnicode(c);
    out += QString::fromUcs4(&u, 1);
  }
  return out;
}

TextMetrics GetTextMetrics(const Font& font) {
  const QFont q = ToQFont(font);
  const QFontMetrics fm(q);
  TextMetrics m;
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - q.pixelSize());
  m.externalLeading = std::max(0, fm.leading());
  m.aveCharWidth = fm.horizontalAdvance(QLatin1Char('x'));
  m.maxCharWidth = fm.maxWidth();
  return m;
}

Size GetTextExtent(const Font& font, std::string_view text) {
  const QFontMetrics fm(ToQFont(font));
  return {fm.horizontalAdvance(DrawnText(font, text)), fm.ascent() + fm.descent()};
}

Size DialogBaseUnits(const Font& font) {
  const QFontMetrics fm(ToQFont(font));
  const int letters =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, fm.ascent() + fm.descent()};
}

}  // namespace ui
