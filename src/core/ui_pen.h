#pragma once
#include "core/ui_color.h"

// Pens and brushes as plain values; a drawing context turns them into its
// own device objects when it draws.
namespace ui {

// Numbered as the system's pen styles.
enum class PenStyle : int {
  Solid = 0,
  Dash = 1,
  Dot = 2,
  DashDot = 3,
  DashDotDot = 4,
  Null = 5,
  InsideFrame = 6,
};

struct Pen {
  Color color = kBlack;
  int width = 1;  // pixels; 0 draws as 1
  PenStyle style = PenStyle::Solid;
  friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle : int { Solid = 0, Hollow = 1, Hatched = 2 };

// Numbered as the system's hatch styles.
enum class Hatch : int {
  Horizontal = 0,
  Vertical = 1,
  ForwardDiagonal = 2,  // top-left to bottom-right
  BackwardDiagonal = 3,
  Cross = 4,
  DiagonalCross = 5,
};

struct Brush {
  BrushStyle style = BrushStyle::Solid;
  Color color = kWhite;
  Hatch hatch = Hatch::Horizontal;
  friend bool operator==(const Brush&, const Brush&) = default;

  static Brush SolidOf(Color c) { return {BrushStyle::Solid, c, Hatch::Horizontal}; }
  static Brush HollowBrush() { return {BrushStyle::Hollow, kWhite, Hatch::Horizontal}; }
  static Brush HatchOf(Hatch h, Color c) { return {BrushStyle::Hatched, c, h}; }
};

inline Pen NullPen() {
  return {kBlack, 0, PenStyle::Null};
}

}  // namespace ui
