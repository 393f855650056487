// The least-squares and correlation demonstrations with the mouse and the
// point dialog: adding, deleting, dragging points and handles, the texts
// they show, and closing.
#include "demos/demowin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/typing_hooks.h"
#include "demos/cintwin.h"
#include "demos/cintwin.h"
#include "platform/app.h"
#include "platform/testing.h"

namespace {

template <typename W>
std::unique_ptr<W> Open(int mode) {
  auto w = std::make_unique<W>(nullptr, "demo", mode);
  w->SetAutoDelete(false);
  w->readFlag = w->writeFlag = false;
  w->Create();
  w->MoveWindow(0, 0, 500, 400);
  w->Show();
  ui::ProcessPendingEvents();
  return w;
}

ui::Point PixelOf(TDemoWin& w, Point2 p) {
  ui::Point px;
  EXPECT_TRUE(w.WorldToPixel(p, px));
  return px;
}

}  // namespace

TEST(PointDemoWindow, RightClicksAddAndDeleteUpToAHundredPoints) {
  TypingHooks hooks;
  auto w = Open<TDemoWin>(0);
  w->EvRButtonDown(0, PixelOf(*w, {1, 1}));
  w->EvRButtonDown(0, PixelOf(*w, {-2, 3}));
  ASSERT_EQ(w->PointCount, 2);
  EXPECT_NEAR(static_cast<double>(w->Points[2].x), -2, 0.05);
  // A click on a point deletes it; the later points move down.
  w->EvRButtonDown(0, PixelOf(*w, w->Points[1]));
  ASSERT_EQ(w->PointCount, 1);
  EXPECT_NEAR(static_cast<double>(w->Points[1].x), -2, 0.05);
  std::vector<Point2> many(150);
  for (int i = 0; i < 150; ++i) many[static_cast<std::size_t>(i)] = {i * 0.01L, i * 0.02L};
  w->LoadPoints(150, many.data());
  EXPECT_EQ(w->PointCount, 100);
  w->EvRButtonDown(0, PixelOf(*w, {4, -2}));
  EXPECT_EQ(w->PointCount, 100);
  ASSERT_EQ(hooks.messages.size(), 1u);
  EXPECT_EQ(hooks.messages[0], "no more room");
}

TEST(PointDemoWindow, CoordinateEditTypesOrDeletesAPoint) {
  TypingHooks hooks;
  auto w = Open<TDemoWin>(0);
  w->DispatchCommand(kCmCoordinateEdit);
  EXPECT_TRUE(w->CoordinateEdit);
  // Delete in the dialog of a new point adds nothing.
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(kIdPointDelete); });
  w->EvRButtonDown(0, PixelOf(*w, {1, 1}));
  EXPECT_EQ(w->PointCount, 0);
  // A refused text keeps the dialog open with its message; then typed
  // coordinates add the point exactly.
  int shown = 0;
  ui::Dialog::SetModalHook([&shown](ui::Dialog& d) {
    d.SetItemText(kIdPointX, shown++ == 0 ? "1/" : "0.25");
    d.SetItemText(kIdPointY, "2^1");
    d.ClickButton(1);
    if (!d.HasEnded()) {
      d.SetItemText(kIdPointX, "0.25");
      d.ClickButton(1);
    }
  });
  w->EvRButtonDown(0, PixelOf(*w, {1, 1}));
  ASSERT_EQ(w->PointCount, 1);
  EXPECT_EQ(w->Points[1].x, 0.25L);
  EXPECT_EQ(w->Points[1].y, 2);
  EXPECT_EQ(hooks.messages.size(), 1u);
  // Delete on an existing point removes it; Cancel leaves it.
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(2); });
  w->EvRButtonDown(0, PixelOf(*w, w->Points[1]));
  EXPECT_EQ(w->PointCount, 1);
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(kIdPointDelete); });
  w->EvRButtonDown(0, PixelOf(*w, w->Points[1]));
  EXPECT_EQ(w->PointCount, 0);
}

TEST(PointDemoWindow, DraggingAHandleMovesOnlyItAndKeepsTheBestMark) {
  TypingHooks hooks;
  auto w = Open<TDemoWin>(1);
  const std::vector<Point2> pts{{-1, -1}, {0, 0.5L}, {1, 1}};
  w->LoadPoints(3, pts.data());
  ui::ProcessPendingEvents();
  w->RepaintPicture();
  w->UpdateWindow();
  const Real best = w->BestRoot;
  ASSERT_LT(best, 1e10L);
  const Point2 b = w->HandleB;
  const ui::Point from = PixelOf(*w, w->HandleA);
  w->EvLButtonDown(0, from);
  w->EvMouseMove(0, {from.x + 30, from.y});
  w->EvLButtonUp(0, {from.x + 40, from.y});
  EXPECT_GT(w->HandleA.x, b.x - 100);  // moved
  EXPECT_EQ(w->HandleB.x, b.x);
  EXPECT_EQ(w->HandleB.y, b.y);
  EXPECT_EQ(w->PointCount, 3);
  EXPECT_LE(w->BestRoot, best);
  // Dragging a point resets the best mark.
  const ui::Point p = PixelOf(*w, w->Points[2]);
  w->EvLButtonDown(0, p);
  EXPECT_GT(w->BestRoot, 1e10L);
  w->EvLButtonUp(0, {p.x, p.y - 20});
  EXPECT_GT(w->Points[2].y, 0.5L);
  // The correlation demonstration has no handles: a click there drags
  // nothing.
  auto c = Open<TDemoWin>(0);
  const Point2 a = c->HandleA;
  const ui::Point h = PixelOf(*c, a);
  c->EvLButtonDown(0, h);
  c->EvLButtonUp(0, {h.x + 40, h.y});
  EXPECT_EQ(c->HandleA.x, a.x);
}

