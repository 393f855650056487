// The blackjack window's texts, padded with runs of blanks, come out as wide
// in every export as on the screen, and the texts and result tables of the
// card games and simulations have each word where the screen has it.
#include <gtest/gtest.h>

#include "common/export_readers.h"

using namespace export_readers;

namespace {

// The first and last columns with ink.
std::pair<int, int> InkColumns(const Ink& ink) {
  int first = ink.width, last = -1;
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.At(x, y)) first = std::min(first, x), last = std::max(last, x);
  return {first, last};
}

}  // namespace

TEST(CardGameScreenExports, BlackjackTextsAsWideAsTheScreens) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::filesystem::path dir = TestFolder("blackjack-match");
  const std::string b = (dir / "round").string();
  ASSERT_NO_FATAL_FAILURE(
      ExportAndRender("blackjack", "--cmd 160 --set 211=4711 --click 91 --cmd 636", b));
  const Ink screen = ReadInk(b + ".bmp");
  ASSERT_EQ(screen.width, 360);
  const auto [left, right] = InkColumns(screen);
  ASSERT_GT(right - left, 100);
  for (const char* reader : {"eps", "svg", "emf"}) {
    const auto [fileLeft, fileRight] = InkColumns(ReadInk(b + "-" + reader + ".png"));
    EXPECT_LE(std::abs((fileRight - fileLeft) - (right - left)), (right - left) / 50) << reader;
  }
  std::filesystem::remove_all(dir);
}

// The result tables of the simulations and card games pad their numbers
// with blanks to their columns' right edges, and a round's lines hold runs
// of blanks (a viewer drops blanks at a text's ends and folds runs).
TEST(ResultTableScreenExports, WordsInTheScreensPlaces) {
  if (!ReadersInstalled()) GTEST_SKIP() << "a reader is not installed";
  const std::string dice = "--cmd 160 --set 211=12345 --click 91 --cmd 635 ";
  const std::string cards = "--cmd 160 --set 211=4711 --click 91 ";
  ExpectWinrunTextsInTheScreensPlaces(
      "result-tables",
      {{"dice", dice + "--set 211=36000 --click 1 --cmd 637 --cmd 639 --result statistics"},
       {"coins", dice + "--set 211=50 --click 1 --cmd 637 --cmd 523 --set 211=H --click 1 "
                        "--result runs"},
       {"blackjack", cards + "--cmd 636"},
       {"blackjack", cards + "--cmd 699 --set 211=5 --click 1 --cmd 698 --cmd 683 "
                             "--set 211=D --click 1 --result sizes"},
       {"baccarat", cards + "--cmd 636"},
       {"baccarat", cards + "--cmd 697 --cmd 682 --set 211=T --click 1 --result intervals"}});
}
