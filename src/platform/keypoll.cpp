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
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cstdint>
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
  // A key typed after the answer into a box that stood over no window: it
  // goes to a dialog that comes next, or nowhere.
  bool toNextDialogOnly = false;
};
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

// The last click handed back: when the user made it, and when it went.
struct LastClick {
  bool any = false;
  quint64 stamp = 0;
  QElapsedTimer delivered;
};
LastClick g_lastClick;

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

void Deliver(HeldEvent& held) {
  Unqueue(held);
  if (held.command) {
    std::function<void()> command = std::move(held.command);
    command();
    return;
  }
  std::unique_ptr<QEvent> e = std::move(held.event);
  if (e && held.toNextDialogOnly) {
    if (QWidget* modal = QApplication::activeModalWidget())
      QCoreApplication::sendEvent(modal->focusWidget() ? modal->focusWidget() : modal, e.get());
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
    QKeyEvent key(type, ke.key(), ke.modifiers(), ke.text(), ke.isAutoRepeat(), ke.count());
    QCoreApplication::sendEvent(target, &key);
    return;
  }
  if (held.receiver->isWidgetType()) {
    // A modal dialog that this window's input handed back before opened
    // blocks it: a click or close box on it is dropped, as the window system
    // drops input to a blocked window. (Other windows' input waits for the
    // dialog to end: handback.cpp.)
    if (BlockedByModal(static_cast<QWidget*>(held.receiver.data()))) return;
  }
  if (IsPress(type)) {
    g_lastClick.any = true;
    g_lastClick.stamp = static_cast<const QMouseEvent&>(*e).timestamp();
    g_lastClick.delivered.start();
  }
  if (type == QEvent::Close) {
    // As the window system closes it: a window's close runs right after
    // (PostCommand), a dialog's is its Escape.
    if (held.receiver->isWidgetType()) static_cast<QWidget*>(held.receiver.data())->close();
    return;
  }
  QCoreApplication::sendEvent(held.receiver, e.get());
}

