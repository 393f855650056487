#include "univariate/onevar_stats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>

#include "core/numbers.h"

namespace {

// Spreads below this fraction of the data's magnitude are taken as rounding
// of the values rather than variation: far above the 1e-19 resolution of
// the values, far below any spread a student measures.
constexpr Real kRelativeSpreadFloor = 1e-15L;

bool ColumnExists(const CellArray& cells, int column) {
  return column >= 0 && column < cells.cols;
}

Real Average(Real a, Real b) {
  return (a + b) / 2;
}

// Compensated (Neumaier) sum, so that the mean of a million values keeps
// the precision of the values.
struct Sum {
  Real sum = 0;
  Real carry = 0;
  void Add(Real x) {
    const Real t = sum + x;
    if (std::fabs(sum) >= std::fabs(x))
      carry += (sum - t) + x;
    else
      carry += (x - t) + sum;
    sum = t;
  }
  Real Value() const { return sum + carry; }
};

}  // namespace

ActiveChoice ValidChoice(const CellArray& cells, ActiveChoice choice) {
  if (!ColumnExists(cells, choice.DataColumn)) choice.DataColumn = 0;
  if (!ColumnExists(cells, choice.FrequencyColumn)) choice.FrequencyColumn = 1;
  if (!ColumnExists(cells, choice.RestrictionColumn)) choice.RestrictionColumn = -1;
  return choice;
}

bool RowActive(const CellArray& cells, const ActiveChoice& choice, int row) {
  if (!ColumnExists(cells, choice.RestrictionColumn)) return true;
  const Real v = cells.At(row, choice.RestrictionColumn);
  return choice.RestrictionLow < v && v < choice.RestrictionHigh;
}

bool FrequenciesValid(const CellArray& cells, int column) {
  if (cells.cols < 2 || !ColumnExists(cells, column)) return false;
  bool positive = false;
  for (int row = 0; row < cells.rows; ++row) {
    const Real v = cells.At(row, column);
    if (!(std::fabs(v) <= 2147483647.0L)) return false;
    const int f = RoundToInt(v);
    if (std::fabs(v - f) > 0.0001L) return false;
    if (f < 0) return false;
    if (f > 0) positive = true;
  }
  return positive;
}

bool ColumnIncreasing(const CellArray& cells, int column) {
  if (!ColumnExists(cells, column)) return false;
  for (int row = 1; row < cells.rows; ++row)
    if (!(cells.At(row, column) >= cells.At(row - 1, column))) return false;
  return true;
}

bool CellActive(const CellArray& cells, const ActiveChoice& given, int row, int column) {
  const ActiveChoice choice = ValidChoice(cells, given);
  if (choice.Grouped) return column == choice.DataColumn || column == choice.FrequencyColumn;
  const bool restricted = choice.RestrictionColumn >= 0;
  if (choice.OneColumn)
    return column == choice.DataColumn && (!restricted || RowActive(cells, choice, row));
  return restricted && RowActive(cells, choice, row);
}

