// The darts, pennies and needles windows: their runs are the core's at the
// window's seed, their success rates fit the exact probabilities through
// the window's own path, a resize draws the same throws, refused
// parameters and endless waits change nothing.
#include "simulation/throwwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/typing_hooks.h"
#include "core/mathconst.h"
#include "framework/dialogs.h"
#include "framework/textwin.h"
#include "graphics/recording_dc.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/testing.h"
#include "simcore/exact_fit.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace throwwin_test {

namespace {

template <typename W, typename... A>
W* Open(A... args) {
  auto* w = new W(nullptr, "throw", args...);
  w->SetAutoDelete(false);
  w->readFlag = w->writeFlag = false;
  w->Create();
  w->Show();
  ui::ProcessPendingEvents();
  // Runs in tests are not animated (the animation waits between throws).
  EXPECT_TRUE(w->Animate);
  w->DispatchCommand(kCmSimAnimate);
  return w;
}

void CloseByBox(TThrowWin* w) {
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

// Answers the parameter dialog with its two fields.
void Answer(const std::string& first, const std::string& second) {
  ui::Dialog::SetModalHook([first, second](ui::Dialog& d) {
    d.SetItemText(211, first);
    d.SetItemText(212, second);
    d.ClickButton(1);
  });
}

std::unique_ptr<TThrowWin> Make(int kind) {
  switch (kind) {
    case 0:
      return std::unique_ptr<TThrowWin>(Open<TDartWin>());
    case 1:
      return std::unique_ptr<TThrowWin>(Open<TPennyWin>());
    default:
      return std::unique_ptr<TThrowWin>(Open<TNeedleWin>(kind == 2 ? 1 : 2));
  }
}

// Many runs `n` trials at `seed` through the window's commands.
void ManyAt(TThrowWin& w, TypingHooks& hooks, int seed, int n) {
  hooks.Type(std::to_string(n));
  w.DispatchCommand(kCmSimNumber);
  w.seeds.next = seed;
  w.DispatchCommand(kCmSimMany);
}

}  // namespace

// One and Many of each window are the core's runs at the same seed; the
// caption and the summary row say what the core counted.
TEST(ThrowWindows, OneAndManyRunTheCoreAtTheSeed) {
  TypingHooks hooks;
  const char* names[] = {"darts", "pennies", "needles", "needles"};
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<TThrowWin> w = Make(kind);
    simcore::ThrowGame core(w->game.kind, w->game.rules);
    core.trialMode = w->game.trialMode;
    // Darts start Simple with a run of a thousand darts shown; the others
    // wait for a success.
    EXPECT_EQ(w->game.trialMode, kind == 0 ? simcore::kSimple : simcore::kWaitUntil);
    EXPECT_EQ(w->game.summaryRows.size(), kind == 0 ? 1u : 0u);
    EXPECT_EQ(w->game.throws.size(), kind == 0 ? 1000u : 0u);
    w->game.ClearSummaryRows();
    w->seeds.next = 4711;
    w->DispatchCommand(kCmSimOne);
    ASSERT_EQ(simfit::RunAt(core, 4711, 1), 0);
    EXPECT_EQ(w->game.LastOutcome(), core.LastOutcome());
    EXPECT_EQ(w->game.throws.size(), core.throws.size());
    const std::string one = std::to_string(core.LastOutcome());
    EXPECT_EQ(w->ResultCaption.substr(0, std::string(names[kind]).size() + 2),
              std::string(names[kind]) + " [");
    EXPECT_NE(w->ResultCaption.find("] : " + one + " = "), std::string::npos) << w->ResultCaption;
    ManyAt(*w, hooks, 99, 500);
    ASSERT_EQ(simfit::RunAt(core, 99, 500), 0);
    EXPECT_EQ(w->game.histogram.sum, core.histogram.sum);
    ASSERT_EQ(w->game.summaryRows.size(), 1u);
    EXPECT_EQ(w->game.summaryRows.front().cells[0], core.summaryRows.front().cells[0]);
    EXPECT_NE(w->ResultCaption.find(" = average ["), std::string::npos) << w->ResultCaption;
    EXPECT_TRUE(hooks.messages.empty());
    CloseByBox(w.release());
  }
}

