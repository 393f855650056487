#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include "platform/text.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

MessageBoxHook g_hook;

// Room the title bar takes besides its text: the window icon, the close
// and other buttons, and the frame's padding.
constexpr int kTitleBarExtra = 140;

// The box is made at least as wide as its caption in the title bar: a short
// text ("EMF saved") under a longer caption would otherwise cut the caption.
void FitCaption(QMessageBox& box) {
  QFont font = box.font();
  font.setBold(true);  // title bars often use a bold face
  const int wanted = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarExtra;
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// A letter typed alone presses the button it underlines ("n" answers no), as
// in the program's own dialogs, or the button it begins when that button
// underlines none.
class MnemonicKeys : public QObject {
 public:
  explicit MnemonicKeys(QMessageBox& box) : QObject(&box), box_(box) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        PressMnemonic(&box_, *static_cast<QKeyEvent*>(event), true))
      return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  QMessageBox& box_;
};

// Qt counts the box as having the keyboard as soon as the window manager
// offers it, even when the server never moves the keyboard there; and it
// takes the destruction of the window it counts as focused for a loss of the
// keyboard, deactivating the program shortly after unless the server reports
// a window gaining it, which never comes when the keyboard never left the
// window it goes back to. So a closed box lives on, hidden, until Qt has
// given the keyboard to another window of ours.
void DeleteOnceFocusMovedOn(QMessageBox* box) {
  QWindow* handle = box->windowHandle();
  QWindow* focus = QGuiApplication::focusWindow();
  if (!handle || (focus && focus != handle)) {
    delete box;
    return;
  }
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, box,
                           [box, handle, once](QWindow* now) {
                             if (!now || now == handle) return;
                             QObject::disconnect(*once);
                             box->deleteLater();
                           });
}

// After the box, when Qt drops the keyboard to no window of ours while the
// server still has it in the window it went back to (see
// DeleteOnceFocusMovedOn), the window is activated again. A user's choice of
// another window is never undone: the server would have moved the keyboard.
// It ends by events only: the keyboard seen in another window, the window
// gone, the next box, or its few returns spent.
class KeyboardHold : public QObject {
 public:
  KeyboardHold(QWidget* window, QWidget* field) : QObject(qApp), window_(window), field_(field) {
    delete current_;
    current_ = this;
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyboardHold::Changed);
  }
  ~KeyboardHold() override {
    if (current_ == this) current_ = nullptr;
  }
  // A new box asks its own question: the hold of the last one is over.
  static void End() { delete current_; }

 private:
  static constexpr int kMaxReturns = 3;
  static inline KeyboardHold* current_ = nullptr;
  void Changed(QWindow* now) {
    if (!window_ || !window_->isVisible()) return deleteLater();
    if (now) {
      // The keyboard is in a window of ours: the hold is over once it is
      // another one than this.
      if (now != window_->windowHandle()) deleteLater();
      return;
    }
    if (!ServerFocusIn(window_)) return deleteLater();
    KeyboardStayedIn(window_);
    if (field_ && field_->window() == window_) field_->setFocus(Qt::OtherFocusReason);
    if (++returns_ >= kMaxReturns) deleteLater();
  }
  QPointer<QWidget> window_;
  QPointer<QWidget> field_;
  int returns_ = 0;
};

}  // namespace

// Under X the keyboard goes to that window at once. Left to the window
// manager, there is a moment after the box goes when no window of ours has
// it, and Qt deactivates the program when that moment runs long, as on a
// loaded machine. The request carries the server time of the user's input it
// answers: the server refuses it where the user has put the keyboard
// elsewhere since (a click in another program), so it never takes the
// keyboard back from there; without such a time there is no request.
void GiveKeyboardAt(QWidget* window, std::uint64_t userTime) {
#if QT_CONFIG(xcb)
  xcb_connection_t* c = XConnection();
  if (!c || userTime == 0 || !window->isVisible() || window->isMinimized()) return;
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()),
                      static_cast<xcb_timestamp_t>(userTime));
  xcb_flush(c);
#else
  (void)window;
  (void)userTime;
#endif
}

// The server takes a request stamped with the very time of the last change
// of the keyboard: it cannot tell which came first, and a user's click in
// another program in the millisecond of the answer (keys and click sent at
// once) would lose to the hand-back. So the hand-back is stamped a
// millisecond before the answer: after the box got the keyboard, but for an
// answer in that same millisecond, which the manager's own hand-back as the
// box goes serves.
void HandKeyboardBack(QWidget* window, std::uint64_t answerTime) {
  GiveKeyboardAt(window, answerTime > 1 ? answerTime - 1 : 0);
}