MsgCode OneVarStats::Extract(const CellArray& cells, const ActiveChoice& given, SummaryInput& in) {
  const ActiveChoice choice = ValidChoice(cells, given);
  in.values.clear();
  in.frequencies.clear();
  in.count = 0;
  in.activeRows = 0;
  in.grouped = choice.Grouped;
  if (cells.rows <= 0 || cells.cols <= 0) return msg::MissesDataPoints;
  try {
    if (choice.Grouped) {
      in.valuesPerRow = 2;
      if (!FrequenciesValid(cells, choice.FrequencyColumn)) return msg::NonFrequencies;
      in.values.reserve(cells.rows);
      in.frequencies.reserve(cells.rows);
      for (int row = 0; row < cells.rows; ++row) {
        const Real v = cells.At(row, choice.DataColumn);
        if (!std::isfinite(v)) return msg::Inconsistent;
        in.values.push_back(v);
        in.frequencies.push_back(RoundToInt(cells.At(row, choice.FrequencyColumn)));
        in.count += in.frequencies.back();
      }
      in.activeRows = cells.rows;
      if (in.count > INT32_MAX) return msg::TooLarge;
      return msg::Ok;
    }
    in.valuesPerRow = choice.OneColumn ? 1 : cells.cols;
    int64_t active = 0;
    for (int row = 0; row < cells.rows; ++row)
      if (RowActive(cells, choice, row)) ++active;
    if (active == 0) return msg::MissesDataPoints;
    const int64_t n = active * in.valuesPerRow;
    if (n > INT32_MAX) return msg::NoMoreRoom;
    in.values.reserve(static_cast<std::size_t>(n));
    for (int row = 0; row < cells.rows; ++row) {
      if (!RowActive(cells, choice, row)) continue;
      if (choice.OneColumn) {
        in.values.push_back(cells.At(row, choice.DataColumn));
      } else {
        for (int column = 0; column < cells.cols; ++column)
          in.values.push_back(cells.At(row, column));
      }
    }
    in.activeRows = static_cast<int32_t>(active);
    in.count = n;
    // A value that is no number cannot be ordered (sorting it is undefined).
    for (Real v : in.values)
      if (!std::isfinite(v)) return msg::Inconsistent;
  } catch (const std::bad_alloc&) {
    in.values.clear();
    in.values.shrink_to_fit();
    in.frequencies.clear();
    in.frequencies.shrink_to_fit();
    in.count = 0;
    return msg::NoMoreRoom;
  }
  return msg::Ok;
}

MsgCode OneVarStats::ExtractActiveValues(const CellArray& cells, const ActiveChoice& given) {
  summaryValid_ = false;
  sorted_ = false;
  SummaryInput in;
  in.valuesPerRow = valuesPerRow_;
  const MsgCode code = Extract(cells, given, in);
  values_ = std::move(in.values);
  frequencies_ = std::move(in.frequencies);
  cumulative_.clear();
  count_ = in.count;
  activeRows_ = in.activeRows;
  valuesPerRow_ = in.valuesPerRow;
  grouped_ = in.grouped;
  return code;
}

namespace {

// The same value to the last bit, the sign of zero included: the ten bytes
// of the extended real compared as integers (a value that could be written
// two ways only ever counts as a change).
inline bool SameBits(const Real& a, const Real& b) {
  std::uint64_t am, bm;
  std::uint16_t ae, be;
  std::memcpy(&am, &a, 8);
  std::memcpy(&bm, &b, 8);
  std::memcpy(&ae, reinterpret_cast<const char*>(&a) + 8, 2);
  std::memcpy(&be, reinterpret_cast<const char*>(&b) + 8, 2);
  return am == bm && ae == be;
}

bool SameValues(const std::vector<Real>& a, const std::vector<Real>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameBits(a[i], b[i])) return false;
  return true;
}

bool SameMethods(const OrderMethods& a, const OrderMethods& b) {
  return a.Quartiles == b.Quartiles && a.Quantiles == b.Quantiles &&
         a.BoxPercentage == b.BoxPercentage;
}

}  // namespace

void OneVarStats::SortValues() {
  ++sortCount_;
  if (!grouped_) {
    std::sort(values_.begin(), values_.end());
    return;
  }
  std::vector<std::size_t> order(values_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return values_[a] < values_[b]; });
  std::vector<Real> v(values_.size());
  std::vector<int32_t> f(values_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    v[i] = values_[order[i]];
    f[i] = frequencies_[order[i]];
  }
  values_.swap(v);
  frequencies_.swap(f);
  cumulative_.resize(values_.size());
  int64_t running = 0;
  for (std::size_t i = 0; i < values_.size(); ++i) cumulative_[i] = running += frequencies_[i];
}

