#include "cardgames/baccwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/shown_window.h"
#include "common/typing_hooks.h"
#include "core/random.h"
#include "framework/textwin.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace baccwin_test {

namespace {

TBaccWin* Open() {
  return OpenShown<TBaccWin>("baccarat");
}

void Close(TBaccWin* w) {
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

// The core's report of shoes shuffled at seed with the window's defaults.
std::string CoreReport(int seed, int shoes, const cards::BaccaratRules& rules) {
  cards::BaccaratReportOptions opt;
  opt.rules = rules;
  SeedRandom(static_cast<std::uint32_t>(seed));
  cards::BaccaratReport report(opt, shoes);
  for (int k = 1; k <= shoes; ++k) report.AddShoe(cards::ShuffleDecks(rules.decks), k);
  report.Finish("", "", 0, 0, seed);
  return report.Report();
}

}  // namespace

// Table > One shoe at a seed gives the core's report byte for byte in the
// window's text window; a run too long for the window goes whole to the
// file the user names. The seed moves on, so the next report is another
// shoe.
TEST(BaccWin, TableReportsAreTheCoresReportOfTheSeedsShoes) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  w->seeds.next = 4711;
  w->DispatchCommand(kCmTableOne);
  ASSERT_NE(w->DataTextWindow, nullptr);
  EXPECT_TRUE(w->DataTextWindow->IsVisible());
  const std::string one = WithoutTimeLine(CoreReport(4711, 1, w->game.rules));
  EXPECT_EQ(WithoutTimeLine(w->LastReport), one);
  EXPECT_EQ(WithoutTimeLine(w->DataTextWindow->Text()), one);
  EXPECT_NE(w->LastReport.find("random seed: 4711\r\n"), std::string::npos);
  EXPECT_NE(w->seeds.next, 4711);

  const std::string path = (std::filesystem::temp_directory_path() / "baccwin_report.txt").string();
  std::filesystem::remove(path);
  w->seeds.next = 4711;
  w->TableShoesCount = 6;
  w->DispatchCommand(kCmTableMany);  // cancelled: nothing written
  EXPECT_FALSE(std::filesystem::exists(path));
  hooks.fileAnswer = path;
  w->DispatchCommand(kCmTableMany);
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(WithoutTimeLine(bytes), WithoutTimeLine(CoreReport(4711, 6, w->game.rules)));
  EXPECT_EQ(WithoutTimeLine(w->DataTextWindow->Text()), one);  // the window keeps its text
  // A key pressed while many shoes are reported ends the report after the
  // first shoe, with the totals of that shoe.
  w->TableShoesCount = 3;
  std::filesystem::remove(path);
  ui::SimulateKeyPress(w, 'Q');
  w->DispatchCommand(kCmTableMany);
  EXPECT_NE(w->LastReport.find(" shoe 1 "), std::string::npos);
  EXPECT_EQ(w->LastReport.find(" shoe 2 "), std::string::npos);
  EXPECT_NE(w->LastReport.find("summary [1 shoes]"), std::string::npos);
  EXPECT_EQ(w->GetCaption().find("progress"), std::string::npos);
  w->TableShoesCount = 6;
  // A file that cannot be written says so.
  hooks.fileAnswer = "/nonexistent-folder/x/report.txt";
  w->DispatchCommand(kCmTableMany);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"cannot save file"});
  hooks.messages.clear();
  std::filesystem::remove(path);
  // Other rules reach the report: 1 deck, marker 20, no burn.
  ASSERT_EQ(w->SetRules(1, 20, false), 0);
  w->seeds.next = 99;
  w->DispatchCommand(kCmTableOne);
  EXPECT_EQ(WithoutTimeLine(w->LastReport), WithoutTimeLine(CoreReport(99, 1, w->game.rules)));
  EXPECT_TRUE(hooks.messages.empty());
  Close(w);
}

