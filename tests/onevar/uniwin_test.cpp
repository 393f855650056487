// The one-variable data window driven by command id and dialog control id:
// the active-data choices, the reports in their text windows, cell edits of
// grouped data, the matrix file with its display sections, "mv1.ini".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/typing_hooks.h"
#include "framework/textwin.h"
#include "core/window_slots.h"
#include "onevar/histwin.h"
#include "onevar/tuniwin.h"
#include "onevar/uni_displays.h"
#include "platform/app.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace {

struct UniWindow {
  explicit UniWindow(bool readSettings = false, bool writeSettings = false)
      : w(new TUniWin(nullptr, Home() + "uni.fma", 3, 2, 0, 1)) {
    w->SetAutoDelete(false);
    w->readFlag = readSettings;
    w->writeFlag = writeSettings;
    w->Create();
  }
  ~UniWindow() {
    w->Destroy();
    delete w;
  }
  void Numbers(const std::string& text) { ASSERT_EQ(w->TakeText(text), 0); }
  // Answers the next dialog: edits by id, then the button.
  void Answer(std::vector<std::pair<int, std::string>> edits, int button = 1) {
    ui::Dialog::SetModalHook([edits, button](ui::Dialog& d) {
      for (const auto& [id, text] : edits) d.SetItemText(id, text);
      d.ClickButton(button);
    });
  }
  // A cell typed as the cell editor stores it.
  void Type(int row, int column, Real value) {
    w->Table().EditCell(row, column, value, 0);
    w->CellChanged(row, column);
  }
  std::string Overall() {
    w->DispatchCommand(kCmOverall);
    return w->StatsTextWin ? w->StatsTextWin->Text() : std::string();
  }
  TypingHooks hooks;
  TUniWin* w;
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(UniWindow, ReportsFollowTheMethodsAndOpenInTheirOwnWindows) {
  UniWindow u;
  u.Numbers("1 2 3 4 5\r\n6 7 8 9 10\r\n");
  std::string overall = u.Overall();
  EXPECT_TRUE(Has(overall, "items:")) << overall;
  EXPECT_TRUE(Has(overall, "5.50")) << overall;    // median
  EXPECT_TRUE(Has(overall, "3.0277")) << overall;  // sd (n-1) = sqrt(55/6)
  EXPECT_EQ(u.w->StatsTextWin->GetCaption().rfind("statistics [", 0), 0u);

  // Interpolated quartiles at the 50% box: 2.75 and 8.25.
  u.w->DispatchCommand(kCmQuartileFirst);
  EXPECT_TRUE(u.w->IsMenuItemChecked(kCmQuartileFirst));
  overall = u.Overall();
  EXPECT_TRUE(Has(overall, "2.75")) << overall;
  EXPECT_TRUE(Has(overall, "8.25")) << overall;

  // Five quantiles, Interpolate: 2.2, 4.4, 6.6, 8.8.
  u.w->DispatchCommand(kCmQuantileFirst);
  u.hooks.Type("5");
  u.w->DispatchCommand(kCmQuantiles);
  ASSERT_NE(u.w->QuantileTextWin, nullptr);
  const std::string q = u.w->QuantileTextWin->Text();
  EXPECT_EQ(q.rfind("1.   ", 0), 0u) << q;
  EXPECT_TRUE(Has(q, "   2.2000\r\n2.   ")) << q;
  EXPECT_TRUE(Has(q, "   8.8000\r\n")) << q;
  EXPECT_EQ(u.w->QuantileTextWin->GetCaption().rfind("5-quantiles [", 0), 0u);

  // Out-of-range counts are refused and the list stays.
  for (const char* typed : {"1", "1001", "x"}) {
    u.hooks.Type(typed);
    u.w->DispatchCommand(kCmQuantiles);
  }
  EXPECT_EQ(u.hooks.messages, std::vector<std::string>(3, "out of bounds"));
  EXPECT_EQ(u.w->QuantileTextWin->Text(), q);

  // The close box only hides a report; the next one comes back in it.
  TTextWin* stats = u.w->StatsTextWin;
  ui::SimulateCloseBox(stats);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(stats->IsVisible());
  u.Overall();
  EXPECT_EQ(u.w->StatsTextWin, stats);
  EXPECT_TRUE(stats->IsVisible());

  // A change of the data hides the reports that would be stale.
  u.Numbers("12 15 21 28 33\r\n");
  EXPECT_FALSE(stats->IsVisible());
  u.w->DispatchCommand(kCmStemplot);
  ASSERT_NE(u.w->StemTextWin, nullptr);
  EXPECT_EQ(u.w->StemTextWin->Text(), "1|25\r\n2|18\r\n3|3\r\n");
}

TEST(UniWindow, GroupedDataDialogChecksItsColumns) {
  UniWindow u;
  u.Numbers("1 2 0\r\n2 0 0\r\n4 3 0\r\n");
  struct Case {
    const char* data;
    const char* freq;
    const char* message;
  } cases[] = {
      {"0", "2", "positive value?"},          {"1", "4", "too large"}, {"2", "2", "duplicate"},
      {"1", "3", "non-frequencies detected"},  // no positive
      {"2", "1", "data should increase"},
  };
  for (const Case& c : cases) {
    u.hooks.messages.clear();
    u.Answer({{211, c.data}, {212, c.freq}});
    u.w->DispatchCommand(kCmGrouped);
    EXPECT_EQ(u.hooks.messages, std::vector<std::string>{c.message}) << c.data << " " << c.freq;
    EXPECT_FALSE(u.w->active.Grouped);
  }
  u.hooks.messages.clear();
  u.Answer({{211, "1"}, {212, "2"}});
  u.w->DispatchCommand(kCmGrouped);
  EXPECT_TRUE(u.hooks.messages.empty());
  ASSERT_TRUE(u.w->active.Grouped);
  EXPECT_TRUE(u.w->IsMenuItemChecked(kCmGrouped));
  EXPECT_FALSE(u.w->IsMenuItemEnabled(kCmOnlyColumn));
  EXPECT_EQ(u.w->Stats().Count, 5);
  const std::string overall = u.Overall();
  EXPECT_EQ(overall.rfind("grouped data\r\n", 0), 0u) << overall;

  // A typed frequency that is still a frequency keeps the grouping and the
  // statistics follow; one that is not ends it.
  u.Type(1, 1, 4);
  EXPECT_TRUE(u.w->active.Grouped);
  EXPECT_EQ(u.w->Stats().Count, 9);
  u.Type(1, 1, 0.5L);
  EXPECT_FALSE(u.w->active.Grouped);
  EXPECT_FALSE(u.w->IsMenuItemChecked(kCmGrouped));
  EXPECT_EQ(u.w->Stats().Count, 9);  // all cells now
}

TEST(UniWindow, RestrictionsAndColumnsRefusedKeepTheChoice) {
  UniWindow u;
  u.Numbers("5 1\r\n7 0.5\r\n9 1.2\r\n11 1.5\r\n");
  u.Answer({{211, "0.5"}, {212, "2"}, {213, "1.5"}});
  u.w->DispatchCommand(kCmRestrictedRows);
  EXPECT_TRUE(u.w->IsMenuItemChecked(kCmRestrictedRows));
  u.hooks.Type("1");
  u.w->DispatchCommand(kCmOnlyColumn);
  EXPECT_EQ(u.w->Stats().Count, 2);  // rows with 1 and 1.2
  EXPECT_DOUBLE_EQ(static_cast<double>(u.w->Stats().Mean), 7.0);
  EXPECT_TRUE(Has(u.Overall(), "restriction: "));
  EXPECT_EQ(u.w->StatsTextWin->GetCaption().rfind("statistics [", 0), 0u);
  EXPECT_TRUE(Has(u.w->StatsTextWin->GetCaption(), "(column 1)"));

  const struct {
    std::vector<std::pair<int, std::string>> edits;
    const char* message;
  } bad[] = {{{{211, "0.5"}, {212, "0"}, {213, "1.5"}}, "out of bounds"},
             {{{211, "1"}, {212, "2"}, {213, "1"}}, "inconsistent data"}};
  for (const auto& b : bad) {
    u.hooks.messages.clear();
    u.Answer(b.edits);
    u.w->DispatchCommand(kCmRestrictedRows);
    EXPECT_EQ(u.hooks.messages, std::vector<std::string>{b.message});
    EXPECT_EQ(u.w->active.RestrictionColumn, 1);
    EXPECT_EQ(static_cast<double>(u.w->active.RestrictionLow), 0.5);
  }
  // "unrestrict" uses every row again.
  u.Answer({}, 2);
  u.w->DispatchCommand(kCmRestrictedRows);
  EXPECT_EQ(u.w->active.RestrictionColumn, -1);

  // The menu names the chosen column.
  EXPECT_TRUE(u.w->HasMenuItem(kCmOnlyColumn));
  u.hooks.Type("2");
  u.w->DispatchCommand(kCmOnlyColumn);
  EXPECT_EQ(u.w->Stats().Count, 4);
  u.hooks.messages.clear();
  u.hooks.Type("9");
  u.w->DispatchCommand(kCmOnlyColumn);
  EXPECT_TRUE(u.hooks.messages.empty());  // ignored without a message
  EXPECT_EQ(u.w->active.DataColumn, 1);
}

TEST(UniWindow, CellEditsGiveWhatAFullComputationGives) {
  UniWindow u;
  u.Numbers("3 1 4\r\n1 5 9\r\n2 6 5\r\n3 5 8\r\n");
  u.w->DispatchCommand(kCmQuartileFirst + 1);  // Tukey
  const struct {
    int row, column;
    Real value;
  } edits[] = {{0, 0, 10}, {2, 1, -3}, {3, 2, 5}, {1, 1, 5.5L}, {0, 0, 1e10L}};
  for (const auto& e : edits) {
    u.Type(e.row, e.column, e.value);
    const UniStats followed = u.w->Stats();
    u.w->ComputeSummaryStats();
    const UniStats full = u.w->Stats();
    EXPECT_EQ(followed.Count, full.Count);
    EXPECT_EQ(followed.Mean, full.Mean);
    EXPECT_EQ(followed.SdN1, full.SdN1);
    EXPECT_EQ(followed.Box.Q1, full.Box.Q1);
    EXPECT_EQ(followed.Box.Median, full.Box.Median);
    EXPECT_EQ(followed.Box.Max, full.Box.Max);
  }
  // A value beyond the classes widens them to half a class beyond it.
  EXPECT_GT(u.w->grouping.ClassEnd, 1e10L);
  EXPECT_LT(u.w->grouping.ClassStart, -3);
}

TEST(UniWindow, MatrixFileRoundTripsWithItsChoicesAndDisplaySections) {
  const std::string first = Home() + "round1.fma";
  const std::string second = Home() + "round2.fma";
  {
    UniWindow u;
    u.Numbers("1 2\r\n2 3\r\n5 1\r\n");
    u.Answer({{211, "1"}, {212, "2"}});
    u.w->DispatchCommand(kCmGrouped);
    // The headings a grouped file gets when it is opened.
    u.w->Table().Record(0).heading = "values";
    u.w->Table().Record(1).heading = "freq";
    u.w->DispatchCommand(kCmQuartileFirst + 2);
    u.w->DispatchCommand(kCmQuantileFirst + 4);
    SetPlacement(u.w->display.placements[3], 40, 50, 300, 200, 0);
    u.w->SetFileName(first);
    ASSERT_TRUE(u.w->WriteFile());
  }
  UniWindow v;
  v.w->SetFileName(first);
  ASSERT_LE(v.w->LoadFile(), 0);
  EXPECT_TRUE(v.w->active.Grouped);
  EXPECT_EQ(v.w->methods.Quartiles, QuartileMethod::HingesWithoutMedian);
  EXPECT_EQ(v.w->methods.Quantiles, QuantileMethod::TieToLower);
  EXPECT_EQ(v.w->Stats().Count, 6);
  EXPECT_EQ(v.w->Table().Record(0).heading, "values");
  EXPECT_EQ(v.w->display.placements[3].width, 300);
  v.w->SetFileName(second);
  ASSERT_TRUE(v.w->WriteFile());
  EXPECT_EQ(ReadBytes(second), ReadBytes(first));

  // A refused file leaves the window as it was.
  WriteBytes(second, ReadBytes(first).substr(0, 1400));
  v.w->SetFileName(second);
  EXPECT_GT(v.w->LoadFile(), 0);
  EXPECT_EQ(v.w->Stats().Count, 6);
  EXPECT_EQ(v.w->display.placements[3].width, 300);
}

TEST(UniWindow, SettingsFileKeepsTheWindowsChoices) {
  {
    UniWindow u(false, true);
    u.w->DispatchCommand(kCmQuartileFirst + 1);
    u.w->DispatchCommand(kCmMatColumnAutofeed);
  }
  UniWindow v(true, false);
  EXPECT_EQ(v.w->methods.Quartiles, QuartileMethod::Tukey);
  EXPECT_TRUE(v.w->IsMenuItemChecked(kCmQuartileFirst + 1));
  EXPECT_FALSE(v.w->Table().columnAutofeed);
}

TEST(UniWindow, DisplayCommandsWaitForTheirWindowsAndCloseBoxFreesTheSlot) {
  for (int round = 0; round < 2; ++round) {
    TypingHooks hooks;
    auto* w = new TUniWin(nullptr, "noname1.fma", 0, 0, 0, 1);
    w->SetAutoDelete(false);
    w->readFlag = w->writeFlag = false;
    w->windowSlot = 7;
    WindowSlots[7] = kSlotDataWindow;
    w->Create();
    w->Show();
    EXPECT_TRUE(w->IsMenuItemEnabled(kCmHistogram));
    EXPECT_TRUE(w->IsMenuItemEnabled(kCmOverall));
    w->DispatchCommand(kCmOverall);
    w->DispatchCommand(kCmFrequencies);
    ASSERT_NE(w->FrequencyTextWin, nullptr);
    EXPECT_TRUE(Has(w->FrequencyTextWin->Text(), "cumulative"));
    ui::SimulateCloseBox(w->FrequencyTextWin);
    ui::ProcessPendingEvents();
    EXPECT_FALSE(w->FrequencyTextWin->IsVisible());
    w->modified = false;
    ui::SimulateCloseBox(w);
    ui::ProcessPendingEvents();
    EXPECT_EQ(WindowSlots[7], kSlotFree);
    delete w;
  }
}

TEST(StatWindow, SimulationFillsPairsGroupsThemAndItsCloseHidesTheTable) {
  TypingHooks hooks;
  TFileMsgWin* owner = nullptr;
  auto* w = new TStatWin(owner, "outcomes", 3, 2, 0, 1);
  w->SetAutoDelete(false);
  w->readFlag = w->writeFlag = false;
  w->Create();
  EXPECT_FALSE(w->HasMenuItem(kCmGrouped));  // no View menu
  // Outcomes 2..4 of a simulation with their frequencies, in classes of
  // width 1 from 1.5.
  ASSERT_EQ(w->TakeText("2 5\r\n3 0\r\n4 7\r\n"), 0);
  w->SetGrouping(3, 1, 1.5L, 4.5L);
  EXPECT_TRUE(w->active.Grouped);
  EXPECT_EQ(w->ShowFrequencyTable(true), 0);
  EXPECT_EQ(w->frequencies.Counts[0], 5);
  EXPECT_EQ(w->frequencies.Counts[1], 0);
  EXPECT_EQ(w->frequencies.Counts[2], 7);
  EXPECT_EQ(w->ShowOverallStats(), 0);
  EXPECT_EQ(w->Stats().Count, 12);
  EXPECT_EQ(w->Stats().Box.Min, 2);
  w->Show();
  EXPECT_TRUE(w->FrequencyTextWin->IsVisible());
  w->DispatchCommand(kCmClose);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsVisible());
  EXPECT_FALSE(w->FrequencyTextWin->IsVisible());
  w->Destroy();
  delete w;
}

