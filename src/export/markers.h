#pragma once

// The shape code of a point marker (0..12 on a device; 13, lines across the
// whole drawing, only in the SVG and EPS writers).
enum MarkerKind : int {
  kMarkFilledSquare = 0,
  kMarkFilledCircle = 1,
  kMarkTriangleUp = 2,
  kMarkTriangleDown = 3,
  kMarkTriangleRight = 4,
  kMarkTriangleLeft = 5,
  kMarkPlusInSquare = 6,
  kMarkSquare = 7,
  kMarkCross = 8,
  kMarkPlus = 9,
  kMarkCrossInSquare = 10,
  kMarkArrowDown = 11,
  kMarkArrowUp = 12,
  kMarkAcross = 13,
};
