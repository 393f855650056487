#pragma once
// The computing core of the one-variable data window: which cells are the
// data, the summary statistics, the order statistics with the quartile and
// quantile methods, and the box record with its fences. No window here:
// TDat1Win holds a OneVarStats and calls it with its matrix and choices.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"

// One box of a box plot (or one interval of an interval chart).
struct BoxRecord {
  Real Min = 0;
  Real Q1 = 0;
  Real Median = 0;
  Real Q3 = 0;
  Real Max = 0;
  Real Level = 0.5L;  // the box percentage of the interpolated method, else 0.5
  Real WhiskerLow = 0;
  Real WhiskerHigh = 0;
};

struct UniStats {
  int32_t Count = 0;
  Real Mean = 0;
  Real MeanAbsDev = 0;
  Real SdN = 0;
  Real SdN1 = 0;
  BoxRecord Box;
};

// The values are the menu's command ids less 730.
enum class QuartileMethod : int32_t {
  Interpolated = 0,
  Tukey = 1,                // hinges with the median
  HingesWithoutMedian = 2,  // "QLP"
  DataPoint = 3,
};

// The values are the menu's command ids less 740. Methods 0-2 count
// positions on n + 1, methods 3-5 on n.
enum class QuantileMethod : int32_t {
  Interpolate = 0,
  RoundUp = 1,
  RoundNearest = 2,
  DataPoint = 3,
  TieToLower = 4,
  TieToUpper = 5,
};

// How the quartiles and quantiles are taken.
struct OrderMethods {
  QuartileMethod Quartiles = QuartileMethod::DataPoint;
  QuantileMethod Quantiles = QuantileMethod::DataPoint;
  Real BoxPercentage = 0.5L;
};

// A read-only view of the data table's cells, in whatever order the table
// keeps them: cell (row, column) is data[row * rowStep + column * colStep].
struct CellArray {
  const Real* data = nullptr;
  int rows = 0;
  int cols = 0;
  std::ptrdiff_t rowStep = 0;
  std::ptrdiff_t colStep = 0;

  Real At(int row, int column) const { return data[row * rowStep + column * colStep]; }
  static CellArray RowMajor(const Real* data, int rows, int cols) {
    return {data, rows, cols, cols, 1};
  }
  static CellArray ColumnMajor(const Real* data, int rows, int cols) {
    return {data, rows, cols, 1, rows};
  }
};

// Which cells are the data (columns 0-based).
struct ActiveChoice {
  bool OneColumn = false;  // only DataColumn, else every cell of every column
  int32_t DataColumn = 0;
  bool Grouped = false;  // DataColumn values, FrequencyColumn their frequencies
  int32_t FrequencyColumn = 1;
  int32_t RestrictionColumn = -1;  // -1: every row is active
  Real RestrictionLow = 0.5L;      // a row is active when low < cell < high
  Real RestrictionHigh = 1.5L;
};

// The choice with every column the table no longer has put back to its
// default: a lost restriction column means no restriction, a lost data
// column the first column, a lost frequency column the second (which the
// frequency check then judges).
ActiveChoice ValidChoice(const CellArray& cells, ActiveChoice choice);

// True without a restriction, else low < cell(row, RestrictionColumn) < high.
bool RowActive(const CellArray& cells, const ActiveChoice& choice, int row);
// Every cell of the column within 0.0001 of a whole number no larger than
// 2147483647 in magnitude, none negative once rounded and one positive;
// false for a table of fewer than two columns.
bool FrequenciesValid(const CellArray& cells, int column);
// Each cell at least the one above it.
bool ColumnIncreasing(const CellArray& cells, int column);
// Whether the cell belongs to the active data as the table highlights it
// (all columns without a restriction highlight nothing).
bool CellActive(const CellArray& cells, const ActiveChoice& choice, int row, int column);

// The active values of one table and their statistics.
class OneVarStats {
 public:
  // Builds the active values anew: 0, msg::MissesDataPoints when no row is
  // active, msg::NonFrequencies when grouped frequencies fail the check,
  // msg::NoMoreRoom when the values do not fit in memory, msg::TooLarge
  // when the frequencies add up beyond 2147483647.
  MsgCode ExtractActiveValues(const CellArray& cells, const ActiveChoice& choice);

