#pragma once
// The trial engine of the simulations: one elementary trial repeated under
// one of five trial modes, a run of many trials, the tally of the outcomes,
// the rows of the data summary and the items a shown trial draws.
//
// How a simulation uses it: derive TrialEngine, implement DoTrial (one
// roll, hand, game or sequence; set trialValue; push the trial's items with
// AddItem while showSteps is set; return false when stopped), and override
// the optional hooks (BeginTrial, EndTrial, StopReached, RecordValue,
// AddSummaryRow, SetStatRange, CheckBeforeRun, RunTrials). A window seeds
// the program's generator, calls RunTrials with a RunHost (its key poll and
// its animation), then draws `items` and reads `histogram`, `summaryRows`
// and the counters. Nothing here draws or knows a window: a repaint draws
// the recorded items and never runs trials again.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/real.h"

namespace simcore {

// Highest step count whose value the wait modes can see, and the highest
// histogram index.
inline constexpr int kMaxTrialSteps = 25000;
inline constexpr int kMaxStatValue = 90000;
// The histogram offset of statistics that can be negative.
inline constexpr int kStatOffset = 45000;
inline constexpr int kSummaryCells = 20;
inline constexpr int kStatParams = 10;

enum TrialMode : int {
  kSimple = 0,
  kWaitUntil = 1,
  kWaitComplete = 2,
  kWaitLast = 3,
  kWaitUntilAll = 4,
};

// Message codes the engine answers with (the window shows them).
inline constexpr int kCodeInconsistent = 6;
inline constexpr int kCodeOutOfBounds = 17;
inline constexpr int kCodeTooLarge = 20;
inline constexpr int kCodeStatisticTooLarge = 110;

// The outcome counts of a run.
struct Histogram {
  std::vector<std::int32_t> counts = std::vector<std::int32_t>(kMaxStatValue + 1);
  int offset = 0;  // 0, or kStatOffset for statistics that can be negative
  int low = kMaxStatValue + 1;
  int high = -1;
  long long sum = 0;  // of the outcomes, without the offset (whole numbers)

  void Reset();
  // Counts outcome at index outcome + offset: false (nothing counted) when
  // the index lies outside 0..kMaxStatValue.
  bool Record(long long outcome);
  bool Empty() const { return high < low; }
};

// One row of the data summary: cell 0 the average outcome, 1 the lowest, 2
// the highest, 3 the number of trials; the simulation's parameters follow.
struct SummaryRow {
  std::array<Real, kSummaryCells> cells{};
};

// One thing a shown trial draws, in order.
enum ItemKind : std::int16_t {
  kItemValue = 0,  // a die or card: a = its value (1-based); a = 0 ends a trial's row
  kItemCoin = 1,   // a coin: a = 0 empty, 1 first letter, 2 second letter
  kItemCandy = 2,  // a candy: a = its colour 0..5; -1 ends a scoop
  kItemRoll = 3,   // a roll of two dice: a, b the dice, c the roll's index in the game
};
struct Item {
  ItemKind kind = kItemValue;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t c = 0;
};

// What a run asks of the window that runs it.
class RunHost {
 public:
  virtual ~RunHost() = default;
  // A pending key: true once the user pressed one (a stop request). Called
  // after every DoTrial and every trial, and inside long trials; a host may
  // look at its queue only now and then.
  virtual bool KeyPressed() { return false; }
  // A step of a shown trial is complete (the animation shows it and waits;
  // true when a key ended the animation's waiting).
  virtual void ShowStep() {}
  // Every 2000 trials of a long run.
  virtual void Progress(long long trialsDone) { (void)trialsDone; }
};

// A host that looks at the keyboard only now and then: every 256th call,
// and then only when 40 ms have passed since its last look (a look pumps
// the window's event queue), or at every call while `eager` is set.
class ThrottledHost : public RunHost {
 public:
  bool KeyPressed() override;

 protected:
  // The actual look: true for a stop request.
  virtual bool PollNow() { return false; }
  bool eager = false;

 private:
  unsigned calls_ = 0;
  long long lastLookNs_ = 0;
};

class TrialEngine {
 public:
  TrialEngine();
  virtual ~TrialEngine() = default;

