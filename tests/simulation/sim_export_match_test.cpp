// Simulation pictures whose exports used to differ from the screen: the
// coins' letters in the screen's face, the darts at the screen's size, the
// result line of File > Show result.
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

// With File > Show result on, every file carries the last run's result as a
// line in its lower right corner, as a print does (the screen shows it in
// the window's caption, the screen's picture has none).
TEST(SimScreenExports, ResultLineInEveryFile) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("result-match");
  for (const char* kind : {"spinners", "darts"}) {
    SCOPED_TRACE(kind);
    const std::string b = (dir / kind).string();
    ASSERT_NO_FATAL_FAILURE(ExportAndRender(kind, "--cmd 630 --cmd 636", b));
    // The line ends 10 pixels from the right and bottom edges.
    const auto inkInCorner = [](const Ink& ink) {
      int n = 0;
      for (int y = 230; y < 262; ++y)
        for (int x = 200; x < 352; ++x) n += ink.At(x, y);
      return n;
    };
    const int screen = inkInCorner(ReadInk(b + ".bmp"));
    for (const char* reader : {"eps", "svg", "emf"})
      EXPECT_GT(inkInCorner(ReadInk(b + "-" + reader + ".png")), screen + 60) << reader;
  }
  std::filesystem::remove_all(dir);
}
