#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "common/companion_fonts.h"
#include "common/shown_window.h"
#include "common/typing_hooks.h"
#include "core/window_slots.h"
#include "framework/dialogs.h"
#include "framework/textwin.h"
#include "graphics/tzelwing.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/testing.h"
#include "simulation/games.h"

namespace {

template <typename W, typename... A>
W* Open(A... args) {
  return OpenShown<W>("sim", args...);
}

template <typename W>
void Close(W* w) {
  w->Destroy();
  delete w;
}

std::vector<int> Values(const simcore::TrialEngine& e) {
  std::vector<int> v;
  for (const simcore::Item& it : e.items) v.push_back(it.a);
  return v;
}

// Every modal dialog answered with OK (export settings, questions).
void OkToAll() {
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(1); });
}

}  // namespace

// A dice window that notes the caption a run leaves up when it ends (the
// window then puts up its own).
class DiceWin : public TChooseWin {
 public:
  DiceWin(ui::Window* parent, std::string_view title) : TChooseWin(parent, title, false) {}
  void SetCaption(bool saving, const char* suffix) override {
    atEnd.push_back(GetCaption());
    TChooseWin::SetCaption(saving, suffix);
  }
  using TChooseWin::SetCaption;
  std::vector<std::string> atEnd;
};

// A run's count goes to the caption every 2000 trials, but to the window
// system at most every 50 ms of the clock; the final count is shown when
// the run ends. The clock here is read once per count: it stands still, or
// moves 1 ms per 2000 trials (so a million trials last half a second).
TEST(SimWindow, ARunShowsItsCountAtMostTwentyTimesASecondAndTheLastOne) {
  struct Case {
    const char* name;
    std::int64_t step;
    std::size_t counts;  // distinct counts seen during the run
  };
  for (const Case& c : {Case{"still clock", 0, 1}, Case{"1 ms per count", 1'000'000, 10}}) {
    auto* w = Open<DiceWin>();
    w->game.manyCount = 1'000'000;
    std::int64_t now = 0;
    std::vector<std::string> seen;
    // Each look at the clock comes with a count: the caption shown then is
    // the newest the window system was given.
    ui::SetMonotonicClock([&] {
      if (seen.empty() || seen.back() != w->GetCaption()) seen.push_back(w->GetCaption());
      return now += c.step;
    });
    const long long before = w->CaptionChanges();
    w->DispatchCommand(kCmSimMany);
    ui::SetMonotonicClock(nullptr);
    ASSERT_EQ(w->game.summaryRows.size(), 1u) << c.name;
    // The first look sees "press any key"; then the counts shown.
    ASSERT_FALSE(seen.empty());
    seen.erase(seen.begin());
    EXPECT_EQ(seen.size(), c.counts) << c.name;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      // Shown at once, then each 50 looks (50 ms) later: 2000, 102000, ...
      const long long count = 2000 + static_cast<long long>(i) * (c.step ? 100000 : 0);
      EXPECT_EQ(seen[i], std::to_string(count) + " trials done") << c.name;
    }
    ASSERT_FALSE(w->atEnd.empty());
    EXPECT_EQ(w->atEnd.back(), "1000000 trials done") << c.name;
    // Press any key, the counts, the final count and the result.
    EXPECT_EQ(w->CaptionChanges() - before, static_cast<long long>(c.counts) + 3) << c.name;
    Close(w);
  }
}

// A run happens in the command; painting, resizing and exporting draw what
// it recorded and never run it again (no new summary row, same items).
TEST(SimWindow, RepaintsAndExportsDrawTheRecordedRunAndSeedsReplayIt) {
  TypingHooks hooks;
  auto* w = Open<TChooseWin>(false);
  w->seeds.next = 4711;
  w->DispatchCommand(kCmSimOne);
  const std::vector<int> first = Values(w->game);
  ASSERT_EQ(first.size(), 3u);  // two dice and the row's end
  EXPECT_EQ(w->ResultCaption.substr(0, 15), "dice [6 , 2] : ");
  EXPECT_TRUE(w->game.summaryRows.empty());
  w->DispatchCommand(kCmSimMany);
  ASSERT_EQ(w->game.summaryRows.size(), 1u);
  EXPECT_EQ(w->game.summaryRows.front().cells[3], 1000);
  w->RepaintPicture();
  w->MoveWindow(10, 10, 500, 420);
  ui::ProcessPendingEvents();
  const std::string svg = (std::filesystem::temp_directory_path() / "sim_export.svg").string();
  std::filesystem::remove(svg);
  hooks.fileAnswer = svg;
  OkToAll();
  w->DispatchCommand(kCmExportSvg);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(std::filesystem::exists(svg));
  EXPECT_EQ(w->game.summaryRows.size(), 1u);
  // The seed of the first run typed again replays it draw for draw.
  w->seeds.next = 4711;
  w->DispatchCommand(kCmSimOne);
  EXPECT_EQ(Values(w->game), first);
  w->DispatchCommand(kCmSimOne);
  EXPECT_EQ(w->game.trialCount, 1);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"SVG file saved"});
  Close(w);
}

