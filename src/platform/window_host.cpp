// The Qt host of a window: its frame, activation and drops, and the
// canvas that shows the picture and passes on mouse and keys.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QtGui/qguiapplication_platform.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QEventLoop>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/window.h"
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include "core/pathtext.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/draw_qt.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "platform/win_qt.h"
#include "platform/window_impl.h"

namespace ui {
namespace {

unsigned MouseFlagsOf(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  unsigned f = 0;
  if (b & Qt::LeftButton) f |= kMkLButton;
  if (b & Qt::RightButton) f |= kMkRButton;
  if (b & Qt::MiddleButton) f |= kMkMButton;
  if (m & Qt::ShiftModifier) f |= kMkShift;
  if (m & Qt::ControlModifier) f |= kMkControl;
  if (m & Qt::AltModifier) f |= kMkAlt;
  return f;
}

}  // namespace

WindowHost::WindowHost(Window* window, QWidget* parent)
    : QMainWindow(parent, Qt::Window), window_(window), canvas_(new Canvas(this)) {
  WatchWindowMapping();
  setCentralWidget(canvas_);
  canvas_->setFocus();
}

Window* WindowOf(QWidget* w) {
  for (QWidget* top = w ? w->window() : nullptr; top;) {
    if (auto* host = dynamic_cast<WindowHost*>(top)) return host->SystemWindow();
    return nullptr;
  }
  return nullptr;
}

QWidget* HostWidget(Window* w) {
  return w ? w->Host() : nullptr;
}

namespace {
// The window the program asked last to give the keyboard: a second request
// still waiting for a window manager's news must not overtake it.
QPointer<QWidget> g_lastActivated;

#if QT_CONFIG(xcb)
// Asks the window manager, as the toolkit asks, to give window the keyboard
// for the user's input of that server time: a manager that prevents focus
// steals judges by it.
bool AskActivation(xcb_connection_t* c, xcb_window_t window, std::uint32_t userTime) {
  const xcb_atom_t atom = InternAtom(c, "_NET_ACTIVE_WINDOW");
  if (atom == XCB_ATOM_NONE) return false;
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = window;
  e.type = atom;
  e.data.data32[0] = 1;  // from an application
  e.data.data32[1] = userTime;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(c);
  return true;
}

// The window where the server has the keyboard now.
xcb_window_t ServerFocusNow(xcb_connection_t* c) {
  xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const xcb_window_t window = focus ? focus->focus : xcb_window_t{XCB_NONE};
  free(focus);
  return window;
}

// Whether that window is one another program made (where the user or the
// window manager put the keyboard): the server tells, from the ids it gave
// this program.
bool AnotherProgramsWindow(xcb_connection_t* c, xcb_window_t window) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
  if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || window == root) return false;
  return (window & ~setup->resource_id_mask) != setup->resource_id_base;
}

