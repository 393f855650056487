// The question boxes of the window layer, shown for real on the offscreen
// platform (no modal hook) and answered with every button, Escape and the
// close box: the ids they give, and what "save changes?" does with each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>

#include "common/message_log.h"
#include "framework/dialogs.h"
#include "framework/tfilemsgwin.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/testing.h"

// The toolkit's own entry for a key the window system sends: its shortcuts
// (a button's underlined letter with Alt) first, as the test library does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

// Compiled together with the other tests of its program: its names stay its own.
namespace askbox_real_test {

namespace {

using ui::ModalAnswer;

class FileWin : public TFileMsgWin {
 public:
  FileWin() : TFileMsgWin(nullptr, "test") {}
  bool WriteFile() override {
    ++writes;
    return true;
  }
  int writes = 0;
};

struct Win {
  Win() : w(new FileWin) { w->Create(); }
  ~Win() {
    w->Destroy();
    delete w;
    ui::ProcessPendingEvents();
  }
  FileWin* operator->() const { return w; }
  FileWin* w;
};

TEST(RealAskBox, EveryAnswerGivesItsId) {
  ui::Dialog::SetModalHook({});
  struct Case {
    int kind;
    ModalAnswer how;
    int button;
    int id;
  } cases[] = {
      {kAskOk, ModalAnswer::kButton, 1, ui::kIdOk},
      {kAskOk, ModalAnswer::kEscape, 0, ui::kIdCancel},
      {kAskOk, ModalAnswer::kCloseBox, 0, ui::kIdCancel},
      {kAskYesNo, ModalAnswer::kButton, kIdYesButton, ui::kIdYes},
      {kAskYesNo, ModalAnswer::kButton, kIdNoButton, ui::kIdNo},
      {kAskYesNo, ModalAnswer::kEscape, 0, ui::kIdCancel},
      {kAskYesNo, ModalAnswer::kCloseBox, 0, ui::kIdCancel},
      {kAskYesNoCancel, ModalAnswer::kButton, kIdYesButton, ui::kIdYes},
      {kAskYesNoCancel, ModalAnswer::kButton, kIdNoButton, ui::kIdNo},
      {kAskYesNoCancel, ModalAnswer::kButton, 2, ui::kIdCancel},
      {kAskYesNoCancel, ModalAnswer::kEscape, 0, ui::kIdCancel},
      {kAskYesNoCancel, ModalAnswer::kCloseBox, 0, ui::kIdCancel},
      // The underlined letter typed alone, as on the desktop.
      {kAskYesNoCancel, ModalAnswer::kLetter, 'n', ui::kIdNo},
      {kAskYesNoCancel, ModalAnswer::kLetter, 'y', ui::kIdYes},
      {kAskYesNoCancel, ModalAnswer::kLetter, 'c', ui::kIdCancel},
      {kAskYesNo, ModalAnswer::kLetter, 'n', ui::kIdNo},
  };
  Win w;
  for (const Case& c : cases) {
    ui::AnswerNextModal(c.how, c.button);
    EXPECT_EQ(w->AskBox("careful!", "Really?", c.kind), c.id)
        << "kind " << c.kind << " answer " << static_cast<int>(c.how) << " " << c.button;
  }
}

TEST(RealAskBox, SaveChangesKeepsTheEditsUnlessTheUserSaysNo) {
  ui::Dialog::SetModalHook({});
  ASSERT_TRUE(ui::EnsureWindowsDir());
  ui::SetFileDialogHook([](bool, ui::FileDialogData& data) {
    data.fileName = ui::WindowsDir() + "fresh.fma";
    return true;
  });
  struct Case {
    ModalAnswer how;
    int button;
    bool closes;
    bool modifiedAfter;
    int writes;
  } cases[] = {
      {ModalAnswer::kButton, kIdYesButton, true, false, 1},
      {ModalAnswer::kButton, kIdNoButton, true, false, 0},
      {ModalAnswer::kButton, 2, false, true, 0},
      {ModalAnswer::kEscape, 0, false, true, 0},
      {ModalAnswer::kCloseBox, 0, false, true, 0},
  };
  for (const Case& c : cases) {
    MessageLog log;
    Win w;
    w->SetFileName("/data/grades.fma");
    w->modified = true;
    ui::AnswerNextModal(c.how, c.button);
    EXPECT_EQ(w->QuerySave(), c.closes) << static_cast<int>(c.how) << " " << c.button;
    EXPECT_EQ(w->modified, c.modifiedAfter) << static_cast<int>(c.how) << " " << c.button;
    EXPECT_EQ(w->writes, c.writes) << static_cast<int>(c.how) << " " << c.button;
    EXPECT_TRUE(log.messages.empty());
  }
  ui::SetFileDialogHook({});
}

// A key as the window system sends it to the widget that has the keyboard:
// shortcuts first, then the press and the release.
void RealKey(QWidget* to, Qt::Key key, bool alt) {
  if (!to) return;
  const Qt::KeyboardModifiers mods = alt ? Qt::AltModifier : Qt::NoModifier;
  const QString text(QChar('a' + (key - Qt::Key_A)));
  if (qt_sendShortcutOverrideEvent(to, 0, key, mods, text, false, 1)) return;
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(to, &release);
}

QWidget* KeyboardOf(QWidget* top) {
  return top && top->focusWidget() ? top->focusWidget() : top;
}

// "save changes?" answered by Alt and a letter with another key typed right
// after it (at once, or 40 ms later): the first key is the answer, and the
// second goes to what the answer brings, here a second question.
TEST(RealAskBox, AltLetterAnswersAtOnceAndTheNextKeyAnswersWhatComesNext) {
  ui::Dialog::SetModalHook({});
  struct Case {
    Qt::Key first;
    Qt::Key second;
    bool secondAlt;
    int ms;
    int answer;
    int next;
  } cases[] = {
      {Qt::Key_N, Qt::Key_Y, false, 0, ui::kIdNo, ui::kIdYes},
      {Qt::Key_Y, Qt::Key_N, false, 0, ui::kIdYes, ui::kIdNo},
      {Qt::Key_C, Qt::Key_Y, false, 0, ui::kIdCancel, ui::kIdYes},
      {Qt::Key_N, Qt::Key_N, true, 0, ui::kIdNo, ui::kIdNo},
      {Qt::Key_N, Qt::Key_Y, false, 40, ui::kIdNo, ui::kIdYes},
      {Qt::Key_Y, Qt::Key_N, false, 40, ui::kIdYes, ui::kIdNo},
      {Qt::Key_C, Qt::Key_Y, false, 40, ui::kIdCancel, ui::kIdYes},
      {Qt::Key_N, Qt::Key_N, true, 40, ui::kIdNo, ui::kIdNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "Alt+" << char(c.first) << " then " << (c.secondAlt ? "Alt+" : "")
                 << char(c.second) << " at " << c.ms << " ms");
    Win w;
    w->Show();
    ui::ProcessPendingEvents();
    QTimer second;
    second.setSingleShot(true);
    QObject::connect(&second, &QTimer::timeout, [&] {
      RealKey(KeyboardOf(QApplication::activeModalWidget()), c.second, c.secondAlt);
    });
    QTimer user;  // types once the box is up
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      user.stop();
      const QPointer<QWidget> to = KeyboardOf(box);
      RealKey(to, c.first, true);
      if (c.ms == 0)
        RealKey(to, c.second, c.secondAlt);  // the box the window system sent it to
      else
        second.start(c.ms);
    });
    user.start(5);
    EXPECT_EQ(w->AskBox("careful!", "save changes to noname1?", kAskYesNoCancel), c.answer);
    QTimer guard;  // a second key that went astray leaves the question open
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { ui::AnswerModal(ModalAnswer::kEscape); });
    guard.start(3000);
    EXPECT_EQ(w->AskBox("careful!", "overwrite existing file?", kAskYesNoCancel), c.next);
  }
}

}  // namespace

}  // namespace askbox_real_test
