// The columns of numbers the plot windows draw, read from a text whole or
// as it arrives in pieces, and refused when the data table could not hold
// them.
#include "univariate/plotinputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Columns = std::vector<std::vector<Real>>;

// The text fed in pieces of n bytes.
bool ReadInPieces(const std::string& text, std::size_t n, Columns& columns, std::string& error) {
  NumberColumnsReader reader(columns);
  for (std::size_t i = 0; i < text.size(); i += n)
    if (!reader.Feed(std::string_view(text).substr(i, n))) {
      error = reader.Error();
      return false;
    }
  if (reader.Finish()) return true;
  error = reader.Error();
  return false;
}

TEST(NumberColumns, PiecesReadAsTheWholeText) {
  struct Case {
    std::string text;
    Columns columns;
    std::string error;
  } const cases[] = {
      {"1 2\n3,4;5\n\n# 9 9\n6\t7\n8", {{1, 3, 6, 8}, {2, 4, 7}, {5}}, ""},
      {"1 2\r\n\r\n3 4\r\n", {{1, 3}, {2, 4}}, ""},
      {"1 2\n3\n4 5\n", {{1, 3, 4}, {2}}, ""},  // a short row ends column 2
      {"  -1.5e2\v2.25\f", {{-150}, {2.25}}, ""},
      {"1\n2 x3\n", {}, "line 2: \"x3\" is not a number"},
      {"1 #2\n", {}, "line 1: \"#2\" is not a number"},
      {"1e99999\n", {}, "line 1: \"1e99999\" is not a number"},
      {"", {}, ""},
  };
  for (const Case& c : cases)
    for (const std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{3}, c.text.size() + 1}) {
      Columns columns;
      std::string error;
      EXPECT_EQ(ReadInPieces(c.text, n, columns, error), c.error.empty()) << c.text;
      EXPECT_EQ(error, c.error) << c.text;
      if (c.error.empty()) {
        EXPECT_EQ(columns, c.columns) << c.text << " in pieces of " << n;
      }
      Columns whole;
      std::string wholeError;
      EXPECT_EQ(ReadNumberColumns(c.text, whole, wholeError), c.error.empty());
      EXPECT_EQ(wholeError, c.error);
    }
}

// The table the data windows would make of the text, its lines with a
// number by its widest line, may cost 2^24 (cells and 32 a column).
TEST(NumberColumns, ATableTooLargeIsRefusedAsItIsRead) {
  std::string wide;
  for (int i = 0; i < 508400; ++i) wide += "1 ";
  Columns columns;
  std::string error;
  EXPECT_TRUE(ReadNumberColumns(wide, columns, error)) << error;
  EXPECT_EQ(columns.size(), 508400u);
  EXPECT_FALSE(ReadNumberColumns(wide + "1", columns, error));
  EXPECT_EQ(error, "too large");
  // 100 wide: 167,740 rows fit, the next row's first number does not,
  // whatever comes after it.
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "2 ";
  std::string tall = hundred + "\n";
  for (int r = 1; r < 167740; ++r) tall += "1\n";
  EXPECT_TRUE(ReadNumberColumns(tall, columns, error)) << error;
  EXPECT_EQ(columns[0].size(), 167740u);
  EXPECT_FALSE(ReadNumberColumns(tall + "1 x\n", columns, error));
  EXPECT_EQ(error, "too large");
  // A word that no number is as long is refused before it is held whole.
  EXPECT_FALSE(ReadNumberColumns(std::string(NumberColumnsReader::kMaxWord + 1, '1'), columns,
                                 error));
  EXPECT_NE(error.find("is longer than 4096 bytes"), std::string::npos) << error;
}

}  // namespace
