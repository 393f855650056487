// The text windows driven as a user would: reports shown, files saved and
// opened again, search, minus signs, the notebook's limit, printing to PDF
// (pages counted by a real PDF reader) and the help texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/full_disk.h"
#include "common/message_log.h"
#include "common/pdf_pages.h"
#include "common/typing_hooks.h"
#include "framework/optiondlgs.h"
#include "framework/textwin.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/resources.h"
#include "platform/testing.h"
#include "platform/window.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace text_windows_test {

namespace {

using Hooks = TypingHooks;

template <class W>
struct Open {
  template <class... A>
  explicit Open(A&&... args) : w(new W(std::forward<A>(args)...)) {
    w->Create();
  }
  ~Open() {
    w->Destroy();
    delete w;
  }
  W* operator->() const { return w; }
  W* w;
};

using TextWin = Open<TTextWin>;

TEST(TextWindows, ReportIsCutToCapacityAndShownUnmodified) {
  TextWin w(nullptr, "report", "", std::string(70000, 'r'), 4);
  EXPECT_EQ(w->ReadControlText().size(), 64000u);
  EXPECT_FALSE(w->TextModified());
  EXPECT_FALSE(w->CanSave());
  ASSERT_NE(w->helpWin, nullptr);
  EXPECT_TRUE(w->helpWin->hidden);
  EXPECT_TRUE(w->HasMenuItem(kCmOpen));
  EXPECT_TRUE(w->HasMenuItem(kCmTextMinusSigns));
}

TEST(TextWindows, SaveWritesTrailingZeroAndReadsBack) {
  Hooks hooks;
  const std::string path = Home() + "report.txt";
  const std::string text = "mean\t2.5\r\nsd\t1.1\r\n";
  TextWin w(nullptr, "report", "", text, 4);
  hooks.fileAnswer = path;
  w->DispatchCommand(kCmSaveAs);
  EXPECT_EQ(ReadBytes(path), text + std::string(1, '\0'));
  EXPECT_TRUE(hooks.messages.empty());

  TextWin again(nullptr, "again", "", "", 4);
  again->DispatchCommand(kCmOpen);
  EXPECT_EQ(again->ReadControlText(), text);
  EXPECT_EQ(again->FileName(), path);
  EXPECT_TRUE(again->named);
}

TEST(TextWindows, ReadsAFullBufferWithoutZeroAndCutsLongerFiles) {
  struct Case {
    std::string bytes;
    std::size_t shown;
  };
  const Case cases[] = {
      {std::string(64000, 'a'), 64000},
      {std::string(64100, 'b'), 64000},
      {std::string("ab\0cd", 5), 2},
      {std::string("\xFF\xFE"
                   "a\0b\0",
                   6),
       2},  // UTF-16: its characters
  };
  for (const Case& c : cases) {
    const std::string path = Home() + "in.txt";
    WriteBytes(path, c.bytes);
    TextWin w(nullptr, "in", path, "", 4);
    EXPECT_EQ(w->LoadFile(), 0);
    EXPECT_EQ(w->ReadControlText().size(), c.shown);
  }
}

TEST(TextWindows, FailedOpenKeepsTextAndFile) {
  Hooks hooks;
  const std::string good = Home() + "good.txt";
  WriteBytes(good, std::string("kept", 5));
  TextWin w(nullptr, "w", good, "", 4);
  ASSERT_EQ(w->LoadFile(), 0);
  hooks.fileAnswer = Home() + "missing.txt";
  w->DispatchCommand(kCmOpen);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0], ui::LoadString(411));  // "cannot open file"
  EXPECT_EQ(w->FileName(), good);
  EXPECT_EQ(w->ReadControlText(), "kept");
}

TEST(TextWindows, FailedSaveIsReportedAndLeavesNoFile) {
  Hooks hooks;
  TextWin w(nullptr, "w", "", "data", 4);
  hooks.fileAnswer = Home() + "no/such/folder/out.txt";
  w->DispatchCommand(kCmSaveAs);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0], ui::LoadString(412));  // "cannot save file"
  EXPECT_FALSE(ui::FileExists(hooks.fileAnswer));
}