// Shoes and results pasted: a pasted shoe is reported as the core reports
// it; result strings without cards; a text that is neither is nothing to
// do.
TEST(BaccWin, PastedShoesAndResultsAreReported) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  SeedRandom(5);
  const cards::Shoe shoe = cards::ShuffleDecks(1);
  std::string text = cards::ShoeText(shoe);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const long long seed = w->seeds.next;
  EXPECT_EQ(w->PasteText(text.substr(0, 20) + " ,\r\n" + text.substr(20)), 0);
  {
    cards::BaccaratReportOptions opt;
    opt.rules.decks = 1;
    cards::BaccaratReport report(opt, 1);
    report.AddShoe(shoe, 1);
    report.Finish("", "", 0, 0, seed);
    EXPECT_EQ(WithoutTimeLine(w->LastReport), WithoutTimeLine(report.Report()));
  }
  // The window's own decks are kept.
  EXPECT_EQ(w->game.rules.decks, 8);

  EXPECT_EQ(w->PasteText("PBBPT; PPB"), 0);
  EXPECT_NE(w->LastReport.find("PBBPT"), std::string::npos);
  EXPECT_NE(w->LastReport.find("PPB"), std::string::npos);

  // A bad second result ends the list silently: the first is reported.
  EXPECT_EQ(w->PasteText("PBBPTP;PBX;PP"), 0);
  EXPECT_NE(w->LastReport.find("PBBPTP"), std::string::npos);
  EXPECT_EQ(w->LastReport.find("PBX"), std::string::npos);
  EXPECT_TRUE(hooks.messages.empty());
  // Nothing readable: nothing to do, the last report stays.
  const std::string kept = w->LastReport;
  EXPECT_EQ(w->PasteText("hello world, this is text"), 9);
  EXPECT_EQ(w->LastReport, kept);
  // A UTF-8 byte-order mark in front of another program's text is skipped,
  // before results and before a shoe.
  EXPECT_EQ(w->PasteText("\xEF\xBB\xBFPTBBP;BPPTB"), 0);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_NE(w->LastReport.find("PTBBP"), std::string::npos) << w->LastReport;
  EXPECT_NE(w->LastReport.find("BPPTB"), std::string::npos);
  Close(w);
}

