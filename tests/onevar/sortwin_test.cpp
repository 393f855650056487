// The integer-list window driven by command id: opening, sorting,
// refusals, low memory, finding, browsing, saving and closing.
#include "onevar/sortwin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/message_log.h"
#include "common/nonregular_files.h"
#include "common/typing_hooks.h"
#include "core/memguard.h"
#include "core/window_slots.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/testing.h"

namespace {

// --- The window ---

using Hooks = TypingHooks;

struct SortWindow {
  SortWindow() : w(new TSortWin(nullptr, "noname1.txt", 3)) {
    w->SetAutoDelete(false);
    WindowSlots[3] = kSlotWindow;
    w->Create();
  }
  ~SortWindow() {
    w->Destroy();
    delete w;
  }
  void Open(int kind, const std::string& name, const std::string& bytes) {
    const std::string path = Home() + name;
    WriteBytes(path, bytes);
    hooks.fileAnswer = path;
    w->DispatchCommand(kCmSortOpenFirst + kind);
  }
  Hooks hooks;
  TSortWin* w;
};

TEST(SortWindow, OpensSortsAndSummarises) {
  SortWindow s;
  EXPECT_TRUE(s.w->HasMenuItem(kCmSortStats));
  EXPECT_FALSE(s.w->IsMenuItemEnabled(kCmSortStats));
  EXPECT_TRUE(s.w->IsMenuItemChecked(kCmSortUpwards));
  s.Open(kIntSigned32, "three.txt", "3 1 2\n");
  ASSERT_EQ(s.w->ItemCount(), 3);
  EXPECT_EQ(s.w->sectionSize, 4920);
  EXPECT_EQ(s.w->ReadControlText(), "3\r\n1\r\n2\r\n");
  EXPECT_EQ(s.w->GetCaption(), "items [1 ... 3] / 3  [three.txt]");
  EXPECT_TRUE(s.w->IsMenuItemEnabled(kCmSortStats));

  s.w->DispatchCommand(kCmSortStats);
  TPreTextWin* summary = s.w->SummaryWindow();
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->IsVisible());
  EXPECT_NE(summary->Text().find("unsorted"), std::string::npos);

  // The summary's close box only hides it; the next report comes back in it.
  summary->EvClose();
  EXPECT_FALSE(summary->IsVisible());
  s.w->DispatchCommand(kCmSortUpwards);
  EXPECT_FALSE(s.w->IsMenuItemChecked(kCmSortUpwards));
  s.w->DispatchCommand(kCmSortSort);
  EXPECT_EQ(s.w->ReadControlText(), "3\r\n2\r\n1\r\n");
  s.w->DispatchCommand(kCmSortStats);
  EXPECT_EQ(s.w->SummaryWindow(), summary);
  EXPECT_TRUE(summary->IsVisible());
  EXPECT_NE(summary->Text().find("2\r\n"), std::string::npos);
  EXPECT_EQ(summary->Text().find("unsorted"), std::string::npos);
  EXPECT_TRUE(s.hooks.messages.empty());
}

TEST(SortWindow, RefusedFilesKeepTheListAndSayWhy) {
  SortWindow s;
  s.Open(kIntSigned32, "good.txt", "7 5 7");
  ASSERT_EQ(s.w->ItemCount(), 3);
  const std::string caption = s.w->GetCaption();
  struct Case {
    std::string bytes;
    int message;  // 0: none
  } const cases[] = {
      {"1 2147483648", 417},
      {"1 2 2147483648", 417},
      {"x", 409},
      {"no numbers here", 409},
  };
  for (const Case& c : cases) {
    s.hooks.messages.clear();
    s.Open(kIntSigned32, "bad.txt", c.bytes);
    ASSERT_EQ(s.hooks.messages.size(), 1u) << c.bytes;
    EXPECT_EQ(s.hooks.messages[0], ui::LoadString(c.message));
    EXPECT_EQ(s.w->ItemCount(), 3);
    EXPECT_EQ(s.w->GetCaption(), caption);
  }
  s.hooks.messages.clear();
  s.hooks.fileAnswer = Home() + "missing.txt";
  s.w->DispatchCommand(kCmSortOpenFirst + 1);
  ASSERT_EQ(s.hooks.messages.size(), 1u);
  EXPECT_EQ(s.hooks.messages[0], ui::LoadString(411));
  EXPECT_EQ(s.w->ItemCount(), 3);
}

