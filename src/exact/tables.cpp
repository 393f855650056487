#include "exact/tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

#include "core/mathconst.h"
#include "core/numbers.h"
#include "exact/bigint.h"
#include "interp/distrib.h"

namespace exact {

namespace {

using Values = std::vector<Real>;
constexpr Real kIntMax = 2147483647.0L;

// A table being built: values for k = low..low + size - 1.
struct Run {
  int low = 0;
  Values v;
  Real below = 0, above = 0;  // the mass left out on each side
  int High() const { return low + static_cast<int>(v.size()) - 1; }
};

// Walks outward from `start` (value `value`): down while k > lowest, up while
// k < highest, each direction for at most kMaxTableSpan steps and only while
// its last value is above the cut (the first value at or below the cut is
// kept). next(k, P(k), dir) gives P(k + dir).
template <typename Next>
Run Walk(int start, Real value, int lowest, int highest, Next next, Real cut = kTailCut) {
  Values down{value}, up{value};
  int k = start;
  for (int steps = 0; steps < kMaxTableSpan && k > lowest && down.back() > cut; ++steps, --k)
    down.push_back(next(k, down.back(), -1));
  const int low = k;
  k = start;
  for (int steps = 0; steps < kMaxTableSpan && k < highest && up.back() > cut; ++steps, ++k)
    up.push_back(next(k, up.back(), +1));
  Run run;
  run.low = low;
  run.v.assign(down.rbegin(), down.rend());
  run.v.insert(run.v.end(), up.begin() + 1, up.end());
  return run;
}

// Cuts a table longer than kMaxTableSpan steps to that span by dropping the
// smaller end each time (alternating on ties), so what is kept is the part
// around the mode: a wide symmetric table keeps the same number of values
// on each side, and a skewed one is not cut off just above its mode.
void TrimToSpan(Run& run) {
  std::size_t first = 0, last = run.v.size() - 1;
  bool dropHigh = true;
  while (last - first > static_cast<std::size_t>(kMaxTableSpan)) {
    const Real a = run.v[first], b = run.v[last];
    const bool high = b < a || (b == a && dropHigh);
    if (b == a) dropHigh = !dropHigh;
    if (high)
      run.above += run.v[last--];
    else
      run.below += run.v[first++];
  }
  run.v = Values(run.v.begin() + first, run.v.begin() + last + 1);
  run.low += static_cast<int>(first);
}

void Store(DiscreteTable& out, int kind, int supportLow, int supportHigh, Run run, Real mean,
           Real stdDev) {
  out.kind = kind;
  out.supportLow = supportLow;
  out.supportHigh = supportHigh;
  out.tableLow = run.low;
  out.tableHigh = run.High();
  out.p = std::move(run.v);
  out.mean = mean;
  out.stdDev = stdDev;
  out.massBelow = run.below;
  out.massAbove = run.above;
  out.param1 = out.param2 = out.param3 = 0;
}

// P(k + dir) from P(k) for reds in a draw of n from a reds and b blues.
Real HypergeometricNext(Real a, Real b, Real n, int k, Real v, int dir) {
  return dir < 0 ? v * k * (b - n + k) / ((a - k + 1) * (n - k + 1))
                 : v * (a - k) * (n - k) / ((k + 1) * (b - n + k + 1));
}

Real FormBelow(const DiscreteTable& t, int k);
Real FormAbove(const DiscreteTable& t, int k);

// The kinds whose distribution function MassBelow and MassAbove evaluate:
// their outer masses come from it.
void DistributionTails(DiscreteTable& t, Real param1, Real param2) {
  t.param1 = param1;
  t.param2 = param2;
  t.massBelow = t.tableLow <= t.supportLow ? 0 : FormBelow(t, t.tableLow);
  t.massAbove = t.supportHigh != kUnbounded && t.tableHigh >= t.supportHigh
                    ? 0
                    : FormAbove(t, t.tableHigh);
}

// The mass beyond a table end for a kind with no distribution function:
// walks on from the end value v at k (dir -1 down, +1 up) to the end of
// the support, summing until the values no longer count (these tables are
// log-concave: past the mode each ratio is smaller than the one before).
template <typename Next>
Real OuterMass(int k, Real v, int end, int dir, Next next) {
  Real sum = 0;
  for (int steps = 0; steps < 20000000 && k != end && v > 0; ++steps) {
    v = next(k, v, dir);
    k += dir;
    if (!(v >= 0)) break;
    sum += v;
    if (v < sum * 1e-25L) break;
  }
  return sum;
}

// Runs a table routine, turning a failed allocation into its message.
template <typename F>
MsgCode Guarded(F f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return msg::LowMemory;
  }
}

bool IsProbability(Real p) {
  return p >= kTailCut && !(p + kTailCut > 1);
}

// P(X = k), X binomial(n, p), from the saddle-point form: constant time and
// full precision for n up to 2^31.
Real Binomial(Real k, Real n, Real p) {
  return BinomialDensity(k, n, p, 1 - p);
}

}  // namespace

