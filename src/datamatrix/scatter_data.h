#pragma once
// The rows and extremes a 2-D scatter plot draws, from a copy of the data
// window's cells and the plot's inventory. Pure code: no window.
#include <array>
#include <optional>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "datamatrix/matrix_records.h"
#include "geometry/point2.h"

// The cells of a data table, row-major.
struct ScatterCells {
  const Real* cells = nullptr;
  int rows = 0;
  int cols = 0;
  Real At(int r, int c) const { return cells[static_cast<long>(r) * cols + c]; }
};

// Whether a plot's columns lie inside the table.
bool PlotColumnsValid(const ScatterCells& d, const ScatterInventory& inv, int plot);
// A plot without restriction takes every row; a restricted one the rows
// with lower < value < upper in the restriction column, both strict.
bool RowIncluded(const ScatterCells& d, const ScatterInventory& inv, int plot, int row);
// The rows that pass the plot's restriction, in row order.
std::vector<int> CollectActiveRows(const ScatterCells& d, const ScatterInventory& inv, int plot);
// The box of (x, y) of every plot over its own rows; none when no plot has
// a finite point.
std::optional<std::array<Point2, 2>> ComputeExtremes(const ScatterCells& d,
                                                     const ScatterInventory& inv);
// The mean of x and y over rows of the plot; none without rows.
std::optional<Point2> Centroid(const ScatterCells& d, const ScatterInventory& inv, int plot,
                               const std::vector<int>& rows);
// A restriction's bounds: message 6 unless lower < upper (an empty interval
// would leave the plot without rows), 0 otherwise.
MsgCode CheckRestriction(Real lower, Real upper);
// r of each plot (-1: all) over the rows that pass its own restriction,
// from the plot's x and y columns; 2 (above 1) marks an undefined r.
void ComputePlotCorrelations(const ScatterCells& d, ScatterInventory& inv, int plot);
