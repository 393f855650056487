#include "platform/draw_qt.h"

#include <QApplication>
#include <QCoreApplication>

#include "platform/text.h"

namespace ui {

// One conversion table for the whole platform: the text boundary's.
QString FromCp1252(std::string_view text) {
  return ToQString(text);
}
std::string ToCp1252(const QString& text) {
  return FromQString(text);
}

namespace detail {
void EnsureGuiApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "morvanta";
  static char* argv[] = {name, nullptr};
  // Lives for the rest of the process, like the program's own application.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}
}  // namespace detail

}  // namespace ui
