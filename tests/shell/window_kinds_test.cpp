// Every window kind the main menu opens, made as the frame makes it and used
// as a student uses it: its help topics, and in the simulations the mouse
// and the print format.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "core/window_slots.h"
#include "data/tbaswin.h"
#include "framework/command_ids.h"
#include "framework/textwin.h"
#include "framework/tzelwin.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/testing.h"
#include "shell/main_menu.h"
#include "simulation/simwin.h"

namespace {

struct Made {
  int command;
  std::unique_ptr<TFileMsgWin> w;
};

Made MakeShown(int command, MenuWindowFactory factory, int argument) {
  NewWindowSettings settings;
  settings.readSettings = false;
  Made m{command, std::unique_ptr<TFileMsgWin>(factory("kind", argument, settings))};
  if (!m.w) return m;
  m.w->SetAutoDelete(false);
  if (auto* zel = dynamic_cast<TZELWin*>(m.w.get())) zel->readFlag = zel->writeFlag = false;
  m.w->Create();
  m.w->Show();
  m.w->MoveWindow(0, 0, 480, 360);
  ui::ProcessPendingEvents();
  return m;
}

// The simulations are the rows that keep slots for their result windows.
std::vector<Made> Simulations() {
  std::vector<Made> made;
  for (const MainMenuRow& row : MainMenuRows())
    if (row.reserve == 5 && row.factory)
      made.push_back(MakeShown(row.command, row.factory, row.argument));
  return made;
}

void CloseAll(std::vector<Made>& made) {
  for (Made& m : made)
    if (m.w && m.w->IsCreated()) m.w->Destroy();
  made.clear();
}

// Each modal dialog: its template is noted, then answer(d) runs; one it
// leaves open is cancelled.
struct Modal {
  explicit Modal(std::function<void(ui::Dialog&)> answer) {
    ui::Dialog::SetModalHook([this, answer](ui::Dialog& d) {
      templates.push_back(d.Template().name);
      answer(d);
      if (!d.HasEnded()) d.ClickButton(2);
    });
  }
  ~Modal() { ui::Dialog::SetModalHook({}); }
  std::vector<std::string> templates;
};

}  // namespace

// The Btns menus of the simulations offer Text mode and Paste graphics
// only: a new window is in Text mode, so a right click writes a text.
TEST(WindowKinds, SimulationsStartInTextModeAndARightClickWritesAText) {
  MessageLog log;
  std::vector<Made> sims = Simulations();
  ASSERT_EQ(sims.size(), 27u);
  for (Made& m : sims) {
    auto* w = dynamic_cast<TBasWin*>(m.w.get());
    ASSERT_NE(w, nullptr) << m.command;
    EXPECT_TRUE(w->IsMenuItemChecked(kCmTextMode)) << m.command;
    EXPECT_FALSE(w->IsMenuItemChecked(kCmCoordinatesMode)) << m.command;
    Modal typed([](ui::Dialog& d) {
      d.SetItemText(211, "hello");
      d.ClickButton(1);
    });
    w->EvRButtonDown(ui::kMkRButton, {150, 150});
    EXPECT_EQ(typed.templates, std::vector<std::string>{"NEWTEXT"}) << m.command;
    ASSERT_EQ(w->texts.size(), 1u) << m.command;
    EXPECT_EQ(w->texts[0].Text(), "hello") << m.command;
  }
  EXPECT_TRUE(log.messages.empty()) << log.messages[0];
  CloseAll(sims);
}

// Every simulation makes its statistics window as it opens: hidden, named
// "noname", in a window slot of its own, without reading the settings file
// a statistics window left; closing the simulation frees both slots.
TEST(WindowKinds, SimulationsMakeTheirStatisticsWindowAsTheyOpen) {
  {
    // A statistics window closed with the Tukey quartiles in its file.
    auto* s = new TStatWin(nullptr, "", 3, 3, 0, 1);
    s->SetAutoDelete(false);
    s->readFlag = false;
    s->Create();
    s->methods.Quartiles = QuartileMethod::Tukey;
    s->Destroy();
    delete s;
  }
  const WindowSlotTable before = WindowSlots;
  std::vector<Made> sims = Simulations();
  std::set<int> slots;
  for (Made& m : sims) {
    auto* w = dynamic_cast<TSimWin*>(m.w.get());
    ASSERT_NE(w, nullptr) << m.command;
    TStatWin* s = w->StatWindow;
    ASSERT_NE(s, nullptr) << m.command;
    EXPECT_TRUE(s->IsCreated()) << m.command;
    EXPECT_FALSE(s->IsVisible()) << m.command;
    EXPECT_TRUE(s->hidden) << m.command;
    EXPECT_EQ(s->FileName(), "noname") << m.command;
    EXPECT_NE(s->methods.Quartiles, QuartileMethod::Tukey) << m.command;
    ASSERT_GE(s->windowSlot, 0) << m.command;
    EXPECT_EQ(WindowSlots[static_cast<std::size_t>(s->windowSlot)], kSlotWindow) << m.command;
    EXPECT_TRUE(slots.insert(s->windowSlot).second) << m.command;
  }
  CloseAll(sims);
  EXPECT_EQ(WindowSlots, before);
}

