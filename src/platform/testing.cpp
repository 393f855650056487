/*
 * Drives windows and modal boxes from inside the program by making Qt input events and finding
 * their target widget through HostWidget or QApplication. Events that are posted wait in Qt's
 * queue until something pumps it, while those that are sent have been handled when the call
 * returns. The stop key and the delayed modal answers run from timers, so they can act while the
 * caller is blocked in a computation that pumps events or in a modal loop.
 */
#include "platform/testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/win_qt.h"
#include "platform/window_impl.h"

namespace ui {
namespace {

// Letters and digits pass through unchanged because Qt's codes for them equal their ASCII values;
// function keys go by offset, so kVkF1 + 4 gives Qt::Key_F5. The rest is found by searching
// VirtualKeyFromQt backwards, where the first match wins, special keys before printable ones.
int QtKeyOf(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk >= kVkF1 && vk < kVkF1 + 24) return Qt::Key_F1 + (vk - kVkF1);
  if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) return Qt::Key_0 + (vk - kVkNumpad0);
  // Every other key: the Qt key that translates back to vk.
  for (int k = Qt::Key_Escape; k <= Qt::Key_Direction_R; ++k)
    if (VirtualKeyFromQt(k) == vk) return k;
  for (int k = Qt::Key_Space; k <= Qt::Key_AsciiTilde; ++k)
    if (VirtualKeyFromQt(k) == vk) return k;
  return Qt::Key_unknown;
}

}  // namespace

namespace {
int g_stallMs = 0;
}  // namespace

// The value stays in force for later stalls until it is set again. Zero or a negative number means
// no stall; the checks in the stall functions also keep a negative value from becoming a huge
// unsigned sleep.
void SetStallForTests(int ms) {
  g_stallMs = ms;
}

void StallAfterPressForTests(bool press) {
  if (press && g_stallMs > 0) QThread::msleep(static_cast<unsigned long>(g_stallMs));
}

void StallAfterAnswerForTests() {
  if (g_stallMs > 0) QThread::msleep(static_cast<unsigned long>(g_stallMs));
}

void SimulateKeyPress(Window* w, int vk, bool ctrl, bool shift, bool alt) {
  QWidget* host = HostWidget(w);
  if (!host) return;
  QString text;
  if (vk >= 'A' && vk <= 'Z') {
    // With vk 'C' (67), Ctrl gives character 3, Shift gives 'C', and neither gives 67 + 32 = 99,
    // 'c'.
    if (ctrl)
      text = QChar(vk - 'A' + 1);
    else
      text = QChar(shift ? vk : vk + 32);
  } else if (vk >= '0' && vk <= '9' && !ctrl) {
    text = QChar(vk);
  } else if (vk == kVkSpace || vk == kVkReturn || vk == kVkEscape || vk == kVkBack ||
             vk == kVkTab) {
    text = QChar(vk == kVkReturn ? '\r' : vk);
  }
  if (alt) text.clear();
  Qt::KeyboardModifiers mods;
  if (ctrl) mods |= Qt::ControlModifier;
  if (shift) mods |= Qt::ShiftModifier;
  if (alt) mods |= Qt::AltModifier;
  // QtKeyOf gives a numpad digit the same key code as the main row, so KeypadModifier is what
  // tells them apart.
  if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) {
    mods |= Qt::KeypadModifier;
    text = QChar('0' + (vk - kVkNumpad0));
  }
  // postEvent takes ownership of the event, so it must be allocated on the heap.
  QCoreApplication::postEvent(host, new QKeyEvent(QEvent::KeyPress, QtKeyOf(vk), mods, text));
}

namespace {

// State shared by PressStopKeyAfter, the timer's callback and CancelStopKey. The timer is made on
// first use and then reused, so at most one press is pending.
struct StopKeyPress {
  QTimer* timer = nullptr;
  bool pressed = false;
};

StopKeyPress& TheStopKey() {
  static StopKeyPress s;
  return s;
}

// Runs only from the timer, so s.timer is set here. The key is sent, not posted: it has been
// handled by the time pressed becomes true.
void PressStopKeyNow() {
  StopKeyPress& s = TheStopKey();
  Window* computing = PollingWindow();
  if (!computing) {
    // Nothing computes between two polls: the key waits for the next one.
    s.timer->start(10);
    return;
  }
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  if (!target) target = HostWidget(computing);
  if (!target) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
  QCoreApplication::sendEvent(target, &press);
  s.pressed = true;
}

}  // namespace

void PressStopKeyAfter(double seconds) {
  EnsureQtApp();
  StopKeyPress& s = TheStopKey();
  if (!s.timer) {
    s.timer = new QTimer;
    s.timer->setSingleShot(true);
    s.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(s.timer, &QTimer::timeout, s.timer, &PressStopKeyNow);
  }
  s.pressed = false;
  // The upper bound keeps the millisecond count within a 32-bit int; a negative delay becomes 0.
  const double ms = std::clamp(seconds * 1000.0, 0.0, 2.0e9);
  s.timer->start(static_cast<int>(ms));
}