// A data window that another window opened closes whole: none of its
// reports, pictures or its number-of-groups dialog stays on the screen.
template <typename W>
void CloseHidesEverythingItOwns() {
  TypingHooks hooks;
  auto* w = new W(nullptr, "owned", 3, 2, 0, 1);
  w->SetAutoDelete(false);
  w->readFlag = w->writeFlag = false;
  w->Create();
  w->Show();
  ASSERT_EQ(w->TakeText("1 2\r\n3 5\r\n8 13\r\n"), 0);
  for (int command : {kCmHistogram, kCmBoxplot, kCmTimeplot, kCmPieChart, kCmFrequencies,
                      kCmOverall, kCmNumberOfGroups})
    w->DispatchCommand(command);
  ASSERT_TRUE(hooks.messages.empty()) << hooks.messages[0];
  const std::vector<ui::Window*> owned{w->HistWindow, w->BoxWindow,        w->TimeWindow,
                                       w->PieWindow,  w->FrequencyTextWin, w->StatsTextWin};
  for (ui::Window* o : owned) {
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsVisible());
  }
  ASSERT_NE(w->NumGroupsDialog, nullptr);
  EXPECT_TRUE(w->NumGroupsDialog->IsVisible());
  w->DispatchCommand(kCmClose);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsVisible());
  for (std::size_t i = 0; i < owned.size(); ++i) EXPECT_FALSE(owned[i]->IsVisible()) << i;
  EXPECT_FALSE(w->NumGroupsDialog->IsVisible());
  w->modified = false;
  w->Destroy();
  delete w;
}