Real DiscreteTable::At(int k) const {
  if (k < tableLow || k > tableHigh) return 0;
  return p[static_cast<std::size_t>(k - tableLow)];
}

// --- Bernoulli trials and Poisson ---------------------------------------------

MsgCode BinomialTable(int n, Real p, DiscreteTable& out) {
  if (n < 1 || !IsProbability(p)) return msg::Inconsistent;
  return Guarded([&] {
    const Real q = 1 - p;
    const int m = std::clamp(RoundToInt(p * n), 0, n);
    Run run = Walk(m, Binomial(m, n, p), 0, n, [&](int k, Real v, int dir) {
      return dir < 0 ? v * k * (q / p) / (n - k + 1) : v * (n - k) * (p / q) / (k + 1);
    });
    TrimToSpan(run);
    Store(out, kBinomial, 0, n, std::move(run), p * n, std::sqrt(q * p * n));
    DistributionTails(out, n, p);
    return msg::Ok;
  });
}

namespace {

// Trials up to the r-th success: P(k) = C(k - 1, r - 1) p^r q^(k - r)
// = (r/k)·P(binomial(k, p) = r).
MsgCode RthSuccess(int r, Real p, DiscreteTable& out) {
  const Real q = 1 - p;
  const Real mean = r / p;
  if (mean + kMaxTableSpan > kIntMax) return msg::OutOfBounds;
  const int c = static_cast<int>(mean);
  Run run = Walk(c, r / static_cast<Real>(c) * Binomial(r, c, p), r, kUnbounded - 1,
                 [&](int k, Real v, int dir) {
                   return dir < 0 ? v * (k - r) / (q * (k - 1)) : v * q * k / (k + 1 - r);
                 });
  TrimToSpan(run);
  Store(out, kRthSuccess, r, kUnbounded, std::move(run), mean, std::sqrt(q * r) / p);
  DistributionTails(out, r, p);
  return msg::Ok;
}

// Trials up to the end of the first run of r successes. S[n], the chance of
// no run in n trials, is a sum of positive terms over the position of the
// last failure (S[n] = Σ_{j<r} q p^j S[n-1-j]); the first run ends at trial
// i + 1 when trial i - r failed, no run came before and r successes follow.
// No difference of values close to each other is formed, so the far tail
// keeps its digits.
MsgCode RunOfSuccesses(int r, Real p, DiscreteTable& out) {
  const Real q = 1 - p;
  const Real pr = std::exp(r * std::log(p));
  const Real mean = (1 - pr) / (pr * q);
  const Real var = 1 - p * pr * pr - pr * q * (2 * static_cast<Real>(r) + 1);
  const Real sd = std::sqrt(std::max<Real>(0, var)) / (pr * q);
  if (!(mean + 2 * kMaxTableSpan + r < kIntMax)) return msg::OutOfBounds;
  const int last = RoundToInt(mean) + kMaxTableSpan + r + 2;
  Values pw(r + 1), s(static_cast<std::size_t>(last) + 1, 1),
      prob(static_cast<std::size_t>(last) + 2, 0);
  pw[0] = 1;
  for (int j = 1; j <= r; ++j) pw[j] = pw[j - 1] * p;
  prob[r] = pr;
  int high = r;
  for (int i = r; i <= last; ++i) {
    Real sum = 0;
    for (int j = 0; j < r; ++j) sum += pw[j] * s[i - 1 - j];
    s[i] = q * sum;
    if (i >= RoundToInt(mean) + kMaxTableSpan + r) break;
    prob[i + 1] = s[i - r] * pr * q;
    if (prob[i + 1] < kTailCut) break;
    high = i + 1;
  }
  int low = r;
  while (low < high && prob[low] < kTailCut) ++low;
  Run run;
  run.low = low;
  run.v.assign(prob.begin() + low, prob.begin() + high + 1);
  for (int k = r; k < low; ++k) run.below += prob[k];
  run.above = s[high];  // no run in the first `high` trials
  TrimToSpan(run);
  Store(out, kRun, r, kUnbounded, std::move(run), mean, sd);
  return msg::Ok;
}

}  // namespace

