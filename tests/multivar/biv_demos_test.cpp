// The correlation and least-squares demonstrations fed from two columns of
// the multi-variable data window: the column dialog, the points they get,
// the window slot they need, and their close box and Close item, which only
// hide them while the data window keeps them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "demos/demowin.h"
#include "core/window_slots.h"
#include "multivar/tbivwin.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace biv_demos_test {

namespace {

// Answers the column dialog: the combo indexes to choose (none: the
// defaults) and the button; remembers what the dialog offered.
struct ColumnAnswer : MessageLog {
  ColumnAnswer(int first, int second, int button = 1) {
    ui::Dialog::SetModalHook([=, this](ui::Dialog& d) {
      name = d.Template().name;
      caption = d.Template().caption;
      ui::Control* a = d.GetItem(295);
      ui::Control* b = d.GetItem(296);
      if (!a || !b) return d.ClickButton(2);
      offered = a->GetCount();
      defaults = {a->GetSelIndex(), b->GetSelIndex()};
      if (first >= 0) a->SetSelIndex(first);
      if (second >= 0) b->SetSelIndex(second);
      d.ClickButton(button);
      if (!d.HasEnded()) d.ClickButton(2);
    });
  }
  ~ColumnAnswer() { ui::Dialog::SetModalHook({}); }
  std::string name, caption;
  int offered = 0;
  std::vector<int> defaults;
};

void Settle() {
  for (int i = 0; i < 4; ++i) ui::ProcessPendingEvents();
}

// A data window of `rows` rows x 3 columns: r, 10 r + 1, r^2 (r from 1).
TBivWin* MakeData(int rows) {
  auto* w = new TBivWin(nullptr, "data.fma");
  w->readFlag = false;
  w->writeFlag = false;
  w->Create();
  w->Show();
  std::vector<Real> cells;
  for (int r = 1; r <= rows; ++r)
    cells.insert(cells.end(), {Real(r), Real(10 * r + 1), Real(r * r)});
  w->Table().Assign(rows, 3, cells, {});
  w->Table().SetDefaultHeadings();
  w->DataChanged(true, true);
  w->modified = false;
  Settle();
  return w;
}

void Close(TBivWin* w) {
  w->Destroy();
  delete w;
}

std::vector<Point2> Column(const TBivWin* w, int x, int y, int rows) {
  std::vector<Point2> points;
  for (int r = 0; r < rows; ++r) points.push_back({w->Table().At(r, x), w->Table().At(r, y)});
  return points;
}

void ExpectPoints(const TDemoWinX* d, const std::vector<Point2>& want) {
  ASSERT_EQ(d->PointCount, static_cast<int>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(d->Points[i + 1].x, want[i].x) << i;
    EXPECT_EQ(d->Points[i + 1].y, want[i].y) << i;
  }
}

}  // namespace

TEST(BivDemos, BothCommandsTakeTheChosenColumnsThroughTheDialog) {
  TBivWin* w = MakeData(6);
  EXPECT_TRUE(w->IsMenuItemEnabled(kCmBivCorrelationDemo));
  EXPECT_TRUE(w->IsMenuItemEnabled(kCmBivLeastSquaresDemo));
  {
    ColumnAnswer answer(-1, -1);
    ASSERT_TRUE(w->ExecuteMenuCommand(kCmBivCorrelationDemo));
    EXPECT_EQ(answer.name, "CDEMO");
    EXPECT_EQ(answer.caption, "demo columns");
    EXPECT_EQ(answer.offered, 3);
    EXPECT_EQ(answer.defaults, (std::vector<int>{0, 1}));
    EXPECT_TRUE(answer.messages.empty());
  }
  TDemoWinX* corr = w->DemoWindows[0];
  ASSERT_NE(corr, nullptr);
  EXPECT_EQ(w->DemoWindows[1], nullptr);
  EXPECT_EQ(corr->DemoMode, 0);
  EXPECT_TRUE(corr->IsVisible());
  EXPECT_TRUE(corr->HasMenuItem(kCmDemoClose));
  ExpectPoints(corr, Column(w, 0, 1, 6));
  // The view frames the points: x 1..6 and y 11..61, each at 5/6 of the
  // window.
  EXPECT_NEAR(static_cast<double>(corr->centre.x), 3.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(corr->centre.y), 36, 1e-12);
  EXPECT_NEAR(static_cast<double>(corr->halfWidths.x), 3, 1e-12);
  EXPECT_NEAR(static_cast<double>(corr->halfWidths.y), 30, 1e-12);
  {
    ColumnAnswer answer(2, 0);
    w->ExecuteMenuCommand(kCmBivLeastSquaresDemo);
  }
  TDemoWinX* lsq = w->DemoWindows[1];
  ASSERT_NE(lsq, nullptr);
  EXPECT_EQ(lsq->DemoMode, 1);
  EXPECT_TRUE(lsq->IsVisible());
  ExpectPoints(lsq, Column(w, 2, 0, 6));
  // A later use replaces the points in the same window.
  {
    ColumnAnswer answer(1, 2);
    w->ExecuteMenuCommand(kCmBivCorrelationDemo);
  }
  EXPECT_EQ(w->DemoWindows[0], corr);
  ExpectPoints(corr, Column(w, 1, 2, 6));
  // Cancel leaves the window and its points as they were.
  {
    ColumnAnswer answer(0, 0, 2);
    w->ExecuteMenuCommand(kCmBivCorrelationDemo);
  }
  ExpectPoints(corr, Column(w, 1, 2, 6));
  Close(w);
}