// A simulation opened with no window slot free (no opener kept one for
// it) has no statistics window yet: Statistics says there are too many
// windows, and makes it once a slot is free.
TEST(SimWindow, StatisticsWithoutAFreeSlotSaySo) {
  TypingHooks hooks;
  const WindowSlotTable before = WindowSlots;
  for (std::int32_t& slot : WindowSlots)
    if (slot == kSlotFree) slot = kSlotWindow;
  auto* w = Open<TChooseWin>(false);
  EXPECT_EQ(w->StatWindow, nullptr);
  w->DispatchCommand(kCmSimMany);
  w->DispatchCommand(kCmSimStatistics);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"too many open windows"});
  EXPECT_EQ(w->StatWindow, nullptr);
  WindowSlots = before;
  w->DispatchCommand(kCmSimStatistics);
  ASSERT_NE(w->StatWindow, nullptr);
  EXPECT_TRUE(w->StatWindow->IsVisible());
  Close(w);
  EXPECT_EQ(WindowSlots, before);
}

TEST(SimWindow, StatisticsListEveryOutcomeOrSayThereAreTooFewGroups) {
  TypingHooks hooks;
  auto* w = Open<TChooseWin>(false);
  w->DispatchCommand(kCmSimMany);
  ASSERT_TRUE(w->ExecuteMenuCommand(kCmSimStatistics));
  ASSERT_NE(w->StatWindow, nullptr);
  EXPECT_TRUE(w->StatWindow->IsVisible());
  EXPECT_EQ(w->StatWindowText.substr(0, 2), "2 ");
  EXPECT_EQ(w->StatWindow->grouping.GroupCount, 11);
  ASSERT_TRUE(w->ExecuteMenuCommand(kCmSimDataSummary));
  ASSERT_NE(w->DataTextWindow, nullptr);
  EXPECT_TRUE(w->DataTextWindow->IsVisible());
  // Every hand of all 52 cards has the range 52: one outcome only.
  auto* c = Open<TChooseWin>(true);
  ASSERT_EQ(c->game.SetParameters(52, 52), 0);
  c->DispatchCommand(kCmSimStatFirst + 3);
  c->DispatchCommand(kCmSimMany);
  c->DispatchCommand(kCmSimStatistics);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0], "not enough groups");
  // Zero summary answered "no" keeps the rows, "yes" drops them.
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(kIdNoButton); });
  c->DispatchCommand(kCmSimZeroSummary);
  EXPECT_EQ(c->game.summaryRows.size(), 1u);
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(kIdYesButton); });
  c->DispatchCommand(kCmSimZeroSummary);
  EXPECT_TRUE(c->game.summaryRows.empty());
  Close(c);
  Close(w);
}

