#pragma once
// Geometric throws, one object a trial: darts at a disc inside a square
// (uniform over the square, or normal around an aim point), pennies onto a
// floor of squares, needles onto parallel rules or a square grid. The
// trial value is 1 for a success (the dart hits, the penny lies inside one
// square, the needle crosses a rule), else 0.
//
// Pennies and needles land on a fixed field of kThrowFieldLines squares a
// side, whatever the window shows, so a seed replays the same throws in
// any window size; the window places each shown throw on its own grid with
// PlaceOnGrid. Statistic 0 is the only statistic (range 0..1, awaited 1).
#include <cstdint>
#include <vector>

#include "simcore/engine.h"

namespace simcore {

enum ThrowKind : int { kDarts = 0, kPennies = 1, kNeedles = 2 };

// Item of a shown throw: a = its index in ThrowGame::throws.
inline constexpr ItemKind kItemThrow = static_cast<ItemKind>(100);

// Squares a side of the field every penny and needle lands on (odd).
inline constexpr int kThrowFieldLines = 25;
// A wait longer than this many throws could not be counted (the outcome
// histogram ends there): the trial stops with "too large".
inline constexpr long long kMaxThrowsAWait = kMaxStatValue;
// The most throws a run keeps for its picture (a Simple dart run draws
// every dart; later ones still count).
inline constexpr std::size_t kMaxShownThrows = 1000000;

// A shown throw, in doubles (the hit was judged in extended precision; a
// million of them stay small).
struct Throw {
  // Darts: the landing point. Pennies and needles: the centre reduced into
  // the square [-h, h]^2 around its own grid point, and the square's
  // column and row on the fixed field (-12..12).
  double x = 0;
  double y = 0;
  // Needles: half the needle as a vector (the ends are centre +- it).
  double hx = 0;
  double hy = 0;
  std::int16_t cellX = 0;
  std::int16_t cellY = 0;
  bool success = false;
};

// The hit rules, on the reduced coordinates of a throw.
// A dart exactly on the circle hits.
bool DartHits(Real x, Real y, Real radius);
// A penny touching a line fails.
bool PennyInside(Real x, Real y, Real radius, Real halfSide);
// rules 1: vertical rules only; 2: both directions.
bool NeedleCrosses(Real x, Real y, Real hx, Real hy, Real halfSide, int rules);
// A coordinate brought into [-h, h] by whole steps of 2h.
Real ReduceToSquare(Real v, Real halfSide);

class ThrowGame : public TrialEngine {
 public:
  // rules: needles only, 1 or 2.
  explicit ThrowGame(ThrowKind kind, int rules = 1);

  bool DoTrial(RunHost& host) override;
  bool AddSummaryRow() override;
  void SetStatRange() override { SetRange(0, 1); }
  int RunTrials(RunHost& host, bool& completed) override;
  // 9 when a wait can never end: the awaited outcome is impossible (a coin
  // as wide as its square never lies inside one; a target covering the
  // whole square is never missed, nor is a grid by a needle at least
  // sqrt(2) spacings long).
  int CheckBeforeRun() const override;

  // Edit > Parameters with the two evaluated fields as the dialog shows
  // them: darts (radius, side) or, in normal mode, (radius, standard
  // deviation); pennies (radius, side); needles (length, spacing). 0, 14
  // for a value below 1e-13, 6 when the square is narrower than the
  // target's or coin's diameter; nothing changes on a code.
  int SetParameters(Real first, Real second);
  // The two values the dialog shows (inverse of SetParameters).
  Real FirstField() const;
  Real SecondField() const;
  // Edit > Normal (darts): recomputes the density constants.
  void SetNormal(bool on);
  // Offset centre (darts): 17 when (x, y) is outside the world window.
  int SetAim(Real x, Real y, Real left, Real right, Real bottom, Real top);

  // Where a shown throw's centre lies on a window grid of linesX by linesY
  // squares (odd counts): the field's squares spread evenly over the
  // window's. Darts return their point.
  void PlaceOnGrid(const Throw& t, int linesX, int linesY, Real& x, Real& y) const;

  ThrowKind kind;
  int rules = 1;
  Real halfSide = 1.5L;
  Real radius = 1.0L;
  // Darts in normal mode.
  bool normal = false;
  Real sigma = 0.2L;
  Real rho = 0;
  Real densityB = -0.5L;
  Real densityC = 0;
  Real aimX = 0;
  Real aimY = 0;

  std::vector<Throw> throws;  // of the shown trials

 private:
  void UpdateDensity();
  // A centre on the fixed field: the coordinate reduced and its square.
  void FieldCoordinate(Real& v, int& cell) const;
};

}  // namespace simcore
