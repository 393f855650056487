#include "cardgames/bjwin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/shown_window.h"
#include "common/typing_hooks.h"
#include "core/random.h"
#include "framework/textwin.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace bjwin_test {

namespace {

TJackWin* Open() {
  return OpenShown<TJackWin>("blackjack");
}

void Close(TJackWin* w) {
  w->Destroy();
  delete w;
}

// The time line holds the wall clock: everything else must match.
std::string WithoutTimeLine(std::string text) {
  const std::size_t at = text.find("\r\ntime: ");
  if (at == std::string::npos) return text;
  const std::size_t end = text.find("\r\n", at + 2);
  text.erase(at + 2, end == std::string::npos ? std::string::npos : end + 2 - (at + 2));
  return text;
}

cards::DisplayItems AllItems() {
  cards::DisplayItems d{};
  d.fill(true);
  return d;
}

// The core's report of shoes shuffled at seed.
std::string CoreReport(int seed, int shoes, const cards::BlackjackRules& rules,
                       const cards::DisplayItems& items = AllItems()) {
  SeedRandom(static_cast<std::uint32_t>(seed));
  cards::BlackjackReport report(rules, items, shoes);
  for (int k = 1; k <= shoes; ++k) report.AddShoe(cards::ShuffleDecks(rules.decks), k);
  report.Finish("", "", 0, 0, seed);
  return report.Report();
}

// The rows of a frequency window as FillStatWindow writes them, from counts.
std::string Rows(const std::vector<long long>& counts, int low) {
  int high = 0;
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (counts[i] != 0) high = static_cast<int>(i);
  std::string text;
  for (int v = low; v <= high; ++v)
    text += std::to_string(v) + " " +
            std::to_string(static_cast<std::size_t>(v) < counts.size()
                               ? counts[static_cast<std::size_t>(v)]
                               : 0) +
            "\r\n";
  return text;
}

}  // namespace

// Table > One shoe at a seed is the core's report byte for byte; the
// display items and other rules reach it; Many shoes too long for the text
// window go whole to the named file; the seed moves on.
TEST(JackWin, TableReportsAreTheCoresReportOfTheSeedsShoes) {
  TypingHooks hooks;
  TJackWin* w = Open();
  w->seeds.next = 4711;
  w->DispatchCommand(kCmTableOne);
  ASSERT_NE(w->DataTextWindow, nullptr);
  EXPECT_TRUE(w->DataTextWindow->IsVisible());
  const std::string one = WithoutTimeLine(CoreReport(4711, 1, w->game.Rules()));
  EXPECT_EQ(WithoutTimeLine(w->LastReport), one);
  EXPECT_EQ(WithoutTimeLine(w->DataTextWindow->Text()), one);
  EXPECT_NE(w->LastReport.find("random seed: 4711\r\n"), std::string::npos);
  EXPECT_NE(w->seeds.next, 4711);

  // Items switched off in the dialog, and other rules.
  cards::BlackjackRules r = w->game.Rules();
  r.decks = 2;
  r.players = 5;
  r.lateSurrender = true;
  r.dealerHitsSoft17 = true;
  ASSERT_EQ(w->SetRules(r), 0);
  w->DispatchCommand(kCmSelectItems);
  ASSERT_TRUE(w->ShoeDialog && w->ShoeDialog->IsVisible());
  w->ShoeDialog->ClickButton(270 + cards::bjitem::kShoe);
  w->ShoeDialog->ClickButton(270 + cards::bjitem::kRounds);
  EXPECT_FALSE(w->DisplayItems[cards::bjitem::kShoe]);
  w->ShoeDialog->ClickButton(2);
  EXPECT_FALSE(w->ShoeDialog->IsVisible());
  w->seeds.next = 99;
  w->DispatchCommand(kCmTableOne);
  const std::string two = WithoutTimeLine(CoreReport(99, 1, w->game.Rules(), w->DisplayItems));
  EXPECT_EQ(WithoutTimeLine(w->LastReport), two);
  EXPECT_EQ(w->LastReport.find("round 1\r\n"), std::string::npos);

  const std::string path = (std::filesystem::temp_directory_path() / "bjwin_report.txt").string();
  std::filesystem::remove(path);
  w->seeds.next = 4711;
  w->TableShoesCount = 6;
  w->DispatchCommand(kCmTableMany);  // cancelled: nothing written
  EXPECT_FALSE(std::filesystem::exists(path));
  hooks.fileAnswer = path;
  w->DispatchCommand(kCmTableMany);
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(WithoutTimeLine(bytes),
            WithoutTimeLine(CoreReport(4711, 6, w->game.Rules(), w->DisplayItems)));
  EXPECT_EQ(WithoutTimeLine(w->DataTextWindow->Text()), two);  // the window keeps its text
  // A key pressed while many shoes are reported ends the report after the
  // first shoe, with the totals of that shoe.
  w->TableShoesCount = 3;
  std::filesystem::remove(path);
  ui::SimulateKeyPress(w, 'Q');
  w->DispatchCommand(kCmTableMany);
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_NE(bytes.find(" shoe 1 "), std::string::npos);
  EXPECT_EQ(bytes.find(" shoe 2 "), std::string::npos);
  EXPECT_NE(bytes.find("summary [1 shoes]"), std::string::npos);
  EXPECT_EQ(w->GetCaption().find("progress"), std::string::npos);
  w->TableShoesCount = 6;
  hooks.fileAnswer = "/nonexistent-folder/x/report.txt";
  w->DispatchCommand(kCmTableMany);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"cannot save file"});
  std::filesystem::remove(path);
  Close(w);
}

