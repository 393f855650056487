// The start-up benchmark's anchor: a bare Qt 6 Widgets program that shows
// one main window with a menu bar and says so at its first paint, as the
// program does with MORVANTA_TRACE set.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <cstdio>

namespace {

class Window final : public QMainWindow {
 protected:
  void paintEvent(QPaintEvent* e) override {
    QMainWindow::paintEvent(e);
    if (first_) {
      first_ = false;
      std::fputs("first-paint\n", stdout);
      std::fflush(stdout);
    }
  }

 private:
  bool first_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window w;
  w.setWindowTitle("Bare");
  w.menuBar()->addMenu("&File")->addAction("E&xit", &app, &QApplication::quit);
  w.resize(800, 600);
  w.show();
  return app.exec();
}
