#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/app.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "platform/win_qt.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

// The key poll of long computations and the accelerators of system windows,
// both through one application-wide event filter.
namespace ui {
namespace {

int g_pollDepth = 0;
std::vector<Window*> g_pollStack;

// Input a poll holds back: mouse, wheel, other windows' keys, close boxes.
// Each is a piece of input that goes back to its widget in its turn, once
// the computation has returned (handback.cpp has the rule), so none is lost
// and none runs code of a window whose computation is still on the stack.
struct HeldEvent {
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> event;
  // The window whose key queue holds this key press, if any: a key a
  // computation has not taken when it returns is the window's ordinary key
  // then, in its place among the input held, never a later computation's.
  Window* queuedFor = nullptr;
  std::uint64_t seq = 0;  // its place in the queue of work
  // A shortcut the computation took: its command runs in the key's place.
  std::function<void()> command;
  // A key typed after an answer: it goes to the dialog that comes next,
  // else to the window below the box; a box over no window, or a window
  // gone meanwhile (a "No" that closed it), leaves it to the window that has
  // the keyboard by then.
  bool afterAnswer = false;
  bool toNextDialogOnly = false;
  QPointer<QObject> answeredRun;  // the answered dialog, while its run is on
  // When it began to wait (MovedOnCount): the user's input elsewhere since
  // ends its wait for a dialog's activation.
  std::uint64_t since = 0;
  // A key press handed on: the widget it went to, which takes its release.
  QPointer<QWidget> deliveredTo;
  quint32 scanCode = 0;
  int key = 0;
  bool releaseSent = false;  // the key was up already: its release went with it
  bool releaseHeld = false;  // its release came, and follows it
  // A key release that follows its press there, and only there.
  std::shared_ptr<HeldEvent> pressOf;
};
// The user's input elsewhere, and the window manager's refusals to activate
// a dialog, counted: a key that waits for a dialog's activation waits no
// longer once either has come since it began to wait (handback.cpp, rule 5).
std::uint64_t g_movedOn = 0;
// Key presses typed after an answer and held, whose release has not come
// (the oldest let go after a few: a release can be lost with its window).
std::deque<std::shared_ptr<HeldEvent>> g_pressesAfterAnswer;
constexpr std::size_t kPressesKept = 16;
// Key presses for each computing window, oldest first.
std::map<Window*, std::deque<std::shared_ptr<HeldEvent>>> g_keys;
// The last one held: while it is still the newest work queued, mouse moves
// replace it, as the window system keeps only the latest position of a
// pointer that moves while nobody looks.
std::weak_ptr<HeldEvent> g_lastHeld;
// Held key presses: a window that polls later takes those typed into it,
// as it would take them from the queue.
std::vector<std::weak_ptr<HeldEvent>> g_heldKeys;

void Unqueue(HeldEvent& held) {
  if (!held.queuedFor) return;
  auto it = g_keys.find(held.queuedFor);
  held.queuedFor = nullptr;
  if (it == g_keys.end()) return;
  std::deque<std::shared_ptr<HeldEvent>>& keys = it->second;
  for (auto k = keys.begin(); k != keys.end(); ++k)
    if (k->get() == &held) {
      keys.erase(k);
      break;
    }
  if (keys.empty()) g_keys.erase(it);
}

// Whether top is the window w or one of the windows it owns.
bool IsWithin(QWidget* top, const QWidget* w) {
  for (; top; top = top->parentWidget() ? top->parentWidget()->window() : nullptr)
    if (top == w) return true;
  return false;
}

}  // namespace

bool BlockedByModal(const QWidget* w) {
  QWidget* modal = QApplication::activeModalWidget();
  return w && modal && !IsWithin(w->window(), modal);
}

namespace {

// A modal dialog up now takes keys once it is the active window: until its
// activation event the toolkit's own dialogs (the file dialog) do not yet
// treat their fields as the user's. A window manager may never activate it
// (it prevents a focus steal, the dialog is on another desktop): a key
// waits no longer once the manager has refused or the user has given input
// elsewhere since the key began to wait.
bool ModalTakesKeys(std::uint64_t since) {
  QWidget* modal = QApplication::activeModalWidget();
  return !modal || modal->isActiveWindow() || QApplication::activePopupWidget() ||
         g_movedOn > since;
}

std::uint64_t MovedOnCount() {
  return g_movedOn;
}

void InputMovedOn() {
  ++g_movedOn;
  WakeHeldInput();
}

bool StillThere(QObject* receiver);

// Where a key typed after an answer goes once the window below the box is
// gone, or there was none: the dialog up now, else the window that has the
// keyboard. None yet: it waits (ReadyFor).
QWidget* AfterAnswerTarget() {
  QWidget* to = QApplication::activeModalWidget();
  if (!to) to = QApplication::activeWindow();
  if (!to || !to->isVisible() || !StillThere(to)) return nullptr;
  return to->focusWidget() ? to->focusWidget() : to;
}

// Where a key typed ahead goes now, as the window system sends a key: to
// an open popup menu, else to the modal dialog up now, else to the control
// of its window that has the keyboard (a click handed back before it may
// have moved it there). A modal dialog is up only when the queue's rule
// (handback.cpp) lets the key go while it is: that window's own earlier
// input opened it, or the key came after an answer.
QWidget* KeyTarget(QWidget* typedInto) {
  if (QWidget* popup = QApplication::activePopupWidget())
    return popup->focusWidget() ? popup->focusWidget() : popup;
  QWidget* top = typedInto->window();
  if (QWidget* modal = QApplication::activeModalWidget(); modal && !IsWithin(top, modal))
    top = modal;
  if (QWidget* focus = top->focusWidget()) return focus;
  return top == typedInto->window() ? typedInto : top;
}

// A menu letter (Alt and a letter) typed into a window that no longer has
// the keyboard: the window's shortcuts answer only in the active window, so
// the letter opens the menu of the window's menu bar itself. True when it did.
bool OpenMenuOfLetter(QWidget* top, const QKeyEvent& ke) {
  if ((ke.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) !=
          Qt::AltModifier ||
      top == QApplication::activeWindow())
    return false;
  auto* main = qobject_cast<QMainWindow*>(top);
  QMenuBar* bar = main ? main->menuBar() : nullptr;
  if (!bar || !bar->isVisible()) return false;
  const QKeySequence typed(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(ke.key())));
  for (QAction* action : bar->actions())
    if (action->isVisible() && action->isEnabled() && action->menu() &&
        QKeySequence::mnemonic(action->text()) == typed) {
      bar->setActiveAction(action);
      return true;
    }
  return false;
}

// The window a piece of input was typed into: a popup menu's input is
// that of the window it belongs to.
QObject* TopOf(QObject* receiver) {
  if (!receiver || !receiver->isWidgetType()) return nullptr;
  QWidget* top = static_cast<QWidget*>(receiver)->window();
  while (top->windowType() == Qt::Popup && top->parentWidget()) top = top->parentWidget()->window();
  return top;
}

// The last press handed back: when the user made it, and whether the
// widget may still join a press to it (its sequence is not over).
struct LastClick {
  bool any = false;
  quint64 stamp = 0;
  bool open = false;
  QTimer* sequenceEnd = nullptr;
};
LastClick g_lastClick;

// A press handed back ends its sequence by a timer longer than the widgets'
// own double- and triple-click timers and started after theirs (coarse
// timers move by at most 5%): handback.cpp, rule 5.
void PressHandedBack(quint64 stamp) {
  g_lastClick.any = true;
  g_lastClick.stamp = stamp;
  g_lastClick.open = true;
  if (!g_lastClick.sequenceEnd) {
    g_lastClick.sequenceEnd = new QTimer(qApp);
    g_lastClick.sequenceEnd->setSingleShot(true);
    g_lastClick.sequenceEnd->setTimerType(Qt::CoarseTimer);
    QObject::connect(g_lastClick.sequenceEnd, &QTimer::timeout, [] {
      g_lastClick.open = false;
      WakeHeldInput();
    });
  }
  const int interval = QApplication::doubleClickInterval();
  g_lastClick.sequenceEnd->start(interval + interval / 4 + 1);
}

// The loop level of the hand-back under way, -1 when none: input that the
// handed-back event leads to (its propagation to the parents, the
// shortcut check) is part of it; input at a deeper loop is the user's.
int g_deliveryLevel = -1;
struct Delivering {
  int saved = g_deliveryLevel;
  Delivering() { g_deliveryLevel = QThread::currentThread()->loopLevel(); }
  ~Delivering() { g_deliveryLevel = saved; }
};
bool PartOfHandBack() {
  return g_deliveryLevel == QThread::currentThread()->loopLevel();
}

bool IsPress(QEvent::Type t) {
  return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick;
}

// Whether the window or dialog that input was aimed at is still there: a
// host waiting for its deferred delete outlives the object it hosted.
bool StillThere(QObject* receiver) {
  if (!receiver) return false;
  if (!receiver->isWidgetType()) return true;
  QWidget* top = static_cast<QWidget*>(receiver)->window();
  while (top->windowType() == Qt::Popup && top->parentWidget()) top = top->parentWidget()->window();
  if (auto* host = dynamic_cast<WindowHost*>(top)) return host->SystemWindow() != nullptr;
  if (auto* host = dynamic_cast<DialogHost*>(top)) return host->HostedDialog() != nullptr;
  return true;
}

// Whether the key of that code is down on the keyboard now (under X; else
// taken as down, its release to come).
bool KeyDown(quint32 code) {
#if QT_CONFIG(xcb)
  xcb_connection_t* c = XConnection();
  if (!c || code == 0 || code > 255) return true;
  xcb_query_keymap_reply_t* r = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
  const bool down = !r || (r->keys[code / 8] & (1u << (code % 8)));
  free(r);
  return down;
#else
  (void)code;
  return true;
#endif
}

// A key press typed after an answer has been handed on: when the key is up
// already and its release has not come to the program, the toolkit has
// dropped that release (sent to a window that the next dialog blocked), and
// it goes now, where the press went. One that comes later is then dropped.
void ReleaseIfUp(HeldEvent& held, const QKeyEvent& press) {
  if (!held.deliveredTo || held.releaseHeld || KeyDown(press.nativeScanCode())) return;
  QKeyEvent release(QEvent::KeyRelease, press.key(), press.modifiers(), press.nativeScanCode(),
                    press.nativeVirtualKey(), press.nativeModifiers(), press.text(), false, 1,
                    press.device());
  release.setTimestamp(press.timestamp());
  held.releaseSent = true;
  QCoreApplication::sendEvent(held.deliveredTo, &release);
}

void Deliver(HeldEvent& held) {
  Unqueue(held);
  const Delivering delivering;
  if (held.command) {
    std::function<void()> command = std::move(held.command);
    command();
    return;
  }
  std::unique_ptr<QEvent> e = std::move(held.event);
  if (e && held.pressOf) {
    // A release goes where its press went, never without it.
    if (QWidget* to = held.pressOf->deliveredTo) QCoreApplication::sendEvent(to, e.get());
    return;
  }
  if (e && held.afterAnswer && (held.toNextDialogOnly || !StillThere(held.receiver))) {
    if (QWidget* to = AfterAnswerTarget()) {
      QCoreApplication::sendEvent(to, e.get());
      held.deliveredTo = to;
      ReleaseIfUp(held, static_cast<const QKeyEvent&>(*e));
    }
    return;
  }
  if (!e || !StillThere(held.receiver)) return;
  const QEvent::Type type = e->type();
  if (held.receiver->isWidgetType() && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
    const auto& ke = static_cast<const QKeyEvent&>(*e);
    // A new event, not a replayed one: the application takes it as a key
    // the program sends, through the window's shortcuts and menu letters
    // first, as the user's key would have gone.
    QWidget* target = KeyTarget(static_cast<QWidget*>(held.receiver.data()));
    if (type == QEvent::KeyPress && !QApplication::activePopupWidget() &&
        OpenMenuOfLetter(target->window(), ke))
      return;
    QKeyEvent key(type, ke.key(), ke.modifiers(), ke.nativeScanCode(), ke.nativeVirtualKey(),
                  ke.nativeModifiers(), ke.text(), ke.isAutoRepeat(), ke.count(), ke.device());
    key.setTimestamp(ke.timestamp());
    const QPointer<QWidget> to = target;
    QCoreApplication::sendEvent(target, &key);
    if (type == QEvent::KeyPress) {
      held.deliveredTo = to;
      if (held.afterAnswer) ReleaseIfUp(held, ke);
    }
    return;
  }
  if (held.receiver->isWidgetType()) {
    // A modal dialog that this window's input handed back before opened
    // blocks it: a click or close box on it is dropped, as the window system
    // drops input to a blocked window. (Other windows' input waits for the
    // dialog to end: handback.cpp.)
    if (BlockedByModal(static_cast<QWidget*>(held.receiver.data()))) return;
  }
  if (type == QEvent::Close) {
    // As the window system closes it: a window's close runs right after
    // (PostCommand), a dialog's is its Escape.
    if (held.receiver->isWidgetType()) static_cast<QWidget*>(held.receiver.data())->close();
    return;
  }
  QCoreApplication::sendEvent(held.receiver, e.get());
  if (IsPress(type)) PressHandedBack(static_cast<const QMouseEvent&>(*e).timestamp());
  StallAfterPressForTests(IsPress(type));
}

// Whether a held piece may go now (handback.cpp has the rule).
bool ReadyFor(const HeldEvent& held) {
  if (!held.event || held.command) return true;
  const QEvent::Type type = held.event->type();
  if (IsPress(type) && g_lastClick.any && g_lastClick.open) {
    const quint64 stamp = static_cast<const QMouseEvent&>(*held.event).timestamp();
    const auto interval = static_cast<quint64>(QApplication::doubleClickInterval());
    const bool joined = stamp >= g_lastClick.stamp && stamp - g_lastClick.stamp <= interval;
    if (!joined) return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return true;
  if (held.pressOf) return !held.pressOf->event;  // its press has gone
  if (held.afterAnswer && (held.toNextDialogOnly || !StillThere(held.receiver)) &&
      !AfterAnswerTarget())
    return g_movedOn > held.since;  // dropped once the user is elsewhere
  return ModalTakesKeys(held.since);
}

// A copy that keeps its own position: a pointer event shares its points
// with the device, which the next event of the device overwrites.
QEvent* CopyOf(const QEvent& e) {
  switch (e.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto& m = static_cast<const QMouseEvent&>(e);
      auto* copy = new QMouseEvent(m.type(), m.position(), m.scenePosition(), m.globalPosition(),
                                   m.button(), m.buttons(), m.modifiers(), m.pointingDevice());
      copy->setTimestamp(m.timestamp());
      return copy;
    }
    case QEvent::Wheel: {
      const auto& w = static_cast<const QWheelEvent&>(e);
      return new QWheelEvent(w.position(), w.globalPosition(), w.pixelDelta(), w.angleDelta(),
                             w.buttons(), w.modifiers(), w.phase(), w.inverted(), w.source(),
                             w.pointingDevice());
    }
    default:
      return e.clone();
  }
}

// Holds e back; a key press queued for a computing window when forWindow
// is set.
void HoldBack(QObject* receiver, const QEvent& e, Window* forWindow = nullptr) {
  if (e.type() == QEvent::MouseMove)
    if (auto last = g_lastHeld.lock(); last && last->event &&
                                       last->event->type() == QEvent::MouseMove &&
                                       last->receiver == receiver && IsNewestWork(last->seq)) {
      last->event.reset(CopyOf(e));
      return;
    }
  auto held = std::make_shared<HeldEvent>();
  held->receiver = receiver;
  held->event.reset(CopyOf(e));
  held->queuedFor = forWindow;
  held->since = g_movedOn;
  g_lastHeld = held;
  if (forWindow)
    g_keys[forWindow].push_back(held);
  else if (e.type() == QEvent::KeyPress)
    g_heldKeys.push_back(held);
  held->seq = PostHeldInput([held] { Deliver(*held); }, [held] { return ReadyFor(*held); },
                            TopOf(receiver));
}

// A modal dialog whose answer is given (it is hidden, its run returning):
// a key that still reaches it was typed after the answer.
bool IsAnsweredModal(QWidget* top) {
  auto* dialog = qobject_cast<QDialog*>(top);
  return dialog && dialog->windowModality() != Qt::NonModal && !dialog->isVisible();
}

// Set on a dialog while ExecModal runs it.
constexpr char kInModalRun[] = "morvantaInModalRun";
// Set on a dialog while it runs: the server time of the last input it took
// (its answer, once it is answered), and the windows the server sends its
// keys to (a hidden box has none).
constexpr char kAnswerTime[] = "morvantaAnswerTime";
constexpr char kBoxWindow[] = "morvantaBoxWindow";
constexpr char kOwnerWindow[] = "morvantaOwnerWindow";

// The dialogs whose modal run is on the stack, outermost first.
std::vector<QPointer<QDialog>> g_modalRuns;

// The answered dialog (hidden, its run not yet returned) that top owns, when
// a key with that server time, typed into top, came after its answer: the
// keyboard went back to top with the answer, and the key is the next
// thing's.
QDialog* AnsweredOver(QWidget* top, quint64 stamp) {
  for (auto it = g_modalRuns.rbegin(); it != g_modalRuns.rend(); ++it) {
    QDialog* d = it->data();
    if (!d || d->isVisible()) continue;
    QWidget* owner = d->parentWidget() ? d->parentWidget()->window() : nullptr;
    if (owner == top && stamp >= d->property(kAnswerTime).toULongLong()) return d;
  }
  return nullptr;
}

// Holds a key typed into an answered modal dialog for what the answer
// brings: the dialog that comes next, else the window the dialog stood over.
void HoldAfterAnswer(QWidget* dialog, const QKeyEvent& e) {
  QWidget* below = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  auto held = std::make_shared<HeldEvent>();
  held->receiver = below;
  held->afterAnswer = true;
  held->toNextDialogOnly = below == nullptr;
  held->since = g_movedOn;
  if (dialog->property(kInModalRun).toBool()) held->answeredRun = dialog;
  held->event.reset(CopyOf(e));
  held->scanCode = e.nativeScanCode();
  held->key = e.key();
  held->seq = PostKeyAfterAnswer([held] { Deliver(*held); }, [held] { return ReadyFor(*held); },
                                 below, held->answeredRun);
  g_pressesAfterAnswer.push_back(held);
  if (g_pressesAfterAnswer.size() > kPressesKept) g_pressesAfterAnswer.pop_front();
}

// The release of a key press held after an answer: it follows the press,
// to where the press went. False when the release is no such press's.
bool HoldReleaseOfAnswerKey(const QKeyEvent& e) {
  const auto it = std::find_if(
      g_pressesAfterAnswer.begin(), g_pressesAfterAnswer.end(),
      [&e](const auto& p) { return p->scanCode == e.nativeScanCode() && p->key == e.key(); });
  if (it == g_pressesAfterAnswer.end()) return false;
  const std::shared_ptr<HeldEvent> press = *it;
  g_pressesAfterAnswer.erase(it);
  if (press->releaseSent) return true;  // it went with its press
  press->releaseHeld = true;
  auto held = std::make_shared<HeldEvent>();
  held->receiver = press->receiver;
  held->pressOf = press;
  held->event.reset(CopyOf(e));
  QObject* run = press->answeredRun && press->answeredRun->property(kInModalRun).toBool()
                     ? press->answeredRun.data()
                     : nullptr;
  held->seq = PostKeyAfterAnswer([held] { Deliver(*held); }, [held] { return ReadyFor(*held); },
                                 TopOf(press->receiver), run);
  return true;
}

// Alt and a letter that a button of a dialog underlines: pressed now, by
// the same path as the letter alone (PressMnemonic), never by the toolkit's
// animated click, which lands later than a key typed right after it.
bool DialogLetter(QWidget* w, QKeyEvent* e) {
  if (!(e->modifiers() & Qt::AltModifier)) return false;
  QWidget* top = w->window();
  if (!qobject_cast<QDialog*>(top) || !top->isVisible()) return false;
  const bool firstLetter = qobject_cast<QMessageBox*>(top) != nullptr;
  if (e->type() == QEvent::ShortcutOverride) {
    if (!MnemonicButton(top, *e, firstLetter)) return false;
    e->accept();  // the key press comes, not the toolkit's shortcut
    return true;
  }
  return PressMnemonic(top, *e, firstLetter);
}

// Set on a dialog while ExecModal runs it: the server time of the last
// input it took (its answer, once it is answered).

void NoteModalInput(QWidget* w, const QEvent& e) {
  const QEvent::Type t = e.type();
  if (t != QEvent::KeyPress && t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease)
    return;
  const auto stamp = static_cast<const QInputEvent&>(e).timestamp();
  QWidget* top = w->window();
  if (stamp == 0 || !top->isVisible() || !top->property(kInModalRun).toBool()) return;
  top->setProperty(kAnswerTime, QVariant::fromValue<qulonglong>(stamp));
  // The windows the server sends its keys to: a hidden box has none.
  QWindow* owner = top->windowHandle() ? top->windowHandle()->transientParent() : nullptr;
  top->setProperty(kBoxWindow, QVariant::fromValue<qulonglong>(top->internalWinId()));
  top->setProperty(kOwnerWindow,
                   QVariant::fromValue<qulonglong>(owner && owner->handle() ? owner->winId() : 0));
}

#if QT_CONFIG(xcb)
// Keys typed at once after an answer (handback.cpp, rules 6 and 7) that the
// toolkit would drop before any handler sees them: it drops a key sent to a
// window that a modal dialog blocks, and the next dialog may already block
// the window the server sent it to.
class KeysAfterAnswer : public QAbstractNativeEventFilter {
 public:
  static void Install() {
    if (installed_ || QGuiApplication::platformName() != QLatin1String("xcb") || !XConnection())
      return;
    installed_ = new KeysAfterAnswer;  // lives as long as the program
    qApp->installNativeEventFilter(installed_);
  }
  // A modal run returned: what its answer may bring, until the next run
  // returns (the answer of a run that took no input brings nothing).
  static void Answered(QDialog* dialog) {
    if (!installed_) return;
    Answer& a = installed_->answer_;
    a = Answer{};
    if (!dialog || dialog->property(kBoxWindow).toULongLong() == 0) return;
    a.valid = true;
    a.time = static_cast<xcb_timestamp_t>(dialog->property(kAnswerTime).toULongLong());
    a.box = static_cast<xcb_window_t>(dialog->property(kBoxWindow).toULongLong());
    a.owner = static_cast<xcb_window_t>(dialog->property(kOwnerWindow).toULongLong());
  }
  // The key event that came back from the window system: the toolkit has
  // it now, and input after it may go.
  static bool CameBack(const QKeyEvent& e) {
    if (!installed_ || !installed_->echo_.pending) return false;
    const Echo& echo = installed_->echo_;
    const bool press = e.type() == QEvent::KeyPress || e.type() == QEvent::ShortcutOverride;
    if ((press ? XCB_KEY_PRESS : XCB_KEY_RELEASE) != echo.kind ||
        (!press && e.type() != QEvent::KeyRelease) || e.timestamp() != echo.time ||
        e.nativeScanCode() != echo.code)
      return false;
    if (e.type() != QEvent::ShortcutOverride) installed_->EndEcho();
    return true;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    const int kind = ev->response_type & 0x7f;
    if (kind == XCB_CLIENT_MESSAGE) {
      const auto* m = static_cast<const xcb_client_message_event_t*>(message);
      if (!marker_ || m->type != marker_) return false;
      // Behind a key sent again: once the toolkit has handed on the events
      // read before this one (its next round), it has handled that key,
      // whether it made an event of it or its input method kept it.
      const std::uint32_t serial = m->data.data32[0];
      if (echo_.pending && serial == echo_.serial)
        QMetaObject::invokeMethod(
            qApp,
            [this, serial] {
              if (echo_.pending && echo_.serial == serial) EndEcho();
            },
            Qt::QueuedConnection);
      return true;
    }
    if (kind == XCB_PROPERTY_NOTIFY) {
      const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
      if (p->atom == netWmState_ && p->window == ModalWindow() && DemandsAttention(p->window))
        InputMovedOn();  // the window manager's answer: no activation
      return false;
    }
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE && kind != XCB_BUTTON_PRESS) return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    const bool ours = echo_.pending && kind == echo_.kind && key->event == echo_.window &&
                      key->time == echo_.time && key->detail == echo_.code;
    if (ours) {
      // Back: the toolkit translates it now, unless the window has lost the
      // keyboard meanwhile, and then it is dropped.
      if (!ToolkitDrops(key->event)) return false;
      EndEcho();
      return true;
    }
    if (echo_.pending && kind != XCB_KEY_RELEASE) EndEcho();  // later input is behind it
    if (kind == XCB_KEY_RELEASE) return PassRelease(*key);
    const xcb_window_t modal = ModalWindow();
    if (kind == XCB_BUTTON_PRESS ||
        (key->event != modal && key->event != answer_.box && key->event != answer_.owner)) {
      if (modal && key->event != modal) InputMovedOn();
      if (kind == XCB_BUTTON_PRESS) return false;
    }
    if (!answer_.valid || InKeyPoll() || QApplication::activePopupWidget()) return false;
    if (key->event != answer_.box && key->event != answer_.owner) return false;
    // Not typed before the answer (the same millisecond counts: a key typed
    // at once), the server's clock wrapping round.
    if (answer_.time != 0 && static_cast<std::int32_t>(key->time - answer_.time) < 0) return false;
    if (!ToolkitDrops(key->event)) return false;
    QWidget* dialog = QApplication::activeModalWidget();
    auto passed = std::make_shared<Passed>();
    passed->key = *key;
    passed_.push_back(passed);
    if (passed_.size() > kPassedKept) passed_.pop_front();
    const std::uint64_t since = MovedOnCount();
    // Typed for the dialog up now, which the keyboard has not reached: it is
    // asked for at the key's time, and the manager's answer ends the wait.
    if (dialog && !dialog->isActiveWindow()) ActivateForInput(dialog, key->time);
    PostKeyAfterAnswer(
        [this, passed] { SendOn(*passed); },
        [since] { return ModalTakesKeys(since) && (Target() || MovedOnCount() > since); }, dialog,
        nullptr);
    return true;
  }