// Types the two fields of a Parameters dialog (211, 212) and presses OK.
static void TypeParameters(ui::Window* w, const std::string& first, const std::string& second) {
  ui::Dialog::SetModalHook([first, second](ui::Dialog& d) {
    d.SetItemText(211, first);
    d.SetItemText(212, second);
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmEditParameters);
}

TEST(SimWindow, RefusedParametersChangeNothing) {
  TypingHooks hooks;
  struct Case {
    const char* p;
    const char* k;
    const char* message;
  };
  auto* coins = Open<TFlipWin>();
  for (const Case& c : {Case{"0", "10", "out of bounds"}, Case{"0.5", "90001", "out of bounds"},
                        Case{"1/", "10", "out of bounds"}}) {
    hooks.messages.clear();
    TypeParameters(coins, c.p, c.k);
    ASSERT_EQ(hooks.messages.size(), 1u) << c.p;
    EXPECT_EQ(hooks.messages[0], c.message);
    EXPECT_EQ(coins->game.drawCount, 200);
    EXPECT_EQ(coins->game.headProbability, 0.5L);
  }
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(211, "1/4");
    d.SetItemText(212, "12");
    d.ClickButton(1);
  });
  coins->DispatchCommand(kCmEditParameters);
  EXPECT_EQ(coins->game.drawCount, 12);
  EXPECT_EQ(coins->game.headProbability, 0.25L);
  Close(coins);
  // The candy jar: a scoop larger than the jar is inconsistent.
  auto* candy = Open<TCandyWin>();
  hooks.messages.clear();
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(211, "20");
    for (int id = 212; id <= 217; ++id) d.SetItemText(id, "1");
    d.ClickButton(1);
  });
  candy->DispatchCommand(kCmEditParameters);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0], "inconsistent data");
  EXPECT_EQ(candy->game.drawCount, 70);
  // "All" over a run: the six averages each in width 8 with 4 decimals.
  candy->DispatchCommand(kCmSimStatFirst + 6);
  ASSERT_EQ(candy->game.statIndex, 6);
  candy->DispatchCommand(kCmSimMany);
  const std::string& caption = candy->ResultCaption;
  const std::size_t open = caption.find("= [");
  ASSERT_NE(open, std::string::npos) << caption;
  const std::string values = caption.substr(open + 3);
  ASSERT_EQ(values.size(), 6 * 8 + 5 + 1) << caption;
  for (int c = 0; c < 6; ++c) {
    const std::string v = values.substr(static_cast<std::size_t>(9 * c), 8);
    EXPECT_EQ(v[3], '.') << caption;  // at most 70 of a colour: "xx.xxxx" padded to 8
  }
  // One colour over a run: its average padded to width 8 as well.
  candy->DispatchCommand(kCmSimStatFirst + 0);
  candy->DispatchCommand(kCmSimMany);
  const std::size_t head = caption.find("] : ");
  ASSERT_NE(head, std::string::npos) << caption;
  const std::string one = caption.substr(head + 4);
  ASSERT_GE(one.size(), 11u) << caption;
  EXPECT_EQ(one[3], '.') << caption;
  EXPECT_EQ(one.substr(8, 3), " = ") << caption;
  Close(candy);
}

// The waits for a success, a run and a sequence: a refused probability
// keeps p and the typed r or sequence out, however good they are; a check
// that always applies (letters for r) names its own fault instead.
TEST(SimWindow, ARefusedProbabilityChangesNoWait) {
  TypingHooks hooks;
  struct Case {
    int kind;
    const char* p;
    const char* second;
    const char* message;
    bool secondGood = true;
  };
  const Case cases[] = {
      {0, "0", "5", "out of bounds"},      {0, "1", "5", "out of bounds"},
      {0, "1/", "5", "inconsistent data"}, {0, "0", "x", "inconsistent data", false},
      {1, "0", "2", "out of bounds"},      {1, "1", "2", "out of bounds"},
      {2, "0", "SF", "out of bounds"},     {2, "1.5", "FFS", "out of bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.p + " " + c.second);
    auto* w = Open<TBRunSucWin>(c.kind);
    w->DispatchCommand(kCmSimOne);
    const Real p = w->game.headProbability;
    const int target = w->game.target;
    const std::string sequence = w->game.sequence, caption = w->ResultCaption;
    hooks.messages.clear();
    TypeParameters(w, c.p, c.second);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0], c.message);
    EXPECT_EQ(w->game.headProbability, p);
    EXPECT_EQ(w->game.target, target);
    EXPECT_EQ(w->game.sequence, sequence);
    EXPECT_EQ(w->ResultCaption, caption);
    // The same fields with a good probability are taken.
    ui::Dialog::SetModalHook([c](ui::Dialog& d) {
      d.SetItemText(211, "0.75");
      d.SetItemText(212, c.second);
      d.ClickButton(1);
    });
    w->DispatchCommand(kCmEditParameters);
    if (c.secondGood) {
      EXPECT_EQ(hooks.messages.size(), 1u) << hooks.messages.back();
      EXPECT_EQ(w->game.headProbability, 0.75L);
    }
    Close(w);
  }
}