// Pasted shoes are reported as the core reports them, at their own deck
// count; the window's rules stay; a text without a shoe does nothing.
TEST(JackWin, PastedShoesAreReported) {
  TypingHooks hooks;
  TJackWin* w = Open();
  SeedRandom(5);
  const cards::Shoe a = cards::ShuffleDecks(1), b = cards::ShuffleDecks(1);
  const std::string text = cards::ShoeText(a) + ";\r\n" + cards::ShoeText(b);
  const long long seed = w->seeds.next;
  EXPECT_EQ(w->PasteText(text), 0);
  cards::BlackjackRules r = w->game.Rules();
  r.decks = 1;
  cards::BlackjackReport report(r, w->DisplayItems, 2);
  report.AddShoe(a, 1);
  report.AddShoe(b, 2);
  report.Finish("", "", 0, 0, seed);
  EXPECT_EQ(WithoutTimeLine(w->LastReport), WithoutTimeLine(report.Report()));
  EXPECT_EQ(w->game.Rules().decks, 8);
  const std::string kept = w->LastReport;
  EXPECT_EQ(w->PasteText("hello world, this is no shoe"), 0);
  EXPECT_EQ(w->LastReport, kept);
  // A shoe of twelve decks, more than the rules dialog offers, is reported
  // at its own size.
  const cards::Shoe big = cards::ShuffleDecks(12);
  EXPECT_EQ(w->PasteText(cards::ShoeText(big)), 0);
  EXPECT_NE(w->LastReport.find("\r\ndecks: 12\r\n"), std::string::npos);
  EXPECT_NE(w->LastReport.find("round 1\r\n"), std::string::npos);
  // Under ten characters there is nothing to do; a first shoe above 1000
  // characters is refused.
  EXPECT_EQ(w->PasteText("A23456789"), 9);
  const std::string twelve = w->LastReport;
  EXPECT_EQ(w->PasteText(std::string(1001, ' ') + cards::ShoeText(a)), 17);
  EXPECT_EQ(w->LastReport, twelve);
  EXPECT_TRUE(hooks.messages.empty());
  // Another program's text with a UTF-8 byte-order mark in front (read
  // byte by byte) pastes as the shoe it holds.
  const long long seedA = w->seeds.next;
  EXPECT_EQ(w->PasteText("\xEF\xBB\xBF" + cards::ShoeText(a)), 0);
  EXPECT_TRUE(hooks.messages.empty());
  cards::BlackjackReport one(r, w->DisplayItems, 1);
  one.AddShoe(a, 1);
  one.Finish("", "", 0, 0, seedA);
  EXPECT_EQ(WithoutTimeLine(w->LastReport), WithoutTimeLine(one.Report()));
  Close(w);
}