MsgCode WaitingTable(int mode, int r, Real p, DiscreteTable& out) {
  if (r < 1 || !IsProbability(p) || (mode != kRthSuccess && mode != kRun)) return msg::Inconsistent;
  return Guarded([&] { return mode == kRun ? RunOfSuccesses(r, p, out) : RthSuccess(r, p, out); });
}

namespace {

// P(the last of N atoms decays in interval k) = (1 - p^k)^N - (1 - p^(k-1))^N,
// formed as e^B (e^(A - B) - 1) with A, B the logarithms of the two powers,
// so the difference keeps its digits where both powers are close to 1.
Real DecayProb(int atoms, Real lnp, Real k) {
  const Real a = atoms * std::log1p(-std::exp(k * lnp));
  if (k <= 1) return std::exp(a);
  const Real b = atoms * std::log1p(-std::exp((k - 1) * lnp));
  return std::exp(b) * std::expm1(a - b);
}

Real DecayMode(int atoms, Real p) {
  if (atoms < 2) return 1;
  const Real lnp = std::log(p);
  const Real t = std::exp(lnp * atoms / (atoms - 1));
  Real m = std::floor(std::log((p - t) / (1 - t)) / lnp);
  if (!(m >= 1)) m = 1;
  if (m < kIntMax && DecayProb(atoms, lnp, m) < DecayProb(atoms, lnp, m + 1)) m += 1;
  return m;
}

}  // namespace

MsgCode DecayTable(int atoms, Real p, DiscreteTable& out) {
  if (atoms < 1 || !IsProbability(p)) return msg::Inconsistent;
  const Real mode = DecayMode(atoms, p);
  if (!(mode + kMaxTableSpan < kIntMax)) return msg::OutOfBounds;
  return Guarded([&] {
    const Real lnp = std::log(p);
    const int m = static_cast<int>(mode);
    // Downward the first value below the cut stays in the table, as upward.
    Run run = Walk(m, DecayProb(atoms, lnp, m), 1, kUnbounded - 1,
                   [&](int k, Real, int dir) { return DecayProb(atoms, lnp, k + dir); });
    TrimToSpan(run);
    Store(out, kDecay, 1, kUnbounded, std::move(run), 0, 0);
    TableMoments(out);
    DistributionTails(out, atoms, p);
    return msg::Ok;
  });
}

// The decay dialog's check, beside the mode it needs (the other dialogs'
// checks are in tables_checks.cpp).
MsgCode CheckDecay(Real p, Real atoms) {
  if (!(atoms >= 1) || !(p >= kTailCut)) return msg::PositiveValue;
  if (atoms > 3000) return msg::OutOfBounds;
  if (p + kTailCut > 1) return msg::OutOfBounds;
  // Atoms that live so long that the mode's interval is past 2^31 - 3000
  // cannot be tabled.
  if (!(DecayMode(RoundToInt(atoms), p) + kMaxTableSpan < kIntMax)) return msg::OutOfBounds;
  return msg::Ok;
}

