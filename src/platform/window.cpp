// A window: its life, placement and state, and its picture painted into
// its layer. Its Qt host is in window_host.cpp, its menus in window_menus.cpp.
#include "platform/window.h"

#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <map>
#include <memory>

#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/draw_qt.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "platform/win_qt.h"
#include "platform/window_impl.h"
#include "resources/embedded.h"

namespace ui {
namespace {

// The live windows, each with the serial number it was made with.
std::map<const Window*, std::uint64_t> g_live;
// Raised before use, so the first window gets serial 1. Serial 0 stays free for a WindowRef that
// names no live window and so never matches one.
std::uint64_t g_lastSerial = 0;

// Qt hides "[*]" in window titles; doubling it shows it as typed.
QString TitleText(std::string_view caption) {
  // The caption "a[*]b" is handed to Qt as "a[*][*]b" and appears as "a[*]b".
  QString t = ToQDisplay(caption);
  t.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return t;
}

}  // namespace

// Looks the address up without reading through it, so a dangling pointer may be asked about. A new
// window at the same address also counts as live; WindowRef tells the two apart.
bool IsLiveWindow(const Window* w) {
  return g_live.count(w) != 0;
}

WindowRef::WindowRef(Window* w) : window_(w) {
  // A pointer that is not live leaves serial_ at 0, so Get stays null even if a window is later
  // made at that address.
  const auto it = g_live.find(w);
  if (it != g_live.end()) serial_ = it->second;
}

Window* WindowRef::Get() const {
  // If window 5 is deleted and window 6 takes its address, the lookup succeeds but 6 is not 5, so
  // the result is null.
  const auto it = g_live.find(window_);
  return it != g_live.end() && it->second == serial_ ? window_ : nullptr;
}

std::vector<Window*> Window::Unowned() {
  std::vector<Window*> out;
  // A window stays in g_live until its destructor runs, so one that is destroyed but not yet
  // deleted, or never created, is listed too.
  for (const auto& [w, serial] : g_live)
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

// Clears both lists, so that Show does not reach a held dialog that has since been detached.
void Window::DetachDialog(Dialog* d) {
  auto& v = impl_->dialogs;
  v.erase(std::remove(v.begin(), v.end(), d), v.end());
  auto& held = impl_->heldDialogs;
  held.erase(std::remove(held.begin(), held.end(), d), held.end());
}

bool Window::HoldDialogUntilShown(Dialog* d) {
  // False tells the caller that nothing was held; settingUp is true only while Create runs
  // SetupWindow.
  if (!impl_->settingUp || !d) return false;
  if (std::find(impl_->heldDialogs.begin(), impl_->heldDialogs.end(), d) ==
      impl_->heldDialogs.end())
    impl_->heldDialogs.push_back(d);
  return true;
}

// ---- window ----

Window::Window(Window* owner, std::string_view caption) : impl_(std::make_unique<Impl>()) {
  // Qt needs its application object before any widget is made, so this must come before the host
  // below.
  EnsureQtApp();
  InstallInputFilter();
  g_live.emplace(this, ++g_lastSerial);
  impl_->owner = owner;
  impl_->caption = std::string(caption);
  if (owner) owner->impl_->owned.push_back(this);
  // The owner's host becomes the Qt parent, and Qt deletes children with their parent. An owner
  // already destroyed has no host, and this one then gets no parent.
  QWidget* parentHost = owner ? owner->Host() : nullptr;
  impl_->host = new WindowHost(this, parentHost);
  impl_->host->setWindowTitle(TitleText(caption));
  impl_->radios = std::make_unique<RadioGrouper>(impl_->host->GetCanvas());
}

// Works whether or not Destroy has run: after Destroy the host is null and the owned list empty,
// so those steps do nothing. It does not call Destroy for this window, since overrides in derived
// classes can no longer be reached from here.
Window::~Window() {
  // The callbacks made in CreateControl hold a weak pointer to this and test it before touching
  // the window. Resetting it first silences them while the controls are torn down.
  impl_->life.reset();
  g_live.erase(this);
  ForgetPolledKeys(this);
  // Owned windows go with their owner.
  while (!impl_->owned.empty()) {
    Window* child = impl_->owned.back();
    // Taken off the list and cut from its owner before deletion, so the child's own destructor
    // does not edit the list this loop is working on.
    impl_->owned.pop_back();
    child->impl_->owner = nullptr;
    // Called while the child is still a complete object, so its overrides of Destroy run.
    if (child->impl_->created) child->Destroy();
    delete child;
  }
  if (impl_->owner) {
    // Reached when an owned window is deleted ahead of its owner; left in the list, it would be
    // deleted a second time.
    auto& v = impl_->owner->impl_->owned;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  impl_->controls.clear();
  // Walks a copy, because a dialog that detaches itself while being destroyed changes the original
  // list.
  for (Dialog* d : std::vector<Dialog*>(impl_->dialogs))
    if (d->IsCreated()) d->Destroy();
  if (impl_->host) {
    impl_->host->Detach();
    impl_->host->hide();
    // Deletion waits for the event loop, because one of the host's own event handlers may still be
    // on the call stack.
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
  // Destroy sets the host to null, so a destroyed window cannot be created again.
  if (impl_->created || !impl_->host) return false;
  impl_->created = true;
  const QSize s = impl_->host->GetCanvas()->size();
  // The layer exists before SetupWindow runs, which may therefore use Layer(). A canvas with no
  // width or height still gets one pixel each way.
  impl_->layer =
      std::make_unique<Bitmap>(std::max(1, s.width()), std::max(1, s.height()), impl_->background);
  // A dialog shown by SetupWindow would come before its window: the window
  // would then open over it and take the keyboard.
  impl_->settingUp = true;
  SetupWindow();
  impl_->settingUp = false;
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
  if (!impl_->host) return;
  const QString title = TitleText(caption);
  // Compared in the form Qt holds, after the doubling of "[*]". An unchanged title is neither sent
  // nor counted.
  if (title == impl_->host->windowTitle()) return;
  ++impl_->captionChanges;
  impl_->host->setWindowTitle(title);
}

long long Window::CaptionChanges() const {
  return impl_->captionChanges;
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
  // pos() includes the frame and size() does not, the same measures that move() and resize() take
  // in SetPlacement, so the values can be passed back as they are.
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
  // Moving and resizing are meant for the normal state. A hidden window is left alone here, since
  // showNormal would put it on the screen.
  if (visible && (h->isMaximized() || h->isMinimized())) h->showNormal();
  // Both sizes must be noted before resize(), because WindowHost::resizeEvent compares with them.
  // Going from 800x600 to 1024x768, a late report of 800x600 keeps the placement, while 900x700
  // drops it.
  impl_->placedFrom = h->size();
  impl_->placedSize = QSize(std::max(1, p.width), std::max(1, p.height));
  h->move(p.x, p.y);
  h->resize(std::max(1, p.width), std::max(1, p.height));
  // Set by hand because NoteNormalRect ignores a hidden window and so would not record this
  // rectangle.
  h->SetNormalRect(QRect(p.x, p.y, std::max(1, p.width), std::max(1, p.height)));
  Qt::WindowStates state = Qt::WindowNoState;
  if (p.zoomed) state = Qt::WindowMaximized;
  // When both flags are set, minimised wins.
  if (p.minimized) state = Qt::WindowMinimized;
  if (state != Qt::WindowNoState) h->setWindowState(state);
}

void Window::MoveWindow(int x, int y, int width, int height) {
  if (!impl_->host) return;
  impl_->placedFrom = impl_->host->size();
  impl_->placedSize = QSize(std::max(1, width), std::max(1, height));
  impl_->host->move(x, y);
  impl_->host->resize(std::max(1, width), std::max(1, height));
  // Unlike SetPlacement, this leaves the state as it is, so the rectangle to return to is changed
  // only in the normal state.
  if (!(impl_->host->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
    impl_->host->SetNormalRect(QRect(x, y, std::max(1, width), std::max(1, height)));
}

bool Window::AtPlacedSize() const {
  // Compared by value, not by who sent the last resize: the window system
  // may apply a placement late, in a resize of its own (see
  // WindowHost::resizeEvent).
  const WindowHost* h = impl_->host;
  // placedSize is invalid before the first placement and again after the user resizes the window;
  // dragging it back to the old size does not make it valid.
  return h && impl_->placedSize.isValid() && h->size() == impl_->placedSize &&
         !(h->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
}

Rect Window::GetWindowRect() const {
  if (!impl_->host) return {};
  const QRect r = impl_->host->frameGeometry();
  // Right and bottom lie one past the last pixel: left 100 and width 300 give 400, where
  // QRect::right() would give 399.
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect Window::GetClientRect() const {
  if (!impl_->host) return {};
  const QSize s = impl_->host->GetCanvas()->size();
  return Rect{0, 0, s.width(), s.height()};
}

void Window::LayOutNow() {
  WindowHost* h = impl_->host;
  if (!h || !h->layout()) return;
  // activate() does nothing while the layout believes it is up to date, so it must be invalidated
  // first.
  h->layout()->invalidate();
  h->layout()->activate();
}

Point Window::ClientToScreen(Point p) const {
  if (!impl_->host) return p;
  const QPoint q = impl_->host->GetCanvas()->mapToGlobal(QPoint(p.x, p.y));
  return Point{q.x(), q.y()};
}

void Window::Show() {
  if (!impl_->host) return;
  // Shown before it is activated, as a request for a window not yet mapped has to wait under X.
  ShowUnminimized(impl_->host);
  ActivateWindow(impl_->host, true);
  // The dialogs its set-up showed come now, owned by the window on the
  // screen and so above it; the last one takes the keyboard.
  std::vector<Dialog*> held;
  // Emptying the member first means that a second Show does not repeat these dialogs, and that
  // changes to the list during the loop do not disturb it.
  held.swap(impl_->heldDialogs);
  for (Dialog* d : held)
    if (d->IsCreated()) d->Show();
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
  ActivateWindow(impl_->host, true);
}

void Window::SetActive() {
  if (!impl_->host) return;
  ActivateWindow(impl_->host, false);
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

// For the name "open" it looks for "icons/open.png", then "icons/open.ico". The first entry found
// decides: if its data cannot be decoded the result is false and the other extension is not tried.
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
  // Setting the flags hides the window even when they are the same, so an unchanged request stops
  // here.
  if (flags == host->windowFlags()) return;
  const bool visible = host->isVisible();
  host->setWindowFlags(flags);  // hides the window
  if (visible) host->show();
}

bool Window::HasCloseBox() const {
  const QWidget* host = impl_->host;
  if (!host) return false;
  const Qt::WindowFlags flags = host->windowFlags();
  // Without CustomizeWindowHint the frame has its default boxes, the close box among them,
  // whatever the other flag says.
  return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint);
}

bool Window::CloseWindow() {
  if (!CanClose()) return false;
  Destroy();
  if (impl_->autoDelete) {
    // Deletion is posted because the caller may be a handler of this very window. Should the owner
    // delete it first, or a second close post another deletion, Get() gives null and the delete
    // does nothing.
    const WindowRef self(this);
    PostTask([self] { delete self.Get(); });
  }
  return true;
}

void Window::Destroy() {
  if (impl_->destroyed) return;
  // Set before anything is torn down, so a nested call made by a child, a dialog or an override
  // returns at once.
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
  // Timers are stopped while the host that runs them is still there; both maps are then cleared
  // together, since each mirrors the other.
  for (const auto& [qt, id] : impl_->timerOfQt)
    if (impl_->host) impl_->host->killTimer(qt);
  impl_->timerOfQt.clear();
  impl_->qtOfTimer.clear();
  impl_->life.reset();
  impl_->controls.clear();
  impl_->created = false;
  if (impl_->host) {
    WindowHost* h = impl_->host;
    // Cleared before the host is hidden, so anything that hiding sets off finds a window without a
    // host, and its methods do nothing.
    impl_->host = nullptr;
    h->Detach();
    h->hide();
    h->deleteLater();
  }
  if (Application* app = Application::Instance(); app && app->MainWindow() == this) {
    app->SetMainWindow(nullptr);
    // Destroying the main window ends the program, with exit code 0.
    app->Quit(0);
  }
}

// ---- painting ----

void Window::Invalidate(bool erase) {
  impl_->dirty = true;
  // A wish to erase is kept until the next paint: Invalidate(true) followed by Invalidate(false)
  // still erases.
  impl_->eraseAll = impl_->eraseAll || erase;
  if (impl_->paintQueued || !impl_->host) return;
  impl_->paintQueued = true;
  // The queued call holds the host weakly rather than the window, so it does nothing if either has
  // gone by the time it runs.
  QPointer<WindowHost> host = impl_->host;
  RunAfterPoll([host] {
    if (Window* w = host ? host->SystemWindow() : nullptr) {
      // Cleared before painting, so that an Invalidate made inside Paint can queue the next one.
      w->impl_->paintQueued = false;
      w->UpdateWindow();
    }
  });
}

void Window::UpdateWindow() {
  Impl& d = *impl_;
  // After a direct call has painted, the call still queued finds dirty false and returns here.
  if (!d.dirty || !d.host || !d.created) return;
  if (d.painting) {  // asked again from inside its own paint: run it afterwards
    // With the flag still set, Invalidate would return early without queueing anything.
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
  // Cleared before Paint, not after, or a change reported during Paint would be lost.
  d.dirty = false;
  d.eraseAll = false;
  d.painting = true;
  QPointer<WindowHost> host = d.host;
  // Paint is virtual and may end in this window's deletion. The reference d would then dangle, so
  // the handle is checked before d is used again.
  const WindowRef self(this);
  {
    BitmapDC dc(*d.layer);
    Paint(dc, erase, Rect{0, 0, w, h});
  }
  if (!self.Get()) return;
  d.painting = false;
  // Only schedules the canvas's paint event, which copies the finished layer to the screen.
  if (host) host->GetCanvas()->update();
}

Bitmap* Window::Layer() {
  return impl_->layer.get();
}

Bitmap Window::Snapshot() {
  if (!impl_->host) return {};
  Canvas* canvas = impl_->host->GetCanvas();
  Bitmap shot(canvas->width(), canvas->height());
  // An empty canvas gives a null bitmap, on which a painter cannot be opened.
  if (shot.IsNull()) return shot;
  QPainter painter(&ImageOf(shot));
  // The canvas draws from the layer as it stands; a Paint still pending is not run, so call
  // UpdateWindow first for the latest picture.
  canvas->render(&painter);
  return shot;
}

void Window::Paint(DC& dc, bool erase, const Rect& rect) {
  (void)dc, (void)erase, (void)rect;
}

// ---- timers, drops, controls, capture ----

bool Window::SetTimer(int id, int milliseconds) {
  if (!impl_->host) return false;
  // Setting an id again restarts it; otherwise the old Qt timer would go on ticking under the same
  // id.
  KillTimer(id);
  // An interval of 0 would make Qt fire whenever the event loop is idle, so the shortest is 1 ms.
  const int qt = impl_->host->startTimer(std::max(1, milliseconds));
  if (qt == 0) return false;
  // WindowHost::timerEvent looks up by Qt's number and KillTimer by the window's id, so both maps
  // must be kept in step.
  impl_->timerOfQt[qt] = id;
  impl_->qtOfTimer[id] = qt;
  return true;
}

void Window::KillTimer(int id) {
  const auto it = impl_->qtOfTimer.find(id);
  if (it == impl_->qtOfTimer.end()) return;
  if (impl_->host) impl_->host->killTimer(it->second);
  // Needs it->second, so it must come before the entry itself is erased.
  impl_->timerOfQt.erase(it->second);
  impl_->qtOfTimer.erase(it);
}

void Window::DragAcceptFiles(bool accept) {
  if (impl_->host) impl_->host->setAcceptDrops(accept);
}

Control* Window::CreateControl(const ControlTemplate& t) {
  if (!impl_->host) return nullptr;
  ControlEvents ev;
  const std::weak_ptr<int> life = impl_->life;
  ev.command = [this, life](int id) {
    if (!life.expired()) DispatchCommand(id);
  };
  ev.notify = [this, life](int id, int code) {
    if (!life.expired()) EvControlNotify(id, code);
  };
  ev.scroll = [this, life](int id, int code, int pos) {
    if (!life.expired()) EvScroll(id, code, pos);
  };
  auto c =
      MakeControl(impl_->host->GetCanvas(), t, QRect(t.x, t.y, t.cx, t.cy), ev, *impl_->radios);
  // Kept because c is empty once it has been moved into the map, which owns the control from then
  // on.
  Control* raw = c.get();
  // Using an id again replaces the control stored under it, and pointers to the earlier one become
  // invalid.
  if (t.id != -1)
    impl_->controls[t.id] = std::move(c);
  else
    impl_->controls[-1 - static_cast<int>(impl_->controls.size()) - 1000000] = std::move(c);
  // Qt leaves a child added to a parent already on the screen hidden until it is shown explicitly.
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