TEST(ThrowWindows, CaptionsAndStatisticNamesFollowTheMode) {
  TypingHooks hooks;
  auto* d = Open<TDartWin>();
  d->seeds.next = 1;
  d->DispatchCommand(kCmSimOne);
  EXPECT_EQ(d->ResultCaption.substr(0, 25), "darts [3.0000 , 1.0000] :");
  d->DispatchCommand(kCmThrowNormal);
  EXPECT_TRUE(d->game.normal);
  // The old throws and their result are not shown in the new mode.
  EXPECT_TRUE(d->game.throws.empty());
  EXPECT_TRUE(d->ResultCaption.empty());
  d->DispatchCommand(kCmSimOne);
  EXPECT_EQ(d->ResultCaption.substr(0, 25), "darts [1.0000 , 0.2000] :");
  EXPECT_EQ(d->ColumnTitles()[5], "std dev");
  d->DispatchCommand(kCmSimTrialFirst + 1);
  hooks.Type("3");
  d->DispatchCommand(kCmSimHowManyTimes);
  EXPECT_EQ(d->StatName(), "wait [success X 3]");
  d->DispatchCommand(kCmSimOne);
  EXPECT_NE(d->ResultCaption.find(" = wait [success X 3]"), std::string::npos) << d->ResultCaption;
  CloseByBox(d);
  auto* n = Open<TNeedleWin>(2);
  EXPECT_EQ(n->ColumnTitles()[4], "length");
  EXPECT_EQ(n->ColumnTitles()[5], "space");
  n->seeds.next = 1;
  n->DispatchCommand(kCmSimOne);
  EXPECT_EQ(n->ResultCaption.substr(0, 27), "needles [2.0000 , 1.0000] :");
  CloseByBox(n);
}

// The rates of success, run by the windows' Many in Simple mode, fit the
// closed forms (chi-square at level 0.001; 40000 throws give each rate a
// standard error of at most 0.0025, so a wrong rule, 0.05 off, fails).
TEST(ThrowWindows, SuccessRatesThroughTheWindowsFitTheirExactProbabilities) {
  TypingHooks hooks;
  const double pi = static_cast<double>(Pi);
  struct Case {
    int kind;
    const char* first;
    const char* second;
    double p;
    const char* what;
  };
  const Case cases[] = {
      {0, "1", "3", pi / 9, "darts pi r^2 / s^2"},
      {1, "1", "3", 1.0 / 9, "pennies (1 - 2r/s)^2"},
      {1, "0.25", "2", 0.5625, "pennies (1 - 2r/s)^2"},
      {2, "1", "2", 1 / pi, "Buffon 2l/(pi d)"},
      {2, "0.6", "1", 1.2 / pi, "Buffon 2l/(pi d)"},
      {3, "1", "2", 7 / (4 * pi), "grid (4ld - l^2)/(pi d^2)"},
  };
  int seed = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TThrowWin> w = Make(c.kind);
    Answer(c.first, c.second);
    w->DispatchCommand(kCmEditParameters);
    w->DispatchCommand(kCmSimTrialFirst);
    ManyAt(*w, hooks, ++seed, 40000);
    EXPECT_TRUE(hooks.messages.empty());
    simfit::ExpectFits(w->game, {{1, c.p}, {0, 1 - c.p}}, c.what);
    CloseByBox(w.release());
  }
  // Normal darts aimed at the centre: 1 - exp(-r^2 / (2 sd^2)).
  auto* d = Open<TDartWin>();
  d->DispatchCommand(kCmThrowNormal);
  Answer("1", "0.8");
  d->DispatchCommand(kCmEditParameters);
  ManyAt(*d, hooks, 7, 20000);
  const double p = 1 - std::exp(-1 / (2 * 0.64));
  simfit::ExpectFits(d->game, {{1, p}, {0, 1 - p}}, "normal darts");
  CloseByBox(d);
}

