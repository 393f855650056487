#pragma once
// Private to the platform: the Qt hosts behind windows and dialogs, and the
// state of the key poll. Only files of src/platform/ include it.
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

class QAbstractButton;
class QKeyEvent;
struct xcb_connection_t;

namespace ui {

// Makes the Qt application when the program has none yet (tests).
void EnsureQtApp();

// Key poll state: while a poll pumps events, input is held back and key
// presses aimed at the polling window are queued for it.
bool InKeyPoll();
// The window whose key poll runs innermost now; null outside a poll.
Window* PollingWindow();
void InstallInputFilter();
void ForgetPolledKeys(Window* w);
// The queue of work that waits for its moment, and its rule: handback.cpp.
// Paints: whenever no key poll runs.
void RunAfterPoll(std::function<void()> fn);
// Called when the outermost key poll returns.
void KeyPollEnded();
// A piece of input held back by a poll, to hand on in its turn once ready()
// holds; returns its place in the queue. owner is the window it was typed
// into (a dialog opened by another window's input does not take it).
std::uint64_t PostHeldInput(std::function<void()> deliver, std::function<bool()> ready,
                            QObject* owner);
// A key that reached a modal dialog after its answer: it goes to what the
// answer brings (a dialog that comes next, else owner's window), once the
// dialog's own modal run has returned (ModalRunEnded).
std::uint64_t PostKeyAfterAnswer(std::function<void()> deliver, std::function<bool()> ready,
                                 QObject* owner, QObject* dialog);
void ModalRunEnded(QObject* dialog);
// Something happened that may let held input go (a window shown, hidden or
// activated, a click's sequence over): the queue looks again.
void WakeHeldInput();
// The input the window system has sent and the toolkit has read but not
// yet handed on, handed on now (no timer, no held piece runs meanwhile).
void TakeInputOfAnswer();
// A key handed back to the window system is on its way back: input after
// it waits until it has come (false).
void KeyInFlight(bool inFlight);
// Whether held input that may go now, or will once its moment comes, is
// still queued: input the user gives now goes after it.
bool HeldInputGoesFirst();
// The stalls of a loaded machine, for tests (SetStallForTests): after a
// press is handed back, after a modal run returns.
void StallAfterPressForTests(bool press);
void StallAfterAnswerForTests();
// Runs a modal dialog: every modal run of the program goes through here, so
// that a key typed after its answer finds what comes next.
int ExecModal(QDialog& dialog);
// A modal dialog run by ExecModal is answered and about to go: the window
// system's keyboard moves to the window it stands over first.
void AnsweredModalGoes(QDialog& dialog);
// Under X: the server's keyboard goes to that window (shown and not
// minimised) at the server time of the user's input the request answers,
// none without one; the server refuses it where the keyboard has moved
// since. Whether the server has the keyboard in one of the windows given,
// whatever Qt believes.
void GiveKeyboardAt(QWidget* window, std::uint64_t userTime);
// The keyboard handed back after an answer given at answerTime: a change
// of the keyboard in the answer's own millisecond wins over it.
void HandKeyboardBack(QWidget* window, std::uint64_t answerTime);
bool ServerFocusIn(std::initializer_list<QWidget*> windows);
bool ServerFocusIn(QWidget* window, QWidget* orIn = nullptr);
// Whether the program talks to an X server.
bool OnX();
// The server time of the last input a modal dialog run by ExecModal took:
// its answer, once answered (0 when none came from the window system).
std::uint64_t AnswerTime(const QWidget& dialog);
// Whether the piece at that place is still the newest work queued but for
// paints.
bool IsNewestWork(std::uint64_t seq);
// A command that input triggers (a menu item, a shortcut, a close box, a
// drop): run right after the piece of input being handed on, else queued
// as a piece of its own.
void PostCommand(std::function<void()> fn);
// A window's menu command, to post: it runs as long as the window is still
// there and no modal dialog opened since blocks it (the window system gives
// a blocked window no input).
std::function<void()> MenuCommand(Window* w, int command);
// Whether a modal dialog or box that is not w's own blocks w's window.
bool BlockedByModal(const QWidget* w);

// The Qt side of a control, shared by dialogs and windows.
struct ControlEvents {
  std::function<void(int id)> command;  // button clicks
  std::function<void(int id, int code)> notify;
  std::function<void(int id, int code, int pos)> scroll;
};
// Radio buttons between two GROUP marks form one exclusive group.
class RadioGrouper;
std::unique_ptr<Control> MakeControl(QWidget* parent, const ControlTemplate& t, const QRect& r,
                                     const ControlEvents& events, RadioGrouper& groups);
class RadioGrouper {
 public:
  explicit RadioGrouper(QObject* owner) : owner_(owner) {}
  void Add(const ControlTemplate& t, QWidget* w);

