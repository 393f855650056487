/*
 * Runs a one-way analysis of variance and writes its report. The entry points bring their input
 * into one vector of values per group, check the sizes and pass the groups to Analyse, which fills
 * a record with the sums, the F test, the intervals and the boxes. The caller's record is replaced
 * only when everything has succeeded. FisherLsdPairs and AnovaReportText work from such a finished
 * record and compute nothing from the raw values.
 */
#include "inference/anova.h"

#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "interp/distrib.h"
#include "univariate/onevar_strings.h"

namespace {

constexpr const char* kEol = "\r\n";

// The analysis of the groups' values; meanMiddle puts each group's mean on
// its box's middle line (the unbalanced form) instead of its median.
MsgCode Analyse(const std::vector<std::vector<Real>>& groups, const OrderMethods& methods,
                bool meanMiddle, AnovaRecord& out) {
  // The callers must have made sure of at least two groups with at least two values each;
  // otherwise the degrees of freedom used as divisors below could be zero.
  AnovaRecord r;
  r.K = static_cast<int>(groups.size());
  std::vector<OneVarStats> stats(groups.size());
  Real sum = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto& v = groups[g];
    // Each group is summarised on its own, so a constant group gets its own
    // box rather than whatever the previous group left.
    const MsgCode code = stats[g].ComputeSummaryStats(
        CellArray::ColumnMajor(v.data(), static_cast<int>(v.size()), 1), ActiveChoice{}, methods);
    // A constant group is accepted here, since the other groups may still vary. Only when the
    // variation within all groups together is negligible does the analysis stop, further down.
    if (code != msg::Ok && code != msg::NotEnoughVariation) return code;
    AnovaGroup a;
    a.Size = static_cast<int64_t>(v.size());
    a.Mean = stats[g].Stats.Mean;
    a.Variance = stats[g].Stats.SdN1 * stats[g].Stats.SdN1;
    r.Groups.push_back(a);
    r.N += a.Size;
    sum += a.Size * a.Mean;
  }
  // Weighted by group size, so this is the mean of all values and not the mean of the group means.
  r.GrandMean = sum / r.N;
  Real between = 0, within = 0;
  for (const AnovaGroup& a : r.Groups) {
    // Groups 1, 2, 3 and 3, 4, 5 have means 2 and 4 around 3: between is 3 + 3 = 6 and within is 2
    // + 2 = 4. With 1 and 4 degrees of freedom MSB is 6, MSW is 1 and F is 6.
    between += a.Size * (a.Mean - r.GrandMean) * (a.Mean - r.GrandMean);
    within += (a.Size - 1) * a.Variance;
  }
  // MSW divides in F, so it must not vanish. The negated form also turns away a NaN.
  if (!(within >= SmallTolerance)) return msg::NotEnoughVariation;
  const int dfb = r.K - 1;
  const int64_t dfw = r.N - r.K;
  r.MSB = between / dfb;
  r.MSW = within / static_cast<Real>(dfw);
  const Real df = static_cast<Real>(dfw);
  // The level 0.95 leaves 0.025 in each tail.
  r.CriticalT = StudentInverse((1 - kAnovaLevel) / 2, df, StudentConstant(df));
  r.F = r.MSB / r.MSW;
  Real Kf = 0, L = 0;
  // The F functions take int degrees of freedom, so a larger count is held at the largest int. The
  // mean squares and the t value use the full count.
  const int dfwInt = dfw > 2147483647 ? 2147483647 : static_cast<int>(dfw);
  // When no constant can be computed P is 1, which also keeps the report from listing pairs.
  r.P = FLogConstant(dfb, dfwInt, &Kf, &L) ? FTail(r.F, Kf, L, dfb, dfwInt) : 1;

  for (std::size_t g = 0; g < groups.size(); ++g) {
    AnovaGroup& a = r.Groups[g];
    // Each interval uses the pooled deviation, not the group's own, so intervals differ in width
    // only through the group sizes.
    const Real half = r.CriticalT * std::sqrt(r.MSW) / std::sqrt(static_cast<Real>(a.Size));
    a.Low = a.Mean - half;
    a.High = a.Mean + half;
    // The values are given by position, so their order must stay in step with the fields of
    // BoxRecord.
    BoxRecord interval{a.Low, a.Low, a.Mean, a.High, a.High, kAnovaLevel, a.Low, a.High};
    r.Intervals.push_back(interval);
    // The mean is put in place before the box is computed and again on the result, so the box
    // carries it whatever ComputeBoxRecord writes there.
    if (meanMiddle) stats[g].Stats.Box.Median = a.Mean;
    std::vector<Real> outliers;
    BoxRecord box = stats[g].ComputeBoxRecord(outliers);
    if (meanMiddle) box.Median = a.Mean;
    r.Boxes.push_back(box);
    r.Outliers.push_back(std::move(outliers));
  }
  out = std::move(r);
  return msg::Ok;
}

}  // namespace

