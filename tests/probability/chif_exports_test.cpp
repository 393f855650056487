// The chi-square and F windows' pictures, exported from the command line in
// each format, open in their readers and show the screen's curve, shading,
// critical lines and scale labels (see discrete_exports_test.cpp for what
// each reader checks).
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/export_readers.h"

using namespace export_readers;

TEST(ChiFExports, EveryWindowWritesFilesTheirReadersOpen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("chif-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each window after its test with the critical values shown: the curve,
  // both shaded tails and the two critical lines.
  ASSERT_NO_FATAL_FAILURE(
      ExpectWinrunExportsShowTheScreen(dir,
                                       {{"chisquare", "--cmd 660 --set 274=1 --click 617"},
                                        {"fdist", "--cmd 660 --set 274=1 --click 617"}},
                                       "the curve and the scale reach across the picture"));
  std::filesystem::remove_all(dir);
}