 private:
  struct Answer {
    bool valid = false;
    xcb_timestamp_t time = 0;
    xcb_window_t box = 0;
    xcb_window_t owner = 0;
  };
  struct Echo {
    bool pending = false;
    int kind = XCB_KEY_PRESS;
    xcb_timestamp_t time = 0;
    xcb_keycode_t code = 0;
    xcb_window_t window = 0;
    std::uint32_t serial = 0;
  };
  // A key press passed on, and where it went: its release follows it.
  struct Passed {
    xcb_key_press_event_t key{};
    bool gone = false;
    xcb_window_t to = XCB_NONE;
  };

  KeysAfterAnswer() {
    marker_ = Atom("MORVANTA_KEY_PASSED");
    netWmState_ = Atom("_NET_WM_STATE");
    demandsAttention_ = Atom("_NET_WM_STATE_DEMANDS_ATTENTION");
  }

  static xcb_atom_t Atom(const char* name) { return InternAtom(XConnection(), name); }

  bool DemandsAttention(xcb_window_t w) const {
    xcb_connection_t* c = XConnection();
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, netWmState_, XCB_ATOM_ATOM, 0, 64), nullptr);
    bool has = false;
    if (r) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
      for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
        has = has || atoms[i] == demandsAttention_;
    }
    free(r);
    return has;
  }

  static xcb_window_t ModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? static_cast<xcb_window_t>(modal->internalWinId()) : XCB_NONE;
  }

  static QWindow* WindowOfId(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && w->winId() == id) return w;
    return nullptr;
  }

  // Whether the toolkit would drop a key sent to that window: it sends a
  // key to its focus window, and none to a window gone or blocked.
  static bool ToolkitDrops(xcb_window_t to) {
    QWindow* source = WindowOfId(to);
    if (!source) return true;
    QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : source;
    QWindow* modal = QGuiApplication::modalWindow();
    return modal && target != modal && !modal->isAncestorOf(target, QWindow::IncludeTransients);
  }

  // Where a key passed on goes: the dialog up now, else the window that
  // has the keyboard (the window below the box may have closed).
  static xcb_window_t Target() {
    QWidget* to = QApplication::activeModalWidget();
    if (!to) to = QApplication::activeWindow();
    return to && to->isVisible() ? static_cast<xcb_window_t>(to->internalWinId()) : XCB_NONE;
  }

  // A release whose press was passed on goes where the press went, after
  // it; one whose press was not is the toolkit's.
  bool PassRelease(const xcb_key_press_event_t& key) {
    const auto it = std::find_if(passed_.begin(), passed_.end(),
                                 [&key](const auto& p) { return p->key.detail == key.detail; });
    if (it == passed_.end()) return false;
    const std::shared_ptr<Passed> press = *it;
    passed_.erase(it);
    auto release = std::make_shared<xcb_key_press_event_t>(key);
    PostKeyAfterAnswer(
        [this, press, release] {
          if (press->to != XCB_NONE && WindowOfId(press->to)) Send(*release, press->to);
        },
        [press] { return press->gone; }, nullptr, nullptr);
    return true;
  }

  void SendOn(Passed& passed) {
    passed.gone = true;
    const xcb_window_t to = Target();
    if (to == XCB_NONE) return;  // the user is elsewhere: dropped
    passed.to = to;
    Send(passed.key, to);
  }

  // The key, as the server sent it, sent again to that window; then a
  // marker, which comes back after it.
  void Send(xcb_key_press_event_t key, xcb_window_t to) {
    xcb_connection_t* c = XConnection();
    if (!c) return;
    const int kind = key.response_type & 0x7f;
    key.response_type = static_cast<std::uint8_t>(kind);
    key.event = to;
    key.child = XCB_NONE;
    std::array<char, 32> bytes{};
    std::memcpy(bytes.data(), &key, sizeof key);
    xcb_send_event(c, 0, to,
                   kind == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   bytes.data());
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = to;
    m.type = marker_;
    m.data.data32[0] = ++serial_;
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
    xcb_flush(c);
    echo_ = Echo{true, kind, key.time, key.detail, to, serial_};
    KeyInFlight(true);
  }

  void EndEcho() {
    echo_.pending = false;
    KeyInFlight(false);
  }

  static constexpr std::size_t kPassedKept = 16;
  static inline KeysAfterAnswer* installed_ = nullptr;
  Answer answer_;
  Echo echo_;
  std::deque<std::shared_ptr<Passed>> passed_;
  xcb_atom_t marker_ = XCB_ATOM_NONE;
  xcb_atom_t netWmState_ = XCB_ATOM_NONE;
  xcb_atom_t demandsAttention_ = XCB_ATOM_NONE;
  std::uint32_t serial_ = 0;
};
#endif

}  // namespace