// Asked to activate a window it has not seen mapped (not shown yet, or
// just minimised by the window manager), Qt keeps the request and sends it
// when the window is next mapped, however late: by then the program may
// have asked for another window, which the late request robs of the
// keyboard. So no request reaches Qt for a window that Qt has not read as
// mapped: the map state is followed here from the same news Qt reads, in
// the same order, and a request for an unmapped window waits for its map,
// to go out then only when no other window has been asked for since.
class MapWatch : public QAbstractNativeEventFilter {
 public:
  explicit MapWatch(xcb_connection_t* c) : connection_(c) {}
  static MapWatch* Get() {
    static MapWatch* watch = nullptr;
    if (watch || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return watch;
    if (xcb_connection_t* c = XConnection()) {
      watch = new MapWatch(c);  // lives as long as the program
      qApp->installNativeEventFilter(watch);
    }
    return watch;
  }

  // Whether Qt takes w as mapped, so that it sends a request for it at once.
  bool Mapped(QWidget* w) {
    QWindow* handle = w->windowHandle();
    if (!w->isVisible() || !handle || !handle->isVisible()) return false;
    const auto id = static_cast<xcb_window_t>(w->internalWinId());
    if (!id) return false;
    if (!handle->property(kWatched).toBool()) {
      // Qt takes a hidden window as unmapped at once, before the news.
      handle->setProperty(kWatched, true);
      QObject::connect(handle, &QWindow::visibleChanged, handle, [this, id](bool visible) {
        if (!visible) mapped_[id] = false;
      });
    }
    const auto it = mapped_.find(id);
    if (it != mapped_.end()) return it->second;
    // A window mapped before any news was followed: the server tells.
    return mapped_[id] = ServerHasMapped(id);
  }

  // Sends the request for w now when Qt takes it as mapped, else when it is.
  void Activate(QWidget* w) {
    if (Mapped(w)) {
      waiting_ = nullptr;
      w->activateWindow();
    } else {
      waiting_ = w;
    }
  }

  // A modal dialog just shown, which the toolkit has not asked to be
  // activated: asked here once it is mapped, at the time of the user's
  // input that brought it.
  void ActivateModalAtMap(QWidget* dialog, std::uint32_t userTime) {
    modal_ = dialog;
    modalTime_ = userTime;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    switch (ev->response_type & 0x7f) {
      case XCB_MAP_NOTIFY: {
        const auto* m = static_cast<const xcb_map_notify_event_t*>(message);
        if (m->event != m->window) break;
        mapped_[m->window] = true;
        if (modal_ && modal_->internalWinId() == m->window) {
          QWidget* dialog = modal_;
          modal_ = nullptr;
          // Not where the user has put the keyboard in another program since
          // (a manager may grant any application's request): the manager
          // decides from the user time the dialog was mapped with. Nor again
          // where the manager has given it the keyboard already.
          // Set at the server, at the time of that input, rather than asked
          // of the manager: a click elsewhere that the manager has not yet
          // handled wins over it at the server, where the manager would
          // grant the request after the click.
          const xcb_window_t focus = ServerFocusNow(connection_);
          if (dialog->isVisible() && focus != m->window &&
              !AnotherProgramsWindow(connection_, focus)) {
            g_lastActivated = dialog;
            GiveKeyboardAt(dialog, modalTime_);
          }
        }
        if (waiting_ && waiting_->internalWinId() == m->window) {
          QWidget* w = waiting_;
          waiting_ = nullptr;
          // Asked now, before Qt has read this news, the request waits in Qt
          // only until Qt has, and goes out then: at once, and while the
          // window manager still has the window as this news tells (a late
          // request for a window it has minimised since would be refused).
          if (g_lastActivated == w && w->isVisible()) w->activateWindow();
        }
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        const auto* u = static_cast<const xcb_unmap_notify_event_t*>(message);
        if (u->event == u->window) mapped_[u->window] = false;
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        const auto* d = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (d->event == d->window) mapped_.erase(d->window);
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  static constexpr const char* kWatched = "morvantaMapWatched";

  bool ServerHasMapped(xcb_window_t id) {
    xcb_connection_t* c = connection_;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    free(reply);
    return mapped;
  }

  xcb_connection_t* connection_;
  std::unordered_map<xcb_window_t, bool> mapped_;
  // The window whose request waits for its map.
  QPointer<QWidget> waiting_;
  QPointer<QWidget> modal_;
  std::uint32_t modalTime_ = 0;
};
#endif

#if QT_CONFIG(xcb)
// The toolkit stamps its focus requests (a modal dialog's activation as it
// is shown, the user time a new window is mapped with) with the latest
// server time it has read from any event, and it reads one from every
// property change and pointer crossing: the window manager's own notes on
// a window the program has just mapped, or a box appearing under the
// pointer. A request so stamped is newer than the user's click in another
// program, and a manager that prevents focus steals grants it: the box the
// user did not wait for takes the keys typed there. So the toolkit reads
// the time only from input the user gave the program (keys, buttons,
// motion) and from the manager's grants of the keyboard: the news that
// carry no user's choice reach it with their time cleared, which the
// toolkit takes as no newer time.
class UserTimeKeeper : public QAbstractNativeEventFilter {
 public:
  static void Install() {
    static bool installed = false;
    if (installed || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    xcb_connection_t* c = XConnection();
    if (!c) return;
    installed = true;
    auto* keeper = new UserTimeKeeper;  // lives as long as the program
    const char name[] = "XInputExtension";
    xcb_query_extension_reply_t* xi =
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
    if (xi && xi->present) keeper->xinput_ = xi->major_opcode;
    free(xi);
    keeper->protocols_ = InternAtom(c, "WM_PROTOCOLS");
    keeper->takeFocus_ = InternAtom(c, "WM_TAKE_FOCUS");
    qApp->installNativeEventFilter(keeper);
  }

  // The server time of the user's last key or button given to the program
  // (0 before the first).
  static std::uint32_t LastInput() { return lastInput_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    switch (ev->response_type & 0x7f) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE:
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE:
        lastInput_ = static_cast<xcb_key_press_event_t*>(message)->time;
        break;
      case XCB_FOCUS_IN:
        IgnoreStaleKeyboardOfBlockedWindow(static_cast<xcb_focus_in_event_t*>(message));
        break;
      case XCB_FOCUS_OUT:
        LeaveKeyboardWhereTheUserPutIt(static_cast<xcb_focus_out_event_t*>(message));
        break;
      case XCB_CLIENT_MESSAGE:
        return StaleOfferOfKeyboard(static_cast<const xcb_client_message_event_t*>(message));
      case XCB_PROPERTY_NOTIFY:
        static_cast<xcb_property_notify_event_t*>(message)->time = kNoTime;
        break;
      case XCB_ENTER_NOTIFY:
      case XCB_LEAVE_NOTIFY:
        static_cast<xcb_enter_notify_event_t*>(message)->time = kNoTime;
        break;
      case XCB_GE_GENERIC: {
        // The input extension's crossings: event type at byte 8, time at 12.
        auto* ge = static_cast<xcb_ge_generic_event_t*>(message);
        constexpr std::uint16_t kKeyPress = 2, kButtonRelease = 5, kEnter = 7, kLeave = 8;
        if (xinput_ == 0 || ge->extension != xinput_) break;
        auto* bytes = static_cast<unsigned char*>(message);
        if (ge->event_type == kEnter || ge->event_type == kLeave) {
          std::memcpy(bytes + 12, &kNoTime, sizeof kNoTime);
        } else if (ge->event_type >= kKeyPress && ge->event_type <= kButtonRelease) {
          std::memcpy(&lastInput_, bytes + 12, sizeof lastInput_);
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  // A window that a modal dialog blocks loses the keyboard: the toolkit
  // then asks to activate the dialog, to keep the keyboard in the program.
  // Where the keyboard has gone to another program (the user's click there)
  // that request would take it back: the news goes to the dialog's own
  // window instead, which the toolkit takes as the program's deactivation
  // all the same, and asks nothing for.
  static void LeaveKeyboardWhereTheUserPutIt(xcb_focus_out_event_t* e) {
    QWindow* modal = BlockingModal(e->event, e->detail);
    xcb_connection_t* c = XConnection();
    if (!modal || !AnotherProgramsWindow(c, ServerFocusNow(c))) return;
    e->event = static_cast<xcb_window_t>(modal->winId());
  }
  // A window that a modal dialog blocks gets the keyboard: the toolkit then
  // asks to activate the dialog. Where the keyboard has moved on since (the
  // manager gave it to the dialog, or the user to another program) the news
  // is old and the request would only take the keyboard back: the toolkit
  // is left to the news of the move, as of a pointer's passing.
  static void IgnoreStaleKeyboardOfBlockedWindow(xcb_focus_in_event_t* e) {
    if (!BlockingModal(e->event, e->detail) || ServerFocusNow(XConnection()) == e->event) return;
    e->detail = XCB_NOTIFY_DETAIL_POINTER;
  }
  // The window manager offers a window the keyboard (it has just given it
  // there): for a window that a modal dialog blocks, the toolkit then asks
  // to activate the dialog, at the offer's time. An offer read after the
  // keyboard has moved on (the user's click in another program) is old,
  // and the request would take the keyboard back: it is not passed on.
  bool StaleOfferOfKeyboard(const xcb_client_message_event_t* m) const {
    if (m->format != 32 || m->type != protocols_ || protocols_ == XCB_ATOM_NONE ||
        m->data.data32[0] != takeFocus_ || !BlockingModal(m->window, XCB_NOTIFY_DETAIL_NONLINEAR)) {
      return false;
    }
    return ServerFocusNow(XConnection()) != m->window;
  }
  // The modal window that blocks the program's window id, for news of the
  // keyboard that the toolkit acts on (none for a pointer's passing).
  static QWindow* BlockingModal(xcb_window_t id, std::uint8_t detail) {
    if (detail == XCB_NOTIFY_DETAIL_POINTER || !QGuiApplication::modalWindow()) return nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
      if (w->handle() && w->winId() == id) {
        QWindow* modal = nullptr;
        QGuiApplicationPrivate::instance()->isWindowBlocked(w, &modal);
        return modal && modal->handle() ? modal : nullptr;
      }
    }
    return nullptr;
  }

  static constexpr std::uint32_t kNoTime = 0;
  static inline std::uint32_t lastInput_ = 0;
  std::uint8_t xinput_ = 0;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t takeFocus_ = XCB_ATOM_NONE;
};
#endif

}  // namespace

#if QT_CONFIG(xcb)
std::uint32_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(r);
  return atom;
}
#endif

xcb_connection_t* XConnection() {
#if QT_CONFIG(xcb)
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
#else
  return nullptr;
#endif
}

bool OnX() {
  return XConnection() != nullptr;
}

void WatchWindowMapping() {
#if QT_CONFIG(xcb)
  MapWatch::Get();
  UserTimeKeeper::Install();
#endif
}

void ActivateWindow(QWidget* w, bool raise) {
  if (!w) return;
  g_lastActivated = w;
  if (raise) w->raise();
#if QT_CONFIG(xcb)
  if (MapWatch* watch = MapWatch::Get()) {
    watch->Activate(w);
    return;
  }
#endif
  w->activateWindow();
}

void ActivateForInput(QWidget* w, std::uint64_t userTime) {
  if (!w) return;
#if QT_CONFIG(xcb)
  xcb_connection_t* c = XConnection();
  if (c && userTime != 0 && w->isVisible() && w->internalWinId()) {
    // Asked of the window manager as the toolkit asks, but at the time of
    // the user's input: a manager that prevents focus steals judges by it.
    g_lastActivated = w;
    if (AskActivation(c, static_cast<xcb_window_t>(w->internalWinId()),
                      static_cast<std::uint32_t>(userTime))) {
      return;
    }
  }
#endif
  (void)userTime;
  ActivateWindow(w, false);
}

namespace {
// Ends a modal run once its dialog is hidden, answered or not; a dialog
// minimised with its owner (the window system's own hiding) still runs.
class EndOnHide : public QObject {
 public:
  explicit EndOnHide(QEventLoop* loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide && !e->spontaneous()) loop_->exit();
    return false;
  }

 private:
  QEventLoop* loop_;
};

#if QT_CONFIG(xcb)
// The window manager learns that the dialog is modal from the states it is
// mapped with, which the toolkit merges with those already set.
void MarkModalBeforeMap(xcb_connection_t* c, xcb_window_t window) {
  const xcb_atom_t state = InternAtom(c, "_NET_WM_STATE");
  const xcb_atom_t modal = InternAtom(c, "_NET_WM_STATE_MODAL");
  if (state == XCB_ATOM_NONE || modal == XCB_ATOM_NONE) return;
  xcb_get_property_reply_t* now = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
  bool has = false;
  if (now && now->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(now));
    const auto* end = atoms + xcb_get_property_value_length(now) / 4;
    has = std::find(atoms, end, modal) != end;
  }
  free(now);
  if (!has) {
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &modal);
  }
}
#endif
}  // namespace

int RunModal(QDialog& dialog) {
#if QT_CONFIG(xcb)
  MapWatch* watch = MapWatch::Get();
  if (!watch || dialog.isVisible()) return dialog.exec();
  // The toolkit asks the window manager to activate a modal window as it is
  // mapped, whatever the user has done since the input that brought it, and
  // a manager may grant any application's request: the dialog would take
  // the keys the user has begun to type into another program. So the dialog
  // is modal to every widget check, but its window is shown as a plain one,
  // which the toolkit does not activate, and made modal before any input is
  // read; its activation is asked at its map only where the keyboard is
  // still the program's (MapWatch).
  const QPointer<QDialog> d(&dialog);
  const Qt::WindowModality asked = dialog.windowModality();
  const Qt::WindowModality modality = asked == Qt::NonModal ? Qt::ApplicationModal : asked;
  dialog.setWindowModality(modality);
  MarkModalBeforeMap(XConnection(), static_cast<xcb_window_t>(dialog.winId()));
  QWindow* handle = dialog.windowHandle();
  if (!handle) return dialog.exec();
  const bool deleteOnClose = dialog.testAttribute(Qt::WA_DeleteOnClose);
  dialog.setAttribute(Qt::WA_DeleteOnClose, false);
  dialog.setResult(0);
  handle->setModality(Qt::NonModal);
  QEventLoop loop;
  EndOnHide ender(&loop);
  dialog.installEventFilter(&ender);
  const QMetaObject::Connection gone =
      QObject::connect(&dialog, &QObject::destroyed, &loop, [&loop] { loop.exit(); });
  watch->ActivateModalAtMap(&dialog, UserTimeKeeper::LastInput());
  dialog.show();
  if (dialog.isVisible() && dialog.windowHandle() == handle) {
    handle->setModality(modality);
    QGuiApplicationPrivate::showModalWindow(handle);
    loop.exec(QEventLoop::DialogExec);
  }
  if (!d) return QDialog::Rejected;
  QObject::disconnect(gone);
  d->removeEventFilter(&ender);
  // Left shown only when the program quits: hidden first, so that it blocks
  // nothing once it is no longer modal.
  if (d->isVisible()) d->hide();
  d->setWindowModality(asked);
  const int result = d->result();
  if (deleteOnClose) delete d.data();
  return result;
#else
  return dialog.exec();
#endif
}

void KeyboardStayedIn(QWidget* w) {
  if (!w) return;
#if QT_CONFIG(xcb)
  if (xcb_connection_t* c = XConnection()) {
    g_lastActivated = w;
    QWindow* handle = w->windowHandle();
    if (handle && w->isVisible() && w->internalWinId() &&
        ServerFocusNow(c) == static_cast<xcb_window_t>(w->internalWinId()) &&
        !QGuiApplicationPrivate::instance()->isWindowBlocked(handle)) {
      QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
          handle, Qt::ActiveWindowFocusReason);
    }
    return;
  }
#endif
  ActivateWindow(w, false);
}

bool IsLastActivated(const QWidget* w) {
  return w && g_lastActivated == w;
}

void ShowUnminimized(QWidget* w) {
  // A minimised window comes back in the state it had (maximised or normal);
  // a window not shown yet keeps the state its placement gave it.
  if (w->isVisible() && w->isMinimized()) {
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    // An activation asked for before the window manager has restored the
    // window is lost: ask again once it is back, unless another window has
    // been asked for since (the news can come late, or not at all when it
    // tells a state Qt already has).
    if (QWindow* handle = w->windowHandle()) {
      auto once = std::make_shared<QMetaObject::Connection>();
      *once = QObject::connect(handle, &QWindow::windowStateChanged, w,
                               [w, once](Qt::WindowState state) {
                                 if (state == Qt::WindowMinimized) return;
                                 QObject::disconnect(*once);
                                 if (g_lastActivated == w) ActivateWindow(w, true);
                               });
    }
  }
  w->show();
}

QWidget* BoxOwnerWidget(Window* w) {
  for (; w; w = w->Owner())
    if (QWidget* host = w->Host(); host && host->isVisible()) return host;
  QWidget* active = QApplication::activeWindow();
  return active && active->isVisible() ? active : nullptr;
}

std::uint32_t WindowHost::BackgroundColor() const {
  return window_ ? window_->impl_->background : kWhite;
}

void WindowHost::closeEvent(QCloseEvent* e) {
  e->ignore();
  // The system's close runs as the command of a close box, not inside Qt's
  // close.
  QPointer<WindowHost> self(this);
  PostCommand([self] {
    if (self && self->window_ && !BlockedByModal(self)) self->window_->EvClose();
  });
}

void WindowHost::SetNormalRect(const QRect& r) {
  previousNormal_ = normal_;
  normal_ = r;
}

void WindowHost::NoteNormalRect() {
  if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) return;
  const QRect now(pos(), size());
  if (now != normal_) SetNormalRect(now);
}