bool OneVarStats::SameInput(const CellArray& cells, const ActiveChoice& given) const {
  const SummaryInput& last = summaryInput_;
  const ActiveChoice choice = ValidChoice(cells, given);
  if (!choice.Grouped && !ColumnExists(cells, choice.RestrictionColumn)) {
    // Every row is active: the values are the cells in the table's order,
    // compared where they lie.
    if (last.grouped || cells.rows <= 0 || cells.cols <= 0) return false;
    const int perRow = choice.OneColumn ? 1 : cells.cols;
    if (last.valuesPerRow != perRow || last.activeRows != cells.rows ||
        last.values.size() != static_cast<std::size_t>(cells.rows) * perRow)
      return false;
    const Real* v = last.values.data();
    for (int row = 0; row < cells.rows; ++row) {
      if (choice.OneColumn) {
        if (!SameBits(cells.At(row, choice.DataColumn), *v)) return false;
        ++v;
        continue;
      }
      for (int column = 0; column < cells.cols; ++column, ++v) {
        if (!SameBits(cells.At(row, column), *v)) return false;
      }
    }
    return true;
  }
  SummaryInput in;
  return Extract(cells, given, in) <= 0 && in.grouped == last.grouped &&
         in.activeRows == last.activeRows && in.valuesPerRow == last.valuesPerRow &&
         in.count == last.count && in.frequencies == last.frequencies &&
         SameValues(in.values, last.values);
}

MsgCode OneVarStats::ComputeSummaryStats(const CellArray& cells, const ActiveChoice& choice,
                                         const OrderMethods& methods) {
  if (summaryValid_ && SameMethods(methods, summaryMethods_) && SameInput(cells, choice)) {
    Stats = summaryStats_;
    return summaryCode_;
  }
  const MsgCode code = ExtractActiveValues(cells, choice);
  if (code > 0) return code;
  try {
    // The input is kept in the table's order, to know it again.
    summaryInput_.grouped = grouped_;
    summaryInput_.activeRows = activeRows_;
    summaryInput_.valuesPerRow = valuesPerRow_;
    summaryInput_.count = count_;
    summaryInput_.values = values_;
    summaryInput_.frequencies = frequencies_;
    SortValues();
  } catch (const std::bad_alloc&) {
    summaryInput_ = SummaryInput{};
    return msg::NoMoreRoom;
  }
  sorted_ = true;
  const MsgCode result = ComputeFromSorted(methods);
  summaryValid_ = true;
  summaryMethods_ = methods;
  summaryStats_ = Stats;
  summaryCode_ = result;
  return result;
}

bool OneVarStats::ReplaceValue(Real oldValue, Real newValue, const OrderMethods& methods,
                               MsgCode& code) {
  if (grouped_ || !sorted_ || !std::isfinite(newValue)) return false;
  // The values no longer are those of the last summary's input.
  summaryValid_ = false;
  const auto from = std::lower_bound(values_.begin(), values_.end(), oldValue);
  if (from == values_.end() || !(*from == oldValue)) return false;
  // Move the values between the old and the new place by one.
  if (newValue > oldValue) {
    const auto to = std::lower_bound(from + 1, values_.end(), newValue);
    std::move(from + 1, to, from);
    *(to - 1) = newValue;
  } else {
    const auto to = std::upper_bound(values_.begin(), from, newValue);
    std::move_backward(to, from, from + 1);
    *to = newValue;
  }
  code = ComputeFromSorted(methods);
  return true;
}

namespace {

// Mean, sum of squared deviations and sum of absolute deviations of
// values / scale, weighted. Two passes: the compensated sum gives the mean,
// then the deviations about it; their own sum corrects what rounding is
// left in the mean.
template <class Weight>
void DeviationSums(const std::vector<Real>& values, Weight weight, Real inv, Real n, Real& mean,
                   Real& squares, Real& absolute) {
  const std::size_t size = values.size();
  Sum sum;
  for (std::size_t i = 0; i < size; ++i) sum.Add(weight(i) * (values[i] * inv));
  mean = sum.Value() / n;
  Real dev = 0;
  Real sq = 0;
  Real ab = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const Real w = weight(i);
    const Real d = values[i] * inv - mean;
    dev += w * d;
    sq += w * d * d;
    ab += w * std::fabs(d);
  }
  squares = std::max(Real{0}, sq - dev * dev / n);
  absolute = ab;
}

}  // namespace