// Details is there as soon as the mode is Wait until all with one trial;
// it lists the rolls of the last such trial, whatever was run or set since.
TEST(SimWindow, DetailsListTheRollsOfTheLastWaitUntilAllTrial) {
  TypingHooks hooks;
  auto* w = Open<TChooseWin>(false);
  ASSERT_EQ(w->game.SetParameters(6, 5), 0);
  w->DispatchCommand(kCmSimTrialFirst + 4);
  const auto details = [&] {
    EXPECT_TRUE(w->ExecuteMenuCommand(kCmSimDetails));
    return w->DetailsWindow ? w->DetailsWindow->ReadControlText() : std::string("none");
  };
  const auto rows = [](const std::string& text) {
    std::vector<std::pair<int, int>> r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      int roll = 0, have = 0;
      if (std::sscanf(line.c_str(), "%d %d", &roll, &have) == 2) r.emplace_back(roll, have);
    }
    return r;
  };
  // Before any roll: the headings and no row.
  EXPECT_EQ(rows(details()), (std::vector<std::pair<int, int>>{}));
  ASSERT_NE(w->DetailsWindow, nullptr);
  EXPECT_NE(w->DetailsWindow->ReadControlText().find("rolls"), std::string::npos);
  w->DispatchCommand(kCmSimOne);
  const long long steps = w->game.stepCount;
  const auto first = rows(details());
  ASSERT_EQ(static_cast<long long>(first.size()), steps);
  EXPECT_EQ(first.back().second, 5);  // every die shows the value at the end
  // A plain roll of 3 dice since: Details still shows the 5 dice's rolls.
  w->DispatchCommand(kCmSimTrialFirst);
  ASSERT_EQ(w->game.SetParameters(6, 3), 0);
  w->DispatchCommand(kCmSimOne);
  w->DispatchCommand(kCmSimTrialFirst + 4);
  EXPECT_EQ(rows(details()), first);
  // Greyed for more than one trial a run, or in another mode.
  w->DispatchCommand(kCmSimTrialFirst);
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmSimDetails));
  Close(w);
  EXPECT_TRUE(hooks.messages.empty()) << hooks.messages[0];
}

TEST(SimWindow, EveryWindowRunsOneAndManyAndClosesByItsCloseBox) {
  TypingHooks hooks;
  std::vector<std::unique_ptr<TSimWin>> windows;
  windows.emplace_back(new TCrapWin(nullptr, "craps"));
  windows.emplace_back(new TCandyWin(nullptr, "candy"));
  windows.emplace_back(new TBRunSucWin(nullptr, "wait", 2));
  windows.emplace_back(new TBin2Win(nullptr, "overlap"));
  windows.emplace_back(new TPenneyWin(nullptr, "penney"));
  for (auto& w : windows) {
    w->SetAutoDelete(false);
    w->readFlag = w->writeFlag = false;
    w->Create();
    w->Show();
    w->DispatchCommand(kCmSimOne);
    EXPECT_FALSE(w->engine.items.empty()) << w->ResultCaption;
    w->DispatchCommand(kCmSimMany);
    EXPECT_EQ(w->engine.summaryRows.size(), 1u) << w->ResultCaption;
    EXPECT_EQ(w->ResultCaption.find("aborted"), std::string::npos) << w->ResultCaption;
    // Help and notebook in the fixed-pitch Courier New 10 of slot 6.
    ASSERT_TRUE(w->ExecuteMenuCommand(kCmHelpFirst));
    ExpectCompanionsUseSlot(*w, 6, w->ResultCaption);
    ui::SimulateCloseBox(w.get());
    ui::ProcessPendingEvents();
    EXPECT_FALSE(w->IsCreated()) << w->ResultCaption;
  }
  EXPECT_TRUE(hooks.messages.empty()) << hooks.messages[0];
}

TEST(SimWindow, TheWeightTableKeepsOrDropsItsChanges) {
  TypingHooks hooks;
  auto* w = Open<TChooseWin>(false);
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmSimWeights));
  w->DispatchCommand(kCmSimLoaded);
  ASSERT_TRUE(w->game.loaded);
  const auto assignTenToSix = [](int button) {
    ui::Dialog::SetModalHook([button](ui::Dialog& d) {
      d.GetItem(292)->SetSelIndex(5);
      d.GetItem(291)->SetSelIndex(9);
      d.ClickButton(91);
      d.ClickButton(button);
    });
  };
  assignTenToSix(2);
  ASSERT_TRUE(w->ExecuteMenuCommand(kCmSimWeights));
  EXPECT_EQ(w->game.weights[5], 1);
  EXPECT_EQ(w->game.pool.size(), 6u);
  assignTenToSix(1);
  ASSERT_TRUE(w->ExecuteMenuCommand(kCmSimWeights));
  EXPECT_EQ(w->game.weights[5], 10);
  EXPECT_EQ(w->game.pool.size(), 15u);
  Close(w);
}

