// One-pixel lines in the EPS, the SVG and the metafile, drawn by their
// readers at the screen's size: each inks the one row or column the screen
// inks, black as on the screen, not two grey ones.
#include <gtest/gtest.h>

#include "common/export_readers.h"

using namespace export_readers;

TEST(LineScreenExports, OnePixelAxesAndTicksOnTheScreensRows) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("line-match");
  const std::string b = (dir / "axes").string();
  // Both axes with ticks and labels: one-pixel black rules across the
  // middle, where the world's zero falls between two pixels.
  ASSERT_NO_FATAL_FAILURE(ExportAndRender(
      "graph", "--cmd 320 --set 271=1 --set 251=1 --set 272=1 --set 276=1 --click 91", b));
  // Black only: a line split over two rows leaves both grey.
  constexpr int kBlack = 40;
  const Ink screen = ReadInk(b + ".bmp", false, kBlack);
  ASSERT_EQ(screen.width, 360);
  for (const char* reader : {"eps", "svg", "emf"}) {
    const Ink file = ReadInk(b + "-" + reader + ".png", false, kBlack);
    ASSERT_EQ(file.width, 360) << reader;
    ASSERT_EQ(file.height, 270) << reader;
    EXPECT_LT(RulesMissing(screen, file), 0.05) << reader;
    EXPECT_LT(RulesMissing(file, screen), 0.05) << reader;
  }
  std::filesystem::remove_all(dir);
}