MsgCode PoissonTable(Real lambda, DiscreteTable& out) {
  if (!(lambda >= kTailCut) || 64 * lambda > 9000000) return msg::Inconsistent;
  return Guarded([&] {
    // The table holds the values whose logarithm is above -29 (from 0 when
    // lambda < 29), and upward the first one beyond lambda below it, which
    // it holds as 0; it is walked from the mode, so any lambda the dialog
    // takes is defined.
    const Real cut = std::exp(-29.0L);
    const int m = static_cast<int>(std::floor(lambda));
    const Real pm = PoissonProbability(m, lambda);
    Values down{pm}, up{pm};
    // The lower end is decided on the logarithm, as ln P(0) = -lambda is
    // exact: at lambda = 29 the table starts at 1, where the log first
    // rises above -29, though P(0) itself rounds either way of e^-29.
    const Real logLambda = std::log(lambda);
    const auto logP = [&](int i) { return -lambda + i * logLambda - std::lgamma(i + 1.0L); };
    int k = m;
    while (k > 0 && static_cast<int>(down.size()) <= kMaxTableSpan) {
      if (!(lambda < 29) && !(logP(k - 1) > -29)) break;
      down.push_back(down.back() * k / lambda);
      --k;
    }
    const int low = k;
    k = m;
    // The upper end, too, is decided on the logarithm (the walked value
    // only says when to look).
    while (static_cast<int>(up.size()) <= kMaxTableSpan &&
           !(k > lambda && up.back() < 2 * cut && logP(k) < -29)) {
      up.push_back(up.back() * lambda / (k + 1));
      ++k;
    }
    Run run;
    run.low = low;
    run.v.assign(down.rbegin(), down.rend());
    run.v.insert(run.v.end(), up.begin() + 1, up.end());
    TrimToSpan(run);
    // A value whose logarithm is not above -29 is held as 0; its mass
    // counts with the mass beyond the end, so each row's tails still add
    // up to 1.
    Real dropped = 0;
    if (Real& last = run.v.back(); !(logP(run.High()) > -29)) {
      dropped = last;
      last = 0;
    }
    Store(out, kPoisson, 0, kUnbounded, std::move(run), lambda, std::sqrt(lambda));
    DistributionTails(out, lambda, 0);
    out.massAbove += dropped;
    return msg::Ok;
  });
}

// --- Dice -----------------------------------------------------------------------

MsgCode DiceSumTable(int mode, int faces, int dice, DiscreteTable& out) {
  if (faces < 2 || dice < 1 || static_cast<std::int64_t>(dice) * (faces - 1) >= kMaxTableSpan)
    return msg::Inconsistent;
  return Guarded([&] {
    // Repeated convolution with one more die; the sum of k dice is
    // symmetric, so only its lower half is summed.
    const Real inv = 1 / static_cast<Real>(faces);
    Values cur(static_cast<std::size_t>(faces), inv), next;
    for (int k = 2; k <= dice; ++k) {
      const int top = (faces - 1) * k;
      next.assign(static_cast<std::size_t>(top) + 1, 0);
      for (int i = 0; i <= top / 2; ++i) {
        Real s = 0;
        for (int j = std::max(0, i - faces + 1); j <= i && j < static_cast<int>(cur.size()); ++j)
          s += cur[j];
        next[i] = next[top - i] = s * inv;
      }
      cur.swap(next);
    }
    Run run;
    run.low = dice;
    run.v = std::move(cur);
    const Real mean = dice * (faces + 1) / 2.0L;
    const Real sd = std::sqrt((static_cast<Real>(faces) * faces - 1) * dice / 12);
    Store(out, mode == kDiceAverage ? kDiceAverage : kDiceSum, dice,
          static_cast<int>(static_cast<std::int64_t>(faces) * dice), std::move(run), mean, sd);
    return msg::Ok;
  });
}

