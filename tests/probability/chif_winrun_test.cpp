// winrun opens the chi-square and F windows from outside, runs their tests
// and interval with 12 decimals and writes the summary: its numbers against
// R (tests/fixtures/probability/make_chisq_f_ref.R).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/numbers.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace chif_winrun_test {

namespace {

int RunWinrun(const std::string& args) {
  const std::string cmd = std::string(MORVANTA_BINARY_DIR) + "/winrun " + args + " >/dev/null 2>&1";
  return std::system(cmd.c_str());
}

// The values of the summary's lines that start with label, in order.
std::vector<Real> Values(const std::filesystem::path& file, const std::string& label) {
  std::ifstream in(file);
  std::vector<Real> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(label + ":", 0) != 0) continue;
    std::string value = line.substr(label.size() + 1);
    value.erase(0, value.find_first_not_of(' '));
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    Real v = 0;
    if (ParseReal(v, value)) out.push_back(v);
  }
  return out;
}

}  // namespace

TEST(ChiFWinrun, SummariesOfTheTestsAndTheIntervalMatchR) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("winrun-chif-" + std::to_string(::getpid()));
  const std::filesystem::path chi = dir / "chi", f = dir / "f";
  ASSERT_EQ(RunWinrun("chisquare --cmd 105 --set 211=12 --cmd 660 --click 617 --cmd 661 "
                      "--click 91 --cmd 506 --texts " +
                      chi.string()),
            0);
  const std::vector<Real> p = Values(chi / "summary.txt", "probability");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(p[0], 0.096965218987917268L, 1e-12L);
  const std::vector<Real> critical = Values(chi / "summary.txt", "critical value");
  ASSERT_EQ(critical.size(), 2u);
  EXPECT_NEAR(critical[0], 16.047071695364888200L, 1e-11L);
  EXPECT_NEAR(critical[1], 45.722285804174532586L, 1e-11L);
  const std::vector<Real> low = Values(chi / "summary.txt", "low");
  const std::vector<Real> high = Values(chi / "summary.txt", "high");
  ASSERT_EQ(low.size(), 1u);
  ASSERT_EQ(high.size(), 1u);
  EXPECT_NEAR(low[0], 2.8859012116133682L, 1e-12L);
  EXPECT_NEAR(high[0], 8.2226840201700497L, 1e-12L);

  ASSERT_EQ(RunWinrun("fdist --cmd 105 --set 211=12 --cmd 660 --click 617 --cmd 506 --texts " +
                      f.string()),
            0);
  const std::vector<Real> fp = Values(f / "summary.txt", "probability");
  ASSERT_EQ(fp.size(), 1u);
  EXPECT_NEAR(fp[0], 0.06836334399281524L, 1e-12L);
  const std::vector<Real> fv = Values(f / "summary.txt", "F-value");
  ASSERT_EQ(fv.size(), 2u);
  EXPECT_NEAR(fv[1], 3.65L / 1.88L, 1e-12L);
  std::filesystem::remove_all(dir);
}

// The interval windows shown are written with the intervals they draw:
// the normal window's Z interval for a mean (its defaults 12.34, 3.46 and
// 81 at 95%: 12.34 -+ 1.959963984540054 * 3.46 / 9), twice, and the
// chi-square interval for a variance (the R values above).
TEST(ChiFWinrun, IntervalWindowsAreWritten) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("winrun-int-" + std::to_string(::getpid()));
  ASSERT_EQ(RunWinrun("normal --cmd 666 --click 91 --click 91 --texts " + (dir / "z").string()), 0);
  std::ifstream z(dir / "z" / "intervals-zint.txt");
  int lines = 0;
  long double level = 0, low = 0, centre = 0, high = 0;
  while (z >> level >> low >> centre >> high) {
    ++lines;
    EXPECT_NEAR(level, 0.95L, 1e-18L);
    EXPECT_NEAR(low, 12.34L - 1.959963984540054L * 3.46L / 9, 1e-12L);
    EXPECT_NEAR(centre, 12.34L, 1e-18L);
    EXPECT_NEAR(high, 12.34L + 1.959963984540054L * 3.46L / 9, 1e-12L);
  }
  EXPECT_EQ(lines, 2);
  ASSERT_EQ(RunWinrun("chisquare --cmd 661 --click 91 --texts " + (dir / "chi").string()), 0);
  std::ifstream chi(dir / "chi" / "intervals-chiint.txt");
  ASSERT_TRUE(chi >> level >> low >> centre >> high);
  EXPECT_NEAR(low, 2.8859012116133682L, 1e-12L);
  EXPECT_NEAR(high, 8.2226840201700497L, 1e-12L);
  std::filesystem::remove_all(dir);
}

}  // namespace chif_winrun_test