// Parameters: a refused marker or deck count changes nothing and keeps
// the dialog open; a marker of 53 with 8 decks is taken.
TEST(BaccWin, RefusedParametersChangeNothing) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  const struct {
    int decks, marker;
    bool ok;
  } cases[] = {{1, 27, false},  {1, 26, true}, {1, 12, false},  {0, 13, false},
               {11, 13, false}, {8, 53, true}, {8, 105, false}, {5, 52, true}};
  for (const auto& c : cases) {
    const cards::BaccaratRules before = w->game.rules;
    const MsgCode code = w->SetRules(c.decks, c.marker, false);
    EXPECT_EQ(code == 0, c.ok) << c.decks << " " << c.marker;
    if (c.ok) {
      EXPECT_EQ(w->game.rules.decks, c.decks);
      EXPECT_EQ(w->game.rules.shuffleMarker, c.marker);
    } else {
      EXPECT_EQ(code, 17);
      EXPECT_EQ(w->game.rules.decks, before.decks);
      EXPECT_EQ(w->game.rules.shuffleMarker, before.shuffleMarker);
      EXPECT_EQ(w->game.rules.burnCards, before.burnCards);
    }
  }
  // Through the dialog: the decks combo "1".."10", the marker's limit
  // following the decks; 27 with 1 deck and a marker that is no number are
  // refused with 17 and the dialog stays; cancel then keeps the rules.
  ASSERT_EQ(w->SetRules(8, 13, true), 0);
  std::vector<std::string> limits;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    ui::Control* decks = d.GetItem(295);
    ASSERT_NE(decks, nullptr);
    EXPECT_EQ(decks->GetCount(), 10);
    EXPECT_EQ(decks->GetString(9), "10");
    EXPECT_EQ(decks->GetSelIndex(), 7);
    EXPECT_EQ(d.GetItemText(211), "13");
    EXPECT_TRUE(d.IsDlgButtonChecked(271));
    limits.push_back(d.GetItemText(231));
    decks->SetSelIndex(0);
    d.EvControlNotify(295, ui::kNotifySelChange);
    limits.push_back(d.GetItemText(231));
    d.SetItemText(211, "27");
    d.ClickButton(1);
    d.SetItemText(211, "2x");
    d.ClickButton(1);
    decks->SetSelIndex(4);
    d.EvControlNotify(295, ui::kNotifySelChange);
    limits.push_back(d.GetItemText(231));
    d.ClickButton(2);
  });
  w->DispatchCommand(623);
  EXPECT_EQ(limits, (std::vector<std::string>{"< 105", "< 27", "< 53"}));
  EXPECT_EQ(w->game.rules.decks, 8);
  EXPECT_EQ(w->game.rules.shuffleMarker, 13);
  EXPECT_TRUE(w->game.rules.burnCards);
  EXPECT_EQ(hooks.messages, std::vector<std::string>(2, ui::LoadString(417)));
  // 52 with 5 decks and no burn is taken.
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    d.GetItem(295)->SetSelIndex(4);
    d.SetItemText(211, "52");
    d.CheckDlgButton(271, 0);
    d.ClickButton(1);
  });
  w->DispatchCommand(623);
  EXPECT_EQ(w->game.rules.decks, 5);
  EXPECT_EQ(w->game.rules.shuffleMarker, 52);
  EXPECT_FALSE(w->game.rules.burnCards);
  // A refused number of shoes keeps the old one.
  hooks.Type("0");
  w->DispatchCommand(kCmTableNumber);
  EXPECT_EQ(w->TableShoesCount, 50);
  hooks.Type("7");
  w->DispatchCommand(kCmTableNumber);
  EXPECT_EQ(w->TableShoesCount, 7);
  Close(w);
}

// Runs of shoes and of coups, then the report window's close box hides it
// and the window's own close box closes the window.
TEST(BaccWin, ShoeRunsAndCloseBoxes) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  w->seeds.next = 123;
  w->DispatchCommand(kCmShoeOne);
  EXPECT_EQ(w->game.summaryLayout, 1);
  EXPECT_EQ(w->game.trialValue, w->game.shoe.events[cards::bacevent::P]);
  EXPECT_EQ(w->game.items.size(), w->game.shoe.withTies.size());
  EXPECT_EQ(w->ResultCaption.rfind("baccarat [8; 13] : ", 0), 0u) << w->ResultCaption;
  hooks.Type("20");
  w->DispatchCommand(kCmShoeNumber);
  w->DispatchCommand(kCmShoeMany);
  ASSERT_EQ(w->game.summaryRows.size(), 1u);
  EXPECT_EQ(w->game.summaryRows.front().cells[3], 20);
  EXPECT_EQ(w->game.summaryRows.front().cells[4], 8);
  // A shoe of 8 decks has about 80 coups, nearly half of them player wins.
  EXPECT_GT(w->game.summaryRows.front().cells[0], 25);
  EXPECT_LT(w->game.summaryRows.front().cells[0], 50);
  // Stat > Other: B-P is signed; an unknown code changes nothing.
  hooks.Type("b-p");
  w->DispatchCommand(kCmSimStatOther);
  ASSERT_EQ(w->game.statIndex, 39);
  w->DispatchCommand(kCmShoeOne);
  EXPECT_EQ(w->game.trialValue, w->game.shoe.events[cards::bacevent::BMinusP]);
  EXPECT_EQ(w->game.histogram.offset, simcore::kStatOffset);
  hooks.Type("XYZ");
  w->DispatchCommand(kCmSimStatOther);
  EXPECT_EQ(w->game.statIndex, 39);
  EXPECT_EQ(hooks.messages.size(), 1u);
  hooks.messages.clear();
  w->DispatchCommand(kCmSimStatFirst);
  EXPECT_EQ(w->game.histogram.offset, 0);
  w->DispatchCommand(kCmSimOne);
  EXPECT_EQ(w->game.summaryLayout, 0);
  EXPECT_LE(w->game.trialValue, 1);
  EXPECT_EQ(w->game.statHigh, 1);  // a coup's value, not a shoe's
  w->RepaintPicture();
  ui::ProcessPendingEvents();

  w->DispatchCommand(kCmTableOne);
  ASSERT_NE(w->DataTextWindow, nullptr);
  // The report window is as wide as a report line.
  EXPECT_EQ(w->DataTextWindow->CharsPerLine(), cards::kLineWidth);
  ui::SimulateCloseBox(w->DataTextWindow);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->DataTextWindow->IsVisible());
  w->DispatchCommand(kCmTableOne);
  EXPECT_TRUE(w->DataTextWindow->IsVisible());
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  EXPECT_TRUE(hooks.messages.empty());
  delete w;
}