TEST(TextWindows, SaveOnAFullDiskKeepsTheOldFileAndSaysSo) {
  FullDisk disk;
  ASSERT_TRUE(disk.Valid());
  Hooks hooks;
  const std::string path = disk.Dir() + "notes.txt";
  TextWin w(nullptr, "w", "", "old text", 4);
  hooks.fileAnswer = path;
  w->DispatchCommand(kCmSaveAs);
  ASSERT_EQ(ReadBytes(path), std::string("old text\0", 9));
  w->Edit()->SetSelection(0, 0);
  w->Edit()->ReplaceSelection(std::string(12000, 'n'));
  ASSERT_TRUE(w->CanSave());
  disk.Fill();
  w->DispatchCommand(kCmSave);
  disk.Free();
  EXPECT_EQ(hooks.messages, std::vector<std::string>{ui::LoadString(412)});  // "cannot save file"
  EXPECT_EQ(ReadBytes(path), std::string("old text\0", 9));
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(w->CanSave());  // the edit is still unsaved
  // Once there is room again, the same command saves it.
  hooks.messages.clear();
  w->DispatchCommand(kCmSave);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(ReadBytes(path).size(), 12000u + 9u);
}

TEST(TextWindows, SearchNextAndRestart) {
  Hooks hooks;
  TextWin w(nullptr, "w", "", "abc x\r\nABC y\r\nlast abc", 4);
  std::size_t s = 0, e = 0;
  hooks.Type("abc");
  w->DispatchCommand(kCmTextSearch);
  w->GetSelection(s, e);
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(e, 3u);
  w->DispatchCommand(kCmTextNext);  // upper case, after a line end
  w->GetSelection(s, e);
  EXPECT_EQ(s, 7u);
  w->DispatchCommand(kCmTextNext);  // ends at the last character
  w->GetSelection(s, e);
  EXPECT_EQ(s, 19u);
  EXPECT_EQ(e, 22u);
  EXPECT_TRUE(hooks.messages.empty());
  w->DispatchCommand(kCmTextNext);  // none left: message, back to the top
  EXPECT_EQ(hooks.messages, std::vector<std::string>{ui::LoadString(402)});
  w->DispatchCommand(kCmTextNext);
  w->GetSelection(s, e);
  EXPECT_EQ(s, 0u);

  hooks.Type("");
  w->DispatchCommand(kCmTextSearch);
  EXPECT_EQ(hooks.messages.back(), ui::LoadString(409));  // "nothing to do"
}

TEST(TextWindows, FindSelectsTheMatch) {
  TextWin w(nullptr, "w", "", "abc", 4);
  EXPECT_TRUE(w->FindText("abc", true));  // the whole text matches itself
  EXPECT_FALSE(w->FindText("ABC", true));

  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "row " + std::to_string(i) + "\r\n";
  w->SetText(lines);
  ASSERT_TRUE(w->FindText("row 30", true));  // far enough down to scroll
  std::size_t s = 0, e = 0;
  w->GetSelection(s, e);
  EXPECT_EQ(lines.substr(s, e - s), "row 30");
}

TEST(TextWindows, MinusSigns) {
  Hooks hooks;
  TextWin w(nullptr, "w", "", "x-y\r\n-1", 4);
  hooks.Type(" 150 ");  // blanks around the code are allowed
  w->DispatchCommand(kCmTextMinusSigns);
  EXPECT_EQ(w->ReadControlText(),
            "x\x96y\r\n\x96"
            "1");
  // Nothing the user typed: closing asks nothing.
  EXPECT_FALSE(w->TextModified());
  EXPECT_FALSE(w->modified);
  // The user's own edits still ask to be saved after the command.
  w->Edit()->SetSelection(0, 0);
  w->Edit()->ReplaceSelection("e");
  hooks.Type("151");
  w->DispatchCommand(kCmTextMinusSigns);
  EXPECT_TRUE(w->TextModified());
  EXPECT_EQ(w->ReadControlText(),
            "ex\x96y\r\n\x96"
            "1");
  for (const char* bad : {"1", "256", "abc"}) {
    hooks.Type(bad);
    w->DispatchCommand(kCmTextMinusSigns);
    EXPECT_EQ(hooks.messages.back(), ui::LoadString(401)) << bad;  // "cannot understand"
  }
  EXPECT_EQ(w->ReadControlText(),
            "ex\x96y\r\n\x96"
            "1");
}