MsgCode OneVarStats::ComputeFromSorted(const OrderMethods& methods) {
  // Work on the values divided by a power of two near their largest
  // magnitude (an exact division), so that neither the sums nor the squares
  // leave the range of the reals.
  Real scale = 0;
  if (!grouped_) {
    if (!values_.empty()) scale = std::max(std::fabs(values_.front()), std::fabs(values_.back()));
  } else {
    for (std::size_t i = 0; i < values_.size(); ++i)
      if (frequencies_[i] > 0) scale = std::max(scale, std::fabs(values_[i]));
  }
  int exponent = 0;
  std::frexp(scale, &exponent);
  scale = scale > 0 ? std::ldexp(Real{1}, exponent) : 1;
  Real inv = 1 / scale;
  if (!std::isfinite(inv) || !std::isfinite(scale)) {
    scale = 1;
    inv = 1;
  }
  const Real n = static_cast<Real>(count_);
  Real mean = 0;
  Real squares = 0;
  Real absolute = 0;
  if (grouped_)
    DeviationSums(
        values_, [&](std::size_t i) { return static_cast<Real>(frequencies_[i]); }, inv, n, mean,
        squares, absolute);
  else
    DeviationSums(
        values_, [](std::size_t) { return Real{1}; }, inv, n, mean, squares, absolute);
  const Real sd = std::sqrt(squares / n);

  Stats.Count = static_cast<int32_t>(count_);
  Stats.Mean = mean * scale;
  if (!(sd > kRelativeSpreadFloor)) {
    Stats.SdN = 0;
    Stats.SdN1 = 0;
    Stats.MeanAbsDev = 0;
    ComputeFiveNumberSummary(methods);
    return msg::NotEnoughVariation;
  }
  Stats.SdN = sd * scale;
  Stats.SdN1 = count_ < 2 ? 0 : Stats.SdN * std::sqrt(n / (n - 1));
  Stats.MeanAbsDev = absolute / n * scale;
  ComputeFiveNumberSummary(methods);
  return msg::Ok;
}

Real OneVarStats::OrderValue(int64_t k) const {
  if (count_ <= 0 || values_.empty()) return 0;
  k = std::clamp<int64_t>(k, 1, count_);
  if (!grouped_) return values_[static_cast<std::size_t>(k - 1)];
  const auto at = std::lower_bound(cumulative_.begin(), cumulative_.end(), k);
  if (at == cumulative_.end()) return values_.back();
  return values_[static_cast<std::size_t>(at - cumulative_.begin())];
}

void OneVarStats::ComputeFiveNumberSummary(const OrderMethods& methods) {
  BoxRecord& box = Stats.Box;
  const int64_t n = count_;
  auto x = [&](int64_t k) { return OrderValue(k); };
  // Grouped minimum and maximum skip values of frequency 0, as positions do.
  box.Min = x(1);
  box.Max = x(n);
  const int64_t half = (n + 1) / 2;
  box.Median = n % 2 == 0 ? Average(x(half), x(half + 1)) : x(half);
  box.Level = 0.5L;
  switch (methods.Quartiles) {
    case QuartileMethod::Interpolated: {
      const Real p = methods.BoxPercentage;
      box.Level = p;
      for (int i = 0; i < 2; ++i) {
        Real pos = (n + 1) * (p * (2 * i - 1) / 2 + 0.5L);
        // A percentage outside 0..1 (a damaged file) cannot point outside
        // the data.
        if (!(pos >= 0)) pos = 0;
        if (pos > n + 1) pos = static_cast<Real>(n + 1);
        Real whole;
        const Real f = std::modf(pos, &whole);
        const int64_t k = static_cast<int64_t>(whole);
        const Real lo = x(k);  // position 0 reads the first value
        const Real hi = k < n ? x(k + 1) : lo;
        Real q = std::clamp(lo + f * (hi - lo), lo, hi);
        if (methods.Quantiles == QuantileMethod::RoundUp && f > 0) q = hi;
        if (methods.Quantiles == QuantileMethod::RoundNearest) q = f >= 0.5L ? hi : lo;
        (i == 0 ? box.Q1 : box.Q3) = q;
      }
      break;
    }
    case QuartileMethod::Tukey: {
      const int64_t r = n % 4;
      const int64_t m = r == 0 ? n / 4 : r == 1 ? (n + 3) / 4 : r == 2 ? (n + 2) / 4 : (n + 1) / 4;
      const int64_t m2 = n + 1 - m;
      const bool single = r == 1 || r == 2;
      box.Q1 = single ? x(m) : Average(x(m), x(m + 1));
      box.Q3 = single ? x(m2) : Average(x(m2 - 1), x(m2));
      break;
    }
    case QuartileMethod::HingesWithoutMedian: {
      const int64_t r = n % 4;
      const int64_t m = r == 0 ? n / 4 : r == 1 ? (n - 1) / 4 : r == 2 ? (n + 2) / 4 : (n + 1) / 4;
      const int64_t m2 = n + 1 - m;
      const bool single = r == 2 || r == 3;
      // n = 1 has no half without the median: m = 0 reads the first value,
      // m2 = 2 the last, so both quartiles are the one value.
      box.Q1 = single ? x(m) : Average(x(m), x(m + 1));
      box.Q3 = single ? x(m2) : Average(x(m2 - 1), x(m2));
      break;
    }
    case QuartileMethod::DataPoint:
    default: {
      const int64_t m = n / 4;
      const int64_t m3 = 3 * n / 4;
      const bool even = n % 4 == 0;
      box.Q1 = even ? Average(x(m), x(m + 1)) : x(m + 1);
      box.Q3 = even ? Average(x(m3), x(m3 + 1)) : x(m3 + 1);
      break;
    }
  }
}

