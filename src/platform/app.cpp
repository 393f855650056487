#include "platform/app.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <deque>

#include "core/pathtext.h"
#include "platform/draw_qt.h"
#include "platform/text.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

Application* g_app = nullptr;

// Work that waits for a quiet moment: tasks wait for the outermost loop and
// no key poll; after-poll work waits only for the poll to end.
struct Queue {
  std::deque<std::function<void()>> items;
  bool scheduled = false;
  bool outermostOnly = false;
  bool waitingForPoll = false;
};
Queue g_tasks{{}, false, true, false};
Queue g_afterPoll{{}, false, false, false};
// ProcessPendingEvents calls on the stack: one made by a handler is as deep
// as a modal loop, with the handler's window still at work below it.
int g_pendingDepth = 0;

bool CanRun(const Queue& q) {
  if (InKeyPoll()) return false;
  // Application::Run's loop is level 1; a modal dialog or box runs a deeper one.
  return !q.outermostOnly || QThread::currentThread()->loopLevel() + g_pendingDepth <= 1;
}

void Drain(Queue& q);

void Schedule(Queue& q, int delayMs) {
  if (q.scheduled) return;
  q.scheduled = true;
  QTimer::singleShot(delayMs, qApp, [&q] {
    q.scheduled = false;
    Drain(q);
  });
}

void Drain(Queue& q) {
  while (!q.items.empty()) {
    if (InKeyPoll()) {
      q.waitingForPoll = true;  // KeyPollEnded schedules it again
      return;
    }
    if (!CanRun(q)) {
      // Inside a modal loop: look again a little later.
      Schedule(q, 10);
      return;
    }
    std::function<void()> fn = std::move(q.items.front());
    q.items.pop_front();
    fn();
  }
}

void Enqueue(Queue& q, std::function<void()> fn) {
  EnsureQtApp();
  q.items.push_back(std::move(fn));
  Schedule(q, 0);
}

}  // namespace

void EnsureQtApp() {
  detail::EnsureGuiApp();
}

void KeyPollEnded() {
  for (Queue* q : {&g_afterPoll, &g_tasks})
    if (q->waitingForPoll) {
      q->waitingForPoll = false;
      Schedule(*q, 0);
    }
}

void PostTask(std::function<void()> fn) {
  Enqueue(g_tasks, std::move(fn));
}

void RunAfterPoll(std::function<void()> fn) {
  Enqueue(g_afterPoll, std::move(fn));
}

void ProcessPendingEvents() {
  EnsureQtApp();
  ++g_pendingDepth;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  --g_pendingDepth;
}

struct Application::Impl {
  std::unique_ptr<QApplication> own;
  Window* mainWindow = nullptr;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (!QCoreApplication::instance()) impl_->own = std::make_unique<QApplication>(argc, argv);
  // The frame decides when the program ends, not the last visible window.
  QApplication::setQuitOnLastWindowClosed(false);
  g_app = this;
}

Application::~Application() {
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
