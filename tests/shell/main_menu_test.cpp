// The main menu's table of window commands.
#include <gtest/gtest.h>

#include <set>

#include "shell/main_menu.h"

namespace {

// Spot-checks sample rows field by field, then the whole table by size, so a command added or
// dropped outside the samples still fails here.
TEST(MainMenu, EveryWindowCommandHasItsReserve) {
  struct Case {
    int command, reserve, argument;
  };
  const Case cases[] = {{414, 0, 0}, {405, 0, 1}, {442, 0, 2},  {455, 0, 12},
                        {412, 0, 8}, {418, 5, 0}, {426, 5, 1},  {427, 5, 2},
                        {431, 5, 1}, {457, 5, 2}, {459, 5, 0},  {423, 5, 0},
                        {433, 0, 0}, {432, 0, 1}, {448, 14, 0}, {449, 7, 1}};
  for (const Case& c : cases) {
    const MainMenuRow* row = FindMainMenuRow(c.command);
    ASSERT_NE(row, nullptr) << c.command;
    EXPECT_EQ(row->reserve, c.reserve) << c.command;
    EXPECT_EQ(row->argument, c.argument) << c.command;
  }
  EXPECT_EQ(MainMenuRows().size(), 50u);
  // A set drops repeats, so 50 ids from 50 rows means no command is listed twice.
  std::set<int> ids;
  for (const MainMenuRow& r : MainMenuRows()) ids.insert(r.command);
  EXPECT_EQ(ids.size(), 50u);
  // These ids get no row: the lookup must answer null.
  for (int special : {402, 403, 447, 49, 24310}) EXPECT_EQ(FindMainMenuRow(special), nullptr);
}

}  // namespace
