// The display windows and the analyses of the one-variable data window,
// driven by command id, and the quantile plots with their data windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/typing_hooks.h"
#include "framework/textwin.h"
#include "core/window_slots.h"
#include "graphics/textdlg.h"
#include "onevar/quantplotwin.h"
#include "onevar/tuniwin.h"
#include "onevar/uni_displays.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/font.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace displays_test {

namespace {

std::string Home() {
  const char* h = std::getenv("MORVANTA_HOME");
  return h ? std::string(h) + "/" : std::string();
}

struct Uni {
  Uni() : w(new TUniWin(nullptr, Home() + "displays.fma", 3, 2, 0, 1)) {
    w->SetAutoDelete(false);
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
  }
  ~Uni() {
    w->Destroy();
    delete w;
  }
  void Numbers(const std::string& text) { ASSERT_EQ(w->TakeText(text), 0); }
  void Type(int row, int column, Real value) {
    w->Table().EditCell(row, column, value, 0);
    w->CellChanged(row, column);
  }
  std::vector<std::string> Run(int command) {
    hooks.messages.clear();
    w->DispatchCommand(command);
    return hooks.messages;
  }
  TypingHooks hooks;
  TUniWin* w;
};

using Messages = std::vector<std::string>;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

// --- Display windows ---------------------------------------------------------

TEST(UniDisplays, ShowTheDataAndHideWhenTheyWouldBeStale) {
  Uni u;
  u.Numbers("1 2\r\n3 5\r\n8 13\r\n21 34\r\n");
  EXPECT_TRUE(u.Run(kCmHistogram).empty());
  ASSERT_NE(u.w->HistWindow, nullptr);
  EXPECT_TRUE(u.w->HistWindow->IsVisible());
  int total = 0;
  for (int c : u.w->HistWindow->Counts()) total += c;
  EXPECT_EQ(total, 8);
  EXPECT_EQ(u.w->HistWindow->GetCaption().rfind("histogram [", 0), 0u)
      << u.w->HistWindow->GetCaption();

  EXPECT_TRUE(u.Run(kCmPieChart).empty());
  ASSERT_NE(u.w->PieWindow, nullptr);
  EXPECT_TRUE(u.w->PieWindow->IsVisible());
  EXPECT_TRUE(u.Run(kCmBoxplot).empty());
  ASSERT_NE(u.w->BoxWindow, nullptr);
  EXPECT_EQ(u.w->BoxWindow->BoxCount, 1);
  EXPECT_EQ(u.w->BoxWindow->Boxes[0].Max, 34);
  EXPECT_TRUE(u.Run(kCmTimeplot).empty());
  ASSERT_NE(u.w->TimeWindow, nullptr);
  ASSERT_EQ(u.w->TimeWindow->Series().size(), 1u);
  // The table feeds column by column by default: the series runs down the
  // columns; without autofeed it runs row by row, each row left to right.
  ASSERT_TRUE(u.w->Table().columnAutofeed);
  const auto series = [&] {
    const auto& v = u.w->TimeWindow->Series()[0].Values;
    return std::vector<Real>(v.begin(), v.end());
  };
  EXPECT_EQ(series(), (std::vector<Real>{1, 3, 8, 21, 2, 5, 13, 34}));
  u.w->Table().columnAutofeed = false;
  EXPECT_TRUE(u.Run(kCmTimeplot).empty());
  EXPECT_EQ(series(), (std::vector<Real>{1, 2, 3, 5, 8, 13, 21, 34}));
  u.w->Table().columnAutofeed = true;

  // The close box hides; the owner shows the same window again.
  THistWin* hist = u.w->HistWindow;
  ui::SimulateCloseBox(hist);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(hist->IsVisible());
  u.Run(kCmHistogram);
  EXPECT_EQ(u.w->HistWindow, hist);
  EXPECT_TRUE(hist->IsVisible());

  // A cell edit hides the box plot and the time plot; the histogram and
  // the pie follow the new counts.
  u.Type(0, 0, 100);
  EXPECT_FALSE(u.w->BoxWindow->IsVisible());
  EXPECT_FALSE(u.w->TimeWindow->IsVisible());
  EXPECT_TRUE(hist->IsVisible());
  EXPECT_EQ(hist->ClassEnd > 100, true);
  for (TBasWin* w : std::initializer_list<TBasWin*>{u.w->HistWindow, u.w->BoxWindow,
                                                    u.w->TimeWindow, u.w->PieWindow})
    ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
}

// A text placed on the histogram lies where the user clicked: the pointer
// reads in data units there, the texts are kept in class units.
TEST(UniDisplays, TextPlacedOnTheHistogramLiesWhereClicked) {
  Uni u;
  u.Numbers("10 20\r\n30 50\r\n80 130\r\n210 340\r\n");
  ASSERT_TRUE(u.Run(kCmHistogram).empty());
  THistWin& h = *u.w->HistWindow;
  h.UpdateWindow();
  const ui::Point click{h.dataBoxPixels.left + 40, h.dataBoxPixels.top + 30};
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(kIdTextEdit, "peak");
    d.ClickButton(ui::kIdOk);
  });
  h.NewTextAt(click);
  ui::Dialog::SetModalHook({});
  ASSERT_EQ(h.texts.size(), 1u);
  EXPECT_EQ(h.texts[0].box.xmin, h.PixelToWorldX(click.x));
  EXPECT_EQ(h.texts[0].box.ymax, h.PixelToWorldY(click.y));
  h.Invalidate(false);
  h.UpdateWindow();  // drawn and measured
  EXPECT_EQ(h.FindTextAt({click.x + 2, click.y + 2}, h.texts), 0);
  ui::SimulateCloseBox(&h);
  ui::ProcessPendingEvents();
}

