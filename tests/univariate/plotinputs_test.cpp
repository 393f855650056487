// The columns of numbers the plot windows draw (winrun's --data), read as
// the data windows read a text: the same scanner, whole or in pieces,
// under any locale; refused when the data table could not hold them.
#include "univariate/plotinputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/comma_locale.h"
#include "datamatrix/matrixtext.h"
#include "interp/funclang.h"

namespace {

using Columns = std::vector<std::vector<Real>>;
using Rows = std::vector<std::vector<Real>>;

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

// The columns the rows make: column k the k-th numbers of the rows that
// have one, a short row's missing cells left out.
Columns ColumnsOf(const Rows& rows) {
  Columns columns;
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c == columns.size()) columns.emplace_back();
      columns[c].push_back(row[c]);
    }
  return columns;
}

// The texts of the data windows' reading: each read by the window's text
// input (its table: rows padded with zeros) and by the --data reader, whole
// and in pieces, gives the same rows; the reader's columns keep only the
// numbers of each (the table's padding is no number of the text).
void ExpectBothReadTheSame() {
  const std::string letters(5000, 'q');
  const std::string longNumber = "1234567890123456789012345678901234567890.12345678901";
  ASSERT_EQ(longNumber.size(), 52u);
  const struct Case {
    std::string text;
    Rows rows;
  } cases[] = {
      {"1.5 9\n2.25 8\n3 7\n", {{1.5L, 9}, {2.25L, 8}, {3, 7}}},
      {"0x10 1\n2 2\n3 3\n", {{0, 10, 1}, {2, 2}, {3, 3}}},
      {"0x1p4\n", {{0, 1, 4}}},
      {"inf 1\nnan 2\n3 3\n", {{1}, {2}, {3, 3}}},
      {"1,5 2\n2 2\n3 3\n", {{1, 5, 2}, {2, 2}, {3, 3}}},
      {longNumber + " 7\n8 9\n", {{7}, {8, 9}}},
      {"#" + letters + "\n1 2\n3 4\n", {{1, 2}, {3, 4}}},
      {"# 12 words\n1 2\n", {{12}, {1, 2}}},
      {"3-1 .5 -2 1.2.3\n", {{2, 0.5L, -2}}},
      {"1e-05 2.5E3 1e 7e-x 1e99999 -4E+2\n", {{1e-5L, 2500, 1, 7, -400}}},
      {"12e+3 4e-\n5e", {{12000, 4}, {5}}},
      {"1 2\n3\n4 5\n", {{1, 2}, {3}, {4, 5}}},
      {"7\n8\n9 30 40\n", {{7}, {8}, {9, 30, 40}}},
      {"x1 x2\r\n5\t6", {{1, 2}, {5, 6}}},
      {"1 2\n\n\r\n3;4\n\n", {{1, 2}, {3, 4}}},
      {"-- . , heading\n7,8\n", {{7, 8}}},
      {"1 #2\n2 x3\n", {{1, 2}, {2, 3}}},
      {std::string(4996, '0') + "1e2 " + std::string(4997, '0') + "1e2 " +
           std::string(1 << 20, '9') + " 6",
       {{100, 6}}},
      {"1\n2", {{1}, {2}}},
      {"no numbers at all\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::string shown = c.text.substr(0, 40);
    FuncLang lang;
    ParsedMatrix table;
    const MsgCode code = ParseMatrixText(c.text, lang, true, table);
    if (c.rows.empty()) {
      EXPECT_EQ(code, msg::Inconsistent) << shown;
    } else {
      ASSERT_EQ(code, 0) << shown;
      std::size_t cols = 0;
      for (const auto& row : c.rows) cols = std::max(cols, row.size());
      std::vector<Real> cells;
      for (const auto& row : c.rows) {
        cells.insert(cells.end(), row.begin(), row.end());
        cells.resize(cells.size() + cols - row.size(), 0);
      }
      EXPECT_EQ(table.rows, static_cast<int>(c.rows.size())) << shown;
      EXPECT_EQ(table.cols, static_cast<int>(cols)) << shown;
      EXPECT_EQ(table.cells, cells) << shown;
    }
    for (const std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                std::size_t{1} << 16, c.text.size() + 1}) {
      Columns columns;
      std::string error;
      EXPECT_TRUE(ReadInPieces(c.text, n, columns, error)) << shown << ": " << error;
      EXPECT_EQ(columns, ColumnsOf(c.rows)) << shown << " in pieces of " << n;
    }
    Columns whole;
    std::string error;
    EXPECT_TRUE(ReadNumberColumns(c.text, whole, error)) << error;
    EXPECT_EQ(whole, ColumnsOf(c.rows)) << shown;
  }
}

TEST(NumberColumns, ReadAsTheDataWindowReadsATextWholeOrInPieces) {
  ExpectBothReadTheSame();
}

// Under a comma-decimal locale nothing changes: no reader follows it.
TEST(NumberColumns, ACommaDecimalLocaleChangesNothing) {
  const testing_tools::CommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no de_DE.UTF-8 could be made with localedef";
  ExpectBothReadTheSame();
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
  // The window's text input refuses both alike.
  FuncLang lang;
  ParsedMatrix table;
  EXPECT_EQ(ParseMatrixText(wide + "1", lang, true, table), msg::TooLarge);
  EXPECT_EQ(ParseMatrixText(tall + "1 x\n", lang, true, table), msg::TooLarge);
}

}  // namespace