MsgCode RepetitionTable(int faces, DiscreteTable& out) {
  if (faces < 2 || faces > 1000) return msg::Inconsistent;
  return Guarded([&] {
    // Every value of the support 2..n + 1 is computed (at most 1001): the
    // smallest, n!/n^n, is still far inside the extended range.
    const Real n = faces;
    const int m = RoundToInt((std::sqrt(4 * n + 1) + 1) / 2);
    Real q = 1;
    for (int i = 2; i <= m; ++i) q *= (n + 2 - i) / n;
    Run run = Walk(
        m, q * (m - 1) / n, 2, faces + 1,
        [&](int k, Real v, int dir) {
          return dir > 0 ? v * (n + 1 - k) * k / (n * (k - 1))
                         : v * (k - 2) * n / ((k - 1) * (n + 2 - k));
        },
        -1);
    run.v.insert(run.v.begin(), static_cast<std::size_t>(run.low), 0);
    run.low = 0;
    Store(out, kRepetition, 2, faces + 1, std::move(run), 0, 0);
    TableMoments(out);
    return msg::Ok;
  });
}

Real RepetitionProbability(int sides, int throws) {
  if (sides < 1 || throws < 1) return 0;
  if (throws > sides) return 1;
  // L = ln P(no repetition in t throws) = ln(s!/((s - t)! s^t)).
  const Real s = sides, t = throws;
  Real L = 0;
  if (throws < 10000) {
    for (int i = 0; i < throws; ++i) L += std::log1p(-i / s);
  } else {
    // Stirling's formula for both factorials, with its error terms. With
    // x = t/s the leading terms are -s g(x) - ½ ln(1 - x), where
    // g(x) = (1 - x) ln(1 - x) + x = Σ_{j>=2} x^j / (j (j - 1)): the series
    // for small x, where the two terms of g would cancel.
    const Real m = s - t, x = t / s;
    Real g = 0;
    if (x < 0.125L) {
      Real power = x;
      for (int j = 2; j < 40; ++j) {
        power *= x;
        g += power / (static_cast<Real>(j) * (j - 1));
      }
    } else {
      g = m == 0 ? 1 : (1 - x) * std::log1p(-x) + x;
    }
    L = m == 0 ? 0.5L * std::log(s) - s + LnSqrtTwoPi + StirlingFormulaError(s)
               : -s * g - 0.5L * std::log1p(-x) + StirlingFormulaError(s) - StirlingFormulaError(m);
  }
  return -std::expm1(L);
}

MsgCode DifferentValuesTable(int faces, int throws, DiscreteTable& out, StopPoll poll,
                             void* context) {
  if (faces < 2 || throws < 2) return msg::Inconsistent;
  return Guarded([&]() -> MsgCode {
    // count[k] = the number of sequences of the throws so far that show
    // exactly k different faces: one more throw either repeats one of the k
    // faces seen or shows one of the f - k others. Exact integers up to f^t;
    // one pass per throw, the key polled between passes.
    const int K = std::min(faces, throws);
    std::vector<TBigInt> count(static_cast<std::size_t>(K) + 1);
    for (int k = 0; k <= K; ++k)
      if (const MsgCode c = Construct(count[k], k == 0 ? 1 : 0)) return c;
    for (int s = 1; s <= throws; ++s) {
      if (poll && poll(context)) return msg::Stopped;
      for (int k = std::min(s, K); k >= 1; --k) {
        const MsgCode c = MultiplyAddSmall(count[k], count[k], k, count[k - 1], faces - k + 1);
        if (c != msg::Ok) return c == msg::TooLarge ? msg::TooLarge : msg::LowMemory;
      }
      if (const MsgCode c = Construct(count[0], 0)) return c;
    }
    TBigInt total, base;
    if (Construct(base, faces) != msg::Ok) return msg::LowMemory;
    if (const MsgCode c = Power(total, base, throws))
      return c == msg::TooLarge ? msg::TooLarge : msg::LowMemory;
    Run run;
    run.low = 0;
    run.v.assign(static_cast<std::size_t>(K) + 1, 0);
    for (int k = 1; k <= K; ++k) {
      run.v[k] = Ratio(count[k], total);
      if (!std::isfinite(run.v[k])) return msg::LowMemory;
    }
    Store(out, kDifferentValues, 1, K, std::move(run), 0, 0);
    TableMoments(out);
    return msg::Ok;
  });
}

// --- Urns, cards and collections ---------------------------------------------------

