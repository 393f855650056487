#include "simulation/spinwin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/typing_hooks.h"
#include "core/numbers.h"
#include "core/random.h"
#include "framework/textwin.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/testing.h"
#include "simcore/exact_fit.h"

namespace {

TSpinWin* OpenSpin(bool read = false, bool write = false) {
  SeedRandom(5);
  auto* w = new TSpinWin(nullptr, "spinners");
  w->SetAutoDelete(false);
  w->readFlag = read;
  w->writeFlag = write;
  w->Create();
  w->Show();
  ui::ProcessPendingEvents();
  return w;
}

// A user's choice in one of the dialog's lists.
void Choose(ui::Dialog& d, int id, int index) {
  d.GetItem(id)->SetSelIndex(index);
  d.EvControlNotify(id, ui::kNotifySelChange);
}

// The spinner dialog answered: each listed value (1..18) to its spinner
// (0 L, 1 M, 2 R, 3 none) with its weight; then "keep changes" or cancel.
struct Assignment {
  int value, owner, weight;
};
void AnswerSpinners(const std::vector<Assignment>& list, int button = 1) {
  ui::Dialog::SetModalHook([list, button](ui::Dialog& d) {
    for (const Assignment& a : list) {
      Choose(d, 292, a.value - 1);
      Choose(d, 293, a.owner);
      Choose(d, 294, a.weight - 1);
    }
    d.ClickButton(button);
  });
}

// Every value to nobody but those listed.
std::vector<Assignment> Only(std::vector<Assignment> list) {
  std::vector<Assignment> all;
  for (int v = 1; v <= 18; ++v) all.push_back({v, 3, 1});
  all.insert(all.end(), list.begin(), list.end());
  return all;
}

void Many(TSpinWin* w, std::uint32_t seed, long long trials) {
  w->game.manyCount = trials;
  w->seeds.next = seed;
  w->DispatchCommand(kCmSimMany);
}

}  // namespace

// One and Many at a seed give the core's spins at that seed, statistic by
// statistic; the caption reads as the statistic says.
TEST(SpinWindow, OneAndManyRunTheCoreAtTheSeed) {
  TypingHooks hooks;
  auto* w = OpenSpin();
  EXPECT_EQ(w->game.statIndex, 6);
  simcore::SpinGame core;
  core.SetSpinners(w->game.owners, w->game.weights);
  w->seeds.next = 4711;
  w->DispatchCommand(kCmSimOne);
  core.statIndex = 6;
  core.SetStatRange();
  ASSERT_EQ(simfit::RunAt(core, 4711, 1), 0);
  EXPECT_EQ(w->game.result, core.result);
  const std::string wins[] = {"L wins", "M wins", "R wins"};
  EXPECT_EQ(w->ResultCaption, wins[core.winner] + " [" + std::to_string(core.result[0]) + "," +
                                  std::to_string(core.result[1]) + "," +
                                  std::to_string(core.result[2]) + "]");
  EXPECT_EQ(w->game.items.size(), 3u);  // a pointer per spinner
  for (int stat : {6, 3, 1}) {
    w->DispatchCommand(kCmSimStatFirst + stat);
    Many(w, 77, 3000);
    core.statIndex = stat;
    core.SetStatRange();
    ASSERT_EQ(simfit::RunAt(core, 77, 3000), 0);
    EXPECT_EQ(w->game.histogram.counts, core.histogram.counts) << stat;
    EXPECT_EQ(w->game.runCounters, core.runCounters) << stat;
    ASSERT_FALSE(w->game.summaryRows.empty());
  }
  // M value: the mean value in the caption and the four summary columns.
  EXPECT_EQ(w->ResultCaption, "M value = " + FormatFixed(core.runCounters[1] / 3000, 8, 4));
  w->DispatchCommand(kCmSimDataSummary);
  ASSERT_NE(w->DataTextWindow, nullptr);
  const std::string summary = w->DataTextWindow->Text();
  EXPECT_NE(summary.find("average"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("L beats M"), std::string::npos) << summary;
  EXPECT_TRUE(hooks.messages.empty());
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

// L = {1, 2, 3} against M = {4, 5, 6}: M always wins. R without values
// disables the statistics that need it, and the selection moves to L value.
TEST(SpinWindow, DialogSetsTheSpinnersAndTheStatisticsFollow) {
  TypingHooks hooks;
  auto* w = OpenSpin();
  const auto owners = w->game.owners;
  AnswerSpinners(Only({{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 1, 1}, {5, 1, 1}, {6, 1, 1}}), 2);
  w->DispatchCommand(kCmEditParameters);
  EXPECT_EQ(w->game.owners, owners);  // cancel keeps the spinners
  w->DispatchCommand(kCmSimOne);
  ASSERT_FALSE(w->ResultCaption.empty());
  AnswerSpinners(Only({{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 1, 1}, {5, 1, 1}, {6, 1, 99}}));
  w->DispatchCommand(kCmEditParameters);
  EXPECT_EQ(w->game.valueCount[0], 3);
  EXPECT_EQ(w->game.valueCount[1], 3);
  EXPECT_EQ(w->game.valueCount[2], 0);
  EXPECT_EQ(w->game.weights[5], 99);
  EXPECT_EQ(w->game.statIndex, 0);
  // The last spin's result and pointers are gone with the old spinners.
  EXPECT_TRUE(w->ResultCaption.empty());
  EXPECT_TRUE(w->game.items.empty());
  for (int stat : {2, 4, 5, 6}) EXPECT_FALSE(w->IsMenuItemEnabled(kCmSimStatFirst + stat)) << stat;
  for (int stat : {0, 1, 3}) EXPECT_TRUE(w->IsMenuItemEnabled(kCmSimStatFirst + stat)) << stat;
  w->DispatchCommand(kCmSimStatFirst + 3);
  w->DispatchCommand(kCmSimOne);
  EXPECT_EQ(w->ResultCaption.substr(0, 11), "M beats L [") << w->ResultCaption;
  Many(w, 3, 500);
  EXPECT_EQ(w->ResultCaption, "L beats M  0.0%");
  // The heavy 6 is M's value in about 99 of 101 spins.
  EXPECT_NEAR(static_cast<double>(w->game.summaryRows.front().cells[2]), 6 - 3.0 / 101, 0.05);
  EXPECT_TRUE(hooks.messages.empty());
  w->Destroy();
  delete w;
}

// The owners, the weights and the statistic come back from spin.ini; the
// series-colour count keeps its own entry.
TEST(SpinWindow, SettingsWrittenAreReadBack) {
  TypingHooks hooks;
  auto* w = OpenSpin(false, true);
  AnswerSpinners(Only({{7, 0, 40}, {8, 0, 60}, {9, 1, 1}, {18, 2, 100}, {1, 2, 5}}));
  w->DispatchCommand(kCmEditParameters);
  w->DispatchCommand(kCmSimStatFirst + 5);
  ASSERT_EQ(w->game.statIndex, 5);
  const auto owners = w->game.owners;
  const auto weights = w->game.weights;
  w->Destroy();
  delete w;
  auto* back = OpenSpin(true, false);
  EXPECT_EQ(back->game.owners, owners);
  EXPECT_EQ(back->game.weights, weights);
  EXPECT_EQ(back->game.statIndex, 5);
  EXPECT_TRUE(back->IsMenuItemChecked(kCmSimStatFirst + 5));
  EXPECT_EQ(back->blocks.standard.ints[0][1], 10);
  back->Destroy();
  delete back;
}
