// Open, save and close of a data window with its questions answered by test
// hooks, the start-up file, and the length-prefixed strings of data files.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "framework/tzelwin.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/msgbox.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace zel_files_test {

namespace {

// A data window whose data is one line of text in its file.
class LineWin : public TZELWin {
 public:
  LineWin() : TZELWin(nullptr, "lines") {
    windowFileKind = 441;
    fileData = std::make_unique<ui::FileDialogData>();
  }
  // Code 11 covers both an unreadable file and one that does not start with "LINE:". The prefix is
  // tested at position 0 only, and its five characters are cut off. On failure data is not touched
  // here, so any clearing seen in a test comes from the window's own open steps.
  MsgCode ReadFile() override {
    std::string bytes;
    if (!ui::ReadWholeFile(FileName(), bytes) || bytes.rfind("LINE:", 0) != 0) return 11;
    data = bytes.substr(5);
    return 0;
  }
  // Writes the prefix that ReadFile demands, so a saved file can be opened again.
  bool WriteFile() override { return ui::WriteFileAtomic(FileName(), "LINE:" + data); }
  void ClearData() override { data.clear(); }
  std::string data;
};

std::string Home(const char* name) {
  return ui::WindowsDir() + name;
}

// The result of the read is ignored; a failed read shows up as a mismatch in the caller's
// comparison.
std::string Contents(const std::string& path) {
  std::string bytes;
  ui::ReadWholeFile(path, bytes);
  return bytes;
}

// Answers the question boxes with `answer`, the file dialogs with `pick`
// (empty: cancel) and records what was asked.
struct Hooks : MessageLog {
  // The lambdas keep a pointer to this object, so it must outlive the hooks it sets; the
  // destructor removes both.
  Hooks(int answer, std::string pick) {
    ui::Dialog::SetModalHook([this, answer](ui::Dialog& d) {
      questions.push_back(d.GetItemText(231));
      d.ClickButton(answer);
    });
    ui::SetFileDialogHook([this, pick](bool save, ui::FileDialogData& data) {
      fileDialogs.push_back(save ? "save" : "open");
      // Returning false tells the caller that the file dialog was cancelled.
      if (pick.empty()) return false;
      data.fileName = pick;
      return true;
    });
  }
  ~Hooks() {
    ui::Dialog::SetModalHook({});
    ui::SetFileDialogHook({});
  }
  std::vector<std::string> questions;
  std::vector<std::string> fileDialogs;
};

// The caller owns the window and hands it to Close, which destroys it before deleting it.
LineWin* MakeWin() {
  auto* w = new LineWin;
  w->writeFlag = false;
  w->readFlag = false;
  w->Create();
  return w;
}

void Close(LineWin* w) {
  w->Destroy();
  delete w;
}

}  // namespace

// Three steps on one window: a good open, a failed open, then Save. The danger is a window that
// still bears the good file's name while its data is already empty.
TEST(ZelFiles, FailedOpenNeverLeadsToSavingEmptyDataOverTheGoodFile) {
  ASSERT_TRUE(ui::WriteFileAtomic(Home("good.dat"), "LINE:heights"));
  ASSERT_TRUE(ui::WriteFileAtomic(Home("bad.dat"), "garbage"));
  LineWin* w = MakeWin();
  {
    Hooks hooks(88, Home("good.dat"));
    w->CmOpen();
    EXPECT_EQ(w->data, "heights");
    EXPECT_TRUE(w->named);
    w->SetCaption(false, nullptr);
  }
  {
    Hooks hooks(88, Home("bad.dat"));
    w->DispatchCommand(kCmOpen);
    EXPECT_EQ(hooks.messages, std::vector<std::string>{"cannot open file"});
    // "garbage" lacks the prefix, so ReadFile fails. Name and caption go back to good.dat, but the
    // old data does not come back.
    EXPECT_EQ(w->FileName(), Home("good.dat"));
    EXPECT_EQ(w->GetCaption(), "good");
    EXPECT_EQ(w->data, "");  // the data went with the attempt
  }
  {
    // Save asks for a name instead of writing the emptied data over good.dat.
    Hooks hooks(88, "");
    // The empty pick cancels the file dialog, so this Save writes nothing.
    w->DispatchCommand(kCmSave);
    EXPECT_EQ(hooks.fileDialogs, std::vector<std::string>{"save"});
  }
  EXPECT_EQ(Contents(Home("good.dat")), "LINE:heights");
  Close(w);
}