 private:
  QObject* owner_;
  class QButtonGroup* current_ = nullptr;
  bool lastWasRadio_ = false;
};

QString MnemonicFreeText(const QString& text);

// An icon of the resources (icons/<name>.png or .ico); false when none.
bool LoadEmbeddedPixmap(std::string_view name, QPixmap& out);

class Canvas;

class WindowHost : public QMainWindow {
 public:
  WindowHost(Window* window, QWidget* parent);
  Window* SystemWindow() const { return window_; }
  void Detach() { window_ = nullptr; }
  Canvas* GetCanvas() const { return canvas_; }
  std::uint32_t BackgroundColor() const;
  // The frame rectangle (position of the frame, size of the window) the
  // window has in the normal state, kept by the platform itself: Qt's normal
  // geometry is a client rectangle once shown and a frame one before.
  QRect NormalRect() const { return normal_; }
  void SetNormalRect(const QRect& r);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void NoteNormalRect();

  Window* window_;
  Canvas* canvas_;
  QRect normal_;
  QRect previousNormal_;
};

class DialogHost : public QDialog {
 public:
  DialogHost(Dialog* dialog, QWidget* parent);
  void Detach() { dialog_ = nullptr; }
  Dialog* HostedDialog() const { return dialog_; }
  void reject() override;  // Escape and the close box: command 2
  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Dialog* dialog_;
};

// A letter typed alone while no text field has the focus, or with Alt
// anywhere in the dialog (no Ctrl or Meta), presses at once the button under
// root that underlines it, as dialogs do on the desktop; with firstLetter, a
// button without an underlined letter answers to its first one. True when a
// button was pressed. MnemonicButton is the button it would press.
QAbstractButton* MnemonicButton(QWidget* root, const QKeyEvent& key, bool firstLetter);
bool PressMnemonic(QWidget* root, const QKeyEvent& key, bool firstLetter);

// Hands the local files among urls to w's EvDropFiles once the drop is over.
void DeliverDroppedUrls(Window* w, const QList<QUrl>& urls);

// Whether w is a window that has not been deleted.
bool IsLiveWindow(const Window* w);

// The system window behind a Qt widget (null when none).
Window* WindowOf(QWidget* w);
QWidget* HostWidget(Window* w);
// The widget a modal box of w belongs to: the nearest window up w's owner
// chain that the user can see, else the active window. A box that belongs
// to a hidden window could be minimised with no way back, while every
// window ignores input.
QWidget* BoxOwnerWidget(Window* w);
// Shows a top-level widget, restoring it when it is minimised.
void ShowUnminimized(QWidget* w);
// Every request of the program to give a window the keyboard (raised first
// when raise) goes through here: w becomes the window last asked for, and
// the request waits, when w is not on the screen yet, until it is.
void ActivateWindow(QWidget* w, bool raise);
// The window is asked to take the keyboard for input the user has given
// (the server time of that input): under X through the window manager,
// which may refuse it.
void ActivateForInput(QWidget* w, std::uint64_t userTime);
// Runs dialog modal as QDialog::exec does; under X the toolkit asks the
// window manager for no activation of it, and the program gives it the
// keyboard at its map only while the keyboard is the program's.
int RunModal(QDialog& dialog);
// The server has the keyboard in w by the program's own request, which the
// toolkit may never hear of (it read the news while a box blocked w): the
// toolkit is told, and the window manager asked nothing, since a manager
// may grant a request read after the user's click elsewhere.
void KeyboardStayedIn(QWidget* w);
// Whether w is the window the program last asked to take the keyboard.
bool IsLastActivated(const QWidget* w);
// Starts following which windows are on the screen; made before a window is
// first shown, so that none is missed.
void WatchWindowMapping();
// The connection to the X server when the program runs on X, else null:
// other platforms may answer for X too (offscreen) with no connection.
xcb_connection_t* XConnection();
// The X atom of that name on c (XCB_ATOM_NONE, 0, where the server gives none).
std::uint32_t InternAtom(xcb_connection_t* c, const char* name);

}  // namespace ui
