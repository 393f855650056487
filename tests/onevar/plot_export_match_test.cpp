// The one-variable plots' exports drawn by their readers show the screen's
// lines and markers where the screen has them, not only its letters; the
// data tables' numbers stand in their columns as on the screen.
#include <gtest/gtest.h>

#include "common/export_readers.h"

namespace {

using namespace export_readers;

// Empty classes between the bars (drawn as a line along the axis) and
// percentages over the bars, whose white boxes sit on the bars' tops.
TEST(PlotScreenExports, HistogramLinesShowInEveryFormat) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("hist-match");
  const std::filesystem::path data = dir / "data.txt";
  std::ofstream(data) << "1\n1\n2\n2\n2\n3\n3\n4\n20\n21\n22\n23\n24\n25\n";
  const std::string b = (dir / "hist").string();
  ASSERT_NO_FATAL_FAILURE(
      ExportAndRender("histogram", "--data " + data.string() + " --cmd 554", b));
  const Ink screen = ReadInk(b + ".bmp");
  ASSERT_EQ(screen.width, 360);
  for (const char* reader : {"eps", "svg", "emf"}) {
    const Ink file = ReadInk(b + "-" + reader + ".png");
    EXPECT_LT(UnmatchedInk(screen, file), 0.03) << reader;
  }
  std::filesystem::remove_all(dir);
}

// The bars' outlines and the frame are rectangles: the screen inks their
// outlines one pixel in from the right and bottom bounds, and so must the
// readers, pixel for pixel (an empty class is a flat rectangle: two rows).
TEST(PlotScreenExports, HistogramOutlinesOnTheScreensPixels) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("hist-outline");
  const std::filesystem::path data = dir / "data.txt";
  std::ofstream(data) << "1\n1\n2\n2\n2\n3\n3\n4\n20\n21\n22\n23\n24\n25\n";
  const std::string b = (dir / "hist").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender("histogram", "--data " + data.string(), b));
  // Black only: an outline split over two pixels leaves both grey.
  constexpr int kBlack = 60;
  const Ink screen = ReadInk(b + ".bmp", false, kBlack);
  ASSERT_EQ(screen.width, 360);
  for (const char* reader : {"eps", "svg"}) {
    const Ink file = ReadInk(b + "-" + reader + ".png", false, kBlack);
    ASSERT_EQ(file.width, 360) << reader;
    EXPECT_LT(RulesMissing(screen, file), 0.02) << reader;
    EXPECT_LT(RulesMissing(file, screen), 0.02) << reader;
  }
  std::filesystem::remove_all(dir);
}

// The metafile drawn by its reader: the bars' fills and outlines on the
// screen's pixels, none stretched a pixel further towards the far edges.
TEST(PlotScreenExports, HistogramMetafileFillsTheScreensPixels) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("hist-emf");
  const std::filesystem::path data = dir / "data.txt";
  std::ofstream(data) << "1\n1\n2\n2\n2\n3\n3\n4\n20\n21\n22\n23\n24\n25\n";
  const std::string b = (dir / "hist").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender("histogram", "--data " + data.string(), b));
  const Ink screen = ReadInk(b + ".bmp", true);
  const Ink file = ReadInk(b + "-emf.png", true);
  ASSERT_EQ(screen.width, 360);
  ASSERT_EQ(file.width, 360);
  EXPECT_LT(UnmatchedPixels(screen, file), 0.02);
  EXPECT_LT(UnmatchedPixels(file, screen), 0.02);
  std::filesystem::remove_all(dir);
}

// Boxes and whiskers drawn with a pen two pixels wide: the screen runs such
// a line along the edge between two rows, and so does the metafile.
TEST(PlotScreenExports, WidePenMetafileLinesOnTheScreensRows) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("box-emf");
  const std::filesystem::path data = dir / "data.txt";
  std::ofstream(data) << "1 5\n2 6\n3 8\n4 9\n7 12\n2 7\n";
  const std::string b = (dir / "box").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender(
      "boxplot", "--data " + data.string() + " --cmd 533 --set 211=2 --click 1", b));
  const Ink screen = ReadInk(b + ".bmp");
  const Ink file = ReadInk(b + "-emf.png");
  ASSERT_EQ(screen.width, 360);
  ASSERT_EQ(file.width, 360);
  EXPECT_LT(RulesMissing(screen, file), 0.02);
  EXPECT_LT(RulesMissing(file, screen), 0.02);
  std::filesystem::remove_all(dir);
}