TEST(TextWindows, NotebookTakesNoMoreThanItsLengthField) {
  Hooks hooks;
  TextWin owner(nullptr, "data.fma", "", "", 4);
  owner->SetFileName("/tmp/data.fma");
  Open<TNoteWin> note(owner.w, "notebook", "", std::string(40000, 'n'), 4);
  EXPECT_EQ(note->ReadControlText().size(), kNoteWinChars);
  EXPECT_FALSE(note->HasMenuItem(kCmOpen));
  EXPECT_TRUE(note->HasMenuItem(kCmTextSearch));

  note->SetText(std::string(kNoteWinChars - 1, 'n'));
  note->Edit()->SetSelection(0, 0);
  note->Edit()->ReplaceSelection("\r\n");  // two characters in the file: one too many
  EXPECT_LE(note->Edit()->GetText().size(), kNoteWinChars);
  note->Edit()->ReplaceSelection("x");  // the last one that fits
  EXPECT_EQ(note->Edit()->GetText().size(), kNoteWinChars);
  EXPECT_TRUE(note->TextModified());

  owner->modified = false;
  note->Hide();
  EXPECT_TRUE(owner->modified);
  note->RefreshCaption();
  EXPECT_EQ(note->GetCaption(), "notebook [data]");
  EXPECT_TRUE(note->CanClose());
}

// Typed into a notebook while another window computes: abc, Ctrl+V, def.
// Handed back once the computation has returned, the paste comes between
// them, as it would have come had they been typed then.
TEST(TextWindows, APasteTypedDuringAComputationComesInItsPlace) {
  Hooks hooks;
  TextWin owner(nullptr, "data.fma", "", "", 4);
  Open<TNoteWin> note(owner.w, "notebook", "", "", 4);
  note->Show();
  note->Edit()->SetFocus();
  struct Busy : ui::Window {
    Busy() : Window(nullptr, "busy") { SetAutoDelete(false); }
  };
  Open<Busy> busy;
  busy->Show();
  ui::ProcessPendingEvents();
  ASSERT_TRUE(ui::SetClipboardText("XYZ"));
  for (int vk : {'A', 'B', 'C'}) ui::SimulateKeyPress(note.w, vk);
  ui::SimulateKeyPress(note.w, 'V', true);
  for (int vk : {'D', 'E', 'F'}) ui::SimulateKeyPress(note.w, vk);
  ui::SimulateKeyPress(busy.w, 'Q');
  ui::PolledKey key;
  for (int polls = 0; polls < 1000 && !busy->PeekKey(key);) ++polls;
  EXPECT_EQ(key.ch, 'q');
  EXPECT_EQ(note->Edit()->GetText(), "");  // nothing of it inside the computation
  for (int i = 0; i < 100 && note->Edit()->GetText().size() < 9; ++i) ui::ProcessPendingEvents();
  EXPECT_EQ(note->Edit()->GetText(), "abcXYZdef");
}

TEST(TextWindows, AFullTextRefusesWhatIsTypedAndKeepsItsEnd) {
  Hooks hooks;
  const std::string full =
      std::string(kTextWinChars / 2 - 1, 'a') + "\r\n" + std::string(kTextWinChars / 2 - 1, 'z');
  TextWin w(nullptr, "w", "", full, 4);
  ASSERT_EQ(w->ReadControlText(), full);
  w->Edit()->SetSelection(10, 10);
  w->Edit()->ReplaceSelection("typed");
  EXPECT_EQ(w->Edit()->GetText(), full);
  w->Edit()->SetSelection(10, 12);  // two characters out: a line end fits again
  w->Edit()->ReplaceSelection("\r\nxyz");
  std::string expect = full;
  expect.replace(10, 2, "\r\n");
  EXPECT_EQ(w->Edit()->GetText(), expect);
  EXPECT_EQ(w->Edit()->GetTextLength(), static_cast<int>(kTextWinChars));
}

