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
  const std::string b = (dir / "student").string();
  // The two-tailed paired test with its critical values shown.
  const Result run = Shell(std::string(MORVANTA_BINARY_DIR) +
                           "/winrun student --size 360x270 --cmd 662 --click 617 --set 274=1 "
                           "--export-eps " +
                           b + ".eps --export-svg " + b + ".svg --export-bmp " + b +
                           ".bmp --export-emf " + b + ".emf >/dev/null");
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_NO_FATAL_FAILURE(ExpectExportsShowTheScreen(b, 2, "the curve and its scale reach across"));
  std::filesystem::remove_all(dir);
}