MsgCode HypergeometricTable(int reds, int blues, int draw, DiscreteTable& out) {
  const std::int64_t N = static_cast<std::int64_t>(reds) + blues;
  if (reds < 1 || blues < 1 || draw < 1 || draw >= N || N > kUnbounded) return msg::Inconsistent;
  return Guarded([&] {
    const Real a = reds, b = blues, n = draw, total = static_cast<Real>(N);
    const int low = std::max(draw - blues, 0), high = std::min(reds, draw);
    const Real mean = a * n / total;
    const int c = std::clamp(static_cast<int>(mean), low, high);
    // C(a, c) C(b, n - c) / C(N, n) as three binomial probabilities with one
    // success probability, whose powers cancel: constant time for any N.
    const Real f = n / total;
    const Real start = Binomial(c, a, f) * Binomial(n - c, b, f) / Binomial(n, total, f);
    const auto next = [&](int k, Real v, int dir) { return HypergeometricNext(a, b, n, k, v, dir); };
    Run run = Walk(c, start, low, high, next);
    TrimToSpan(run);
    const Real sd = std::sqrt(n * a * b * (total - n) / (total * total * (total - 1)));
    const int first = run.low, last = run.High();
    const Real vFirst = run.v.front(), vLast = run.v.back();
    Store(out, kHypergeometric, low, high, std::move(run), mean, sd);
    out.massBelow = OuterMass(first, vFirst, low, -1, next);
    out.massAbove = OuterMass(last, vLast, high, +1, next);
    out.param1 = a;
    out.param2 = b;
    out.param3 = n;
    return msg::Ok;
  });
}

MsgCode MatchesTable(int cards, DiscreteTable& out) {
  if (cards < 2 || cards > kMaxTableSpan) return msg::Inconsistent;
  return Guarded([&] {
    // P(k) = (1/k!) Σ_{j<=n-k} (-1)^j / j!, with every 1/k! carried on (it
    // stays inside the extended range for any n the dialog takes).
    Values inverse(static_cast<std::size_t>(cards) + 1),
        partial(static_cast<std::size_t>(cards) + 1);
    inverse[0] = 1;
    partial[0] = 1;
    for (int i = 1; i <= cards; ++i) {
      inverse[i] = inverse[i - 1] / i;
      partial[i] = partial[i - 1] + (i % 2 ? -inverse[i] : inverse[i]);
    }
    Run run;
    run.low = 0;
    run.v.resize(static_cast<std::size_t>(cards) + 1);
    for (int k = 0; k <= cards; ++k) run.v[k] = inverse[k] * partial[cards - k];
    int high = cards;
    while (high > 0 && run.v[high] < kTailCut) run.above += run.v[high--];
    run.v.resize(static_cast<std::size_t>(high) + 1);
    Store(out, kMatches, 0, cards, std::move(run), 1, 1);
    return msg::Ok;
  });
}

MsgCode CompleteSetTable(int prizes, DiscreteTable& out) {
  if (prizes < 2 || prizes > 84) return msg::Inconsistent;
  return Guarded([&] {
    // seen[j] = P(exactly j prizes seen after k draws), carried from draw to
    // draw: every term is positive, so the values keep their digits down to
    // n!/n^n at k = n and the tail is never 1 minus a sum close to 1.
    const int n = prizes;
    Real mean = 0, var = 0;
    for (int i = 1; i <= n; ++i) mean += static_cast<Real>(n) / i;
    for (int i = 1; i < n; ++i) var += static_cast<Real>(n) * (n - i) / (static_cast<Real>(i) * i);
    Values seen(static_cast<std::size_t>(n) + 1, 0), next(seen.size());
    seen[0] = 1;
    Run run;
    run.low = 0;
    run.v.assign(static_cast<std::size_t>(n), 0);
    Real missing = 1;  // P(X > k): some prize not yet seen after k draws
    for (int k = 1; k <= kMaxTableSpan; ++k) {
      next[0] = 0;
      for (int j = 1; j <= n; ++j)
        next[j] = seen[j] * j / n + seen[j - 1] * (n - j + 1) / static_cast<Real>(n);
      if (k >= n) run.v.push_back(seen[n - 1] / n);  // the last prize came at draw k
      seen.swap(next);
      if (k >= n) {
        missing = 0;
        for (int j = 0; j < n; ++j) missing += seen[j];
        if ((1 - missing) + kTailCut > 1 && k > mean) break;
      }
    }
    run.above = missing;
    Store(out, kCompleteSet, n, kUnbounded, std::move(run), mean, std::sqrt(var));
    return msg::Ok;
  });
}

