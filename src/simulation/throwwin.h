#pragma once
// The throwing windows: darts at a target inside a square, pennies onto a
// floor of squares, needles onto ruled lines (one set, or both directions).
// Each trial throws one object; the picture shows the throws of the last
// shown trial (or every dart of a Simple dart run) over the background.
//
// The throws are kept in the core's fixed units (a dart's point, a penny's
// or needle's place on a fixed field of squares); the window only scales
// them to its pixels when it draws, so a repaint after a resize, a print or
// an export shows the same throws on the grid the window has then.
#include <string>

#include "simcore/throwing.h"
#include "simulation/simwin.h"

inline constexpr int kCmThrowNormal = 631;
inline constexpr int kCmThrowOffsetCenter = 647;

// The view of a throwing window: world half-sizes around the origin and
// the scale to pixels (fixed aspect: the longer side widens).
struct ThrowView {
  Real halfWidth = 1;
  Real halfHeight = 1;
  Real scale = 1;  // pixels per unit
  Real centreX = 0;
  Real centreY = 0;
};

// The view of half-size a (the shorter side) on a drawing of width x height
// pixels.
ThrowView MakeThrowView(Real a, int width, int height);

// The grid of squares of half side h a drawing of width x height pixels
// shows: odd square counts across and up, the outermost line at least 0.3 h
// from the edge when one of six view sizes allows it; `view` the view it
// chose.
void LayoutThrowGrid(Real halfSide, int width, int height, int& linesX, int& linesY,
                     ThrowView& view);

class TThrowWin : public TSimWin {
 public:
  TThrowWin(ui::Window* parent, std::string_view title, simcore::ThrowKind kind, int rules);

  void SetupWindow() override;
  std::string MakeCaption(bool completed) const override;
  std::string StatName() const override;
  std::vector<std::string> ColumnTitles() const override;
  void LayoutItems(ui::DC& dc) override;
  void DrawItems(ui::DC& dc) override;
  ui::Point HintPlace(ui::DC& dc, ui::Size size) override;
  void EditParameters() override;
  void LoadSettings() override;
  void StoreSettings() override;

  // A world point in pixels of the current drawing.
  ui::Point ToPixel(Real x, Real y) const;

  simcore::ThrowGame game;
  int LinesX = 1;
  int LinesY = 1;
  ThrowView view;

 protected:
  // After a change of sizes or mode: the next repaint shows the background
  // alone until a new run.
  void ForgetShownThrows();

 private:
  void PixelLine(ui::DC& dc, ui::Point a, ui::Point b, PenSpec pen);
  void DrawBackground(ui::DC& dc);
  void DrawGrid(ui::DC& dc, bool both);
  void DrawThrow(ui::DC& dc, const simcore::Throw& t);
  // The half-size of the view the screen chose, kept for printing.
  Real screenHalf_ = 0;
  // The floor of squares and rules leaves this many screen pixels free
  // along the top for the statistics hint (0 for the darts).
  static constexpr int kHintPad = 4;
  int hintBand_ = 0;
};

class TDartWin : public TThrowWin {
 public:
  TDartWin(ui::Window* parent, std::string_view title);
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
  void SetupWindow() override;
  void UpdateMenuChecks(bool redrawMenuBar) override;

  void CmNormal();
  void CmOffsetCenter();

 private:
  void CeOffsetCenter(ui::CommandEnabler& ce) { ce.Enable(game.normal); }
};

class TPennyWin : public TThrowWin {
 public:
  TPennyWin(ui::Window* parent, std::string_view title);
};

class TNeedleWin : public TThrowWin {
 public:
  // rules: 1 parallel rules, 2 rules in both directions.
  TNeedleWin(ui::Window* parent, std::string_view title, int rules);
};