namespace {

// Maximal runs of one letter in the results without ties, counted here
// from the letters themselves.
std::vector<int> RunsOf(const std::string& withoutTies, char letter) {
  std::vector<int> runs;
  int n = 0;
  for (std::size_t i = 0; i <= withoutTies.size(); ++i) {
    if (i < withoutTies.size() && withoutTies[i] == letter) {
      ++n;
    } else if (n > 0) {
      runs.push_back(n);
      n = 0;
    }
  }
  return runs;
}

// Answers the next modal dialog by filling edits 211.. with texts and
// pressing OK (or Cancel when texts is empty).
void Fill(std::vector<std::string> texts) {
  ui::Dialog::SetModalHook([texts](ui::Dialog& d) {
    for (std::size_t i = 0; i < texts.size(); ++i)
      d.SetItemText(211 + static_cast<int>(i), texts[i]);
    d.ClickButton(texts.empty() ? 2 : 1);
  });
}

}  // namespace

// Stat 6..9: runs of a type and length, the longest run, a sequence and the
// streak count of a shoe, checked against the shoe's letters; a refused
// type or bound keeps the old statistic without a message.
TEST(BaccWin, RunAndSequenceStatisticsOfAShoe) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  w->seeds.next = 99;
  Fill({"b", ">= 2"});
  w->DispatchCommand(kCmSimStatFirst + 5);
  ASSERT_EQ(w->game.statIndex, 5);
  EXPECT_EQ(w->game.choice.runType, cards::kRunB);
  EXPECT_TRUE(w->game.choice.atLeast);
  EXPECT_EQ(w->StatName(), "occurrences [(B) runs of length >= 2]");
  w->DispatchCommand(kCmShoeOne);
  const std::string letters = w->game.shoe.withoutTies;
  const std::vector<int> b = RunsOf(letters, 'B');
  EXPECT_EQ(w->game.trialValue, std::count_if(b.begin(), b.end(), [](int n) { return n >= 2; }));

  for (const auto& refused : std::vector<std::vector<std::string>>{
           {"PT", "2"}, {"P", "13"}, {"P", "<= 2"}, {"P", "x"}, {}}) {
    Fill(refused);
    w->DispatchCommand(kCmSimStatFirst + 5);
    EXPECT_EQ(w->game.choice.runType, cards::kRunB);
    EXPECT_EQ(w->game.choice.bound, 2);
  }
  EXPECT_TRUE(hooks.messages.empty());

  hooks.Type("P");
  w->DispatchCommand(kCmSimStatFirst + 6);
  ASSERT_EQ(w->game.statIndex, 6);
  w->DispatchCommand(kCmShoeOne);
  const std::vector<int> p2 = RunsOf(w->game.shoe.withoutTies, 'P');
  EXPECT_EQ(w->game.trialValue, *std::max_element(p2.begin(), p2.end()));

  hooks.Type("b b");
  w->DispatchCommand(kCmSimStatFirst + 7);
  ASSERT_EQ(w->game.statIndex, 7);
  EXPECT_EQ(w->game.choice.sequence, "BB");
  w->DispatchCommand(kCmShoeOne);
  long long bb = 0;
  for (const int n : RunsOf(w->game.shoe.withoutTies, 'B')) bb += n / 2;  // non-overlapping
  EXPECT_EQ(w->game.trialValue, bb);

  w->DispatchCommand(kCmSimStatFirst + 8);
  ASSERT_EQ(w->game.statIndex, 8);
  w->DispatchCommand(kCmShoeOne);
  const std::string l8 = w->game.shoe.withoutTies;
  EXPECT_EQ(w->game.trialValue,
            static_cast<long long>(RunsOf(l8, 'P').size() + RunsOf(l8, 'B').size()));
  Close(w);
}