MsgCode FirstAceTable(int aces, int cards, DiscreteTable& out) {
  if (aces < 1 || cards < 2 || aces > cards) return msg::Inconsistent;
  return Guarded([&] {
    Real q = 1, left = cards, others = static_cast<Real>(cards) - aces;
    Run run;
    run.low = 0;
    run.v.push_back(0);
    for (int j = 1; q > kTailCut && j <= cards + 1 - aces && j <= kMaxTableSpan; ++j) {
      run.v.push_back(q * aces / left);
      q = q * others / left;
      left -= 1;
      others -= 1;
    }
    run.above = q;  // no ace among the cards the table covers
    Store(out, kFirstAce, 1, cards + 1 - aces, std::move(run), 0, 0);
    TableMoments(out);
    return msg::Ok;
  });
}

// --- The base window ----------------------------------------------------------

void TableMoments(DiscreteTable& t) {
  Real mean = 0, mass = 0;
  for (std::size_t i = 0; i < t.p.size(); ++i) {
    mean += (t.tableLow + static_cast<Real>(i)) * t.p[i];
    mass += t.p[i];
  }
  Real var = 0;
  for (std::size_t i = 0; i < t.p.size(); ++i) {
    const Real d = t.tableLow + static_cast<Real>(i) - mean;
    var += d * d * t.p[i];
  }
  (void)mass;
  t.mean = mean;
  t.stdDev = var > 0 ? std::sqrt(var) : 0;
}

int ModeIndex(const Values& values) {
  int best = 0;
  for (std::size_t i = 1; i < values.size(); ++i)
    if (values[i] > values[best]) best = static_cast<int>(i);
  return best;
}

void Accumulate(Values& values) {
  for (std::size_t i = 1; i < values.size(); ++i) values[i] += values[i - 1];
}

namespace {

// For a table whose kind has no distribution function but whose ratio
// P(k ± 1)/P(k) is known (the hypergeometric): P(X = from) by walking out
// from the table's end, then the mass from there outward (dir -1: down to
// the support's low end, +1: up to its high end).
Real WalkedMass(const DiscreteTable& t, int from, int dir) {
  const Real a = t.param1, b = t.param2, n = t.param3;
  const auto next = [&](int k, Real v, int d) { return HypergeometricNext(a, b, n, k, v, d); };
  int k = dir < 0 ? t.tableLow : t.tableHigh;
  Real v = dir < 0 ? t.p.front() : t.p.back();
  while (k != from && v > 0) {
    v = next(k, v, dir);
    k += dir;
  }
  if (!(v > 0)) return 0;
  const int end = dir < 0 ? t.supportLow : t.supportHigh;
  return v + OuterMass(k, v, end, dir, next);
}

// P(X < k) and P(X > k) from the distribution function of the kind, for k
// inside the support; 0 for a kind without one.
Real FormBelow(const DiscreteTable& t, int k) {
  const Real a = t.param1, p = t.param2, x = k;
  Real lower = 0, upper = 0;
  switch (t.kind) {
    case kBinomial:  // P(X <= k - 1) = I_q(n - k + 1, k)
      BetaRatios(a - x + 1, x, 1 - p, p, &lower, &upper);
      return lower;
    case kPoisson:  // Q(k, lambda)
      GammaRatios(x, a, &lower, &upper);
      return upper;
    case kRthSuccess:  // at least r successes in k - 1 trials: I_p(r, k - r)
      BetaRatios(a, x - a, p, 1 - p, &lower, &upper);
      return lower;
    case kDecay:  // every atom gone by interval k - 1
      return std::exp(a * std::log1p(-std::exp((x - 1) * std::log(p))));
    case kHypergeometric:
      return WalkedMass(t, k - 1, -1);
    default:
      return 0;
  }
}

Real FormAbove(const DiscreteTable& t, int k) {
  const Real a = t.param1, p = t.param2, x = k;
  Real lower = 0, upper = 0;
  switch (t.kind) {
    case kBinomial:  // P(X >= k + 1) = I_p(k + 1, n - k)
      BetaRatios(x + 1, a - x, p, 1 - p, &lower, &upper);
      return lower;
    case kPoisson:  // P(k + 1, lambda)
      GammaRatios(x + 1, a, &lower, &upper);
      return lower;
    case kRthSuccess:  // fewer than r successes in k trials: I_q(k - r + 1, r)
      BetaRatios(x - a + 1, a, 1 - p, p, &lower, &upper);
      return lower;
    case kDecay:  // some atom left after interval k
      return -std::expm1(a * std::log1p(-std::exp(x * std::log(p))));
    case kHypergeometric:
      return WalkedMass(t, k + 1, +1);
    default:
      return 0;
  }
}

}  // namespace

