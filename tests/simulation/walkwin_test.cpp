#include "simulation/walkwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/typing_hooks.h"
#include "core/colorref.h"
#include "core/random.h"
#include "framework/dialogs.h"
#include "graphics/tgridwin.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/testing.h"
#include "simcore/exact_fit.h"
#include "graphics/recording_dc.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace walkwin_test {

namespace {

TWalkWin* OpenWalk(bool read = false, bool write = false) {
  auto* w = new TWalkWin(nullptr, "walk");
  w->SetAutoDelete(false);
  w->readFlag = read;
  w->writeFlag = write;
  w->Create();
  w->Show();
  ui::ProcessPendingEvents();
  return w;
}

// Answers the parameter dialog: p and the length.
void Answer(const std::string& p, const std::string& n) {
  ui::Dialog::SetModalHook([p, n](ui::Dialog& d) {
    d.SetItemText(211, p);
    d.SetItemText(212, n);
    d.ClickButton(1);
  });
}

void Many(TWalkWin* w, std::uint32_t seed, long long trials) {
  w->game.manyCount = trials;
  w->seeds.next = seed;
  w->DispatchCommand(kCmSimMany);
}

// The walk's segments in an SVG export of the window: the walk is drawn
// in palette entry 4, which nothing else of the picture uses.
int ExportedSegments(TWalkWin* w, TypingHooks& hooks, const std::string& name) {
  w->colorRoles[1] = 4;
  const std::string stroke = "stroke=\"" + ColorToHex(w->PaletteColor(4)) + "\"";
  const std::string svg = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove(svg);
  hooks.fileAnswer = svg;
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(1); });
  w->DispatchCommand(kCmExportSvg);
  std::ifstream in(svg);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  EXPECT_FALSE(s.empty());
  int count = 0;
  for (std::size_t at = s.find("<line"); at != std::string::npos; at = s.find("<line", at + 1))
    if (s.substr(at, s.find('>', at) - at).find(stroke) != std::string::npos) ++count;
  std::filesystem::remove(svg);
  return count;
}

}  // namespace