// Where the memory for a list or its sort is missing, the low-memory
// message; a named pipe, a device or a folder cannot be opened. The list
// shown stays in every case.
TEST(SortWindow, LowMemoryAndWhatIsNoFileKeepTheList) {
  SortWindow s;
  s.Open(kIntSigned64, "good.txt", "7 5 6");
  ASSERT_EQ(s.w->ItemCount(), 3);
  const std::string caption = s.w->GetCaption();
  const std::string shown = s.w->ReadControlText();
  struct Budget {
    explicit Budget(std::uint64_t bytes) { SetMemoryBudget(bytes); }
    ~Budget() { SetMemoryBudget(0); }
  };
  {
    Budget budget(100);  // 13 items of 8 bytes do not fit
    s.hooks.messages.clear();
    s.Open(kIntSigned64, "longer.txt", "1 2 3 4 5 6 7 8 9 10 11 12 13");
    EXPECT_EQ(s.hooks.messages, std::vector<std::string>{ui::LoadString(403)});
    EXPECT_EQ(s.w->ItemCount(), 3);
    EXPECT_EQ(s.w->GetCaption(), caption);
  }
  {
    Budget budget(20);  // the keys and their index do not fit
    s.hooks.messages.clear();
    s.w->DispatchCommand(kCmSortSort);
    EXPECT_EQ(s.hooks.messages, std::vector<std::string>{ui::LoadString(403)});
    EXPECT_EQ(s.w->ReadControlText(), shown);
  }
  const std::string fifo = Home() + "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, Home(), std::string("/dev/zero")}) {
    s.hooks.messages.clear();
    s.hooks.fileAnswer = path;
    s.w->DispatchCommand(kCmSortOpenFirst + kIntSigned64);
    EXPECT_EQ(s.hooks.messages, std::vector<std::string>{ui::LoadString(411)}) << path;
    EXPECT_EQ(s.w->ItemCount(), 3);
  }
  std::remove(fifo.c_str());
  s.hooks.messages.clear();
  s.w->DispatchCommand(kCmSortSort);
  EXPECT_TRUE(s.hooks.messages.empty());
  EXPECT_EQ(s.w->ReadControlText(), "5\r\n6\r\n7\r\n");
}

TEST(SortWindow, FindsNextAndCountsAll) {
  SortWindow s;
  s.Open(kIntSigned32, "sevens.txt", "7 5 7");
  // Through the menu, as F1 and F3 reach them: Next waits for a search
  // text and then goes on from the item found.
  EXPECT_FALSE(s.w->ExecuteMenuCommand(kCmTextNext));
  s.hooks.Type("7");
  ASSERT_TRUE(s.w->ExecuteMenuCommand(kCmTextSearch));
  EXPECT_EQ(s.w->firstShown, 2);
  ASSERT_TRUE(s.w->ExecuteMenuCommand(kCmTextNext));
  EXPECT_EQ(s.w->firstShown, 0);
  s.w->DispatchCommand(kCmSortFindAll);
  ASSERT_TRUE(s.w->ExecuteMenuCommand(kCmTextNext));
  EXPECT_EQ(s.w->GetCaption(), "items = 7 : 2  [sevens.txt]");
  EXPECT_EQ(s.w->firstShown, 0);

  s.hooks.Type("-2147483649");
  s.w->DispatchCommand(kCmTextSearch);
  ASSERT_EQ(s.hooks.messages.size(), 1u);
  EXPECT_EQ(s.hooks.messages[0], ui::LoadString(417));
  EXPECT_EQ(s.w->lastSearch, "7");

  s.w->DispatchCommand(kCmSortFindAll);
  s.hooks.Type("4");
  s.w->DispatchCommand(kCmTextSearch);
  ASSERT_EQ(s.hooks.messages.size(), 2u);
  EXPECT_EQ(s.hooks.messages[1], ui::LoadString(402));
}

TEST(SortWindow, BrowsesSectionsAndGoesToAnItem) {
  SortWindow s;
  std::string bytes;
  for (int i = 1; i <= 12000; ++i) bytes += std::to_string(i) + (i % 7 ? " " : "\n");
  s.Open(kIntUnsigned64, "many.txt", bytes);
  ASSERT_EQ(s.w->ItemCount(), 12000);
  EXPECT_EQ(s.w->GetCaption(), "items [1 ... 2900] / 12000  [many.txt]");
  s.w->DispatchCommand(kCmSortNextSection);
  EXPECT_EQ(s.w->GetCaption(), "items [2900 ... 5799] / 12000  [many.txt]");
  s.w->DispatchCommand(kCmSortBottom);
  EXPECT_EQ(s.w->GetCaption(), "items [9101 ... 12000] / 12000  [many.txt]");
  s.w->DispatchCommand(kCmSortDown);
  EXPECT_EQ(s.w->firstShown, 9100);
  s.hooks.Type("11999");
  s.w->DispatchCommand(kCmSortItem);
  EXPECT_EQ(s.w->ReadControlText(), "11999\r\n12000\r\n");
  s.hooks.Type("12001");
  s.w->DispatchCommand(kCmSortItem);
  ASSERT_EQ(s.hooks.messages.size(), 1u);
  EXPECT_EQ(s.hooks.messages[0], ui::LoadString(417));
  EXPECT_EQ(s.w->firstShown, 11998);
}