// The throws of a trial are kept in the floor's units: a resize shows the
// same throws, each penny at its own place inside a square of the new grid
// and drawn there.
TEST(ThrowWindows, AResizeDrawsTheSameThrowsOnTheNewGrid) {
  TypingHooks hooks;
  auto* w = Open<TPennyWin>();
  Answer("0.3", "3");  // most throws succeed
  w->DispatchCommand(kCmEditParameters);
  hooks.Type("20");
  w->DispatchCommand(kCmSimHowManyTimes);
  w->MoveWindow(10, 10, 300, 300);
  ui::ProcessPendingEvents();
  w->seeds.next = 5;
  w->DispatchCommand(kCmSimOne);
  ui::ProcessPendingEvents();
  const std::vector<simcore::Throw> before = w->game.throws;
  const int linesBefore = w->LinesX;
  ASSERT_GE(before.size(), 20u);
  for (int width : {640, 300}) {
    w->MoveWindow(10, 10, width, 300);
    ui::ProcessPendingEvents();
    w->RepaintPicture();
    ui::ProcessPendingEvents();
    if (width == 640) {
      EXPECT_GT(w->LinesX, linesBefore);
    }
    ASSERT_EQ(w->game.throws.size(), before.size());
    const ui::Bitmap* picture = w->LayerBitmap(0);
    ASSERT_NE(picture, nullptr);
    int drawn = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      const simcore::Throw& t = w->game.throws[i];
      EXPECT_EQ(t.x, before[i].x);
      EXPECT_EQ(t.y, before[i].y);
      Real x = 0, y = 0;
      w->game.PlaceOnGrid(t, w->LinesX, w->LinesY, x, y);
      EXPECT_LE(std::fabs(x), w->LinesX * w->game.halfSide);
      const ui::Point p = w->ToPixel(x, y);
      const ColorRef expected = w->RoleFill(t.success ? 6 : 7);
      const ui::Color c = picture->GetPixel(p.x, p.y);
      if (ui::PlainColor(c) == ui::PlainColor(expected)) ++drawn;
    }
    // Coins may overlap one another; nearly all show their own colour.
    EXPECT_GE(drawn, static_cast<int>(before.size()) * 3 / 4) << width;
  }
  CloseByBox(w);
}

