#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/app.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "platform/win_qt.h"

// The key poll of long computations and the accelerators of system windows,
// both through one application-wide event filter.
namespace ui {
namespace {

int g_pollDepth = 0;
std::vector<Window*> g_pollStack;
std::map<Window*, std::deque<PolledKey>> g_keys;
// Key presses of other windows during a poll: not this computation's to
// take, so they are handed back to their widgets once the poll ends.
std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QKeyEvent>>> g_otherKeys;

void ReleaseOtherKeys() {
  auto held = std::move(g_otherKeys);
  g_otherKeys.clear();
  for (auto& [receiver, event] : held)
    if (receiver) QCoreApplication::postEvent(receiver, event.release());
}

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
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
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
        Window* target = WindowOf(w);
        auto* ke = static_cast<QKeyEvent*>(e);
        // The stop key stops the computation whichever window of the
        // program has the keyboard (a tips box, a dialog, another window).
        if ((target && target == g_pollStack.back()) || IsStopKey(*ke))
          g_keys[g_pollStack.back()].push_back(MakeKey(ke));
        else
          g_otherKeys.emplace_back(o, ke->clone());
        return true;
      }
      if (type == QEvent::Close) {
        e->ignore();
        return true;
      }
      return IsHeldBackInput(type);
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    // A window's accelerators come before its focused control.
    Window* target = WindowOf(w);
    if (!target) return false;
    const PolledKey k = MakeKey(static_cast<QKeyEvent*>(e));
    int command = 0;
    if (!target->HasAccelerator(k.vk, k.flags & kMkControl, k.flags & kMkShift, k.flags & kMkAlt,
                                &command))
      return false;
    e->accept();
    if (type == QEvent::KeyPress) {
      QPointer<QWidget> host = HostWidget(target);
      PostTask([host, command] {
        if (Window* win = host ? WindowOf(host) : nullptr) win->ExecuteMenuCommand(command);
      });
    }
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
}

bool InKeyPoll() {
  return g_pollDepth > 0;
}

Window* PollingWindow() {
  return g_pollStack.empty() ? nullptr : g_pollStack.back();
}

void ForgetPolledKeys(Window* w) {
  g_keys.erase(w);
}

bool Window::PeekKey(PolledKey& key) {
  InstallInputFilter();
  ++g_pollDepth;
  g_pollStack.push_back(this);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  g_pollStack.pop_back();
  if (--g_pollDepth == 0) {
    ReleaseOtherKeys();
    KeyPollEnded();
  }
  auto it = g_keys.find(this);
  if (it == g_keys.end() || it->second.empty()) return false;
  key = it->second.front();
  it->second.pop_front();
  int command = 0;
  if (HasAccelerator(key.vk, key.flags & kMkControl, key.flags & kMkShift, key.flags & kMkAlt,
                     &command)) {
    key.accelerator = true;
    key.command = command;
    // The shortcut's command waits until the computation has returned.
    QPointer<QWidget> host = HostWidget(this);
    PostTask([host, command] {
      if (Window* win = host ? WindowOf(host) : nullptr) win->ExecuteMenuCommand(command);
    });
  }
  return true;
}

bool Window::WaitPolled(int milliseconds) {
  InstallInputFilter();
  const auto keyWaiting = [this] {
    auto it = g_keys.find(this);
    return it != g_keys.end() && !it->second.empty();
  };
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
    ReleaseOtherKeys();
    KeyPollEnded();
  }
  return keyWaiting();
}

}  // namespace ui
