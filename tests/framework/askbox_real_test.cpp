// The question boxes of the window layer, shown for real on the offscreen
// platform (no modal hook) and answered with every button, Escape and the
// close box: the ids they give, and what "save changes?" does with each.
#include <gtest/gtest.h>

#include <string>

#include "common/message_log.h"
#include "framework/dialogs.h"
#include "framework/tfilemsgwin.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/testing.h"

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

}  // namespace