// Holding the left button in the histogram or the time plot (Coordinates,
// the default mode) shows the point's coordinates readably: black text on
// an opaque white box, with the histogram's count as a whole number. The
// button's release takes it away.
TEST(UniDisplays, CoordinatesReadOutIsReadableAndTheHistogramCountsWhole) {
  Uni u;
  u.Numbers("1.5 20\r\n3.25 50\r\n8 130\r\n21 340\r\n");
  ASSERT_TRUE(u.Run(kCmHistogram).empty());
  ASSERT_TRUE(u.Run(kCmTimeplot).empty());
  struct Case {
    TBasWin* w;
    bool wholeY;
  };
  for (const Case& c : {Case{u.w->HistWindow, true}, Case{u.w->TimeWindow, false}}) {
    TBasWin& w = *c.w;
    SCOPED_TRACE(w.GetCaption());
    w.MoveWindow(10, 10, 500, 400);
    w.Invalidate(false);
    w.UpdateWindow();
    const ui::Point p{(w.dataBoxPixels.left + w.dataBoxPixels.right) / 2,
                      (w.dataBoxPixels.top + w.dataBoxPixels.bottom) / 2 - 17};
    w.EvLButtonDown(ui::kMkLButton, p);
    w.UpdateWindow();
    const std::string text = w.CoordinateReadout();
    ASSERT_EQ(text.front(), '(') << text;
    const std::string y = text.substr(text.find(',') + 1);
    EXPECT_EQ(y.find('.') == std::string::npos, c.wholeY) << text;
    // The read-out's box, right of the pointer: dark text on white.
    const ui::Size size = ui::GetTextExtent(w.SlotFont(kCoordinateFontSlot), text);
    int dark = 0, white = 0;
    for (int j = p.y; j < p.y + size.cy; ++j)
      for (int i = p.x + 12; i < p.x + 12 + size.cx; ++i) {
        const ui::Color colour = w.Layer()->GetPixel(i, j);
        dark += ui::RedOf(colour) + ui::GreenOf(colour) + ui::BlueOf(colour) < 200;
        white += colour == ui::kWhite;
      }
    EXPECT_GT(dark, size.cy) << "the text";
    EXPECT_GT(white, size.cx * size.cy / 2) << "its opaque box";
    w.EvLButtonUp(0, p);
    w.UpdateWindow();
    EXPECT_EQ(w.CoordinateReadout(), "");
  }
}

