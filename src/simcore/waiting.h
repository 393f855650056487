#pragma once
// Waiting times, each in the Simple trial mode: the position of the first
// ace in a shuffled deck, the generations until a sample of atoms has
// decayed, the draws from 1..N until a value repeats, the draws until all
// N values have been seen, and the records in a sequence of uniform
// numbers (their count, or the position of the last).
#include <cstdint>
#include <string>
#include <vector>

#include "simcore/engine.h"

namespace simcore {

// Items of a shown trial:
// a card: a = its rank (0 the aces), drawn in order;
inline constexpr ItemKind kItemRankCard = static_cast<ItemKind>(104);
// a count of atoms left: a = the count (the first item is the sample);
inline constexpr ItemKind kItemAtoms = static_cast<ItemKind>(105);
// a drawn number: a = the value 1..N, b = 1 when it was seen before;
inline constexpr ItemKind kItemDrawn = static_cast<ItemKind>(106);
// a uniform value: a = its index in RecordsGame::shownValues, b = 1 for a
// record.
inline constexpr ItemKind kItemUniform = static_cast<ItemKind>(107);

// Items a shown trial keeps (a window shows far fewer; the trial goes on).
inline constexpr std::size_t kMaxShownDraws = 100000;

// The label of a card of the first-ace deck: "A" for rank 0, else rank + 1,
// except that a 52-card deck names ranks 10, 11, 12 "J", "Q", "K".
std::string RankLabel(int rank, int deck);

class FirstAceGame : public TrialEngine {
 public:
  FirstAceGame();
  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  void SetStatRange() override { SetRange(1, deck - aces + 1); }
  // 0; 6 for aces <= 0, a deck below the aces or below 2; 17 for a deck
  // above 3000.
  int SetParameters(long long aces, long long deck);

  int deck = 52;
  int aces = 4;

 private:
  std::vector<std::uint8_t> drawn_;
};

class DecayGame : public TrialEngine {
 public:
  DecayGame();
  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  void SetStatRange() override { SetRange(1, kMaxStatValue); }
  // p already evaluated: 0; 6 atoms <= 0; 17 atoms above 1000000; 14 p
  // below 1e-13; 17 p + 1e-13 > 1.
  int SetParameters(Real p, long long atoms);

  int atoms = 48;
  Real survival = 5.0L / 6.0L;
};

class RepeatGame : public TrialEngine {
 public:
  RepeatGame();
  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  void SetStatRange() override { SetRange(2, faces + 1); }
  // 0, or 17 for N outside 2..1000.
  int SetParameters(long long n);

  int faces = 365;

 private:
  std::vector<std::uint8_t> seen_;
};

class CompleteSetGame : public TrialEngine {
 public:
  CompleteSetGame();
  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  void SetStatRange() override { SetRange(prizes, kMaxStatValue); }
  // 0, or 17 for N outside 2..1000.
  int SetParameters(long long n);

  int prizes = 4;

 private:
  std::vector<std::uint8_t> seen_;
};

class RecordsGame : public TrialEngine {
 public:
  RecordsGame();
  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  void SetStatRange() override { SetRange(1, count); }
  int RunTrials(RunHost& host, bool& completed) override;
  // 0, or 17 for a count <= 0 (or above 2147483647). A long sequence
  // polls the key every 4096 values, so a key stops it.
  int SetParameters(long long n);

  int count = 100;
  std::vector<Real> shownValues;
};

}  // namespace simcore
