// A graph text holding control codes and the bytes Windows-1252 leaves
// undefined: the screen draws them as empty room, and so do the SVG and the
// EPS, with the letters after them where the screen has them.
#include <gtest/gtest.h>

#include "common/export_readers.h"

using namespace export_readers;

TEST(TextScreenExports, ControlCodesAndUndefinedBytesLeaveTheScreensRoom) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("text-match");
  const std::string b = (dir / "text").string();
  // Typed as UTF-8: U+0081, U+008D, U+008F, U+0090, U+009D, then 0x01, 0x1F and a tab.
  const std::string text =
      "A\xC2\x81"
      "B\xC2\x8D"
      "C\xC2\x8F"
      "D\xC2\x90"
      "E\xC2\x9D"
      "F\x01G\x1FH\tI";
  ASSERT_NO_FATAL_FAILURE(
      ExportAndRender("graph", "--cmd 123 --rclick 60,80 --set 211='" + text + "'", b));
  const Ink screen = ReadInk(b + ".bmp");
  ASSERT_EQ(screen.width, 360);
  for (const char* reader : {"svg", "eps"}) {
    const Ink file = ReadInk(b + "-" + reader + ".png");
    EXPECT_LT(Unmatched(screen, file), 0.05) << reader;
    EXPECT_LT(Unmatched(file, screen), 0.05) << reader;
  }
  std::filesystem::remove_all(dir);
}

// The scale labels of a distribution's curve in the metafile, drawn by its
// reader in a face of its own: each text starts and stands on its baseline
// where the screen's does, not a pixel higher or further right.
TEST(TextScreenExports, MetafileLettersStandWhereTheScreensDo) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("emf-text-match");
  const std::string b = (dir / "fdist").string();
  ASSERT_NO_FATAL_FAILURE(ExportAndRender("fdist", "--cmd 660 --set 274=1 --click 617", b));
  const Ink screen = ReadInk(b + ".bmp");
  const Ink file = ReadInk(b + "-emf.png");
  ASSERT_EQ(screen.width, 360);
  EXPECT_LT(Unmatched(screen, file), 0.05);
  EXPECT_LT(Unmatched(file, screen), 0.05);
  std::filesystem::remove_all(dir);
}
