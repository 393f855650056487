#pragma once
// Goodness of fit of a run's histogram against exact probabilities, for
// the games' tests: Pearson's chi-square at level 0.001 (critical values
// from tests/fixtures/simcore/chisq_critical.py).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "core/random.h"
#include "simcore/engine.h"

namespace simfit {

inline constexpr double kCritical[13] = {
    0,           10.82756617, 13.81551056, 16.2662362,  18.46682695, 20.51500565, 22.45774448,
    24.32188635, 26.12448156, 27.87716487, 29.58829845, 31.26413362, 32.90949041};

// The classes are the listed values; values not listed form one more class
// when their probability is above 1e-9. Listed classes expecting fewer
// than 5 counts should be pooled by the caller.
inline void ExpectFits(const simcore::TrialEngine& e, const std::map<long long, double>& p,
                       const char* what) {
  double n = 0, listed = 0, rest = 1, stat = 0;
  for (std::int32_t c : e.histogram.counts) n += c;
  for (const auto& [v, q] : p) {
    const long long i = v + e.histogram.offset;
    const double o =
        i >= 0 && i <= simcore::kMaxStatValue ? e.histogram.counts[static_cast<std::size_t>(i)] : 0;
    stat += (o - n * q) * (o - n * q) / (n * q);
    listed += o;
    rest -= q;
  }
  int df = static_cast<int>(p.size()) - 1;
  if (rest > 1e-9) {
    stat += (n - listed - n * rest) * (n - listed - n * rest) / (n * rest);
    ++df;
  }
  ASSERT_GE(df, 1);
  ASSERT_LE(df, 12);
  EXPECT_LT(stat, kCritical[df]) << what << ": chi-square " << stat << " on " << df << " df";
}

// Runs `trials` trials from `seed`; the run's message code.
inline int RunAt(simcore::TrialEngine& e, std::uint32_t seed, long long trials,
                 bool* completed = nullptr) {
  SeedRandom(seed);
  e.trialCount = trials;
  simcore::RunHost host;
  bool done = false;
  const int code = e.RunTrials(host, done);
  if (completed) *completed = done;
  return code;
}

}  // namespace simfit