// The transcript of a single trial breaks its lines where the picture
// starts a new row, so a wider window gives longer lines of the same flips.
TEST(SimWindow, TheTranscriptBreaksWhereThePictureStartsANewRow) {
  TypingHooks hooks;
  auto* coins = Open<TFlipWin>();
  coins->DispatchCommand(kCmSimCopyIt);
  std::vector<std::size_t> rowsAtWidth;
  for (const int width : {320, 640}) {
    coins->MoveWindow(0, 0, width, 480);
    ui::ProcessPendingEvents();
    coins->seeds.next = 99;
    coins->DispatchCommand(kCmSimOne);
    std::string letters;
    for (const simcore::Item& it : coins->game.items)
      if (it.kind == simcore::kItemCoin) letters += it.a == 1 ? "H " : "T ";
    const std::string text = ui::GetClipboardText().value_or("");
    std::vector<std::string> rows;
    for (std::size_t at = 0;;) {
      const std::size_t end = text.find("\r\n", at);
      rows.push_back(text.substr(at, end == std::string::npos ? end : end - at));
      if (end == std::string::npos) break;
      at = end + 2;
    }
    std::string joined;
    for (const std::string& r : rows) joined += r;
    EXPECT_EQ(joined, letters) << width;
    ASSERT_GT(rows.size(), 1u) << width;
    // Later rows start a gap further in than the first.
    for (std::size_t i = 2; i + 1 < rows.size(); ++i) EXPECT_EQ(rows[i].size(), rows[1].size());
    EXPECT_GE(rows[0].size(), rows[1].size());
    rowsAtWidth.push_back(rows.size());
  }
  EXPECT_LT(rowsAtWidth[1], rowsAtWidth[0]);
  Close(coins);
}

// Penney-Ante's Stat menu ends with one item per player, named by the word,
// and follows the words typed in Parameters.
TEST(SimWindow, PenneyAnteListsOnePlayerItemPerWord) {
  TypingHooks hooks;
  auto* w = Open<TPenneyWin>();
  using Rows = std::vector<std::pair<int, std::string>>;
  const Rows stats{{710, "&Length of game"}, {711, "Length &As winner"}, {712, "&Wins"}, {0, ""}};
  const auto withPlayers = [&](const std::vector<std::string>& items) {
    Rows rows = stats;
    for (std::size_t i = 0; i < items.size(); ++i)
      rows.emplace_back(713 + static_cast<int>(i), items[i]);
    return rows;
  };
  EXPECT_EQ(w->MenuRowsAround(710), withPlayers({"&1. HHH", "&2. THH"}));
  const auto words = [&](const std::string& typed) {
    ui::Dialog::SetModalHook([typed](ui::Dialog& d) {
      d.SetItemText(212, typed);
      d.ClickButton(1);
    });
    w->DispatchCommand(kCmEditParameters);
  };
  words("ht; tt; hh");
  EXPECT_EQ(w->MenuRowsAround(710), withPlayers({"&1. HT", "&2. TT", "&3. HH"}));
  ASSERT_TRUE(w->ExecuteMenuCommand(715));
  EXPECT_EQ(w->game.selectedPlayer, 2);
  EXPECT_TRUE(w->IsMenuItemChecked(715));
  EXPECT_FALSE(w->IsMenuItemChecked(713));
  // A refused list changes nothing.
  words("HH; HHT");
  EXPECT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(w->MenuRowsAround(710), withPlayers({"&1. HT", "&2. TT", "&3. HH"}));
  // Seven words, the most there may be; then two again.
  words("HHH;HHT;HTH;HTT;THH;THT;TTH;TTT");
  EXPECT_EQ(w->MenuRowsAround(710), withPlayers({"&1. HHH", "&2. HHT", "&3. HTH", "&4. HTT",
                                                 "&5. THH", "&6. THT", "&7. TTH"}));
  words("HHT;THT");
  EXPECT_EQ(w->MenuRowsAround(710), withPlayers({"&1. HHT", "&2. THT"}));
  EXPECT_FALSE(w->HasMenuItem(715));
  EXPECT_FALSE(w->ExecuteMenuCommand(715));
  EXPECT_EQ(hooks.messages.size(), 1u);
  Close(w);
}
