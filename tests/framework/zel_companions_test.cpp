// The companion windows of a graph window: help texts, the notebook, the
// colour window, what Close hides and what closing for good frees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/message_log.h"
#include "framework/optiondlgs.h"
#include "framework/textwin.h"
#include "framework/tzelwin.h"
#include "core/window_slots.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace zel_companions_test {

namespace {

class CompWin : public TZELWin {
 public:
  explicit CompWin(bool notebook) : TZELWin(nullptr, "companions") {
    readFlag = false;
    writeFlag = false;
    notebookEnabled = notebook;
  }
};

struct Hooks : MessageLog {
  explicit Hooks(int answer = 2) {
    ui::Dialog::SetModalHook([this, answer](ui::Dialog& d) {
      questions.push_back(d.GetItemText(231));
      d.ClickButton(answer);
    });
  }
  ~Hooks() { ui::Dialog::SetModalHook({}); }
  std::vector<std::string> questions;
};

}  // namespace

TEST(ZelCompanions, HelpTopicsShowInTheHelpWindow) {
  Hooks hooks;
  auto* w = new CompWin(false);
  ASSERT_TRUE(w->Create());
  ASSERT_NE(w->HelpWindow(), nullptr);
  EXPECT_FALSE(w->HelpWindow()->IsVisible());
  w->helpNames[0] = "PROGHELP";
  w->helpNames[3] = "NOSUCHTOPIC";
  w->DispatchCommand(kCmHelpMain);
  EXPECT_TRUE(w->HelpWindow()->IsVisible());
  EXPECT_FALSE(w->HelpWindow()->hidden);
  EXPECT_EQ(w->HelpWindow()->Text(), CutHelpText(*ui::FindHelpText("PROGHELP")));
  EXPECT_FALSE(w->HelpWindow()->Text().empty());
  w->DispatchCommand(331);  // topic 3
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"cannot open file"});

  // A topic shown at a word: the word is selected.
  const std::string& text = w->HelpWindow()->Text();
  const std::string word = text.substr(text.size() / 2, 6);
  w->ShowHelp("PROGHELP", word.c_str());
  std::size_t start = 0;
  std::size_t end = 0;
  w->HelpWindow()->GetSelection(start, end);
  EXPECT_EQ(text.substr(start, end - start), word);

  // Close hides the window and its companions; they live on.
  w->DispatchCommand(kCmClose);
  EXPECT_FALSE(w->IsVisible());
  EXPECT_FALSE(w->HelpWindow()->IsVisible());
  w->Destroy();
  delete w;
}

TEST(ZelCompanions, NotebookMarksTheWindowAndTravelsInTheDataFile) {
  Hooks hooks(2);  // Cancel any save question
  auto* w = new CompWin(true);
  ASSERT_TRUE(w->Create());
  w->SetFileName("C:\\data\\heights.fma");
  ASSERT_NE(w->Notebook(), nullptr);
  EXPECT_TRUE(w->IsMenuItemEnabled(kCmNotebook) || !w->HasMenuItem(kCmNotebook));
  w->DispatchCommand(kCmNotebook);
  EXPECT_TRUE(w->Notebook()->IsVisible());
  EXPECT_TRUE(w->modified);
  w->modified = false;

  // Typed notes make closing ask, even with nothing else changed.
  w->Notebook()->Edit()->SetText("the tallest was absent");
  EXPECT_FALSE(w->CanClose());
  EXPECT_EQ(hooks.questions.size(), 1u);

  const std::string path = ui::WindowsDir() + "notes.bin";
  w->openFile.open(ui::NativePath(path), std::ios::out | std::ios::binary | std::ios::trunc);
  EXPECT_TRUE(w->WriteNotebook());
  w->openFile.close();
  EXPECT_FALSE(w->Notebook()->TextModified());

  auto* other = new CompWin(true);
  ASSERT_TRUE(other->Create());
  other->SetFileName("C:\\data\\weights.fma");
  other->openFile.open(ui::NativePath(path), std::ios::in | std::ios::binary);
  EXPECT_TRUE(other->ReadNotebook());
  other->openFile.close();
  EXPECT_EQ(other->Notebook()->Text(), "the tallest was absent");
  EXPECT_EQ(other->Notebook()->GetCaption(), "notebook [weights]");
  for (CompWin* x : {w, other}) {
    x->modified = false;
    x->Destroy();
    delete x;
  }
}

