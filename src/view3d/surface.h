#pragma once
// The fitted surface in the 3-D view: its grid of faces in painter's order,
// and the sight-line test that hides points, box edges and residual lines
// behind it. Nothing but the faces is depth-sorted: everything else is
// tested along the straight line from it to the observer.
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

#include "core/real.h"
#include "geometry/point3.h"
#include "view3d/view.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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
  // The surface function gives exactly PlaneHeight's numbers (a quartic
  // whose other terms are all +0): the picture then evaluates the plane
  // itself.
  bool Exact = false;
};

// The quartic surface of the 3-D fit at (x, y), c[0..14] the coefficients
// of 1, x, y, x², xy, y², x³, x²y, xy², y³, x⁴, x³y, x²y², xy³, y⁴: by
// powers of y, each a polynomial in x (Horner).
Real SurfacePolynomial(const Real* c, Real x, Real y);
// The plane of such a quartic: Valid when every other term is 0, Exact
// when every other term is +0.
SurfacePlane PlaneOfPolynomial(const Real* c);
// SurfacePolynomial of a quartic with every other term +0, for finite x
// and y, in the same operations it comes to: each product of a finite
// number and +0 is a signed zero, and +0 plus a signed zero is +0.
inline Real PlaneHeight(const SurfacePlane& p, Real x, Real y) {
  const Real zero = 0;
  return (p.C0 + x * (p.Cx + x * zero)) + y * ((p.Cy + x * zero) + y * zero);
}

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

// The plane tests of one frame: the observer, its side of the plane and the
// margin are worked out once, and each test settles a whole segment a..b
// (a single point when a = b) or says it is unsure. Both follow each sight
// line from where the hidden test starts it, nudged towards the observer:
// that start lies between the point and the observer, at a share of the
// way that stays between the shares at the segment's ends and at its point
// nearest the observer, and every height and coordinate involved is linear
// in the point and in that share, so the corners of those ranges bound it.
//
// F is the arithmetic the tests work in. The margin they keep from every
// boundary is a billionth of the box's and the plane's magnitudes, far
// above the rounding of extended reals and of doubles alike, so either
// gives only answers the hidden test gives; doubles are several times
// faster. BasicPlaneSight<double> is valid only where the view's numbers
// keep that true (Valid false otherwise), and is unsure of segments that
// reach far outside the box.
template <class F>
class BasicPlaneSight {
 public:
  BasicPlaneSight() = default;
  BasicPlaneSight(const View3& v, const SurfacePlane& plane);
  bool Valid() const { return valid_; }

  // HiddenBySurface is false at every point of a..b: each nudged start and
  // the observer lie clear of the plane on one side, and of the floor
  // (above) or the lid (below) too, so no sample of a sight line changes
  // side. False when unsure.
  bool Visible(const Point3& a, const Point3& b) const;
  // HiddenBySurface is true at every point of a..b: each nudged start lies
  // inside the box on one side of the drawn surface, clear of it, and every
  // sight line leaves the box through the same face, there (or at a
  // sample before there, the same for all) on the other side. False when
  // unsure.
  bool Hidden(const Point3& a, const Point3& b) const;
  // HiddenBySurface is false at every point of a..b: each nudged start
  // lies inside the box on one side of the drawn surface, clear of it, and
  // every sight line leaves the box through the same face, there still on
  // that side (it passes beside the surface). False when unsure.
  bool Beside(const Point3& a, const Point3& b) const;
  // Hidden and Beside in one: 1 hidden, 0 beside, -1 unsure.
  int HiddenOrBeside(const Point3& a, const Point3& b) const;
  // The nudged start's height above the plane, signed so that the
  // observer's side is positive: where along a segment it changes sign is
  // where hiding is likely to begin or end (a guess, never an answer).
  Real Lean(const Point3& p) const;
  // The height above the plane where the sight line from p leaves the box
  // (at the floor or the lid themselves, not widened), signed so that p's
  // side is positive: where along a segment it changes sign is where the
  // line's far end crosses the plane, so where hiding is likely to begin
  // or end for lines that leave the box before they reach the observer's
  // side (again a guess, never an answer).
  Real FarLean(const Point3& p) const;
  // Whether p lies near enough to the box for these tests to settle it
  // (always, for extended reals).
  bool Near(const Point3& p) const;