// One walk and many walks at a seed are the core's at that seed; a single
// walk sets the view that fits it, the caption names the statistic.
TEST(WalkWindow, OneAndManyRunTheCoreAtTheSeed) {
  TypingHooks hooks;
  auto* w = OpenWalk();
  ASSERT_TRUE(w->WalkShown);  // the window opens on a walk
  w->seeds.next = 4711;
  w->DispatchCommand(kCmSimOne);
  simcore::WalkGame core;
  ASSERT_EQ(simfit::RunAt(core, 4711, 1), 0);
  for (int i = 0; i <= 100; ++i)
    ASSERT_EQ(w->game.positions[static_cast<std::size_t>(i)],
              core.positions[static_cast<std::size_t>(i)])
        << i;
  EXPECT_EQ(w->ResultCaption,
            "walk [100 , 0.500] : " + std::to_string(core.positions[100]) + " = final");
  EXPECT_DOUBLE_EQ(static_cast<double>(w->worldWindow.xmin), -5);
  EXPECT_DOUBLE_EQ(static_cast<double>(w->worldWindow.xmax), 103);
  EXPECT_DOUBLE_EQ(static_cast<double>(w->tickInterval.x), 10);
  const double r = core.walkMax - core.walkMin;
  // The top keeps its margin; the bottom leaves a band for the x labels.
  EXPECT_NEAR(static_cast<double>(w->worldWindow.ymax), core.walkMax + 0.04 * r, 1e-9);
  EXPECT_LT(static_cast<double>(w->worldWindow.ymin), core.walkMin - 0.04 * r);
  // Copy it puts the positions on the clipboard.
  w->DispatchCommand(kCmSimCopyIt);
  w->seeds.next = 4711;
  w->DispatchCommand(kCmSimOne);
  EXPECT_EQ(ui::GetClipboardText().value_or(""), core.Transcript());
  w->DispatchCommand(kCmSimCopyIt);
  for (int stat : {0, 1, 4}) {
    w->DispatchCommand(kCmSimStatFirst + stat);
    Many(w, 99, 500);
    EXPECT_FALSE(w->WalkShown);
    simcore::WalkGame many;
    many.statIndex = stat;
    many.SetStatRange();
    ASSERT_EQ(simfit::RunAt(many, 99, 500), 0);
    EXPECT_EQ(w->game.histogram.sum, many.histogram.sum) << stat;
    EXPECT_EQ(w->game.histogram.counts, many.histogram.counts) << stat;
    ASSERT_FALSE(w->game.summaryRows.empty());
    const simcore::SummaryRow& row = w->game.summaryRows.front();
    EXPECT_EQ(row.cells[4], 100);
    EXPECT_EQ(row.cells[5], 0.5L);
  }
  EXPECT_NE(w->ResultCaption.find(" = average [returns]"), std::string::npos) << w->ResultCaption;
  // The statistics window lists the returns of the run.
  w->DispatchCommand(kCmSimStatistics);
  ASSERT_NE(w->StatWindow, nullptr);
  EXPECT_EQ(w->StatWindowText.substr(0, 2), "0 ");
  EXPECT_TRUE(hooks.messages.empty());
  // The statistics window's close box hides it (no question): the owner
  // still holds it, shows it again and closes it with itself.
  ui::SimulateCloseBox(w->StatWindow);
  ui::ProcessPendingEvents();
  EXPECT_TRUE(hooks.messages.empty());
  ASSERT_TRUE(w->StatWindow->IsCreated());
  EXPECT_FALSE(w->StatWindow->IsVisible());
  w->DispatchCommand(kCmSimStatistics);
  EXPECT_TRUE(w->StatWindow->IsVisible());
  ui::SimulateCloseBox(w->StatWindow);
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

// The returns to 0 of walks of 10 steps made by the window's Many against
// their exact distribution (all 2^10 paths summed).
TEST(WalkWindow, ReturnsFitTheirExactDistribution) {
  TypingHooks hooks;
  auto* w = OpenWalk();
  Answer("0.5", "10");
  w->DispatchCommand(kCmEditParameters);
  w->DispatchCommand(kCmSimStatFirst + 4);
  Many(w, 2026, 20000);
  ASSERT_TRUE(w->Completed);
  std::map<long long, double> exact;
  for (unsigned path = 0; path < 1024; ++path) {
    int at = 0, returns = 0;
    for (int i = 0; i < 10; ++i) {
      at += (path >> i) & 1u ? 1 : -1;
      returns += at == 0;
    }
    exact[returns] += 1.0 / 1024;
  }
  // Four or five returns expect fewer than five walks each: pooled.
  std::erase_if(exact, [](const auto& e) { return e.second * 20000 < 5; });
  simfit::ExpectFits(w->game, exact, "returns of the window's walks");
  // The mean is the sum of P(S_2k = 0) = C(2k, k) / 4^k for k = 1..5.
  EXPECT_NEAR(static_cast<double>(w->Average()), 1.70703125, 0.03);
  w->Destroy();
  delete w;
}

TEST(WalkWindow, RefusedParametersChangeNothing) {
  TypingHooks hooks;
  auto* w = OpenWalk();
  Answer("0.25", "40");
  w->DispatchCommand(kCmEditParameters);
  ASSERT_TRUE(hooks.messages.empty());
  ASSERT_EQ(w->game.walkSteps, 40);
  const std::vector<std::int32_t> walk = w->game.positions;
  const std::string caption = w->ResultCaption;
  struct Case {
    const char* p;
    const char* n;
  };
  for (const Case& c : {Case{"0", "10"}, Case{"1", "10"}, Case{"1e-14", "10"}, Case{"0.5", "0"},
                        Case{"0.5", "-3"}, Case{"0.5", "90001"}, Case{"0.5", "2.5"},
                        Case{"0.5", "x"}, Case{"0.5", "99999999999"}, Case{"(", "10"}}) {
    hooks.messages.clear();
    Answer(c.p, c.n);
    w->DispatchCommand(kCmEditParameters);
    ASSERT_EQ(hooks.messages.size(), 1u) << c.p << " " << c.n;
    if (std::string(c.p) != "(") {
      EXPECT_EQ(hooks.messages[0], "out of bounds") << c.p << c.n;
    }
    EXPECT_EQ(w->game.stepProb, 0.25L);
    EXPECT_EQ(w->game.walkSteps, 40);
    EXPECT_EQ(w->game.positions, walk);
    EXPECT_EQ(w->ResultCaption, caption);
  }
  // Cancel keeps everything as well.
  hooks.messages.clear();
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.SetItemText(212, "7");
    d.ClickButton(2);
  });
  w->DispatchCommand(kCmEditParameters);
  EXPECT_EQ(w->game.walkSteps, 40);
  // The longest walk is taken and drawn whole.
  Answer("0.5", "90000");
  w->DispatchCommand(kCmEditParameters);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(w->game.walkSteps, 90000);
  EXPECT_GE(w->game.positions.size(), 90001u);
  EXPECT_EQ(w->ResultCaption.substr(0, 21), "walk [90000 , 0.500] ");
  w->Destroy();
  delete w;
}

