/*
 * Builds a dialog from a template as a Qt host window filled with controls, and turns what the
 * user does there into numbered commands. Create and Execute both go through Build and then
 * SetupWindow; Execute goes on to run a modal loop, or the installed hook, and hands back the
 * chosen result. Control events, mnemonics and the host's own close request end in
 * DispatchCommand, whose handlers lead through CloseWindow to EndDialog for a modal run or Destroy
 * for a modeless dialog. The Dialog object and its host have separate lifetimes, so the host
 * pointer and the life token must be tested before either side touches the other.
 */
#include "platform/dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <cstdio>
#include <map>

#include "platform/text.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

std::function<void(Dialog&)> g_modalHook;
// One counter for the whole program, so stamps of different dialogs can be compared; the first one
// given is 1, above the 0 of a dialog that was never shown.
unsigned long long g_shownStamps = 0;

int MulDiv(int a, int b, int c) {
  return (a * b + c / 2) / c;
}

// The system's dialog fonts and the installed families that draw them.
QFont DialogFont(const DialogTemplate& t) {
  const QString face = ToQString(t.fontName).toLower();
  QString family = QStringLiteral("DejaVu Sans");
  if (face.startsWith("courier")) family = QStringLiteral("DejaVu Sans Mono");
  if (face.startsWith("times")) family = QStringLiteral("DejaVu Serif");
  QFont f(family);
  f.setPointSize(t.fontSize);
  return f;
}

Size BaseUnitsOf(const QFont& f) {
  const QFontMetrics fm(f);
  // The average letter width, rounded: dividing by 26 gives twice the average over 52 letters, and
  // (n + 1) / 2 halves it. A width of 390 gives 15, then 8 (7.5 rounded up).
  const int w =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return Size{(w / 26 + 1) / 2, fm.height()};
}

}  // namespace

DialogHost::DialogHost(Dialog* dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  WatchWindowMapping();
}

// QDialog calls this for Escape and for the close button. It becomes command 2 and the base class
// is not called, so the host stays open unless the command's handler closes it.
void DialogHost::reject() {
  if (dialog_ && !(dialog_->IsModal() && dialog_->HasEnded())) dialog_->DispatchCommand(2);
}

// QDialog::done hides the host and ends its exec loop, so AnsweredModalGoes has to come first to
// run while the dialog is still up.
void DialogHost::done(int result) {
  AnsweredModalGoes(*this);
  QDialog::done(result);
}

void DialogHost::keyPressEvent(QKeyEvent* event) {
  if (PressMnemonic(this, *event, false)) return;
  QDialog::keyPressEvent(event);
}

// Finds the visible, enabled button a key stands for. A letter marked with & wins at once; with
// firstLetter, an unmarked button whose text begins with the letter is kept as second choice, so a
// marked one further on still beats it.
QAbstractButton* MnemonicButton(QWidget* root, const QKeyEvent& key, bool firstLetter) {
  const Qt::KeyboardModifiers mods = key.modifiers();
  if (mods & (Qt::ControlModifier | Qt::MetaModifier)) return nullptr;
  const bool alt = mods & Qt::AltModifier;
  QString typed = key.text().toLower();
  if (alt) {
    // With Alt the key's text may be empty or another character: the key
    // itself names the letter.
    const int k = key.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
      typed = QChar('a' + (k - Qt::Key_A));
    else if (k >= Qt::Key_0 && k <= Qt::Key_9)
      typed = QChar('0' + (k - Qt::Key_0));
  }
  if (typed.size() != 1 || !typed[0].isLetterOrNumber()) return nullptr;
  if (!alt) {
    // Letters typed alone into a field or a list are theirs.
    QWidget* focus = root->focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
        qobject_cast<QAbstractItemView*>(focus))
      return nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->isEditable()) return nullptr;
  }
  QAbstractButton* first = nullptr;
  for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
    if (!b->isVisible() || !b->isEnabled()) continue;
    const QString text = b->text().toLower();
    const qsizetype amp = text.indexOf('&');
    // Only the first & counts: a doubled one is a literal ampersand and a trailing one marks
    // nothing, so such texts fall through to the first-letter test. A marked button whose letter
    // differs never does.
    if (amp >= 0 && amp + 1 < text.size() && text[amp + 1] != '&') {
      if (text[amp + 1] == typed[0]) return b;
    } else if (firstLetter && !first && !text.isEmpty() && text[0] == typed[0]) {
      first = b;
    }
  }
  return first;
}

bool PressMnemonic(QWidget* root, const QKeyEvent& key, bool firstLetter) {
  QAbstractButton* b = MnemonicButton(root, key, firstLetter);
  if (!b) return false;
  // Pressed now, not animated: the key that comes next goes to whatever
  // this press brings, never to this dialog as a second answer.
  if (key.modifiers() & Qt::AltModifier) b->setFocus(Qt::ShortcutFocusReason);
  // The click runs its handlers before it returns, and they may end or destroy the dialog; neither
  // the button nor root is touched afterwards.
  b->click();
  return true;
}