// A cell edit refreshes the open reports and pictures where they stand; the
// data window keeps the keyboard, so the next key goes to the table.
TEST(UniDisplays, RefreshedWindowsLeaveTheKeyboardWithTheTable) {
  Uni u;
  u.Numbers("1 2\r\n3 5\r\n8 13\r\n21 34\r\n");
  for (int command : {kCmFrequencies, kCmPieChart, kCmHistogram, kCmOverall})
    ASSERT_TRUE(u.Run(command).empty());
  u.w->SetActive();
  ui::ProcessPendingEvents();
  ASSERT_TRUE(u.w->IsActive());
  u.Type(1, 1, 6);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(u.w->IsActive());
  EXPECT_TRUE(u.w->PieWindow->IsVisible());
  EXPECT_TRUE(u.w->HistWindow->IsVisible());
  // Asked for from the menu, a window still comes to the front.
  u.Run(kCmFrequencies);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(u.w->FrequencyTextWin->IsActive());
}

// Save As gives every report and picture the file's new name, the rest of
// its title kept.
TEST(UniDisplays, SaveAsRetitlesTheReportsAndPictures) {
  Uni u;
  u.Numbers("1 2\r\n3 5\r\n8 13\r\n21 34\r\n");
  u.hooks.Type("2");
  u.w->DispatchCommand(kCmOnlyColumn);
  ui::Dialog::SetModalHook({});
  for (int command :
       {kCmFrequencies, kCmOverall, kCmHistogram, kCmBoxplot, kCmTimeplot, kCmPieChart})
    ASSERT_TRUE(u.Run(command).empty()) << command;
  const std::string stats = u.w->StatsTextWin->GetCaption();
  ASSERT_TRUE(Has(stats, "[displays]")) << stats;
  u.hooks.fileAnswer = Home() + "renamed.fma";
  ASSERT_TRUE(u.Run(kCmSaveAs).empty());
  EXPECT_EQ(u.w->StatsTextWin->GetCaption(),
            stats.substr(0, stats.find('[')) + "[renamed]" + stats.substr(stats.find(']') + 1));
  EXPECT_EQ(u.w->StatsTextWin->captionText, u.w->StatsTextWin->GetCaption());
  EXPECT_TRUE(Has(u.w->FrequencyTextWin->GetCaption(), "[renamed]"));
  for (TBasWin* w : std::initializer_list<TBasWin*>{u.w->HistWindow, u.w->BoxWindow,
                                                    u.w->TimeWindow, u.w->PieWindow})
    EXPECT_TRUE(Has(w->GetCaption(), "[renamed]")) << w->GetCaption();
  EXPECT_EQ(u.w->HistWindow->GetCaption(), "histogram [renamed]");
}

// The bar labels the user picks on the histogram stay through a new
// interval, a new number of groups and a cell edit.
TEST(UniDisplays, HistogramLabelsSurviveARegroup) {
  Uni u;
  u.Numbers("1 2\r\n3 5\r\n8 13\r\n21 34\r\n");
  ASSERT_TRUE(u.Run(kCmHistogram).empty());
  THistWin& h = *u.w->HistWindow;
  h.DispatchCommand(kCmTopPercent);
  h.DispatchCommand(kCmBottomCentre);
  ASSERT_EQ(h.TopLabels, 1);
  ASSERT_EQ(h.BottomLabels, 1);
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(211, "0");
    d.SetItemText(212, "40");
    d.ClickButton(1);
  });
  EXPECT_TRUE(u.Run(kCmHistogramInterval).empty());
  ui::Dialog::SetModalHook({});
  EXPECT_EQ(h.ClassEnd, 40);
  EXPECT_EQ(h.TopLabels, 1);
  EXPECT_EQ(h.BottomLabels, 1);
  u.w->GroupCount = 7;
  u.w->RegroupData(1, 1);
  u.Type(0, 0, 2);
  EXPECT_EQ(h.TopLabels, 1);
  EXPECT_EQ(h.BottomLabels, 1);
}