// What the window writes to walk.ini comes back: the length (a long one
// too), p, Copy it, Fit walk and the delay.
TEST(WalkWindow, SettingsWrittenAreReadBack) {
  TypingHooks hooks;
  auto* w = OpenWalk(false, true);
  Answer("0.3", "5000");
  w->DispatchCommand(kCmEditParameters);
  w->DispatchCommand(kCmSimCopyIt);
  w->DispatchCommand(kCmWalkFit);
  hooks.Type("55");
  w->DispatchCommand(kCmSimTimeDelay);
  ASSERT_TRUE(hooks.messages.empty());
  w->Destroy();
  delete w;
  auto* back = OpenWalk(true, false);
  EXPECT_EQ(back->game.walkSteps, 5000);
  EXPECT_EQ(back->game.stepProb, 0.3L);
  EXPECT_TRUE(back->CopyIt);
  EXPECT_FALSE(back->FitWalk);
  EXPECT_EQ(back->millisecondDelay, 55);
  EXPECT_TRUE(back->IsMenuItemChecked(kCmSimCopyIt));
  EXPECT_FALSE(back->IsMenuItemChecked(kCmWalkFit));
  // Without Fit walk the view stays where it was.
  EXPECT_DOUBLE_EQ(static_cast<double>(back->worldWindow.xmax), 100.5);
  back->Destroy();
  delete back;
}

// Dots, zoom and shift redraw the same walk; a view shifted past the end
// draws no segment of it, a view over part of it only that part.
TEST(WalkWindow, ViewsDrawOnlyTheVisibleStepsOfTheSameWalk) {
  TypingHooks hooks;
  auto* w = OpenWalk();
  Answer("0.5", "20");
  w->DispatchCommand(kCmEditParameters);
  const std::vector<std::int32_t> walk = w->game.positions;
  const int whole = ExportedSegments(w, hooks, "walk_whole.svg");
  w->SetView(15, 0, 2.5L, 10, true);  // x from 12.5 to 17.5
  w->RepaintPicture();
  const int part = ExportedSegments(w, hooks, "walk_part.svg");
  w->SetView(60, 0, 5, 10, true);
  w->RepaintPicture();
  const int none = ExportedSegments(w, hooks, "walk_none.svg");
  // Steps 12..18 (clipped at the edges) of the whole walk's 20.
  EXPECT_EQ(whole, 20);
  EXPECT_EQ(part, 6);
  EXPECT_EQ(none, 0);
  w->DispatchCommand(kCmWalkDots);
  EXPECT_TRUE(w->IsMenuItemChecked(kCmWalkDots));
  w->DispatchCommand(kCmZoomOut);
  EXPECT_EQ(w->game.positions, walk);
  w->Destroy();
  delete w;
}