std::function<void()> MenuCommand(Window* w, int command) {
  QPointer<QWidget> host = HostWidget(w);
  return [host, command] {
    if (Window* win = host ? WindowOf(host) : nullptr; win && !BlockedByModal(host))
      win->ExecuteMenuCommand(command);
  };
}

namespace {

PolledKey MakeKey(const QKeyEvent* ke) {
  PolledKey k;
  k.vk = VirtualKeyFromQt(ke->key(), ke->modifiers() & Qt::KeypadModifier);
  const std::string text = FromQString(ke->text());
  k.ch = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
  const Qt::KeyboardModifiers m = ke->modifiers();
  if (m & Qt::ShiftModifier) k.flags |= kMkShift;
  if (m & Qt::ControlModifier) k.flags |= kMkControl;
  if (m & Qt::AltModifier) k.flags |= kMkAlt;
  return k;
}

// The window whose key a key press on w is: a popup menu's keys are those
// of the window it belongs to.
Window* KeyOwner(QWidget* w) {
  QWidget* top = w->window();
  while (top->windowType() == Qt::Popup && top->parentWidget()) top = top->parentWidget()->window();
  return WindowOf(top);
}

void ClaimHeldKeys(Window* w) {
  std::vector<std::weak_ptr<HeldEvent>> still;
  for (const std::weak_ptr<HeldEvent>& weak : g_heldKeys) {
    const std::shared_ptr<HeldEvent> held = weak.lock();
    if (!held || !held->event || !held->receiver || held->queuedFor) continue;
    if (held->receiver->isWidgetType() &&
        KeyOwner(static_cast<QWidget*>(held->receiver.data())) == w) {
      // Its place among the input held stays: not taken, it is handed back
      // there.
      held->queuedFor = w;
      g_keys[w].push_back(held);
    } else {
      still.push_back(weak);
    }
  }
  g_heldKeys = std::move(still);
}

// Q alone, as a user types it to stop a long computation.
bool IsStopKey(const QKeyEvent& ke) {
  return ke.key() == Qt::Key_Q &&
         !(ke.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool IsHeldBackInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// What can change which held input may go.
bool IsWindowChange(QEvent::Type t) {
  return t == QEvent::Show || t == QEvent::Hide || t == QEvent::WindowActivate ||
         t == QEvent::WindowDeactivate || t == QEvent::WindowBlocked ||
         t == QEvent::WindowUnblocked;
}

bool IsTouchOrPen(QEvent::Type t) {
  return t == QEvent::TouchBegin || t == QEvent::TouchUpdate || t == QEvent::TouchEnd ||
         t == QEvent::TouchCancel || t == QEvent::TabletPress || t == QEvent::TabletMove ||
         t == QEvent::TabletRelease;
}

bool IsDragInput(QEvent::Type t) {
  return t == QEvent::DragEnter || t == QEvent::DragMove || t == QEvent::DragLeave ||
         t == QEvent::Drop;
}

bool IsKeyEvent(QEvent::Type t) {
  return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride;
}

class InputFilter : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // A key let through goes on to the parents of a widget that did not
    // take it (Return from a field to its dialog's default button): that is
    // the same key, not input to hold behind what came since.
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (IsKeyEvent(e->type()) && e == through_.event && e->type() == through_.type &&
        through_.receiver && w != through_.receiver && w->isAncestorOf(through_.receiver) &&
        static_cast<QKeyEvent*>(e)->timestamp() == through_.stamp) {
      through_.receiver = w;
      return false;
    }
    const bool taken = Filter(o, e);
    if (!taken && IsKeyEvent(e->type()) && g_pollDepth == 0)
      through_ = {e, e->type(), static_cast<QKeyEvent*>(e)->timestamp(), w};
    return taken;
  }

 private:
  struct Through {
    const QEvent* event = nullptr;
    QEvent::Type type = QEvent::None;
    quint64 stamp = 0;
    QPointer<QWidget> receiver;
  };
  Through through_;

  bool Filter(QObject* o, QEvent* e) {
    if (!o->isWidgetType()) return false;
    QWidget* w = static_cast<QWidget*>(o);
    const QEvent::Type type = e->type();
    if (IsWindowChange(type)) {
      if (w->isWindow()) WakeHeldInput();
      return false;
    }
    if (IsHeldBackInput(type) || type == QEvent::KeyPress) NoteModalInput(w, *e);
    if (g_pollDepth > 0) {
      if (type == QEvent::ShortcutOverride) {
        e->accept();  // no shortcut or menu mnemonic fires inside a computation
        return true;
      }
      if (type == QEvent::KeyPress) {
        Window* target = KeyOwner(w);
        auto* ke = static_cast<QKeyEvent*>(e);
        // The stop key stops the computation whichever window of the
        // program has the keyboard (a tips box, a dialog, another window).
        if ((target && target == g_pollStack.back()) || IsStopKey(*ke))
          HoldBack(o, *e, g_pollStack.back());
        else
          HoldBack(o, *e);
        return true;
      }
      if (type == QEvent::Close) {
        e->ignore();
        HoldBack(o, *e);
        return true;
      }
      if (IsDragInput(type)) {
        // A window takes files dropped on it after the drop has returned
        // (its host posts them as a command); a drag's data dies with the
        // drag, so other widgets refuse it.
        return dynamic_cast<WindowHost*>(w) == nullptr;
      }
      if (IsTouchOrPen(type)) {
        // Refused, so that it comes again as the mouse events it makes.
        e->ignore();
        return true;
      }
      if (!IsHeldBackInput(type)) return false;
      HoldBack(o, *e);
      return true;
    }
    // While a menu is open its keys are the menu's.
    if (QApplication::activePopupWidget()) return false;
    bool cameBack = false;
#if QT_CONFIG(xcb)
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::KeyRelease)
      cameBack = KeysAfterAnswer::CameBack(*static_cast<QKeyEvent*>(e));
#endif
    if (!PartOfHandBack()) {
      if (type == QEvent::MouseButtonPress)
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && !IsWithin(w->window(), modal))
          InputMovedOn();  // a click elsewhere
      if (type == QEvent::KeyRelease && !cameBack &&
          HoldReleaseOfAnswerKey(*static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
      }
    }
    if (!cameBack && !PartOfHandBack() &&
        (type == QEvent::KeyPress || type == QEvent::ShortcutOverride || IsHeldBackInput(type)) &&
        !IsAnsweredModal(w->window()) && HeldInputGoesFirst()) {
      // Typed while held input is still being handed back: after it.
      e->accept();
      if (type != QEvent::ShortcutOverride) HoldBack(o, *e);
      return true;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    if (QDialog* answered =
            PartOfHandBack() ? nullptr
                             : AnsweredOver(w->window(), static_cast<QKeyEvent*>(e)->timestamp())) {
      if (type == QEvent::KeyPress) HoldAfterAnswer(answered, *static_cast<QKeyEvent*>(e));
      e->accept();
      return true;
    }
    if (IsAnsweredModal(w->window())) {
      if (type == QEvent::KeyPress) HoldAfterAnswer(w->window(), *static_cast<QKeyEvent*>(e));
      e->accept();
      return true;
    }
    if (DialogLetter(w, static_cast<QKeyEvent*>(e))) return true;
    // A window's accelerators come before its focused control.
    Window* target = WindowOf(w);
    if (!target) return false;
    const PolledKey k = MakeKey(static_cast<QKeyEvent*>(e));
    int command = 0;
    if (!target->HasAccelerator(k.vk, k.flags & kMkControl, k.flags & kMkShift, k.flags & kMkAlt,
                                &command))
      return false;
    e->accept();
    if (type == QEvent::KeyPress) PostCommand(MenuCommand(target, command));
    return true;
  }
};

}  // namespace

