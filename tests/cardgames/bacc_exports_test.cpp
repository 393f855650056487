// The baccarat window's picture of a shoe, exported from the command line
// in each format, opens in the readers and shows the screen's letters.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/export_readers.h"

using namespace export_readers;

TEST(BaccExports, TheShoesPictureWritesFilesTheirReadersOpen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("bacc-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string winrun = std::string(MORVANTA_BINARY_DIR) + "/winrun ";
  // One shoe at a seed: its results as rows of letters.
  const std::string b = (dir / "baccarat").string();
  const Result run = Shell(winrun + "baccarat --size 360x270 --cmd 160 --set 211=4711 --click 91 " +
                           "--cmd 697 --export-eps " + b + ".eps --export-svg " + b +
                           ".svg --export-bmp " + b + ".bmp --export-emf " + b + ".emf >/dev/null");
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_NO_FATAL_FAILURE(
      ExpectExportsShowTheScreen(b, 2, "the rows of result letters reach across the picture"));
  std::filesystem::remove_all(dir);
}
