// winrun opens the discrete windows from outside, answers their dialogs and
// writes the Table they show: a row of the hypergeometric table against R
// (dhyper(120, 500, 700, 300), tests/fixtures/probability).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/numbers.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace discrete_winrun_test {

namespace {

int RunWinrun(const std::string& args) {
  const std::string cmd = std::string(MORVANTA_BINARY_DIR) + "/winrun " + args + " >/dev/null 2>&1";
  return std::system(cmd.c_str());
}

}  // namespace

TEST(DiscreteWinrun, ParametersDecimalsRangeAndTable) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("winrun-discrete-" + std::to_string(::getpid()));
  ASSERT_EQ(RunWinrun("hypergeometric --cmd 623 --set 211=500 --set 212=700 --set 213=300 "
                      "--cmd 105 --set 211=15 --cmd 622 --set 211=119 --set 212=121 --cmd 620 "
                      "--texts " +
                      dir.string()),
            0);
  std::ifstream in(dir / "table.txt");
  std::string line;
  int rows = 0;
  Real p120 = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int k = 0;
    if (!(words >> k)) continue;
    ++rows;
    std::string value;
    words >> value;
    if (k == 120) ParseReal(p120, value);
  }
  EXPECT_EQ(rows, 3);
  EXPECT_NEAR(p120, 0.04304931704891947625L, 1e-15L);
  // A refused parameter is a message, and the command still succeeds.
  EXPECT_EQ(RunWinrun("matches --cmd 623 --set 211=3001"), 0);
  std::filesystem::remove_all(dir);
}

// The interval dialog as a user sees it: the whole table's probability
// "1.000" as it opens, then each answer in the window's decimals (P(X <= 4)
// of two dice is 6/36).
TEST(DiscreteWinrun, IntervalDialogOpensWithOneThenAnswersInTheDecimals) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("winrun-interval-" + std::to_string(::getpid()));
  const struct {
    const char* steps;
    const char* shown;
  } cases[] = {
      {"--cmd 579", "2\r\n12\r\n1.000\r\n"},
      {"--cmd 579 --click 621", "2\r\n12\r\n1.00000\r\n"},
      {"--cmd 105 --set 211=3 --cmd 579 --set 212=4 --click 621", "2\r\n4\r\n0.167\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(RunWinrun(std::string("dicesum ") + c.steps + " --texts " + dir.string()), 0);
    std::ifstream in(dir / "interval.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.shown);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace discrete_winrun_test