// Run and interval frequencies of the last shoe and of a run of shoes.
TEST(BaccWin, RunAndIntervalFrequencyWindows) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  w->seeds.next = 7;
  w->DispatchCommand(kCmShoeOne);
  hooks.Type("p");
  w->DispatchCommand(kCmSimRunFrequencies);
  ASSERT_NE(w->RunFreqWindow, nullptr);
  const std::vector<int> p = RunsOf(w->game.shoe.withoutTies, 'P');
  const int longest = *std::max_element(p.begin(), p.end());
  std::string expected;
  for (int n = 1; n <= longest; ++n)
    expected +=
        std::to_string(n) + " " + std::to_string(std::count(p.begin(), p.end(), n)) + "\r\n";
  EXPECT_EQ(w->RunFreqText, expected);

  // Gaps between ties in the results with ties, the first from before
  // the first coup.
  hooks.Type("t");
  w->DispatchCommand(kCmIntervalFrequencies);
  EXPECT_EQ(w->IntervalLetter, 2);
  const std::string& r = w->game.shoe.withTies;
  std::vector<int> gaps;
  for (int i = 0, last = -1; i < static_cast<int>(r.size()); ++i)
    if (r[static_cast<std::size_t>(i)] == 'T') {
      gaps.push_back(i - last);
      last = i;
    }
  if (!gaps.empty()) {
    ASSERT_NE(w->IntervalFreqWindow, nullptr);
    const int g = *std::max_element(gaps.begin(), gaps.end());
    std::string e;
    for (int n = 1; n <= g; ++n)
      e += std::to_string(n) + " " + std::to_string(std::count(gaps.begin(), gaps.end(), n)) +
           "\r\n";
    EXPECT_EQ(w->IntervalFreqText, e);
  }
  EXPECT_EQ(w->RunFreqText, expected);  // the run frequencies' text is kept

  // A run of shoes shows the sums over its shoes.
  hooks.Type("3");
  w->DispatchCommand(kCmShoeNumber);
  w->DispatchCommand(kCmShoeMany);
  EXPECT_EQ(w->game.runSums.shoes, 3);
  hooks.Type("pb");
  w->DispatchCommand(kCmSimRunFrequencies);
  EXPECT_EQ(w->RunFreqType, cards::kRunPB);
  const long long ones = w->game.runSums.runs.counts[cards::kRunPB][1];
  EXPECT_EQ(w->RunFreqText.substr(0, w->RunFreqText.find("\r\n")), "1 " + std::to_string(ones));
  EXPECT_GT(ones, 3 * 10);
  hooks.Type("X");
  w->DispatchCommand(kCmIntervalFrequencies);
  EXPECT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(w->IntervalLetter, 2);
  Close(w);
}

