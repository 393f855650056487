#pragma once
// What the one-variable plot windows draw, made from plain columns of
// numbers through the statistics engine: the histogram and pie of the
// first column, one box per column, one time series per column.
#include <string>
#include <string_view>
#include <vector>

#include "core/msgcodes.h"
#include "univariate/grouping.h"
#include "univariate/onevar_stats.h"

struct ColumnPictures {
  OneVarStats Stats;  // of the column
  Grouping Classes;
  GroupFrequencies Frequencies;
  BoxRecord Box;
  std::vector<Real> Outliers;
};

// The summary, default grouping (or groups classes when groups > 0), class
// counts and box record of one column: 0, or the engine's failure code
// (msg::NotEnoughVariation keeps the counts it could make).
MsgCode ComputeColumnPictures(const std::vector<Real>& values, int groups,
                              const OrderMethods& methods, ColumnPictures& out);

// Columns of numbers from text: one row a line, numbers separated by blanks,
// tabs, commas or semicolons; blank lines and lines starting with '#' are
// skipped; a short row ends the columns it lacks. False with the reason
// (line number and the word) for a word that is not a finite number, and
// "too large" for numbers the data table could not hold: their lines and
// widest line, as the data windows' text reader shapes a table, cost more
// than DataMatrix::CheckCost allows.
bool ReadNumberColumns(const std::string& text, std::vector<std::vector<Real>>& columns,
                       std::string& error);

// The same for a text that arrives in pieces (a file read in chunks),
// holding only the columns and the word being read: a table too large is
// refused at the number that makes it so, whatever follows.
class NumberColumnsReader {
 public:
  // The columns are cleared, then filled as the text comes.
  explicit NumberColumnsReader(std::vector<std::vector<Real>>& columns);
  // False once the text is refused (the reason in Error()).
  bool Feed(std::string_view text);
  // Ends the text: takes a last line without its line feed.
  bool Finish();
  const std::string& Error() const { return error_; }

  // A word longer than this is refused as it grows: none of that length is
  // a number anyone writes, and it is never held whole.
  static constexpr std::size_t kMaxWord = 4096;

 private:
  bool EndWord();
  void EndLine();

  std::vector<std::vector<Real>>& columns_;
  std::vector<bool> ended_;
  std::string word_;
  std::string error_;
  long long line_ = 1;
  long long rows_ = 0;      // lines with a number so far
  std::size_t col_ = 0;     // numbers of the current line so far
  std::size_t widest_ = 0;  // the most numbers of a line
  bool comment_ = false;    // the rest of the line is skipped
  bool refused_ = false;
};
