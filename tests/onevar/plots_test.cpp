// The one-variable plot windows: histogram, box plot, time plot and pie
// chart, drawn into a recording device and checked against R's numbers
// (the tables of tests/fixtures/onevar, made by make_refs.R and
// make_analysis_refs.R beside them) and against their own geometry.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/comma_locale.h"
#include "common/message_log.h"
#include "common/shown_window.h"
#include "graphics/recording_dc.h"
#include "onevar/boxwin.h"
#include "onevar/histwin.h"
#include "onevar/piewin.h"
#include "onevar/timwin.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/testing.h"
#include "univariate/onevar_fixture.h"
#include "univariate/plotinputs.h"

namespace {

// Answers the next modal dialogs with these texts in edits 211.. (OK).
struct Answers : MessageLog {
  explicit Answers(std::vector<std::string> texts) {
    ui::Dialog::SetModalHook([texts](ui::Dialog& d) {
      for (std::size_t i = 0; i < texts.size(); ++i) d.SetItemText(211 + int(i), texts[i]);
      d.ClickButton(1);
    });
  }
  ~Answers() { ui::Dialog::SetModalHook({}); }
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = line.find('|', from)) != std::string::npos; from = at + 1)
    parts.push_back(line.substr(from, at - from));
  parts.push_back(line.substr(from));
  return parts;
}

const std::map<std::string, OneVarDataset>& Sets() {
  static const auto sets = LoadDatasets();
  return sets;
}

HistogramInput Bars(std::vector<int32_t> counts, Real start = 0, Real width = 1) {
  HistogramInput in;
  in.Counts = std::move(counts);
  for (int32_t c : in.Counts) in.Total += c;
  in.ClassStart = start;
  in.ClassWidth = width;
  in.ClassEnd = start + width * static_cast<Real>(in.Counts.size());
  return in;
}

bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// The centre of a recorded marker ellipse.
ui::Point Centre(const RecordingDC::Shape& s) {
  return {(s.points[0].x + s.points[1].x - 1) / 2, (s.points[0].y + s.points[1].y - 1) / 2};
}

}  // namespace

// --- Histogram ---------------------------------------------------------------