void InstallInputFilter() {
  static InputFilter* filter = nullptr;
  if (filter) return;
  EnsureQtApp();
  filter = new InputFilter;
  qApp->installEventFilter(filter);
#if QT_CONFIG(xcb)
  KeysAfterAnswer::Install();
#endif
}

void AnsweredModalGoes(QDialog& dialog) {
  // Unmapped with the keyboard, the dialog would leave the server's
  // keyboard on no window of ours until the window manager gives it to the
  // window below: keys typed at once after the answer would be lost in
  // between. Moved first, in the same stream of requests as the unmapping,
  // they reach that window, and rule 6 passes them on. Only while the
  // server has the keyboard in the dialog or still in that window (a
  // window manager under load focuses a new box late): the user may have
  // put it elsewhere since. Given at the server's time even where it is
  // already, so that the manager's late focus of the box, stamped earlier,
  // is void: the box would leave the screen with the keyboard.
  QWindow* box = dialog.windowHandle();
  QWindow* below = box ? box->transientParent() : nullptr;
  QWidget* owner = below && below->handle() ? QWidget::find(below->winId()) : nullptr;
  if (owner && dialog.property(kInModalRun).toBool() && dialog.isActiveWindow() &&
      ServerFocusIn(&dialog, owner))
    HandKeyboardBack(owner, AnswerTime(dialog));
}

