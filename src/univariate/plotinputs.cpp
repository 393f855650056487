/*
 * Turns plain numbers into what the plots draw. One path runs a single column through summary,
 * grouping, class counts and box record, each step reading the statistics left by the first. The
 * other feeds text to a scanner, which calls back with each number, and the reader appends it to
 * its column.
 */
#include "univariate/plotinputs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "datamatrix/datamatrix.h"
#include "interp/funclang.h"

MsgCode ComputeColumnPictures(const std::vector<Real>& values, int groups,
                              const OrderMethods& methods, ColumnPictures& out) {
  const CellArray cells = CellArray::RowMajor(values.data(), static_cast<int>(values.size()), 1);
  const MsgCode code = out.Stats.ComputeSummaryStats(cells, {}, methods);
  // With too little variation, the count, mean and five-number summary are still current, so the
  // later steps can run; other failures leave the statistics as they were.
  if (code != 0 && code != msg::NotEnoughVariation) return code;
  if (groups > 0) out.Classes.GroupCount = std::clamp(groups, kMinGroupCount, kMaxGroupCount);
  ApplyDefaultGrouping(out.Classes, out.Stats, code, cells.rows);
  const MsgCode counted = CountGroupFrequencies(out.Classes, out.Stats, out.Frequencies);
  out.Outliers.clear();
  out.Box = out.Stats.ComputeBoxRecord(out.Outliers);
  // The summary's code takes precedence over the one from counting.
  return code != 0 ? code : counted;
}

bool ReadNumberColumns(const std::string& text, std::vector<std::vector<Real>>& columns,
                       std::string& error) {
  NumberColumnsReader reader(columns);
  if (reader.Feed(text) && reader.Finish()) return true;
  error = reader.Error();
  return false;
}

NumberColumnsReader::NumberColumnsReader(std::vector<std::vector<Real>>& columns)
    : columns_(columns), lang_(std::make_unique<FuncLang>()), scanner_(*lang_, *this) {
  // The reader keeps a reference, so the vector must outlive it.
  columns_.clear();
}

NumberColumnsReader::~NumberColumnsReader() = default;

bool NumberColumnsReader::Feed(std::string_view text) {
  return scanner_.Feed(text);
}

bool NumberColumnsReader::Finish() {
  return scanner_.Finish();
}

bool NumberColumnsReader::Number(Real value, bool firstInRow) {
  if (firstInRow) col_ = 0;
  // The shape only grows: refused at the number that passes the limit,
  // before a column grows beyond it.
  const long long rows = rows_ + (firstInRow ? 1 : 0);
  const std::size_t widest = std::max(widest_, col_ + 1);
  if (DataMatrix::CheckCost(rows, static_cast<std::int64_t>(widest)) != msg::Ok) {
    error_ = "too large";
    return false;
  }
  rows_ = rows;
  widest_ = widest;
  // One new column is enough, since col_ rises by one from 0 in each row. Rows "1 2", "3" and "4 5
  // 6" give {1, 3, 4}, {2, 5} and {6}.
  if (col_ >= columns_.size()) columns_.emplace_back();
  columns_[col_].push_back(value);
  ++col_;
  return true;
}