// Handle B and "nothing dragged" are told apart: a drag of B moves B, and
// once it ends, or after a click on empty ground, moving the mouse moves
// nothing.
TEST(PointDemoWindow, HandleBMovesOnlyWhileItIsDragged) {
  TypingHooks hooks;
  auto w = Open<TDemoWin>(1);
  const std::vector<Point2> pts{{-1, -1}, {0, 0.5L}, {1, 1}};
  w->LoadPoints(3, pts.data());
  ui::ProcessPendingEvents();
  const Point2 a = w->HandleA;
  const Point2 b0 = w->HandleB;
  const ui::Point from = PixelOf(*w, b0);
  w->EvLButtonDown(0, from);
  EXPECT_EQ(w->DragIndex, -1);
  w->EvMouseMove(0, {from.x, from.y + 30});
  w->EvLButtonUp(0, {from.x, from.y + 40});
  const Point2 b1 = w->HandleB;
  EXPECT_NE(b1.y, b0.y);
  EXPECT_EQ(w->HandleA.x, a.x);
  EXPECT_EQ(w->HandleA.y, a.y);
  // Idle: the mouse passes over the window without moving the handle.
  w->EvMouseMove(0, {from.x + 50, from.y - 60});
  EXPECT_EQ(w->HandleB.x, b1.x);
  EXPECT_EQ(w->HandleB.y, b1.y);
  // A click where nothing is starts no drag.
  const ui::Point empty{3, 3};
  w->EvLButtonDown(0, empty);
  w->EvMouseMove(0, {empty.x + 20, empty.y + 20});
  w->EvLButtonUp(0, {empty.x + 20, empty.y + 20});
  EXPECT_EQ(w->HandleB.x, b1.x);
  EXPECT_EQ(w->HandleB.y, b1.y);
  EXPECT_EQ(w->HandleA.x, a.x);
  EXPECT_EQ(w->PointCount, 3);
}

TEST(PointDemoWindow, TextsSayWhatIsUndefined) {
  TypingHooks hooks;
  auto w = Open<TDemoWin>(0);
  const std::vector<Point2> one{{1, 2}};
  w->LoadPoints(1, one.data());
  w->RepaintPicture();
  w->UpdateWindow();
  EXPECT_EQ(w->CorrelationText(), "correlation coeff undefined");
  w->DispatchCommand(kCmDemoRegressionEquation);
  EXPECT_EQ(w->RegressionEquationText(), "");
  const std::vector<Point2> line{{0, 1}, {1, 3}, {2, 5}};
  w->LoadPoints(3, line.data());
  w->RepaintPicture();
  w->UpdateWindow();
  EXPECT_EQ(w->CorrelationText(), "correlation coeff 1.000000");
  EXPECT_EQ(w->RegressionEquationText(), "y = 2.000000x + 1.000000");
  // Refresh frames the points.
  w->DispatchCommand(kCmRefresh);
  EXPECT_EQ(w->centre.x, 1);
  EXPECT_EQ(w->centre.y, 3);
  auto l = Open<TDemoWin>(1);
  l->HandleB.x = l->HandleA.x;
  l->DispatchCommand(kCmDemoVariableEquation);
  l->RepaintPicture();
  l->UpdateWindow();
  EXPECT_EQ(l->UserEquationText(), "y = undefined");
}

TEST(PointDemoWindow, OnlyTheDataWindowsDemonstrationHasClose) {
  TypingHooks hooks;
  auto frame = Open<TDemoWin>(1);
  EXPECT_FALSE(frame->HasMenuItem(kCmDemoClose));
  EXPECT_FALSE(frame->HasMenuItem(kCmDemoRegressionLine));
  EXPECT_TRUE(frame->HasMenuItem(kCmDemoVariableEquation));
  auto fed = Open<TDemoWinX>(0);
  EXPECT_TRUE(fed->HasMenuItem(kCmDemoClose));
  EXPECT_FALSE(fed->HasMenuItem(kCmDemoVariableEquation));
  fed->DispatchCommand(kCmDemoClose);
  EXPECT_FALSE(fed->IsVisible());
  ui::SimulateCloseBox(frame.get());
  ui::ProcessPendingEvents();
  EXPECT_FALSE(frame->IsCreated());
}

// The point demonstrations and the confidence-interval demonstration keep
// their settings in files of their own: each reads back what it wrote,
// whatever the other wrote in between, and neither reports a bad file.
TEST(PointDemoWindow, EachDemonstrationKeepsItsOwnSettings) {
  TypingHooks hooks;
  const auto cycle = [](auto* w) {
    w->SetAutoDelete(false);
    w->readFlag = w->writeFlag = true;
    w->Create();
    w->Show();
    ui::ProcessPendingEvents();
    return w;
  };
  {
    std::unique_ptr<TDemoWin> d(cycle(new TDemoWin(nullptr, "demo", 1)));
    d->bulletSize = 7;
    d->Destroy();
  }
  {
    std::unique_ptr<TCIntWin> c(cycle(new TCIntWin(nullptr, "ci")));
    c->Destroy();
  }
  {
    std::unique_ptr<TDemoWin> d(cycle(new TDemoWin(nullptr, "demo", 0)));
    EXPECT_TRUE(d->settingsRead);
    EXPECT_EQ(d->bulletSize, 7);
    d->Destroy();
  }
  {
    std::unique_ptr<TCIntWin> c(cycle(new TCIntWin(nullptr, "ci")));
    EXPECT_TRUE(c->settingsRead);
    c->Destroy();
  }
  EXPECT_TRUE(hooks.messages.empty()) << hooks.messages[0];
}
