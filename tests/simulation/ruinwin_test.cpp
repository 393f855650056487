#include "simulation/ruinwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/shown_window.h"
#include "common/typing_hooks.h"
#include "framework/dialogs.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/testing.h"
#include "simcore/exact_fit.h"

namespace {

TRuinWin* OpenRuin() {
  return OpenShown<TRuinWin>("ruin");
}

// Answers the parameter dialog: p, stake, opponent's stake, win, loss.
void Answer(const std::vector<std::string>& fields, bool banker = false) {
  ui::Dialog::SetModalHook([fields, banker](ui::Dialog& d) {
    for (std::size_t i = 0; i < fields.size(); ++i)
      d.SetItemText(211 + static_cast<int>(i), fields[i]);
    d.CheckDlgButton(271, banker ? ui::kChecked : ui::kUnchecked);
    d.ClickButton(1);
  });
}

}  // namespace

// The window runs the core at its seed: the same seed run by the core alone
// gives the same outcomes; one series is drawn letter by letter.
TEST(RuinWindow, OneAndManyRunTheCoreAtTheSeed) {
  TypingHooks hooks;
  auto* w = OpenRuin();
  w->seeds.next = 4711;
  w->DispatchCommand(kCmSimOne);
  EXPECT_EQ(w->game.fortune == 0 || w->game.fortune == 11, true) << w->game.fortune;
  EXPECT_EQ(static_cast<long long>(w->game.items.size()), w->game.games);
  EXPECT_EQ(w->ResultCaption,
            "ruin [8 , 3 , 0.500] : " + std::to_string(w->game.games) + " = games");
  // Copy it puts the series' letters on the clipboard.
  w->DispatchCommand(kCmSimCopyIt);
  w->seeds.next = 4711;
  w->DispatchCommand(kCmSimOne);
  std::string letters;
  for (const simcore::Item& it : w->game.items) letters += it.a ? "W " : "L ";
  // Lines break where the picture starts a new row.
  std::string copied = ui::GetClipboardText().value_or("");
  std::erase(copied, '\r');
  std::erase(copied, '\n');
  EXPECT_EQ(copied, letters);
  w->DispatchCommand(kCmSimCopyIt);
  for (int stat : {1, 3}) {
    w->DispatchCommand(kCmSimStatFirst + stat);
    w->seeds.next = 4711;
    w->DispatchCommand(kCmSimMany);
    simcore::RuinGame core;
    core.statIndex = stat;
    core.SetStatRange();
    ASSERT_EQ(simfit::RunAt(core, 4711, 1000), 0);
    EXPECT_EQ(w->game.histogram.sum, core.histogram.sum) << stat;
    EXPECT_EQ(w->game.runCounters[0], core.runCounters[0]) << stat;
    ASSERT_FALSE(w->game.summaryRows.empty());
    EXPECT_EQ(w->game.summaryRows.front().cells[0], core.RunAverage()) << stat;
  }
  // Winnings of the default game are all or nothing.
  EXPECT_EQ(w->game.histogram.low, 0);
  EXPECT_EQ(w->game.histogram.high, 11);
  EXPECT_NE(w->ResultCaption.find(" = average [winnings]"), std::string::npos) << w->ResultCaption;
  EXPECT_TRUE(hooks.messages.empty());
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

TEST(RuinWindow, RefusedParametersChangeNothing) {
  TypingHooks hooks;
  auto* w = OpenRuin();
  struct Case {
    std::vector<std::string> fields;
    bool banker;
    const char* message;
  };
  const Case cases[] = {
      {{"1.5", "8", "3", "1", "-1"}, false, "out of bounds"},
      {{"0.5", "90001", "3", "1", "-1"}, false, "out of bounds"},
      {{"0.5", "x", "3", "1", "-1"}, false, "out of bounds"},
      {{"0.5", "8", "0", "1", "-1"}, false, "inconsistent data"},
      {{"0.5", "8", "3", "0", "-1"}, false, "inconsistent data"},
      {{"0.5", "8", "3", "1", "0"}, false, "inconsistent data"},
      {{"0.5", "1", "3", "1", "-2"}, false, "nothing to do"},
      {{"0.5", "8", "3", "4", "-1"}, false, "nothing to do"},
  };
  for (const Case& c : cases) {
    hooks.messages.clear();
    Answer(c.fields, c.banker);
    w->DispatchCommand(kCmEditParameters);
    ASSERT_EQ(hooks.messages.size(), 1u) << c.fields[0] << " " << c.fields[1];
    EXPECT_EQ(hooks.messages[0], c.message) << c.fields[1] << " " << c.fields[4];
    EXPECT_EQ(w->game.winProb, 0.5L);
    EXPECT_EQ(w->game.stake, 8);
    EXPECT_EQ(w->game.opponentStake, 3);
    EXPECT_EQ(w->game.winAmount, 1);
    EXPECT_EQ(w->game.lossAmount, -1);
    EXPECT_FALSE(w->game.banker);
  }
  // The banker pays a win above the opponent's stake; the caption shows
  // amounts other than +1 and -1.
  hooks.messages.clear();
  Answer({"1/4", "2", "3", "4", "-2"}, true);
  w->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(w->game.winProb, 0.25L);
  EXPECT_TRUE(w->game.banker);
  w->DispatchCommand(kCmSimOne);
  EXPECT_EQ(w->ResultCaption.substr(0, 32), "ruin [2 , 3 , 0.250 , 4 , -2] : ");
  // A series that can never end broke is refused before the run.
  Answer({"1", "8", "3", "1", "-1"});
  w->DispatchCommand(kCmEditParameters);
  w->DispatchCommand(kCmSimStatFirst + 2);
  hooks.messages.clear();
  w->DispatchCommand(kCmSimMany);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0], "inconsistent data");
  EXPECT_TRUE(w->game.summaryRows.empty());
  w->Destroy();
  delete w;
}

// With the game limit on only Winnings can be chosen, and a series cut by
// the limit reports the fortune it reached.
TEST(RuinWindow, MaxGamesCutsTheSeriesAndKeepsOnlyWinnings) {
  TypingHooks hooks;
  auto* w = OpenRuin();
  Answer({"0.5", "50", "50", "1", "-1"});
  w->DispatchCommand(kCmEditParameters);
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(211, "4");
    d.CheckDlgButton(271, ui::kChecked);
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmSimMaxGames);
  ASSERT_TRUE(w->game.maxGamesOn);
  EXPECT_EQ(w->game.statIndex, 3);
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmSimStatFirst));
  w->DispatchCommand(kCmSimMany);
  EXPECT_GE(w->game.histogram.low, 46);
  EXPECT_LE(w->game.histogram.high, 54);
  EXPECT_EQ(w->ResultCaption.substr(0, 25), "ruin [50 , 50 , 0.500 ; 4");
  w->DispatchCommand(kCmSimOne);
  EXPECT_EQ(w->game.items.size(), 4u);
  EXPECT_EQ(w->game.trialValue,
            50 +
                2 * std::count_if(w->game.items.begin(), w->game.items.end(),
                                  [](const simcore::Item& it) { return it.a; }) -
                4);
  EXPECT_TRUE(hooks.messages.empty());
  w->Destroy();
  delete w;
}
