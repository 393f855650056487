// Work that waits for its moment: one queue, one rule.
//
// Three kinds of work wait here, each in the order it came:
// - paints: whenever no key poll runs;
// - tasks, requests that are not the user's input (the delete of a closed
//   window's object, a file handed over by a second start): at the
//   outermost loop, with no piece of input running and no key poll;
// - pieces of input: what the user typed, clicked or closed while a
//   computation ran (its key polls held them back), and the commands that
//   input triggers (menu items, shortcuts, close boxes, dropped files).
//
// The rule for pieces of input, as if the user had typed them after the
// computation had returned:
// 1. No key poll runs one: a computation sees the user only through the
//    keys its poll takes, so a poll never carries out a command, opens a
//    dialog or starts a run.
// 2. They go one at a time in the order they came, each to its end: a
//    command that a piece triggers runs right after the piece, before the
//    next piece (PostCommand).
// 3. A piece runs at the outermost loop, or inside a modal loop that a
//    running piece opened (a click opened a cell editor, a command opened a
//    dialog) when it was already waiting as that piece began: input held
//    while that piece computed waits for the piece to end, so a box the
//    computation raises is never answered by keys typed into another window.
// 4. A wait inside a handler (ProcessPendingEvents) runs none: the
//    handler's window is still at work.
// 5. A piece whose window has gone since is dropped (the piece itself
//    checks, keypoll.cpp); a key waits, briefly, for a dialog just opened
//    to become the active window (its ready()).
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/app.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

enum class Kind { kPaint, kTask, kInput };

struct Work {
  Kind kind;
  std::function<void()> fn;
  std::uint64_t seq;
  std::function<bool()> ready;  // a piece that must wait for its target
};

// A piece of input being carried out, outermost first.
struct Running {
  std::uint64_t start;  // pieces queued before it have smaller numbers
  int loopLevel;
  int pendingDepth;
  std::deque<std::function<void()>> then;  // commands it triggered
};

std::deque<Work> g_queue;
std::uint64_t g_nextSeq = 1;
std::vector<Running> g_running;
// ProcessPendingEvents calls on the stack.
int g_pendingDepth = 0;
bool g_scheduled = false;
int g_scheduledDelay = 0;
bool g_waitingForPoll = false;

int LoopLevel() {
  return QThread::currentThread()->loopLevel();
}

bool AtOutermostLevel() {
  // Application::Run's loop is level 1; a modal dialog or box runs a deeper
  // one, and a handler's wait counts as one.
  return LoopLevel() + g_pendingDepth <= 1;
}

bool MayRunHere(const Work& w) {
  switch (w.kind) {
    case Kind::kPaint:
      return true;
    case Kind::kTask:
      return g_running.empty() && AtOutermostLevel();
    case Kind::kInput:
      if (g_running.empty()) return AtOutermostLevel() && (!w.ready || w.ready());
      const Running& r = g_running.back();
      return LoopLevel() > r.loopLevel && g_pendingDepth == r.pendingDepth && w.seq < r.start &&
             (!w.ready || w.ready());
  }
  return false;
}

void Drain();

void Schedule(int delayMs) {
  if (g_scheduled && g_scheduledDelay <= delayMs) return;
  g_scheduled = true;
  g_scheduledDelay = delayMs;
  QTimer::singleShot(delayMs, qApp, [] {
    g_scheduled = false;
    Drain();
  });
}

void RunPiece(Work w) {
  g_running.push_back(Running{g_nextSeq, LoopLevel(), g_pendingDepth, {}});
  const std::size_t me = g_running.size() - 1;
  w.fn();
  while (!g_running[me].then.empty()) {
    std::function<void()> next = std::move(g_running[me].then.front());
    g_running[me].then.pop_front();
    next();
  }
  g_running.pop_back();
}

// The first work that may run here: each kind keeps its own order.
bool TakeNext(Work& out) {
  bool taskBlocked = false, inputBlocked = false;
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
    bool& blocked = it->kind == Kind::kTask ? taskBlocked : inputBlocked;
    if (it->kind != Kind::kPaint && blocked) continue;
    if (MayRunHere(*it)) {
      out = std::move(*it);
      g_queue.erase(it);
      return true;
    }
    blocked = true;
  }
  return false;
}

void Drain() {
  while (!g_queue.empty()) {
    if (InKeyPoll()) {
      g_waitingForPoll = true;  // KeyPollEnded schedules it again
      return;
    }
    Work w;
    if (!TakeNext(w)) {
      // Inside a modal loop, or under a piece: look again a little later.
      Schedule(10);
      return;
    }
    if (w.kind == Kind::kInput) {
      // What waits behind it goes on from a modal loop it may open.
      Schedule(0);
      RunPiece(std::move(w));
      // Inside a modal loop the piece may have ended it (a dialog's OK):
      // the loop returns, and the piece that opened it ends, before the
      // next piece runs.
      if (!g_running.empty()) return;
    } else {
      w.fn();
    }
  }
}

void Enqueue(Kind kind, std::function<void()> fn, std::function<bool()> ready = nullptr) {
  EnsureQtApp();
  g_queue.push_back(Work{kind, std::move(fn), g_nextSeq++, std::move(ready)});
  Schedule(0);
}

}  // namespace

void KeyPollEnded() {
  if (!g_waitingForPoll) return;
  g_waitingForPoll = false;
  Schedule(0);
}

void PostTask(std::function<void()> fn) {
  Enqueue(Kind::kTask, std::move(fn));
}

void RunAfterPoll(std::function<void()> fn) {
  Enqueue(Kind::kPaint, std::move(fn));
}

std::uint64_t PostHeldInput(std::function<void()> deliver, std::function<bool()> ready) {
  Enqueue(Kind::kInput, std::move(deliver), std::move(ready));
  return g_nextSeq - 1;
}

bool IsNewestWork(std::uint64_t seq) {
  // Paints stand between no two pieces of input.
  for (auto it = g_queue.rbegin(); it != g_queue.rend(); ++it)
    if (it->kind != Kind::kPaint) return it->seq == seq;
  return false;
}

void PostCommand(std::function<void()> fn) {
  if (!InKeyPoll() && !g_running.empty()) {
    Running& r = g_running.back();
    if (LoopLevel() == r.loopLevel && g_pendingDepth == r.pendingDepth) {
      r.then.push_back(std::move(fn));
      return;
    }
  }
  Enqueue(Kind::kInput, std::move(fn));
}

void ProcessPendingEvents() {
  EnsureQtApp();
  ++g_pendingDepth;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  --g_pendingDepth;
}

}  // namespace ui