TEST(UniDisplays, FailuresLeaveThePicturesAsTheyWere) {
  Uni u;
  u.Numbers("4 4\r\n4 4\r\n");
  EXPECT_EQ(u.Run(kCmHistogram), Messages{"not enough variation"});
  EXPECT_EQ(u.w->HistWindow, nullptr);
  EXPECT_EQ(u.Run(kCmBoxplot), Messages{"misses data points"});
  EXPECT_EQ(u.w->BoxCount, 0);

  u.Numbers("1 2\r\n3 5\r\n8 13\r\n");
  u.w->MultipleBoxplots = true;
  u.w->MultipleTimeplots = true;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(u.Run(kCmBoxplot).empty()) << i;
  EXPECT_EQ(u.Run(kCmBoxplot), Messages{"no more room"});
  EXPECT_EQ(u.w->BoxCount, 10);
  EXPECT_EQ(u.w->BoxWindow->BoxCount, 10);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(u.Run(kCmTimeplot).empty()) << i;
  EXPECT_EQ(u.Run(kCmTimeplot), Messages{"no more room"});
  EXPECT_EQ(u.w->TimeWindow->Series().size(), 8u);

  // A box percentage of 0 or 100 is not understood.
  u.w->DispatchCommand(kCmQuartileFirst);  // interpolated quartiles
  for (const char* typed : {"0", "100"}) {
    u.hooks.Type(typed);
    EXPECT_EQ(u.Run(kCmBoxPercentage), Messages{"cannot understand"}) << typed;
  }
  EXPECT_EQ(u.w->methods.BoxPercentage, 0.5L);

  // A histogram domain that leaves out a value keeps the boundaries.
  const Real start = u.w->grouping.ClassStart;
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(211, "2");
    d.SetItemText(212, "20");
    d.ClickButton(1);
  });
  EXPECT_EQ(u.Run(kCmHistogramInterval), Messages{"leaves out data points"});
  EXPECT_EQ(u.w->grouping.ClassStart, start);
}

// Settings the file holds out of range give the windows their defaults;
// a setting changed in a window travels back into the data's file.
TEST(UniDisplays, SettingsComeFromTheOwnerAndGoBack) {
  const int freeBefore = CountFreeSlots();
  {
    Uni u;
    u.Numbers("1 2\r\n3 5\r\n8 13\r\n");
    u.Run(kCmHistogram);
    u.Run(kCmPieChart);
    EXPECT_EQ(CountFreeSlots(), freeBefore - 2);
  }
  // Each display window gives its slot back with its owner.
  EXPECT_EQ(CountFreeSlots(), freeBefore);
  Uni u;
  u.Numbers("1 2\r\n3 5\r\n8 13\r\n");
  u.w->settings.ints[kEntryOutlierSize] = 22;
  u.w->settings.ints[kEntryTimeDecimals] = 17;
  u.Run(kCmBoxplot);
  u.Run(kCmTimeplot);
  EXPECT_EQ(u.w->BoxWindow->bulletSize, 2);
  EXPECT_EQ(u.w->TimeWindow->numberFormat.decimals, 4);
  u.w->TimeWindow->numberFormat.decimals = 6;
  u.w->TimeWindow->FormatChanged();
  EXPECT_EQ(u.w->settings.ints[kEntryTimeDecimals], 6);
  EXPECT_TRUE(u.w->TimeWindow->modified);
  u.w->ClearModified();
  u.w->TimeWindow->modified = false;
}

