// winrun opens the t window from outside, answers its test dialogs and
// writes the summary: the one-mean test beyond |t| = 100 against R
// (t.test(c(50.55, 49.55), alternative = "greater"), in
// tests/fixtures/probability/ttest_window_ref.tsv) and the paired pairs
// (1, 3), (2, 2), (3, 1), whose t is 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/numbers.h"

namespace {

int RunWinrun(const std::string& args) {
  const std::string cmd = std::string(MORVANTA_BINARY_DIR) + "/winrun " + args + " >/dev/null 2>&1";
  return std::system(cmd.c_str());
}

// The values of the summary's lines that start with label, in order.
std::vector<Real> Values(const std::filesystem::path& file, const std::string& label) {
  std::ifstream in(file);
  std::vector<Real> v;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(label, 0) != 0) continue;
    Real x = 0;
    std::string text = line.substr(line.find(':') + 1);
    text.erase(0, text.find_first_not_of(' '));
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (ParseReal(x, text)) v.push_back(x);
  }
  return v;
}

}  // namespace

TEST(TWinWinrun, TestsWriteTheirSummary) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("winrun-student-" + std::to_string(::getpid()));
  ASSERT_EQ(RunWinrun("student --cmd 105 --set 211=12 "
                      "--cmd 660 --set 211=0 --set 212=50.05 --set '213=sqrt(0.5)' --set 214=2 --set 216=1 "
                      "--click 618 "
                      "--cmd 662 --set 212=0 --set 213=2 --set 214=3 --set 211=2 --click 616 "
                      "--cmd 506 --texts " +
                      dir.string()),
            0);
  const std::vector<Real> p = Values(dir / "summary.txt", "probability:");
  ASSERT_EQ(p.size(), 2u);
  // Beyond |t| = 100 the real upper tail with one degree of freedom.
  EXPECT_NEAR(p[0], 0.0031798131636079527904L, 1e-12L);
  EXPECT_NEAR(p[1], 0.5L, 1e-12L);
  const std::vector<Real> t = Values(dir / "summary.txt", "t-value:");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[0], 100.1L, 1e-9L);
  EXPECT_NEAR(t[1], 0, 1e-12L);
  std::filesystem::remove_all(dir);
}