// File > Print format and its shortcut open the print-format dialog, as in
// the other graph windows: OK keeps what was typed, Cancel puts the old
// values back.
TEST(WindowKinds, SimulationsOpenPrintFormatFromTheMenuAndCtrlShiftP) {
  MessageLog log;
  std::vector<Made> sims = Simulations();
  for (Made& m : sims) {
    TFileMsgWin* w = m.w.get();
    EXPECT_TRUE(w->HasMenuItem(kCmPrintFormat)) << m.command;
    int command = 0;
    EXPECT_TRUE(w->HasAccelerator('P', true, true, false, &command)) << m.command;
    EXPECT_EQ(command, kCmPrintFormat) << m.command;
    {
      Modal ok([](ui::Dialog& d) {
        d.SetItemText(211, "12.7");
        d.ClickButton(1);
      });
      ui::SimulateKeyPress(w, 'P', true, true);
      for (int i = 0; i < 3; ++i) ui::ProcessPendingEvents();
      EXPECT_EQ(ok.templates, std::vector<std::string>{"PRNSPX2"}) << m.command;
    }
    EXPECT_NEAR(static_cast<double>(w->printSpecs.width), 5.0, 1e-12) << m.command;
    {
      Modal cancelled([](ui::Dialog& d) {
        d.SetItemText(211, "2.54");
        d.ClickButton(2);
      });
      ASSERT_TRUE(w->ExecuteMenuCommand(kCmPrintFormat)) << m.command;
      EXPECT_EQ(cancelled.templates.size(), 1u) << m.command;
    }
    EXPECT_NEAR(static_cast<double>(w->printSpecs.width), 5.0, 1e-12) << m.command;
  }
  EXPECT_TRUE(log.messages.empty()) << log.messages[0];
  CloseAll(sims);
}

// Every help item of every window kind finds its topic.
TEST(WindowKinds, EveryHelpItemOpensItsTopic) {
  struct Kind {
    int command;
    MenuWindowFactory factory;
    int argument;
  };
  std::vector<Kind> kinds;
  for (const MainMenuRow& row : MainMenuRows())
    if (row.factory) kinds.push_back({row.command, row.factory, row.argument});
  const FrameWindowMakers& special = SpecialWindowMakers();
  kinds.push_back({kCmOneVarData, special.oneVariable, 0});
  kinds.push_back({kCmMultiVarData, special.multiVariable, 0});
  std::vector<int> helpIds{kCmHelpMain};
  for (int id = 330; id <= 342; ++id) helpIds.push_back(id);
  int shown = 0;
  // One window at a time: all of them at once need more window slots than
  // there are.
  for (const Kind& k : kinds) {
    std::vector<Made> made;
    made.push_back(MakeShown(k.command, k.factory, k.argument));
    Made& m = made.back();
    ASSERT_NE(m.w, nullptr) << m.command;
    auto* zel = dynamic_cast<TZELWin*>(m.w.get());
    for (const int id : helpIds) {
      if (!m.w->HasMenuItem(id)) continue;
      MessageLog log;
      EXPECT_TRUE(m.w->ExecuteMenuCommand(id)) << m.command << " help " << id;
      EXPECT_TRUE(log.messages.empty()) << m.command << " help " << id << ": " << log.messages[0];
      if (zel && zel->HelpWindow()) {
        EXPECT_TRUE(zel->HelpWindow()->IsVisible()) << m.command << " help " << id;
        EXPECT_FALSE(zel->HelpWindow()->Text().empty()) << m.command << " help " << id;
      }
      ++shown;
    }
    CloseAll(made);
  }
  EXPECT_GT(shown, 150);
}
