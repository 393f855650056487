/*
 * Wraps the Qt application object. The constructor creates one unless the process already has it
 * and registers itself for Instance, Run enters Qt's event loop, and Quit ends that loop with the
 * code Run returns. The main window is only remembered here, not owned.
 */
#include "platform/app.h"

#include <QApplication>

#include "core/pathtext.h"
#include "platform/draw_qt.h"
#include "platform/text.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

Application* g_app = nullptr;

}  // namespace

void EnsureQtApp() {
  detail::EnsureGuiApp();
}

struct Application::Impl {
  std::unique_ptr<QApplication> own;
  Window* mainWindow = nullptr;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  // A Qt application that already exists stays out of own, so destroying this object leaves it
  // alive.
  if (!QCoreApplication::instance()) impl_->own = std::make_unique<QApplication>(argc, argv);
  // The frame decides when the program ends, not the last visible window.
  QApplication::setQuitOnLastWindowClosed(false);
  g_app = this;
}

Application::~Application() {
  // Clears the pointer only if it still names this object.
  if (g_app == this) g_app = nullptr;
}

int Application::Run() {
  return QApplication::exec();
}

void Application::Quit(int code) {
  QCoreApplication::exit(code);
}

Application* Application::Instance() {
  return g_app;
}

void Application::SetMainWindow(Window* window) {
  impl_->mainWindow = window;
}

Window* Application::MainWindow() const {
  return impl_->mainWindow;
}

std::vector<std::string> ProcessArgs(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    if (argv[i]) args.push_back(PathFromUtf8(argv[i]));
  return args;
}

}  // namespace ui