// One answer serves all questions of a row: 88 is Yes, 89 No and 2 Cancel. Only Yes gets as far as
// the file dialog and the overwrite question.
TEST(ZelFiles, SaveAsAndCloseQuestions) {
  ASSERT_TRUE(ui::WriteFileAtomic(Home("exists.dat"), "LINE:old"));
  struct Case {
    const char* what;
    int answer;  // to every question
    bool modified;
    bool closes;
    const char* fileAfter;  // contents of exists.dat
    std::vector<std::string> questions;
  } cases[] = {
      {"unchanged window closes without a question", 88, false, true, "LINE:old", {}},
      {"No discards the changes", 89, true, true, "LINE:old", {"save changes to noname?"}},
      {"Cancel keeps the window", 2, true, false, "LINE:old", {"save changes to noname?"}},
      {"Yes, then Yes to overwrite",
       88,
       true,
       true,
       "LINE:new",
       {"save changes to noname?", "overwrite existing file?"}},
  };
  for (const Case& c : cases) {
    // Written anew for each row, since the Yes row replaces the contents with "LINE:new".
    ASSERT_TRUE(ui::WriteFileAtomic(Home("exists.dat"), "LINE:old"));
    Hooks hooks(c.answer, Home("exists.dat"));
    LineWin* w = MakeWin();
    // The window has a file name but was never saved or opened under it, so Yes leads to the file
    // dialog, which picks exists.dat.
    w->SetFileName("noname.dat");
    w->data = "new";
    w->modified = c.modified;
    EXPECT_EQ(w->CanClose(), c.closes) << c.what;
    EXPECT_EQ(hooks.questions, c.questions) << c.what;
    EXPECT_EQ(Contents(Home("exists.dat")), c.fileAfter) << c.what;
    Close(w);
  }
}

TEST(ZelFiles, SaveAsAsksAgainAndNoLeavesTheWindowUnnamed) {
  ASSERT_TRUE(ui::WriteFileAtomic(Home("taken.dat"), "LINE:keep"));
  Hooks hooks(89, Home("taken.dat"));
  LineWin* w = MakeWin();
  w->SetFileName(Home("mine.dat"));
  w->named = true;
  w->data = "x";
  w->DispatchCommand(kCmSaveAs);
  EXPECT_EQ(hooks.fileDialogs, std::vector<std::string>{"save"});
  EXPECT_EQ(hooks.questions, std::vector<std::string>{"overwrite existing file?"});
  // Refusing to overwrite ends the command after one file dialog, and the window loses its named
  // state although it was set before.
  EXPECT_FALSE(w->named);
  EXPECT_EQ(Contents(Home("taken.dat")), "LINE:keep");
  Close(w);
}

