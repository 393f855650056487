/*
 * Drives the random-sum window through its menu commands and checks the state it leaves: its game,
 * caption, clipboard and messages. OpenSum builds an integer or a real window, and Answer installs
 * the reply that the next parameter dialog gets. The reply must therefore be in place before
 * kCmEditParameters is dispatched, just as seeds.next must be set before a run that has to be
 * repeatable. TypingHooks collects the messages the windows raise, so an empty list means that
 * nothing was refused.
 */
#include "simulation/sumwin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/typing_hooks.h"
#include "framework/dialogs.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/testing.h"
#include "simcore/exact_fit.h"

namespace {

// Auto-delete is off so that the caller can still read the window after it closes; the caller must
// delete it. Both flags are set before Create, and by default settings are neither read nor
// written, so a test starts from the built-in parameters.
TRndSumWin* OpenSum(bool integers, bool read = false) {
  auto* w = new TRndSumWin(nullptr, "sum", integers);
  w->SetAutoDelete(false);
  w->readFlag = read;
  w->writeFlag = false;
  w->Create();
  w->Show();
  ui::ProcessPendingEvents();
  return w;
}

// The strings are captured by value because the hook runs later, when the dialog opens, and by
// then the arguments may be gone.
void Answer(const std::string& target, const std::string& largest) {
  ui::Dialog::SetModalHook([target, largest](ui::Dialog& d) {
    d.SetItemText(211, target);
    d.SetItemText(212, largest);
    d.ClickButton(1);
  });
}

}  // namespace

// One shows the addition and copies it; Many at a seed gives what the core
// alone gives at that seed, and its summary row holds the parameters.
TEST(RandomSumWindow, OneAndManyRunTheCoreAtTheSeed) {
  TypingHooks hooks;
  for (bool integers : {true, false}) {
    SCOPED_TRACE(integers);
    auto* w = OpenSum(integers);
    w->DispatchCommand(kCmSimCopyIt);
    w->seeds.next = 4711;
    w->DispatchCommand(kCmSimOne);
    ASSERT_TRUE(w->Completed);
    // A trial's value is the number of terms it needed, not their sum.
    EXPECT_EQ(static_cast<long long>(w->game.terms.size()), w->game.trialValue);
    EXPECT_EQ(w->game.items.size(), w->game.terms.size() + 1);
    const std::string start =
        integers ? "random integer sum[100,100] : " : "random real sum[1.000000,1.000000] : ";
    EXPECT_EQ(w->ResultCaption, start + std::to_string(w->game.trialValue) + " = terms");
    simcore::RandSumGame one(integers);
    ASSERT_EQ(simfit::RunAt(one, 4711, 1), 0);
    EXPECT_EQ(one.terms, w->game.terms);
    EXPECT_EQ(ui::GetClipboardText().value_or(""), one.Transcript(integers ? 3 : 6));
    w->DispatchCommand(kCmSimCopyIt);

    w->seeds.next = 2024;
    w->DispatchCommand(kCmSimMany);
    simcore::RandSumGame core(integers);
    // The histograms can agree only if Many runs 1000 trials by default, as the core is told to
    // here.
    ASSERT_EQ(simfit::RunAt(core, 2024, 1000), 0);
    EXPECT_EQ(w->game.histogram.counts, core.histogram.counts);
    ASSERT_EQ(w->game.summaryRows.size(), 1u);
    EXPECT_EQ(w->game.summaryRows.front().cells[4], integers ? 100 : 1);
    EXPECT_EQ(w->game.summaryRows.front().cells[5], integers ? 100 : 1);
    EXPECT_NE(w->ResultCaption.find(" = average [terms]"), std::string::npos) << w->ResultCaption;
    // Reals on (0, 1) reach 1 after e terms on average.
    if (!integers) {
      // The count has a standard deviation of about 0.875, so the mean of 1000 trials has a
      // standard error near 0.028 and 0.1 is over three of them. The seed is fixed, so the outcome
      // does not vary.
      EXPECT_NEAR(static_cast<double>(w->Average()), 2.718281828, 0.1) << w->ResultCaption;
    }
    ui::SimulateCloseBox(w);
    ui::ProcessPendingEvents();
    EXPECT_FALSE(w->IsCreated());
    delete w;
  }
  // The streamed operand is evaluated only on failure, when the list has a first element.
  EXPECT_TRUE(hooks.messages.empty()) << hooks.messages[0];
}