// A long series puts a marker on nearly every column: each must cover the
// screen's pixels, neither a pixel larger nor half a pixel off.
TEST(PlotScreenExports, LongTimePlotMarkersCoverTheScreensPixels) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("time-match");
  const std::filesystem::path data = dir / "data.txt";
  {
    std::ofstream out(data);
    unsigned v = 12345;
    for (int i = 0; i < 500; ++i) {
      v = v * 1103515245u + 12345u;
      out << (v >> 16) % 1000 / 10.0 << '\n';
    }
  }
  const std::string b = (dir / "time").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender("timeplot", "--data " + data.string(), b));
  const Ink screen = ReadInk(b + ".bmp", true);
  ASSERT_EQ(screen.width, 360);
  // The EPS's one-pixel joins fall between two rows of the reader's pixels
  // and ink both: it may hold more than the screen, never less.
  for (const auto& [reader, extra] : {std::pair{"eps", 0.2}, {"svg", 0.1}, {"emf", 0.1}}) {
    const Ink file = ReadInk(b + "-" + reader + ".png", true);
    EXPECT_LT(UnmatchedPixels(screen, file), 0.05) << reader;
    EXPECT_LT(UnmatchedPixels(file, screen), extra) << reader;
  }
  std::filesystem::remove_all(dir);
}

// "Frame image" on: the screen's copy, the BMP and the readers' pictures all
// ink the drawing's outermost rows and columns black, and nothing beyond.
TEST(PlotScreenExports, FrameOnThePicturesOutermostPixels) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("hist-frame");
  const std::filesystem::path data = dir / "data.txt";
  std::ofstream(data) << "1\n1\n2\n2\n2\n3\n3\n4\n20\n21\n22\n23\n24\n25\n";
  const std::string b = (dir / "hist").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender(
      "histogram", "--data " + data.string() + " --cmd 304 --set 271=1 --click 1", b));
  constexpr int kBlack = 60;
  for (const char* file : {".bmp", "-eps.png", "-svg.png", "-emf.png"}) {
    SCOPED_TRACE(file);
    const Ink ink = ReadInk(b + file, false, kBlack);
    ASSERT_EQ(ink.width, 360);
    ASSERT_EQ(ink.height, 270);
    int outer = 0, inner = 0;
    for (int x = 1; x < 359; ++x) {
      outer += ink.At(x, 0) + ink.At(x, 269);
      inner += ink.At(x, 1) + ink.At(x, 268);
    }
    for (int y = 1; y < 269; ++y) {
      outer += ink.At(0, y) + ink.At(359, y);
      inner += ink.At(1, y) + ink.At(358, y);
    }
    EXPECT_EQ(outer, 2 * 358 + 2 * 268);
    EXPECT_EQ(inner, 0);
  }
  std::filesystem::remove_all(dir);
}

// The window's grey background around the chart: the files lie on it as
// the screen does, not on the reader's white page.
TEST(PlotScreenExports, PieChartOnTheWindowsBackground) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("pie-back");
  const std::filesystem::path data = dir / "data.txt";
  std::ofstream(data) << "1\n1\n2\n2\n2\n3\n3\n4\n20\n21\n22\n23\n24\n25\n";
  const std::string b = (dir / "pie").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender("piechart", "--data " + data.string(), b));
  // Anything darker than the page's white: the grey background counts.
  constexpr int kNotWhite = 220;
  const Ink screen = ReadInk(b + ".bmp", true, kNotWhite);
  ASSERT_EQ(screen.width, 360);
  ASSERT_GT(InkCount(screen), 360 * 270 / 3);
  for (const char* reader : {"eps", "svg"}) {
    const Ink file = ReadInk(b + "-" + reader + ".png", true, kNotWhite);
    EXPECT_LT(UnmatchedPixels(screen, file), 0.02) << reader;
    EXPECT_LT(UnmatchedPixels(file, screen), 0.02) << reader;
  }
  std::filesystem::remove_all(dir);
}

// A data table pads its numbers with blanks to their columns' right edges
// (a viewer drops blanks at a text's ends): each number, heading and row
// number stands in every file where the screen shows it.
TEST(PlotScreenExports, DataTablesInTheScreensColumns) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path data = TestFolder("table-data") / "data.txt";
  std::ofstream(data) << "x y z\n1 -2.5 300\n22 0.125 -4\n333 7 0.5\n";
  ExpectWinrunTextsInTheScreensPlaces("tables-match",
                                      {{"onevar", ""}, {"multivar", "--open " + data.string()}});
  std::filesystem::remove_all(data.parent_path());
}

}  // namespace
