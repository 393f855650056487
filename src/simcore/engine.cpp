/*
 * Runs trials and tallies their outcomes. RunTrials loops over RunTrial, which repeats the
 * simulation's DoTrial until the trial mode is satisfied; RecordValue then puts LastOutcome into
 * the histogram, and FinishRun adds a summary row or falls back to a single trial. A trial stopped
 * half done is dropped, so the tallies hold whole trials. The remaining functions parse and format
 * typed settings and build pip layouts.
 */
#include "simcore/engine.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace simcore {

// An empty histogram has low above high, so the first Record sets both through min and max.
void Histogram::Reset() {
  std::fill(counts.begin(), counts.end(), 0);
  low = kMaxStatValue + 1;
  high = -1;
  sum = 0;
}

// low and high hold indexes, while sum holds plain outcomes: with offset 45000, the outcome -3 is
// counted at index 44997 and adds -3 to sum.
bool Histogram::Record(long long outcome) {
  const long long index = outcome + offset;
  if (index < 0 || index > kMaxStatValue) return false;
  const int i = static_cast<int>(index);
  ++counts[static_cast<std::size_t>(i)];
  sum += outcome;
  low = std::min(low, i);
  high = std::max(high, i);
  return true;
}

bool ThrottledHost::KeyPressed() {
  // The cheap call count comes first, so the clock is read on one call in 256 unless eager is set.
  if (!eager && ++calls_ % 256 != 0) return false;
  const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
  if (!eager && now - lastLookNs_ < 40'000'000) return false;
  lastLookNs_ = now;
  return PollNow();
}

TrialEngine::TrialEngine() = default;

void TrialEngine::ResetHistogram() {
  histogram.Reset();
  runCounters.fill(0);
  trialsRecorded = 0;
}

void TrialEngine::SetRange(int low, int high) {
  statLow = low;
  statHigh = high;
  statValueCount = high - low + 1;
  // For a range 1..6, an awaited 7 becomes (1 + 6) / 2 = 3; a wait for a value outside the range
  // might never end.
  if (valueAwaited < low || valueAwaited > high) valueAwaited = (low + high) / 2;
}

long long TrialEngine::LastOutcome() const {
  switch (trialMode) {
    case kSimple:
      return trialValue;
    case kWaitLast:
      // The wait for the final missing value alone: all but one seen at step 9 and the last at
      // step 14 give 5.
      return stepCount - allButOneStep;
    default:
      return stepCount;
  }
}

bool TrialEngine::RecordValue() {
  if (!histogram.Record(LastOutcome())) return false;
  ++trialsRecorded;
  return true;
}

bool TrialEngine::AddSummaryRow() {
  SummaryRow row;
  row.cells[0] =
      trialCount > 0 ? static_cast<Real>(histogram.sum) / static_cast<Real>(trialCount) : 0;
  // The bounds are stored as indexes, so the offset comes off to give outcomes.
  row.cells[1] = histogram.low - histogram.offset;
  row.cells[2] = histogram.high - histogram.offset;
  row.cells[3] = static_cast<Real>(trialCount);
  summaryRows.push_front(row);
  return true;
}

int TrialEngine::CheckBeforeRun() const {
  // The wait modes that must see every value of the range can only see
  // values 0..kMaxTrialSteps: a range reaching beyond would never end.
  if ((trialMode == kWaitComplete || trialMode == kWaitLast) &&
      (statLow < 0 || statHigh > kMaxTrialSteps))
    return kCodeTooLarge;
  return 0;
}

// keepGoing turns false to end the whole run, while the result says whether this trial may be
// counted.
bool TrialEngine::RunTrial(RunHost& host, bool& keepGoing) {
  stepCount = 0;
  if (trialMode == kWaitComplete || trialMode == kWaitLast)
    std::fill(seenFlags.begin(), seenFlags.end(), 0);
  allButOneStep = 0;
  BeginTrial();
  int hits = 0;
  int seen = 0;
  bool done = false;
  bool whole = true;
  while (keepGoing && !done) {
    // Counted before DoTrial, so the first step is 1 when StopReached uses stepCount as its log
    // index.
    ++stepCount;
    if (!DoTrial(host)) {
      keepGoing = false;
      whole = false;
      break;
    }
    switch (trialMode) {
      case kSimple:
        done = true;
        break;
      case kWaitUntil:
        if (trialValue == valueAwaited) ++hits;
        done = hits >= howManyTimes;
        break;
      case kWaitComplete:
      case kWaitLast:
        // The range test guards the index into seenFlags; values outside it do not count as seen.
        if (trialValue >= 0 && trialValue <= kMaxTrialSteps &&
            !seenFlags[static_cast<std::size_t>(trialValue)]) {
          seenFlags[static_cast<std::size_t>(trialValue)] = 1;
          ++seen;
          if (trialMode == kWaitLast && seen == statValueCount - 1) allButOneStep = stepCount;
        }
        done = seen >= statValueCount;
        break;
      case kWaitUntilAll:
        done = StopReached();
        break;
      default:
        done = true;
    }
    if (showSteps) host.ShowStep();
    // Not polled once the trial is done, so a key pressed during its last step cannot discard a
    // finished trial.
    if (!done && host.KeyPressed()) {
      keepGoing = false;
      whole = false;
    }
  }
  // Runs after a stop too, so a simulation can restore what its steps changed, as ChooseGame does
  // with drawCount.
  EndTrial();
  return whole && done;
}

