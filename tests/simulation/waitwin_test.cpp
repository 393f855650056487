/*
 * Drives the waiting-time windows by menu commands and checks them against the cores they wrap.
 * RunsTheCore runs one trial, then many at a fixed seed, and expects the window's histogram to
 * equal that of a core run directly with the same seed and trial count. The parameter test puts a
 * modal hook in place of the user: the hook fills the dialog's fields and presses its button,
 * TypingHooks collects the resulting messages, and the game's parameters are compared afterwards.
 * Windows outlive their closing, so the tests delete them.
 */
#include "simulation/waitwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <sstream>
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

template <typename W>
W* OpenWin() {
  return OpenShown<W>("wait");
}

// One shows the trial's steps; Many at a seed gives what the core alone
// gives at that seed; the close box closes the window.
template <typename W, typename Core>
void RunsTheCore(const std::string& captionStart, simcore::ItemKind kind) {
  SCOPED_TRACE(captionStart);
  auto* w = OpenWin<W>();
  w->DispatchCommand(kCmSimOne);
  ASSERT_FALSE(w->game.items.empty());
  for (const simcore::Item& it : w->game.items) EXPECT_EQ(it.kind, kind);
  EXPECT_EQ(w->ResultCaption.substr(0, captionStart.size()), captionStart);
  // Set after the single trial, so that the Many run and not the One before it starts at the seed
  // RunAt gets below. The number of trials is not set, so the comparison also holds the window to
  // a default of 1000.
  w->seeds.next = 2024;
  w->DispatchCommand(kCmSimMany);
  Core core;
  ASSERT_EQ(simfit::RunAt(core, 2024, 1000), 0);
  EXPECT_EQ(w->game.histogram.sum, core.histogram.sum);
  EXPECT_EQ(w->game.histogram.counts, core.histogram.counts);
  ASSERT_EQ(w->game.summaryRows.size(), 1u);
  EXPECT_NE(w->ResultCaption.find(" = average ["), std::string::npos) << w->ResultCaption;
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  // The object is still asked about its state here, so closing must not have deleted it.
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

}  // namespace

TEST(WaitWindows, OneAndManyRunTheCoreAtTheSeed) {
  TypingHooks hooks;
  RunsTheCore<TFirstAWin, simcore::FirstAceGame>("first ace [52 , 4] : ", simcore::kItemRankCard);
  RunsTheCore<TBDecWin, simcore::DecayGame>("binomial decay [48 , 0.833] : ", simcore::kItemAtoms);
  RunsTheCore<TRepWin, simcore::RepeatGame>("first repeat [365] : ", simcore::kItemDrawn);
  RunsTheCore<TCmplWin, simcore::CompleteSetGame>("wait for all [4] : ", simcore::kItemDrawn);
  RunsTheCore<TRecsWin, simcore::RecordsGame>("records [100] : ", simcore::kItemUniform);
  // The streamed part is evaluated only when the check fails, so messages[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(hooks.messages.empty()) << hooks.messages[0];
}