 private:
  struct V3 {
    F x = 0, y = 0, z = 0;
  };
  static V3 Of(const Point3& p) {
    return {static_cast<F>(p.x), static_cast<F>(p.y), static_cast<F>(p.z)};
  }
  // The range of the nudge's share of the way to the observer along a..b;
  // false when the nudge might reach half way.
  bool NudgeShares(const V3& a, const V3& b, F& low, F& high) const;
  F Height(const V3& p) const;  // above the plane
  // Hidden (when tryHidden) or else Beside: 1, 0, or -1 when unsure.
  int Settle(const Point3& a, const Point3& b, bool tryHidden) const;

  struct Face {
    int axis = 0, dir = 0;
    F at = 0;
  };
  F c0_ = 0, cx_ = 0, cy_ = 0;
  V3 observer_;
  F lowZ_ = 0, highZ_ = 0, nudge_ = 0;
  F box_[3][2] = {}, inner_[3][2] = {}, near_[3][2] = {};
  Face faces_[6];
  int faceCount_ = 0;
  F margin_ = 0, slack_ = 0, observerHeight_ = 0, shift_ = 0;
  int observerSide_ = 0;
  bool valid_ = false;
};

// The small tests, inline: the picture asks them for every sample it
// settles.

// About 1 / sqrt(x) for x > 0, to a few parts in ten thousand where x is a
// normal single-precision number, else exactly.
inline double ApproxInverseRoot(double x) {
#if defined(__SSE__)
  const float f = static_cast<float>(x);
  if (std::isnormal(f)) return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(f)));
#endif
  return 1 / std::sqrt(x);
}

template <class F>
inline F BasicPlaneSight<F>::Height(const V3& p) const {
  return p.z - (c0_ + cx_ * p.x + cy_ * p.y);
}

template <class F>
inline bool BasicPlaneSight<F>::Near(const Point3& p) const {
  if constexpr (std::is_same_v<F, Real>) {
    return true;
  } else {
    return p.x >= near_[0][0] && p.x <= near_[0][1] && p.y >= near_[1][0] && p.y <= near_[1][1] &&
           p.z >= near_[2][0] && p.z <= near_[2][1];
  }
}

template <class F>
inline Real BasicPlaneSight<F>::Lean(const Point3& p) const {
  const V3 q = Of(p);
  const F dx = observer_.x - q.x, dy = observer_.y - q.y, dz = observer_.z - q.z;
  const F d2 = dx * dx + dy * dy + dz * dz;
  F s = 0;
  if constexpr (std::is_same_v<F, double>) {
    // Only a guess: the nudge's share from the single-precision estimate
    // of 1 / distance (good to about 12 bits), where that is a normal
    // number; a root and a division cost many times more, a frame takes
    // hundreds of thousands of these.
    s = d2 > 0 ? nudge_ * ApproxInverseRoot(d2) : 0;
  } else {
    const F d = std::sqrt(d2);
    s = d > 0 ? nudge_ / d : 0;
  }
  const F h = Height(q);
  return observerSide_ * (h + s * (observerHeight_ - h));
}

template <class F>
inline Real BasicPlaneSight<F>::FarLean(const Point3& p) const {
  const V3 q = Of(p);
  const F qc[3] = {q.x, q.y, q.z}, oc[3] = {observer_.x, observer_.y, observer_.z};
  F t = 1;
  for (int f = 0; f < faceCount_; ++f) {
    const int c = faces_[f].axis;
    const F at = c != 2 ? faces_[f].at : faces_[f].dir > 0 ? highZ_ : lowZ_;
    const F share = (at - qc[c]) / (oc[c] - qc[c]);
    if (share < t) t = share;
  }
  const F h = Height(q);
  const F far = h + t * (observerHeight_ - h);
  return h < 0 ? -far : far;
}

extern template class BasicPlaneSight<Real>;
extern template class BasicPlaneSight<double>;
using PlaneSight = BasicPlaneSight<Real>;
using FastPlaneSight = BasicPlaneSight<double>;

// One-off forms of PlaneSight::Visible and PlaneSight::Hidden.
bool SegmentClearOfPlane(const View3& v, const SurfacePlane& plane, Point3 a, Point3 b);
bool SegmentHiddenByPlane(const View3& v, const SurfacePlane& plane, Point3 a, Point3 b);