  // Extraction, sorting, the summary statistics and the five-number
  // summary. After 0 everything in Stats is current and the values are
  // sorted. After msg::NotEnoughVariation (the spread is lost in the
  // rounding of the values themselves) Count, Mean and the five-number
  // summary are the new data's and the deviations are 0. After an
  // extraction failure Stats is left as it was. The same active values in
  // the same order, with the same methods, as at the last summary give its
  // results again without sorting: a window asks for the summary at each
  // step of a report, and sorting is what takes the time.
  MsgCode ComputeSummaryStats(const CellArray& cells, const ActiveChoice& choice,
                              const OrderMethods& methods);

  // A cell edit inside ungrouped active data: oldValue, one of the sorted
  // values, becomes newValue, and the statistics follow without sorting
  // again (what ComputeSummaryStats of the edited table gives, in a fraction
  // of its time). False, with nothing changed, when the data are grouped,
  // not sorted by a summary, or oldValue is not among them; the caller then
  // computes everything anew.
  bool ReplaceValue(Real oldValue, Real newValue, const OrderMethods& methods, MsgCode& code);

  // The k-th smallest active value. Positions below 1 give the smallest
  // and positions above n the largest value, so small samples whose rules
  // point before the first value read the first one.
  Real OrderValue(int64_t k) const;

  // Minimum, quartiles, median, maximum and level into Stats.Box.
  void ComputeFiveNumberSummary(const OrderMethods& methods);

  // out[i] for i = 1 .. q - 1 is the i-th q-quantile (out[0] is 0, unused);
  // q below 2 gives an empty vector. Needs a current summary.
  std::vector<Real> ComputeQuantiles(int q, const OrderMethods& methods) const;

  // Fences at 1.5 interquartile ranges beyond the quartiles (strict), the
  // values beyond them in outliers (each grouped value once), and the
  // whisker ends on the most extreme values present in the data inside the
  // fences. Stats.Box gets the whisker ends; the whole box is returned.
  BoxRecord ComputeBoxRecord(std::vector<Real>& outliers);

  UniStats Stats;

  bool Grouped() const { return grouped_; }
  int32_t ActiveRows() const { return activeRows_; }
  int32_t ValuesPerRow() const { return valuesPerRow_; }
  // Ungrouped: the values (sorted after a summary). Grouped: the values of
  // the pairs, with their rounded frequencies beside them.
  const std::vector<Real>& Values() const { return values_; }
  const std::vector<int32_t>& Frequencies() const { return frequencies_; }
  // Number of active values of the last extraction (grouped: the sum of the
  // frequencies).
  int64_t ValueCount() const { return count_; }
  // How often the values have been sorted (a window sorts once per change
  // of its data).
  int64_t SortCount() const { return sortCount_; }

 private:
  void SortValues();
  // The statistics of the sorted values.
  MsgCode ComputeFromSorted(const OrderMethods& methods);
  bool sorted_ = false;

  // What the last summary was computed from, in the order of the table,
  // and what it gave; valid only while the values are its sorted values.
  struct SummaryInput {
    bool grouped = false;
    int32_t activeRows = 0;
    int32_t valuesPerRow = 1;
    int64_t count = 0;
    std::vector<Real> values;
    std::vector<int32_t> frequencies;
  };
  // The active values into in, the members untouched: as
  // ExtractActiveValues.
  static MsgCode Extract(const CellArray& cells, const ActiveChoice& choice, SummaryInput& in);
  // Whether the active values are those of the last summary's input.
  bool SameInput(const CellArray& cells, const ActiveChoice& choice) const;
  int64_t sortCount_ = 0;
  bool summaryValid_ = false;
  SummaryInput summaryInput_;
  OrderMethods summaryMethods_;
  UniStats summaryStats_;
  MsgCode summaryCode_ = msg::Ok;

  bool grouped_ = false;
  int32_t activeRows_ = 0;
  int32_t valuesPerRow_ = 1;
  int64_t count_ = 0;
  std::vector<Real> values_;
  std::vector<int32_t> frequencies_;
  std::vector<int64_t> cumulative_;  // grouped: running frequency after each pair
};