// Whether a held key may go now. A dialog that input handed back before it
// opened takes the keyboard once the window system has made it the active
// window; until then Qt's own dialogs (the file dialog) do not yet treat
// their fields as the user's, so the key waits for that, half a second at
// most for each dialog, as a key typed after the dialog came up would.
//
// A click joins the one handed back before it into a double or triple
// click only when it did so as the user made it: the widgets count clicks
// by the time they arrive, so one the user made later than the double-click
// time after the last waits until that time has passed since the last was
// handed back.
bool ReadyFor(const HeldEvent& held) {
  if (!held.event || held.command) return true;
  const QEvent::Type type = held.event->type();
  if (IsPress(type) && g_lastClick.any) {
    const quint64 stamp = static_cast<const QMouseEvent&>(*held.event).timestamp();
    const auto interval = static_cast<quint64>(QApplication::doubleClickInterval());
    // A little more, so that the widgets' own timers have run out first.
    constexpr qint64 kMargin = 30;
    const bool joined = stamp >= g_lastClick.stamp && stamp - g_lastClick.stamp <= interval;
    if (!joined && g_lastClick.delivered.elapsed() <= static_cast<qint64>(interval) + kMargin)
      return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return true;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal->isActiveWindow() || QApplication::activePopupWidget()) return true;
  static QPointer<QWidget> waitedFor;
  static QElapsedTimer since;
  if (waitedFor != modal) {
    waitedFor = modal;
    since.start();
  }
  return since.elapsed() >= 500;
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

// Holds a key typed into an answered modal dialog for what the answer
// brings: the dialog that comes next, else the window the dialog stood over.
void HoldAfterAnswer(QWidget* dialog, const QKeyEvent& e) {
  QWidget* below = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  auto held = std::make_shared<HeldEvent>();
  held->receiver = below;
  held->toNextDialogOnly = below == nullptr;
  held->event.reset(CopyOf(e));
  held->seq = PostKeyAfterAnswer([held] { Deliver(*held); }, [held] { return ReadyFor(*held); },
                                 below, dialog->property(kInModalRun).toBool() ? dialog : nullptr);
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

#if QT_CONFIG(xcb)
// Keys the window system sends to a window that a modal dialog blocks are
// dropped by the toolkit before any handler sees them. Right after an
// answer that brings another dialog (Alt+Y, then Save As), the keyboard is
// still in the answered box or back in the window below while the next
// dialog is already up: a key typed at once would be lost. Such a key goes
// to that dialog, in its turn.
class StrayKeys : public QAbstractNativeEventFilter {
 public:
  explicit StrayKeys(xcb_connection_t* c) : connection_(c) {}
  static void Install() {
    static StrayKeys* keys = nullptr;
    if (keys || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    if (xcb_connection_t* c = XConnection()) {
      keys = new StrayKeys(c);  // lives as long as the program
      qApp->installNativeEventFilter(keys);
    }
  }
  // A modal run returned: for a moment, keys stray.
  static void AnswerGiven() { since().start(); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    if (!since().isValid() || since().elapsed() > kStrayMs || g_pollDepth > 0) return false;
    QWindow* modal = QGuiApplication::modalWindow();
    QWidget* dialog = QApplication::activeModalWidget();
    if (!modal || !dialog || QApplication::activePopupWidget()) return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    QWindow* to = QGuiApplication::focusWindow();
    if (!to) to = WindowOfId(key->event);
    if (!to || to == modal || modal->isAncestorOf(to) || to->transientParent() == modal)
      return false;
    QKeyEvent* typed = Translate(*key);
    if (!typed) return false;
    auto held = std::make_shared<HeldEvent>();
    held->receiver = dialog;
    held->event.reset(typed);
    held->seq = PostKeyAfterAnswer([held] { Deliver(*held); }, [held] { return ReadyFor(*held); },
                                   dialog, nullptr);
    return true;
  }

 private:
  static constexpr qint64 kStrayMs = 1000;
  static QElapsedTimer& since() {
    static QElapsedTimer t;
    return t;
  }

  static QWindow* WindowOfId(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && w->winId() == id) return w;
    return nullptr;
  }

  // The plain keys a user types at a dialog (letters, digits, signs, space,
  // Return, Escape, Tab, Backspace), with Shift or Alt; others are left.
  QKeyEvent* Translate(const xcb_key_press_event_t& key) {
    constexpr std::uint16_t kShift = 1, kControl = 4, kAlt = 8;
    if (key.state & kControl) return nullptr;
    const std::uint32_t sym = Keysym(key.detail, key.state & kShift);
    Qt::KeyboardModifiers mods;
    if (key.state & kShift) mods |= Qt::ShiftModifier;
    if (key.state & kAlt) mods |= Qt::AltModifier;
    int qtKey = 0;
    QString text;
    if (sym >= 0x20 && sym <= 0x7e) {
      const QChar c(static_cast<char16_t>(sym));
      qtKey = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : static_cast<int>(sym);
      text = c;
    } else {
      switch (sym) {
        case 0xff0d:
          qtKey = Qt::Key_Return;
          text = QStringLiteral("\r");
          break;
        case 0xff8d:
          qtKey = Qt::Key_Enter;
          text = QStringLiteral("\r");
          break;
        case 0xff1b:
          qtKey = Qt::Key_Escape;
          text = QString(QChar(27));
          break;
        case 0xff09:
          qtKey = Qt::Key_Tab;
          text = QStringLiteral("\t");
          break;
        case 0xff08:
          qtKey = Qt::Key_Backspace;
          text = QString(QChar(8));
          break;
        default:
          return nullptr;
      }
    }
    return new QKeyEvent(QEvent::KeyPress, qtKey, mods, text);
  }

  // The key's symbol, from the server's keyboard map read once.
  std::uint32_t Keysym(xcb_keycode_t code, bool shifted) {
    if (map_.empty()) {
      const xcb_setup_t* setup = xcb_get_setup(connection_);
      first_ = setup->min_keycode;
      const int count = setup->max_keycode - setup->min_keycode + 1;
      xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
          connection_, xcb_get_keyboard_mapping(connection_, first_, count), nullptr);
      if (!reply) return 0;
      per_ = reply->keysyms_per_keycode;
      const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
      map_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
      free(reply);
    }
    const std::size_t at = static_cast<std::size_t>(code - first_) * per_;
    if (code < first_ || per_ == 0 || at + per_ > map_.size()) return 0;
    const std::uint32_t plain = map_[at];
    const std::uint32_t upper = per_ > 1 ? map_[at + 1] : 0;
    return shifted && upper ? upper : plain;
  }

  xcb_connection_t* connection_;
  std::vector<std::uint32_t> map_;
  xcb_keycode_t first_ = 0;
  std::size_t per_ = 0;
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

bool IsTouchOrPen(QEvent::Type t) {
  return t == QEvent::TouchBegin || t == QEvent::TouchUpdate || t == QEvent::TouchEnd ||
         t == QEvent::TouchCancel || t == QEvent::TabletPress || t == QEvent::TabletMove ||
         t == QEvent::TabletRelease;
}

bool IsDragInput(QEvent::Type t) {
  return t == QEvent::DragEnter || t == QEvent::DragMove || t == QEvent::DragLeave ||
         t == QEvent::Drop;
}

class InputFilter : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType()) return false;
    QWidget* w = static_cast<QWidget*>(o);
    const QEvent::Type type = e->type();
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
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    // While a menu is open its keys are the menu's.
    if (QApplication::activePopupWidget()) return false;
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
  StrayKeys::Install();
#endif
}

int ExecModal(QDialog& dialog) {
  const QPointer<QDialog> d(&dialog);
  dialog.setProperty(kInModalRun, true);
  const int result = dialog.exec();
  if (d) {
    d->setProperty(kInModalRun, false);
    ModalRunEnded(d);
  }
#if QT_CONFIG(xcb)
  StrayKeys::AnswerGiven();
#endif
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
