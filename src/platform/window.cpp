#include "platform/window.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/draw_qt.h"
#include "platform/keys.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/win_qt.h"
#include "resources/embedded.h"

namespace ui {
namespace {

std::set<const Window*> g_live;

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

// Qt hides "[*]" in window titles; doubling it shows it as typed.
QString TitleText(std::string_view caption) {
  QString t = ToQString(caption);
  t.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return t;
}

}  // namespace

class Canvas : public QWidget {
 public:
  explicit Canvas(WindowHost* host) : QWidget(host), host_(host) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // After a move: paints what has come onto a screen since it was left out.
  void PaintNewlyOnScreen() {
    if (offScreen_.isEmpty()) return;
    const QRegion now = offScreen_ & OnScreen();
    if (!now.isEmpty()) update(now);
  }

 protected:
  bool event(QEvent* e) override;

 private:
  // The part of the canvas on some screen.
  QRegion OnScreen() const {
    QRegion on;
    for (const QScreen* s : QGuiApplication::screens())
      on += QRect(mapFromGlobal(s->geometry().topLeft()), s->geometry().size());
    return on & rect();
  }

  WindowHost* host_;
  QRegion offScreen_;  // left out of the screen copy while off every screen
};

struct Window::Impl {
  Window* owner = nullptr;
  std::vector<Window*> owned;
  std::string caption;
  QPointer<WindowHost> host;
  bool created = false;
  bool autoDelete = true;
  bool destroyed = false;

  // Off-screen layer and the deferred system paint.
  std::unique_ptr<Bitmap> layer;
  bool dirty = false;
  bool eraseAll = false;
  bool paintQueued = false;
  bool painting = false;
  Color background = kWhite;

  std::map<int, int> timerOfQt;  // Qt timer id -> our id
  std::map<int, int> qtOfTimer;

  struct ItemState {
    bool enabled = true;
    bool checked = false;
  };
  std::map<int, ItemState> items;
  std::multimap<int, QAction*> actions;
  std::vector<Accelerator> accelerators;