// Through the window, the class counts are R's (right-open classes of the
// default grouping) and the normal overlay, evaluated by the function
// language with the window's A, M and S, is R's n*w*dnorm at each class
// centre with the data's mean and sd (divisor n).
TEST(HistWin, CountsAndOverlayHeightsAgreeWithR) {
  Win<THisWin> w;
  int checked = 0;
  for (const std::string& line : TableLines("freq.txt")) {
    const auto parts = Split(line);
    const auto head = Words(parts[0]);
    const auto it = Sets().find(head[0]);
    if (it == Sets().end() || it->second.kind != "plain") continue;
    SCOPED_TRACE(line);
    ColumnPictures p;
    const MsgCode code = ComputeColumnPictures(it->second.cells, std::stoi(head[1]), {}, p);
    ASSERT_TRUE(code == 0 || code == msg::NotEnoughVariation) << code;
    EXPECT_TRUE(Near(p.Classes.ClassStart, ReadReal(head[2])));
    w->SetHistogram(HistogramInputFor(p.Stats.Stats, p.Classes, p.Frequencies, "x"));
    const auto want = Words(parts[1]);
    ASSERT_EQ(w->Counts().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(w->Counts()[i], std::stoi(want[i]));
    ++checked;
  }
  EXPECT_GT(checked, 10);

  checked = 0;
  for (const std::string& line : TableLines("overlay.txt")) {
    SCOPED_TRACE(line);
    const auto parts = Split(line);
    const auto head = Words(parts[0]);
    ColumnPictures p;
    ComputeColumnPictures(Sets().at(head[0]).cells, std::stoi(head[1]), {}, p);
    ASSERT_TRUE(Near(p.Classes.ClassWidth, ReadReal(head[3])));
    w->SetHistogram(HistogramInputFor(p.Stats.Stats, p.Classes, p.Frequencies, "x"));
    ASSERT_TRUE(w->OverlayValid);
    const auto want = Words(parts[1]);
    for (std::size_t i = 0; i < want.size(); ++i) {
      Real got = 0;
      ASSERT_TRUE(w->lang.EvalAt(w->OverlayTree.get(), 'X', i + 0.5L, &got));
      EXPECT_TRUE(Near(got, ReadReal(want[i]), 1e-12L)) << "class " << i;
      ++checked;
    }
  }
  EXPECT_GT(checked, 30);
}

TEST(HistWin, TopAndBottomLabels) {
  Win<THisWin> w;
  w->SetHistogram(Bars({2, 0, 5}, 0, 2));
  struct Case {
    int top, topDecimals, bottom;
    std::vector<std::string> want, absent;
  } cases[] = {
      {2, 1, 0, {"2", "5"}, {"0.0%"}},
      {1, 1, 0, {"28.6%", "71.4%"}, {"0.0%"}},
      {1, 0, 0, {"29%", "71%"}, {}},
      {0, 1, 2, {"0.0", "4.0", "6.0"}, {"2.0"}},  // nothing under the empty class
      {0, 1, 1, {"1.0", "5.0"}, {"3.0"}},
  };
  for (const Case& c : cases) {
    w->TopLabels = c.top;
    w->TopDecimals = c.topDecimals;
    w->BottomLabels = c.bottom;
    RecordingDC dc;
    w->DrawPicture(dc);
    const auto texts = dc.TextStrings();
    for (const auto& t : c.want) EXPECT_TRUE(Has(texts, t)) << t;
    for (const auto& t : c.absent) EXPECT_FALSE(Has(texts, t)) << t;
  }
  // Division labels: the left edge of each non-empty bar, then the right
  // edge of the last bar.
  w->BottomLabels = 2;
  RecordingDC dc;
  w->DrawPicture(dc);
  for (const auto& label : {std::pair<std::string, int>{"0.0", w->WorldToPixelX(0)},
                            {"4.0", w->WorldToPixelX(2)},
                            {"6.0", w->WorldToPixelX(3)}}) {
    const std::string& text = label.first;
    const int x = label.second;
    const auto t = std::find_if(dc.texts.begin(), dc.texts.end(),
                                [&](const RecordingDC::Text& r) { return r.text == text; });
    ASSERT_NE(t, dc.texts.end()) << text;
    EXPECT_NEAR(t->at.x + 4 * static_cast<int>(text.size()), x, 1) << text;
  }
}

// On many narrow bars the counts on top and the class boundaries under them
// are drawn left to right, each row's labels only a gap clear of the last
// one drawn in that row, so none covers another; each drawn label is its
// own bar's. Wide bars have all their labels.
TEST(HistWin, BarLabelsKeepClearOfEachOther) {
  Win<THisWin> w;
  std::vector<int32_t> many;
  for (int i = 0; i < 60; ++i) many.push_back(100 + (i * 37) % 900);
  for (const auto& counts : {many, std::vector<int32_t>{120, 450, 300}}) {
    const int n = static_cast<int>(counts.size());
    SCOPED_TRACE(std::to_string(n) + " bars");
    w->SetHistogram(Bars(counts, 1000, 25));
    w->TopLabels = 2;
    w->BottomLabels = 2;
    w->BottomDecimals = 0;
    RecordingDC dc;
    dc.realFonts = true;
    w->DrawPicture(dc);
    const int gap = std::max(2, ui::GetTextExtent(w->SlotFont(kBarLabelFontSlot), "0").cx / 2);
    const int under = w->WorldToPixelY(0) + 4;
    std::vector<ui::Rect> top, bottom;
    for (const RecordingDC::Text& t : dc.texts) {
      const ui::Rect box = RecordingDC::Box(t);
      const int centre = box.left + t.size.cx / 2;
      if (t.at.y == under) {
        bottom.push_back(box);
        // A division: the boundary under which it is centred.
        int i = 0;
        while (i <= n && w->WorldToPixelX(i) != centre) ++i;
        ASSERT_LE(i, n) << t.text;
        EXPECT_EQ(t.text, std::to_string(1000 + 25 * i));
        continue;
      }
      for (int i = 0; i < n; ++i) {
        if (box.bottom != w->WorldToPixelY(counts[i]) ||
            centre != (w->WorldToPixelX(i) + w->WorldToPixelX(i + 1)) / 2)
          continue;
        top.push_back(box);
        EXPECT_EQ(t.text, std::to_string(counts[i]));
      }
    }
    for (const auto* row : {&top, &bottom})
      for (std::size_t k = 1; k < row->size(); ++k)
        EXPECT_GE((*row)[k].left, (*row)[k - 1].right + gap) << k;
    if (n == 3) {
      EXPECT_EQ(top.size(), 3u);
      EXPECT_EQ(bottom.size(), 4u);
    } else {
      EXPECT_GT(top.size(), 5u);
      EXPECT_LT(top.size(), counts.size());
      EXPECT_GT(bottom.size(), 5u);
    }
  }
}

// The cumulative view shows running sums of the window's own copy: the
// counts handed in are untouched and leaving the view restores them.
TEST(HistWin, CumulativeViewKeepsTheCounts) {
  Win<THistWindow> w;
  const HistogramInput in = Bars({2, 0, 5});
  w->SetHistogram(in);
  w->NormalOverlay = true;
  ASSERT_TRUE(w->IsMenuItemEnabled(kCmNormalOverlay));
  w->DispatchCommand(kCmCumulative);
  EXPECT_EQ(w->Counts(), (std::vector<int32_t>{2, 2, 7}));
  EXPECT_EQ(w->MaxCount, 7);
  EXPECT_FALSE(w->NormalOverlay);
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmNormalOverlay));
  EXPECT_TRUE(w->IsMenuItemChecked(kCmCumulative));
  EXPECT_EQ(in.Counts, (std::vector<int32_t>{2, 0, 5}));
  // A regroup while cumulative: new counts, still shown as running sums.
  w->SetHistogram(Bars({1, 1, 1, 1}));
  EXPECT_EQ(w->Counts(), (std::vector<int32_t>{1, 2, 3, 4}));
  w->DispatchCommand(kCmCumulative);
  EXPECT_EQ(w->Counts(), (std::vector<int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(w->MaxCount, 1);
  EXPECT_TRUE(w->IsMenuItemEnabled(kCmNormalOverlay));
}

TEST(HistWin, LayoutMarginsAndOddInputs) {
  Win<THisWin> w;
  w->SetHistogram(Bars({3, 1}));
  RecordingDC dc;
  w->DrawPicture(dc);
  EXPECT_NEAR(static_cast<double>(w->dataBox.xmin), -0.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(w->dataBox.ymax), 1.08 * 3, 1e-12);
  w->PolygonOverlay = true;
  w->DrawPicture(dc);
  EXPECT_NEAR(static_cast<double>(w->dataBox.xmin), -0.7, 1e-12);
  EXPECT_NEAR(static_cast<double>(w->dataBox.xmax), 2.7, 1e-12);
  // The normal curve is shown whole, even where it rises above the bars.
  HistogramInput peaked = Bars({3, 1});
  peaked.Overlay = {10, 1, 0.5L, true};
  w->SetHistogram(peaked);
  w->NormalOverlay = true;
  w->DrawPicture(dc);
  EXPECT_NEAR(static_cast<double>(w->dataBox.ymax), 1.08 * 10, 1e-12);
  w->NormalOverlay = false;
  // Pointer positions read in data units.
  w->SetHistogram(Bars({3, 1}, 10, 5));
  w->DrawPicture(dc);
  Point2 p;
  w->PixelToWorld({w->WorldToPixelX(1), w->WorldToPixelY(2)}, p);
  EXPECT_NEAR(static_cast<double>(p.x), 15, 0.1);

  // Empty counts, no total and a window too small draw without failing.
  for (const auto& counts : {std::vector<int32_t>{}, std::vector<int32_t>{0, 0, 0}}) {
    HistogramInput in = Bars(counts);
    in.Total = 0;
    w->TopLabels = 1;
    w->NormalOverlay = true;
    w->SetHistogram(in);
    RecordingDC empty;
    EXPECT_EQ(w->DrawPicture(empty), 0);
    EXPECT_FALSE(Has(empty.TextStrings(), "inf%"));
  }
  w->MoveWindow(0, 0, 60, 40);
  ui::ProcessPendingEvents();
  RecordingDC tiny;
  w->DrawPicture(tiny);
  EXPECT_TRUE(tiny.shapes.empty());
}

TEST(HistWin, DecimalsDialogChecksItsRange) {
  Win<THisWin> w;
  {
    Answers a({"5"});
    w->DispatchCommand(kCmTopDecimals);
    EXPECT_EQ(a.messages, std::vector<std::string>{"out of bounds"});
  }
  EXPECT_EQ(w->TopDecimals, 1);
  Answers a({"3"});
  w->DispatchCommand(kCmBottomDecimals);
  EXPECT_EQ(w->BottomDecimals, 3);
  EXPECT_TRUE(a.messages.empty());
}

TEST(HistWindow, SettingsSurviveInTheirFile) {
  {
    THistWindow* w = new THistWindow(nullptr, "h");
    w->readFlag = false;
    w->Create();
    w->DispatchCommand(kCmTopFrequency);
    w->DispatchCommand(kCmBottomDivision);
    w->CurvePenWidth = 9;  // outside 1..6: read back as 1
    w->Destroy();
    delete w;
  }
  THistWindow* w = new THistWindow(nullptr, "h");
  w->writeFlag = false;
  w->Create();
  EXPECT_TRUE(w->settingsRead);
  EXPECT_EQ(w->TopLabels, 2);
  EXPECT_EQ(w->BottomLabels, 2);
  EXPECT_EQ(w->CurvePenWidth, 1);
  EXPECT_TRUE(w->IsMenuItemChecked(kCmTopFrequency));
  EXPECT_EQ(w->windowFileKind, 9);
  w->Destroy();
  delete w;
}

namespace {

class GroupOwner : public TBasWin {
 public:
  GroupOwner(ui::Window* parent = nullptr, std::string_view title = "owner")
      : TBasWin(parent, title) {
    readFlag = false;
    writeFlag = false;
  }
  void RegroupData(int, int) override { regroups.push_back(GroupCount); }
  std::vector<int> regroups;
};

}  // namespace

TEST(NumGrpDlg, TypedAndScrolledNumbersOfGroups) {
  Win<GroupOwner> owner;
  TNumGrpDlg dlg(owner.w);
  ASSERT_TRUE(dlg.Create());
  dlg.Show();
  EXPECT_EQ(dlg.GetItemText(kIdGroupNumber), "11");
  MessageLog log;
  for (const char* bad : {"1", "301", "", "12x"}) {
    dlg.SetItemText(kIdGroupNumber, bad);
    dlg.ClickButton(1);
  }
  EXPECT_EQ(log.messages.size(), 4u);
  EXPECT_TRUE(owner->regroups.empty());
  EXPECT_EQ(owner->GroupCount, 11);
  dlg.SetItemText(kIdGroupNumber, "300");
  dlg.ClickButton(1);
  EXPECT_EQ(owner->regroups, std::vector<int>{300});
  // The thumb moved by the user regroups; SetRange only shows.
  dlg.EvScroll(kIdGroupBar, ui::kSbThumbPosition, 7);
  EXPECT_EQ(owner->regroups.back(), 7);
  EXPECT_EQ(dlg.GetItemText(kIdGroupNumber), "7");
  owner->GroupCount = 9;
  dlg.SetRange(18);
  EXPECT_EQ(dlg.GetItemText(kIdGroupNumber), "9");
  EXPECT_EQ(owner->regroups.size(), 2u);
  dlg.EvScroll(kIdGroupBar, ui::kSbThumbPosition, 250);  // beyond the range
  EXPECT_EQ(owner->GroupCount, 18);
  dlg.ClickButton(2);
  EXPECT_FALSE(dlg.IsVisible());
  dlg.Destroy();
}

// --- Box plot ----------------------------------------------------------------

// Boxes from R's Tukey records (boxplot.stats): whiskers run from the
// whisker ends to the quartiles, and each outlier is a marker on the box's
// centre line at its own x.
TEST(BoxWin, TukeyBoxesAgreeWithR) {
  Win<TBoxWin> w;
  int outliers = 0;
  for (const std::string& line : TableLines("tukeybox.txt")) {
    const auto parts = Split(line);
    const auto head = Words(parts[0]);
    const auto it = Sets().find(head[0]);
    if (it->second.kind != "plain" || it->second.cells.size() < 4) continue;
    SCOPED_TRACE(line);
    OrderMethods m;
    m.Quartiles = QuartileMethod::Tukey;
    ColumnPictures p;
    ComputeColumnPictures(it->second.cells, 0, m, p);
    EXPECT_TRUE(Near(p.Box.WhiskerLow, ReadReal(head[1])));
    EXPECT_TRUE(Near(p.Box.WhiskerHigh, ReadReal(head[2])));
    w->SetBoxes(std::span(&p.Box, 1), std::span(&p.Outliers, 1));
    w->ShowBoxPercent = false;
    RecordingDC dc;
    w->DrawPicture(dc);
    const int yc = w->BoxCentreY(0);
    const int q1 = w->WorldToPixelX(p.Box.Q1), q3 = w->WorldToPixelX(p.Box.Q3);
    const int low = w->WorldToPixelX(ReadReal(head[1]));
    const int high = w->WorldToPixelX(ReadReal(head[2]));
    bool left = false, right = false;
    for (const auto& s : dc.segments) {
      if (s.a.y != yc || s.b.y != yc) continue;
      left |= s.b.x == q1 && s.a.x >= low && s.a.x <= std::max(low + 3, q1);
      right |= s.b.x == q3 && s.a.x <= high && s.a.x >= std::min(high - 3, q3);
    }
    EXPECT_TRUE(left && right);
    std::vector<Real> want;
    for (const auto& v : Words(parts[1])) want.push_back(ReadReal(v));
    std::vector<int> drawn;
    for (const auto& s : dc.shapes)
      if (s.kind == "ellipse") {
        EXPECT_EQ(Centre(s).y, yc);
        drawn.push_back(Centre(s).x);
      }
    ASSERT_EQ(drawn.size(), want.size());
    std::sort(drawn.begin(), drawn.end());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(drawn[i], w->WorldToPixelX(want[i]));
    outliers += static_cast<int>(want.size());
  }
  EXPECT_GT(outliers, 2);
}

TEST(BoxWin, RowsPercentsAndLabels) {
  Win<TBoxWin> w(500, 320);
  BoxRecord a{0, 2, 5, 8, 10, 0.5L, 0, 10};
  BoxRecord b{2, 2, 4, 9, 12, 0.8L, 2, 12};  // Min = Q1
  const std::vector<BoxRecord> boxes{a, b};
  w->SetBoxes(boxes, {});
  EXPECT_NEAR(static_cast<double>(w->DataRect[0].y), -2.6, 1e-15);
  EXPECT_NEAR(static_cast<double>(w->DataRect[1].y), -0.4, 1e-15);
  EXPECT_LT(w->DataRect[0].x, 0);
  EXPECT_GT(w->DataRect[1].x, 12);
  RecordingDC dc;
  w->DrawPicture(dc);
  EXPECT_EQ(w->BoxCentreY(0), w->WorldToPixelY(-1));
  EXPECT_EQ(w->BoxCentreY(1), w->WorldToPixelY(-2));
  const auto texts = dc.TextStrings();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "25.0%"), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "40.0%"), 2);
  EXPECT_TRUE(Has(texts, "5.0000"));  // the median above its mark
  // Min = Q1: the box still has its outline, the left whisker no length.
  int rects = 0;
  for (const auto& s : dc.shapes) rects += s.kind == "rectangle";
  EXPECT_EQ(rects, 2);
  const int q1 = w->WorldToPixelX(2), yc = w->BoxCentreY(1);
  int whiskers = 0;
  for (const auto& s : dc.segments) {
    if (s.a.y != yc || s.b.y != yc || s.b.x != q1) continue;
    EXPECT_EQ(s.a.x, q1);
    ++whiskers;
  }
  EXPECT_EQ(whiskers, 1);

  // Interval mode labels the middle three below and draws no outliers.
  const std::vector<std::vector<Real>> lists{{-1}, {}};
  w->SetBoxes(boxes, lists);
  w->IntervalMode = true;
  w->ShowQuantiles = false;
  RecordingDC interval;
  w->DrawPicture(interval);
  for (const auto& s : interval.shapes) EXPECT_NE(s.kind, "ellipse");
  EXPECT_TRUE(Has(interval.TextStrings(), "2.0000"));
  EXPECT_TRUE(Has(interval.TextStrings(), "8.0000"));
}