// The start-up file comes first. If it cannot be read, names[0] is tried, but only with
// reopenOption set; when neither gives data the result is 11.
TEST(ZelFiles, StartupFile) {
  ASSERT_TRUE(ui::WriteFileAtomic(Home("start.dat"), "LINE:start"));
  ASSERT_TRUE(ui::WriteFileAtomic(Home("last.dat"), "LINE:last"));
  struct Case {
    const char* startup;
    const char* remembered;
    bool reopen;
    MsgCode code;
    const char* data;
  } cases[] = {
      {"", "", false, 11, ""},
      {"start.dat", "last.dat", true, 0, "start"},
      {"missing.dat", "last.dat", true, 0, "last"},
      {"missing.dat", "last.dat", false, 11, ""},
      {"", "missing.dat", true, 11, ""},
  };
  Hooks hooks(88, "");
  for (const Case& c : cases) {
    LineWin* w = MakeWin();
    w->SetFileName("noname.dat");
    // An empty name must stay empty, as Home("") would give the path of the directory.
    w->startupFile = *c.startup ? Home(c.startup) : "";
    w->names[0] = *c.remembered ? Home(c.remembered) : "";
    w->reopenOption = c.reopen;
    EXPECT_EQ(w->LoadStartupFile(), c.code) << c.startup << " " << c.remembered;
    EXPECT_EQ(w->data, c.data) << c.startup << " " << c.remembered;
    if (c.code != 0) {
      // A failed start puts the earlier name back, so the window does not bear the name of a file
      // it could not read.
      EXPECT_EQ(w->FileName(), "noname.dat");
    }
    Close(w);
  }
  // Checked after all rows: a start-up file that cannot be read is reported by the code alone,
  // without a message box.
  EXPECT_TRUE(hooks.messages.empty());
}

// A string is stored as a two-byte length, low byte first, then the text and a closing zero, which
// the length counts. "notes" gives 06 00 and six bytes. The length is signed, at most 32767, so
// 32766 characters are the longest text.
TEST(ZelFiles, LengthPrefixedStrings) {
  LineWin* w = MakeWin();
  const std::string path = Home("strings.bin");
  w->openFile.open(ui::NativePath(path), std::ios::out | std::ios::binary | std::ios::trunc);
  EXPECT_TRUE(w->WriteString(""));
  EXPECT_TRUE(w->WriteString("notes"));
  EXPECT_FALSE(w->WriteString(std::string(32767, 'a')));  // no room in the length field
  EXPECT_TRUE(w->WriteString(std::string(32766, 'b')));
  w->openFile.close();
  const std::string bytes = Contents(path);
  // The explicit count of 11 is needed because the expected bytes contain zeros, which would
  // otherwise end the literal early.
  EXPECT_EQ(bytes.substr(0, 11), std::string("\x01\x00\x00\x06\x00notes\x00", 11));
  // The parts are "", "notes", and a length with 32766 characters and their zero. The refused
  // string must not have left a single byte.
  EXPECT_EQ(bytes.size(), 3u + 8u + 2u + 32767u);

  w->openFile.open(ui::NativePath(path), std::ios::in | std::ios::binary);
  std::string s;
  EXPECT_TRUE(w->ReadString(s, 100));
  EXPECT_EQ(s, "");
  // The bytes that do not fit must still be consumed, or the next read would take text for a
  // length.
  EXPECT_TRUE(w->ReadString(s, 3));  // cut to the caller's room, the rest skipped
  EXPECT_EQ(s, "not");
  EXPECT_TRUE(w->ReadString(s, 40000));
  EXPECT_EQ(s.size(), 32766u);
  EXPECT_FALSE(w->ReadString(s, 100));  // end of file
  w->openFile.close();

  // A length that runs past the end of the file, and a negative one.
  const std::string damagedFiles[] = {std::string("\x10\x00"
                                                  "abc",
                                                  5),
                                      std::string("\xff\xff", 2)};
  // The first claims 16 bytes but has three, the second reads as -1. Both must fail and leave the
  // string empty, not partly filled.
  for (const std::string& damaged : damagedFiles) {
    ASSERT_TRUE(ui::WriteFileAtomic(path, damaged));
    // Drops the error state of the failed read before, so that it cannot affect this round.
    w->openFile.clear();
    w->openFile.open(ui::NativePath(path), std::ios::in | std::ios::binary);
    EXPECT_FALSE(w->ReadString(s, 100));
    EXPECT_EQ(s, "");
    w->openFile.close();
  }
  Close(w);
}

}  // namespace zel_files_test