bool CancelStopKey() {
  StopKeyPress& s = TheStopKey();
  if (s.timer) s.timer->stop();
  const bool pressed = s.pressed;
  s.pressed = false;
  return pressed;
}

void SimulateUserResize(Window* w, int width, int height) {
  QWidget* host = HostWidget(w);
  if (!host) return;
  // The frame grows by what the drawing area lacks (menu bar and borders
  // stay as they are).
  const QSize canvas = w->Host()->GetCanvas()->size();
  // With a host 800 wide, a canvas 780 wide and a request for 600, the host becomes 800 + 600 -
  // 780 = 620 wide.
  host->resize(host->width() + width - canvas.width(), host->height() + height - canvas.height());
}

void SimulateCloseBox(Window* w) {
  QWidget* host = HostWidget(w);
  if (!host) return;
  QCloseEvent close;
  QCoreApplication::sendEvent(host, &close);
}

void PostClick(Window* w, int x, int y) {
  QWidget* canvas = HostWidget(w) ? w->Host()->GetCanvas() : nullptr;
  if (!canvas) return;
  const QPointF local(x, y);
  const QPointF global = canvas->mapToGlobal(local);
  // Queued in this order, the press arrives before the release. The release carries NoButton as
  // its held buttons, since Qt reports the state after the event.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        canvas, new QMouseEvent(type, local, local, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
}

void PostCloseBox(Window* w) {
  if (QWidget* host = HostWidget(w)) QCoreApplication::postEvent(host, new QCloseEvent);
}

// Acts on the innermost active modal widget. Only kButton goes past the switch, where message
// boxes look the button up by its standard role and dialogs by control id.
bool AnswerModal(ModalAnswer how, int id) {
  QWidget* box = QApplication::activeModalWidget();
  if (!box) return false;
  switch (how) {
    case ModalAnswer::kEscape: {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
      QCoreApplication::sendEvent(box, &press);
      return true;
    }
    case ModalAnswer::kCloseBox:
      box->close();
      return true;
    case ModalAnswer::kLetter: {
      QWidget* target = box->focusWidget() ? box->focusWidget() : box;
      // id must be a lower-case letter: 'n' gives Qt::Key_A + 13, which is Qt::Key_N.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (id - 'a'), Qt::NoModifier, QString(QChar(id)));
      QCoreApplication::sendEvent(target, &press);
      return true;
    }
    case ModalAnswer::kButton:
      break;
  }
  if (auto* m = qobject_cast<QMessageBox*>(box)) {
    const QMessageBox::StandardButton b = id == kIdOk       ? QMessageBox::Ok
                                          : id == kIdCancel ? QMessageBox::Cancel
                                          : id == kIdYes    ? QMessageBox::Yes
                                          : id == kIdNo     ? QMessageBox::No
                                                            : QMessageBox::NoButton;
    QAbstractButton* button = m->button(b);
    if (!button) return false;
    button->click();
    return true;
  }
  // DialogHost declares no Q_OBJECT, so qobject_cast cannot be used for it. HostedDialog is null
  // once the host is detached.
  if (auto* h = dynamic_cast<DialogHost*>(box); h && h->HostedDialog()) {
    if (!h->HostedDialog()->GetItem(id)) return false;
    h->HostedDialog()->ClickButton(id);
    return true;
  }
  return false;
}

void AnswerModalAfter(double seconds, ModalAnswer how, int id) {
  EnsureQtApp();
  const double ms = std::clamp(seconds * 1000.0, 0.0, 2.0e9);
  // With qApp as context, the call is dropped if the application object is gone by then.
  QTimer::singleShot(static_cast<int>(ms), qApp, [how, id] { AnswerModal(how, id); });
}

void AnswerNextModal(ModalAnswer how, int id) {
  EnsureQtApp();
  auto* timer = new QTimer;
  auto* tries = new int(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, how, id] {
    // Looks every 10 ms and gives up after 500 looks, about five seconds; AnswerModal then finds
    // no box and returns false.
    if (!QApplication::activeModalWidget() && ++*tries < 500) return;
    timer->stop();
    delete tries;
    timer->deleteLater();
    AnswerModal(how, id);
  });
  timer->start(10);
}

int KeyboardItemOf(Dialog& d) {
  QWidget* host = d.Host();
  if (!host || QApplication::activeWindow() != host) return 0;
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return 0;
  for (const ControlTemplate& c : d.Template().controls) {
    Control* control = d.GetItem(c.id);
    QWidget* w = control ? control->Widget() : nullptr;
    // The focus may lie in a child widget inside the control, so ancestors count as well.
    if (w && (w == focus || w->isAncestorOf(focus))) return c.id;
  }
  return 0;
}

bool ShownAboveItsOwner(Dialog& d, Window& w) {
  QWidget* host = d.Host();
  QWidget* owner = HostWidget(&w);
  if (!host || !owner || !host->isVisible() || !owner->isVisible()) return false;
  // windowHandle is null until a native window exists, so both are checked before the transient
  // parent is compared.
  return host->windowHandle() && owner->windowHandle() &&
         host->windowHandle()->transientParent() == owner->windowHandle();
}

}  // namespace ui
