#pragma once
// What the one-variable plot windows draw, made from plain columns of
// numbers through the statistics engine: the histogram and pie of the
// first column, one box per column, one time series per column.
#include <string>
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
// (line number and the word) for a word that is not a finite number.
bool ReadNumberColumns(const std::string& text, std::vector<std::vector<Real>>& columns,
                       std::string& error);
