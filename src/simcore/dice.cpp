#include "simcore/dice.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/random.h"

namespace simcore {
namespace {

int Clamp(long long v) {
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

ChooseGame::ChooseGame(bool isCards) : cards(isCards) {
  simKind = cards ? 1 : 0;
  poolSize = cards ? 52 : 6;
  drawCount = 2;
  valueAwaited = cards ? 47 : 7;
  weights.assign(static_cast<std::size_t>(poolSize), 1);
  BuildPool();
  SetStatRange();
}

void ChooseGame::BuildPool() {
  pool.clear();
  if (!loaded) return;  // an unloaded pool is 0..n-1 and needs no table
  for (int j = 0; j < poolSize; ++j)
    for (int w = 0; w < weights[static_cast<std::size_t>(j)]; ++w) pool.push_back(j);
}

int ChooseGame::SetParameters(int n, int k) {
  if (n < 2 || k <= 0 || n > kPoolCapacity || k > kMaxDrawCount) return kCodeOutOfBounds;
  if (loaded && n > kMaxLoadedFaces) return kCodeOutOfBounds;
  if (cards && n < k) return kCodeInconsistent;
  poolSize = n;
  drawCount = k;
  weights.resize(static_cast<std::size_t>(n), 1);
  SetStatRange();
  if ((statIndex == 0 || statIndex == 5) && !StatAvailable(statIndex)) {
    statIndex = 1;
    SetStatRange();
  }
  BuildPool();
  return 0;
}

int ChooseGame::SetLoaded(bool on) {
  if (on && poolSize > kMaxLoadedFaces) return kCodeOutOfBounds;
  loaded = on;
  BuildPool();
  return 0;
}

void ChooseGame::SetWeight(int face, int weight) {
  if (face < 0 || face >= poolSize) return;
  weights[static_cast<std::size_t>(face)] = std::clamp(weight, 1, kMaxWeight);
}

bool ChooseGame::StatAvailable(int i) const {
  const long long n = poolSize, k = drawCount;
  if (i == 0) return cards ? (2 * n - k + 1) * k < 50002 : n * k < 25001;
  if (i == 5 && !cards) return k < kMaxTrialSteps;
  if (cards && i > 5) return false;
  return i >= 0 && i <= 7;
}

void ChooseGame::SetStatRange() {
  const long long n = poolSize, k = drawCount;
  long long lo = 0, hi = 0;
  if (cards) {
    switch (statIndex) {
      case 0:
      case 5:
        lo = k * (k + 1) / 2, hi = (2 * n - k + 1) * k / 2;
        break;
      case 1:
        lo = 1, hi = n - k + 1;
        break;
      case 2:
        lo = k, hi = n;
        break;
      case 3:
        lo = k, hi = k < 2 ? 1 : n;
        break;
      default:
        lo = k + 1, hi = 2 * n + 1 - k;
    }
  } else {
    if (allDiceValue > n) allDiceValue = static_cast<int>(n / 2);
    if (statParam[7] > n) statParam[7] = 2;
    const long long m = statParam[7];
    switch (statIndex) {
      case 0:
        lo = k, hi = n * k;
        break;
      case 1:
      case 2:
        lo = 1, hi = n;
        break;
      case 3:
        lo = 1, hi = k < 2 ? 1 : n;
        break;
      case 4:
        lo = 1, hi = std::min(k, n);
        break;
      case 5:
        lo = std::max(k - n, 0LL), hi = k - 1;
        break;
      case 6:
        lo = n < k ? 1 : 0, hi = k < 2 * n ? k / 2 : n;
        break;
      default:
        // The values that can occur for the bound: at most k / m faces can
        // each occur m times or more; with "<=" every face but those that
        // took more than m draws.
        if (statBound[7] < 0) {
          lo = std::max(0LL, n - k / (m + 1)), hi = n;
        } else {
          lo = 0, hi = std::min(k / std::max(m, 1LL), n);
        }
    }
  }
  SetRange(Clamp(lo), Clamp(hi));
}

int ChooseGame::CheckBeforeRun() const {
  if (trialMode == kWaitUntil && (valueAwaited < statLow || valueAwaited > statHigh))
    return kCodeInconsistent;
  if (trialMode == kWaitUntilAll && (allDiceValue <= 0 || allDiceValue > poolSize))
    return kCodeInconsistent;
  return TrialEngine::CheckBeforeRun();
}

bool ChooseGame::StopReached() {
  drawCount -= static_cast<int>(trialValue);
  if (stepCount <= kMaxTrialSteps) {
    stepLog[static_cast<std::size_t>(stepCount)] = drawCount;
    detailSteps = stepCount;
  }
  return drawCount <= 0;
}

bool ChooseGame::DoTrial(RunHost& host) {
  const int n = poolSize;
  // The sum, the low and the high value need no tally of the values: the
  // other statistics and a deal without replacement do.
  const bool tally = cards || (statIndex >= 4 && trialMode != kWaitUntilAll);
  if (tally) tally_.assign(static_cast<std::size_t>(n), 0);
  long long sum = 0;
  int low = INT_MAX, high = INT_MIN, matches = 0;
  const int entries = loaded ? static_cast<int>(pool.size()) : n;
  const bool wantMatches = trialMode == kWaitUntilAll;
  // RandomInt() % entries by a multiplication (exact for 32-bit operands):
  // the division it replaces costs more than the draw itself.
  const std::uint64_t inverse =
      entries > 0 ? ~std::uint64_t{0} / static_cast<std::uint32_t>(entries) + 1 : 0;
  const auto mod = [&](std::uint32_t a) {
    return static_cast<int>(
        (static_cast<unsigned __int128>(inverse * a) * static_cast<std::uint32_t>(entries)) >> 64);
  };
  for (int drawn = 0, attempts = 0; drawn < drawCount;) {
    const int d = entries > 0 ? mod(static_cast<std::uint32_t>(RandomInt())) : 0;
    const int value = loaded ? pool[static_cast<std::size_t>(d)] : d;
    bool take = true;
    if (tally) {
      int& c = tally_[static_cast<std::size_t>(value)];
      take = !cards || c == 0;
      c += take;
    }
    if (take) {
      ++drawn;
      const int v = value + 1;
      AddItem(kItemValue, v);
      sum += v;
      low = std::min(low, v);
      high = std::max(high, v);
      matches += wantMatches && v == allDiceValue;
    }
    // A long deal looks at the keyboard now and then (the host throttles).
    if ((++attempts & 255) == 0 && host.KeyPressed()) return false;
  }
  int different = 0, multiple = 0, occurring = 0;
  const int m = statParam[7], bound = statBound[7];
  if (tally)
    for (int c : tally_) {
      if (c > 0) ++different;
      if (c > 1) ++multiple;
      if (statIndex == 7 && (bound > 0 ? c >= m : bound < 0 ? c <= m : c == m)) ++occurring;
    }
  AddItem(kItemValue, 0);
  if (trialMode == kWaitUntilAll) {
    trialValue = matches;
    return true;
  }
  switch (statIndex) {
    case 0:
      trialValue = sum;
      break;
    case 1:
      trialValue = low;
      break;
    case 2:
      trialValue = high;
      break;
    case 3:
      trialValue = high - low + 1;
      break;
    case 4:
      if (cards) {
        // Twice the median: the middle card of an odd hand doubled, the two
        // middle cards of an even hand added, found from the tally in order.
        const int k = drawCount;
        int seen = 0, first = 0, second = 0;
        for (int v = 0; v < n && second == 0; ++v) {
          if (!tally_[static_cast<std::size_t>(v)]) continue;
          ++seen;
          if (k % 2 == 1 && seen == k / 2 + 1) first = second = v + 1;
          if (k % 2 == 0 && seen == k / 2) first = v + 1;
          if (k % 2 == 0 && seen == k / 2 + 1) second = v + 1;
        }
        trialValue = first + second;
      } else {
        trialValue = different;
      }
      break;
    case 5:
      trialValue = cards ? sum : drawCount - different;
      break;
    case 6:
      trialValue = multiple;
      break;
    default:
      trialValue = occurring;
  }
  return true;
}

int ChooseGame::RunTrials(RunHost& host, bool& completed) {
  if (trialMode != kSimple || trialCount <= 1 || blitEachTrial || cards || loaded ||
      statIndex > 3 || drawCount > 256)
    return TrialEngine::RunTrials(host, completed);
  ResetHistogram();
  items.clear();
  stepCapReached = false;
  showSteps = false;
  bool keepGoing = true;
  int code = 0;
  const int n = poolSize, k = drawCount, stat = statIndex;
  // RandomInt() % n by a multiply instead of a division: exact for every
  // 32-bit value and divisor, and the division dominated a roll's cost.
  const std::uint64_t inverse = ~std::uint64_t{0} / static_cast<std::uint32_t>(n) + 1;
  const auto modulo = [inverse, n](std::uint32_t x) {
    const std::uint64_t low = inverse * x;
    return static_cast<int>((static_cast<unsigned __int128>(low) * static_cast<std::uint32_t>(n)) >>
                            64);
  };
  std::int32_t* const counts = histogram.counts.data();
  long long outcomeSum = 0, last = trialValue, recorded = trialsRecorded;
  const int offset = histogram.offset;
  int lowIndex = histogram.low, highIndex = histogram.high;
  for (long long i = 1; i <= trialCount; ++i) {
    long long sum = 0;
    int low = INT_MAX, high = INT_MIN;
    if (stat == 0) {
      // The sum alone, the usual statistic: no extremes to track.
      for (int j = 0; j < k; ++j) sum += modulo(static_cast<std::uint32_t>(RandomInt())) + 1;
    } else {
      for (int j = 0; j < k; ++j) {
        const int v = modulo(static_cast<std::uint32_t>(RandomInt())) + 1;
        sum += v;
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
    const long long value = stat == 0 ? sum : stat == 1 ? low : stat == 2 ? high : high - low + 1;
    // The histogram's record, with its sum kept in integers until the run
    // ends: every partial sum is an integer far below 2^63, so the total
    // is the same as adding each outcome to the extended-real sum.
    const long long index = value + offset;
    last = value;
    if (index < 0 || index > kMaxStatValue) {
      code = kCodeStatisticTooLarge;
      keepGoing = false;
      break;
    }
    ++counts[static_cast<std::size_t>(index)];
    outcomeSum += value;
    lowIndex = std::min(lowIndex, static_cast<int>(index));
    highIndex = std::max(highIndex, static_cast<int>(index));
    ++recorded;
    if (i % 2000 == 0) host.Progress(i);
    // A trial here is at most 256 draws: looking at the keyboard every 64th
    // trial still sees a key within a fraction of a second.
    if ((i & 63) == 0 && i < trialCount && host.KeyPressed()) {
      keepGoing = false;
      break;
    }
  }
  stepCount = 1;
  trialValue = last;
  trialsRecorded = recorded;
  histogram.sum += outcomeSum;
  histogram.low = lowIndex;
  histogram.high = highIndex;
  FinishRun(keepGoing, code, completed);
  return code;
}

bool ChooseGame::AddSummaryRow() {
  TrialEngine::AddSummaryRow();
  summaryRows.front().cells[4] = poolSize;
  summaryRows.front().cells[5] = drawCount;
  return true;
}

}  // namespace simcore