TEST(OwnedDataWindows, CloseHidesEverythingTheyOwn) {
  CloseHidesEverythingItOwns<TUniWinX>();
  CloseHidesEverythingItOwns<TStatWin>();
}

// The frequency table opens where the other reports open: two thirds of the
// screen high, 11/10 of that wide on a screen below 900 mm, kept on it.
TEST(UniWindow, FrequencyTableIsPlacedLikeTheOtherReports) {
  // A window on the screen already, as the main frame is: its frame tells
  // how much the window system adds round a window.
  UniWindow frame;
  frame.w->Show();
  ui::ProcessPendingEvents();
  UniWindow u;
  u.w->Show();
  u.Numbers("1 2\r\n3 5\r\n8 13\r\n");
  u.w->DispatchCommand(kCmFrequencies);
  u.w->DispatchCommand(kCmOverall);
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  const int s = screen.height * 2 / 3;
  for (TTextWin* report : {u.w->FrequencyTextWin, u.w->StatsTextWin}) {
    ASSERT_NE(report, nullptr);
    const ui::Placement p = report->ui::Window::GetPlacement();
    EXPECT_EQ(p.width, s * 11 / 10);
    EXPECT_EQ(p.height, s * 4 / 5);
    EXPECT_GE(p.y, 48);
    EXPECT_LE(report->GetWindowRect().right, screen.width);  // its frame too
  }
}

