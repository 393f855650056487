/*
 * Reads a table range, evaluates a distribution's density and probability over it, lays the rows
 * out as text, and computes normal quantiles. A range flows from ReadTableRange to
 * DistributionTable, whose rows DistributionTableText formats. The last two both depend on the
 * curve kind and must agree on which tail the third column holds.
 */
#include "inference/table.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "inference/checks.h"
#include "inference/summary.h"
#include "interp/distrib.h"

using namespace inference;

MsgCode ReadTableRange(const Field& min, const Field& max, const Field& steps, XRange range,
                       TableRange* out) {
  Real a, b, s;
  if (MsgCode c = ReadValue(min, &a); c != msg::Ok) return c;
  if (MsgCode c = ReadValue(max, &b); c != msg::Ok) return c;
  if (MsgCode c = ReadValue(steps, &s); c != msg::Ok) return c;
  // The limits on the steps are tested before rounding, so RoundToInt only sees a small number.
  // The output is written only after these checks pass.
  if (a < range.low || b > range.high || b < a + TinyTolerance || s < 1 || s > 1000)
    return msg::OutOfBounds;
  const int n = RoundToInt(s);
  if (n < 1) return msg::OutOfBounds;
  *out = {a, b, n};
  return msg::Ok;
}

std::vector<TableRow> DistributionTable(const CurveSpec& c, const TableRange& range) {
  std::vector<TableRow> rows;
  const int steps = std::clamp(range.steps, 1, 1000);
  rows.reserve(steps + 1);
  // These constants depend on the curve alone, so they are computed once for all rows.
  Real K = 0, L = 0;
  if (c.kind == CurveKind::ChiSquare) K = ChiSqLogConstant(c.df1);
  if (c.kind == CurveKind::F) FLogConstant(c.df1, c.df2, &K, &L);
  const Real Ct = c.kind == CurveKind::Student ? StudentConstant(c.nu) : 0;
  const Real cut = c.kind == CurveKind::ChiSquare ? ChiSqLowerBound(c.df1, K) : 0;
  for (int i = 0; i <= steps; ++i) {
    TableRow r;
    // Taking the maximum itself avoids rounding error in the last row; 0 to 1 in 4 steps gives
    // five rows, 0, 0.25, 0.5, 0.75 and 1.
    r.x = i == steps ? range.max : range.min + i * (range.max - range.min) / steps;
    switch (c.kind) {
      case CurveKind::Normal: {
        const Real z = (r.x - c.mean) / c.sd;
        r.density = NormalDensity(z) / c.sd;
        // NormalTail gives the upper tail, so by symmetry its value at -z is P(X <= x).
        r.probability = NormalTail(-z);
        break;
      }
      case CurveKind::Student:
        r.density = StudentDensity(r.x, c.nu);
        r.probability = StudentTail(-r.x, c.nu, Ct);
        break;
      case CurveKind::ChiSquare:
        r.density = ChiSqDensity(r.x, K, c.df1);
        r.probability = r.x < SmallTolerance ? 1 : ChiSqTail(r.x, K, cut, c.df1);
        break;
      case CurveKind::F:
        r.density = FDensity(r.x, K, c.df1, c.df2);
        r.probability = r.x < SmallTolerance ? 1 : FTail(r.x, K, L, c.df1, c.df2);
        break;
    }
    rows.push_back(r);
  }
  return rows;
}

MsgCode DistributionTableText(const std::vector<TableRow>& rows, CurveKind kind, int decimals,
                              const TableStrings& strings, const TableNumber& number,
                              std::string* out) {
  const bool cumulative = kind == CurveKind::Normal || kind == CurveKind::Student;
  const std::string headings[3] = {"x", strings(203) + "(x)",
                                   strings(cumulative ? 204 : 206) + "(x)"};
  // 9 decimals give 13 columns, 8 give 12.
  std::size_t w = decimals >= 9 ? static_cast<std::size_t>(decimals) + 4 : 12;
  for (const std::string& h : headings) w = std::max(w, h.size() + 2);
  auto pad = [w](const std::string& s) {
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
  };
  std::string text = pad(headings[0]) + " " + pad(headings[1]) + pad(headings[2]) + "\r\n\r\n";
  const int width = static_cast<int>(w);
  for (const TableRow& r : rows) {
    const std::string line = pad(number(r.x, width)) + " " + pad(number(r.density, width)) +
                             pad(number(r.probability, width)) + "\r\n";
    // Checked before appending, so a row is never cut; the text so far is still handed over.
    if (text.size() + line.size() > kSummaryCapacity) {
      *out = std::move(text);
      return msg::NoMoreRoom;
    }
    text += line;
  }
  *out = std::move(text);
  return msg::Ok;
}

MsgCode NormalQuantiles(int q, Real mean, Real sd, std::vector<Real>* out) {
  if (q < 2 || q > 300) return msg::OutOfBounds;
  std::vector<Real> z(q - 1);
  // Each pair from one inverse, so the list is exactly symmetric.
  for (int i = 1; i <= q / 2; ++i) {
    // The inverse takes an upper tail area. For q = 4, i = 1 uses 0.75 and gives about -0.674 for
    // z[0] and +0.674 for z[2]; i = 2 fills the middle slot twice with zero.
    const Real zi = NormalInverse(static_cast<Real>(q - i) / q);
    z[i - 1] = zi;
    z[q - i - 1] = -zi;
  }
  out->resize(q - 1);
  for (int i = 0; i < q - 1; ++i) (*out)[i] = mean + sd * z[i];
  return msg::Ok;
}
