/*
 * Turns each non-comment line of a data set file into a named table with the ActiveChoice to read
 * it by. LoadDatasets takes the lines from TableLines, splits each at its bar into head words and
 * numbers, and lets the kind decide the table's shape and choice. Cells then views the stored
 * numbers as that table, and Near compares a result with its reference value.
 */
#pragma once
// The data sets of tests/fixtures/onevar/datasets.txt (written by
// make_refs.R) as tables the one-variable statistics read.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "univariate/onevar_stats.h"

struct OneVarDataset {
  std::string name;
  std::string kind;  // plain, grouped, restricted
  // Row after row: in a two-column set, row r is cells[2r] and cells[2r + 1].
  std::vector<Real> cells;
  int rows = 0;
  int cols = 0;
  ActiveChoice choice;

  CellArray Cells() const { return CellArray::RowMajor(cells.data(), rows, cols); }
};

inline Real ReadReal(const std::string& word) {
  Real v = 0;
  ParseReal(v, word);
  return v;
}

inline std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

inline std::string FixturePath(const std::string& file) {
  return std::string(MORVANTA_FIXTURES) + "/onevar/" + file;
}

// Lines of a table that are not comments.
inline std::vector<std::string> TableLines(const std::string& file) {
  std::ifstream in(FixturePath(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

inline std::map<std::string, OneVarDataset> LoadDatasets() {
  std::map<std::string, OneVarDataset> sets;
  for (const std::string& line : TableLines("datasets.txt")) {
    const auto bar = line.find('|');
    const auto head = Words(line.substr(0, bar));
    const auto nums = Words(line.substr(bar + 1));
    OneVarDataset d;
    d.name = head[0];
    d.kind = head[1];
    for (const auto& w : nums) d.cells.push_back(ReadReal(w));
    if (d.kind == "plain") {
      d.rows = static_cast<int>(d.cells.size());
      d.cols = 1;
    } else {
      // The numbers come in pairs, so eight of them make four rows.
      d.rows = static_cast<int>(d.cells.size() / 2);
      d.cols = 2;
      d.choice.Grouped = d.kind == "grouped";
      if (d.kind == "restricted") {
        d.choice.OneColumn = true;
        d.choice.RestrictionColumn = 1;
        // A restricted line must carry its two bounds right after the kind, before the bar.
        d.choice.RestrictionLow = ReadReal(head[2]);
        d.choice.RestrictionHigh = ReadReal(head[3]);
      }
    }
    // A name that occurs twice keeps the later set.
    sets[d.name] = d;
  }
  return sets;
}

// Relative agreement with a double-precision reference.
inline bool Near(Real got, Real want, Real rel = 1e-12L) {
  const Real diff = got > want ? got - want : want - got;
  const Real mag = (want < 0 ? -want : want);
  // With the default rel, a want of 200 allows a difference of 2e-10, and a want of 0 allows 1e-12
  // absolute. A NaN on either side fails both comparisons.
  return diff <= rel * (mag > 1e-300L ? mag : 1) || diff <= 1e-300L;
}