// The number-of-groups bar reaches 300 in a new window; after settings were
// read from a file it reaches twice the file's number of groups.
TEST(UniWindow, NumberOfGroupsBarRange) {
  const std::string path = Home() + "groups.fma";
  const auto upper = [](TUniWin* w) {
    w->DispatchCommand(kCmNumberOfGroups);
    int lo = 0, hi = 0;
    w->NumGroupsDialog->GetItem(kIdGroupBar)->GetRange(lo, hi);
    EXPECT_EQ(lo, 2);
    return hi;
  };
  {
    UniWindow u;
    u.Numbers("1\r\n2\r\n3\r\n5\r\n8\r\n");
    EXPECT_EQ(upper(u.w), 300);
    u.w->grouping.GroupCount = 7;
    u.w->SetFileName(path);
    ASSERT_TRUE(u.w->WriteFile());
  }
  UniWindow v;
  v.w->SetFileName(path);
  ASSERT_LE(v.w->LoadFile(), 0);
  EXPECT_EQ(upper(v.w), 14);
}

// Class bounds a file gives so far apart that a class has no finite width
// give way to the grouping of the data: no row of the table reads "nan"
// or "inf". Typed in the domain dialog, such ends are not understood.
TEST(UniWindow, ClassBoundsWithoutFiniteWidthAreRefused) {
  const std::string path = Home() + "far.fma";
  {
    UniWindow u;
    u.Numbers("1\r\n2\r\n3\r\n5\r\n8\r\n");
    u.w->grouping.GroupCount = 300;
    u.w->grouping.ClassStart = -1.18e4932L;
    u.w->grouping.ClassEnd = 1.18e4932L;
    u.w->SetFileName(path);
    ASSERT_TRUE(u.w->WriteFile());
  }
  UniWindow v;
  v.w->SetFileName(path);
  ASSERT_LE(v.w->LoadFile(), 0);
  EXPECT_TRUE(std::isfinite(v.w->grouping.ClassWidth));
  EXPECT_GT(v.w->grouping.ClassWidth, 0);
  EXPECT_LE(v.w->grouping.ClassStart, 1);
  EXPECT_GE(v.w->grouping.ClassEnd, 8);
  EXPECT_EQ(v.w->ShowFrequencyTable(true), 0);
  const std::string table = v.w->FrequencyTextWin->Text();
  EXPECT_FALSE(Has(table, "nan") || Has(table, "inf")) << table;

  const Real start = v.w->grouping.ClassStart;
  TypingHooks hooks;
  v.Answer({{211, "-1.9*2^16383"}, {212, "1.9*2^16383"}});
  v.w->DispatchCommand(kCmHistogramInterval);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"cannot understand"});
  EXPECT_EQ(v.w->grouping.ClassStart, start);
}