TEST(ZelCompanions, NotebookOfTheLongestLengthSurvivesSaveAndReopen) {
  Hooks hooks(2);
  const std::string path = ui::WindowsDir() + "long-notes.bin";
  // The length field holds 32766; a text one longer (a paste from
  // elsewhere) is cut to it, never dropped or wrapped round.
  for (const std::size_t length : {kNoteWinChars - 1, kNoteWinChars, kNoteWinChars + 1}) {
    std::string text(length, 'n');
    for (std::size_t i = 0; i < length; i += 97) text[i] = static_cast<char>('a' + i % 26);
    auto* w = new CompWin(true);
    ASSERT_TRUE(w->Create());
    w->Notebook()->SetText(text);
    w->openFile.open(ui::NativePath(path), std::ios::out | std::ios::binary | std::ios::trunc);
    EXPECT_TRUE(w->WriteNotebook()) << length;
    w->openFile.close();
    auto* other = new CompWin(true);
    ASSERT_TRUE(other->Create());
    other->openFile.open(ui::NativePath(path), std::ios::in | std::ios::binary);
    EXPECT_TRUE(other->ReadNotebook()) << length;
    other->openFile.close();
    EXPECT_TRUE(other->Notebook()->Text() == text.substr(0, kNoteWinChars)) << length;
    for (CompWin* x : {w, other}) {
      x->modified = false;
      x->Destroy();
      delete x;
    }
  }
}

TEST(ZelCompanions, ClosingForGoodFreesTheSlotOnce) {
  WindowSlots.fill(kSlotWindow);
  for (int slot : {7, kWindowSlotNone, 40}) {
    auto* w = new CompWin(false);
    ASSERT_TRUE(w->Create());
    w->windowSlot = slot;
    w->DispatchCommand(kCmColorRoleFirst + 2);  // the colour window for role 2
    EXPECT_TRUE(w->ColorWindow()->IsVisible());
    EXPECT_TRUE(w->modified);  // colours are remembered
    w->modified = false;
    w->Destroy();
    EXPECT_EQ(w->HelpWindow(), nullptr);
    EXPECT_EQ(w->ColorWindow(), nullptr);
    delete w;
  }
  for (int i = 0; i < kWindowSlotCount; ++i)
    EXPECT_EQ(WindowSlots[static_cast<std::size_t>(i)], i == 7 ? kSlotFree : kSlotWindow) << i;
  WindowSlots.fill(kSlotFree);
}

namespace {

// Notes its own deletion, so a test can close it with the close box.
class GoneWin : public CompWin {
 public:
  GoneWin(bool* gone) : CompWin(true), gone_(gone) {}
  ~GoneWin() override { *gone_ = true; }

 private:
  bool* gone_;
};

}  // namespace

TEST(ZelCompanions, CloseBoxOfACompanionOnlyHidesIt) {
  Hooks hooks(89);  // No to the save question: the owner closes
  bool gone = false;
  auto* w = new GoneWin(&gone);
  ASSERT_TRUE(w->Create());
  w->Show();
  w->helpNames[0] = "PROGHELP";
  TPreTextWin* help = w->HelpWindow();
  TPreTextWin* data = w->DataWindow();
  TNoteWin* note = w->Notebook();
  ui::Window* colours = nullptr;
  w->DispatchCommand(kCmHelpMain);
  w->DispatchCommand(kCmNotebook);
  w->DispatchCommand(kCmColorRoleFirst + 2);
  colours = w->ColorWindow();
  data->Show();
  const std::vector<ui::Window*> companions{help, data, note, colours};
  for (ui::Window* c : companions) {
    ASSERT_TRUE(c->IsVisible());
    ui::SimulateCloseBox(c);
  }
  ui::ProcessPendingEvents();
  for (ui::Window* c : companions) EXPECT_FALSE(c->IsVisible());
  EXPECT_EQ(w->HelpWindow(), help);
  EXPECT_EQ(w->Notebook(), note);

  // The owner goes on using them, then closes for good with its close box.
  w->DispatchCommand(kCmHelpMain);
  EXPECT_TRUE(help->IsVisible());
  w->DispatchCommand(kCmNotebook);
  EXPECT_TRUE(note->IsVisible());
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(gone);
}

}  // namespace zel_companions_test