TEST(SortWindow, SaveAsWritesTheListAndQStopsAReadingPass) {
  SortWindow s;
  s.Open(kIntSigned64, "ext.txt", "9223372036854775807 -9223372036854775808");
  s.w->DispatchCommand(kCmSortSort);
  const std::string out = Home() + "sorted.txt";
  s.hooks.fileAnswer = out;
  s.w->DispatchCommand(kCmSaveAs);
  EXPECT_TRUE(s.hooks.messages.empty());
  EXPECT_EQ(ReadBytes(out), "-9223372036854775808\r\n9223372036854775807\r\n");
  EXPECT_EQ(s.w->GetCaption(), "items [1 ... 2] / 2  [ext.txt]");

  // A failed save is reported.
  s.hooks.fileAnswer = Home() + "no/such/dir/out.txt";
  s.w->DispatchCommand(kCmSaveAs);
  ASSERT_EQ(s.hooks.messages.size(), 1u);
  EXPECT_EQ(s.hooks.messages[0], ui::LoadString(412));

  // Q pressed before a long count cancels the open silently.
  s.hooks.messages.clear();
  ui::SimulateKeyPress(s.w, 'Q');
  s.Open(kIntSigned32, "long.txt", std::string(3 * kIntListChunk, ' ') + "1 2 3");
  EXPECT_TRUE(s.hooks.messages.empty());
  EXPECT_EQ(s.w->ItemCount(), 2);
}

// Save As is there while the window's text is, a list or not (as in every
// text window); with no list it says there is nothing to do, asks for no
// name and leaves the file it would have written alone.
TEST(SortWindow, SaveAsIsEnabledWithoutAListAndWritesNothingThen) {
  SortWindow s;
  EXPECT_TRUE(s.w->IsMenuItemEnabled(kCmSaveAs));
  const std::string out = Home() + "empty-list.txt";
  WriteBytes(out, "5\r\n");
  int dialogs = 0;
  ui::SetFileDialogHook([&](bool, ui::FileDialogData& d) {
    ++dialogs;
    d.fileName = out;
    return true;
  });
  ASSERT_TRUE(s.w->ExecuteMenuCommand(kCmSaveAs));
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(s.hooks.messages.size(), 1u);
  EXPECT_EQ(s.hooks.messages[0], ui::LoadString(409));  // "nothing to do"
  EXPECT_EQ(ReadBytes(out), "5\r\n");
  EXPECT_EQ(s.w->ItemCount(), 0);
}

// Q during Save As stops the save: the old file stays whole, the window
// says the save was stopped, and no part of the list is left anywhere. A
// device or a pipe, named or linked, is never replaced.
TEST(SortWindow, StoppedOrRefusedSaveKeepsWhatWasThere) {
  SortWindow s;
  std::string numbers;
  for (int i = 0; i < 5000; ++i) numbers += "17 ";
  s.Open(kIntSigned32, "many.txt", numbers);
  ASSERT_EQ(s.w->ItemCount(), 5000);
  ui::Dialog::SetModalHook(
      [](ui::Dialog& d) { d.ClickButton(d.Template().name == "YNCMBOX" ? 88 : 1); });
  const std::string out = Home() + "kept.txt";
  WriteBytes(out, "old list\r\n");
  s.hooks.fileAnswer = out;
  ui::SimulateKeyPress(s.w, 'Q');
  s.w->DispatchCommand(kCmSaveAs);
  EXPECT_EQ(s.hooks.messages, std::vector<std::string>{"save stopped -- file unchanged"});
  EXPECT_EQ(ReadBytes(out), "old list\r\n");
  for (const auto& e : std::filesystem::directory_iterator(Home()))
    EXPECT_FALSE(e.path().filename().string().starts_with("kept.txt.")) << e.path();
  s.hooks.messages.clear();
  s.w->DispatchCommand(kCmSaveAs);
  EXPECT_TRUE(s.hooks.messages.empty());
  EXPECT_EQ(ReadBytes(out).size(), 5000u * 4);

  const std::string node = Home() + "node.txt";
  for (const SpecialFile& kind : SpecialFiles()) {
    ASSERT_TRUE(MakeSpecialFile(kind, node)) << kind.name;
    s.hooks.fileAnswer = node;
    s.hooks.messages.clear();
    s.w->DispatchCommand(kCmSaveAs);
    EXPECT_EQ(s.hooks.messages, std::vector<std::string>{ui::LoadString(412)}) << kind.name;
    EXPECT_TRUE(SpecialFileIntact(kind, node)) << kind.name;
    RemoveSpecialFile(kind, node);
  }
}

TEST(SortWindow, CloseBoxFreesTheSlotAndTheWindowOpensAgain) {
  for (int round = 0; round < 2; ++round) {
    Hooks hooks;
    WindowSlots[5] = kSlotWindow;
    auto* w = new TSortWin(nullptr, "noname2.txt", 5);
    w->SetAutoDelete(false);
    w->Create();
    w->Show();
    w->DispatchCommand(kCmHelpFirst + 3);  // Calc help
    ASSERT_TRUE(w->helpWin->IsVisible());
    EXPECT_NE(w->helpWin->Text().find("Find All"), std::string::npos);
    w->helpWin->EvClose();
    EXPECT_FALSE(w->helpWin->IsVisible());
    w->EvClose();
    EXPECT_EQ(WindowSlots[5], kSlotFree);
    delete w;
  }
}

}  // namespace