// An interval chart's window fits its rows, from one to ten, whether it
// is fitted while hidden or on the screen: drawn in its own fonts, every
// interval shows, each row's labels stay clear of the next row's interval,
// and all stay inside the drawing.
TEST(BoxWin, AnIntervalChartFitsItsRowsAndTheirLabels) {
  for (bool shown : {true, false}) {
    auto* w = new TBoxWin(nullptr, "intervals");
    w->readFlag = w->writeFlag = false;
    w->IntervalMode = true;
    w->Compact = true;
    w->ShowQuantiles = false;
    w->ShowBoxPercent = false;
    w->Create();
    if (shown) w->Show();
    w->MoveWindow(20, 40, 500, 545);
    for (int n : {1, 2, 3, 10}) {
      SCOPED_TRACE(std::to_string(n) + (shown ? " rows, shown" : " rows, hidden"));
      std::vector<BoxRecord> rows;
      for (int i = 0; i < n; ++i)
        rows.push_back(
            {Real(i), Real(i), Real(i + 2), Real(i + 2), Real(i + 4), 0.95L, Real(i), Real(i + 4)});
      w->SetBoxes(rows, {});
      w->FitWindowHeight();
      w->Show();
      ui::ProcessPendingEvents();
      const int height = w->GetClientRect().Height();
      RecordingDC dc;
      dc.realFonts = true;
      w->DrawPicture(dc);
      std::vector<ui::Rect> bars;
      for (const auto& b : dc.shapes)
        if (b.kind == "rectangle")
          bars.push_back({b.points[0].x, b.points[0].y, b.points[1].x, b.points[1].y});
      ASSERT_EQ(bars.size(), static_cast<std::size_t>(n)) << height;
      std::sort(bars.begin(), bars.end(), [](auto& a, auto& b) { return a.top < b.top; });
      for (const auto& t : dc.texts) {
        const ui::Rect box = RecordingDC::Box(t);
        EXPECT_GE(box.top, 0) << t.text;
        EXPECT_LE(box.bottom, height) << t.text;
        for (const ui::Rect& bar : bars)
          EXPECT_FALSE(box.top < bar.bottom && bar.top < box.bottom && box.left < bar.right &&
                       bar.left < box.right)
              << t.text << " at " << box.top << " over the bar at " << bar.top;
      }
      if (!shown) w->Hide();
    }
    w->Destroy();
    delete w;
  }
}