// Every one of the 43 statistics is chosen from its menu command or its
// code, and a shoe's and a round's trial value is the table's value of it.
TEST(JackWin, EveryStatisticIsTheTablesValue) {
  TypingHooks hooks;
  TJackWin* w = Open();
  for (int stat = 0; stat < cards::kBlackjackStatistics; ++stat) {
    if (stat <= 10) {
      w->DispatchCommand(kCmSimStatFirst + stat);
    } else {
      hooks.Type(cards::BlackjackStatisticCodes()[static_cast<std::size_t>(stat - 11)]);
      w->DispatchCommand(kCmSimStatOther);
    }
    ASSERT_EQ(w->game.statIndex, stat);
    w->seeds.next = 1000 + stat;
    w->DispatchCommand(kCmShoeOne);
    EXPECT_EQ(w->game.trialValue, w->game.table.ShoeStatistic(stat)) << stat;
    EXPECT_EQ(w->ResultCaption, cards::BlackjackCaption(stat, 0, 1, w->game.trialValue, false));
    w->DispatchCommand(kCmSimOne);
    EXPECT_EQ(w->game.trialValue, w->game.table.RoundStatistic(stat)) << stat;
    EXPECT_FALSE(w->PictureLines().empty());
  }
  EXPECT_TRUE(hooks.messages.empty());
  // Gains are signed; an unknown code changes nothing.
  w->DispatchCommand(kCmSimStatFirst);
  EXPECT_EQ(w->game.histogram.offset, simcore::kStatOffset);
  hooks.Type("XYZ");
  w->DispatchCommand(kCmSimStatOther);
  EXPECT_EQ(w->game.statIndex, 0);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"cannot understand"});
  // Player number: 0 tracks all seats together.
  hooks.Type("0");
  w->DispatchCommand(kCmPlayerNumber);
  EXPECT_EQ(w->game.Rules().trackedPlayer, -1);
  w->DispatchCommand(kCmShoeOne);
  long long sum = 0;
  for (int s = 0; s < w->game.Rules().players; ++s)
    sum += w->game.table.LastShoe().gain[static_cast<std::size_t>(s)];
  EXPECT_EQ(w->game.trialValue, sum);
  hooks.Type("2");
  w->DispatchCommand(kCmPlayerNumber);
  EXPECT_EQ(w->game.Rules().trackedPlayer, 1);
  Close(w);
}

// After a run of shoes the run, interval and hand-size windows show the
// tracked seat's and the dealer's counts summed over the shoes.
TEST(JackWin, FrequencyWindowsShowTheRunsCounts) {
  TypingHooks hooks;
  TJackWin* w = Open();
  w->seeds.next = 77;
  hooks.Type("12");
  w->DispatchCommand(kCmShoeNumber);
  w->DispatchCommand(kCmShoeMany);
  ASSERT_EQ(w->game.summaryRows.size(), 1u);
  EXPECT_EQ(w->game.summaryRows.front().cells[3], 12);
  EXPECT_EQ(w->game.summaryRows.front().cells[5], 80);
  // Sums of the shoes replayed from the run's seed.
  SeedRandom(77);
  cards::BlackjackTable t(w->game.Rules());
  cards::SeatStreaks runs;
  std::vector<long long> busts;
  std::array<long long, cards::kHandSizes> dealer{};
  for (int k = 0; k < 12; ++k) {
    t.PlayShoe(cards::ShuffleDecks(8));
    runs.Add(cards::ComputeSeatStreaks(t.LastShoe().letters[0]));
    const auto g = cards::ShoeIntervalCounts(t.LastShoe(), 0, 'B');
    if (busts.size() < g.size()) busts.resize(g.size());
    for (std::size_t i = 0; i < g.size(); ++i) busts[i] += g[i];
    for (std::size_t i = 0; i < dealer.size(); ++i) dealer[i] += t.LastShoe().dealerHandSizes[i];
  }
  hooks.Type("l");
  w->DispatchCommand(kCmSimRunFrequencies);
  ASSERT_TRUE(w->RunFreqWindow && w->RunFreqWindow->IsVisible());
  EXPECT_EQ(w->RunFreqText, Rows(runs.counts[1], 1));
  EXPECT_EQ(w->RunType, 1);
  hooks.Type("B");
  w->DispatchCommand(kCmIntervalFrequencies);
  ASSERT_TRUE(w->IntervalFreqWindow && w->IntervalFreqWindow->IsVisible());
  EXPECT_EQ(w->IntervalFreqText, Rows(busts, 1));
  EXPECT_EQ(w->RunFreqText, Rows(runs.counts[1], 1));  // each window keeps its own rows
  hooks.Type("D");
  w->DispatchCommand(kCmSizeFrequencies);
  ASSERT_TRUE(w->SizeFreqWindow && w->SizeFreqWindow->IsVisible());
  EXPECT_EQ(w->SizeFreqText, Rows({dealer.begin(), dealer.end()}, 2));
  EXPECT_TRUE(w->DealerSizes);
  // Letters the windows do not know say so and change nothing.
  hooks.Type("Q");
  w->DispatchCommand(kCmSimRunFrequencies);
  hooks.Type("2");
  w->DispatchCommand(kCmIntervalFrequencies);
  EXPECT_EQ(hooks.messages, (std::vector<std::string>{"cannot understand", "cannot understand"}));
  EXPECT_EQ(w->RunType, 1);
  EXPECT_EQ(w->IntervalEvent, 'B');
  // Frequency windows closed by their close boxes (not saved) are gone:
  // asking again makes a new one, a new run and the owner's close box
  // pass them by.
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.EndDialog(ui::kIdNo); });
  for (TStatWin* f : {w->RunFreqWindow, w->IntervalFreqWindow}) {
    ui::SimulateCloseBox(f);
    ui::ProcessPendingEvents();
    ui::ProcessPendingEvents();
  }
  hooks.Type("W");
  w->DispatchCommand(kCmSimRunFrequencies);
  ASSERT_TRUE(w->RunFreqWindow && w->RunFreqWindow->IsVisible());
  EXPECT_EQ(w->RunFreqText, Rows(runs.counts[0], 1));
  w->DispatchCommand(kCmShoeMany);
  hooks.Type("W");
  w->DispatchCommand(kCmIntervalFrequencies);
  ASSERT_TRUE(w->IntervalFreqWindow && w->IntervalFreqWindow->IsVisible());
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.EndDialog(ui::kIdNo); });
  ui::SimulateCloseBox(w->SizeFreqWindow);
  ui::ProcessPendingEvents();
  ui::ProcessPendingEvents();
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