int TrialEngine::RunTrials(RunHost& host, bool& completed) {
  ResetHistogram();
  items.clear();
  stepCapReached = false;
  showSteps = trialCount == 1 || (blitEachTrial && trialMode == kSimple);
  bool keepGoing = true;
  int code = 0;
  for (long long i = 1; i <= trialCount && keepGoing; ++i) {
    const bool whole = RunTrial(host, keepGoing);
    if (i % 2000 == 0) host.Progress(i);
    // A trial a key stopped half done is not counted: the statistics hold
    // whole trials only.
    if (!whole) break;
    if (!RecordValue()) {
      code = kCodeStatisticTooLarge;
      keepGoing = false;
      break;
    }
    // After the last trial no key is polled, so a run that has all its trials still counts as
    // completed.
    if (i < trialCount && host.KeyPressed()) keepGoing = false;
  }
  FinishRun(keepGoing, code, completed);
  // FinishRun receives code by value, so the step cap's code has to be worked out again for the
  // caller.
  return code == 0 && stepCapReached ? kCodeTooLarge : code;
}

void TrialEngine::FinishRun(bool keepGoing, int code, bool& completed) {
  if (stepCapReached) code = kCodeTooLarge;
  completed = keepGoing && code == 0;
  if (completed && trialCount > 1) {
    // Rows of another layout are dropped before the new one is added, so the list never mixes
    // layouts; -1 means no layout is stored yet.
    if (storedSummaryLayout >= 0 && storedSummaryLayout != summaryLayout) ClearSummaryRows();
    AddSummaryRow();
    storedSummaryLayout = summaryLayout;
  } else if (!completed) {
    trialCount = 1;  // an aborted run leaves a single-trial state
  }
  showSteps = false;
}

// Leaves value and sign untouched unless it returns 0. With forms allowing it, ">= 3" loses its
// blank, splits into ">=" and "3", and yields value 3 and sign 1.
int ParseBound(const std::string& text, int& value, int& sign, int lo, int hi, int forms) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t') t += c;
  const bool le = t.find("<=") != std::string::npos;
  const bool ge = t.find(">=") != std::string::npos;
  if (le && ge) return kCodeInconsistent;
  if ((le && !(forms & 1)) || (ge && !(forms & 2))) return kCodeOutOfBounds;
  // The operator comes first: "5<=3" or "x>=3" are not bounds.
  if ((le || ge) && t.compare(0, 2, le ? "<=" : ">=") != 0) return kCodeOutOfBounds;
  const std::string number = le || ge ? t.substr(2) : t;
  // Nine characters at most keep the number within int, so std::stoi cannot overflow.
  if (number.empty() || number.size() > 9) return kCodeOutOfBounds;
  for (std::size_t i = 0; i < number.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(number[i])) && !(i == 0 && number[i] == '-'))
      return kCodeOutOfBounds;
  // A lone minus passes the loop above but would make std::stoi throw.
  if (number == "-") return kCodeOutOfBounds;
  const int v = std::stoi(number);
  if (v < lo || v > hi) return kCodeOutOfBounds;
  value = v;
  sign = ge ? 1 : le ? -1 : 0;
  return 0;
}

std::string FormatBound(int param, int bound, bool withX) {
  std::string s = bound > 0 ? ">= " : bound < 0 ? "<= " : "";
  s += std::to_string(param);
  if (withX) s += "X";
  return s;
}

// Letters are upper-cased before the lookup, so allowed must hold capitals: "s sf" with "SF" gives
// "SSF". On failure out keeps its old value.
bool ParseSequence(const std::string& text, const std::string& allowed, std::size_t maxLetters,
                   std::string& out) {
  std::string s;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (allowed.find(u) == std::string::npos) return false;
    s += u;
  }
  if (s.empty() || s.size() > maxLetters) return false;
  out = s;
  return true;
}

// Each pip takes two digits, row then column, so the string is twice as long as the face. Faces
// above 9 add pips to a smaller face's layout: 13 is 12 plus "33", the centre of the 5 x 5 grid.
std::string PipPattern(int face, bool smallGrid) {
  static const char* const kSmall[10] = {
      "",           "22",           "1331",           "132231",           "11331331",
      "1133133122", "112131132333", "11213113233322", "1121311323331232", "112131132333123222"};
  static const char* const kLarge[10] = {
      "",           "33",           "1551",           "153351",           "11551551",
      "1155155133", "113151153555", "11315115355533", "1131511535551353", "113151153555135333"};
  if (face < 1 || face > 25) return "";
  if (smallGrid) return face <= 9 ? kSmall[face] : "";
  if (face <= 9) return kLarge[face];
  switch (face) {
    case 10:
      return PipPattern(6, false) + "21412545";
    case 11:
      return PipPattern(10, false) + "33";
    case 12:
      return PipPattern(10, false) + "2442";
    case 13:
      return PipPattern(12, false) + "33";
    case 14:
      return PipPattern(12, false) + "2244";
    case 15:
      return PipPattern(14, false) + "33";
    case 16:
      return PipPattern(14, false) + "3234";
    case 17:
      return PipPattern(16, false) + "33";
    case 18:
      return PipPattern(16, false) + "2343";
    case 19:
      return PipPattern(18, false) + "33";
    case 20:
      // Built on 14, not 18: the six added pips complete the top and bottom rows, giving the full
      // border of 16 and four inner corners.
      return PipPattern(14, false) + "121314525354";
    case 21:
      return PipPattern(20, false) + "33";
    case 22:
      return PipPattern(20, false) + "2343";
    case 23:
      return PipPattern(20, false) + "233343";
    case 24:
      return PipPattern(22, false) + "3234";
    default:
      return PipPattern(24, false) + "33";
  }
}

}  // namespace simcore
