#include "simcore/blackjack_game.h"

#include <algorithm>
#include <new>

namespace simcore {

namespace {
// A shoe has at most 156 rounds: every round takes at least 4 cards.
constexpr long long kMaxRounds = cards::kMaxShoeCards / 4;
}  // namespace

BlackjackGame::BlackjackGame() : table(cards::BlackjackRules{}) {
  simKind = 7;
  manyCount = 1000;
  // Trials never write the card-by-card records; reports play their own
  // table.
  table.KeepRoundRecords(false);
  SetStatRange();
}

int BlackjackGame::SetRules(const cards::BlackjackRules& rules) {
  if (const int code = rules.Check()) return code;
  table.SetRules(rules);
  SetStatRange();
  return 0;
}

void BlackjackGame::SetStatRange() {
  const cards::BlackjackRules& r = table.Rules();
  const long long seats = r.trackedPlayer < 0 ? r.players : 1;
  const long long bet = r.minimumBet;
  // The most one round can give: four hands, each doubled, and insurance.
  const long long stake = 4 * 2 * bet + bet;
  long long high = 1;
  const int s = statIndex;
  if (s == 0 || s == 9)
    high = (s == 9 ? r.players : seats) * stake;
  else if (s >= 1 && s <= 5)
    high = seats;
  else if (s == 11)
    high = 3 * seats;
  else if ((s >= 12 && s <= 18) || (s >= 20 && s <= 29))
    high = 4 * seats;
  else if (s == 19)
    high = 4 * cards::kMaxHandCards * seats;
  else if (s == 35)
    high = cards::kMaxHandCards;
  else if (s >= 36 && s <= 40)
    high = seats;
  else if (s == 41)
    high = seats * stake;
  else if (s == 42)
    high = cards::kMaxShoeCards;
  if (summaryLayout == 1) high = s == 42 || s == 35 ? cards::kMaxShoeCards * 4 : high * kMaxRounds;
  // Gains can be negative: they use the offset of the outcome histogram.
  const bool signedStat = s == 0 || s == 9;
  histogram.offset = signedStat ? kStatOffset : 0;
  const long long cap = signedStat ? kStatOffset : kMaxStatValue;
  const int h = static_cast<int>(std::min(high, cap));
  SetRange(signedStat ? -h : 0, h);
}

int BlackjackGame::IntervalIndex(char event) {
  for (int i = 0; i < 11; ++i)
    if (kIntervalEvents[i] == event) return i;
  return -1;
}

bool BlackjackGame::DoTrial(RunHost& host) {
  (void)host;
  cards::ShuffleDecks(table.Rules().decks, shoeCards);
  // A run of shoes shown only at its end plays the last round for the
  // drawing once, when the run ends (shoeCards holds that shoe till then).
  table.PutOffLastRound(inRun_ && summaryLayout == 1 && !showSteps);
  table.PlayShoe(shoeCards);
  if (summaryLayout == 1) {
    trialValue = table.ShoeStatistic(statIndex);
    table.AddShoeToRun();
    AddShoeSums();
  } else {
    trialValue = table.RoundStatistic(statIndex);
  }
  // The drawing reads the table's last round or shoe; one item marks it.
  AddItem(kItemValue, 1);
  return true;
}

void BlackjackGame::AddShoeSums() {
  const cards::BlackjackRules& r = table.Rules();
  const int seat = r.trackedPlayer < 0 ? 0 : r.trackedPlayer;
  const auto& shoe = table.LastShoe();
  // The frequency windows show the counts (the lists are for reports),
  // added straight into the run's: after a run's first shoe they are that
  // shoe's own.
  cards::AddSeatStreakCounts(shoe.letters[static_cast<std::size_t>(seat)], runStreaks_);
  cards::AddShoeIntervalCounts(shoe, seat, std::string_view(kIntervalEvents, 11), runGaps_.data());
}

int BlackjackGame::RunTrials(RunHost& host, bool& completed) {
  SetStatRange();
  if (summaryLayout == 1) {
    table.ClearRun();
    runStreaks_ = {};
    for (auto& g : runGaps_) g.clear();
  }
  // Shown on every way out (a failed allocation too), so the drawing never
  // keeps a round the run did not end with.
  struct Run {
    BlackjackGame& g;
    explicit Run(BlackjackGame& game) : g(game) { g.inRun_ = true; }
    ~Run() {
      g.inRun_ = false;
      g.table.PutOffLastRound(false);
      // Playing the last shoe again writes its lists, which may need room:
      // short of memory the drawing keeps what was written, the run's sums
      // are whole, and no exception may leave a destructor.
      try {
        g.table.ShowLastRound();
      } catch (const std::bad_alloc&) {
      }
    }
  } run(*this);
  return TrialEngine::RunTrials(host, completed);
}

const cards::SeatStreaks& BlackjackGame::RunLengths() const {
  return runStreaks_;
}

const std::vector<long long>& BlackjackGame::IntervalCounts(char event) const {
  static const std::vector<long long> none;
  const int k = IntervalIndex(event);
  if (k < 0) return none;
  return runGaps_[static_cast<std::size_t>(k)];
}

std::array<long long, cards::kHandSizes> BlackjackGame::HandSizes(bool dealer) const {
  const auto& run = table.Run();
  if (dealer) return run.dealerHandSizes;
  const cards::BlackjackRules& r = table.Rules();
  std::array<long long, cards::kHandSizes> sizes{};
  for (int s = 0; s < r.players; ++s) {
    if (r.trackedPlayer >= 0 && s != r.trackedPlayer) continue;
    const auto& h = run.seats[static_cast<std::size_t>(s)].handSizes;
    for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] += h[i];
  }
  return sizes;
}

bool BlackjackGame::AddSummaryRow() {
  if (!TrialEngine::AddSummaryRow()) return false;
  summaryRows.front().cells[4] = table.Rules().decks;
  summaryRows.front().cells[5] = table.Rules().penetrationPercent;
  return true;
}

}  // namespace simcore