// In a low window every label stays inside the drawing: the five numbers
// above the first box and below the last one inside the frame, the limits
// of the view below it, with the grid on.
TEST(BoxWin, LabelsStayInsideALowWindow) {
  Win<TBoxWin> w(360, 290);
  std::vector<BoxRecord> boxes;
  for (int i = 0; i < 5; ++i) {
    const Real a = i;
    boxes.push_back({1 + a, 2 + a, 4 + a, 6 + a, 9 + a, 0.5L, 1 + a, 9 + a});
  }
  w->SetBoxes(boxes, {});
  w->ShowGrid = true;
  for (bool quantiles : {true, false}) {
    SCOPED_TRACE(quantiles);
    w->ShowQuantiles = quantiles;
    RecordingDC dc;
    dc.realFonts = true;
    w->DrawPicture(dc);
    ASSERT_GE(dc.texts.size(), 2u);
    const PixelBox& b = w->dataBoxPixels;
    for (const auto& t : dc.texts) {
      const ui::Rect r = RecordingDC::Box(t);
      EXPECT_GE(r.top, 0) << t.text;
      EXPECT_LE(r.bottom, w->drawHeight) << t.text;
      if (quantiles) {
        EXPECT_GT(r.top, b.top) << t.text;
        EXPECT_LT(r.bottom, b.bottom) << t.text;
      }
    }
  }
}

TEST(BoxWin, CornersAndOddRecords) {
  Win<TBoxWin> w;
  const BoxRecord box{1, 2, 3, 4, 5, 0.5L, 1, 5};
  w->SetBoxes(std::span(&box, 1), {});
  {
    Answers a({"5", "5"});
    w->DispatchCommand(kCmBoxCorners);
    EXPECT_EQ(a.messages, std::vector<std::string>{"inconsistent data"});
    EXPECT_FALSE(w->userCorners);
  }
  {
    Answers a({"0", "0.000001"});
    w->DispatchCommand(kCmBoxCorners);
    EXPECT_TRUE(a.messages.empty());
    EXPECT_TRUE(w->userCorners);
    EXPECT_EQ(w->Corners[1].x, 0.000001L);
  }
  {
    Answers a({"0", "QQ("});
    w->DispatchCommand(kCmBoxCorners);
    EXPECT_EQ(a.messages.size(), 1u);
  }
  w->DispatchCommand(kCmAutoframe);
  EXPECT_FALSE(w->userCorners);
  // Equal values, values too large for the hair, more than ten boxes.
  for (Real v : {Real(7), Real(1e12L), Real(0)}) {
    const BoxRecord flat{v, v, v, v, v, 0.5L, v, v};
    std::vector<BoxRecord> many(12, flat);
    w->SetBoxes(many, {});
    EXPECT_EQ(w->BoxCount, kMaxBoxes);
    EXPECT_GT(w->DataRect[1].x, w->DataRect[0].x);
    RecordingDC dc;
    w->DrawPicture(dc);
    EXPECT_TRUE(std::isfinite(static_cast<double>(w->unitsPerPixel.x)));
  }
}

// --- Time plot ---------------------------------------------------------------

TEST(TimWin, ExtremesCornersAndOrigin) {
  Win<TTimWin> w;
  RecordingDC none;
  w->DrawPicture(none);
  EXPECT_TRUE(none.segments.empty() && none.shapes.empty() && none.texts.empty());

  const std::vector<Real> five{1, 2, 3, 4, 5}, eight{0, 1, 2, 3, 4, 5, 6, 7.5};
  w->SetSeries({{"a", five}, {"b", eight}});
  EXPECT_EQ(w->DataExtremes[0].x, 0);
  EXPECT_EQ(w->DataExtremes[1].x, 7);
  const Real tol = w->numberFormat.zeroTolerance;
  Point2 low{-1, -1}, high{8, 7.5L + tol / 2};
  EXPECT_EQ(w->CheckCorners(&low, &high), msg::LeavesOutPoints);
  high.y = 7.5L + 3 * tol;
  EXPECT_EQ(w->CheckCorners(&low, &high), 0);

  std::vector<Real> rising;
  for (int v = 100; v <= 110; ++v) rising.push_back(v);
  w->SetSeries({{"x", rising}});
  RecordingDC dc;
  w->DrawPicture(dc);
  const WorldRect shown = w->Shown();
  EXPECT_LE(shown.ymin, 0);
  EXPECT_GT(shown.ymax, 110);
  EXPECT_LE(shown.xmin, 0);
  EXPECT_GT(shown.xmin, -1);
  // Two marker sizes beyond the extreme values, at the scale shown, so the
  // markers there show whole.
  const int bullet = w->bulletSize;
  EXPECT_NEAR(static_cast<double>((shown.ymax - 110) * w->pixelsPerUnit.y), 2 * bullet, 1.0);
  EXPECT_NEAR(static_cast<double>((10 - shown.xmax) * -w->pixelsPerUnit.x), 2 * bullet, 1.0);
  EXPECT_NEAR(static_cast<double>(-shown.ymin * w->pixelsPerUnit.y), 2 * bullet, 1.0);
  // The legend lies under the frame, below the row of the time labels.
  const PixelBox frame = w->dataBoxPixels;
  int legendY = -1, timeY = -1;
  for (const auto& t : dc.texts) {
    if (t.text == "x") legendY = t.at.y;
    if (t.text == "time") timeY = t.at.y;
  }
  ASSERT_GE(legendY, 0);
  ASSERT_GE(timeY, 0);
  EXPECT_GT(timeY, frame.bottom);
  EXPECT_GE(legendY, timeY + w->labelHeight / 2);
  EXPECT_LT(legendY, w->GetClientRect().bottom);
  // The note "tick interval changed", right and bottom aligned in the
  // corner of the window, stays below the row of the time labels.
  const int note = ui::GetTextExtent(w->SlotFont(kTickLabelFontSlot), "tick interval changed").cy;
  EXPECT_GE(w->GetClientRect().bottom - 2 - note, timeY + w->labelHeight - w->gap);
  // The corners dialog proposes the rectangle shown: OK keeps it.
  Answers a({});
  w->DispatchCommand(kCmCorners);
  EXPECT_TRUE(a.messages.empty());
  EXPECT_TRUE(w->userCorners);
}

