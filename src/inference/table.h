#pragma once
// Calc > Table and Calc > Range of the continuous distribution windows, and
// the normal window's Calc > Quantiles: the numbers and their text.
#include <functional>
#include <string>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "inference/curves.h"
#include "inference/fields.h"

struct TableRange {
  Real min = 0, max = 1;
  int steps = 100;
};
// The Range dialog: msg::OutOfBounds when the minimum lies left of the x
// range, the maximum right of it, the maximum below minimum + 1e-16, or the
// steps outside 1..1000; an unreadable field gives its own code.
MsgCode ReadTableRange(const Field& min, const Field& max, const Field& steps, XRange range,
                       TableRange* out);

struct TableRow {
  Real x = 0, density = 0, probability = 0;
};
// steps + 1 rows from min to max (the last exactly max): the density and
// P(X <= x) for the normal and t curves, P(X > x) for chi-square and F
// (1 at x below 1e-13), each from the distribution functions.
std::vector<TableRow> DistributionTable(const CurveSpec& curve, const TableRange& range);

using TableStrings = std::function<std::string(int id)>;
using TableNumber = std::function<std::string(Real x, int width)>;  // the window's decimals
// The text of the table with CR LF line ends and its heading: "x", string
// 203 + "(x)" and string 204 + "(x)" (normal, t) or 206 + "(x)" (chi-square,
// F), each column `decimals` + 4 wide from 9 decimals on, else 12, and at
// least its heading + 2. A text that would pass 64000 characters stops at
// the last whole row that fits, and the code is msg::NoMoreRoom.
MsgCode DistributionTableText(const std::vector<TableRow>& rows, CurveKind kind, int decimals,
                              const TableStrings& strings, const TableNumber& number,
                              std::string* out);

// The q - 1 q-quantiles of normal(mean, sd), lowest first: msg::OutOfBounds
// unless 2 <= q <= 300.
MsgCode NormalQuantiles(int q, Real mean, Real sd, std::vector<Real>* out);