// --- Chi-square analyses -----------------------------------------------------

TEST(UniAnalyses, ChiSquareReportsAndTheirFailures) {
  Uni u;
  // A 2 x 2 table with cells beyond 32 bits is computed: X = 0.
  u.Numbers("3000000000 6000000000\r\n1000000000 2000000000\r\n");
  EXPECT_TRUE(u.Run(kCmTwoWayTable).empty());
  ASSERT_NE(u.w->TestTextWin, nullptr);
  std::string report = u.w->TestTextWin->Text();
  EXPECT_TRUE(Has(report, "chi-square value = 0.0000")) << report;
  EXPECT_EQ(u.w->TestTextWin->GetCaption().rfind("chi-square analysis [", 0), 0u);

  // Failures keep the last report.
  u.Numbers("0 0\r\n0 0\r\n");
  EXPECT_EQ(u.Run(kCmTwoWayTable), Messages{"positive data needed"});
  u.Numbers("2.5 3\r\n4 3.5\r\n");
  EXPECT_EQ(u.Run(kCmOneWayTable), Messages{"non-frequencies detected"});
  u.Numbers("2 0\r\n4 6\r\n");
  EXPECT_EQ(u.Run(kCmOneWayTable), Messages{"inconsistent data"});
  u.Numbers("7 7\r\n7 7\r\n7 7\r\n");
  EXPECT_EQ(u.Run(kCmNormalityTest), Messages{"not enough variation"});
  u.Numbers("1 2\r\n3 4\r\n");
  EXPECT_EQ(u.Run(kCmNormalityTest), Messages{"small sample breaks rule of 5"});
  EXPECT_EQ(u.w->TestTextWin->Text(), report);

  // 40 spread values make a report with the sample size.
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::to_string((i * 37) % 41) + "\r\n";
  u.Numbers(text);
  u.w->grouping.GroupCount = 8;
  u.w->GroupCount = 8;
  EXPECT_TRUE(u.Run(kCmNormalityTest).empty());
  report = u.w->TestTextWin->Text();
  EXPECT_TRUE(Has(report, "sample size = 40")) << report;
}

// --- Analysis of variance ----------------------------------------------------

TEST(UniAnalyses, AnovaReportsBoxesAndWarnings) {
  Uni u;
  u.Numbers("1 2 3\r\n2 3 5\r\n3 5 6\r\n4 4 8\r\n");
  u.w->DispatchCommand(kCmSeeBoxplots);
  u.w->DispatchCommand(kCmSeeIntervals);
  EXPECT_EQ(u.Run(kCmAnovaBalanced), Messages{"small sample breaks rule of 5"});
  ASSERT_NE(u.w->AnovaTextWin, nullptr);
  const std::string report = u.w->AnovaTextWin->Text();
  EXPECT_TRUE(Has(report, "analysis of variance [displays]")) << report;
  ASSERT_NE(u.w->AnovaBoxWindow, nullptr);
  ASSERT_NE(u.w->IntervalWindow, nullptr);
  EXPECT_EQ(u.w->AnovaBoxWindow->BoxCount, 3);
  EXPECT_EQ(u.w->IntervalWindow->BoxCount, 3);
  EXPECT_TRUE(u.w->IntervalWindow->IntervalMode);
  EXPECT_EQ(u.w->AnovaBoxWindow->numberFormat.decimals, 3);
  // Turning See boxplots off hides the window at once.
  u.w->DispatchCommand(kCmSeeBoxplots);
  EXPECT_FALSE(u.w->AnovaBoxWindow->IsVisible());
  EXPECT_TRUE(u.w->IntervalWindow->IsVisible());

  // Failures keep the last analysis and its report.
  u.Numbers("5 5 5\r\n5 5 5\r\n");
  EXPECT_EQ(u.Run(kCmAnovaBalanced), Messages{"not enough variation"});
  EXPECT_EQ(u.w->AnovaTextWin->Text(), report);
  EXPECT_EQ(u.w->Anova.K, 3);
  struct Case {
    const char* table;
    Messages messages;
  } cases[] = {
      {"1 1\r\n2 1\r\n3 2\r\n4 11\r\n", {"out of bounds"}},
      {"1 1\r\n2 1\r\n3 2\r\n4 2.5\r\n", {"cannot understand"}},
      {"1 1\r\n2 1\r\n3 3\r\n4 3\r\n", {"not enough data"}},
      {"1 1\r\n2 1\r\n3 2\r\n4 2\r\n5 2\r\n9 2\r\n7 2\r\n8 2\r\n",
       {"small sample breaks rule of 5"}},
  };
  for (const Case& c : cases) {
    u.Numbers(c.table);
    EXPECT_EQ(u.Run(kCmAnovaUnbalanced), c.messages) << c.table;
  }
  EXPECT_TRUE(Has(u.w->AnovaTextWin->Text(), "group 2")) << u.w->AnovaTextWin->Text();
  u.Numbers("1 2\r\n2 4\r\n3 3\r\n");
  EXPECT_EQ(u.Run(kCmAnovaBalanced)[0], "only two groups");
}

