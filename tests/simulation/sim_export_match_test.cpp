// Simulation pictures whose exports used to differ from the screen: the
// coins' letters in the screen's face, the darts at the screen's size.
#include <gtest/gtest.h>

#include "common/export_readers.h"

using namespace export_readers;

// The letters on the coins are set in the family the screen draws with,
// not in a standard face of other shapes.
TEST(SimScreenExports, CoinLettersInTheScreensFace) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("coins-match");
  const std::string b = (dir / "coins").string();
  ASSERT_NO_FATAL_FAILURE(
      ExportAndRender("coins", "--cmd 160 --set 211=99 --click 91 --cmd 636", b));
  const Ink screen = ReadInk(b + ".bmp");
  ASSERT_EQ(screen.width, 360);
  for (const char* reader : {"eps", "svg"}) {
    const Ink file = ReadInk(b + "-" + reader + ".png");
    EXPECT_LT(Unmatched(screen, file), 0.05) << reader;
    EXPECT_LT(Unmatched(file, screen), 0.08) << reader;
  }
  std::filesystem::remove_all(dir);
}

// Thirty darts in the target and the misses around it: the metafile's dots
// are no larger than the screen's.
TEST(SimScreenExports, DartsMetafileDotsAtTheScreensSize) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("darts-match");
  const std::string b = (dir / "darts").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender(
      "darts",
      "--cmd 632 --cmd 160 --set 211=99 --click 91 --cmd 701 --cmd 638 --set 211=30 --click 1 "
      "--cmd 636",
      b));
  const Ink screen = ReadInk(b + ".bmp");
  ASSERT_EQ(screen.width, 360);
  const Ink file = ReadInk(b + "-emf.png");
  EXPECT_LT(UnmatchedInk(file, screen), 0.05);
  EXPECT_LT(UnmatchedInk(screen, file), 0.05);
  std::filesystem::remove_all(dir);
}
