#pragma once
// Multiple linear regression of a response column on explanatory columns
// with every number its report shows (coefficients, standard errors, t,
// p, intervals, R², adjusted R², F), the report text itself, the residual
// column, and the correlation matrix with its text.
// Calls that return a message code give msg::LowMemory when their work
// space cannot be had, with nothing of the caller's changed.
#include <string>
#include <string_view>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "fitting/leastsq.h"

namespace fit {

// The window's number format: numbers "in the window's decimals" are
// FormatFixed(v, decimals + 2, decimals), those "in the window's number
// format" FormatFixed(v, width, decimals).
struct NumberStyle {
  int decimals = 5;
  int width = 10;
};

struct Regression {
  MsgCode code = msg::Ok;  // as RunRegression returned it
  LeastSquaresFit fit;
  int n = 0, p = 0, df = 0;
  Real level = 0.95L;
  Real s = 0;             // residual standard error; 0 for a perfect fit
  bool sDefined = false;  // df >= 1
  // Per coefficient, index 0 the intercept: standard error, t = b/se, two
  // sided P(|T| > |t|), and the interval b ± t*·se at the level.
  std::vector<Real> se, t, pValue, lower, upper;
  bool testsDefined = false;  // s > 0 (t is undefined for a perfect fit)
  Real tCritical = 0;
  Real rSquared = 0, adjustedRSquared = 0;  // NaN when undefined
  Real fStatistic = 0, fPValue = 0;         // NaN when undefined
  Real syy = 0, sse = 0;
  Real sdY = 0;  // standard deviation of the response, divisor n - 1; NaN for n = 1

  const std::vector<Real>& Coefficients() const { return fit.coefficients; }
};

// Regresses the response column on the p explanatory columns of a row-major
// table over its rows whose cells in those columns are all defined (an
// undefined cell is NaN; n counts the rows used), at a confidence level in
// (0, 1):
// - msg::OutOfBounds: a column index outside the table; msg::Duplicate: the
//   response is among the explanatory columns or one is named twice;
// - msg::NotEnoughData: fewer rows than coefficients; msg::DependentColumn:
//   a column is constant or a combination of the others; msg::CannotUnderstand
//   for a non-finite cell; msg::TooLarge when the sums of squares pass the
//   top of the reals. None of these has numbers or a report.
// - msg::Inconsistent: no degree of freedom is left (rows = p + 1): the
//   coefficients stand, s and everything built on it are undefined.
// - msg::NotEnoughVariation: a perfect fit, SSE/df below 1e-16; the numbers
//   are there, and the windows show the report and then the message.
// - msg::Ok otherwise.
MsgCode RunRegression(const Real* cells, int rows, int columns, int response,
                      const std::vector<int>& explanatory, Real level, Regression& out);

// The words of the report; the window fills them from its string table
// (the ids are given beside each).
struct RegressionWords {
  std::string responseVariable;      // 838 "response variable"
  std::string explanatoryVariables;  // 840 "explanatory variables"
  std::string observations;          // 854 "observations"
  std::string coefficients;          // 839 "coefficients"
  std::string standardError;         // 856 "standard error"
  std::string determination;         // 184 "coeff of determination"
  std::string adjusted;              // 855 "adjusted"
  std::string confidenceIntervals;   // 386 "confidence intervals"
  std::string stdDev;                // 347 "std dev"
  std::string coefficientTests;      // 857 "nonzero-coefficient tests"
  std::string prob;                  // 778 "prob"
  std::string degreesOfFreedom;      // 190 "degrees of freedom"
  std::string totalSumSquares;       // 858 "total sum of squares"
  std::string squaredResiduals;      // 193 "sum of squared residuals"
  std::string standardDeviation;     // 143 "standard deviation"
};

// The report text (CR LF line ends) of a regression whose code is Ok,
// Inconsistent or NotEnoughVariation (these two without interval and test
// lines); empty for the other codes. An undefined value shows "?".
std::string RegressionReport(const Regression& r, std::string_view responseHeading,
                             const std::vector<std::string>& explanatoryHeadings,
                             const RegressionWords& words, NumberStyle style);

// One line of the report: text, a blank (when both are given), word, ":",
// padded to 40 characters (39 before a negative value), the value (rounded
// to an integer when asked; "?" when NaN) and CR LF.
std::string ReportLine(std::string_view text, std::string_view word, Real value, bool integer,
                       int decimals);

// y - ŷ of every row for the regression of the response on the columns (a
// row left out of it, with an undefined cell, has an undefined residual):
// the codes of RunRegression that give no numbers, else Ok (a table with no
// degree of freedom left has residuals 0). sse gets their sum of squares.
MsgCode RegressionResiduals(const Real* cells, int rows, int columns, int response,
                            const std::vector<int>& explanatory, std::vector<Real>& residuals,
                            Real* sse);

// Pearson's r of two columns of n values each (stride between rows),
// about their means: 0 when either column does not vary.
Real Correlation(const Real* x, const Real* y, int n, int stride);

// The columns × columns matrix of correlations, row-major. Each pair is
// taken over the rows where both of its cells are defined (an undefined
// cell is NaN); counts, when given, gets the number of those rows.
std::vector<Real> CorrelationMatrix(const Real* cells, int rows, int columns,
                                    std::vector<int>* counts = nullptr);
// When some pair left rows out: a blank line, word, and the matrix of
// the rows each pair used, laid out as CorrelationText lays out its
// matrix; empty when every pair used all rows.
std::string CorrelationCountsText(const std::vector<int>& counts, int rows,
                                  const std::vector<std::string>& headings, std::string_view word);

// The matrix as text: column width w = max(decimals + 2, longest heading)
// + 2; a first line of w blanks and the headings right-aligned in w; then
// per column its heading left-aligned in w and its row of correlations in
// `decimals` places right-aligned in w; CR LF after each line.
std::string CorrelationText(const std::vector<Real>& matrix,
                            const std::vector<std::string>& headings, int decimals);

}  // namespace fit