// --- Quantile plots ----------------------------------------------------------

namespace {

struct Plot {
  explicit Plot(bool normal) : p(new TPrPrWin(nullptr, "", normal, 3)) {
    p->SetAutoDelete(false);
    p->readFlag = false;
    p->writeFlag = false;
    p->Create();
    p->Show();
  }
  ~Plot() {
    if (!p) return;
    for (TUniWinX* w : {p->YDataWindow, p->XDataWindow})
      if (w) w->ClearModified();
    p->Destroy();
    delete p;
  }
  static void Fill(TUniWinX* w, const std::string& text) { ASSERT_EQ(w->TakeText(text), 0); }
  TypingHooks hooks;
  TPrPrWin* p;
};

}  // namespace

TEST(QuantilePlots, PointsLineAndCorrelation) {
  Plot q(false);
  ASSERT_NE(q.p->YDataWindow, nullptr);
  ASSERT_NE(q.p->XDataWindow, nullptr);
  EXPECT_EQ(q.p->YDataWindow->FileName().find("noname4.fma") != std::string::npos, true);
  std::string text;
  for (int i = 0; i < 30; ++i) text += std::to_string((i * 7) % 31) + "\r\n";
  Plot::Fill(q.p->XDataWindow, text);
  Plot::Fill(q.p->YDataWindow, text);
  EXPECT_EQ(q.p->LastCode, 0);
  ASSERT_EQ(q.p->Points.X.size(), 24u);
  EXPECT_NEAR(static_cast<double>(q.p->Points.Slope), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(q.p->Points.R), 1, 1e-12);

  // Ten values in the x window lower q to 11.
  Plot::Fill(q.p->XDataWindow, "1 2 3 4 5\r\n6 7 8 9 11\r\n");
  EXPECT_EQ(q.p->QuantileCount, 11);
  EXPECT_EQ(q.p->Points.X.size(), 10u);

  // Data that fail the checks clear the plot and keep the reason.
  Plot::Fill(q.p->YDataWindow, "3 3\r\n3 3\r\n");
  EXPECT_EQ(q.p->LastCode, msg::NotEnoughVariation);
  EXPECT_TRUE(q.p->Points.X.empty());
}

TEST(QuantilePlots, NormalProbabilityPlotOfThreeValues) {
  Plot q(true);
  ASSERT_NE(q.p->YDataWindow, nullptr);
  EXPECT_EQ(q.p->XDataWindow, nullptr);
  Plot::Fill(q.p->YDataWindow, "2\r\n9\r\n4\r\n");
  ASSERT_EQ(q.p->Points.X.size(), 3u);
  EXPECT_NEAR(static_cast<double>(q.p->Points.X[0]), -0.8193, 1e-4);
  EXPECT_EQ(q.p->Points.X[1], 0);
  EXPECT_EQ(q.p->Points.X[2], -q.p->Points.X[0]);
  EXPECT_EQ(q.p->XCaption, "normal order-statistic medians");
}

