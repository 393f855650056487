#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cards/baccarat.h"
#include "cards/shoe.h"

// The Table report of the baccarat window as text: per shoe the cards, the
// coups, the events, the result string, streaks, intervals, tracked
// sequences and the dragon bonus; then totals over the run. The window
// supplies the shoes (shuffled or pasted), shows or saves the text, and
// may take the text out in pieces while a long run goes on.
namespace cards {

// Display items of the baccarat report (check box 270 + item).
namespace bacitem {
enum : int {
  kStreakFreq = 18,
  kStreaks,
  kIntervalFreq,
  kIntervals,
  kShoe,
  kGames,
  kSequences,
  kDragon,
  kPbtString,
  kPbtSummary,
  kTotals,
  kUsed = 29
};
}

struct BaccaratReportOptions {
  BaccaratRules rules;
  DisplayItems items = [] {
    DisplayItems d{};
    d.fill(true);
    return d;
  }();
  bool commas = false;
  int gamesColumns = 4;
  std::vector<std::string> trackedSequences = DefaultTrackedSequences();
  DragonPayoffs payoffs = DefaultDragonPayoffs();
};

// Characters a Table run of n shoes is expected to take (above 64000 the
// window writes it to a file), and those of its totals part.
long long BaccaratReportEstimate(int decks, int trackedSequences, int shoes);
long long BaccaratTotalsEstimate(int decks, int trackedSequences, int shoes);

// The coup line of the coup list ("  1. 5K|39  B   -") and the comma line
// of the PBT summary, without its CR LF.
std::string CoupLine(int index, const Coup& c);
std::string CoupSummaryLine(int shoe, int index, const Coup& c);

// The dragon bonus table of the player's and the banker's counters.
void AppendDragonTable(std::string& out, const DragonCounters& player, const DragonCounters& banker,
                       const DragonPayoffs& payoffs);

class BaccaratReport {
 public:
  // shoes: how many the run reports (it sets the width of shoe numbers and
  // whether there are totals).
  BaccaratReport(const BaccaratReportOptions& options, int shoes);

  // Plays shoe k (1-based) and appends its report.
  const BaccaratShoe& AddShoe(const Shoe& shoe, int k);
  // Appends the report of pasted result k (1-based): no cards, so only P,
  // B, T and G are counted.
  const BaccaratShoe& AddResults(std::string_view results, int k);
  // Appends the totals (when the run has them) and the trailer: the
  // settings, time and seed lines for shoes; the time line alone for
  // pasted results.
  void Finish(std::string_view startClock, std::string_view endClock, int startHundredths,
              int endHundredths, long long seed);

  // The report so far. A window writing to a file takes it out with
  // TakeText when it grows past its flush size.
  const std::string& Report() const { return out_; }
  std::string TakeText();
  bool SummaryOnly() const { return summaryOnly_; }
  const BaccaratRun& Run() const { return run_; }

 private:
  bool Item(int i) const { return options_.items[static_cast<std::size_t>(i)]; }
  void AppendEvents(std::string& out, const std::array<long long, bacevent::kSlots>& ev, int k,
                    const std::string& title);
  void AppendStreakFrequencies(std::string& out, const RunCounts& runs, long long streaks,
                               bool withLists);
  void AppendIntervalFrequencies(std::string& out, const IntervalCounts& iv, bool ties);
  void AppendIntervals(std::string& out, const BaccaratShoe& s);
  void AppendSequenceCounts(std::string& out, const std::vector<long long>& counts);
  void AppendPatternBlocks(const BaccaratShoe& s);

  BaccaratReportOptions options_;
  int shoes_;
  int numberWidth_;
  bool summaryOnly_ = false;
  bool totals_ = false;
  bool results_ = false;  // pasted results rather than shoes
  std::vector<bool> shown_;
  std::string out_;
  std::string totalsText_;
  BaccaratRun run_;
  BaccaratShoe last_;
};

}  // namespace cards
