#pragma once
// The fitted surface in the 3-D view: its grid of faces in painter's order,
// and the sight-line test that hides points, box edges and residual lines
// behind it. Nothing but the faces is depth-sorted: everything else is
// tested along the straight line from it to the observer.
#include <functional>
#include <vector>

#include "core/real.h"
#include "geometry/point3.h"
#include "view3d/view.h"

// The surface z = f(x, y) as the window's fit gives it: false when it
// cannot be evaluated at (x, y).
using SurfaceFn = std::function<bool(Real x, Real y, Real& z)>;

// The surface as drawn: limited to the box's height. False where the
// surface cannot be evaluated or gives no number.
bool DrawnSurface(const View3& v, const SurfaceFn& f, Real x, Real y, Real& z);

inline constexpr int kMinDivisions = 2;
inline constexpr int kMaxDivisions = 40;
inline constexpr int kHideSamples = 24;

// The grid over the box's floor rectangle: point (i, j) at index
// i x GridRows + j, face k with its corner (i, j) = (k div DivisionsY,
// k mod DivisionsY). A point where the surface cannot be evaluated is not
// Valid, and the faces that touch it are not drawn.
struct SurfaceGrid {
  int DivisionsX = 10, DivisionsY = 10;
  int GridColumns = 0, GridRows = 0;
  std::vector<Point3> Grid;
  std::vector<char> Valid;
  int FaceCount() const { return DivisionsX * DivisionsY; }
  int FaceCorner(int k) const { return (k / DivisionsY) * GridRows + k % DivisionsY; }
  // The four corners of face k in drawing order: (i, j), (i, j+1),
  // (i+1, j+1), (i+1, j).
  void FaceCorners(int k, int out[4]) const;
};
// Divisions outside 2..40 are taken as the nearest bound (the divisions
// dialog refuses them first with "out of bounds").
SurfaceGrid BuildSurfaceGrid(const View3& v, const SurfaceFn& f, int divisionsX, int divisionsY);

// The faces to paint, farthest centre from the observer first, so nearer
// faces cover them; equal distances keep the grid order.
std::vector<int> FaceOrder(const View3& v, const SurfaceGrid& g);

// -1, 0 or 1: the point is below, on (within 1e-16, or no value there) or
// above the surface as drawn.
int SurfaceSide(const View3& v, const SurfaceFn& f, Point3 p);

// The surface when it is a plane z = C0 + Cx x + Cy y (every other term of
// the fit is 0): the hidden test then knows where the sides of a sight line
// can change and evaluates the surface only there.
struct SurfacePlane {
  bool Valid = false;
  Real C0 = 0, Cx = 0, Cy = 0;
};

// Whether the surface hides p from the observer: the sight line from p
// (nudged towards the observer by HideNudge) is cut to the box's floor
// rectangle and to its height (widened by a thousandth, so a surface lying
// in the floor or the lid is crossed too) and sampled at 24 steps; a change
// of side is a crossing. Two crossings between samples cancel. The caller
// tests only while the surface is shown and not transparent.
//
// This looks at the far end first (a change of side there settles it) and,
// given the plane that f is, only at the samples next to the bends of the
// drawn surface (where the plane meets the floor or the lid) and nowhere
// else: between bends the side is linear along the line. A sample that
// lies so near the surface that rounding could decide its side sends it
// back to the full scan, so the answer is always HiddenBySurfaceScan's.
bool HiddenBySurface(const View3& v, const SurfaceFn& f, Point3 p,
                     const SurfacePlane* plane = nullptr);
// The same test looking at every sample: the reference for the above.
bool HiddenBySurfaceScan(const View3& v, const SurfaceFn& f, Point3 p);

// Whether the plane can hide no point of the segment a..b: a, b and the
// observer lie clear of the plane on one side, and of the floor (above) or
// the lid (below) too, so every sight line from the segment stays on that
// side of the drawn surface and HiddenBySurface is false for each of its
// points. False when unsure.
bool SegmentClearOfPlane(const View3& v, const SurfacePlane& plane, Point3 a, Point3 b);

// Whether the plane hides every point of the segment a..b: each point lies
// inside the box on one side of the drawn surface, clear of it by more than
// the nudge, and every sight line from the segment leaves the box through
// the same face, there on the other side. HiddenBySurface is then true for
// each point. False when unsure.
bool SegmentHiddenByPlane(const View3& v, const SurfacePlane& plane, Point3 a, Point3 b);