MsgCode ComputeAnovaBalanced(const CellArray& cells, const OrderMethods& methods,
                             AnovaRecord& record) {
  // These limits are checked before the groups are built, so a wide table is refused without
  // copying it. The samples form then adds the warning for fewer than five rows.
  if (cells.rows < 2 || cells.cols < 2) return msg::NotEnoughData;
  if (cells.cols > kMaxAnovaGroups) return msg::TooManyGroups;
  std::vector<std::vector<Real>> groups(cells.cols);
  for (int c = 0; c < cells.cols; ++c)
    for (int row = 0; row < cells.rows; ++row) groups[c].push_back(cells.At(row, c));
  return ComputeAnovaSamples(groups, methods, record);
}

MsgCode ComputeAnovaSamples(const std::vector<std::vector<Real>>& samples,
                            const OrderMethods& methods, AnovaRecord& record) {
  if (samples.size() < 2) return msg::NotEnoughData;
  if (samples.size() > static_cast<std::size_t>(kMaxAnovaGroups)) return msg::TooManyGroups;
  MsgCode warning = msg::Ok;
  for (const auto& s : samples) {
    if (s.size() < 2) return msg::NotEnoughData;
    // A small group only sets the warning. The loop goes on, because a later group with fewer than
    // two values must still fail.
    if (s.size() < 5) warning = msg::RuleOfFive;
  }
  AnovaRecord r;
  const MsgCode code = Analyse(samples, methods, false, r);
  if (code != msg::Ok) return code;
  r.Warning = warning;
  record = std::move(r);
  return msg::Ok;
}

MsgCode ComputeAnovaUnbalanced(const CellArray& cells, const OrderMethods& methods,
                               AnovaRecord& record) {
  if (cells.rows < 1 || cells.cols < 2) return msg::NotEnoughData;
  // Group numbers may come in any order, so room for all ten groups is made first and cut to the
  // highest number found afterwards.
  std::vector<std::vector<Real>> groups(kMaxAnovaGroups);
  int k = 0;
  for (int row = 0; row < cells.rows; ++row) {
    const Real g = cells.At(row, 1);
    const Real whole = std::nearbyint(g);
    // A group number may be off a whole number by rounding error, but no more. NaN and infinity
    // are refused here, before the conversion to int.
    if (!std::isfinite(g) || std::fabs(g - whole) > SmallTolerance) return msg::CannotUnderstand;
    if (whole < 1 || whole > kMaxAnovaGroups) return msg::OutOfBounds;
    const int index = static_cast<int>(whole);
    groups[index - 1].push_back(cells.At(row, 0));
    // k is the highest number seen, not the count of different ones. With only groups 1 and 3 in
    // the table k is 3, and the empty group 2 then fails with msg::NotEnoughData.
    if (index > k) k = index;
  }
  if (k < 2) return msg::NothingToDo;
  groups.resize(k);
  MsgCode warning = k == 2 ? msg::OnlyTwoGroups : msg::Ok;
  for (const auto& g : groups) {
    if (g.size() < 2) return msg::NotEnoughData;
    // Replaces the two-group warning, as the record holds only one.
    if (g.size() <= 4) warning = msg::RuleOfFive;
  }
  AnovaRecord r;
  const MsgCode code = Analyse(groups, methods, true, r);
  if (code != msg::Ok) return code;
  r.Warning = warning;
  record = std::move(r);
  return msg::Ok;
}

std::vector<LsdPair> FisherLsdPairs(const AnovaRecord& record) {
  std::vector<LsdPair> pairs;
  const auto& g = record.Groups;
  // Three groups give the pairs 0-1, 0-2 and 1-2; ten groups give 45.
  for (int i = 0; i + 1 < static_cast<int>(g.size()); ++i)
    for (int j = i + 1; j < static_cast<int>(g.size()); ++j) {
      LsdPair p;
      p.First = i;
      p.Second = j;
      p.Difference = std::fabs(g[i].Mean - g[j].Mean);
      // With MSW 1, two groups of 3 and a critical t of 2.776, the least difference is 2.776 *
      // sqrt(2/3), about 2.27, so means 2 apart do not differ.
      p.Lsd = record.CriticalT * std::sqrt(record.MSW * (Real{1} / static_cast<Real>(g[i].Size) +
                                                         Real{1} / static_cast<Real>(g[j].Size)));
      p.Differ = !(p.Difference < p.Lsd);
      pairs.push_back(p);
    }
  return pairs;
}