  // --- What a simulation supplies ---
  // One elementary trial; false when a key (or its own reason) stopped it.
  virtual bool DoTrial(RunHost& host) = 0;
  virtual void BeginTrial() {}
  virtual void EndTrial() {}
  // The stop test of WaitUntilAll.
  virtual bool StopReached() { return true; }
  // Counts the outcome of a trial; false when it lies outside the histogram.
  virtual bool RecordValue();
  // Puts a row at the head of summaryRows (cells 0..3; subclasses add theirs).
  virtual bool AddSummaryRow();
  // statLow, statHigh, statValueCount for statIndex; valueAwaited back in range.
  virtual void SetStatRange() {}
  // A code (> 0) when the settings cannot make a run that ends; 0 otherwise.
  virtual int CheckBeforeRun() const;
  // The run: trialCount trials under trialMode. Returns 0, or the message
  // code that stopped it (110 for an outcome outside the histogram, 20 for
  // a trial stopped at its step cap). `completed` is false when a key or a
  // code ended the run.
  virtual int RunTrials(RunHost& host, bool& completed);

  // The end of a run: the summary row of a completed run, or the
  // single-trial state of a stopped one.
  void FinishRun(bool keepGoing, int code, bool& completed);
  // One trial under the current trial mode: true when it ended by itself
  // (false: a key or a cap stopped it half done; it is then not counted).
  bool RunTrial(RunHost& host, bool& keepGoing);

  void ResetHistogram();
  void ClearSummaryRows() {
    summaryRows.clear();
    storedSummaryLayout = -1;
  }
  // Sets statLow/statHigh and derives statValueCount; valueAwaited outside
  // the range becomes the middle.
  void SetRange(int low, int high);
  // The outcome recorded for the last trial (by trial mode).
  long long LastOutcome() const;
  // The items the shown trial draws.
  void AddItem(ItemKind kind, int a, int b = 0, int c = 0) {
    if (showSteps) items.push_back(Item{kind, a, b, c});
  }

  // --- Settings ---
  int simKind = -1;
  int trialMode = kSimple;
  int statIndex = 0;
  std::array<int, kStatParams> statParam{2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  std::array<int, kStatParams> statBound{};  // 0 exactly, +1 ">=", -1 "<="
  int statLow = 0;
  int statHigh = 0;
  int statValueCount = 1;
  int valueAwaited = 0;
  int howManyTimes = 1;
  int allDiceValue = 3;
  int poolSize = 0;
  int drawCount = 0;
  long long trialCount = 1;
  long long manyCount = 1000;
  bool overlapping = false;
  bool blitEachTrial = false;
  int summaryLayout = 0;
  int storedSummaryLayout = -1;

  // --- State of the run ---
  long long stepCount = 0;
  long long allButOneStep = 0;
  long long trialValue = 0;
  long long trialsRecorded = 0;
  Histogram histogram;
  std::array<Real, 13> runCounters{};
  std::vector<std::uint8_t> seenFlags = std::vector<std::uint8_t>(kMaxTrialSteps + 1);
  std::vector<std::int32_t> stepLog = std::vector<std::int32_t>(kMaxTrialSteps + 1);
  // The last trial that waited until all dice showed a value: its rolls in
  // stepLog and its dice (another mode's trial or new parameters since
  // leave it as it was; no such trial yet: no rolls).
  long long detailSteps = 0;
  int detailDice = 0;
  std::deque<SummaryRow> summaryRows;  // newest first
  std::vector<Item> items;             // of the shown trial(s)
  bool showSteps = false;              // the run's trials record their items
  // Set by a trial that stopped at its step cap (the run reports code 20).
  bool stepCapReached = false;
};

// Parses a statistic's bound typed as "m", ">= m" or "<= m" (blanks
// allowed): forms bit 0 allows "<=", bit 1 ">=". 0 with value and sign
// (+1, -1 or 0); 6 when both operators are present, 17 for an operator not
// allowed, a missing or non-numeric value, or one outside lo..hi.
int ParseBound(const std::string& text, int& value, int& sign, int lo, int hi, int forms);
// ">= m", "<= m" or "m", then "X" when withX.
std::string FormatBound(int param, int bound, bool withX);
// A typed letter sequence upper-cased, blanks removed: true when every
// letter is one of the allowed ones and there are 1..maxLetters letters.
bool ParseSequence(const std::string& text, const std::string& allowed, std::size_t maxLetters,
                   std::string& out);

// The pip layout of die face f (1..25): pairs of row and column digits on a
// 3 x 3 grid (small) or a 5 x 5 grid; empty outside 1..25 (and above 9 on
// the small grid).
std::string PipPattern(int face, bool smallGrid);

}  // namespace simcore
