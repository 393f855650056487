// The result tables of the simulations and card games (statistics, run,
// interval and size frequencies) report what a run counted: a left or a
// right click on a cell opens no editor and starts no autofeed, and the
// counts show without decimals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cardgames/baccwin.h"
#include "cardgames/bjwin.h"
#include "cardgames/shoewin.h"
#include "common/shown_window.h"
#include "common/typing_hooks.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/testing.h"
#include "simulation/games.h"

namespace {

template <typename W, typename... A>
W* Open(A... args) {
  return OpenShown<W>("sim", args...);
}

ui::Point CellPoint(const TMatWin& w, int row, int column) {
  const GridGeometry& g = w.Grid();
  return {g.origin.x + column * g.cellWidth + g.cellWidth / 2,
          g.origin.y + row * g.cellHeight + g.cellHeight / 2};
}

struct Case {
  const char* name;
  // Makes the window, runs it and shows the result table; the table is
  // owned by the window returned.
  std::function<TSimWin*(TypingHooks&)> run;
  std::function<TStatWin*(TSimWin&)> table;
  bool wholeValues;  // the values' column shows no decimals either
};

TSimWin* Dice(TypingHooks&) {
  auto* w = Open<TChooseWin>(false);
  w->DispatchCommand(kCmSimMany);
  w->DispatchCommand(kCmSimStatistics);
  return w;
}

// The mean of a hand of cards: values in fractions.
TSimWin* CardMeans(TypingHooks&) {
  auto* w = Open<TChooseWin>(true);
  w->DispatchCommand(kCmSimStatFirst + 5);
  w->DispatchCommand(kCmSimMany);
  w->DispatchCommand(kCmSimStatistics);
  return w;
}

TSimWin* CoinRuns(TypingHooks& hooks) {
  auto* w = Open<TFlipWin>();
  w->DispatchCommand(kCmSimMany);
  hooks.Type("H");
  w->DispatchCommand(kCmSimRunFrequencies);
  return w;
}

TSimWin* Blackjack(TypingHooks& hooks) {
  auto* w = Open<TJackWin>();
  w->seeds.next = 77;
  hooks.Type("12");
  w->DispatchCommand(kCmShoeNumber);
  w->DispatchCommand(kCmShoeMany);
  hooks.Type("l");
  w->DispatchCommand(kCmSimRunFrequencies);
  hooks.Type("B");
  w->DispatchCommand(kCmIntervalFrequencies);
  hooks.Type("D");
  w->DispatchCommand(kCmSizeFrequencies);
  return w;
}

TSimWin* Baccarat(TypingHooks& hooks) {
  auto* w = Open<TBaccWin>();
  w->seeds.next = 7;
  w->DispatchCommand(kCmShoeOne);
  hooks.Type("p");
  w->DispatchCommand(kCmSimRunFrequencies);
  hooks.Type("p");
  w->DispatchCommand(kCmIntervalFrequencies);
  return w;
}

}  // namespace

TEST(ResultWindows, TakeNoEditsAndShowWholeCounts) {
  const Case cases[] = {
      {"dice statistics", Dice, [](TSimWin& w) { return w.StatWindow; }, true},
      {"card means", CardMeans, [](TSimWin& w) { return w.StatWindow; }, false},
      {"coin runs", CoinRuns, [](TSimWin& w) { return w.RunFreqWindow; }, true},
      {"blackjack runs", Blackjack, [](TSimWin& w) { return w.RunFreqWindow; }, true},
      {"blackjack intervals", Blackjack,
       [](TSimWin& w) { return static_cast<TJackWin&>(w).IntervalFreqWindow; }, true},
      {"blackjack sizes", Blackjack,
       [](TSimWin& w) { return static_cast<TJackWin&>(w).SizeFreqWindow; }, true},
      {"baccarat runs", Baccarat, [](TSimWin& w) { return w.RunFreqWindow; }, true},
      {"baccarat intervals", Baccarat,
       [](TSimWin& w) { return static_cast<TBaccWin&>(w).IntervalFreqWindow; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypingHooks hooks;
    TSimWin* owner = c.run(hooks);
    TStatWin* t = c.table(*owner);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->IsVisible());
    ui::ProcessPendingEvents();
    ASSERT_GE(t->Table().Rows(), 1);
    const std::vector<Real> before = t->Table().Cells();
    // Whatever opens is answered as a student would: 999 and OK.
    int opened = 0;
    ui::Dialog::SetModalHook([&opened](ui::Dialog& d) {
      ++opened;
      d.SetItemText(211, "999");
      d.ClickButton(1);
    });
    for (int column : {0, 1}) {
      t->EvLButtonDown(0, CellPoint(*t, 0, column));
      t->EvRButtonDown(0, CellPoint(*t, 0, column));
    }
    t->EvLButtonDown(0, CellPoint(*t, -1, 1));  // the heading
    t->RepaintPicture();
    ui::ProcessPendingEvents();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(t->AutofeedActive());
    EXPECT_EQ(t->Table().Cells(), before);
    EXPECT_EQ(t->ShownDecimals(1), 0) << "counts";
    if (c.wholeValues)
      EXPECT_EQ(t->ShownDecimals(0), 0) << "values";
    else
      EXPECT_GT(t->ShownDecimals(0), 0) << "fractions keep their decimals";
    ui::Dialog::SetModalHook({});
    owner->Destroy();
    delete owner;
  }
}