TEST(TextWindows, OffsetsAskOnlyForOffsetsAndLeaveTheTextUnmodified) {
  Hooks hooks;
  TextWin w(nullptr, "w", "", "report", 4);
  std::vector<int> shown;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    for (const ui::ControlTemplate& c : d.Template().controls)
      if (c.id > 0 && d.GetItem(c.id) && d.GetItem(c.id)->IsVisible() &&
          (c.kind == ui::ControlKind::kEdit || c.kind == ui::ControlKind::kCheckBox ||
           c.kind == ui::ControlKind::kRadio))
        shown.push_back(c.id);
    d.SetItemText(213, "2.54");  // horizontal offset, cm
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmPrintFormat);
  EXPECT_EQ(shown, (std::vector<int>{213, 214}));  // the two offsets
  EXPECT_NEAR(static_cast<double>(w->printSpecs.offsetX), 1.0, 1e-9);
  EXPECT_FALSE(w->modified);
  EXPECT_FALSE(w->TextModified());
  EXPECT_TRUE(w->CanClose());  // nothing to save
}

TEST(TextWindows, PrintsPagesToPdf) {
  struct Case {
    std::string text;
    int pages;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n\fthree\r\nfour\r\nfive", 2},
      {"only page", 1},
      {"a\fb\r\n\fc\fd", 4},
  };
  for (const Case& c : cases) {
    TextWin w(nullptr, "w", "", c.text, 4);
    const std::string pdf = Home() + "text.pdf";
    std::remove(pdf.c_str());
    w->GetPrinter().SetPdfOutput(pdf);
    w->DispatchCommand(kCmTextPrint);
    EXPECT_EQ(PdfPages(pdf), c.pages) << c.text.substr(0, 20);
  }
  // A long text fills whole pages: more than one, and no empty page at the end.
  std::string many;
  for (int i = 0; i < 400; ++i) many += "line " + std::to_string(i) + "\r\n";
  TextWin w(nullptr, "w", "", many, 4);
  const std::string pdf = Home() + "long.pdf";
  w->GetPrinter().SetPdfOutput(pdf);
  ASSERT_TRUE(w->PrintText());
  // Lines are at least 8 points tall and a page holds at most 10 inches of them.
  const int maxLines = 10 * 72 / 8;
  const int pages = PdfPages(pdf);
  EXPECT_GE(pages, (400 + maxLines - 1) / maxLines);
  EXPECT_LE(pages, 400 / 20);

  // A file that cannot be written is no print: the user is told.
  MessageLog log;
  const std::string pipe = Home() + "pipe.pdf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  w->GetPrinter().SetPdfOutput(pipe);
  w->DispatchCommand(kCmTextPrint);
  EXPECT_EQ(log.messages, std::vector<std::string>{"cannot save file"});
  std::remove(pipe.c_str());
}

// The text prints without a dialog: with no printer and no PDF file chosen
// Print says so, as Select printer does, and writes nothing (here, in a
// folder of its own as the working one).
TEST(TextWindows, PrintWithoutAPrinterSaysSoAndWritesNothing) {
  if (ui::Printer::Installed()) GTEST_SKIP() << "a printer is installed here";
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  std::string folder = Home() + "noprinterXXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  fs::current_path(folder);
  TextWin w(nullptr, "w", "", "one\r\ntwo", 4);
  {
    MessageLog log;
    w->DispatchCommand(kCmTextPrint);
    w->DispatchCommand(kCmTextPrinterSetup);
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"no printer is installed", "no printer is installed"}));
  }
  EXPECT_TRUE(fs::is_empty(folder));
  // A PDF file named for it still takes the print.
  const std::string pdf = folder + "/chosen.pdf";
  w->GetPrinter().SetPdfOutput(pdf);
  MessageLog log;
  w->DispatchCommand(kCmTextPrint);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(PdfPages(pdf), 1);
  fs::current_path(previous);
  fs::remove_all(folder);
}

TEST(TextWindows, HelpTextsLoad) {
  TextWin w(nullptr, "w", "", "", 4);
  for (const char* name : {"PROGHELP", "TEXTHELP", "NOTEHELP"}) {
    std::string text;
    EXPECT_EQ(w->LoadHelpText(name, text, kTextWinChars + 1), 0) << name;
    EXPECT_GT(text.size(), 200u) << name;
    ASSERT_NE(ui::FindHelpText(name), nullptr);
    EXPECT_EQ(text, *ui::FindHelpText(name)) << name << " is cut somewhere";
  }
}

}  // namespace

}  // namespace text_windows_test