// Whether the server has the keyboard in one of those windows, whatever Qt
// believes.
bool ServerFocusIn(std::initializer_list<QWidget*> windows) {
#if QT_CONFIG(xcb)
  xcb_connection_t* c = XConnection();
  if (!c) return false;
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  bool in = false;
  for (QWidget* w : windows)
    in = in || (reply && w && w->internalWinId() &&
                reply->focus == static_cast<xcb_window_t>(w->internalWinId()));
  free(reply);
  return in;
#else
  (void)windows;
  return false;
#endif
}

bool ServerFocusIn(QWidget* window, QWidget* orIn) {
  return ServerFocusIn({window, orIn});
}

void SetMessageBoxHook(MessageBoxHook hook) {
  g_hook = std::move(hook);
}

int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned flags) {
  if (g_hook) return g_hook(std::string(text), std::string(caption), flags);
  EnsureQtApp();
  InstallInputFilter();
  // Made on the heap: see DeleteOnceFocusMovedOn.
  const QPointer<QMessageBox> made = new QMessageBox(BoxOwnerWidget(owner));
  QMessageBox& box = *made;
  box.setWindowTitle(ToQDisplay(caption));
  box.setText(ToQDisplay(text));
  box.setTextFormat(Qt::PlainText);
  switch (flags & 0xF0) {
    case kMbIconStop:
      box.setIcon(QMessageBox::Critical);
      break;
    case kMbIconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case kMbIconExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case kMbIconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int id;
  };
  std::vector<Choice> choices;
  int escapeId = kIdOk;
  switch (flags & 0xF) {
    case kMbOkCancel:
      choices = {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
      escapeId = kIdCancel;
      break;
    case kMbYesNoCancel:
      choices = {
          {QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
      escapeId = kIdCancel;
      break;
    case kMbYesNo:
      choices = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
      escapeId = kIdNo;
      break;
    default:
      choices = {{QMessageBox::Ok, kIdOk}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  box.setDefaultButton(choices.front().button);
  for (const Choice& c : choices)
    if (c.id == escapeId) box.setEscapeButton(c.button);
  // Task-modal: no window of the program takes input while it is open.
  box.setWindowModality(Qt::ApplicationModal);
  FitCaption(box);
  auto* keys = new MnemonicKeys(box);
  box.installEventFilter(keys);
  for (QAbstractButton* b : box.buttons()) b->installEventFilter(keys);
  // The keyboard goes back where it was when the box came: a modeless
  // dialog's field whose text the box complained of, not the box's owner.
  const QPointer<QWidget> hadWindow = QApplication::activeWindow();
  const QPointer<QWidget> hadFocus = QApplication::focusWidget();
  // For the window manager the box stands over that window too: when a
  // modal box goes, the manager gives the keyboard to the window the box was
  // transient for, and would give it to the owner late, after and against
  // the activation below.
  if (hadWindow && hadWindow->isVisible() && hadWindow != box.parentWidget()) {
    box.winId();
    if (QWindow* handle = box.windowHandle()) handle->setTransientParent(hadWindow->windowHandle());
  }
  QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&box] { AnsweredModalGoes(box); });
  KeyboardHold::End();
  // The run's result names the button (the escape button for the close
  // box): the box's clicked button is cleared by the news of its window
  // coming back from minimised, which the window manager may send after the
  // answer.
  const int result = ExecModal(box);
  // The keyboard goes back to the window that had it only where the server
  // still has it in the box or in the window the box stood over: the user
  // may have put it elsewhere since the answer, in another program too.
  if (hadWindow && hadWindow->isVisible() &&
      (!OnX() ||
       ServerFocusIn({made.data(), hadWindow.data(), made ? made->parentWidget() : nullptr}))) {
    HandKeyboardBack(hadWindow, made ? AnswerTime(*made) : 0);
    // Qt learns of a keyboard that stayed in the window only by asking.
    if (QApplication::activeWindow() != hadWindow) KeyboardStayedIn(hadWindow);
    if (hadFocus && hadFocus->window() == hadWindow) hadFocus->setFocus(Qt::OtherFocusReason);
    new KeyboardHold(hadWindow, hadFocus);
  }
  if (!made) return escapeId;  // gone with its owner
  int answer = escapeId;
  for (const Choice& c : choices)
    if (result == c.button) answer = c.id;
  DeleteOnceFocusMovedOn(made);
  return answer;
}

}  // namespace ui