// A long connected series is drawn with a few points per pixel column: in
// every column the drawn line still reaches the lowest and the highest
// point of the data there, and each pixel gets its marker once.
TEST(TimWin, LongSeriesKeepTheirShape) {
  Win<TTimWin> w;
  std::mt19937 rng(5);
  std::normal_distribution<double> step(0, 1);
  std::vector<Real> walk(20000);
  Real v = 0;
  for (Real& x : walk) x = v += step(rng);
  w->SetSeries({{"walk", walk}});
  w->DispatchCommand(kCmConnect);
  RecordingDC dc;
  w->DrawPicture(dc);
  std::map<int, std::pair<int, int>> want, got;
  auto widen = [](std::map<int, std::pair<int, int>>& m, ui::Point p) {
    auto [it, fresh] = m.try_emplace(p.x, p.y, p.y);
    it->second.first = std::min(it->second.first, p.y);
    it->second.second = std::max(it->second.second, p.y);
  };
  for (std::size_t j = 0; j < walk.size(); ++j)
    widen(want, {RoundToInt(w->WorldToPixelXReal(static_cast<Real>(j))),
                 RoundToInt(w->WorldToPixelYReal(walk[j]))});
  std::size_t drawnPoints = 0;
  for (const auto& s : dc.segments) {
    widen(got, s.a);
    widen(got, s.b);
    ++drawnPoints;
  }
  EXPECT_EQ(got, want);
  EXPECT_LT(drawnPoints, 4 * want.size() + 8);
  std::set<std::pair<int, int>> pixels;
  int markers = 0;
  for (const auto& s : dc.shapes)
    if (s.kind == "rectangle" && s.points[1].x - s.points[0].x == 2 * w->bulletSize + 1) {
      ++markers;
      pixels.insert({s.points[0].x, s.points[0].y});
    }
  EXPECT_EQ(static_cast<std::size_t>(markers), pixels.size());
}

// --- Pie chart ---------------------------------------------------------------

TEST(PieWin, SectorsLabelsAndZoom) {
  Win<TPieWin> w(400, 400);
  w->SetCounts({1, 1, 2}, 4);
  RecordingDC dc;
  w->DrawPicture(dc);
  int polygons = 0;
  for (const auto& s : dc.shapes) polygons += s.kind == "polygon";
  EXPECT_EQ(polygons, 3);
  EXPECT_EQ(dc.TextStrings(), (std::vector<std::string>{"25.0%", "25.0%", "50.0%"}));
  // The third label stands on the bisector at 270 degrees, radius 0.57.
  const auto& last = dc.texts[2];
  EXPECT_NEAR(last.at.x + 20, w->WorldToPixelX(0), 1);
  EXPECT_GT(last.at.y, w->WorldToPixelY(-0.57L));
  EXPECT_LT(last.at.y, w->WorldToPixelY(-0.57L) + 14);

  w->DispatchCommand(kCmPieFrequency);
  RecordingDC counts;
  w->DrawPicture(counts);
  EXPECT_EQ(counts.TextStrings(), (std::vector<std::string>{"1", "1", "2"}));
  w->DispatchCommand(kCmPieNothing);
  RecordingDC bare;
  w->DrawPicture(bare);
  EXPECT_TRUE(bare.texts.empty());
  EXPECT_TRUE(w->IsMenuItemChecked(kCmPieNothing));

  std::vector<int32_t> classes(25, 4);
  classes[0] = 1;
  w->DispatchCommand(kCmPiePercent);
  w->SetCounts(classes, 97);
  const auto sectors = w->Sectors();
  EXPECT_FALSE(sectors[0].Labelled);  // p = 1/97 is below 0.013
  EXPECT_EQ(sectors[24].PaletteEntry, 25);

  const Real before = w->halfWidths.x;
  w->SetViewCentre(0, 0, 1.0L);
  EXPECT_EQ(w->halfWidths.x, before);
  w->DispatchCommand(kCmZoomIn);
  EXPECT_GE(w->halfWidths.y, 1.01L);
  // No total: no sectors, nothing divides by zero.
  w->SetCounts({0, 0}, 0);
  RecordingDC empty;
  w->DrawPicture(empty);
  EXPECT_TRUE(empty.shapes.empty());
}

// --- Owners keep pointers ----------------------------------------------------

// A window whose owner keeps a pointer to it survives its close box (it
// hides), goes on drawing for the owner and dies with the owner.
TEST(PlotWindows, CloseBoxHidesForTheirOwner) {
  auto* owner = new GroupOwner;
  ASSERT_TRUE(owner->Create());
  owner->Show();
  auto* hist = new THistWindow(owner, "h");
  auto* box = new TBoxWin(owner, "b");
  auto* time = new TTimWin(owner, "t");
  auto* pie = new TPieWin(owner, "p");
  std::vector<TBasWin*> plots{hist, box, time, pie};
  hist->closeHides = box->closeHides = time->closeHides = pie->closeHides = true;
  for (TBasWin* p : plots) {
    p->readFlag = false;
    p->writeFlag = false;
    ASSERT_TRUE(p->Create());
    p->Show();
  }
  ui::ProcessPendingEvents();
  for (TBasWin* p : plots) ui::SimulateCloseBox(p);
  ui::ProcessPendingEvents();
  for (TBasWin* p : plots) EXPECT_FALSE(p->IsVisible());
  const std::vector<Real> values{1, 3, 2};
  const BoxRecord record{1, 1.5L, 2, 2.5L, 3, 0.5L, 1, 3};
  hist->SetHistogram(Bars({1, 2}));
  box->SetBoxes(std::span(&record, 1), {});
  time->SetSeries({{"x", values}});
  pie->SetCounts({1, 2}, 3);
  for (TBasWin* p : plots) {
    p->Show();
    p->UpdateWindow();
  }
  ui::ProcessPendingEvents();
  ui::SimulateCloseBox(owner);
  ui::ProcessPendingEvents();
}

