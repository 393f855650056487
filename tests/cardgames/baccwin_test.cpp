#include "cardgames/baccwin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/typing_hooks.h"
#include "core/random.h"
#include "framework/textwin.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/testing.h"

namespace {

TBaccWin* Open() {
  auto* w = new TBaccWin(nullptr, "baccarat");
  w->SetAutoDelete(false);
  w->readFlag = w->writeFlag = false;
  w->Create();
  w->Show();
  ui::ProcessPendingEvents();
  return w;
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
// it; result strings without cards; a text that is neither says so.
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

  EXPECT_EQ(w->PasteText("PBBPT;PPB"), 0);
  EXPECT_NE(w->LastReport.find("PBBPT"), std::string::npos);
  EXPECT_NE(w->LastReport.find("PPB"), std::string::npos);

  // A bad second result: the first is reported and the message names the
  // result that stopped the list.
  const std::string before = w->LastReport;
  EXPECT_EQ(w->PasteText("PBBPTP;PBX;PP"), 0);
  EXPECT_NE(w->LastReport, before);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_NE(hooks.messages[0].find("2"), std::string::npos) << hooks.messages[0];
  // Nothing readable: message 9, the last report stays.
  const std::string kept = w->LastReport;
  EXPECT_EQ(w->PasteText("hello world, this is text"), 0);
  EXPECT_EQ(w->LastReport, kept);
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
  // Through the dialog: 27 with 1 deck is refused and the dialog comes back
  // with what was typed; garbage is refused too; cancel then keeps the rules.
  ASSERT_EQ(w->SetRules(8, 13, true), 0);
  std::vector<std::string> seen;
  int calls = 0;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    ++calls;
    seen.push_back(d.GetItemText(212));
    if (calls == 1) {
      d.SetItemText(211, "1");
      d.SetItemText(212, "27");
      d.ClickButton(1);
    } else if (calls == 2) {
      d.SetItemText(212, "2x");
      d.ClickButton(1);
    } else {
      d.ClickButton(2);
    }
  });
  w->DispatchCommand(623);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"13", "27", "2x"}));
  EXPECT_EQ(w->game.rules.decks, 8);
  EXPECT_EQ(w->game.rules.shuffleMarker, 13);
  EXPECT_TRUE(w->game.rules.burnCards);
  EXPECT_EQ(hooks.messages.size(), 2u);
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