// Closing the plot asks each modified data window its save question; a
// Cancel keeps the plot and the data.
TEST(QuantilePlots, CloseAsksForUnsavedDataAndSlotsAreCheckedFirst) {
  {
    Plot q(true);
    Plot::Fill(q.p->YDataWindow, "2\r\n9\r\n4\r\n");
    q.p->YDataWindow->modified = true;
    int asked = 0;
    ui::Dialog::SetModalHook([&](ui::Dialog& d) {
      ++asked;
      d.ClickButton(ui::kIdCancel);
    });
    EXPECT_FALSE(q.p->CanClose());
    EXPECT_EQ(asked, 1);
    ui::Dialog::SetModalHook({});
  }
  // Too few free slots: the message, and no data window opened.
  const WindowSlotTable saved = WindowSlots;
  for (int i = 0; i < kWindowSlotCount - 10; ++i)
    if (WindowSlots[static_cast<std::size_t>(i)] <= 0) WindowSlots[static_cast<std::size_t>(i)] = 1;
  {
    Plot q(false);
    EXPECT_EQ(q.hooks.messages, Messages{"too many open windows"});
    EXPECT_EQ(q.p->YDataWindow, nullptr);
    EXPECT_EQ(q.p->XDataWindow, nullptr);
    EXPECT_TRUE(q.p->Points.X.empty());
  }
  WindowSlots = saved;
}

// The plot and its data windows survive their close boxes.
TEST(QuantilePlots, CloseBoxes) {
  auto* p = new TPrPrWin(nullptr, "", false, 1);
  p->readFlag = false;
  p->writeFlag = false;
  ASSERT_TRUE(p->Create());
  p->Show();
  ui::ProcessPendingEvents();
  ui::SimulateCloseBox(p->XDataWindow);
  ui::ProcessPendingEvents();
  ui::SimulateCloseBox(p);
  ui::ProcessPendingEvents();
}

// --- winrun ------------------------------------------------------------------

// The analysis and quantile-plot kinds draw a file of numbers into a PNG of
// the size asked; the analysis writes its report as well, and data that
// cannot be plotted stop winrun with the reason.
TEST(AnalysisWinrun, KindsDrawTheirPicturesAndReports) {
  const std::string dir = Home().empty() ? std::string("/tmp/") : Home();
  {
    std::FILE* f = std::fopen((dir + "groups.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("1 2 3\n2 3 5\n3 5 6\n4 4 8\n5 6 9\n", f);
    std::fclose(f);
    f = std::fopen((dir + "flat.txt").c_str(), "w");
    std::fputs("4 4\n4 4\n4 4\n", f);
    std::fclose(f);
  }
  const auto run = [](const std::string& cmd, int& status) {
    std::string out;
    if (std::FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      status = pclose(p);
    }
    return out;
  };
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  int status = 0;
  for (const char* kind : {"anova", "anovaintervals", "qqplot", "normalplot"}) {
    const std::string png = dir + kind + ".png";
    const std::string log =
        run(winrun + kind + " --data " + dir + "groups.txt --size 320x240 --out " + png, status);
    EXPECT_EQ(status, 0) << kind << "\n" << log;
    EXPECT_EQ(run("identify -format '%w %h' " + png, status), "320 240") << kind;
    if (std::string(kind) == "anova") {
      EXPECT_TRUE(Has(log, "factor     2         26.8         13.4         3.76       0.0541"))
          << log;
    }
  }
  const std::string log = run(winrun + "normalplot --data " + dir + "flat.txt", status);
  EXPECT_TRUE(Has(log, "the plot is empty: not enough variation")) << log;
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace displays_test
