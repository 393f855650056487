// The table of open windows: free slots, the reserve a window kind
// demands, and the titles of untitled windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/window_slots.h"

namespace {

WindowSlotTable SlotsWithTaken(std::initializer_list<int> taken, int kind = kSlotWindow) {
  WindowSlotTable t{};
  for (int i : taken) t[static_cast<std::size_t>(i)] = kind;
  return t;
}

TEST(WindowSlots, FindAndCountTreatEveryValueBelowOneAsFree) {
  WindowSlotTable t{};
  EXPECT_EQ(FindFreeWindowSlot(t), 0);
  EXPECT_EQ(CountFreeSlots(t), 40);
  t[0] = kSlotWindow;
  t[1] = kSlotDataWindow;
  t[2] = -4;  // a stray negative entry is free
  t[3] = 1;
  EXPECT_EQ(FindFreeWindowSlot(t), 2);
  EXPECT_EQ(CountFreeSlots(t), 37);
  t.fill(kSlotWindow);
  EXPECT_EQ(FindFreeWindowSlot(t), -1);
  EXPECT_EQ(CountFreeSlots(t), 0);
}

TEST(WindowSlots, ReserveDemandsOneSlotMoreThanTheReserve) {
  struct Case {
    int freeSlots;
    int reserve;
    bool granted;
  };
  const Case cases[] = {
      {40, 0, true}, {1, 0, true},  {0, 0, false},  {6, 5, true},    {5, 5, false},
      {7, 6, true},  {6, 6, false}, {11, 10, true}, {10, 10, false},
  };
  for (const Case& c : cases) {
    WindowSlotTable t{};
    for (int i = 0; i < 40 - c.freeSlots; ++i) t[static_cast<std::size_t>(i)] = kSlotWindow;
    std::string title = "given";
    std::int32_t counter = 0;
    const int index = ReserveWindowSlot(t, title, "", c.reserve, 50, counter, "noname");
    EXPECT_EQ(index, c.granted ? 40 - c.freeSlots : -1)
        << c.freeSlots << " free, reserve " << c.reserve;
    EXPECT_EQ(title, "given");
    EXPECT_EQ(counter, 0);
  }
}

TEST(WindowSlots, FortyWindowsFillTheTableAndTheFortyFirstIsRefused) {
  WindowSlotTable t{};
  std::int32_t counter = 0;
  for (int i = 0; i < 40; ++i) {
    std::string title;
    const int index = ReserveWindowSlot(t, title, "", 0, 50, counter, "noname");
    ASSERT_EQ(index, i);
    t[static_cast<std::size_t>(index)] = kSlotWindow;
  }
  std::string title;
  EXPECT_EQ(ReserveWindowSlot(t, title, "", 0, 50, counter, "noname"), -1);
  EXPECT_EQ(title, "");
}

TEST(WindowSlots, UntitledWindowsAreNumberedOnlyWhenTheyHaveAnExtension) {
  // The first data window from the menu is "noname1.fma"; a window without
  // an extension is titled with the counter as it stands.
  WindowSlotTable t = SlotsWithTaken({0, 1});
  std::int32_t counter = 0;
  std::string title;
  EXPECT_EQ(ReserveWindowSlot(t, title, ".fma", 6, 50, counter, "noname"), 2);
  EXPECT_EQ(title, "noname1.fma");
  EXPECT_EQ(counter, 1);
  title.clear();
  ReserveWindowSlot(t, title, "", 0, 50, counter, "noname");
  EXPECT_EQ(title, "noname1");
  EXPECT_EQ(counter, 1);
  title.clear();
  ReserveWindowSlot(t, title, ".txt", 0, 50, counter, "noname");
  EXPECT_EQ(title, "noname2.txt");
  title = "/data/class one.fma";  // a path stays the title
  ReserveWindowSlot(t, title, ".fma", 6, 50, counter, "noname");
  EXPECT_EQ(title, "/data/class one.fma");
  EXPECT_EQ(counter, 2);
}

TEST(WindowSlots, TitlesStayInsideTheCallersBuffer) {
  WindowSlotTable t{};
  std::int32_t counter = 122;
  std::string title;
  ReserveWindowSlot(t, title, ".fma", 0, 8, counter, "noname");
  EXPECT_EQ(title, "noname1");  // 7 characters and the NUL
  EXPECT_EQ(counter, 123);
}

TEST(WindowSlots, ProbabilityPlotsTakeTheirNumbersFromTheCounter) {
  // A quantile-quantile plot opened after the first data window gets plot
  // number 2 and leaves the counter at 3.
  std::int32_t counter = 1;
  EXPECT_EQ(TakePlotNumber(true, counter), 2);
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(TakePlotNumber(false, counter), 4);
  EXPECT_EQ(counter, 4);
}

}  // namespace
