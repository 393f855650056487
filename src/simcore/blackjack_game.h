#pragma once
// The trial engine of the blackjack window: a trial plays a whole shoe
// from the running generator; its value is the shoe's statistic or that of
// the shoe's last round.
#include <array>
#include <vector>

#include "cards/blackjack.h"
#include "cards/blackjack_report.h"
#include "cards/shoe.h"
#include "simcore/engine.h"

namespace simcore {

class BlackjackGame : public TrialEngine {
 public:
  BlackjackGame();
  bool DoTrial(RunHost& host) override;
  void SetStatRange() override;
  bool AddSummaryRow() override;
  // A run of shoes starts its sums afresh; the range follows the layout.
  int RunTrials(RunHost& host, bool& completed) override;

  // Takes rules (the shoe's cut follows them); 17 when one is out of range
  // (nothing changes then).
  int SetRules(const cards::BlackjackRules& rules);
  const cards::BlackjackRules& Rules() const { return table.Rules(); }

  // The interval events the frequency window offers, in the order of the
  // sums below: dealer B, N, U, 0, 1, 7, 8, 9 (totals 20, 21, 17, 18, 19),
  // then the tracked seat's W, L, T.
  static constexpr char kIntervalEvents[11] = {'B', 'N', 'U', '0', '1', '7',
                                               '8', '9', 'W', 'L', 'T'};
  static int IntervalIndex(char event);

  // The frequency windows' counts: of the last shoe after one trial, else
  // summed over the run's shoes.
  const cards::SeatStreaks& RunLengths() const;
  const std::vector<long long>& IntervalCounts(char event) const;
  // Hand sizes 0..24 of the tracked seat (all seats when -1) or the dealer.
  std::array<long long, cards::kHandSizes> HandSizes(bool dealer) const;

  cards::BlackjackTable table;
  cards::Shoe shoeCards;  // the last shoe played

 private:
  void AddShoeSums();
  cards::SeatStreaks runStreaks_;
  std::array<std::vector<long long>, 11> runGaps_;
  bool inRun_ = false;  // within RunTrials: the last round shown at its end
};

}  // namespace simcore