// --- winrun ------------------------------------------------------------------

namespace {

std::string RunCommand(const std::string& cmd, int& status) {
  std::string out;
  status = -1;
  if (FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    status = pclose(p);
  }
  return out;
}

}  // namespace

// Each plot kind of winrun draws a file of numbers into a PNG that
// ImageMagick reads at the size asked; data it cannot draw stop it with
// the reason and status 2.
TEST(PlotWinrun, KindsDrawFilesOfNumbers) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plots-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream data(dir / "data.txt");
    data << "# two columns\n";
    for (int i = 0; i < 40; ++i) data << (i * 7 % 13) + 0.5 * i << ", " << (i % 5) * 1.5 << "\n";
    std::ofstream bad(dir / "bad.txt");
    bad << "no number\nin these lines\n";
  }
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  int status = 0;
  for (const char* kind : {"histogram", "boxplot", "timeplot", "piechart"}) {
    const std::string png = (dir / (std::string(kind) + ".png")).string();
    const std::string log = RunCommand(
        winrun + kind + " --data " + (dir / "data.txt").string() + " --size 320x240 --out " + png,
        status);
    EXPECT_EQ(status, 0) << kind << "\n" << log;
    EXPECT_EQ(RunCommand("identify -format '%w %h' " + png, status), "320 240") << kind;
  }
  // The number-of-groups dialog regroups the histogram, and refuses 301.
  const std::string data = " --data " + (dir / "data.txt").string();
  EXPECT_EQ(RunCommand(winrun + "histogram" + data + " --cmd 531 --set 211=20 --click 1", status)
                .find("message:"),
            std::string::npos);
  EXPECT_EQ(status, 0);
  EXPECT_NE(RunCommand(winrun + "histogram" + data + " --cmd 531 --set 211=301 --click 1", status)
                .find("message: out of bounds"),
            std::string::npos);
  const std::string log =
      RunCommand(winrun + "histogram --data " + (dir / "bad.txt").string(), status);
  EXPECT_NE(log.find(": the data hold no number"), std::string::npos) << log;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::filesystem::remove_all(dir);
}

// --data gives the plot kinds the numbers the data window reads from the
// same text (the data window's own scanner), by the same rows, under any
// locale: each text of the table draws the ANOVA that the plain numbers of
// those rows draw.
TEST(PlotWinrun, DataIsReadAsTheDataWindowReadsItUnderAnyLocale) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plots-locale-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const struct Case {
    std::string text, table;
  } cases[] = {
      {"1.5 9\n2.25 8\n3 7\n", "1.5 9\n2.25 8\n3 7\n"},
      {"0x10 1\n2 2 5\n3 3\n", "0 10 1\n2 2 5\n3 3\n"},
      {"0x1p4 1\n2 2 5 6\n3 3\n", "0 1 4 1\n2 2 5 6\n3 3\n"},
      {"inf 1\nnan 2\n3 3\n4 5\n", "1\n2\n3 3\n4 5\n"},
      {"1,5 2\n2 2\n3 3 4\n", "1 5 2\n2 2\n3 3 4\n"},
      {"1234567890123456789012345678901234567890.12345678901 7\n8 9\n1 2\n", "7\n8 9\n1 2\n"},
      {"#" + std::string(5000, 'q') + "\n1 2\n3 4\n5 7\n", "1 2\n3 4\n5 7\n"},
  };
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun anova --data ";
  const auto report = [](const std::string& command, const std::string& env, int& status) {
    std::string out;
    status = -1;
    if (FILE* p = popen((env + command + " 2>/dev/null").c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      status = pclose(p);
    }
    return out;
  };
  std::vector<std::string> locales = {""};
  if (!testing_tools::CommaLocaleDir().empty())
    locales.push_back("LOCPATH='" + testing_tools::CommaLocaleDir() +
                      "' LC_ALL=" + testing_tools::kCommaLocale + " ");
  else
    ADD_FAILURE() << "no comma-decimal locale could be made with localedef";
  int n = 0;
  for (const Case& c : cases) {
    const std::string text = (dir / ("text" + std::to_string(n) + ".txt")).string();
    const std::string table = (dir / ("table" + std::to_string(n++) + ".txt")).string();
    std::ofstream(text, std::ios::binary) << c.text;
    std::ofstream(table, std::ios::binary) << c.table;
    int status = 0;
    const std::string expected = report(winrun + table, "", status);
    ASSERT_EQ(status, 0) << c.table;
    ASSERT_NE(expected.find("analysis of variance"), std::string::npos) << expected;
    for (const std::string& env : locales) {
      EXPECT_EQ(report(winrun + text, env, status), expected) << env << c.text.substr(0, 60);
      EXPECT_EQ(status, 0) << env << c.text.substr(0, 60);
    }
  }
  std::filesystem::remove_all(dir);
}

namespace {

// The texts of an SVG file in order, and the centres of its markers (the
// small shapes of one fill each) by fill, the fills in the order first drawn.
struct SvgPicture {
  std::vector<std::string> texts;
  std::vector<std::pair<std::string, std::vector<Point2>>> markers;
  std::vector<Point2>& Markers(const std::string& fill) {
    for (auto& [f, points] : markers)
      if (f == fill) return points;
    return markers.emplace_back(fill, std::vector<Point2>()).second;
  }
  Real frameTop = 0, frameBottom = 0;  // the plot area
};

SvgPicture ReadSvg(const std::string& path) {
  SvgPicture svg;
  std::ifstream in(path);
  const auto attr = [](const std::string& line, const std::string& name) {
    const std::size_t at = line.find(" " + name + "=\"");
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + name.size() + 3;
    return line.substr(from, line.find('"', from) - from);
  };
  const auto num = [&](const std::string& line, const std::string& name) {
    return std::strtold(attr(line, name).c_str(), nullptr);
  };
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("<text")) {
      std::string t = line.substr(line.find('>') + 1);
      t = t.substr(0, t.find("</text>"));
      t.erase(0, t.find_first_not_of(' '));
      t.erase(t.find_last_not_of(' ') + 1);
      svg.texts.push_back(t);
      continue;
    }
    const std::string fill = attr(line, "fill");
    if (line.starts_with("<rect") && fill == "#ffffde") {
      svg.frameTop = num(line, "y");
      svg.frameBottom = svg.frameTop + num(line, "height");
    } else if (line.starts_with("<rect") && num(line, "width") == 6) {
      svg.Markers(fill).push_back({num(line, "x") + 3, num(line, "y") + 3});
    } else if (line.starts_with("<ellipse")) {
      svg.Markers(fill).push_back({num(line, "cx"), num(line, "cy")});
    } else if (line.starts_with("<polygon") && attr(line, "stroke") == fill) {
      std::istringstream points(attr(line, "points"));
      Real lo = 1e9, hi = -1e9, x = 0, y = 0;
      for (char comma; points >> x >> comma >> y;) lo = std::min(lo, y), hi = std::max(hi, y);
      svg.Markers(fill).push_back({x, (lo + hi) / 2});
    }
  }
  return svg;
}