std::vector<Real> OneVarStats::ComputeQuantiles(int q, const OrderMethods& methods) const {
  if (q < 2) return {};
  std::vector<Real> out(static_cast<std::size_t>(q), 0);
  const int64_t n = count_;
  const int method = static_cast<int>(methods.Quantiles);
  const bool onNPlusOne = method <= 2;
  for (int i = 1; i < q; ++i) {
    if (onNPlusOne && q == 4) {
      out[i] = i == 1 ? Stats.Box.Q1 : i == 2 ? Stats.Box.Median : Stats.Box.Q3;
      continue;
    }
    const int64_t a = i * (onNPlusOne ? n + 1 : n);
    const int64_t f = a % q;
    const int64_t b = std::min(a / q, n);
    const Real lo = OrderValue(b);  // position 0 reads the first value
    const Real hi = b < n ? OrderValue(b + 1) : lo;
    // Rounding of products of extreme values must not leave [lo, hi].
    const Real interpolated = std::clamp((hi * f + lo * (q - f)) / q, lo, hi);
    Real v = interpolated;
    switch (methods.Quantiles) {
      case QuantileMethod::Interpolate:
        v = interpolated;
        break;
      case QuantileMethod::RoundUp:
        v = f > 0 ? hi : interpolated;
        break;
      case QuantileMethod::RoundNearest:
        v = 2 * f >= q ? hi : lo;
        break;
      case QuantileMethod::DataPoint:
        v = f == 0 ? Average(lo, hi) : hi;
        break;
      case QuantileMethod::TieToLower:
        v = lo;
        break;
      case QuantileMethod::TieToUpper:
        v = hi;
        break;
    }
    out[i] = v;
  }
  return out;
}

BoxRecord OneVarStats::ComputeBoxRecord(std::vector<Real>& outliers) {
  outliers.clear();
  BoxRecord& box = Stats.Box;
  const Real iqr = box.Q3 - box.Q1;
  const Real lowFence = box.Q1 - 1.5L * iqr;
  const Real highFence = box.Q3 + 1.5L * iqr;
  // Grouped values of frequency 0 are not data: they are neither outliers
  // nor whisker ends.
  auto present = [&](std::size_t i) { return !grouped_ || frequencies_[i] > 0; };
  const std::size_t size = values_.size();
  box.WhiskerLow = box.Min;
  for (std::size_t i = 0; i < size; ++i) {
    if (!present(i)) continue;
    if (values_[i] < lowFence) {
      outliers.push_back(values_[i]);
      continue;
    }
    box.WhiskerLow = values_[i];
    break;
  }
  box.WhiskerHigh = box.Max;
  for (std::size_t i = size; i-- > 0;) {
    if (!present(i)) continue;
    if (values_[i] > highFence) {
      outliers.push_back(values_[i]);
      continue;
    }
    box.WhiskerHigh = values_[i];
    break;
  }
  return box;
}