std::uint64_t AnswerTime(const QWidget& dialog) {
  return dialog.property(kAnswerTime).toULongLong();
}

int ExecModal(QDialog& dialog) {
  const QPointer<QDialog> d(&dialog);
  InstallInputFilter();
#if QT_CONFIG(xcb)
  KeysAfterAnswer::Install();
#endif
  dialog.setProperty(kInModalRun, true);
  for (const char* name : {kAnswerTime, kBoxWindow, kOwnerWindow}) dialog.setProperty(name, {});
  // Held input for the dialog goes on from its loop.
  WakeHeldInput();
  g_modalRuns.emplace_back(&dialog);
  const int result = RunModal(dialog);
#if QT_CONFIG(xcb)
  KeysAfterAnswer::Answered(d);
#endif
  if (d) {
    // Keys read with the answer, which the toolkit would drop once the next
    // dialog blocks their window, are taken now.
    TakeInputOfAnswer();
  }
  g_modalRuns.pop_back();
  if (d) {
    d->setProperty(kInModalRun, false);
    StallAfterAnswerForTests();
    ModalRunEnded(d);
  }
  return result;
}

bool InKeyPoll() {
  return g_pollDepth > 0;
}

Window* PollingWindow() {
  return g_pollStack.empty() ? nullptr : g_pollStack.back();
}

