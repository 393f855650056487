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

// The normal curve with a two-tailed test's shaded tails: filled polygons
// outlined in their own colour, the curve as a path and the critical lines.
// Drawn by the readers, their coloured and black pixels are the screen's,
// not half a pixel off towards the top left.
TEST(LineScreenExports, ShadedTailsAndCurveOnTheScreensPixels) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("fill-match");
  const std::string b = (dir / "normal").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender("normal", "--cmd 660 --click 617 --set 274=1", b));
  // Full colour only: a pixel half covered by a reader's shape is not.
  constexpr int kFull = 60;
  const Ink screen = ReadInk(b + ".bmp", true, kFull);
  ASSERT_EQ(screen.width, 360);
  for (const char* reader : {"eps", "svg"}) {
    const Ink file = ReadInk(b + "-" + reader + ".png", true, kFull);
    ASSERT_EQ(file.width, 360) << reader;
    EXPECT_LT(UnmatchedPixels(screen, file), 0.015) << reader;
    EXPECT_LT(UnmatchedPixels(file, screen), 0.015) << reader;
  }
  std::filesystem::remove_all(dir);
}
