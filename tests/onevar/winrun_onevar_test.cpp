// winrun's one-variable kind reads a text file of numbers through the text
// input command and writes the reports it was asked for. Reference values
// from R: x <- c(12,15,21,28,33,40,41,45,52,58); mean(x) 34.5, sd(x)
// 15.4722, quantile(x, c(.25,.5,.75), type = 2) 21, 36.5, 45.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/run_tool.h"

namespace {

using testing_tools::RunWinrun;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(WinrunOneVar, TextInputThenOverallQuantilesStemplotAndFrequencies) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-onevar-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/nums.txt") << "12 15 21 28 33\n40 41 45 52 58\n";
  const std::string log =
      RunWinrun("onevar --file " + dir + "/nums.txt --cmd 505 --cmd 525 --cmd 524 " +
                "--set 211=4 --cmd 526 --cmd 523 --texts " + dir);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;

  const std::string overall = Read(dir + "/overall.txt");
  // Each row: the label, blanks, the value, the line end.
  const struct {
    const char* label;
    const char* value;
  } rows[] = {{"mean value:", "34.5000"},
              {"median:", "36.5000"},
              {"first quartile:", "21.0000"},
              {"sample std dev (n-1):", "15.4722"}};
  for (const auto& row : rows) {
    const std::size_t at = overall.find(row.label);
    ASSERT_NE(at, std::string::npos) << row.label;
    const std::string line = overall.substr(at, overall.find("\r\n", at) - at);
    EXPECT_EQ(line.substr(line.find_last_of(' ') + 1), row.value) << line;
  }
  EXPECT_EQ(Read(dir + "/quantiles.txt"),
            "1.      21.0000\r\n2.      36.5000\r\n3.      45.0000\r\n");
  EXPECT_EQ(Read(dir + "/stemplot.txt"), "1|25\r\n2|18\r\n3|3\r\n4|015\r\n5|28\r\n");
  EXPECT_NE(Read(dir + "/frequencies.txt").find("cumulative"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// The integer-list kind: a signed 64-bit list with both extremes, sorted
// and summarised; the reference is Python's sorted() and statistics.mode()
// of the same list, and max - min + 1 = 2^64. An unsigned kind refuses a
// negative number with its message and writes nothing.
TEST(WinrunIntList, SortStatsSaveAndPicture) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-intlist-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/list.txt") << "9223372036854775807 0 -3\n7 -9223372036854775808 0\n";
  const std::string log =
      RunWinrun("intlist --open " + dir + "/list.txt:s64 --cmd 508 --cmd 525 " + "--texts " + dir +
                " --save " + dir + "/sorted.txt --out " + dir + "/list.png");
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  const std::string sorted = "-9223372036854775808\r\n-3\r\n0\r\n0\r\n7\r\n9223372036854775807\r\n";
  EXPECT_EQ(Read(dir + "/sorted.txt"), sorted);
  EXPECT_EQ(Read(dir + "/section.txt"), sorted);
  const std::string summary = Read(dir + "/summary.txt");
  for (const char* line : {"items               6", "range               18446744073709551616",
                           "median              0", "mode                0 [freq 2]"})
    EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
  EXPECT_EQ(Read(dir + "/list.png").substr(0, 4), "\x89PNG");

  const std::string refused = RunWinrun("intlist --open " + dir + "/list.txt:u32");
  EXPECT_NE(refused.find("exit status"), std::string::npos) << refused;
  EXPECT_NE(refused.find("out of bounds"), std::string::npos) << refused;
  std::filesystem::remove_all(dir);
}

// Find (353) then Next (352) from outside, as F1 and F3 reach them: the
// section starts at item 3, then at item 1.
TEST(WinrunIntList, FindThenNext) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-next-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/d.txt") << "7 5 7\n";
  const std::string open = "intlist --open " + dir + "/d.txt:s32 --cmd 353 --set 211=7 --click 1";
  std::string log = RunWinrun(open + " --texts " + dir);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_EQ(Read(dir + "/section.txt"), "7\r\n");
  log = RunWinrun(open + " --cmd 352 --texts " + dir);
  ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
  EXPECT_EQ(Read(dir + "/section.txt"), "7\r\n5\r\n7\r\n");
  std::filesystem::remove_all(dir);
}

// A list save killed midway (here by the file-size limit, whose signal ends
// the program as a kill does) leaves no file of its own in the folder.
TEST(WinrunIntList, SaveKilledMidwayLeavesNoTemporaryFile) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-killed-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream list(dir + "/list.txt");
    for (int i = 0; i < 40000; ++i) list << 1000000 + i << "\n";
  }
  const std::string cmd = "ulimit -f 64; exec '" + std::string(MORVANTA_BINARY_DIR) +
                          "/winrun' intlist --open " + dir + "/list.txt --save " + dir +
                          "/out.txt >/dev/null 2>&1";
  const int status = std::system(("sh -c \"" + cmd + "\"").c_str());
  EXPECT_NE(status, 0) << "the save was not stopped by the limit";
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"list.txt"});
  std::filesystem::remove_all(dir);
}