// Track sequences and dragon payoffs: what is accepted reaches the Table
// report and the settings file; what is refused changes nothing or keeps
// the pieces before the bad one.
TEST(BaccWin, TrackedSequencesAndDragonPayoffs) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  hooks.Type("pp; b,p b ; PPPPPPPPPPP; BB");
  w->DispatchCommand(kCmTrackSequences);
  EXPECT_EQ(w->game.trackedSequences, (std::vector<std::string>{"PP", "BPB"}));
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0], "out of bounds [piece 3]");
  hooks.messages.clear();

  Fill({"50", "20", "10", "5", "3", "2"});  // margins 9 down to 4
  w->DispatchCommand(kCmDragonPayoffs);
  EXPECT_EQ(w->Payoffs[9], 50);
  EXPECT_EQ(w->Payoffs[4], 2);
  EXPECT_EQ(w->Payoffs[1], -1);
  for (const auto& refused :
       std::vector<std::vector<std::string>>{{"5", "10", "6", "4", "2", "1"},
                                             {"30", "10", "6", "4", "2", "-1"},
                                             {"30", "10", "6", "4", "2", "x"}}) {
    Fill(refused);
    w->DispatchCommand(kCmDragonPayoffs);
    EXPECT_EQ(w->Payoffs[9], 50);
    EXPECT_EQ(w->Payoffs[4], 2);
  }
  EXPECT_EQ(hooks.messages.size(), 3u);
  Fill({});
  w->DispatchCommand(kCmDragonPayoffs);
  EXPECT_EQ(w->Payoffs[9], 50);

  w->seeds.next = 31;
  w->DispatchCommand(kCmTableOne);
  cards::BaccaratReportOptions opt;
  opt.trackedSequences = {"PP", "BPB"};
  opt.payoffs = w->Payoffs;
  SeedRandom(31);
  cards::BaccaratReport report(opt, 1);
  report.AddShoe(cards::ShuffleDecks(8), 1);
  report.Finish("", "", 0, 0, 31);
  EXPECT_EQ(WithoutTimeLine(w->LastReport), WithoutTimeLine(report.Report()));
  EXPECT_NE(w->LastReport.find(" BPB"), std::string::npos);

  // Settings: the tracked list, the sequence of Stat 8 and the typed seed.
  w->game.choice.sequence = "TBT";
  w->seeds.typed = 4242;
  w->StoreSettings();
  TBaccWin* v = Open();
  v->blocks = w->blocks;
  v->LoadSettings();
  EXPECT_EQ(v->game.trackedSequences, w->game.trackedSequences);
  EXPECT_EQ(v->game.choice.sequence, "TBT");
  EXPECT_EQ(v->seeds.typed, 4242);
  // 64 sequences fill every slot of the four blocks.
  std::vector<std::string> many;
  for (int i = 0; i < 64; ++i) many.push_back(cards::UnpackSequence(400000 + i));
  w->game.trackedSequences = many;
  w->StoreSettings();
  v->blocks = w->blocks;
  v->LoadSettings();
  EXPECT_EQ(v->game.trackedSequences, many);
  Close(v);
  Close(w);
}

// Table > Select items: each box switches its item at once and the report
// follows; the commas box gives the comma form of the result string; Close
// hides the dialog and the settings keep the items.
TEST(BaccWin, SelectItemsSwitchesTheReportsItems) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  w->DispatchCommand(kCmSelectItems);
  ASSERT_NE(w->ItemsDialog, nullptr);
  EXPECT_TRUE(w->ItemsDialog->IsVisible());
  EXPECT_EQ(w->ItemsDialog->IsDlgButtonChecked(270 + cards::bacitem::kDragon), ui::kChecked);
  // Only the PBT string among items 18..28, with commas.
  for (int i = 18; i <= 28; ++i)
    if (i != cards::bacitem::kPbtString) w->ItemsDialog->ClickButton(270 + i);
  w->ItemsDialog->ClickButton(269);
  EXPECT_TRUE(w->CommasOption);
  EXPECT_FALSE(w->DisplayItems[cards::bacitem::kDragon]);
  EXPECT_EQ(w->ItemsDialog->IsDlgButtonChecked(270 + cards::bacitem::kDragon), ui::kUnchecked);
  EXPECT_TRUE(w->DisplayItems[cards::bacitem::kPbtString]);
  w->seeds.next = 12;
  w->DispatchCommand(kCmTableOne);
  EXPECT_EQ(w->LastReport.find("dragon bonus"), std::string::npos);
  EXPECT_TRUE(std::regex_search(w->LastReport, std::regex("\r\n[PBT](,[PBT]){30}")));
  w->ItemsDialog->ClickButton(2);
  EXPECT_FALSE(w->ItemsDialog->IsVisible());
  w->StoreSettings();
  TBaccWin* v = Open();
  v->blocks = w->blocks;
  v->LoadSettings();
  EXPECT_EQ(v->DisplayItems, w->DisplayItems);
  Close(v);
  Close(w);
}