TEST(ThrowWindows, RefusedParametersAndEndlessWaitsChangeNothing) {
  TypingHooks hooks;
  struct Case {
    int kind;
    const char* first;
    const char* second;
    const char* message;
  };
  const Case cases[] = {
      {0, "1", "1.9", "inconsistent data"}, {0, "0", "3", "positive value?"},
      {0, "1", "1e-14", "positive value?"}, {1, "1", "1.5", "inconsistent data"},
      {2, "-1", "2", "positive value?"},    {3, "1", "(", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.first + " " + c.second);
    std::unique_ptr<TThrowWin> w = Make(c.kind);
    const Real r = w->game.radius, h = w->game.halfSide;
    hooks.messages.clear();
    Answer(c.first, c.second);
    w->DispatchCommand(kCmEditParameters);
    ASSERT_EQ(hooks.messages.size(), 1u);
    if (c.message) {
      EXPECT_EQ(hooks.messages[0], c.message);
    }
    EXPECT_EQ(w->game.radius, r);
    EXPECT_EQ(w->game.halfSide, h);
    CloseByBox(w.release());
  }
  // A needle longer than the spacing is allowed; darts in normal mode take
  // a target wider than the square.
  auto* n = Open<TNeedleWin>(1);
  hooks.messages.clear();
  Answer("3", "1");
  n->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(n->game.radius, 1.5L);
  CloseByBox(n);
  // Waits that can never end are refused before they start: a coin as wide
  // as its square never lies inside one; a grid is always crossed by a
  // needle sqrt(2) spacings long, so a wait for a miss never ends.
  auto* p = Open<TPennyWin>();
  Answer("1", "2");
  p->DispatchCommand(kCmEditParameters);
  hooks.messages.clear();
  p->DispatchCommand(kCmSimOne);
  p->DispatchCommand(kCmSimMany);
  EXPECT_EQ(hooks.messages, (std::vector<std::string>{"nothing to do", "nothing to do"}));
  EXPECT_TRUE(p->game.summaryRows.empty());
  EXPECT_TRUE(p->game.throws.empty());
  CloseByBox(p);
  auto* g = Open<TNeedleWin>(2);
  Answer("3", "2");
  g->DispatchCommand(kCmEditParameters);
  hooks.messages.clear();
  hooks.Type("0");
  g->DispatchCommand(kCmSimValueAwaited);
  g->DispatchCommand(kCmSimOne);
  EXPECT_EQ(hooks.messages, (std::vector<std::string>{"nothing to do"}));
  // Waiting for a crossing still runs.
  hooks.messages.clear();
  hooks.Type("1");
  g->DispatchCommand(kCmSimValueAwaited);
  g->DispatchCommand(kCmSimOne);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(g->game.LastOutcome(), 1);
  CloseByBox(g);
  // An offset centre outside the window is refused.
  auto* d = Open<TDartWin>();
  d->DispatchCommand(kCmThrowNormal);
  hooks.messages.clear();
  Answer("10", "0");
  d->DispatchCommand(kCmThrowOffsetCenter);
  EXPECT_EQ(hooks.messages, (std::vector<std::string>{"out of bounds"}));
  EXPECT_EQ(d->game.aimX, 0);
  Answer("0.5", "-1/4");
  d->DispatchCommand(kCmThrowOffsetCenter);
  EXPECT_EQ(d->game.aimX, 0.5L);
  EXPECT_EQ(d->game.aimY, -0.25L);
  CloseByBox(d);
}

// The grid leaves at least 0.3 squares' half-sides between its outer line
// and the window's edge when one of its six sizes can; the counts are odd.
TEST(ThrowWindows, GridLayoutKeepsOddCountsAndAMargin) {
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{
           {300, 300}, {640, 300}, {300, 640}, {1000, 37}, {12, 12}, {4000, 300}}) {
    int lx = 0, ly = 0;
    ThrowView v;
    LayoutThrowGrid(1.5L, width, height, lx, ly, v);
    EXPECT_EQ(lx % 2, 1) << width << "x" << height;
    EXPECT_EQ(ly % 2, 1) << width << "x" << height;
    EXPECT_LE(lx * 1.5L, v.halfWidth);
    EXPECT_LE(ly * 1.5L, v.halfHeight);
  }
  int lx = 0, ly = 0;
  ThrowView v;
  LayoutThrowGrid(1, 300, 300, lx, ly, v);
  EXPECT_EQ(lx, 5);  // 5.8 half-sides: the line at 5 is 0.8 from the edge
  EXPECT_EQ(ly, 5);
}

// A result window closed with its close box is hidden or gone: the
// simulation runs on, shows it again and closes by its own box.
TEST(ThrowWindows, ResultWindowsClosedByTheirBoxesAreForgotten) {
  TypingHooks hooks;
  auto* w = Open<TNeedleWin>(1);
  w->DispatchCommand(kCmSimMany);
  w->DispatchCommand(kCmSimStatistics);
  w->DispatchCommand(kCmSimDataSummary);
  ASSERT_NE(w->StatWindow, nullptr);
  ASSERT_NE(w->DataTextWindow, nullptr);
  // The statistics window asks whether to save its table: no.
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(kIdNoButton); });
  ui::SimulateCloseBox(w->StatWindow);
  ui::SimulateCloseBox(w->DataTextWindow);
  ui::ProcessPendingEvents();
  ui::Dialog::SetModalHook({});
  w->DispatchCommand(kCmSimMany);
  // The statistics window hides by its close box, as by File > Close.
  EXPECT_TRUE(!w->StatWindow || !w->StatWindow->IsVisible());
  // The data text window only hides; it shows the new summary.
  w->DispatchCommand(kCmSimDataSummary);
  ASSERT_NE(w->DataTextWindow, nullptr);
  EXPECT_TRUE(w->DataTextWindow->IsVisible());
  w->DispatchCommand(kCmSimStatistics);
  ASSERT_NE(w->StatWindow, nullptr);
  EXPECT_TRUE(w->StatWindow->IsVisible());
  CloseByBox(w);
}