// The tick dialog sets the intervals and frequencies; a value out of its
// range is passed over without a message while the other fields apply, and
// a text that is no number is said and changes nothing.
TEST(WalkWindow, TickDialogPassesOverValuesOutOfRange) {
  TypingHooks hooks;
  auto* w = OpenWalk();
  w->DispatchCommand(kCmGridDialog);
  ASSERT_NE(w->GridDlg, nullptr);
  TWalkGridDlg& d = *w->GridDlg;
  EXPECT_TRUE(d.IsVisible());
  ASSERT_NE(d.GetItem(251), nullptr);
  EXPECT_FALSE(d.GetItem(251)->IsVisible());
  EXPECT_FALSE(d.GetItem(216)->IsVisible());
  EXPECT_TRUE(d.GetItem(215)->IsVisible());
  d.SetItemText(212, "25");
  d.SetItemText(215, "2");
  d.SetItemText(217, "3");
  d.ClickButton(91);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_EQ(w->tickInterval.x, 25);
  EXPECT_EQ(w->tickInterval.y, 2);
  EXPECT_EQ(w->labelFrequency[1], 3);
  const auto length = w->tickLength;
  int freq = 4;
  for (const auto& [id, text] : {std::pair<int, const char*>{212, "0"},
                                 {215, "-1"},
                                 {214, "0"},
                                 {211, "500"},
                                 {211, "0.2"}}) {
    d.Fill();
    d.SetItemText(217, std::to_string(freq).c_str());
    d.SetItemText(id, text);
    d.ClickButton(91);
    EXPECT_TRUE(hooks.messages.empty()) << id << " " << text;
    EXPECT_EQ(w->tickInterval.x, 25) << id;
    EXPECT_EQ(w->tickInterval.y, 2) << id;
    EXPECT_EQ(w->tickLength, length) << id;
    EXPECT_EQ(w->labelFrequency[1], freq) << id << " " << text;
    freq = 7 - freq;  // 4, 3, 4, ...
  }
  freq = 7 - freq;
  for (const char* text : {"((", "2+"}) {
    hooks.messages.clear();
    d.Fill();
    d.SetItemText(217, "9");
    d.SetItemText(212, text);
    d.ClickButton(91);
    EXPECT_EQ(hooks.messages.size(), 1u) << text;
    EXPECT_EQ(w->labelFrequency[1], freq) << text;
  }
  d.ClickButton(2);
  EXPECT_FALSE(d.IsVisible());
  w->DispatchCommand(kCmGridDialog);
  EXPECT_TRUE(w->GridDlg->IsVisible());
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

// The statistics hint after a run of many walks is painted where no axis,
// tick or tick label is: its box (8 pixels a character, 14 high in the
// recording dc) meets no segment and no other text.
TEST(WalkWindow, TheStatisticsHintKeepsOffTheAxesAndTheirLabels) {
  TWalkWin* w = OpenWalk();
  Many(w, 11, 200);
  struct View {
    Real cx, cy, hx, hy;
  };
  for (const View v : {View{50, 0, 50.5L, 15}, View{0, 0, 20, 10}, View{30, 5, 40, 8}}) {
    w->SetView(v.cx, v.cy, v.hx, v.hy, true);
    RecordingDC dc;
    w->DrawPicture(dc);
    const std::string hint = w->Str(199);
    const auto found = std::find_if(dc.texts.begin(), dc.texts.end(),
                                    [&](const RecordingDC::Text& t) { return t.text == hint; });
    ASSERT_NE(found, dc.texts.end());
    const ui::Rect box{found->at.x, found->at.y, found->at.x + 8 * static_cast<int>(hint.size()),
                       found->at.y + 14};
    SCOPED_TRACE(std::to_string(static_cast<double>(v.cx)) + "," +
                 std::to_string(static_cast<double>(v.cy)));
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, w->drawWidth);
    for (const RecordingDC::Segment& s : dc.segments) {
      const bool apart = std::max(s.a.x, s.b.x) < box.left || std::min(s.a.x, s.b.x) > box.right ||
                         std::max(s.a.y, s.b.y) < box.top || std::min(s.a.y, s.b.y) > box.bottom;
      EXPECT_TRUE(apart) << s.a.x << "," << s.a.y << " " << s.b.x << "," << s.b.y;
    }
    for (const RecordingDC::Text& t : dc.texts) {
      if (&t == &*found) continue;
      const ui::Rect r{t.at.x, t.at.y, t.at.x + 8 * static_cast<int>(t.text.size()), t.at.y + 14};
      const bool apart = r.right < box.left || r.left > box.right || r.bottom < box.top ||
                         r.top > box.bottom;
      EXPECT_TRUE(apart) << t.text;
    }
  }
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  delete w;
}

// A fitted walk leaves the tick labels alone: none of its segments (the
// only slanted lines of the picture) enters a label's box.
TEST(WalkWindow, TheFittedWalkRunsClearOfTheTickLabels) {
  TWalkWin* w = OpenWalk();
  ASSERT_TRUE(w->FitWalk);
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    w->seeds.next = seed;
    w->DispatchCommand(kCmSimOne);
    ASSERT_TRUE(w->WalkShown);
    RecordingDC dc;
    w->DrawPicture(dc);
    int slanted = 0;
    for (const RecordingDC::Segment& s : dc.segments) {
      if (s.a.x == s.b.x || s.a.y == s.b.y) continue;
      ++slanted;
      for (const RecordingDC::Text& t : dc.texts) {
        const ui::Rect r{t.at.x, t.at.y, t.at.x + 8 * static_cast<int>(t.text.size()),
                         t.at.y + 14};
        const bool apart = std::max(s.a.x, s.b.x) <= r.left || std::min(s.a.x, s.b.x) >= r.right ||
                           std::max(s.a.y, s.b.y) <= r.top || std::min(s.a.y, s.b.y) >= r.bottom;
        EXPECT_TRUE(apart) << "seed " << seed << ": " << t.text << " at " << t.at.x << ","
                           << t.at.y << " crossed by " << s.a.x << "," << s.a.y << " "
                           << s.b.x << "," << s.b.y;
      }
    }
    EXPECT_GT(slanted, 10);
  }
  ui::SimulateCloseBox(w);
  ui::ProcessPendingEvents();
  delete w;
}

}  // namespace walkwin_test