// Result windows closed with their close box: the window shows them again
// afterwards and closes without touching any that went.
TEST(BaccWin, ClosedFrequencyWindowsAreMadeAnew) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  w->seeds.next = 5;
  w->DispatchCommand(kCmShoeOne);
  for (int round = 0; round < 2; ++round) {
    hooks.Type("pb");
    w->DispatchCommand(kCmSimRunFrequencies);
    hooks.Type("b");
    w->DispatchCommand(kCmIntervalFrequencies);
    ASSERT_NE(w->RunFreqWindow, nullptr);
    ASSERT_NE(w->IntervalFreqWindow, nullptr);
    EXPECT_TRUE(w->IntervalFreqWindow->IsVisible());
    // "save changes?": no.
    ui::Dialog::SetModalHook([](ui::Dialog& d) { d.EndDialog(7); });
    const ui::Window* closed = w->IntervalFreqWindow;
    ui::SimulateCloseBox(w->RunFreqWindow);
    ui::SimulateCloseBox(w->IntervalFreqWindow);
    ui::ProcessPendingEvents();
    // A frequency window hides by its close box (as by File > Close) or is
    // gone; either way the next command shows one again.
    const auto& owned = w->OwnedWindows();
    const bool gone = std::find(owned.begin(), owned.end(), closed) == owned.end();
    EXPECT_TRUE(gone || !closed->IsVisible());
  }
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

// A typed number of trials or shoes too large for the count, however it is
// written, is out of bounds; zero, negative or unreadable asks for a
// positive value; the count stays as it was.
TEST(BaccWin, TypedCountsTooLargeAreOutOfBounds) {
  TypingHooks hooks;
  TBaccWin* w = Open();
  const std::string large = "out of bounds", positive = "positive value?";
  const std::pair<const char*, std::string> cases[] = {
      {"1e308", large},      {"99999999999999999999", large},
      {"2147483648", large}, {"1e99999", large},
      {"0", positive},       {"-1e308", positive},
      {"abc", positive},     {"2.5", positive},
      {"1e-5", positive}};
  for (const int command : {kCmShoeNumber, kCmSimNumber}) {
    const long long shoes = w->ManyShoesCount, trials = w->engine.manyCount;
    for (const auto& [typed, message] : cases) {
      hooks.messages.clear();
      hooks.Type(typed);
      w->DispatchCommand(command);
      EXPECT_EQ(hooks.messages, std::vector<std::string>{message}) << command << " " << typed;
    }
    EXPECT_EQ(w->ManyShoesCount, shoes);
    EXPECT_EQ(w->engine.manyCount, trials);
  }
  // Written otherwise, a whole number in range is taken.
  hooks.messages.clear();
  hooks.Type(" 2e1 ");
  w->DispatchCommand(kCmShoeNumber);
  hooks.Type("2147483647");
  w->DispatchCommand(kCmSimNumber);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(w->ManyShoesCount, 20);
  EXPECT_EQ(w->engine.manyCount, 2147483647);
  Close(w);
}

}  // namespace baccwin_test
