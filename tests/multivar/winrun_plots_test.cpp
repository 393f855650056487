// winrun reads what the plots' dialogs show: the 2-D plot's prediction and
// interpolation, the 3-D plot's interpolation and residual column, and a
// fit of data in exponent notation, against R
// (tests/fixtures/multivar/winrun_plots_ref.R).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_tool.h"
#include "common/utf16_bytes.h"

namespace {

using testing_tools::RunWinrun;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The lines of a text written with CR LF ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The numbers of a line after its label.
std::vector<double> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::string label;
  in >> label;
  std::vector<double> out;
  double v = 0;
  while (in >> v) out.push_back(v);
  return out;
}

struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

// The prediction dialog (modeless) shows the estimate at the mean of x with
// the intervals of the mean and of a new value; the interpolation dialog
// (modal) finds y at a typed x. --texts writes both as the dialogs show them.
TEST(WinrunPlots, TwoDPlotWritesPredictionAndInterpolation) {
  TempDir dir("winrun-pred-");
  std::ofstream(dir.path / "xy.txt") << "1 2\n2 4\n3 5\n4 4\n5 5\n";
  const std::string log = RunWinrun("scatter2 --data " + (dir.path / "xy.txt").string() +
                                    " --cmd 572 --cmd 581 --cmd 651 --cmd 574 --set 211=2 "
                                    "--click 519 --texts " +
                                    (dir.path / "out").string());
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  const std::vector<std::string> p = Lines(ReadFile(dir.path / "out" / "prediction.txt"));
  ASSERT_EQ(p.size(), 5u) << log;
  EXPECT_NEAR(Numbers(p[0]).at(0), 0.95, 1e-9) << p[0];
  EXPECT_NEAR(Numbers(p[1]).at(0), 3, 1e-9) << p[1];
  EXPECT_NEAR(Numbers(p[2]).at(0), 4, 1e-5) << p[2];
  // Shown with the window's 5 decimals.
  const std::vector<double> mean = Numbers(p[3]), next = Numbers(p[4]);
  ASSERT_EQ(mean.size(), 2u) << p[3];
  ASSERT_EQ(next.size(), 2u) << p[4];
  EXPECT_NEAR(mean[0], 2.72702147788652, 1e-5);
  EXPECT_NEAR(mean[1], 5.27297852211348, 1e-5);
  EXPECT_NEAR(next[0], 0.881852167299734, 1e-5);
  EXPECT_NEAR(next[1], 7.11814783270027, 1e-5);

  const std::vector<std::string> interp = Lines(ReadFile(dir.path / "out" / "interpolation.txt"));
  ASSERT_FALSE(interp.empty()) << log;
  const std::string& last = interp.back();
  EXPECT_NE(last.find("x = 2, y = 3.4"), std::string::npos) << last;
}

// --data as other programs write it: exponents are numbers, and a UTF-16
// file is its characters; both fit the line R fits. A NUL byte is refused.
TEST(WinrunPlots, ExponentsAndUtf16DataFitAsRFits) {
  TempDir dir("winrun-sci-");
  const std::string text = "1 2\n2 4.1\n1e-05 1\n3 5.9\n4 8.2\n";
  const std::string wide = Utf16Bytes(text, true);
  std::ofstream(dir.path / "sci.txt", std::ios::binary) << text;
  std::ofstream(dir.path / "wide.txt", std::ios::binary) << wide;
  for (const char* name : {"sci.txt", "wide.txt"}) {
    const std::filesystem::path out = dir.path / (std::string(name) + ".out");
    const std::string log = RunWinrun("scatter2 --data " + (dir.path / name).string() +
                                      " --cmd 572 --cmd 581 --texts " + out.string());
    ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
    const std::vector<std::string> f = Lines(ReadFile(out / "functions.txt"));
    ASSERT_GE(f.size(), 3u) << log;
    EXPECT_NEAR(std::stod(f[1].substr(4)), 0.57998817998848129, 1e-14) << f[1];
    EXPECT_NEAR(std::stod(f[2].substr(4)), 1.83000408000167969, 1e-14) << f[2];
  }
  std::ofstream(dir.path / "nul.txt", std::ios::binary) << std::string("1 2\n2 4\0\n3 5\n", 13);
  const std::string log = RunWinrun("scatter2 --data " + (dir.path / "nul.txt").string());
  EXPECT_NE(log.find("cannot understand"), std::string::npos) << log;
  EXPECT_NE(log.find("exit status"), std::string::npos) << log;
}

// The 3-D plot's plane: Calc > Residuals appends z - f(x, y) to the table
// (residuals.txt) and the interpolation dialog evaluates the plane at a
// typed point (interpolation.txt).
TEST(WinrunPlots, ThreeDPlotWritesResidualsAndInterpolation) {
  TempDir dir("winrun-resid-");
  std::ofstream(dir.path / "xyz.txt") << "1 1 7.1\n2 3 10.9\n3 2 12.2\n4 5 17.8\n5 4 18.1\n"
                                         "6 6 24.2\n2 6 19.8\n5 1 12.1\n";
  const std::string log = RunWinrun("scatter3 --data " + (dir.path / "xyz.txt").string() +
                                    " --cmd 573 --set 211=res --cmd 574 --set 211=1.5 "
                                    "--set 212=2.5 --click 91 --texts " +
                                    (dir.path / "out").string());
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  const std::vector<std::string> r = Lines(ReadFile(dir.path / "out" / "residuals.txt"));
  const double expected[] = {0.30486577181207664,  -1.41728187919462889, 0.75117449664429647,
                             -1.30117449664429508, -0.13271812080536821, 0.44513422818791631,
                             1.09211409395973269,  0.25788590604026979};
  ASSERT_EQ(r.size(), 9u) << log;
  EXPECT_EQ(r[0], "res");
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(std::stod(r[i + 1]), expected[i], 1e-14) << i;

  const std::vector<std::string> interp = Lines(ReadFile(dir.path / "out" / "interpolation.txt"));
  ASSERT_FALSE(interp.empty()) << log;
  const std::string& last = interp.back();
  ASSERT_NE(last.find("z = "), std::string::npos) << last;
  EXPECT_NEAR(std::stod(last.substr(last.find("z = ") + 4)), 10.621308724832209, 1e-4) << last;
}

// A file's plot A shown from Stats > 2D plots or 3D plots and left alone is
// no change: Exit asks nothing. (The file was saved by the program after a
// user resized both plots on a display.)
TEST(WinrunPlots, ASavedPlotOnlyShownAsksNothingOnExit) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("winrun-shown-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "plots.fma").string();
  for (const char* command : {"801", "831"}) {
    SCOPED_TRACE(command);
    std::filesystem::copy_file(std::string(MORVANTA_FIXTURES) + "/data/multi_plot_a_2d_3d.fma",
                               file, std::filesystem::copy_options::overwrite_existing);
    const std::string log =
        RunWinrun("multivar --open " + file + " --cmd " + command + " --cmd 24310");
    EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
    EXPECT_EQ(log.find("save changes"), std::string::npos) << log;
  }
  std::filesystem::remove_all(dir);
}