void ForgetPolledKeys(Window* w) {
  auto it = g_keys.find(w);
  if (it == g_keys.end()) return;
  for (const std::shared_ptr<HeldEvent>& held : it->second) {
    held->queuedFor = nullptr;
    held->event.reset();
  }
  g_keys.erase(it);
}

bool Window::PeekKey(PolledKey& key) {
  InstallInputFilter();
  ClaimHeldKeys(this);
  ++g_pollDepth;
  g_pollStack.push_back(this);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  g_pollStack.pop_back();
  if (--g_pollDepth == 0) {
    KeyPollEnded();
  }
  auto it = g_keys.find(this);
  if (it == g_keys.end() || it->second.empty()) return false;
  const std::shared_ptr<HeldEvent> taken = it->second.front();
  it->second.pop_front();
  if (it->second.empty()) g_keys.erase(it);
  taken->queuedFor = nullptr;
  key = MakeKey(static_cast<const QKeyEvent*>(taken->event.get()));
  taken->event.reset();  // the computation has it: no key to hand back
  int command = 0;
  if (HasAccelerator(key.vk, key.flags & kMkControl, key.flags & kMkShift, key.flags & kMkAlt,
                     &command)) {
    key.accelerator = true;
    key.command = command;
    // The shortcut's command waits until the computation has returned, and
    // runs in the key's place among the input held.
    taken->command = MenuCommand(this, command);
  }
  return true;
}

bool Window::WaitPolled(int milliseconds) {
  InstallInputFilter();
  const auto keyWaiting = [this] {
    auto it = g_keys.find(this);
    return it != g_keys.end() && !it->second.empty();
  };
  ClaimHeldKeys(this);
  QElapsedTimer clock;
  clock.start();
  ++g_pollDepth;
  g_pollStack.push_back(this);
  while (!keyWaiting()) {
    const qint64 left = milliseconds - clock.elapsed();
    if (left <= 0) break;
    // Wakes the loop when the delay is over, if no other event does.
    QObject waker;
    QTimer::singleShot(static_cast<int>(left), &waker, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  g_pollStack.pop_back();
  if (--g_pollDepth == 0) {
    KeyPollEnded();
  }
  return keyWaiting();
}

}  // namespace ui