// The rules dialog: a penetration or bet out of range says so and keeps
// the dialog; OK stores every rule. The profile dialog stores a seat's
// profile as soon as it is chosen.
TEST(JackWin, RulesAndProfiles) {
  TypingHooks hooks;
  TJackWin* w = Open();
  int calls = 0;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    ++calls;
    if (calls == 1) {
      EXPECT_EQ(d.GetItemText(211), "80");
      d.SetItemText(211, "99");
      d.ClickButton(1);
      EXPECT_FALSE(d.HasEnded());
      d.SetItemText(211, "50");
      d.SetItemText(212, "25");
      d.GetItem(295)->SetSelIndex(0);
      d.GetItem(296)->SetSelIndex(6);
      d.ClickButton(254);
      d.ClickButton(258);
      d.ClickButton(275);
      d.ClickButton(273);
      d.ClickButton(1);
    } else {
      d.ClickButton(2);
    }
  });
  w->DispatchCommand(623);
  const cards::BlackjackRules& r = w->game.Rules();
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"out of bounds"});
  EXPECT_EQ(r.penetrationPercent, 50);
  EXPECT_EQ(r.minimumBet, 25);
  EXPECT_EQ(r.decks, 1);
  EXPECT_EQ(r.players, 7);
  EXPECT_EQ(r.blackjackPayoff, 1);
  EXPECT_EQ(r.splitLimit, 4);
  EXPECT_TRUE(r.lateSurrender);
  EXPECT_TRUE(r.resplitAces);
  EXPECT_EQ(r.CutPosition(), 26);
  w->DispatchCommand(623);  // cancelled: nothing changes
  EXPECT_EQ(w->game.Rules().penetrationPercent, 50);

  w->DispatchCommand(kCmPlayerProfiles);
  ASSERT_TRUE(w->ProfileDialog && w->ProfileDialog->IsVisible());
  w->ProfileDialog->ClickButton(253);
  w->ProfileDialog->ClickButton(260);
  EXPECT_EQ(w->game.Rules().insuranceProfiles[2], 2);
  EXPECT_EQ(w->game.Rules().insuranceProfiles[0], 0);
  w->ProfileDialog->ClickButton(251);
  EXPECT_EQ(w->ProfileDialog->IsDlgButtonChecked(258), 1);
  w->ProfileDialog->ClickButton(253);
  EXPECT_EQ(w->ProfileDialog->IsDlgButtonChecked(260), 1);
  ui::Dialog::SetModalHook({});

  // The settings block keeps the display items, Copy it and the typed seed;
  // a negative seed read back is replaced.
  w->DisplayItems[cards::bjitem::kStreaks] = false;
  w->CopyIt = true;
  w->seeds.typed = 4711;
  w->StoreSettings();
  TJackWin* other = Open();
  other->blocks = w->blocks;
  other->LoadSettings();
  EXPECT_EQ(other->DisplayItems, w->DisplayItems);
  EXPECT_TRUE(other->CopyIt);
  EXPECT_EQ(other->seeds.typed, 4711);
  other->blocks.standard.ints[1][2] = -3;
  other->LoadSettings();
  EXPECT_EQ(other->seeds.typed, 123456789);
  Close(other);

  // One deck, seven seats, 95 %: rounds start below the cut at 49, and no
  // round that would pass the shoe's last card is played.
  cards::BlackjackRules tight = w->game.Rules();
  tight.decks = 1;
  tight.players = 7;
  tight.penetrationPercent = 95;
  ASSERT_EQ(w->SetRules(tight), 0);
  EXPECT_EQ(w->game.Rules().CutPosition(), 49);
  for (int seed = 1; seed <= 50; ++seed) {
    w->seeds.next = seed;
    w->DispatchCommand(kCmShoeOne);
    const auto& shoe = w->game.table.LastShoe();
    EXPECT_LE(shoe.lastCard, 51);
    EXPECT_EQ(shoe.events[cards::bjevent::C], shoe.lastCard);
  }
  EXPECT_EQ(hooks.messages.size(), 1u);  // the refused penetration only
  Close(w);
}

