#pragma once
// Probability tables of the discrete distributions: P(X = k) for every k a
// window shows, its tails and interval sums, and the checks of each
// window's Parameters dialog. Pure computing: a window only formats and
// draws what these give.
//
// A table runs from `tableLow` to `tableHigh` (at most kMaxTableSpan + 1
// values). Tables that start at a point near the mode walk outward by the
// ratio P(k ± 1)/P(k) and stop a direction at the first value no longer
// above kTailCut, at the end of the support, or after kMaxTableSpan steps;
// the start value comes from a constant-time form (log-gamma and
// saddle-point terms), so a parameter of 2^31 costs no more than one of 10.
// The counting tables (dice, different values, repetition, matches,
// complete set, first ace) are exact to the extended precision.
//
// Each table routine returns 0 and fills `out`, or returns a message code
// and leaves `out` as it was: the window keeps the table and the
// parameters it had.
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "core/real.h"

namespace exact {

inline constexpr int kMaxTableSpan = 3000;
inline constexpr Real kTailCut = SmallTolerance;
inline constexpr int kUnbounded = 2147483647;  // the support of a waiting time

// The kind numbers the window base reads (DistributionKind).
enum Kind {
  kBinomial = 0,
  kDiceSum = 1,
  kDiceAverage = 2,
  kHypergeometric = 3,
  kFirstAce = 4,
  kPoisson = 5,
  kDifferentValues = 6,
  kMatches = 7,
  kRthSuccess = 8,
  kCompleteSet = 9,
  kRepetition = 10,
  kDecay = 11,
  kRun = 12,
};

struct DiscreteTable {
  int kind = -1;
  int supportLow = 0, supportHigh = 0;  // kUnbounded for waiting times
  int tableLow = 0, tableHigh = 0;
  std::vector<Real> p;  // p[k - tableLow] = P(X = k)
  Real mean = 0, stdDev = 0;
  // P(X < tableLow) and P(X > tableHigh): the mass a cut table leaves out,
  // taken from the distribution itself (its distribution function where it
  // has one), so the tails of every row still add up to 1.
  Real massBelow = 0, massAbove = 0;
  // The parameters the distribution function of the kind reads (binomial
  // n and p, Poisson mean, r and p of the r-th success, atoms and p of the
  // decay, reds, blues and draw of the hypergeometric).
  Real param1 = 0, param2 = 0, param3 = 0;