void WindowHost::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange &&
      (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) &&
      normal_ == QRect(pos(), size()) && previousNormal_.isValid()) {
    // The window manager moved the window before it told the new state.
    normal_ = previousNormal_;
  }
  if (!window_) return;
  if (e->type() == QEvent::ActivationChange) {
    window_->EvActivate(isActiveWindow());
  } else if (e->type() == QEvent::WindowStateChange && isMinimized()) {
    window_->EvSize(kSizeMinimized, Size{0, 0});
  } else if (e->type() == QEvent::WindowStateChange &&
             (static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized)) {
    // Back from the task bar at the same size: no resize tells the window,
    // which laid itself out for a size of 0 when it was minimised.
    window_->EvSize(isMaximized() ? kSizeMaximized : kSizeRestored,
                    Size{canvas_->width(), canvas_->height()});
  }
}

void WindowHost::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  canvas_->PaintNewlyOnScreen();
  NoteNormalRect();
  if (window_) window_->EvMove(Point{x(), y()});
}

void WindowHost::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  NoteNormalRect();
  // A size neither the program's placement nor the one it replaced (which
  // the window system may report once more before it applies the new one)
  // is the user's: the placement no longer describes the window.
  if (window_) {
    Window::Impl& impl = *window_->impl_;
    if (impl.placedSize.isValid() && size() != impl.placedSize && size() != impl.placedFrom &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
      impl.placedSize = QSize();
  }
}