// Without a distribution function the outer mass lies next to the table's
// end, so beyond the values next to it there is none worth counting.
Real MassBelow(const DiscreteTable& t, int k) {
  if (k <= t.supportLow) return 0;
  if (k >= t.tableLow) return t.massBelow;
  return FormBelow(t, k);
}

Real MassAbove(const DiscreteTable& t, int k) {
  if (t.supportHigh != kUnbounded && k >= t.supportHigh) return 0;
  if (k <= t.tableHigh) return t.massAbove;
  return FormAbove(t, k);
}

std::vector<TableRow> TableRows(const DiscreteTable& t, int low, int high) {
  low = std::max(low, t.tableLow);
  high = std::min(high, t.tableHigh);
  std::vector<TableRow> rows;
  if (high < low) return rows;
  Values above(t.p.size() + 1, 0);
  above[t.p.size()] = t.massAbove;
  for (std::size_t i = t.p.size(); i-- > 0;) above[i] = above[i + 1] + t.p[i];
  Real below = t.massBelow;
  for (int k = t.tableLow; k < low; ++k) below += t.At(k);
  rows.reserve(static_cast<std::size_t>(high - low) + 1);
  for (int k = low; k <= high; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - t.tableLow);
    const Real eq = t.p[i];
    rows.push_back({k, eq, below, above[i], below + eq, above[i + 1]});
    below += eq;
  }
  return rows;
}

MsgCode CheckRange(const DiscreteTable& t, Real low, Real high, int* rangeLow, int* rangeHigh) {
  if (low > kIntMax || high > kIntMax) return msg::TooLarge;
  const int lo = RoundToInt(low), hi = RoundToInt(high);
  if (lo < t.tableLow || hi > t.tableHigh || hi < lo) return msg::OutOfBounds;
  *rangeLow = lo;
  *rangeHigh = hi;
  return msg::Ok;
}

void ClampHypergeometricRange(int reds, int blues, int draw, int* rangeLow, int* rangeHigh) {
  *rangeLow = std::max(*rangeLow, draw - blues);
  *rangeHigh = std::min(*rangeHigh, reds);
}

MsgCode IntervalProbability(const DiscreteTable& t, Real low, Real high, Real* out) {
  if (!(std::fabs(low) <= kIntMax) || !(std::fabs(high) <= kIntMax)) return msg::TooLarge;
  int lo = RoundToInt(low), hi = RoundToInt(high);
  if (hi < lo) return msg::Inconsistent;
  Real sum = 0;
  // The parts below and above the table come from the distribution.
  if (lo < t.tableLow)
    sum += std::max<Real>(0, MassBelow(t, std::min(hi + 1, t.tableLow)) - MassBelow(t, lo));
  if (hi > t.tableHigh)
    sum += std::max<Real>(0, MassAbove(t, std::max(lo - 1, t.tableHigh)) - MassAbove(t, hi));
  for (int k = std::max(lo, t.tableLow); k <= std::min(hi, t.tableHigh); ++k) sum += t.At(k);
  *out = sum;
  return msg::Ok;
}

}  // namespace exact