TEST(RandomSumWindow, RefusedParametersChangeNothing) {
  TypingHooks hooks;
  auto* ints = OpenSum(true);
  // 1 is refused in either field while 2 is accepted in both below; 3000000000 exceeds the 32-bit
  // maximum, 2147483647.
  for (const auto& [target, largest] : std::vector<std::pair<std::string, std::string>>{
           {"1", "5"}, {"5", "1"}, {"x", "5"}, {"5", ""}, {"3000000000", "5"}}) {
    hooks.messages.clear();
    Answer(target, largest);
    ints->DispatchCommand(kCmEditParameters);
    ASSERT_EQ(hooks.messages.size(), 1u) << target << " " << largest;
    EXPECT_EQ(hooks.messages[0], "out of bounds");
    EXPECT_EQ(ints->game.intTarget, 100);
    EXPECT_EQ(ints->game.intMax, 100);
  }
  hooks.messages.clear();
  Answer("2", "2");
  ints->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  ints->DispatchCommand(kCmSimOne);
  // One term of 2 suffices, else two.
  EXPECT_EQ(ints->game.trialValue, ints->game.terms[0] == 2 ? 1 : 2);
  ints->Destroy();
  delete ints;

  auto* reals = OpenSum(false);
  // Fields may hold expressions, so a bad root and an open bracket are tried too. Only the number
  // of messages is checked here, not their wording.
  for (const auto& [target, largest] : std::vector<std::pair<std::string, std::string>>{
           {"0.0009", "1"}, {"1", "0"}, {"1", "-3"}, {"sqrt(-1)", "1"}, {"1", "(2"}}) {
    hooks.messages.clear();
    Answer(target, largest);
    reals->DispatchCommand(kCmEditParameters);
    ASSERT_EQ(hooks.messages.size(), 1u) << target << " " << largest;
    EXPECT_EQ(reals->game.realTarget, 1.0L);
    EXPECT_EQ(reals->game.realMax, 1.0L);
  }
  hooks.messages.clear();
  Answer("3/2", "1/4");
  reals->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  // 1.5 and 0.25 are exact in binary, so plain equality holds.
  EXPECT_EQ(reals->game.realTarget, 1.5L);
  EXPECT_EQ(reals->game.realMax, 0.25L);
  reals->Destroy();
  delete reals;
}

// A target far above the largest term fills the window with columns and
// keeps counting beyond them; the caption gives the whole count.
TEST(RandomSumWindow, ASumLongerThanTheWindowKeepsCounting) {
  TypingHooks hooks;
  auto* w = OpenSum(true);
  Answer("20000", "2");
  w->DispatchCommand(kCmEditParameters);
  w->DispatchCommand(kCmSimOne);
  ASSERT_TRUE(w->Completed);
  // Terms are at most 2, so reaching 20000 takes at least 20000 / 2 = 10000 of them.
  EXPECT_GE(w->game.trialValue, 10000);
  // Before the last term the sum is at most 19999, so adding 2 gives at most 20001.
  EXPECT_EQ(w->game.sum >= 20000 && w->game.sum <= 20001, true);
  EXPECT_EQ(w->ResultCaption,
            "random integer sum[20000,2] : " + std::to_string(w->game.trialValue) + " = terms");
  w->RepaintPicture();
  ui::ProcessPendingEvents();
  w->Destroy();
  delete w;
  EXPECT_TRUE(hooks.messages.empty());
}

// The integer and the real window share one settings file: each finds the
// other's parameters of both kinds and its decimals.
TEST(RandomSumWindow, BothWindowsShareTheirSettingsFile) {
  TypingHooks hooks;
  auto* ints = OpenSum(true);
  // Writing must be on before Destroy, so that this window's values are stored before the second
  // window opens.
  ints->writeFlag = true;
  Answer("50", "7");
  ints->DispatchCommand(kCmEditParameters);
  // Set on the game directly, since this window's dialog edits the integer pair.
  ints->game.SetRealParameters(2.5L, 0.5L);
  ints->numberFormat.decimals = 4;
  ints->Destroy();
  delete ints;
  auto* reals = OpenSum(false, true);
  EXPECT_EQ(reals->game.intTarget, 50);
  EXPECT_EQ(reals->game.intMax, 7);
  EXPECT_EQ(reals->game.realTarget, 2.5L);
  EXPECT_EQ(reals->game.realMax, 0.5L);
  EXPECT_EQ(reals->numberFormat.decimals, 4);
  reals->Destroy();
  delete reals;
  EXPECT_TRUE(hooks.messages.empty());
}
