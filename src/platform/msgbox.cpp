#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>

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
  explicit MnemonicKeys(QMessageBox& box) : box_(box) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        PressMnemonic(&box_, *static_cast<QKeyEvent*>(event), true))
      return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  QMessageBox& box_;
};

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  g_hook = std::move(hook);
}

int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned flags) {
  if (g_hook) return g_hook(std::string(text), std::string(caption), flags);
  EnsureQtApp();
  InstallInputFilter();
  QMessageBox box(BoxOwnerWidget(owner));
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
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
  MnemonicKeys keys(box);
  box.installEventFilter(&keys);
  for (QAbstractButton* b : box.buttons()) b->installEventFilter(&keys);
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
  box.exec();
  if (hadWindow && hadWindow->isVisible()) {
    hadWindow->activateWindow();
    if (hadFocus && hadFocus->window() == hadWindow) hadFocus->setFocus(Qt::OtherFocusReason);
  }
  QAbstractButton* clicked = box.clickedButton();
  for (const Choice& c : choices)
    if (clicked && clicked == box.button(c.button)) return c.id;
  return escapeId;
}

}  // namespace ui
