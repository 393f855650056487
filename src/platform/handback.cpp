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
// 3. A piece reaches the window it was typed into. It runs at the
//    outermost loop, or inside a modal loop that a running piece for the
//    same window opened (Ctrl+O into a data window: the name typed into
//    that window next is the Open dialog's), when it was already waiting
//    as that piece began. A dialog that another window's input opened, or
//    the computation, or the user with no input held, never takes it: it
//    waits until that dialog has ended and then reaches its own window, so
//    a question is never answered by keys typed into another window. Input
//    of the dialog's own window goes on meanwhile; each window's input
//    keeps its order.
// 4. A wait inside a handler (ProcessPendingEvents) runs none: the
//    handler's window is still at work.
// 5. A piece whose window has gone since is dropped (the piece itself
//    checks, keypoll.cpp); a piece that must wait for its moment (a key for
//    a dialog just opened until it is the active window, a click that the
//    user made apart from an earlier one until the earlier one can no more
//    join it) holds back all input after it.
// 6. A key that reached a modal dialog after its answer (a second key typed
//    at once) is the next thing's: once the dialog's run has returned it
//    goes to the dialog that the answer brings (Save As, the next
//    question), else to the window below.
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/app.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

enum class Kind { kPaint, kTask, kInput };

struct Work {
  Kind kind = Kind::kInput;
  std::function<void()> fn;
  std::uint64_t seq = 0;
  std::function<bool()> ready;  // a piece that must wait for its target
  // The window the piece was typed into; none for commands posted by
  // the program (they go wherever a piece may).
  bool owned = false;
  QPointer<QObject> owner;
  // A key after an answer: the loop level at which the answered dialog was
  // run, the handler waits then, and the dialog until its run returns.
  int afterLevel = 0;
  int afterPending = 0;
  bool released = true;
  QPointer<QObject> answered;
};

// A piece of input being carried out, outermost first.
struct Running {
  std::uint64_t start;  // pieces queued before it have smaller numbers
  int loopLevel;
  int pendingDepth;
  bool owned;
  QPointer<QObject> owner;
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

enum class Verdict { kRun, kSkip, kBlock };

// Whether a piece for that window may go inside a dialog that a piece
// for r's window opened.
bool SameWindow(const Work& w, const Running& r) {
  if (!w.owned || !r.owned || !w.owner || !r.owner) return true;
  return w.owner == r.owner;
}

// kSkip: the piece waits for a dialog to end, and input after it may go
// meanwhile; kBlock: it and all input after it wait.
Verdict InputVerdict(const Work& w) {
  const auto ifReady = [&w] { return !w.ready || w.ready() ? Verdict::kRun : Verdict::kBlock; };
  if (w.afterLevel > 0 && LoopLevel() >= w.afterLevel) {
    if (!w.released && w.answered) return Verdict::kBlock;
    if (g_pendingDepth != w.afterPending) return Verdict::kBlock;
    return ifReady();
  }
  if (g_running.empty()) {
    if (AtOutermostLevel()) return ifReady();
    // A dialog no piece opened, or a handler waiting.
    return g_pendingDepth > 0 ? Verdict::kBlock : Verdict::kSkip;
  }
  const Running& r = g_running.back();
  if (LoopLevel() <= r.loopLevel || g_pendingDepth != r.pendingDepth || w.seq >= r.start)
    return Verdict::kBlock;
  if (!SameWindow(w, r)) return Verdict::kSkip;
  return ifReady();
}

Verdict MayRunHere(const Work& w) {
  switch (w.kind) {
    case Kind::kPaint:
      return Verdict::kRun;
    case Kind::kTask:
      return g_running.empty() && AtOutermostLevel() ? Verdict::kRun : Verdict::kBlock;
    case Kind::kInput:
      return InputVerdict(w);
  }
  return Verdict::kBlock;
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
  g_running.push_back(Running{g_nextSeq, LoopLevel(), g_pendingDepth, w.owned, w.owner, {}});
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
    const Verdict v = MayRunHere(*it);
    if (v == Verdict::kRun) {
      out = std::move(*it);
      g_queue.erase(it);
      return true;
    }
    if (v == Verdict::kBlock) blocked = true;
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

std::uint64_t Enqueue(Work w) {
  EnsureQtApp();
  w.seq = g_nextSeq++;
  g_queue.push_back(std::move(w));
  Schedule(0);
  return g_queue.back().seq;
}

void Enqueue(Kind kind, std::function<void()> fn) {
  Work w;
  w.kind = kind;
  w.fn = std::move(fn);
  Enqueue(std::move(w));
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

static Work HeldPiece(std::function<void()> deliver, std::function<bool()> ready, QObject* owner) {
  Work w;
  w.kind = Kind::kInput;
  w.fn = std::move(deliver);
  w.ready = std::move(ready);
  w.owned = owner != nullptr;
  w.owner = owner;
  return w;
}

std::uint64_t PostHeldInput(std::function<void()> deliver, std::function<bool()> ready,
                            QObject* owner) {
  return Enqueue(HeldPiece(std::move(deliver), std::move(ready), owner));
}

std::uint64_t PostKeyAfterAnswer(std::function<void()> deliver, std::function<bool()> ready,
                                 QObject* owner, QObject* dialog) {
  Work w = HeldPiece(std::move(deliver), std::move(ready), owner);
  // Typed inside the answered dialog's loop: what comes next runs at the
  // level of its caller or deeper.
  w.afterLevel = std::max(1, LoopLevel() - 1);
  w.afterPending = g_pendingDepth;
  w.released = false;
  w.answered = dialog;
  return Enqueue(std::move(w));
}

void ModalRunEnded(QObject* dialog) {
  for (Work& w : g_queue)
    if (!w.released && w.answered == dialog) w.released = true;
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