TEST(BivDemos, OnlyTheFirstHundredRowsAndNoUndefinedCellsBecomePoints) {
  TBivWin* w = MakeData(150);
  {
    ColumnAnswer answer(0, 2);
    w->DispatchCommand(kCmBivCorrelationDemo);
  }
  ASSERT_NE(w->DemoWindows[0], nullptr);
  ExpectPoints(w->DemoWindows[0], Column(w, 0, 2, 100));
  // Rows with an undefined cell in either column are skipped; the next
  // rows fill their places up to 100 points.
  const Real undefined = std::numeric_limits<Real>::quiet_NaN();
  w->Table().At(0, 0) = undefined;
  w->Table().At(5, 2) = undefined;
  w->Table().At(7, 1) = undefined;  // not plotted: the row stays
  {
    ColumnAnswer answer(0, 2);
    w->DispatchCommand(kCmBivCorrelationDemo);
  }
  std::vector<Point2> want = Column(w, 0, 2, 102);
  want.erase(want.begin() + 5);
  want.erase(want.begin());
  ExpectPoints(w->DemoWindows[0], want);
  Close(w);
}

TEST(BivDemos, WithoutAFreeWindowSlotNoDemonstrationOpens) {
  TBivWin* w = MakeData(6);
  const WindowSlotTable saved = WindowSlots;
  for (std::int32_t& s : WindowSlots)
    if (s < 1) s = kSlotWindow;
  {
    ColumnAnswer answer(-1, -1);
    w->DispatchCommand(kCmBivLeastSquaresDemo);
    ASSERT_EQ(answer.messages.size(), 1u);
    EXPECT_EQ(answer.messages[0], ui::LoadString(400 + msg::TooManyWindows));
  }
  WindowSlots = saved;
  EXPECT_EQ(w->DemoWindows[1], nullptr);
  // Once a slot is free the command works, and the window's slot is given
  // back when the data window closes.
  const int freeBefore = CountFreeSlots();
  {
    ColumnAnswer answer(-1, -1);
    w->DispatchCommand(kCmBivLeastSquaresDemo);
  }
  ASSERT_NE(w->DemoWindows[1], nullptr);
  EXPECT_EQ(CountFreeSlots(), freeBefore - 1);
  Close(w);
  EXPECT_GE(CountFreeSlots(), freeBefore);
}

TEST(BivDemos, CloseBoxAndCloseItemOnlyHideTheDemonstration) {
  TBivWin* w = MakeData(6);
  for (int id : {kCmBivCorrelationDemo, kCmBivLeastSquaresDemo}) {
    ColumnAnswer answer(-1, -1);
    w->DispatchCommand(id);
  }
  TDemoWinX* corr = w->DemoWindows[0];
  TDemoWinX* lsq = w->DemoWindows[1];
  ASSERT_TRUE(corr && lsq);
  ui::SimulateCloseBox(corr);
  Settle();
  EXPECT_EQ(w->DemoWindows[0], corr);
  EXPECT_TRUE(corr->IsCreated());
  EXPECT_FALSE(corr->IsVisible());
  lsq->DispatchCommand(kCmDemoClose);
  Settle();
  EXPECT_TRUE(lsq->IsCreated());
  EXPECT_FALSE(lsq->IsVisible());
  // The data window still uses the hidden window: it shows again with the
  // new points; closing the data window then takes both with it.
  {
    ColumnAnswer answer(2, 1);
    w->DispatchCommand(kCmBivCorrelationDemo);
  }
  EXPECT_EQ(w->DemoWindows[0], corr);
  EXPECT_TRUE(corr->IsVisible());
  ExpectPoints(corr, Column(w, 2, 1, 6));
  ui::SimulateCloseBox(corr);
  Settle();
  const int slots[] = {corr->windowSlot, lsq->windowSlot};
  ASSERT_TRUE(slots[0] >= 0 && slots[1] >= 0);
  // The data window's own close box: it goes, and deletes itself.
  ui::SimulateCloseBox(w);
  Settle();
  for (int s : slots) EXPECT_EQ(WindowSlots[static_cast<std::size_t>(s)], kSlotFree);
}

}  // namespace biv_demos_test
