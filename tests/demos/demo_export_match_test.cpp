// The confidence-interval demonstration's exports drawn by their readers:
// the intervals are as thick and as dark as the screen's two-pixel lines.
#include <gtest/gtest.h>

#include "common/export_readers.h"

using namespace export_readers;

TEST(DemoScreenExports, IntervalLinesAsThickAsTheScreens) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("ci-match");
  const std::filesystem::path data = dir / "ci.txt";
  std::ofstream(data) << "0.9 10 60 99\n";  // level, sample size, intervals, seed
  const std::string b = (dir / "ci").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender("cidemo", "--data " + data.string() + " --cmd 637", b));
  const Ink screen = ReadInk(b + ".bmp", true);
  ASSERT_EQ(screen.width, 360);
  for (const char* reader : {"eps", "svg", "emf"}) {
    const Ink file = ReadInk(b + "-" + reader + ".png", true);
    EXPECT_LT(UnmatchedInk(screen, file), 0.03) << reader;
    // A thinner or fainter line leaves fewer of its pixels dark, or black
    // (a reader's smoothing greys a line's edges a little).
    EXPECT_GT(static_cast<double>(InkCount(file)) / InkCount(screen), 0.85) << reader;
    const Ink black = ReadInk(b + "-" + reader + ".png", true, 100);
    EXPECT_GT(static_cast<double>(InkCount(black)) / InkCount(ReadInk(b + ".bmp", true, 100)), 0.75)
        << reader;
  }
  std::filesystem::remove_all(dir);
}