std::string StandardOutput(const std::string& cmd, int& status) {
  std::string out;
  status = -1;
  if (FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    status = pclose(p);
  }
  return out;
}

// A number printed with d decimals agrees with R's when it is R's rounded.
void ExpectPrinted(const std::string& printed, Real r, const std::string& what) {
  const std::size_t point = printed.find('.');
  const int d = point == std::string::npos ? 0 : static_cast<int>(printed.size() - point - 1);
  const Real v = std::strtold(printed.c_str(), nullptr);
  EXPECT_LE(std::fabs(v - r), 0.5L * std::pow(10.0L, -d) + 1e-12L * std::fabs(r))
      << what << ": " << printed << " against R's " << static_cast<double>(r);
}

}  // namespace

// The kinds that take each column of --data as a sample take the numbers a
// column holds, however many: a short row leaves its cells missing, not 0.
// The analysis of variance, box plot, time plot and quantile-quantile plot
// of texts whose rows differ in length agree with R's (read.table with
// fill, each column without its NAs: tests/fixtures/onevar/ragged, made by
// make_refs.R beside them); the kinds that draw column 1 draw what column 1
// alone draws.
TEST(PlotWinrun, EachColumnIsTheSampleItsNumbersMakeAsInR) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plots-ragged-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fixtures = FixturePath("ragged/");
  std::map<std::string, std::map<std::string, std::vector<std::string>>> refs;
  std::vector<std::string> cases;
  {
    std::ifstream in(fixtures + "refs.txt");
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> parts = Split(line);
      const std::vector<std::string> head = Words(parts[0]);
      if (refs.find(head[0]) == refs.end()) cases.push_back(head[0]);
      std::string key = head[1] + (head.size() > 2 ? " " + head[2] : "");
      for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::vector<std::string> w = Words(parts[i]);
        auto& values = refs[head[0]][key + "#" + std::to_string(i)];
        values.insert(values.end(), w.begin(), w.end());
      }
    }
  }
  ASSERT_EQ(cases.size(), 5u);
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    auto& ref = refs[name];
    const std::string data = " --data " + fixtures + name + ".txt";
    int columns = 0;
    while (ref.count("col " + std::to_string(columns + 1) + "#1")) ++columns;
    const auto column = [&](int k) {
      std::vector<Real> v;
      for (const std::string& w : ref["col " + std::to_string(k) + "#1"]) v.push_back(ReadReal(w));
      return v;
    };
    int status = 0;

    // The analysis of variance: each group's size, mean and standard
    // deviation, the pooled one, F and P.
    const std::string report = StandardOutput(winrun + "anova" + data, status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(StandardOutput(winrun + "anovaintervals" + data, status), report);
    std::istringstream lines(report);
    int groups = 0;
    for (std::string line; std::getline(lines, line);) {
      const std::vector<std::string> w = Words(line);
      if (w.size() >= 4 && w[0] == "x" + std::to_string(groups + 1)) {
        const std::size_t g = static_cast<std::size_t>(groups++);
        EXPECT_EQ(w[1], ref["anova#1"].at(g)) << line;
        ExpectPrinted(w[2], ReadReal(ref["anova#2"].at(g)), line);
        ExpectPrinted(w[3], ReadReal(ref["anova#3"].at(g)), line);
      } else if (w.size() == 6 && w[0] == "factor") {
        ExpectPrinted(w[4], ReadReal(ref["anova#4"].at(1)), "F");
        ExpectPrinted(w[5], ReadReal(ref["anova#4"].at(2)), "P");
      } else if (line.starts_with("std dev [pooled] = ")) {
        ExpectPrinted(w.back(), ReadReal(ref["anova#4"].at(0)), line);
      }
    }
    EXPECT_EQ(groups, columns) << report;

    // The box plot: min, median, max and the quartiles of each column.
    const std::string svg = (dir / "p.svg").string();
    RunCommand(winrun + "boxplot" + data + " --export-svg " + svg, status);
    EXPECT_EQ(status, 0);
    SvgPicture boxes = ReadSvg(svg);
    std::erase_if(boxes.texts,
                  [](const std::string& t) { return t.find('%') != std::string::npos; });
    ASSERT_EQ(boxes.texts.size(), static_cast<std::size_t>(5 * columns));
    for (int k = 1; k <= columns; ++k)
      for (int i = 0; i < 5; ++i)
        ExpectPrinted(
            boxes.texts[static_cast<std::size_t>(5 * (k - 1) + i)],
            ReadReal(ref["box " + std::to_string(k) + "#1"].at(static_cast<std::size_t>(i))),
            "box " + std::to_string(k));

    // The time plot: one marker per number of each column (the legend's
    // below the plot area), at its value.
    RunCommand(winrun + "timeplot" + data + " --export-svg " + svg, status);
    EXPECT_EQ(status, 0);
    const SvgPicture time = ReadSvg(svg);
    ASSERT_EQ(time.markers.size(), static_cast<std::size_t>(columns));
    // Each value at its pixel height: one straight line through all of them.
    std::vector<std::pair<Real, Real>> heights;  // value, pixel y
    for (int k = 1; k <= columns; ++k) {
      std::vector<Point2> inside;
      for (const Point2& p : time.markers[static_cast<std::size_t>(k - 1)].second)
        if (p.y < time.frameBottom) inside.push_back(p);
      const std::vector<Real> values = column(k);
      ASSERT_EQ(inside.size(), values.size()) << "series " << k;
      for (std::size_t i = 0; i < values.size(); ++i) heights.push_back({values[i], inside[i].y});
    }
    Real mv = 0, my = 0, svv = 0, svy = 0;
    for (const auto& [v, y] : heights) mv += v, my += y;
    mv /= heights.size(), my /= heights.size();
    for (const auto& [v, y] : heights) svv += (v - mv) * (v - mv), svy += (v - mv) * (y - my);
    const Real slope = svy / svv;
    EXPECT_LT(slope, 0);
    for (const auto& [v, y] : heights)
      EXPECT_LE(std::fabs(my + slope * (v - mv) - y), 1) << "the marker of " << (double)v;

    // The quantile-quantile plot: column 2's quantiles against column 1's,
    // their correlation.
    RunCommand(winrun + "qqplot" + data + " --cmd 563 --export-svg " + svg, status);
    EXPECT_EQ(status, 0);
    const SvgPicture qq = ReadSvg(svg);
    ASSERT_FALSE(qq.texts.empty());
    ASSERT_NE(qq.texts[0].find(" = "), std::string::npos) << qq.texts[0];
    ExpectPrinted(qq.texts[0].substr(qq.texts[0].find(" = ") + 3), ReadReal(ref["qq#1"].at(1)),
                  "r");

    // Column 1 holds a number of every row: the histogram, the pie chart
    // and the normal plot draw it as they draw it alone.
    const std::string first = (dir / "first.txt").string();
    {
      std::ofstream out(first);
      for (const Real v : column(1)) out << FormatSci(v, 18, false) << "\n";
    }
    for (const char* kind : {"histogram", "piechart", "normalplot"}) {
      const std::string other = (dir / "q.svg").string();
      RunCommand(winrun + kind + data + " --export-svg " + svg, status);
      EXPECT_EQ(status, 0) << kind;
      RunCommand(winrun + kind + " --data " + first + " --export-svg " + other, status);
      EXPECT_EQ(status, 0) << kind;
      std::ifstream a(svg), b(other);
      const std::string sa((std::istreambuf_iterator<char>(a)), {});
      const std::string sb((std::istreambuf_iterator<char>(b)), {});
      EXPECT_EQ(sa, sb) << kind;
      EXPECT_NE(sa.find("<svg"), std::string::npos) << kind;
    }
  }
  std::filesystem::remove_all(dir);
}

