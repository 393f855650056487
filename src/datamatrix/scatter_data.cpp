/*
 * Works out what a 2-D scatter plot shows from a table copy and a plot inventory: rows, bounding
 * box, centroid and correlations. PlotColumnsValid guards the column indexes and RowIncluded
 * repeats that check for each row, so the cell reads behind them stay inside the table. Box,
 * centroid and correlations drop points with a non-finite x or y; the row list keeps them. Nothing
 * is stored between calls except the correlations written into the caller's inventory.
 */
#include "datamatrix/scatter_data.h"

#include <algorithm>
#include <cmath>

namespace {
bool ColumnOk(int c, int cols) {
  return c >= 0 && c < cols;
}
}  // namespace

bool PlotColumnsValid(const ScatterCells& d, const ScatterInventory& inv, int plot) {
  if (plot < 0 || plot >= inv.plotCount || !d.cells) return false;
  const int r = inv.restrictionColumns[plot];
  return ColumnOk(inv.xColumns[plot], d.cols) && ColumnOk(inv.yColumns[plot], d.cols) &&
         (r == -1 || ColumnOk(r, d.cols));
}

bool RowIncluded(const ScatterCells& d, const ScatterInventory& inv, int plot, int row) {
  if (!PlotColumnsValid(d, inv, plot) || row < 0 || row >= d.rows) return false;
  const int c = inv.restrictionColumns[plot];
  if (c < 0) return true;
  const Real v = d.At(row, c);
  // NaN fails the comparisons, so a row whose restriction value is undefined is left out.
  return inv.lowerBounds[plot] < v && v < inv.upperBounds[plot];
}

std::vector<int> CollectActiveRows(const ScatterCells& d, const ScatterInventory& inv, int plot) {
  std::vector<int> rows;
  for (int r = 0; r < d.rows; ++r)
    if (RowIncluded(d, inv, plot, r)) rows.push_back(r);
  return rows;
}

std::optional<std::array<Point2, 2>> ComputeExtremes(const ScatterCells& d,
                                                     const ScatterInventory& inv) {
  bool any = false;
  Point2 lo{}, hi{};
  for (int p = 0; p < inv.plotCount; ++p) {
    if (!PlotColumnsValid(d, inv, p)) continue;
    for (int r = 0; r < d.rows; ++r) {
      if (!RowIncluded(d, inv, p, r)) continue;
      const Real x = d.At(r, inv.xColumns[p]), y = d.At(r, inv.yColumns[p]);
      // An undefined cell (a formula that failed) is not a point.
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      if (!any) {
        // The first point seeds both corners; the initial zeros would stretch a box of points from
        // 5 to 9 down to the origin.
        lo = hi = {x, y};
        any = true;
      }
      lo = {std::min(lo.x, x), std::min(lo.y, y)};
      hi = {std::max(hi.x, x), std::max(hi.y, y)};
    }
  }
  if (!any) return std::nullopt;
  return std::array<Point2, 2>{lo, hi};
}

std::optional<Point2> Centroid(const ScatterCells& d, const ScatterInventory& inv, int plot,
                               const std::vector<int>& rows) {
  if (!PlotColumnsValid(d, inv, plot)) return std::nullopt;
  Real sx = 0, sy = 0;
  long n = 0;
  for (int r : rows) {
    // Rows are checked for range only, not against the restriction, and a row listed twice counts
    // twice.
    if (r < 0 || r >= d.rows) continue;
    const Real x = d.At(r, inv.xColumns[plot]), y = d.At(r, inv.yColumns[plot]);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    sx += x;
    sy += y;
    ++n;
  }
  if (n == 0) return std::nullopt;
  return Point2{sx / n, sy / n};
}

MsgCode CheckRestriction(Real lower, Real upper) {
  return std::isfinite(lower) && std::isfinite(upper) && lower < upper ? msg::Ok
                                                                       : msg::Inconsistent;
}

void ComputePlotCorrelations(const ScatterCells& d, ScatterInventory& inv, int plot) {
  for (int p = 0; p < inv.plotCount; ++p) {
    if (plot >= 0 && p != plot) continue;
    // Set before the checks, so each early continue leaves the undefined mark and not an old
    // value.
    inv.correlations[p] = 2;
    if (!PlotColumnsValid(d, inv, p)) continue;
    std::vector<Real> x, y;
    for (int r = 0; r < d.rows; ++r) {
      if (!RowIncluded(d, inv, p, r)) continue;
      const Real a = d.At(r, inv.xColumns[p]), b = d.At(r, inv.yColumns[p]);
      if (!std::isfinite(a) || !std::isfinite(b)) continue;
      x.push_back(a);
      y.push_back(b);
    }
    if (x.size() < 2) continue;
    Real mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
    mx /= x.size();
    my /= y.size();
    Real sxx = 0, syy = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      sxx += (x[i] - mx) * (x[i] - mx);
      syy += (y[i] - my) * (y[i] - my);
      sxy += (x[i] - mx) * (y[i] - my);
    }
    // Catches a constant x or y, which would divide by zero. The limit is absolute: two points
    // 1e-5 apart in both x and y give squared sums of 5e-11, a product of 2.5e-21, and keep the 2.
    if (sxx * syy < 1e-16L) continue;
    inv.correlations[p] = sxy / std::sqrt(sxx * syy);
  }
}
