/*
 * Fits a response column on explanatory columns of a row-major table and turns the fit into
 * statistics and text with CR LF line ends. RunRegression checks the column choice, drops rows
 * with undefined cells, calls the least-squares solver and derives errors, intervals and tests
 * from its result. RegressionReport prints the filled Regression, going by its code and showing
 * NaN as "?". RegressionResiduals runs the regression again and subtracts the fitted values from
 * the response. The correlation texts stand apart and lay out matrices they are handed.
 */
#include "fitting/regression.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "interp/distrib.h"

namespace fit {

namespace {

constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
constexpr const char* kCrLf = "\r\n";

std::string Pad(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string Num(Real v, int decimals) {
  if (std::isnan(v)) return "?";
  return FormatFixed(v, decimals + 2, decimals);
}

// Columns line up on the first digit: a number printed without a minus
// sign gets a blank in its place.
std::string SignRoom(const std::string& number) {
  return number.find('-') == std::string::npos ? " " + number : number;
}

// Has to pass before a cell is read, since these indexes address the table directly. With 4
// columns, response 2 and explanatory 0, 3, 0, the third entry matches the first and gives
// msg::Duplicate. An empty list passes.
MsgCode CheckColumns(int rows, int columns, int response, const std::vector<int>& explanatory) {
  if (rows < 0 || columns < 1 || response < 0 || response >= columns) return msg::OutOfBounds;
  for (size_t k = 0; k < explanatory.size(); ++k) {
    const int c = explanatory[k];
    if (c < 0 || c >= columns) return msg::OutOfBounds;
    if (c == response) return msg::Duplicate;
    for (size_t j = 0; j < k; ++j)
      if (explanatory[j] == c) return msg::Duplicate;
  }
  return msg::Ok;
}

// The rows whose cells in the columns used are all defined (an undefined
// cell, a formula that failed on that row, is NaN), copied whole; false
// when every row is, so the caller keeps the table as it is.
bool DefinedRows(const Real* cells, int rows, int columns, int response,
                 const std::vector<int>& explanatory, std::vector<Real>& kept) {
  const auto defined = [&](const Real* row) {
    if (std::isnan(row[response])) return false;
    for (int c : explanatory)
      if (std::isnan(row[c])) return false;
    return true;
  };
  bool all = true;
  // Stops at the first row with an undefined cell; a complete table is scanned once and not
  // copied.
  for (int i = 0; i < rows && all; ++i) all = defined(cells + static_cast<size_t>(i) * columns);
  if (all) return false;
  kept.clear();
  for (int i = 0; i < rows; ++i) {
    const Real* row = cells + static_cast<size_t>(i) * columns;
    if (defined(row)) kept.insert(kept.end(), row, row + columns);
  }
  return true;
}

}  // namespace

// Each exit writes its code to out.code as well as returning it, because RegressionReport decides
// by that field what to print.
static MsgCode RunRegressionUnguarded(const Real* cells, int rows, int columns, int response,
                                      const std::vector<int>& explanatory, Real level,
                                      Regression& out) {
  out = Regression();
  out.level = level;
  MsgCode code = CheckColumns(rows, columns, response, explanatory);
  // Written as a negated range so that a NaN level fails too.
  if (code == msg::Ok && !(level > 0 && level < 1)) code = msg::OutOfBounds;
  if (code != msg::Ok) return out.code = code;
  // Rows with an undefined cell in the columns used are left out.
  std::vector<Real> kept;
  // From here cells points into kept, which has to live until the fit is done, and rows counts the
  // rows used: 10 rows of 3 columns with 2 dropped leave 24 values, so rows is 8.
  if (DefinedRows(cells, rows, columns, response, explanatory, kept)) {
    cells = kept.data();
    rows = static_cast<int>(kept.size() / static_cast<size_t>(columns));
  }
  const int p = static_cast<int>(explanatory.size());
  code = LeastSquaresColumns(cells, rows, columns, response, explanatory.data(), p, out.fit);
  if (code != msg::Ok) return out.code = code;
  const LeastSquaresFit& f = out.fit;
  out.n = rows;
  out.p = p;
  out.df = rows - p - 1;
  out.syy = f.syy;
  out.sse = f.sse;
  out.sdY = rows > 1 ? std::sqrt(f.syy / (rows - 1)) : kNaN;
  const int q = p + 1;
  // Filled with NaN before the early return below, so a fit with no degree of freedom left carries
  // undefined values rather than zeros.
  out.se.assign(q, kNaN);
  out.t.assign(q, kNaN);
  out.pValue.assign(q, kNaN);
  out.lower.assign(q, kNaN);
  out.upper.assign(q, kNaN);
  out.rSquared = out.adjustedRSquared = out.fStatistic = out.fPValue = kNaN;
  // The response varies (else R² has nothing to explain).
  const bool varies = f.syy > 0 && f.syy > f.yMean * f.yMean * rows * 1e-30L;
  // Rounding can leave sse slightly above syy, hence the clamp. The cutoff in varies is relative
  // to the size of the data: 4 values about a mean of 1000 need syy above 4e-24, so rounding dust
  // in a constant column does not count as variation.
  if (varies) out.rSquared = std::clamp<Real>((f.syy - f.sse) / f.syy, 0, 1);
  // Has to come before the divisions by df; R² is already set, while s stays 0 with sDefined
  // false.
  if (out.df < 1) return out.code = msg::Inconsistent;
  // Unlike R² this may go below zero. With 8 rows, p = 2, syy = 100 and sse = 20 it is 1 -
  // 7·20/(5·100) = 0.72, against an R² of 0.8.
  if (varies) out.adjustedRSquared = 1 - (rows - 1) * f.sse / (out.df * f.syy);
  out.sDefined = true;
  out.s = std::sqrt(f.sse / out.df);
  const Real C = StudentConstant(out.df);
  out.tCritical = StudentInverse((1 - level) / 2, out.df, C);
  for (int j = 0; j < q; ++j) {
    const Real b = f.coefficients[j];
    // The floor at 0 keeps a variance that rounding made slightly negative from giving NaN.
    const Real se = out.s * std::sqrt(std::max<Real>(0, f.Covariance(j, j)));
    out.se[j] = se;
    out.lower[j] = b - out.tCritical * se;
    out.upper[j] = b + out.tCritical * se;
    if (se > 0) {
      out.t[j] = b / se;
      out.pValue[j] = std::min<Real>(1, 2 * StudentTail(std::fabs(out.t[j]), out.df, C));
    }
  }
  // Catches infinity and NaN alike, before F and the perfect-fit test are reached.
  for (int j = 0; j < q; ++j)
    if (!std::isfinite(out.se[j])) return out.code = msg::TooLarge;
  out.testsDefined = out.s > 0;
  if (p > 0 && out.s > 0 && varies) {
    // Explained mean square over error mean square: syy = 100, sse = 20, p = 2 and df = 5 give
    // 40/4 = 10.
    out.fStatistic = std::max<Real>(0, (f.syy - f.sse) / p) / (out.s * out.s);
    Real Kf = 0, L = 0;
    if (FLogConstant(p, out.df, &Kf, &L)) out.fPValue = FTail(out.fStatistic, Kf, L, p, out.df);
  }
  // A perfect fit leaves no error to estimate: "not enough variation".
  if (f.sse / out.df < TinyTolerance) return out.code = msg::NotEnoughVariation;
  return out.code = msg::Ok;
}

MsgCode RunRegression(const Real* cells, int rows, int columns, int response,
                      const std::vector<int>& explanatory, Real level, Regression& out) {
  try {
    return RunRegressionUnguarded(cells, rows, columns, response, explanatory, level, out);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

// The label is filled to 39 characters and SignRoom supplies the 40th, so digits line up whatever
// the sign. "degrees of freedom:" has 19 characters and gets 20 blanks, then " 5". A longer label
// is not cut and pushes the value right.
std::string ReportLine(std::string_view text, std::string_view word, Real value, bool integer,
                       int decimals) {
  std::string label(text);
  if (!text.empty() && !word.empty()) label += ' ';
  label += word;
  label += ':';
  label = Pad(label, 39);
  if (std::isnan(value))
    label += " ?";
  else if (integer)
    label += SignRoom(std::to_string(RoundToInt(value)));
  else
    label += SignRoom(Num(value, decimals));
  return label + kCrLf;
}

std::string RegressionReport(const Regression& r, std::string_view responseHeading,
                             const std::vector<std::string>& explanatoryHeadings,
                             const RegressionWords& w, NumberStyle style) {
  if (r.code != msg::Ok && r.code != msg::Inconsistent && r.code != msg::NotEnoughVariation)
    return {};
  const int d = style.decimals;
  const int p = r.p;
  auto heading = [&](int k) -> std::string {
    return k < static_cast<int>(explanatoryHeadings.size()) ? explanatoryHeadings[k]
                                                            : std::string();
  };
  size_t W = 0;
  for (int k = 0; k < p; ++k) W = std::max(W, heading(k).size());
  std::string t;
  t += w.responseVariable + ":" + kCrLf + std::string(responseHeading) + kCrLf + kCrLf;
  t += w.explanatoryVariables + ":" + kCrLf;
  for (int k = 0; k < p; ++k) t += heading(k) + kCrLf;
  t += kCrLf + w.observations + ": " + std::to_string(r.n) + kCrLf;
  t += kCrLf + w.coefficients + kCrLf;
  for (int j = 0; j <= p; ++j) {
    const Real b = r.fit.coefficients[j];
    std::string line = Pad((j == 0 ? std::string("1") : heading(j - 1)) + ":", W + 3);
    t += line + SignRoom(FormatFixed(b, style.width, d)) + kCrLf;
  }
  // Intervals and tests need an error to estimate: a perfect fit (s = 0)
  // and a table with no degree of freedom left show neither.
  const bool ok = r.code == msg::Ok;
  // s is 0 when it was never computed, so sDefined has to be asked for the line to show "?"
  // instead of a zero error.
  t += kCrLf + ReportLine("", w.standardError, r.sDefined ? r.s : kNaN, false, d);
  t += kCrLf + ReportLine("", w.determination, r.rSquared, false, d);
  t += ReportLine(w.determination, w.adjusted, r.adjustedRSquared, false, d);
  // Widened only now: the rows below stand under a head line that begins with this word, while the
  // coefficient list above needs room for the headings alone.
  W = std::max(W, w.coefficients.size());
  const std::string head =
      w.coefficients + "   " + FormatFixed(r.level, 4, 2) + " " + w.confidenceIntervals + "   ";
  t += kCrLf + head + w.stdDev + kCrLf;
  if (ok) {
    for (int k = 1; k <= p; ++k) {
      std::string line = Pad(heading(k - 1) + ":", W + 3);
      line += SignRoom(Num(r.lower[k], d)) + "   ";
      line += SignRoom(Num(r.upper[k], d));
      // Wide numbers push the std dev right rather than touch it.
      line = line.size() < head.size() ? Pad(line, head.size()) : line + "   ";
      t += line + Num(r.se[k], d) + kCrLf;
    }
  }
  t += kCrLf + w.coefficientTests + kCrLf;
  if (ok && r.testsDefined) {
    for (int k = 1; k <= p; ++k)
      t += Pad(heading(k - 1) + ":", W + 3) + w.prob + "(|t| > " + Num(std::fabs(r.t[k]), d) +
           ") = " + Num(r.pValue[k], d) + kCrLf;
  }
  t += kCrLf + ReportLine("", w.degreesOfFreedom, r.df, true, d);
  t += kCrLf + ReportLine(responseHeading, w.totalSumSquares, r.syy, false, d);
  t += ReportLine(responseHeading, w.squaredResiduals, r.sse, false, d);
  t += ReportLine(responseHeading, w.standardDeviation, r.sdY, false, d);
  return t;
}

static MsgCode RegressionResidualsUnguarded(const Real* cells, int rows, int columns, int response,
                                            const std::vector<int>& explanatory,
                                            std::vector<Real>& residuals, Real* sse) {
  Regression r;
  const MsgCode code = RunRegression(cells, rows, columns, response, explanatory, 0.95L, r);
  if (code != msg::Ok && code != msg::Inconsistent && code != msg::NotEnoughVariation) return code;
  // rows is still the caller's count, since RunRegression narrows its own copy: the result has one
  // entry per table row, left-out rows included.
  residuals.assign(rows, 0);
  Real sum = 0;
  const LeastSquaresFit& f = r.fit;
  for (int i = 0; i < rows; ++i) {
    const Real* row = cells + static_cast<size_t>(i) * columns;
    // About the means, where no offset of the data cancels.
    Real e = row[response] - f.yMean;
    // coefficients[0] is the intercept, so slopes sit one place after their means, and centring
    // makes the intercept itself unnecessary. With mean response 5, slope 2 and column mean 3, the
    // row x = 4, y = 8 gives (8 - 5) - 2·(4 - 3) = 1.
    for (size_t k = 0; k < explanatory.size(); ++k)
      e -= f.coefficients[k + 1] * (row[explanatory[k]] - f.means[k]);
    // A row left out of the fit (an undefined cell) has an undefined residual.
    residuals[i] = e;
    // One NaN would turn the whole sum into NaN.
    if (!std::isnan(e)) sum += e * e;
  }
  if (sse) *sse = sum;
  return msg::Ok;
}

MsgCode RegressionResiduals(const Real* cells, int rows, int columns, int response,
                            const std::vector<int>& explanatory, std::vector<Real>& residuals,
                            Real* sse) {
  try {
    return RegressionResidualsUnguarded(cells, rows, columns, response, explanatory, residuals,
                                        sse);
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

std::string CorrelationCountsText(const std::vector<int>& counts, int rows,
                                  const std::vector<std::string>& headings, std::string_view word) {
  const size_t c = headings.size();
  if (counts.size() < c * c) return {};
  bool all = true;
  for (size_t i = 0; i < c * c; ++i) all = all && counts[i] == rows;
  if (all) return {};
  // 120 rows need 3 digits; with the headings "x" and "height" the width becomes 6 + 2 = 8.
  size_t w = std::to_string(std::max(rows, 0)).size();
  for (const std::string& h : headings) w = std::max(w, h.size());
  w += 2;
  auto right = [&](const std::string& s) {
    return s.size() < w ? std::string(w - s.size(), ' ') + s : s;
  };
  std::string t = std::string(kCrLf) + std::string(word) + kCrLf + std::string(w, ' ');
  for (const std::string& h : headings) t += right(h);
  t += kCrLf;
  for (size_t i = 0; i < c; ++i) {
    t += Pad(headings[i], w);
    for (size_t j = 0; j < c; ++j) t += right(std::to_string(counts[i * c + j]));
    t += kCrLf;
  }
  return t;
}

std::string CorrelationText(const std::vector<Real>& matrix,
                            const std::vector<std::string>& headings, int decimals) {
  const size_t c = headings.size();
  if (matrix.size() < c * c) return {};
  // Room for a leading digit, the point and the decimals; the 2 added later holds a minus sign and
  // a gap. With 5 decimals "-0.12345" takes 8 characters of at least 9. The floor at 0 keeps
  // negative decimals from becoming a huge unsigned width.
  size_t w = static_cast<size_t>(std::max(decimals + 2, 0));
  for (const std::string& h : headings) w = std::max(w, h.size());
  w += 2;
  auto right = [&](const std::string& s) {
    return s.size() < w ? std::string(w - s.size(), ' ') + s : s;
  };
  std::string t(w, ' ');
  for (const std::string& h : headings) t += right(h);
  t += kCrLf;
  for (size_t i = 0; i < c; ++i) {
    t += Pad(headings[i], w);
    for (size_t j = 0; j < c; ++j) t += right(FormatFixed(matrix[i * c + j], 0, decimals));
    t += kCrLf;
  }
  return t;
}

}  // namespace fit
