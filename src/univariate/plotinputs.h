#pragma once
// What the one-variable plot windows draw, made from plain columns of
// numbers through the statistics engine: the histogram and pie of the
// first column, one box per column, one time series per column.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/msgcodes.h"
#include "datamatrix/matrixtext.h"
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

// Columns of numbers from text, read as the data windows read a text (the
// numbers of MatrixTextScanner, by rows: the lines with a number), each
// column a sample: the k-th numbers of the rows that have one, in their
// order. A cell a short row leaves empty is missing, not 0 (the data
// window's table fills it with 0, but the plots and analyses take each
// column as a sample of its own size). False with "too large" for numbers
// the data table could not hold: their rows and widest row cost more than
// DataMatrix::CheckCost allows.
bool ReadNumberColumns(const std::string& text, std::vector<std::vector<Real>>& columns,
                       std::string& error);

// The same for a text that arrives in pieces (a file read in chunks),
// holding only the columns and the token being read: a table too large is
// refused at the number that makes it so, whatever follows.
class NumberColumnsReader final : MatrixTextScanner::Sink {
 public:
  // The columns are cleared, then filled as the text comes.
  explicit NumberColumnsReader(std::vector<std::vector<Real>>& columns);
  ~NumberColumnsReader();
  NumberColumnsReader(const NumberColumnsReader&) = delete;
  NumberColumnsReader& operator=(const NumberColumnsReader&) = delete;
  // False once the text is refused (the reason in Error()).
  bool Feed(std::string_view text);
  // Ends the text: takes a last number that nothing followed.
  bool Finish();
  const std::string& Error() const { return error_; }

 private:
  bool Number(Real value, bool firstInRow) override;

  std::vector<std::vector<Real>>& columns_;
  std::string error_;
  // The language of a fresh window, which evaluates each token.
  std::unique_ptr<FuncLang> lang_;
  MatrixTextScanner scanner_;
  long long rows_ = 0;      // rows so far
  std::size_t col_ = 0;     // numbers of the current row so far
  std::size_t widest_ = 0;  // the most numbers of a row
};