TEST(WaitWindows, RefusedParametersChangeNothing) {
  TypingHooks hooks;
  // Field i goes to item 211 + i, so {"4", "4"} fills 211 and 212. The hook holds its own copy of
  // the fields because it runs later, when a command opens the dialog, and it answers each further
  // dialog until it is replaced.
  const auto answer = [](std::vector<std::string> fields) {
    ui::Dialog::SetModalHook([fields](ui::Dialog& d) {
      for (std::size_t i = 0; i < fields.size(); ++i)
        d.SetItemText(211 + static_cast<int>(i), fields[i]);
      d.ClickButton(1);
    });
  };
  struct Case {
    std::vector<std::string> fields;
    const char* message;
  };
  auto* ace = OpenWin<TFirstAWin>();
  // The dialog takes aces before deck, the reverse of the caption's "[52 , 4]": {"5", "4"} asks
  // for five aces in four cards.
  for (const Case& c :
       {Case{{"0", "52"}, "inconsistent data"}, Case{{"5", "4"}, "inconsistent data"},
        Case{{"4", "3001"}, "out of bounds"}, Case{{"four", "52"}, "inconsistent data"}}) {
    hooks.messages.clear();
    answer(c.fields);
    ace->DispatchCommand(kCmEditParameters);
    ASSERT_EQ(hooks.messages.size(), 1u) << c.fields[0] << " " << c.fields[1];
    EXPECT_EQ(hooks.messages[0], c.message);
    EXPECT_EQ(ace->game.deck, 52);
    EXPECT_EQ(ace->game.aces, 4);
  }
  // A deck of aces only: the first card is always an ace.
  hooks.messages.clear();
  answer({"4", "4"});
  ace->DispatchCommand(kCmEditParameters);
  ace->DispatchCommand(kCmSimMany);
  EXPECT_EQ(ace->game.histogram.sum, 1000);
  ace->Destroy();
  delete ace;

  auto* decay = OpenWin<TBDecWin>();
  // Survival comes first, then atoms. The null message marks the unfinished expression "1/", for
  // which only the number of messages is checked, not the wording.
  for (const Case& c : {Case{{"1/", "48"}, nullptr}, Case{{"0.5", "0"}, "inconsistent data"},
                        Case{{"0.5", "1000001"}, "out of bounds"},
                        Case{{"0", "48"}, "positive value?"}, Case{{"1", "48"}, "out of bounds"}}) {
    hooks.messages.clear();
    answer(c.fields);
    decay->DispatchCommand(kCmEditParameters);
    ASSERT_EQ(hooks.messages.size(), 1u) << c.fields[0];
    if (c.message) {
      EXPECT_EQ(hooks.messages[0], c.message);
    }
    EXPECT_EQ(decay->game.atoms, 48);
    EXPECT_EQ(decay->game.survival, 5.0L / 6.0L);
  }
  // A sample that may outlive the histogram is taken; a run says so when a
  // decay time passes 90000 (no atom ever decays at 1 - 10^-12) and stops.
  hooks.messages.clear();
  // The last of 10^6 atoms at 0.9999 is expected to go after about ln(10^6) / 10^-4, or 138000
  // steps, beyond the 90000 limit, yet the parameters alone raise no message.
  answer({"0.9999", "1000000"});
  decay->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(decay->game.atoms, 1000000);
  answer({"1-10^(-12)", "10"});
  decay->DispatchCommand(kCmEditParameters);
  ui::Dialog::SetModalHook({});
  for (int command : {kCmSimOne, kCmSimMany}) {
    hooks.messages.clear();
    decay->DispatchCommand(command);
    EXPECT_EQ(hooks.messages, std::vector<std::string>{"statistic exceeds max dim = 90000"});
    // The trial that breaks off is not recorded, in One as in Many.
    EXPECT_EQ(decay->game.trialsRecorded, 0);
  }
  decay->Destroy();
  delete decay;

  // The one-value windows refuse N outside their range.
  auto* rep = OpenWin<TRepWin>();
  auto* cmpl = OpenWin<TCmplWin>();
  auto* recs = OpenWin<TRecsWin>();
  for (const char* n : {"1", "1001", "x"}) {
    hooks.messages.clear();
    answer({n});
    // The same hook answers both dialogs, hence two messages from one answer.
    rep->DispatchCommand(kCmEditParameters);
    cmpl->DispatchCommand(kCmEditParameters);
    EXPECT_EQ(hooks.messages, (std::vector<std::string>{"out of bounds", "out of bounds"})) << n;
    EXPECT_EQ(rep->game.faces, 365);
    EXPECT_EQ(cmpl->game.prizes, 4);
  }
  hooks.messages.clear();
  answer({"0"});
  recs->DispatchCommand(kCmEditParameters);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"out of bounds"});
  EXPECT_EQ(recs->game.count, 100);
  // Repetition of two values: a repeat comes at the second or third draw;
  // the records' last position is at least 1.
  answer({"2"});
  rep->DispatchCommand(kCmEditParameters);
  rep->DispatchCommand(kCmSimMany);
  EXPECT_GE(rep->game.histogram.low, 2);
  EXPECT_LE(rep->game.histogram.high, 3);
  // Copy it: the first value is always a record and marked so.
  answer({"5"});
  recs->DispatchCommand(kCmEditParameters);
  recs->DispatchCommand(kCmSimCopyIt);
  recs->DispatchCommand(kCmSimOne);
  std::istringstream copied(ui::GetClipboardText().value_or(""));
  std::vector<std::string> values{std::istream_iterator<std::string>(copied), {}};
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0].substr(0, 3), "*0.");
  // A second dispatch switches Copy it off again before the long run.
  recs->DispatchCommand(kCmSimCopyIt);
  recs->DispatchCommand(kCmSimStatFirst + 1);
  recs->DispatchCommand(kCmSimMany);
  EXPECT_GE(recs->game.histogram.low, 1);
  EXPECT_NE(recs->ResultCaption.find("[last position]"), std::string::npos) << recs->ResultCaption;
  // The list type is spelled out because three different pointer types give the braces no common
  // type to deduce.
  for (TSimWin* w : std::initializer_list<TSimWin*>{rep, cmpl, recs}) {
    w->Destroy();
    delete w;
  }
}
