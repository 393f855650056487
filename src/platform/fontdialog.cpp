#include "platform/fontdialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/draw_qt.h"
#include "platform/screen.h"
#include "platform/win_qt.h"

namespace ui {

namespace {

// The dialog works in points: the system font's height at `dpi` gives the
// starting size when no size in tenths is known.
QFont StartFont(const FontChoice& choice, int dpi) {
  QFont q = ToQFont(choice.font);
  double points = choice.pointSizeTenths / 10.0;
  if (points <= 0 && choice.font.height < 0) points = -choice.font.height * 72.0 / dpi;
  q.setPointSizeF(points > 0 ? points : 10);
  return q;
}

void SwatchButton(QPushButton* button, Color c) {
  button->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(c).name()));
}

}  // namespace

namespace {
std::function<bool(FontChoice&)>& Hook() {
  static std::function<bool(FontChoice&)> hook;
  return hook;
}
}  // namespace

void SetFontDialogHook(std::function<bool(FontChoice&)> hook) {
  Hook() = std::move(hook);
}

bool ChooseFontDialog(Window* owner, FontChoice& choice) {
  if (Hook()) return Hook()(choice);
  detail::EnsureGuiApp();
  const int dpi = GetScreenMetrics().dpiY;
  const bool effects = choice.effects;
  QWidget* host = owner ? HostWidget(owner) : nullptr;
  QDialog dialog(host ? host : QApplication::activeWindow());
  dialog.setWindowTitle(FromCp1252(choice.caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* fonts = new QFontDialog(&dialog);
  fonts->setWindowFlags(Qt::Widget);
  fonts->setOptions(QFontDialog::NoButtons);
  fonts->setCurrentFont(StartFont(choice, dpi));
  layout->addWidget(fonts);

  Color color = choice.color;
  if (effects) {
    auto* colorButton = new QPushButton(QStringLiteral("Colour ..."), &dialog);
    SwatchButton(colorButton, color);
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
      const QColor picked = QColorDialog::getColor(ToQColor(color), &dialog);
      if (picked.isValid()) {
        color = FromQColor(picked);
        SwatchButton(colorButton, color);
      }
    });
    layout->addWidget(colorButton);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;

  const QFont chosen = fonts->currentFont();
  const int tenths = std::max(1, static_cast<int>(std::lround(chosen.pointSizeF() * 10)));
  Font f = choice.font;
  f.face = ToCp1252(chosen.family()).substr(0, kFaceNameSize - 1);
  f.height = -MulDiv(tenths, dpi, 720);
  f.pitchAndFamily = QFontInfo(chosen).fixedPitch() ? 0x31 : 0x02;
  f.weight = chosen.weight();
  f.italic = chosen.italic();
  if (effects) {
    f.underline = chosen.underline();
    f.strikeOut = chosen.strikeOut();
  }
  if (f.face != "Symbol" && f.charSet == kSymbolCharset) f.charSet = kAnsiCharset;
  choice.font = f;
  choice.pointSizeTenths = tenths;
  if (effects) choice.color = color;
  return true;
}

}  // namespace ui