std::string AnovaReportText(const AnovaRecord& record, const std::vector<std::string>& labels,
                            const std::string& fileName, const StringLoader& strings) {
  // Groups beyond the end of labels get the word for a group and their number counted from 1, so
  // labels may be short or empty.
  auto label = [&](int i) {
    return i < static_cast<int>(labels.size()) ? labels[i]
                                               : strings(kStrGroup) + " " + std::to_string(i + 1);
  };
  // The column widths are measured from the labels and loaded strings before any line is written,
  // so the table stays aligned when the texts change. A heading added to a column must also be
  // added to its list here.
  std::size_t L = 0;
  for (int i = 0; i < record.K; ++i) L = std::max(L, label(i).size());
  for (int id : {871, 872, 873, 874}) L = std::max(L, strings(id).size());
  const int Z = 2 + static_cast<int>(std::max(strings(kStrSize).size(), strings(kStrDeg).size()));
  std::size_t c = 0;
  for (int id : {875, 876, 877, 834, 347, 783}) c = std::max(c, strings(id).size());
  const int C = 2 + static_cast<int>(c);
  const int Lw = static_cast<int>(L);
  auto fixed = [](Real x, int decimals) { return FormatFixed(x, 5, decimals); };
  // A column right-aligned in its width, and at least one blank from the
  // column before it however long its number.
  auto column = [](const std::string& text, int width) {
    return CharThen(' ', WidenLeft(text, width - 1));
  };

  const int64_t dfw = record.N - record.K;
  std::string out = strings(kStrAnova) + " [" + fileName + "]" + kEol + kEol;
  out += WidenRight(strings(kStrSource), Lw) + column(strings(kStrDeg), Z) +
         column(strings(kStrSumSq), C) + column(strings(kStrMeanSumSq), C) +
         column(strings(kStrFValue), C) + column(strings(kStrPValue), C) + kEol;
  // The record keeps only mean squares, so each sum of squares is recovered by multiplying by its
  // degrees of freedom. MSB 6 on 1 and MSW 1 on 4 give 6 and 4, and the total line shows 10 on 5.
  out += WidenRight(strings(kStrFactor), Lw) + column(std::to_string(record.K - 1), Z) +
         column(fixed((record.K - 1) * record.MSB, 1), C) + column(fixed(record.MSB, 1), C) +
         column(fixed(record.F, 2), C) + column(FormatFixed(record.P, 6, 4), C) + kEol;
  out += WidenRight(strings(kStrError), Lw) + column(std::to_string(dfw), Z) +
         column(fixed(static_cast<Real>(dfw) * record.MSW, 1), C) +
         column(fixed(record.MSW, 1), C) + kEol;
  out += WidenRight(strings(kStrTotal), Lw) + column(std::to_string(record.N - 1), Z) +
         column(fixed((record.K - 1) * record.MSB + static_cast<Real>(dfw) * record.MSW, 1), C) +
         kEol + kEol;

  // Kept in a string because its length also sets the length of the dashed rule before the pairs.
  const std::string groupHead = WidenRight(strings(kStrFactor), Lw) + column(strings(kStrSize), Z) +
                                column(strings(kStrGroupMean), C) + column(strings(kStrStdDev), C) +
                                "     " + strings(kStrConfidenceIntervals) + " (" +
                                std::to_string(static_cast<int>(std::lround(kAnovaLevel * 100))) +
                                "%)";
  out += groupHead + kEol;
  for (int i = 0; i < record.K; ++i) {
    const AnovaGroup& g = record.Groups[i];
    // A variance that is zero but for rounding prints as 0.
    const Real sd = g.Variance < SmallTolerance ? 0 : std::sqrt(g.Variance);
    out += WidenRight(label(i), Lw) + column(std::to_string(g.Size), Z) +
           column(fixed(g.Mean, 3), C) + column(fixed(sd, 3), C) + "     " + "  " +
           fixed(g.Low, 2) + " < " + strings(kStrGroupMean) + " < " + fixed(g.High, 2) + kEol;
  }
  out += std::string(kEol) + strings(kStrStdDev) + " [" + strings(kStrPooled) +
         "] = " + fixed(std::sqrt(record.MSW), 3) + kEol + kEol;
  if (record.P < 0.05L) {
    out += std::string(groupHead.size(), '-') + kEol + kEol + strings(kStrFisherLsd) + kEol + kEol;
    const std::string mean = strings(kStrGroupMean);
    for (const LsdPair& p : FisherLsdPairs(record)) {
      out += "|" + mean + "[" + label(p.First) + "] - " + mean + "[" + label(p.Second) +
             "]| = " + fixed(p.Difference, 2);
      // The sign follows the unrounded comparison, so it stays right even when both numbers print
      // alike with two decimals.
      if (p.Differ)
        out +=
            " > " + fixed(p.Lsd, 2) + " = " + strings(kStrLsd) + "   " + strings(kStrMeansDiffer);
      else
        out += " < " + fixed(p.Lsd, 2) + " = " + strings(kStrLsd);
      out += kEol;
    }
  }
  return out;
}