// --press holds the left button where a user holds it: the histogram's
// read-out shows its count whole, the time plot's y with decimals, and the
// picture is taken with the button held.
TEST(WinrunPlots, PressShowsTheCoordinatesReadOut) {
  const std::string dir =
      std::filesystem::temp_directory_path() / ("winrun-press-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/d.txt") << "1.5 2\n2 3\n2.5 1\n3 4\n3 2\n7 5\n";
  for (const auto& [kind, wholeY] : {std::pair<std::string, bool>{"histogram", true},
                                     std::pair<std::string, bool>{"timeplot", false}}) {
    std::string out;
    ASSERT_EQ(testing_tools::RunWinrunStatus(
                  kind + " --data " + dir + "/d.txt --press 200,150 --out " + dir + "/p.png", out),
              0)
        << out;
    const std::size_t at = out.find("coordinates: (");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string line = out.substr(at, out.find('\n', at) - at);
    const std::string y = line.substr(line.find(',') + 1);
    EXPECT_EQ(y.find('.') == std::string::npos, wholeY) << line;
    EXPECT_TRUE(std::filesystem::exists(dir + "/p.png"));
  }
  std::filesystem::remove_all(dir);
}

// A chart shown, then a file opened whose charts were saved at sizes of
// their own (a user resized them on a display) and the chart shown again:
// it takes the file's size, which is no change, and Exit asks nothing.
TEST(WinrunOneVar, AChartGivenItsFilesSizeAsksNothingOnExit) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("winrun-look-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "charts.fma").string();
  const struct {
    const char* name;
    int command;
  } charts[] = {{"histogram", 529}, {"box plot", 547}, {"time plot", 530}, {"pie chart", 648}};
  for (const auto& c : charts) {
    SCOPED_TRACE(c.name);
    std::filesystem::copy_file(std::string(MORVANTA_FIXTURES) + "/data/one_charts_resized.fma",
                               file, std::filesystem::copy_options::overwrite_existing);
    const std::string cmd = " --cmd " + std::to_string(c.command);
    const std::string log =
        RunWinrun("onevar" + cmd + " --cmd 59 --file " + file + cmd + " --cmd 24310");
    EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
    EXPECT_EQ(log.find("save changes"), std::string::npos) << log;
  }
  std::filesystem::remove_all(dir);
}

// The four charts of a file a user saved on a display come back at the
// places it holds, as places.txt lists them, and saved again they stay
// there: the file comes back byte for byte.
TEST(WinrunOneVar, ChartsComeBackWhereTheirFileKeepsThem) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("winrun-places-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fixture = std::string(MORVANTA_FIXTURES) + "/data/one_charts_resized.fma";
  const std::string charts = " --cmd 529 --cmd 547 --cmd 530 --cmd 648";
  // The placements the fixture holds (its last 218 bytes begin with them).
  const std::string places =
      "histogram 20 30 320 260\r\nboxplot 40 60 340 270\r\n"
      "timeplot 60 90 360 280\r\npiechart 80 120 380 290\r\n";
  std::string from = fixture;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::string out = (dir / ("round" + std::to_string(round))).string();
    std::filesystem::create_directories(out);
    const std::string log = RunWinrun("onevar --open " + from + charts + " --save " + out +
                                      "/charts.fma --texts " + out);
    ASSERT_EQ(log.find("exit status"), std::string::npos) << log;
    EXPECT_EQ(Read(out + "/places.txt"), places);
    EXPECT_EQ(Read(out + "/charts.fma"), Read(fixture));
    from = out + "/charts.fma";
  }
  std::filesystem::remove_all(dir);
}