void WindowHost::timerEvent(QTimerEvent* e) {
  // Ticks that fall inside a key poll are dropped: they recur anyway.
  if (!window_ || InKeyPoll()) return;
  const auto& m = window_->impl_->timerOfQt;
  const auto it = m.find(e->timerId());
  if (it != m.end()) window_->EvTimer(it->second);
}

void WindowHost::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls())
    for (const QUrl& url : e->mimeData()->urls())
      if (url.isLocalFile()) {
        e->acceptProposedAction();
        return;
      }
}

void WindowHost::dropEvent(QDropEvent* e) {
  e->acceptProposedAction();
  if (window_) DeliverDroppedUrls(window_, e->mimeData()->urls());
}

namespace {

// A dropped file's path with its name's own bytes. A file manager writes a
// byte of a name that is no UTF-8 as %XX, which the URL's local file name
// would give as U+FFFD: another file's name.
std::string DroppedPath(const QUrl& url) {
  if (!url.host().isEmpty()) return FromQPath(url.toLocalFile());
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return PathFromUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

void DeliverDroppedUrls(Window* w, const QList<QUrl>& urls) {
  std::vector<std::string> paths;
  for (const QUrl& url : urls)
    if (url.isLocalFile()) paths.push_back(DroppedPath(url));
  if (paths.empty()) return;
  QPointer<WindowHost> host = w->Host();
  // Opening files may show boxes: not inside the drop itself.
  PostCommand([host, paths] {
    if (Window* win = host ? host->SystemWindow() : nullptr) win->EvDropFiles(paths);
  });
}

bool Canvas::event(QEvent* e) {
  Window* w = host_->SystemWindow();
  if (!w) return QWidget::event(e);
  switch (e->type()) {
    case QEvent::Paint: {
      // Only the exposed part is copied, and of it only what lies on a
      // screen: a window grown far past the screen would otherwise have its
      // whole screen copy written (and its pages faulted in) at every paint.
      // The rest is painted when it comes onto a screen.
      QRegion todo = static_cast<QPaintEvent*>(e)->region() & rect();
      QPainter p(this);
      if (QBackingStore* store = backingStore();
          store && p.paintEngine() && p.paintEngine()->paintDevice() == store->paintDevice()) {
        const QRegion seen = todo & OnScreen();
        offScreen_ -= seen;
        offScreen_ += todo - seen;
        todo = seen;
      }
      if (todo.isEmpty()) return true;
      p.setCompositionMode(QPainter::CompositionMode_Source);
      Bitmap* layer = w->Layer();
      const QColor bg = ToQColor(host_->BackgroundColor());
      const QImage* img = layer && !layer->IsNull() ? &ImageOf(*layer) : nullptr;
      for (const QRect& r : todo) {
        const QRect drawn = img ? r & img->rect() : QRect();
        if (!drawn.isEmpty()) p.drawImage(drawn.topLeft(), *img, drawn);
        // What the layer does not cover yet (it follows the size at its next paint).
        QRegion rest(r);
        rest -= drawn;
        for (const QRect& f : rest) p.fillRect(f, bg);
      }
      return true;
    }
    case QEvent::Resize: {
      if (!w->IsCreated()) return true;
      w->Invalidate(true);
      const QSize before = host_->size();
      w->EvSize(host_->isMaximized() ? kSizeMaximized : kSizeRestored, Size{width(), height()});
      // A window that resized itself while being resized: lay it out again
      // once this resize is over, so the drawing area follows.
      if (host_->size() != before) {
        QPointer<WindowHost> host = host_;
        QMetaObject::invokeMethod(
            host_,
            [host] {
              if (host && host->layout()) {
                host->layout()->invalidate();
                host->layout()->activate();
              }
            },
            Qt::QueuedConnection);
      }
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint q = me->position().toPoint();
      const Point pt{q.x(), q.y()};
      const unsigned flags = MouseFlagsOf(me->buttons(), me->modifiers());
      const bool left = me->button() == Qt::LeftButton;
      const bool right = me->button() == Qt::RightButton;
      if (e->type() == QEvent::MouseMove) {
        w->EvMouseMove(flags, pt);
      } else if (e->type() == QEvent::MouseButtonPress) {
        setFocus();
        if (left) w->EvLButtonDown(flags, pt);
        if (right) w->EvRButtonDown(flags, pt);
      } else if (e->type() == QEvent::MouseButtonRelease) {
        if (left) w->EvLButtonUp(flags, pt);
        if (right) w->EvRButtonUp(flags, pt);
      } else if (left) {
        w->EvLButtonDblClk(flags, pt);
      } else if (right) {
        w->EvRButtonDown(flags, pt);
      }
      return true;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      const QPoint q = we->position().toPoint();
      w->EvMouseWheel(MouseFlagsOf(we->buttons(), we->modifiers()), we->angleDelta().y(),
                      Point{q.x(), q.y()});
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      const int vk = VirtualKeyFromQt(ke->key(), ke->modifiers() & Qt::KeypadModifier);
      unsigned flags = MouseFlagsOf(Qt::NoButton, ke->modifiers());
      if (e->type() == QEvent::KeyRelease) {
        if (vk) w->EvKeyUp(vk, flags);
        return true;
      }
      if (vk) w->EvKeyDown(vk, flags);
      // The host may be gone if the key closed the window.
      if (host_->SystemWindow() != w) return true;
      for (char c : FromQString(ke->text())) w->EvChar(static_cast<unsigned char>(c));
      return true;
    }
    default:
      return QWidget::event(e);
  }
}

}  // namespace ui
