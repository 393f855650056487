#pragma once
// Random terms added until their sum reaches a target; the trial value is
// the number of terms. Integer terms are NextRandom mod m + 1 (1..m), real
// terms RandomReal(0, 1) * m.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simcore/engine.h"

namespace simcore {

// Item of a shown sum: a = the term's index in RandSumGame::terms; the
// last item of a completed trial has a = -1 (the rule and the sum).
inline constexpr ItemKind kItemTerm = static_cast<ItemKind>(103);
// Terms a trial keeps for its picture (a window shows far fewer).
inline constexpr std::size_t kMaxShownTerms = 100000;

class RandSumGame : public TrialEngine {
 public:
  explicit RandSumGame(bool integerTerms);

  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  void SetStatRange() override;
  int RunTrials(RunHost& host, bool& completed) override;

  // Edit > Parameters: 0, or 17 when a value is below 2 (integers) or
  // 0.001 (reals); nothing changes on a code.
  int SetIntParameters(long long target, long long largest);
  int SetRealParameters(Real target, Real largest);
  Real Target() const { return integerTerms ? IntTarget() : realTarget; }
  // A term, the target or the sum as drawn: integers as "%d", reals with
  // the window's decimals.
  std::string NumberText(Real v, int decimals) const;
  // Characters of the widest term text: the target's and two blanks.
  int TermWidth(int decimals) const;
  // Copy it of a shown trial: each term padded to TermWidth and CR LF, a
  // rule of dashes, the sum; it stops growing when fewer than 50 of the
  // text window's 64000 characters remain.
  std::string Transcript(int decimals) const;
  Real Largest() const { return integerTerms ? intMax : realMax; }

  // Settings of "rndsum.ini", shared by both modes: int block B [0] the
  // integer target, [1] the largest integer term, [2] the window's
  // decimals, [3] Copy it; real block B [0] the real target, [1] the
  // largest real term. Values the dialogs would refuse keep their defaults.
  void Store(std::array<std::int32_t, 21>& intsB, std::array<Real, 21>& realsB, int decimals,
             bool copyIt) const;
  void Restore(const std::array<std::int32_t, 21>& intsB, const std::array<Real, 21>& realsB,
               int& decimals, bool& copyIt);

  bool integerTerms;
  int intTarget = 100;
  int intMax = 100;
  Real realTarget = 1.0L;
  Real realMax = 1.0L;

  // The shown trial's terms and sum.
  std::vector<Real> terms;
  Real sum = 0;

 private:
  Real IntTarget() const { return intTarget; }
};

}  // namespace simcore
