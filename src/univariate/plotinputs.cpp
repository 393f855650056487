#include "univariate/plotinputs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "core/numbers.h"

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
  columns.clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  std::vector<bool> ended;
  while (std::getline(in, line)) {
    ++lineNo;
    for (char& c : line)
      if (c == ',' || c == ';' || c == '\t' || c == '\r') c = ' ';
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    std::size_t col = 0;
    do {
      Real v = 0;
      char* end = nullptr;
      v = std::strtold(word.c_str(), &end);
      if (end == word.c_str() || *end != '\0' || !std::isfinite(v)) {
        error =
            "line " + std::to_string(lineNo) + ": \"" + word.substr(0, 40) + "\" is not a number";
        return false;
      }
      if (col >= columns.size()) {
        columns.emplace_back();
        ended.push_back(false);
      }
      if (!ended[col]) columns[col].push_back(v);
      ++col;
    } while (words >> word);
    for (std::size_t c = col; c < columns.size(); ++c) ended[c] = true;
  }
  return true;
}