  int Span() const { return tableHigh - tableLow; }
  // P(X = k) as the table holds it; 0 outside the table.
  Real At(int k) const;
};

// Polled between the steps of a long computation; true stops it (the Q
// key). The table routine then returns msg::Stopped and changes nothing.
using StopPoll = bool (*)(void* context);

// --- The tables (parameters as the dialogs store them, after RoundToInt) --

// Binomial: n trials, success probability p.
MsgCode BinomialTable(int n, Real p, DiscreteTable& out);
// Trials up to the r-th success (mode kRthSuccess) or up to the end of the
// first run of r successes (mode kRun).
MsgCode WaitingTable(int mode, int r, Real p, DiscreteTable& out);
// Binomial decay: the interval in which the last of N atoms decays, each
// surviving an interval with probability p.
MsgCode DecayTable(int atoms, Real p, DiscreteTable& out);
// Poisson with mean lambda (defined up to the dialog's limit 140625: the
// table starts at the mode).
MsgCode PoissonTable(Real lambda, DiscreteTable& out);
// Sum of d dice with f faces, indexed by the sum (the average window shows
// every value divided by d; mode kDiceSum or kDiceAverage sets the kind).
MsgCode DiceSumTable(int mode, int faces, int dice, DiscreteTable& out);
// The throw at which some face first repeats, n faces.
MsgCode RepetitionTable(int faces, DiscreteTable& out);
// The number of different faces in t throws of an f-faced die, exact: the
// counts of outcomes with k faces are exact integers divided by f^t at the
// end. poll (may be null) is asked after every throw. Codes: msg::Stopped,
// msg::LowMemory, msg::TooLarge.
MsgCode DifferentValuesTable(int faces, int throws, DiscreteTable& out, StopPoll poll = nullptr,
                             void* context = nullptr);
// Reds in a sample of n from a reds and b blues, without replacement.
MsgCode HypergeometricTable(int reds, int blues, int draw, DiscreteTable& out);
// Matches when two shuffled decks of n cards are compared card by card.
MsgCode MatchesTable(int cards, DiscreteTable& out);
// Draws until each of n equally likely prizes has been seen.
MsgCode CompleteSetTable(int prizes, DiscreteTable& out);
// Position of the first ace among N cards holding a aces.
MsgCode FirstAceTable(int aces, int cards, DiscreteTable& out);

// --- Single values --------------------------------------------------------

// Probability of a repetition among t throws of an s-sided die (the
// repetition window's calculator): 1 for t > s.
Real RepetitionProbability(int sides, int throws);

// --- What the base window shows --------------------------------------------

// Mean and standard deviation from the table (two passes: no cancellation
// when the values are far from 0).
void TableMoments(DiscreteTable& t);
// Index into t.p of the largest value (the first one on ties).
int ModeIndex(const std::vector<Real>& values);
// Running sums in place (the cumulative view).
void Accumulate(std::vector<Real>& values);

// P(X < k) for k <= tableLow and P(X > k) for k >= tableHigh: the
// distribution function where the kind has one, else the table's outer
// mass (all of it lies within a few values of the table's end).
Real MassBelow(const DiscreteTable& t, int k);
Real MassAbove(const DiscreteTable& t, int k);

// One row of the Table output. Each tail is summed from its own end of the
// table and starts with the mass beyond that end, so a small tail keeps its
// digits instead of being 1 minus a sum close to 1, and the two tails of a
// row add up to 1 also where the table is cut.
struct TableRow {
  int k;
  Real equal, below, atLeast, atMost, above;  // X = k, X < k, X >= k, X <= k, X > k
};
// Rows for k = low..high (clamped to the table).
std::vector<TableRow> TableRows(const DiscreteTable& t, int low, int high);

// The Range dialog: the typed low and high (already evaluated; for the
// average window multiplied by d). 20 beyond 2147483647, 17 outside the
// table or high < low. For the hypergeometric window pass its draw and
// counts so low is raised to draw - blues and high lowered to reds.
MsgCode CheckRange(const DiscreteTable& t, Real low, Real high, int* rangeLow, int* rangeHigh);
void ClampHypergeometricRange(int reds, int blues, int draw, int* rangeLow, int* rangeHigh);
// The interval dialog: P(low <= X <= high). 20 for a value beyond
// ±2147483647, 6 for high < low; the parts outside the table come from the
// distribution (MassBelow, MassAbove).
MsgCode IntervalProbability(const DiscreteTable& t, Real low, Real high, Real* out);

// --- Parameters dialogs ------------------------------------------------------
// Each takes the evaluated fields and returns the message code of the first
// failing test (0: store the values through RoundToInt). A failing check
// keeps every parameter; a table that cannot be laid out is refused here,
// before anything changes.

MsgCode CheckBinomial(Real p, Real n);
MsgCode CheckWaiting(int mode, Real p, Real r);
MsgCode CheckDecay(Real p, Real atoms);
MsgCode CheckPoisson(Real lambda);
MsgCode CheckDiceSum(Real faces, Real dice);
MsgCode CheckRepetition(Real faces);
MsgCode CheckRepetitionProbability(Real sides, Real throws);
inline constexpr int kDifferentValuesMax = 401;
MsgCode CheckDifferentValues(Real faces, Real throws, int maxFaces = kDifferentValuesMax,
                             int maxThrows = kDifferentValuesMax);
MsgCode CheckHypergeometric(Real reds, Real blues, Real draw);
MsgCode CheckMatches(Real cards);
MsgCode CheckCompleteSet(Real prizes);
MsgCode CheckFirstAce(Real aces, Real cards);
// The bound a dialog label shows after a field whose largest accepted
// value is `largest`: " [ < largest + 1 ]", so the label and the check
// agree (" [ < 402 ]" for the 401 faces and throws of different values,
// " [ < 3001 ]" for the 3000 reds).
std::string BelowLabel(int largest);

}  // namespace exact
