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
// Where and when input goes is decided by events and by the window
// system's own time stamps (the window it sent an event to, the event's
// server time, the order events arrive), never by the program's clock: a
// loaded machine stalls the program for seconds, and a rule that measured
// elapsed time would then send a key to the wrong window or join clicks
// that the user made apart.
//
// The rule for pieces of input, as if the user had typed them after the
// computation had returned:
// 1. No key poll runs one: a computation sees the user only through the
//    keys its poll takes, so a poll never carries out a command, opens a
//    dialog or starts a run.
// 2. They go one at a time in the order they came, each to its end: a
//    command that a piece triggers runs right after the piece, before the
//    next piece (PostCommand). Input that arrives while pieces that may go
//    now are still waiting (held clicks handed back one after another)
//    waits behind them, so what the user typed keeps its order across
//    held and live input.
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
//    checks, keypoll.cpp); a piece that must wait for its moment holds back
//    all input after it:
//    - a key for a dialog that input handed back before it opened waits for
//      the dialog's activation event (the toolkit's dialogs treat their
//      fields as the user's only then), or until the window manager refuses
//      the activation (it marks the dialog as asking for attention) or the
//      user gives input elsewhere (a click, or a key sent to another
//      window), whichever comes first: a manager that never activates the
//      dialog does not leave the program deaf;
//    - a click joins the click handed back before it into a double or
//      triple click only when the user made it so, by the two events' time
//      stamps; one the user made apart waits until the widget has taken
//      the end of the earlier click's sequence: a timer started when the
//      earlier press was handed back, longer than the widget's own, whose
//      timeout the event loop therefore delivers after the widget's.
// 6. A key typed after a modal dialog's answer is the next thing's when the
//    window system sent it to the answered box or to the window that took
//    the keyboard back from it (the box's owner), and its server time
//    follows the answer's: once the dialog's run has returned it goes to
//    the dialog that the answer brings (Save As, the next question), else
//    to the window below, however long the program took meanwhile; a box
//    over no window, or a window below that has gone since (a "No" that
//    closed it), leaves it to the window that has the keyboard then, once
//    one of ours has it. (The
//    input read with the answer is taken as its run returns, before the
//    next dialog can block the window it was sent to.) A key the window
//    system sent to any other window stays that window's: held for it, or
//    dropped as the task-modal box has it. An answered box hands the
//    server's keyboard to its owner before it leaves the screen
//    (AnsweredModalGoes): else the server would send the keys typed while
//    the window manager moves the keyboard on to no window of ours. Every
//    request for the keyboard carries the server time of the user's input
//    it answers (the answer's key or click), never the server's "now": the
//    server refuses it where the user has put the keyboard elsewhere since,
//    in another program too, and the program never takes it back from
//    there. A hand-back after an answer is stamped a millisecond before the
//    answer, so that a click elsewhere in that same millisecond wins. The
//    user time a window is mapped with is that of the user's last input to
//    the program, not of news read after it. A window manager
//    may grant any application's activation request whatever its time, so
//    the toolkit asks none for a modal dialog (neither as it is shown, nor
//    for news read late that a window it blocks lost or was offered the
//    keyboard): the program asks it as
//    the dialog is mapped, and only where the keyboard is not in another
//    program (window_host.cpp).
//    After the box the keyboard goes back to the window that had it
//    only where the server still has it in the box or the window below.
//    What an answer brings ends when the next modal run returns.
// 7. A key passed on is the toolkit's own key event, translated by its
//    keyboard handling (keypad, NumLock, CapsLock, keyboard group, any
//    symbol, a changed mapping). A key the toolkit would drop (sent to a
//    window that the next dialog already blocks) is handed back to the
//    window system, addressed to that dialog, once the dialog is active,
//    and input after it waits until it has come back, or until a marker
//    sent behind it has (an input method may keep the key). A key's
//    release goes where its press went, after it; a release whose press was
//    not passed on is never passed on.
// 8. The queue looks again only when something that can change what may
//    run happens: work queued, a piece or a wait ended, a key poll ended, a
//    modal run started or ended, a window shown, hidden or activated, a
//    click's sequence over, a key come back.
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
bool g_waitingForPoll = false;
// TakeInputOfAnswer calls on the stack: the handler's own wait is outside.
int g_answerTaking = 0;
// A key handed back to the window system that has not come back yet.
bool g_inFlight = false;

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
Verdict InputVerdict(const Work& w, bool checkReady = true) {
  const auto ifReady = [&w, checkReady] {
    return !checkReady || !w.ready || w.ready() ? Verdict::kRun : Verdict::kBlock;
  };
  // A key after an answer waits, at any level, until the answered dialog's
  // run has returned (a box run outside any loop, as at start-up, takes the
  // input read with its answer at the outermost level).
  if (w.afterLevel > 0 && !w.released && w.answered) return Verdict::kBlock;
  if (w.afterLevel > 0 && LoopLevel() >= w.afterLevel) {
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

// Looks at the queue once the event loop comes round.
void Schedule() {
  if (g_scheduled) return;
  g_scheduled = true;
  QTimer::singleShot(0, qApp, [] {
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
    if (it->kind == Kind::kInput && g_inFlight) blocked = true;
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
    // Nothing may run here now: an event that changes that wakes the
    // queue (WakeHeldInput).
    if (!TakeNext(w)) return;
    if (w.kind == Kind::kInput) {
      // What waits behind it goes on from a modal loop it may open.
      Schedule();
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
  Schedule();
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
  Schedule();
}

void WakeHeldInput() {
  if (!g_queue.empty()) Schedule();
}

void KeyInFlight(bool inFlight) {
  if (g_inFlight == inFlight) return;
  g_inFlight = inFlight;
  if (!inFlight) WakeHeldInput();
}

bool HeldInputGoesFirst() {
  if (g_inFlight) return true;
  // The first piece that may go here, or would but for its moment: input
  // that comes now goes after it. Pieces that wait for a dialog to end do
  // not hold back the input that answers it.
  for (const Work& w : g_queue) {
    if (w.kind != Kind::kInput) continue;
    const Verdict v = InputVerdict(w, false);
    if (v == Verdict::kRun) return true;
    if (v == Verdict::kBlock) return false;
  }
  return false;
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
  w.afterPending = g_pendingDepth - g_answerTaking;
  w.released = false;
  w.answered = dialog;
  return Enqueue(std::move(w));
}

void ModalRunEnded(QObject* dialog) {
  for (Work& w : g_queue)
    if (!w.released && w.answered == dialog) w.released = true;
  WakeHeldInput();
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

void TakeInputOfAnswer() {
  // A wait inside the handler that ran the dialog: no held piece runs
  // meanwhile. The first pass reads what the window system has sent, the
  // second hands on what the toolkit made of it.
  ++g_answerTaking;
  ++g_pendingDepth;
  for (int pass = 0; pass < 2; ++pass)
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
  --g_pendingDepth;
  --g_answerTaking;
}

void ProcessPendingEvents() {
  EnsureQtApp();
  ++g_pendingDepth;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  --g_pendingDepth;
  WakeHeldInput();
}

}  // namespace ui
