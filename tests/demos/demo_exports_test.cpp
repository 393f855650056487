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
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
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
  const std::pair<const char*, std::string> kinds[] = {
      {"cidemo", "--data " + data + " --cmd 637"},
      {"corrdemo", "--data " + points + " --cmd 654 --cmd 656 --cmd 657"},
      {"lsqdemo", "--data " + points + " --cmd 655"}};
  for (const auto& [kind, commands] : kinds) {
    SCOPED_TRACE(kind);
    const std::string b = (dir / kind).string();
    const Result run = Shell(winrun + kind + " --size 360x270 " + commands + " --export-eps " + b +
                             ".eps --export-svg " + b + ".svg --export-bmp " + b +
                             ".bmp --export-emf " + b + ".emf >/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_NO_FATAL_FAILURE(
        ExpectExportsShowTheScreen(b, 2, "the intervals reach across the picture"));
  }
  std::filesystem::remove_all(dir);
}