struct Dialog::Impl {
  Window* parent = nullptr;
  DialogTemplate tmpl;
  bool valid = false;
  // Turns null by itself when Qt deletes the host along with its owner, hence the test before each
  // use.
  QPointer<DialogHost> host;
  // Lives from Build to Destroy: the controls' handlers hold it weakly, since
  // a hidden host and its pending clicks outlive the dialog's run.
  std::shared_ptr<int> life;
  std::map<int, std::unique_ptr<Control>> controls;
  // Controls with id -1 or an id already taken: kept alive here, but out of reach of GetItem.
  std::vector<std::unique_ptr<Control>> anonymous;
  std::unique_ptr<RadioGrouper> radios;
  Size units;
  bool modal = false;
  bool running = false;  // inside exec
  bool ended = false;
  int result = 2;
  // When it was last shown or brought to the front (NewestShown).
  unsigned long long shownStamp = 0;
};

Dialog::Dialog(Window* parent, std::string_view templateName) : impl_(std::make_unique<Impl>()) {
  impl_->parent = parent;
  if (const DialogTemplate* t = FindDialog(templateName)) {
    impl_->tmpl = *t;
    impl_->valid = true;
  } else {
    impl_->tmpl.name = std::string(templateName);
    std::fprintf(stderr, "resource error: dialog %s is missing\n", impl_->tmpl.name.c_str());
  }
}

Dialog::Dialog(Window* parent, const DialogTemplate& tmpl) : impl_(std::make_unique<Impl>()) {
  impl_->parent = parent;
  impl_->tmpl = tmpl;
  impl_->valid = true;
}

// The token goes first, so handlers fired during the teardown no longer reach this object. The
// parent may have died earlier, so it is checked before being told. The host is deleted later
// because this may run inside one of its own event handlers.
Dialog::~Dialog() {
  impl_->life.reset();
  if (impl_->parent && IsLiveWindow(impl_->parent)) impl_->parent->DetachDialog(this);
  impl_->controls.clear();
  impl_->anonymous.clear();
  if (impl_->host) {
    impl_->host->Detach();
    impl_->host->hide();
    impl_->host->deleteLater();
  }
}

const MessageMapBase& Dialog::Map() {
  // The entries point to virtual methods, so a derived class that overrides CmOk or CmCancel is
  // reached without a map entry of its own.
  static const MessageMap<Dialog> map(&EmptyMessageMap(), {
                                                              {1, &Dialog::CmOk},
                                                              {2, &Dialog::CmCancel},
                                                          });
  return map;
}

DialogHost* Dialog::Host() const {
  return impl_->host;
}
Window* Dialog::Parent() const {
  return impl_->parent;
}
const DialogTemplate& Dialog::Template() const {
  return impl_->tmpl;
}
bool Dialog::IsCreated() const {
  return impl_->host != nullptr;
}
bool Dialog::IsModal() const {
  return impl_->modal;
}
bool Dialog::HasEnded() const {
  return impl_->ended;
}
Size Dialog::BaseUnits() const {
  return impl_->units;
}

namespace {

QWidget* ParentWidget(Window* parent) {
  return parent ? HostWidget(parent) : nullptr;
}

}  // namespace

bool Dialog::Create() {
  if (!impl_->valid || impl_->host) return false;
  impl_->modal = false;
  if (!Build()) return false;
  if (impl_->parent) impl_->parent->AttachDialog(this);
  SetupWindow();
  return true;
}

int Dialog::Execute() {
  if (!impl_->valid || impl_->host) return -1;
  // Set before Build, which picks the owner window by it.
  impl_->modal = true;
  impl_->ended = false;
  impl_->result = 2;
  if (!Build()) return -1;
  SetupWindow();
  // SetupWindow may already have called EndDialog; then neither the hook nor the loop runs and its
  // result is returned.
  if (g_modalHook) {
    if (!impl_->ended) g_modalHook(*this);
  } else if (!impl_->ended && impl_->host) {
    impl_->running = true;
    impl_->host->setWindowModality(Qt::ApplicationModal);
    ExecModal(*impl_->host);
    impl_->running = false;
  }
  // A run that stops without EndDialog counts as cancelled.
  const int result = impl_->ended ? impl_->result : 2;
  if (impl_->host) Destroy();
  impl_->modal = false;
  return result;
}