// --- Exports -----------------------------------------------------------------

namespace {

// Keeps what the drawing sends to an export file.
struct CountingSink : ExportSink {
  void SvgLine(Point2, Point2, const PenSpec&, int) override { ++lines; }
  void SvgPolygon(std::span<const ui::Point>, bool, ColorRef, int, ColorRef) override {
    ++polygons;
  }
  void SvgText(ui::Point, std::string_view t, ColorRef, int, int, int, const ColorRef*) override {
    texts.emplace_back(t);
  }
  void EpsLine(Point2, Point2, const PenSpec&, int) override { ++lines; }
  void EpsPolygon(std::span<const Point2>, bool, ColorRef, int, ColorRef) override { ++polygons; }
  void SvgRectangle(const ui::Rect&, bool, ColorRef, int, ColorRef) override { ++polygons; }
  void EpsRectangle(const ui::Rect&, bool, ColorRef, int, ColorRef) override { ++polygons; }
  void EpsText(ui::Point, std::string_view t, ColorRef, int, int, int, const ColorRef*) override {
    texts.emplace_back(t);
  }
  void SvgMarker(ui::Point, int, int, ColorRef) override { ++markers; }
  void EpsMarker(Point2, int, int, ColorRef) override { ++markers; }
  int lines = 0;
  int polygons = 0;
  int markers = 0;
  std::vector<std::string> texts;
};

// The page of each format through the window's export operation: what it
// sends to the sink, and that it draws nothing on the device.
template <class T>
CountingSink Export(T* w, bool svg) {
  CountingSink sink;
  w->exportSink = &sink;
  (svg ? w->svgExport : w->epsExport) = true;
  RecordingDC dc;
  EXPECT_TRUE(svg ? w->DrawSvgPage(dc, 0) : w->DrawEpsPage(dc, 0));
  w->svgExport = w->epsExport = false;
  w->exportSink = nullptr;
  // The base's plot frame draws on the device as well; nothing else does.
  EXPECT_LE(dc.shapes.size(), 1u);
  EXPECT_TRUE(dc.segments.empty() && dc.texts.empty());
  return sink;
}

}  // namespace

TEST(PlotExportSink, PagesGoToTheSinkOnly) {
  for (bool svg : {true, false}) {
    SCOPED_TRACE(svg ? "svg" : "eps");
    Win<THisWin> h;
    h->SetHistogram(Bars({2, 0, 5}));
    h->TopLabels = 2;
    h->PolygonOverlay = true;
    RecordingDC screen;
    h->DrawPicture(screen);
    CountingSink hs = Export(h.w, svg);
    EXPECT_GE(hs.polygons, 3);  // the frame and three bars
    EXPECT_EQ(hs.markers, 5);   // the polygon's five vertices
    EXPECT_GE(hs.lines, 4);
    EXPECT_TRUE(Has(hs.texts, "5"));

    Win<TBoxWin> b;
    const BoxRecord box{1, 2, 3, 4, 9, 0.5L, 1, 5};
    const std::vector<Real> out{9};
    b->SetBoxes(std::span(&box, 1), std::span(&out, 1));
    b->DrawPicture(screen);
    CountingSink bs = Export(b.w, svg);
    EXPECT_EQ(bs.polygons, 1);  // the box
    EXPECT_EQ(bs.markers, 1);   // and the outlier
    EXPECT_TRUE(Has(bs.texts, "3.0000"));

    Win<TTimWin> t;
    const std::vector<Real> values{1, 4, 2};
    t->SetSeries({{"x", values}});
    t->connect = true;
    t->DrawPicture(screen);
    CountingSink ts = Export(t.w, svg);
    EXPECT_GE(ts.markers, 3 + 1);  // the points and the legend's
    EXPECT_GE(ts.lines, 2);
    EXPECT_TRUE(Has(ts.texts, "x"));

    Win<TPieWin> p;
    p->SetCounts({1, 3}, 4);
    p->DrawPicture(screen);
    CountingSink ps = Export(p.w, svg);
    EXPECT_EQ(ps.polygons, 2);
    EXPECT_EQ(ps.texts, (std::vector<std::string>{"25.0%", "75.0%"}));
  }
}

// Every help topic the plot windows' Help menus name has its text.
TEST(PlotWindows, HelpTopicsExist) {
  Win<THistWindow> h;
  Win<TBoxWin> b;
  Win<TTimWin> t;
  Win<TPieWin> p;
  for (TBasWin* w : std::initializer_list<TBasWin*>{h.w, b.w, t.w, p.w})
    for (std::size_t i : {0, 2, 3, 4, 5}) {
      if (w->helpNames[i].empty()) continue;
      std::string text;
      EXPECT_EQ(w->LoadHelpText(w->helpNames[i].c_str(), text, kHelpBufferChars), 0)
          << w->helpNames[i];
      EXPECT_GT(text.size(), 200u) << w->helpNames[i];
    }
}

namespace {

// Every plot window's File menu reaches each export a student uses: EPS, SVG,
// metafile (file and clipboard) and BMP; PiCTeX is listed but greyed, as in
// every data and graph window. A command missing from the menu counts as
// enabled to its enabler, so the menu itself must hold each item.
template <class T>
void ExportsReachable() {
  Win<T> w;
  for (int id : {85, 87, 370, 374, 311, 371, 70})
    EXPECT_TRUE(w->HasMenuItem(id)) << typeid(T).name() << " " << id;
  for (int id : {85, 87, 370, 374, 311, 371})
    EXPECT_TRUE(w->IsMenuItemEnabled(id)) << typeid(T).name() << " " << id;
  EXPECT_FALSE(w->IsMenuItemEnabled(70)) << typeid(T).name();
}

TEST(PlotMenus, EveryExportIsReachable) {
  ExportsReachable<THistWindow>();
  ExportsReachable<TBoxWin>();
  ExportsReachable<TTimWin>();
  ExportsReachable<TPieWin>();
}

}  // namespace
