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
struct Item {
  std::function<void()> fn;
  // Input held back for a computation: it may also go inside a modal loop
  // that work done after the computation opened.
  bool heldInput = false;
};
struct Queue {
  std::deque<Item> items;
  bool scheduled = false;
  bool outermostOnly = false;
  bool waitingForPoll = false;
  // The delay of the timer scheduled last: new work does not wait behind
  // a later look that a modal loop asked for.
  int scheduledDelay = 0;
};
Queue g_tasks{{}, false, true, false, 0};
Queue g_afterPoll{{}, false, false, false, 0};
// ProcessPendingEvents calls on the stack: one made by a handler is as deep
// as a modal loop, with the handler's window still at work below it.
int g_pendingDepth = 0;
// Tasks running now that began at the outermost level, and g_pendingDepth
// when the first of them began.
int g_taskDepth = 0;
int g_taskPendingDepth = 0;

bool AtOutermostLevel() {
  // Application::Run's loop is level 1; a modal dialog or box runs a deeper one.
  return QThread::currentThread()->loopLevel() + g_pendingDepth <= 1;
}

bool CanRun(const Queue& q, const Item& item) {
  if (InKeyPoll()) return false;
  if (!q.outermostOnly || AtOutermostLevel()) return true;
  // A modal loop that a task opened (a replayed click opens a cell editor,
  // a close asks about unsaved data) takes the input typed after it, as a
  // dialog takes keys typed ahead; not one a handler waits in.
  return item.heldInput && g_taskDepth > 0 && g_pendingDepth == g_taskPendingDepth;
}

void Drain(Queue& q);

void Schedule(Queue& q, int delayMs) {
  if (q.scheduled && q.scheduledDelay <= delayMs) return;
  q.scheduled = true;
  q.scheduledDelay = delayMs;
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
    if (!CanRun(q, q.items.front())) {
      // Inside a modal loop: look again a little later.
      Schedule(q, 10);
      return;
    }
    Item item = std::move(q.items.front());
    q.items.pop_front();
    if (!q.outermostOnly) {
      item.fn();
      continue;
    }
    // The rest goes on from a modal loop the task may open.
    if (!q.items.empty()) Schedule(q, 0);
    if (g_taskDepth == 0) g_taskPendingDepth = g_pendingDepth;
    ++g_taskDepth;
    item.fn();
    --g_taskDepth;
  }
}

void Enqueue(Queue& q, Item item) {
  EnsureQtApp();
  q.items.push_back(std::move(item));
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
  Enqueue(g_tasks, {std::move(fn), false});
}

void PostHeldInput(std::function<void()> deliver) {
  Enqueue(g_tasks, {std::move(deliver), true});
}

void RunAfterPoll(std::function<void()> fn) {
  Enqueue(g_afterPoll, {std::move(fn), false});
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
