#include "simulation/permwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "common/shown_window.h"
#include "common/typing_hooks.h"
#include "framework/dialogs.h"
#include "framework/textwin.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/testing.h"
#include "simcore/exact_fit.h"

namespace {

TPermWin* OpenPerm() {
  return OpenShown<TPermWin>("perm");
}

// Many runs of `trials` at a seed, through the window's commands.
void ManyAt(TPermWin* w, TypingHooks& hooks, std::uint32_t seed, int trials) {
  hooks.Type(std::to_string(trials));
  w->DispatchCommand(kCmSimNumber);
  w->seeds.next = seed;
  w->DispatchCommand(kCmSimMany);
}

// The lengths' frequencies shown by Do > Cycle lengths, weighted by length.
long long WeightedLengths(const std::string& text) {
  std::istringstream in(text);
  long long length = 0, freq = 0, total = 0;
  while (in >> length >> freq) total += length * freq;
  return total;
}

}  // namespace

// One shows the permutation and copies it with the fixed points marked;
// Many at a seed gives what the core alone gives at that seed.
TEST(PermutationWindow, OneAndManyRunTheCoreAtTheSeed) {
  TypingHooks hooks;
  auto* w = OpenPerm();
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmSimCycleLengths));
  w->DispatchCommand(kCmSimCopyIt);
  w->seeds.next = 4711;
  w->DispatchCommand(kCmSimOne);
  ASSERT_EQ(w->game.items.size(), 366u);
  EXPECT_EQ(w->ResultCaption,
            "permutation [365] : " + std::to_string(w->game.trialValue) + " = fixed pts");
  const std::string copied = ui::GetClipboardText().value_or("");
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '*'), w->game.trialValue);
  EXPECT_NE(copied.find(" " + std::to_string(w->game.perm[0] + 1)), std::string::npos);
  w->DispatchCommand(kCmSimCopyIt);
  // After One the cycle lengths are the permutation's own.
  ASSERT_TRUE(w->IsMenuItemEnabled(kCmSimCycleLengths));
  w->DispatchCommand(kCmSimCycleLengths);
  EXPECT_EQ(WeightedLengths(w->RunFreqText), 365);

  w->seeds.next = 2024;
  w->DispatchCommand(kCmSimMany);
  simcore::PermGame core;
  ASSERT_EQ(simfit::RunAt(core, 2024, 1000), 0);
  EXPECT_EQ(w->game.histogram.counts, core.histogram.counts);
  ASSERT_EQ(w->game.summaryRows.size(), 1u);
  EXPECT_EQ(w->game.summaryRows.front().cells[4], 365);
  EXPECT_EQ(w->ResultCaption.substr(0, 20), "permutation [365] : ");
  EXPECT_NE(w->ResultCaption.find(" = average [fixed pts]"), std::string::npos);
  // The shown lengths follow the run: every position lies on one cycle.
  EXPECT_EQ(WeightedLengths(w->RunFreqText), 365 * 1000);
  EXPECT_TRUE(hooks.messages.empty()) << hooks.messages[0];
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

// The statistics of runs through the window against their exact
// distributions (n = 6): fixed points, cycles of length 2, the number of
// cycles and the longest cycle.
TEST(PermutationWindow, StatisticsFitTheirExactDistributions) {
  TypingHooks hooks;
  auto* w = OpenPerm();
  hooks.Type("6");
  w->DispatchCommand(kCmEditParameters);
  ASSERT_EQ(w->game.permSize, 6);
  ManyAt(w, hooks, 61, 20000);
  // P(k fixed points of 6) = (1/k!) sum_{j <= 6-k} (-1)^j / j!.
  std::map<long long, double> fixed;
  for (int k = 0; k <= 3; ++k) {
    double s = 0;
    for (int j = 0; j <= 6 - k; ++j) s += (j % 2 ? -1 : 1) / std::tgamma(j + 1);
    fixed[k] = s / std::tgamma(k + 1);
  }
  simfit::ExpectFits(w->game, fixed, "fixed points");
  // Cycles of length 2 of 6: 0 (435 perms), 1 (225), 2 (45), 3 (15) of 720
  // (tests/fixtures/simulation/perm6_counts.py counts them).
  hooks.Type("2");
  w->DispatchCommand(kCmSimStatFirst);
  ASSERT_EQ(w->game.statParam[0], 2);
  EXPECT_EQ(w->game.statHigh, 3);
  ManyAt(w, hooks, 62, 20000);
  simfit::ExpectFits(w->game, {{0, 435 / 720.0}, {1, 225 / 720.0}, {2, 45 / 720.0}},
                     "cycles of length 2");
  EXPECT_NE(w->ResultCaption.find("[cycles[2]]"), std::string::npos) << w->ResultCaption;
  // Cycles of 6: unsigned Stirling numbers of the first kind over 720.
  w->DispatchCommand(kCmSimStatFirst + 1);
  ManyAt(w, hooks, 63, 20000);
  simfit::ExpectFits(w->game,
                     {{1, 120 / 720.0}, {2, 274 / 720.0}, {3, 225 / 720.0}, {4, 85 / 720.0}},
                     "number of cycles");
  // The longest cycle of 6: 1 (1), 2 (75), 3 (200), 4 (180), 5 (144), 6 (120) of 720.
  w->DispatchCommand(kCmSimStatFirst + 2);
  ManyAt(w, hooks, 64, 20000);
  simfit::ExpectFits(
      w->game,
      {{2, 75 / 720.0}, {3, 200 / 720.0}, {4, 180 / 720.0}, {5, 144 / 720.0}, {6, 120 / 720.0}},
      "longest cycle");
  EXPECT_TRUE(hooks.messages.empty()) << hooks.messages[0];
  w->Destroy();
  delete w;
}