bool Dialog::Build() {
  Dialog& d = *this;
  Impl& m = *impl_;
  EnsureQtApp();
  InstallInputFilter();
  const DialogTemplate& t = m.tmpl;
  // A modal dialog stays with the window the user sees; a modeless one lives
  // and dies with its owner.
  QWidget* owner = m.modal ? BoxOwnerWidget(m.parent) : ParentWidget(m.parent);
  m.host = new DialogHost(&d, owner);
  DialogHost* h = m.host;
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (t.Has("NOCLOSE")) flags &= ~Qt::WindowCloseButtonHint;
  if (t.Has("POPUP") || t.Has("NOBORDER") || t.Has("BORDERLESS")) flags |= Qt::FramelessWindowHint;
  h->setWindowFlags(flags);
  const QFont font = DialogFont(t);
  h->setFont(font);
  m.units = BaseUnitsOf(font);
  // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
  // With a base of 7 x 15, a 50 x 14 button becomes 88 x 26 pixels.
  auto px = [&](int x, int y) {
    return QPoint(MulDiv(x, m.units.cx, 4), MulDiv(y, m.units.cy, 8));
  };
  const QPoint size = px(t.cx, t.cy);
  h->setFixedSize(std::max(1, size.x()), std::max(1, size.y()));
  h->setWindowTitle(ToQDisplay(t.caption));
  // Template coordinates are relative to the owner's drawing area.
  QPoint origin(0, 0);
  if (owner) origin = owner->mapToGlobal(QPoint(0, 0));
  h->move(origin + px(t.x, t.y));
  m.radios = std::make_unique<RadioGrouper>(h);
  ControlEvents ev;
  // A fresh token for each build: handlers left over from an earlier host hold an expired one and
  // stay silent even after the dialog is created again.
  m.life = std::make_shared<int>();
  const std::weak_ptr<int> life = m.life;
  // The handlers keep a plain reference to the dialog, so the token has to be tested before d is
  // used at all.
  ev.command = [&d, life](int id) {
    // Once a modal run's result is chosen, a button pressed since (a key
    // typed after the answer, an animated click still pending) is not a
    // second answer.
    if (!life.expired() && !(d.IsModal() && d.HasEnded())) d.DispatchCommand(id);
  };
  ev.notify = [&d, life](int id, int code) {
    if (!life.expired()) d.EvControlNotify(id, code);
  };
  ev.scroll = [&d, life](int id, int code, int pos) {
    if (!life.expired()) d.EvScroll(id, code, pos);
  };
  bool focused = false;
  for (const ControlTemplate& c : t.controls) {
    const QPoint p = px(c.x, c.y), s = px(c.cx, c.cy);
    auto control = MakeControl(h, c, QRect(p, QSize(s.x(), s.y())), ev, *m.radios);
    const bool takesFocus = c.kind == ControlKind::kEdit || c.kind == ControlKind::kComboBox ||
                            c.kind == ControlKind::kListBox || c.kind == ControlKind::kRichEdit;
    // The first edit, combo box, list box or rich edit in template order gets the keyboard;
    // buttons are passed over.
    if (!focused && takesFocus) {
      control->Widget()->setFocus();
      focused = true;
    }
    // The first control with an id keeps it; a later duplicate must not replace it, since that
    // would destroy a control already placed.
    if (c.id == -1 || m.controls.count(c.id))
      m.anonymous.push_back(std::move(control));
    else
      m.controls[c.id] = std::move(control);
  }
  return true;
}

void Dialog::Show() {
  if (!impl_->host) return;
  // When the parent holds the dialog back, it gets no stamp and is not activated by this call.
  if (impl_->parent && impl_->parent->HoldDialogUntilShown(this)) return;
  impl_->shownStamp = ++g_shownStamps;
  ShowUnminimized(impl_->host);
  ActivateWindow(impl_->host, true);
}

void Dialog::Hide() {
  if (impl_->host) impl_->host->hide();
}

bool Dialog::AskedForKeyboardLast() const {
  return impl_->host && IsLastActivated(impl_->host);
}

Dialog* Dialog::NewestShown() {
  Dialog* newest = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* host = dynamic_cast<DialogHost*>(top);
    Dialog* d = host && host->isVisible() ? host->HostedDialog() : nullptr;
    if (d && !d->impl_->modal && (!newest || d->impl_->shownStamp > newest->impl_->shownStamp))
      newest = d;
  }
  return newest;
}

bool Dialog::IsVisible() const {
  return impl_->host && impl_->host->isVisible();
}

void Dialog::SetActive() {
  if (!impl_->host) return;
  impl_->shownStamp = ++g_shownStamps;
  ActivateWindow(impl_->host, true);
}

void Dialog::CloseWindow(int result) {
  if (impl_->modal) {
    EndDialog(result);
  } else {
    Destroy();
  }
}

// Only a run inside exec has a loop to leave. Called from SetupWindow or the hook, this just
// records the answer, which Execute reads afterwards; a repeated call overwrites the result.
void Dialog::EndDialog(int result) {
  impl_->result = result;
  impl_->ended = true;
  if (impl_->running && impl_->host) impl_->host->done(result);
}