// Gains move in whole steps of the payoffs (5 for a bet of 10 paying 3:2):
// the gain table lists those values only, from the lowest to the highest.
TEST(JackWin, GainTableStepsByTheCommonStepOfThePayoffs) {
  TypingHooks hooks;
  TJackWin* w = Open();
  ASSERT_EQ(w->game.statIndex, 0);
  ASSERT_EQ(w->game.Rules().GainStep(), 5);
  w->seeds.next = 31;
  hooks.Type("40");
  w->DispatchCommand(kCmShoeNumber);
  w->DispatchCommand(kCmShoeMany);
  w->DispatchCommand(kCmSimStatistics);
  EXPECT_TRUE(hooks.messages.empty());
  std::vector<long long> values;
  std::istringstream rows(w->StatWindowText);
  for (long long value = 0, count = 0; rows >> value >> count;) values.push_back(value);
  ASSERT_GE(values.size(), 3u) << w->StatWindowText;
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_EQ(values[i] - values[i - 1], 5) << i;
  EXPECT_EQ(values.front() % 5, 0);
  // The column says what it counts; the caption says whose.
  ASSERT_NE(w->StatWindow, nullptr);
  EXPECT_EQ(w->StatWindow->Table().Record(0).heading, "gain");
  EXPECT_EQ(w->StatWindow->FileName(), "blackjack(gain [player 1]).fma");
  Close(w);
}

// A report of many shoes shows its progress in the caption, paced as a
// simulation's count is: with the clock standing still only the first
// shoe's and, when the report ends, the last one's reach the window system.
TEST(JackWin, ManyShoesShowTheirProgressPaced) {
  TypingHooks hooks;
  auto* w = Open();
  const std::string path = (std::filesystem::temp_directory_path() / "bjwin_paced.txt").string();
  hooks.fileAnswer = path;
  w->TableShoesCount = 6;
  std::vector<std::string> seen;
  ui::SetMonotonicClock([&] {
    seen.push_back(w->GetCaption());
    return std::int64_t{0};
  });
  const long long before = w->CaptionChanges();
  w->DispatchCommand(kCmTableMany);
  ui::SetMonotonicClock(nullptr);
  // Looked at after each shoe but the last: the first progress stays up.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen.back(), "progress: 16%");
  // Press any key, 16%, 83% at the end, the window's own caption.
  EXPECT_EQ(w->CaptionChanges() - before, 4);
  EXPECT_EQ(w->GetCaption().find("progress"), std::string::npos);
  std::filesystem::remove(path);
  Close(w);
}

}  // namespace bjwin_test
