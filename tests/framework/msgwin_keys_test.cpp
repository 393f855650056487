#include <gtest/gtest.h>

#include "framework/tfilemsgwin.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "platform/testing.h"

namespace {

// A window with the main menu's shortcuts (F1 -> 402, F2 -> 403) whose
// command 402 notes whether a computation was running when it ran.
class ShortcutWin : public TFileMsgWin {
 public:
  ShortcutWin() : TFileMsgWin(nullptr, "keys") {}
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    static const ui::MessageMap<ShortcutWin> map(&TFileMsgWin::Map(),
                                                 {{402, &ShortcutWin::CmOneVar}});
    return map;
  }
  void CmOneVar() {
    ++runs;
    ranInsideComputation = computing;
  }
  // A long computation: steps until the poll asks it to stop.
  int Compute(int steps) {
    computing = true;
    int code = 0;
    for (int i = 0; i < steps && code == 0; ++i) code = PollKey();
    computing = false;
    return code;
  }
  bool computing = false;
  bool ranInsideComputation = false;
  int runs = 0;
};

}  // namespace

TEST(MsgWinKeys, PollKeyTakesTypedKeys) {
  struct Case {
    const char* what;
    int vk;
    bool shift;
    int expected;
  };
  const Case cases[] = {
      {"q", 'Q', false, 81},
      {"Q", 'Q', true, 81},
      {"b", 'B', false, 66},
      {"left", ui::kVkLeft, false, 37},
      {"up", ui::kVkUp, false, 38},
      {"right", ui::kVkRight, false, 39},
      {"down", ui::kVkDown, false, 40},
      {"F1", ui::kVkF1, false, 80},
      {"F2", ui::kVkF1 + 1, false, 81},
      {"7", '7', false, 55},
      {"Escape", ui::kVkEscape, false, 27},
      {"space", ui::kVkSpace, false, 32},
  };
  auto* w = new TFileMsgWin(nullptr, "keys");
  ASSERT_TRUE(w->Create());
  w->Show();
  for (const Case& c : cases) {
    ui::SimulateKeyPress(w, c.vk, false, c.shift);
    EXPECT_EQ(w->PollKey(), c.expected) << c.what;
    EXPECT_EQ(w->PollKey(), 0) << c.what << ": one key, one answer";
  }
  w->Destroy();
  delete w;
}

// Another window's keys stay with it; Q typed in it stops the computation
// that runs, as the user means.
TEST(MsgWinKeys, KeysOfAnotherWindowStayWithItButQStops) {
  auto* a = new TFileMsgWin(nullptr, "a");
  auto* b = new TFileMsgWin(nullptr, "b");
  ASSERT_TRUE(a->Create() && b->Create());
  a->Show();
  b->Show();
  ui::SimulateKeyPress(b, 'W');
  EXPECT_EQ(a->PollKey(), 0);
  EXPECT_EQ(b->PollKey(), 'W');
  ui::SimulateKeyPress(b, 'Q');
  EXPECT_EQ(a->PollKey(), kKeyQuit);
  EXPECT_EQ(b->PollKey(), 0);
  b->Destroy();
  a->Destroy();
  delete b;
  delete a;
}

TEST(MsgWinKeys, ShortcutStopsTheComputationAndRunsAfterIt) {
  auto* w = new ShortcutWin;
  ASSERT_TRUE(w->Create());
  ASSERT_TRUE(w->LoadAccelerators("STATMENU"));
  w->Show();
  ui::SimulateKeyPress(w, ui::kVkF1);
  EXPECT_EQ(w->Compute(1000), kKeyQuit);
  EXPECT_EQ(w->runs, 0) << "the shortcut's command must wait for the computation";
  ui::ProcessPendingEvents();
  EXPECT_EQ(w->runs, 1);
  EXPECT_FALSE(w->ranInsideComputation);

  // F2 is a shortcut too (to a command this window does not handle): 81.
  ui::SimulateKeyPress(w, ui::kVkF1 + 1);
  EXPECT_EQ(w->Compute(1000), kKeyQuit);
  ui::ProcessPendingEvents();
  EXPECT_EQ(w->runs, 1);
  w->Destroy();
  delete w;
}
