#pragma once
// The data of the sample-data windows of the test and interval dialogs:
// the checks of a dialog's sample box, the shape and fill of a new sample,
// the drawing of its values, and the statistics of paired samples. The
// random numbers come from the source the caller passes.
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"

class FuncLang;

// Standard variates for the fills.
class VariateSource {
 public:
  virtual ~VariateSource() = default;
  virtual Real Normal() = 0;          // N(0, 1)
  virtual Real Student(Real df) = 0;  // Student t with df degrees of freedom
  virtual Real Uniform(Real a, Real b) = 0;
};

// The variates of a window's language (the program's generator), exactly
// as a data window's own normal and Student fills draw them.
class LangVariates : public VariateSource {
 public:
  explicit LangVariates(FuncLang& lang) : lang_(lang) {}
  Real Normal() override;
  Real Student(Real df) override;
  Real Uniform(Real a, Real b) override;

 private:
  FuncLang& lang_;
};

enum class SampleFillKind : int { Normal = 2, Student = 4 };

// A new sample: rows × cols values (the factor pair of n nearest a square,
// rows the larger), each centre + scale × a variate: a standard normal, or
// a Student t with rows × cols - 1 degrees of freedom scaled to unit
// variance (where it has one, df > 2), so that `sd` is the population's
// standard deviation for both kinds.
struct SampleFill {
  SampleFillKind kind = SampleFillKind::Normal;
  int rows = 0, cols = 0;
  Real centre = 0;
  Real sd = 1;     // the standard deviation asked for
  Real df = 0;     // Student: rows × cols - 1
  Real scale = 1;  // the factor applied to each variate
};

// The check of a sample box before a new sample is made: msg::TooLarge
// beyond 10000 values, kSizeTooSmall (msg::NotEnoughData) below `minimum`
// (1 for a normal sample, 2 for a Student one: a Student fill needs a
// degree of freedom), msg::TooManyWindows when the window has no sample
// window of that number yet and fewer than `slotsNeeded` (5, or 10 for the
// two-column paired form) window slots are free; checked in that order
// (slots, too large, too small).
MsgCode CheckSampleBox(Real n, int minimum, bool windowExists, int freeSlots, int slotsNeeded = 5);

// The fill of a new sample of n values (n >= 1).
SampleFill MakeSampleFill(SampleFillKind kind, int n, Real centre, Real sd);

// The rule of each dialog's sample box (centre and spread of its fill):
//   Z test one mean      normal  μ0, σ          Z test two means  normal 0, σi
//   Z interval one mean  normal  x̄, σ          Z interval two    normal x̄i, σi
//   t test one mean      Student μ0, s          t test two means  Student 0, si
//   t interval one mean  Student x̄, s          t interval two    Student x̄i, si
//   chi-square test      normal  0, √σ² (df + 1 values); interval 0, √s²
//   F test               normal  0, √si² (dfi + 1 values)
//   paired, both dialogs PairedSampleFills
// The paired test and interval draw by one rule: one column of differences
// (centre, s), or two columns (centre, s/√2) and (0, s/√2), whose
// differences then have the standard deviation s; the test centres on 0
// (its hypothesis), the interval on d̄. No denominator depends on n.
std::vector<SampleFill> PairedSampleFills(bool oneColumn, int n, Real centre, Real sd);

// The values of a fill, row by row.
std::vector<Real> DrawSample(const SampleFill& fill, VariateSource& source);

// Statistics of paired samples: the differences a[k] - b[k] of equal-sized
// samples (a single column of differences when b is empty).
struct PairedStats {
  MsgCode code = msg::Ok;  // msg::Inconsistent for samples of different sizes or none
  int n = 0;
  int df = 0;  // n - 1
  Real meanDifference = 0;
  Real sd = 0;  // divisor n - 1; 0 for a single pair
};
PairedStats PairedDifferences(const std::vector<Real>& a, const std::vector<Real>& b);

// The first defaults of the Z test for two means on a window of standard
// deviation sd: population variances adding up to 100 sd², split at a
// random fraction in (0.3, 0.7), and sample means a tenth of σi from 0.
struct ZTwoMeansDefaults {
  Real sigma1 = 0, sigma2 = 0, mean1 = 0, mean2 = 0;
  int n1 = 100, n2 = 100;
};
ZTwoMeansDefaults MakeZTwoMeansDefaults(Real sd, VariateSource& source);