TEST(PermutationWindow, RefusedInputsChangeNothing) {
  TypingHooks hooks;
  auto* w = OpenPerm();
  for (const char* typed : {"1", "3001", "x", "", "2.5"}) {
    hooks.messages.clear();
    hooks.Type(typed);
    w->DispatchCommand(kCmEditParameters);
    ASSERT_EQ(hooks.messages.size(), 1u) << typed;
    EXPECT_EQ(hooks.messages[0], "out of bounds");
    EXPECT_EQ(w->game.permSize, 365);
  }
  // A cycle length outside 1..n keeps the statistic and its k.
  w->DispatchCommand(kCmSimStatFirst + 1);
  hooks.messages.clear();
  hooks.Type("366");
  w->DispatchCommand(kCmSimStatFirst);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(w->game.statIndex, 1);
  EXPECT_EQ(w->game.statParam[0], 1);
  // Waiting for a value above 8 is refused before the run.
  w->DispatchCommand(kCmSimTrialFirst + 1);
  hooks.Type("9");
  w->DispatchCommand(kCmSimValueAwaited);
  ASSERT_EQ(w->game.valueAwaited, 9);
  hooks.messages.clear();
  w->DispatchCommand(kCmSimMany);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0], "inconsistent data");
  EXPECT_TRUE(w->game.summaryRows.empty());
  // Waiting for 1 cycle of 4: the trial counts the permutations drawn.
  hooks.Type("4");
  w->DispatchCommand(kCmEditParameters);
  hooks.Type("1");
  w->DispatchCommand(kCmSimValueAwaited);
  hooks.messages.clear();
  w->DispatchCommand(kCmSimOne);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(w->ResultCaption.substr(0, 18), "permutation [4] : ");
  EXPECT_NE(w->ResultCaption.find(" = wait [1=cycles]"), std::string::npos) << w->ResultCaption;
  w->Destroy();
  delete w;
}

TEST(PermutationWindow, SettingsKeepTheSize) {
  TypingHooks hooks;
  auto* w = OpenPerm();
  w->writeFlag = true;
  hooks.Type("52");
  w->DispatchCommand(kCmEditParameters);
  w->Destroy();
  delete w;
  auto* again = new TPermWin(nullptr, "perm");
  again->SetAutoDelete(false);
  again->readFlag = true;
  again->writeFlag = false;
  again->Create();
  EXPECT_EQ(again->game.permSize, 52);
  again->Destroy();
  delete again;
}

// The result windows closed by their close box come back when asked for
// again, and a run refreshes the new ones.
TEST(PermutationWindow, ResultWindowsClosedByTheirCloseBoxOpenAgain) {
  TypingHooks hooks;
  auto* w = OpenPerm();
  ManyAt(w, hooks, 5, 200);
  w->DispatchCommand(kCmSimStatistics);
  w->DispatchCommand(kCmSimCycleLengths);
  w->DispatchCommand(kCmSimDataSummary);
  ASSERT_TRUE(w->StatWindow && w->RunFreqWindow && w->DataTextWindow);
  // Nothing to save: the statistics windows close, the text window hides.
  w->StatWindow->modified = w->RunFreqWindow->modified = false;
  const std::vector<ui::Window*> shown{w->StatWindow, w->RunFreqWindow, w->DataTextWindow};
  for (ui::Window* r : shown) {
    ui::SimulateCloseBox(r);
    ui::ProcessPendingEvents();
  }
  w->ForgetClosedWindows();
  // The statistics windows hide by their close box, as by File > Close.
  for (ui::Window* r :
       {static_cast<ui::Window*>(w->StatWindow), static_cast<ui::Window*>(w->RunFreqWindow)})
    EXPECT_TRUE(!r || !r->IsVisible());
  ASSERT_TRUE(w->DataTextWindow);
  EXPECT_FALSE(w->DataTextWindow->IsVisible());
  hooks.messages.clear();
  ManyAt(w, hooks, 6, 300);
  w->DispatchCommand(kCmSimStatistics);
  w->DispatchCommand(kCmSimCycleLengths);
  w->DispatchCommand(kCmSimDataSummary);
  ASSERT_TRUE(w->StatWindow && w->RunFreqWindow && w->DataTextWindow);
  EXPECT_TRUE(w->StatWindow->IsVisible());
  EXPECT_TRUE(w->RunFreqWindow->IsVisible());
  EXPECT_EQ(WeightedLengths(w->RunFreqText), 365 * 300);
  EXPECT_TRUE(hooks.messages.empty());
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  delete w;
}
