// The demonstrations' pictures, exported from the command line in each
// format, open in their readers and show the screen's lines and texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "common/export_readers.h"

using namespace export_readers;

TEST(DemoExports, EveryDemonstrationWritesFilesTheirReadersOpen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("demo-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string data = (dir / "cidemo.txt").string();
  {
    std::ofstream out(data);
    out << "0.9 10 60 99\n";  // level, sample size, intervals, seed
  }
  const std::string points = (dir / "points.txt").string();
  {
    std::ofstream out(points);
    out << "1 2.1\n2 3.9\n3 6.2\n4 7.8\n5.5 11.5\n7 13.2\nhandles 0 0 8 16\n";
  }
  ASSERT_NO_FATAL_FAILURE(ExpectWinrunExportsShowTheScreen(
      dir,
      {{"cidemo", "--data " + data + " --cmd 637"},
       {"corrdemo", "--data " + points + " --cmd 654 --cmd 656 --cmd 657"},
       {"lsqdemo", "--data " + points + " --cmd 655"}},
      "the intervals reach across the picture"));
  std::filesystem::remove_all(dir);
}