  std::map<int, std::unique_ptr<Control>> controls;
  std::unique_ptr<RadioGrouper> radios;
  std::vector<Dialog*> dialogs;
};

bool IsLiveWindow(const Window* w) {
  return g_live.count(w) != 0;
}

std::vector<Window*> Window::Unowned() {
  std::vector<Window*> out;
  for (const Window* w : g_live)
    if (!w->impl_->owner) out.push_back(const_cast<Window*>(w));
  return out;
}

void Window::AttachDialog(Dialog* d) {
  if (std::find(impl_->dialogs.begin(), impl_->dialogs.end(), d) == impl_->dialogs.end())
    impl_->dialogs.push_back(d);
}

const std::vector<Dialog*>& Window::Dialogs() const {
  return impl_->dialogs;
}

void Window::DetachDialog(Dialog* d) {
  auto& v = impl_->dialogs;
  v.erase(std::remove(v.begin(), v.end(), d), v.end());
}

// ---- host ----

WindowHost::WindowHost(Window* window, QWidget* parent)
    : QMainWindow(parent, Qt::Window), window_(window), canvas_(new Canvas(this)) {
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
}  // namespace

// Asked to give the keyboard to a window not on the screen yet (not mapped,
// or minimised), the window system keeps the request until that window is
// next mapped, however late, and sends it then. Such windows are watched:
// when one comes on the screen after another window was asked for, the
// keyboard goes back to that other window.
class StaleActivationGuard : public QObject {
 public:
  using QObject::QObject;
  void Watch(QWindow* handle) { handle->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* handle = qobject_cast<QWindow*>(watched);
    if (e->type() != QEvent::Expose || !handle || !handle->isExposed()) return false;
    handle->removeEventFilter(this);
    QWidget* last = g_lastActivated;
    if (last && last->windowHandle() != handle && last->isVisible() && last->windowHandle() &&
        last->windowHandle()->isExposed())
      last->activateWindow();
    return false;
  }
};

void NoteActivation(QWidget* w) {
  g_lastActivated = w;
  static QPointer<StaleActivationGuard> guard;
  if (!guard) guard = new StaleActivationGuard(qApp);
  if (QWindow* handle = w->windowHandle(); handle && !handle->isExposed()) guard->Watch(handle);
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
                                 if (g_lastActivated != w) return;
                                 w->raise();
                                 w->activateWindow();
                               });
    }
  }
  w->show();
  NoteActivation(w);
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
  // The system's close runs from the message loop, not inside Qt's close.
  QPointer<WindowHost> self(this);
  PostTask([self] {
    if (self && self->window_) self->window_->EvClose();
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

void DeliverDroppedUrls(Window* w, const QList<QUrl>& urls) {
  std::vector<std::string> paths;
  for (const QUrl& url : urls)
    if (url.isLocalFile()) paths.push_back(FromQString(url.toLocalFile()));
  if (paths.empty()) return;
  QPointer<WindowHost> host = w->Host();
  // Opening files may show boxes: not inside the drop itself.
  PostTask([host, paths] {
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

// ---- window ----

Window::Window(Window* owner, std::string_view caption) : impl_(std::make_unique<Impl>()) {
  EnsureQtApp();
  InstallInputFilter();
  g_live.insert(this);
  impl_->owner = owner;
  impl_->caption = std::string(caption);
  if (owner) owner->impl_->owned.push_back(this);
  QWidget* parentHost = owner ? owner->Host() : nullptr;
  impl_->host = new WindowHost(this, parentHost);
  impl_->host->setWindowTitle(TitleText(caption));
  impl_->radios = std::make_unique<RadioGrouper>(impl_->host->GetCanvas());
}

Window::~Window() {
  g_live.erase(this);
  ForgetPolledKeys(this);
  // Owned windows go with their owner.
  while (!impl_->owned.empty()) {
    Window* child = impl_->owned.back();
    impl_->owned.pop_back();
    child->impl_->owner = nullptr;
    if (child->impl_->created) child->Destroy();
    delete child;
  }
  if (impl_->owner) {
    auto& v = impl_->owner->impl_->owned;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  impl_->controls.clear();
  for (Dialog* d : std::vector<Dialog*>(impl_->dialogs))
    if (d->IsCreated()) d->Destroy();
  if (impl_->host) {
    impl_->host->Detach();
    impl_->host->hide();
    impl_->host->deleteLater();
  }
  if (Application* app = Application::Instance(); app && app->MainWindow() == this)
    app->SetMainWindow(nullptr);
}

const MessageMapBase& Window::Map() {
  static const MessageMap<Window> map(&EmptyMessageMap(), {{kCmExit, &Window::CmExit}});
  return map;
}

bool Window::Create() {
  if (impl_->created || !impl_->host) return false;
  impl_->created = true;
  const QSize s = impl_->host->GetCanvas()->size();
  impl_->layer =
      std::make_unique<Bitmap>(std::max(1, s.width()), std::max(1, s.height()), impl_->background);
  SetupWindow();
  Invalidate(true);
  return true;
}

bool Window::IsCreated() const {
  return impl_->created && impl_->host;
}
Window* Window::Owner() const {
  return impl_->owner;
}
const std::vector<Window*>& Window::OwnedWindows() const {
  return impl_->owned;
}
void Window::SetAutoDelete(bool on) {
  impl_->autoDelete = on;
}
WindowHost* Window::Host() const {
  return impl_->host;
}

void Window::SetCaption(std::string_view caption) {
  impl_->caption = std::string(caption);
  if (impl_->host) impl_->host->setWindowTitle(TitleText(caption));
}

std::string Window::GetCaption() const {
  return impl_->caption;
}

Placement Window::GetPlacement() const {
  Placement p;
  WindowHost* h = impl_->host;
  if (!h) return p;
  p.zoomed = h->isMaximized();
  p.minimized = h->isMinimized();
  QRect r(h->pos(), h->size());
  if ((p.zoomed || p.minimized) && h->NormalRect().isValid()) r = h->NormalRect();
  p.x = r.x();
  p.y = r.y();
  p.width = r.width();
  p.height = r.height();
  return p;
}

void Window::SetPlacement(const Placement& p) {
  WindowHost* h = impl_->host;
  if (!h) return;
  const bool visible = h->isVisible();
  if (visible && (h->isMaximized() || h->isMinimized())) h->showNormal();
  h->move(p.x, p.y);
  h->resize(std::max(1, p.width), std::max(1, p.height));
  h->SetNormalRect(QRect(p.x, p.y, std::max(1, p.width), std::max(1, p.height)));
  Qt::WindowStates state = Qt::WindowNoState;
  if (p.zoomed) state = Qt::WindowMaximized;
  if (p.minimized) state = Qt::WindowMinimized;
  if (state != Qt::WindowNoState) h->setWindowState(state);
}

void Window::MoveWindow(int x, int y, int width, int height) {
  if (!impl_->host) return;
  impl_->host->move(x, y);
  impl_->host->resize(std::max(1, width), std::max(1, height));
  if (!(impl_->host->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
    impl_->host->SetNormalRect(QRect(x, y, std::max(1, width), std::max(1, height)));
}

Rect Window::GetWindowRect() const {
  if (!impl_->host) return {};
  const QRect r = impl_->host->frameGeometry();
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect Window::GetClientRect() const {
  if (!impl_->host) return {};
  const QSize s = impl_->host->GetCanvas()->size();
  return Rect{0, 0, s.width(), s.height()};
}

Point Window::ClientToScreen(Point p) const {
  if (!impl_->host) return p;
  const QPoint q = impl_->host->GetCanvas()->mapToGlobal(QPoint(p.x, p.y));
  return Point{q.x(), q.y()};
}

void Window::Show() {
  if (!impl_->host) return;
  ShowUnminimized(impl_->host);
  impl_->host->raise();
  impl_->host->activateWindow();
}

void Window::Hide() {
  if (impl_->host) impl_->host->hide();
}

void Window::Minimize() {
  if (impl_->host) impl_->host->showMinimized();
}

void Window::Maximize() {
  if (impl_->host) impl_->host->showMaximized();
}

void Window::Restore() {
  if (impl_->host) impl_->host->showNormal();
}

void Window::BringToTop() {
  if (!impl_->host) return;
  NoteActivation(impl_->host);
  impl_->host->raise();
  impl_->host->activateWindow();
}

void Window::SetActive() {
  if (!impl_->host) return;
  NoteActivation(impl_->host);
  impl_->host->activateWindow();
}

bool Window::IsVisible() const {
  return impl_->host && impl_->host->isVisible();
}
bool Window::IsIconic() const {
  return impl_->host && impl_->host->isMinimized();
}
bool Window::IsZoomed() const {
  return impl_->host && impl_->host->isMaximized();
}
bool Window::IsActive() const {
  return impl_->host && impl_->host->isActiveWindow();
}

void Window::SetWaitCursor(bool on) {
  if (impl_->host) impl_->host->setCursor(on ? Qt::WaitCursor : Qt::ArrowCursor);
}

void Window::SetBackgroundColor(std::uint32_t rgb) {
  impl_->background = rgb;
  Invalidate(true);
}

bool LoadEmbeddedPixmap(std::string_view name, QPixmap& out) {
  for (const char* ext : {".png", ".ico"}) {
    const std::string file = "icons/" + std::string(name) + ext;
    for (std::size_t i = 0; i < res::kEmbeddedFileCount; ++i) {
      const res::EmbeddedFile& f = res::kEmbeddedFiles[i];
      if (file == f.name) return out.loadFromData(f.data, static_cast<uint>(f.size));
    }
  }
  return false;
}

void Window::SetIcon(std::string_view name) {
  QPixmap pm;
  if (impl_->host && LoadEmbeddedPixmap(name, pm)) impl_->host->setWindowIcon(QIcon(pm));
}

void Window::SetCloseBox(bool on) {
  QWidget* host = impl_->host;
  if (!host) return;
  Qt::WindowFlags flags = host->windowFlags();
  if (on) {
    flags &= ~Qt::CustomizeWindowHint;
    flags |= Qt::WindowCloseButtonHint;
  } else {
    // Only a customised frame leaves out a box; name the ones it keeps.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowMinMaxButtonsHint;
    flags &= ~Qt::WindowCloseButtonHint;
  }
  if (flags == host->windowFlags()) return;
  const bool visible = host->isVisible();
  host->setWindowFlags(flags);  // hides the window
  if (visible) host->show();
}

bool Window::HasCloseBox() const {
  const QWidget* host = impl_->host;
  if (!host) return false;
  const Qt::WindowFlags flags = host->windowFlags();
  return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint);
}

bool Window::CloseWindow() {
  if (!CanClose()) return false;
  Destroy();
  if (impl_->autoDelete) {
    const Window* self = this;
    PostTask([self] {
      if (g_live.count(self)) delete self;
    });
  }
  return true;
}

void Window::Destroy() {
  if (impl_->destroyed) return;
  impl_->destroyed = true;
  // Owned windows first, newest first; each leaves the list as it goes.
  while (!impl_->owned.empty()) {
    Window* child = impl_->owned.back();
    impl_->owned.pop_back();
    child->impl_->owner = nullptr;
    child->Destroy();
    delete child;
  }
  // Modeless dialogs store what they need (their position) before they go.
  const std::vector<Dialog*> dialogs = impl_->dialogs;
  for (Dialog* d : dialogs)
    if (d->IsCreated()) d->Destroy();
  for (const auto& [qt, id] : impl_->timerOfQt)
    if (impl_->host) impl_->host->killTimer(qt);
  impl_->timerOfQt.clear();
  impl_->qtOfTimer.clear();
  impl_->controls.clear();
  impl_->created = false;
  if (impl_->host) {
    WindowHost* h = impl_->host;
    impl_->host = nullptr;
    h->Detach();
    h->hide();
    h->deleteLater();
  }
  if (Application* app = Application::Instance(); app && app->MainWindow() == this) {
    app->SetMainWindow(nullptr);
    app->Quit(0);
  }
}

// ---- menus ----

namespace {

void ReportMissing(const char* kind, std::string_view name) {
  std::fprintf(stderr, "resource error: %s %.*s is missing\n", kind, static_cast<int>(name.size()),
               name.data());
}

}  // namespace

bool Window::SetMenu(std::string_view name) {
  const MenuResource* menu = FindMenu(name);
  if (!menu) {
    ReportMissing("menu", name);
    return false;
  }
  WindowHost* h = impl_->host;
  if (!h) return false;
  QMenuBar* bar = h->menuBar();
  bar->setNativeMenuBar(false);
  bar->clear();
  impl_->actions.clear();
  impl_->items.clear();
  auto addItem = [this](QWidget* into, const MenuItem& item) {
    QAction* a = new QAction(ToQString(item.text), into);
    a->setData(item.id);
    impl_->items[item.id] = Impl::ItemState{!item.grayed, item.checked};
    impl_->actions.emplace(item.id, a);
    const int id = item.id;
    QPointer<WindowHost> host = impl_->host;
    QObject::connect(a, &QAction::triggered, a, [this, host, id] {
      // Runs after the menu has closed, like the system's command message.
      QMetaObject::invokeMethod(
          host,
          [this, host, id] {
            if (host && host->SystemWindow() == this) ExecuteMenuCommand(id);
          },
          Qt::QueuedConnection);
    });
    into->addAction(a);
  };
  std::function<void(QMenu*, const std::vector<MenuItem>&)> fill =
      [&](QMenu* m, const std::vector<MenuItem>& rows) {
        for (const MenuItem& row : rows) {
          switch (row.kind) {
            case MenuItem::Kind::kSeparator:
              m->addSeparator();
              break;
            case MenuItem::Kind::kItem:
              addItem(m, row);
              break;
            case MenuItem::Kind::kPopup: {
              QMenu* sub = m->addMenu(ToQString(row.text));
              sub->setEnabled(!row.grayed);
              fill(sub, row.items);
              break;
            }
          }
        }
        QObject::connect(m, &QMenu::aboutToShow, m, [this, m] {
          for (QAction* a : m->actions())
            if (!a->isSeparator() && !a->menu()) {
              const int id = a->data().toInt();
              const bool enabled = IsMenuItemEnabled(id);
              const bool checked = IsMenuItemChecked(id);
              a->setEnabled(enabled);
              a->setCheckable(checked);
              a->setChecked(checked);
            }
        });
      };
  for (const MenuItem& row : menu->items) {
    if (row.kind == MenuItem::Kind::kPopup) {
      QMenu* m = bar->addMenu(ToQString(row.text));
      m->setEnabled(!row.grayed);
      fill(m, row.items);
    } else if (row.kind == MenuItem::Kind::kItem) {
      addItem(bar, row);
    }
  }
  RefreshMenuBar();
  return true;
}

bool Window::LoadAccelerators(std::string_view name) {
  const AcceleratorTable* table = FindAccelerators(name);
  if (!table) {
    ReportMissing("accelerator table", name);
    return false;
  }
  impl_->accelerators = table->entries;
  return true;
}

bool Window::HasAccelerator(int vk, bool ctrl, bool shift, bool alt, int* command) const {
  const KeyChord key{vk, ctrl, shift, alt};
  for (const Accelerator& a : impl_->accelerators)
    if (a.key == key) {
      if (command) *command = a.command;
      return true;
    }
  return false;
}

void Window::CheckMenuItem(int id, bool checked) {
  const auto it = impl_->items.find(id);
  if (it == impl_->items.end()) return;
  it->second.checked = checked;
  const auto [b, e] = impl_->actions.equal_range(id);
  for (auto a = b; a != e; ++a) {
    a->second->setCheckable(checked);
    a->second->setChecked(checked);
  }
}

void Window::EnableMenuItem(int id, bool enabled) {
  const auto it = impl_->items.find(id);
  if (it == impl_->items.end()) return;
  it->second.enabled = enabled;
  const auto [b, e] = impl_->actions.equal_range(id);
  for (auto a = b; a != e; ++a) a->second->setEnabled(enabled);
}

bool Window::RemoveMenuItem(int id) {
  const auto [b, e] = impl_->actions.equal_range(id);
  if (b == e) return false;
  for (auto a = b; a != e; ++a) delete a->second;  // leaves every menu it was in
  impl_->actions.erase(id);
  impl_->items.erase(id);
  return true;
}

void Window::SetMenuItemText(int id, std::string_view text) {
  const auto [b, e] = impl_->actions.equal_range(id);
  for (auto a = b; a != e; ++a) a->second->setText(ToQString(text));
}

bool Window::IsMenuItemChecked(int id) {
  const auto it = impl_->items.find(id);
  const Impl::ItemState st = it == impl_->items.end() ? Impl::ItemState{} : it->second;
  CommandEnabler ce(id, st.enabled, st.checked);
  EnableCommand(ce);
  return ce.Checked();
}

bool Window::IsMenuItemEnabled(int id) {
  const auto it = impl_->items.find(id);
  const Impl::ItemState st = it == impl_->items.end() ? Impl::ItemState{} : it->second;
  CommandEnabler ce(id, st.enabled, st.checked);
  EnableCommand(ce);
  return ce.Enabled();
}

bool Window::HasMenuItem(int id) const {
  return impl_->actions.count(id) != 0;
}

bool Window::ExecuteMenuCommand(int id) {
  if (!IsMenuItemEnabled(id)) return false;
  QPointer<WindowHost> host = impl_->host;
  const bool handled = DispatchCommand(id);
  if (host && host->SystemWindow() == this) RefreshMenuBar();
  return handled;
}

// Commands on the menu bar itself have no popup to refresh them: they are
// brought up to date after every command instead.
void Window::RefreshMenuBar() {
  if (!impl_->host || !impl_->host->menuWidget()) return;
  for (QAction* a : impl_->host->menuBar()->actions())
    if (!a->isSeparator() && !a->menu()) a->setEnabled(IsMenuItemEnabled(a->data().toInt()));
}

// ---- painting ----

void Window::Invalidate(bool erase) {
  impl_->dirty = true;
  impl_->eraseAll = impl_->eraseAll || erase;
  if (impl_->paintQueued || !impl_->host) return;
  impl_->paintQueued = true;
  QPointer<WindowHost> host = impl_->host;
  RunAfterPoll([host] {
    if (Window* w = host ? host->SystemWindow() : nullptr) {
      w->impl_->paintQueued = false;
      w->UpdateWindow();
    }
  });
}

void Window::UpdateWindow() {
  Impl& d = *impl_;
  if (!d.dirty || !d.host || !d.created) return;
  if (d.painting) {  // asked again from inside its own paint: run it afterwards
    d.paintQueued = false;
    Invalidate(false);
    return;
  }
  const QSize s = d.host->GetCanvas()->size();
  const int w = std::max(1, s.width()), h = std::max(1, s.height());
  bool erase = d.eraseAll;
  if (!d.layer) d.layer = std::make_unique<Bitmap>();
  if (d.layer->Width() != w || d.layer->Height() != h) {
    // A new size reuses the layer's memory where it fits; it is all erased.
    d.layer->Reshape(w, h);
    erase = true;
  }
  if (erase) d.layer->Clear(d.background);
  d.dirty = false;
  d.eraseAll = false;
  d.painting = true;
  QPointer<WindowHost> host = d.host;
  {
    BitmapDC dc(*d.layer);
    Paint(dc, erase, Rect{0, 0, w, h});
  }
  if (!g_live.count(this)) return;
  d.painting = false;
  if (host) host->GetCanvas()->update();
}

Bitmap* Window::Layer() {
  return impl_->layer.get();
}

Bitmap Window::Snapshot() {
  if (!impl_->host) return {};
  Canvas* canvas = impl_->host->GetCanvas();
  Bitmap shot(canvas->width(), canvas->height());
  if (shot.IsNull()) return shot;
  QPainter painter(&ImageOf(shot));
  canvas->render(&painter);
  return shot;
}

void Window::Paint(DC& dc, bool erase, const Rect& rect) {
  (void)dc, (void)erase, (void)rect;
}

// ---- timers, drops, controls, capture ----

bool Window::SetTimer(int id, int milliseconds) {
  if (!impl_->host) return false;
  KillTimer(id);
  const int qt = impl_->host->startTimer(std::max(1, milliseconds));
  if (qt == 0) return false;
  impl_->timerOfQt[qt] = id;
  impl_->qtOfTimer[id] = qt;
  return true;
}

void Window::KillTimer(int id) {
  const auto it = impl_->qtOfTimer.find(id);
  if (it == impl_->qtOfTimer.end()) return;
  if (impl_->host) impl_->host->killTimer(it->second);
  impl_->timerOfQt.erase(it->second);
  impl_->qtOfTimer.erase(it);
}

void Window::DragAcceptFiles(bool accept) {
  if (impl_->host) impl_->host->setAcceptDrops(accept);
}

Control* Window::CreateControl(const ControlTemplate& t) {
  if (!impl_->host) return nullptr;
  ControlEvents ev;
  QPointer<WindowHost> host = impl_->host;
  ev.command = [this, host](int id) {
    if (host) DispatchCommand(id);
  };
  ev.notify = [this, host](int id, int code) {
    if (host) EvControlNotify(id, code);
  };
  ev.scroll = [this, host](int id, int code, int pos) {
    if (host) EvScroll(id, code, pos);
  };
  auto c =
      MakeControl(impl_->host->GetCanvas(), t, QRect(t.x, t.y, t.cx, t.cy), ev, *impl_->radios);
  Control* raw = c.get();
  if (t.id != -1)
    impl_->controls[t.id] = std::move(c);
  else
    impl_->controls[-1 - static_cast<int>(impl_->controls.size()) - 1000000] = std::move(c);
  raw->Widget()->show();
  return raw;
}

Control* Window::GetControl(int id) {
  const auto it = impl_->controls.find(id);
  return it == impl_->controls.end() ? nullptr : it->second.get();
}

void Window::SetCapture() {
  if (impl_->host) impl_->host->GetCanvas()->grabMouse();
}

void Window::ReleaseCapture() {
  if (impl_->host) impl_->host->GetCanvas()->releaseMouse();
}

}  // namespace ui
