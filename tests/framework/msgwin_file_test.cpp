/*
 * Checks how a file window guards unsaved work and existing files, and how it builds its caption
 * from the file name. The test window replaces real saving with a preset result and a counter,
 * while global hooks press one chosen button in every modal question and fill in the file dialog.
 * The tests then compare the window's answers and flags with the questions and messages recorded
 * on the way.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "framework/tfilemsgwin.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/msgbox.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace msgwin_file_test {

namespace {

// A window whose file writing the test controls.
class FileWin : public TFileMsgWin {
 public:
  FileWin() : TFileMsgWin(nullptr, "test") {}
  bool WriteFile() override {
    ++writes;
    return writeOk;
  }
  bool writeOk = true;
  int writes = 0;
};

struct Hooks : MessageLog {
  // Both hooks are global, so one Hooks object may live at a time; the loops build a fresh one for
  // each pass, which also empties the recorded questions.
  Hooks(int answer, std::function<bool(bool, ui::FileDialogData&)> files) {
    ui::Dialog::SetModalHook([answer, this](ui::Dialog& d) {
      // The text is read before the click, because the click answers the question.
      questions.push_back(d.GetItemText(231));
      d.ClickButton(answer);
    });
    ui::SetFileDialogHook(std::move(files));
  }
  // The modal hook holds this, and the file hook may hold references to a test's locals, so both
  // are cleared before those go away.
  ~Hooks() {
    ui::Dialog::SetModalHook({});
    ui::SetFileDialogHook({});
  }
  std::vector<std::string> questions;
};

std::string HomeFile(const char* name) {
  return ui::WindowsDir() + name;
}

}  // namespace

TEST(MsgWinFile, SaveQuestionAnswers) {
  struct Case {
    const char* what;
    int answer;     // button pressed in the question
    bool dialogOk;  // the file-save dialog is confirmed
    bool writeOk;
    bool result;  // QuerySave's answer
    bool modifiedAfter;
    int writes;
    const char* message;  // shown message, "" for none
  };
  const Case cases[] = {
      {"no discards the changes", 89, true, true, true, false, 0, ""},
      {"cancel keeps them and refuses", 2, true, true, false, true, 0, ""},
      {"yes saves under the chosen name", 88, true, true, true, false, 1, ""},
      {"yes but the save dialog is cancelled", 88, false, true, false, true, 0, ""},
      {"yes but writing fails", 88, true, false, false, true, 1, "cannot save file"},
  };
  ASSERT_TRUE(ui::EnsureWindowsDir());
  for (const Case& c : cases) {
    Hooks hooks(c.answer, [&](bool save, ui::FileDialogData& data) {
      EXPECT_TRUE(save);
      // The name is filled in even when the dialog is then refused, so the cancelled row shows
      // that the dialog's result decides, not the name.
      data.fileName = HomeFile("fresh.fma");
      return c.dialogOk;
    });
    auto* w = new FileWin;
    ASSERT_TRUE(w->Create());
    w->SetFileName("/data/grades.fma");
    w->writeOk = c.writeOk;
    w->modified = true;
    EXPECT_EQ(w->QuerySave(), c.result) << c.what;
    EXPECT_EQ(w->modified, c.modifiedAfter) << c.what;
    EXPECT_EQ(w->writes, c.writes) << c.what;
    EXPECT_FALSE(w->asking);
    ASSERT_EQ(hooks.questions.size(), 1u) << c.what;
    EXPECT_EQ(hooks.questions[0], "save changes to grades?");
    EXPECT_EQ(hooks.messages.empty() ? "" : hooks.messages[0], std::string(c.message)) << c.what;
    // The discard row also returns true but has writes 0 and keeps its old name, so the new
    // caption is checked just where a save took place.
    if (c.result && c.writes) {
      EXPECT_EQ(w->GetCaption(), "fresh");
    }
    w->Destroy();
    delete w;
  }
}

TEST(MsgWinFile, OverwriteNeedsYes) {
  ASSERT_TRUE(ui::WriteFileAtomic(HomeFile("old.txt"), "x"));
  for (int answer : {88, 89, 2}) {
    Hooks hooks(answer, {});
    auto* w = new FileWin;
    ASSERT_TRUE(w->Create());
    // A missing file needs no question: the answer is true and the list stays empty.
    EXPECT_TRUE(w->ConfirmOverwrite(HomeFile("missing.txt")));
    EXPECT_TRUE(hooks.questions.empty());
    EXPECT_EQ(w->ConfirmOverwrite(HomeFile("old.txt")), answer == 88);
    ASSERT_EQ(hooks.questions.size(), 1u);
    EXPECT_EQ(hooks.questions[0], "overwrite existing file?");
    w->overwriteAllowed = true;
    // Buttons 89 and 2 would turn a question into false, so true here shows that the flag
    // overrides them.
    EXPECT_TRUE(w->ConfirmOverwrite(HomeFile("old.txt")));
    w->Destroy();
    delete w;
  }
}

TEST(MsgWinFile, CaptionFromFileName) {
  auto* w = new FileWin;
  w->SetFileName("C:\\data\\grades.fma");
  w->SetCaption(false, nullptr);
  EXPECT_EQ(w->GetCaption(), "grades");
  w->SetCaption(false, " [2]");
  EXPECT_EQ(w->GetCaption(), "grades [2]");
  // The flags carry over to the checks below: the extension stays from here on, and the full path
  // comes back once captionNameOnly is off too.
  w->captionNoExtension = false;
  w->SetCaption(true, nullptr);
  EXPECT_EQ(w->GetCaption(), "save changes to  grades.fma");
  w->captionNameOnly = false;
  w->SetCaption(false, nullptr);
  EXPECT_EQ(w->GetCaption(), "C:\\data\\grades.fma");
  // A long name is kept whole: cut, it would name another file (opening or
  // saving refuses it).
  w->SetFileName(std::string(400, 'n'));
  EXPECT_EQ(w->FileName(), std::string(400, 'n'));
  delete w;
}

}  // namespace msgwin_file_test