// The sizes are kept in the settings file (block B of reals: half the side,
// then the radius); stored sizes the dialog would refuse keep the defaults.
TEST(ThrowWindows, SizesAreKeptInTheSettingsAndCheckedWhenRead) {
  TypingHooks hooks;
  auto* a = Open<TPennyWin>();
  Answer("0.5", "2");
  a->DispatchCommand(kCmEditParameters);
  a->StoreSettings();
  const SettingsBlocks stored = a->blocks;
  EXPECT_EQ(stored.standard.reals[1][0], 1);
  EXPECT_EQ(stored.standard.reals[1][1], 0.5L);
  CloseByBox(a);
  struct Case {
    Real half, radius;
    Real wantHalf, wantRadius;
  };
  const Case cases[] = {{1, 0.5L, 1, 0.5L},
                        {0, 0, 1.5L, 1},
                        {1, 5, 1.5L, 1},
                        {-1, 0.2L, 1.5L, 1},
                        {1e-20L, 1e-21L, 1.5L, 1}};
  for (const Case& c : cases) {
    auto* b = Open<TPennyWin>();
    b->blocks.standard.reals[1][0] = c.half;
    b->blocks.standard.reals[1][1] = c.radius;
    b->LoadSettings();
    EXPECT_EQ(b->game.halfSide, c.wantHalf) << static_cast<double>(c.half);
    EXPECT_EQ(b->game.radius, c.wantRadius) << static_cast<double>(c.radius);
    CloseByBox(b);
  }
  EXPECT_TRUE(hooks.messages.empty());
}

// After a run of many trials the statistics hint stands in a band of its
// own above the floor: no rule and no line of the squares crosses its box,
// and it lies inside the drawing, wide or tall.
TEST(ThrowWindows, TheStatisticsHintLiesClearOfTheRules) {
  TypingHooks hooks;
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    auto w = Make(kind);
    ManyAt(*w, hooks, 3, 50);
    for (const auto& [width, height] : {std::pair{360, 270}, {300, 420}}) {
      w->MoveWindow(10, 10, width, height);
      ui::ProcessPendingEvents();
      RecordingDC dc;
      dc.realFonts = true;
      w->DrawPicture(dc);
      const std::string hint = w->Str(199);
      const auto found = std::find_if(dc.texts.begin(), dc.texts.end(),
                                      [&](const RecordingDC::Text& t) { return t.text == hint; });
      ASSERT_NE(found, dc.texts.end());
      const ui::Rect box = RecordingDC::Box(*found);
      EXPECT_GE(box.left, 0);
      EXPECT_GE(box.top, 0);
      EXPECT_LE(box.bottom, w->drawHeight);
      int rules = 0;
      for (const RecordingDC::Segment& s : dc.segments) {
        ++rules;
        const bool apart = std::max(s.a.x, s.b.x) < box.left ||
                           std::min(s.a.x, s.b.x) >= box.right ||
                           std::max(s.a.y, s.b.y) < box.top || std::min(s.a.y, s.b.y) >= box.bottom;
        EXPECT_TRUE(apart) << s.a.x << "," << s.a.y << " " << s.b.x << "," << s.b.y;
      }
      EXPECT_GT(rules, 2);
    }
    CloseByBox(w.release());
  }
}

}  // namespace throwwin_test
