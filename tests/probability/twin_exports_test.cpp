// The t window's picture with a test on it (the shaded tails, the critical
// lines and the scale), exported from the command line in each format,
// opens in its readers and shows the screen's texts and lines: Ghostscript
// takes the EPS, xmllint and the SVG renderer the SVG, ImageMagick the BMP,
// and the metafile drawn by its reader matches the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/export_readers.h"

using namespace export_readers;

TEST(TWinExports, TestPictureWritesFilesTheirReadersOpen) {
  for (const char* program : {"gs", "xmllint", "rsvg-convert", "identify"})
    if (!Have(program)) GTEST_SKIP() << program << " is not installed";
  const char* home = std::getenv("MORVANTA_HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home ? home : "/tmp") / ("twin-exports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The two-tailed paired test with its critical values shown.
  ASSERT_NO_FATAL_FAILURE(
      ExpectWinrunExportsShowTheScreen(dir, {{"student", "--cmd 662 --click 617 --set 274=1"}},
                                       "the curve and its scale reach across"));
  std::filesystem::remove_all(dir);
}
