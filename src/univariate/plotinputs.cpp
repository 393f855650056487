#include "univariate/plotinputs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/numbers.h"
#include "datamatrix/datamatrix.h"

MsgCode ComputeColumnPictures(const std::vector<Real>& values, int groups,
                              const OrderMethods& methods, ColumnPictures& out) {
  const CellArray cells = CellArray::RowMajor(values.data(), static_cast<int>(values.size()), 1);
  const MsgCode code = out.Stats.ComputeSummaryStats(cells, {}, methods);
  if (code != 0 && code != msg::NotEnoughVariation) return code;
  if (groups > 0) out.Classes.GroupCount = std::clamp(groups, kMinGroupCount, kMaxGroupCount);
  ApplyDefaultGrouping(out.Classes, out.Stats, code, cells.rows);
  const MsgCode counted = CountGroupFrequencies(out.Classes, out.Stats, out.Frequencies);
  out.Outliers.clear();
  out.Box = out.Stats.ComputeBoxRecord(out.Outliers);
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
    : columns_(columns) {
  columns_.clear();
}

namespace {

// The separators of the words of a line: the blanks a stream skips
// (" \t\v\f\r") and commas and semicolons.
bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == ',' || c == ';';
}

}  // namespace

bool NumberColumnsReader::Feed(std::string_view text) {
  for (const char c : text) {
    if (refused_) return false;
    if (c == '\n') {
      if (!EndWord()) return false;
      EndLine();
    } else if (comment_) {
      continue;
    } else if (IsSeparator(c)) {
      if (!EndWord()) return false;
    } else if (word_.size() >= kMaxWord) {
      error_ = "line " + std::to_string(line_) + ": \"" + word_.substr(0, 40) +
               "\" is longer than " + std::to_string(kMaxWord) + " bytes";
      refused_ = true;
    } else {
      word_ += c;
    }
  }
  return !refused_;
}

bool NumberColumnsReader::Finish() {
  if (refused_ || !EndWord()) return false;
  EndLine();
  return true;
}

bool NumberColumnsReader::EndWord() {
  if (word_.empty()) return true;
  if (col_ == 0 && word_[0] == '#') {
    comment_ = true;
    word_.clear();
    return true;
  }
  char* end = nullptr;
  const Real v = std::strtold(word_.c_str(), &end);
  if (end != word_.c_str() + word_.size() || !std::isfinite(v)) {
    error_ = "line " + std::to_string(line_) + ": \"" + word_.substr(0, 40) + "\" is not a number";
    refused_ = true;
    return false;
  }
  word_.clear();
  // The shape only grows: refused at the number that passes the limit,
  // before a column grows beyond it.
  const long long rows = rows_ + (col_ == 0 ? 1 : 0);
  const std::size_t widest = std::max(widest_, col_ + 1);
  if (DataMatrix::CheckCost(rows, static_cast<std::int64_t>(widest)) != msg::Ok) {
    error_ = "too large";
    refused_ = true;
    return false;
  }
  rows_ = rows;
  widest_ = widest;
  if (col_ >= columns_.size()) {
    columns_.emplace_back();
    ended_.push_back(false);
  }
  if (!ended_[col_]) columns_[col_].push_back(v);
  ++col_;
  return true;
}

void NumberColumnsReader::EndLine() {
  // A blank or comment line ends no column.
  if (col_ > 0)
    for (std::size_t c = col_; c < columns_.size(); ++c) ended_[c] = true;
  col_ = 0;
  comment_ = false;
  ++line_;
}