void Dialog::HostClosed(int result) {
  EndDialog(result);
}

void Dialog::Destroy() {
  if (!impl_->host) return;
  DialogHost* h = impl_->host;
  // Cleared before the teardown, so a nested call to Destroy returns at once and IsCreated is
  // already false. With no host the object can be created or executed again.
  impl_->host = nullptr;
  impl_->life.reset();
  impl_->controls.clear();
  impl_->anonymous.clear();
  h->Detach();
  h->hide();
  h->deleteLater();
}

void Dialog::CmOk() {
  if (CanClose()) CloseWindow(1);
}

// Unlike CmOk, cancelling does not ask CanClose.
void Dialog::CmCancel() {
  CloseWindow(2);
}

void Dialog::SetCaption(std::string_view caption) {
  // Kept in the dialog's own copy of the template, so a caption set before Build is the one the
  // host gets.
  impl_->tmpl.caption = std::string(caption);
  if (impl_->host) impl_->host->setWindowTitle(ToQDisplay(caption));
}

std::string Dialog::GetCaption() const {
  return impl_->tmpl.caption;
}

Point Dialog::GetPosition() const {
  if (!impl_->host) return {};
  const QPoint p = impl_->host->pos();
  return Point{p.x(), p.y()};
}

void Dialog::SetPosition(Point p) {
  if (impl_->host) impl_->host->move(p.x, p.y);
}

Rect Dialog::GetWindowRect() const {
  if (!impl_->host) return {};
  const QRect r = impl_->host->frameGeometry();
  // Rect excludes its right and bottom edges, while QRect::right() is the last pixel inside: left
  // 100 and width 200 must give 300, not 299.
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void Dialog::SetClientSize(int width, int height) {
  if (impl_->host) impl_->host->setFixedSize(std::max(1, width), std::max(1, height));
}

Control* Dialog::GetItem(int id) {
  const auto it = impl_->controls.find(id);
  return it == impl_->controls.end() ? nullptr : it->second.get();
}

namespace {

// A text that needs more lines than its label holds makes the label, and the
// dialog with it, taller; what stands below the label moves down. No box
// shows part of its text.
void GrowLabelToFit(QWidget* dialog, QLabel* label) {
  const int need = label->heightForWidth(label->width());
  const int grow = need - label->height();
  // Labels only grow; a shorter text later leaves the height as it is. A 16-pixel label at y 10
  // that needs 48 grows by 32: a control at y 26 moves to 58, one at y 20 stays.
  if (grow <= 0 || !dialog) return;
  const int bottom = label->y() + label->height();
  // Direct children only: nested widgets have positions relative to their own parent and move
  // along with it.
  for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != label && w->y() >= bottom) w->move(w->x(), w->y() + grow);
  label->resize(label->width(), need);
  dialog->setFixedSize(dialog->width(), dialog->height() + grow);
}

}  // namespace

void Dialog::SetItemText(int id, std::string_view text) {
  Control* c = GetItem(id);
  if (!c) return;
  c->SetText(text);
  // Measured after SetText, since the needed height depends on the new text.
  if (auto* label = qobject_cast<QLabel*>(c->Widget())) GrowLabelToFit(impl_->host, label);
}

std::string Dialog::GetItemText(int id) const {
  const auto it = impl_->controls.find(id);
  return it == impl_->controls.end() ? std::string() : it->second->GetText();
}

void Dialog::CheckDlgButton(int id, int state) {
  if (Control* c = GetItem(id)) c->SetCheck(state);
}

int Dialog::IsDlgButtonChecked(int id) const {
  const auto it = impl_->controls.find(id);
  return it == impl_->controls.end() ? kUnchecked : it->second->GetCheck();
}

void Dialog::EnableItem(int id, bool on) {
  if (Control* c = GetItem(id)) c->Enable(on);
}

void Dialog::ShowItem(int id, bool on) {
  if (Control* c = GetItem(id)) c->Show(on);
}

void Dialog::SetFocusItem(int id) {
  if (Control* c = GetItem(id)) c->SetFocus();
}

// An id that is no button, or has no control, is sent as a command: 2 reaches CmCancel even in a
// dialog without a cancel button.
void Dialog::ClickButton(int id) {
  Control* c = GetItem(id);
  if (c && (c->Kind() == ControlKind::kButton || c->Kind() == ControlKind::kCheckBox ||
            c->Kind() == ControlKind::kRadio)) {
    c->Click();
  } else {
    DispatchCommand(id);
  }
}

void Dialog::SetModalHook(std::function<void(Dialog&)> hook) {
  // Shared by every dialog until replaced; an empty function brings the modal loop back.
  g_modalHook = std::move(hook);
}

}  // namespace ui
