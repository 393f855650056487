#include "view3d/surface.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "core/mathconst.h"

namespace {

constexpr Real kHeightSlack = 1e-3L;  // of the box's height, beyond floor and lid

Point3 Lerp(Point3 a, Point3 b, Real t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// Cuts the parameter range [t0, t1] of p + t d to lo <= coordinate <= hi.
bool ClipAxis(Real p, Real d, Real lo, Real hi, Real& t0, Real& t1) {
  if (std::fabs(d) <= TinyTolerance) return lo <= p && p <= hi;
  Real a = (lo - p) / d, b = (hi - p) / d;
  if (a > b) std::swap(a, b);
  t0 = std::max(t0, a);
  t1 = std::min(t1, b);
  return t0 <= t1;
}

}  // namespace

bool DrawnSurface(const View3& v, const SurfaceFn& f, Real x, Real y, Real& z) {
  Real value;
  if (!f || !f(x, y, value) || std::isnan(value)) return false;
  z = std::max(v.BoxLow.z, std::min(v.BoxHigh.z, value));
  return true;
}

Real SurfacePolynomial(const Real* c, Real x, Real y) {
  const Real p0 = c[0] + x * (c[1] + x * (c[3] + x * (c[6] + x * c[10])));
  const Real p1 = c[2] + x * (c[4] + x * (c[7] + x * c[11]));
  const Real p2 = c[5] + x * (c[8] + x * c[12]);
  const Real p3 = c[9] + x * c[13];
  return p0 + y * (p1 + y * (p2 + y * (p3 + y * c[14])));
}

SurfacePlane PlaneOfPolynomial(const Real* c) {
  SurfacePlane plane;
  plane.Valid = std::all_of(c + 3, c + 15, [](Real t) { return t == 0; });
  plane.Exact = plane.Valid && std::none_of(c + 3, c + 15, [](Real t) { return std::signbit(t); });
  plane.C0 = c[0];
  plane.Cx = c[1];
  plane.Cy = c[2];
  return plane;
}

void SurfaceGrid::FaceCorners(int k, int out[4]) const {
  const int c = FaceCorner(k);
  out[0] = c;
  out[1] = c + 1;
  out[2] = c + GridRows + 1;
  out[3] = c + GridRows;
}

SurfaceGrid BuildSurfaceGrid(const View3& v, const SurfaceFn& f, int divisionsX, int divisionsY) {
  SurfaceGrid g;
  g.DivisionsX = std::clamp(divisionsX, kMinDivisions, kMaxDivisions);
  g.DivisionsY = std::clamp(divisionsY, kMinDivisions, kMaxDivisions);
  g.GridColumns = g.DivisionsX + 1;
  g.GridRows = g.DivisionsY + 1;
  const std::size_t n = static_cast<std::size_t>(g.GridColumns) * g.GridRows;
  g.Grid.resize(n);
  g.Valid.assign(n, 0);
  const Real dx = v.BoxSize.x / g.DivisionsX, dy = v.BoxSize.y / g.DivisionsY;
  for (int i = 0; i <= g.DivisionsX; ++i) {
    for (int j = 0; j <= g.DivisionsY; ++j) {
      const std::size_t at = static_cast<std::size_t>(i) * g.GridRows + j;
      const Real x = v.BoxLow.x + i * dx, y = v.BoxLow.y + j * dy;
      Real z = v.BoxLow.z;
      g.Valid[at] = DrawnSurface(v, f, x, y, z);
      g.Grid[at] = {x, y, z};
    }
  }
  return g;
}

std::vector<int> FaceOrder(const View3& v, const SurfaceGrid& g) {
  std::vector<int> faces;
  std::vector<Real> distance(static_cast<std::size_t>(g.FaceCount()));
  for (int k = 0; k < g.FaceCount(); ++k) {
    int c[4];
    g.FaceCorners(k, c);
    if (!g.Valid[c[0]] || !g.Valid[c[1]] || !g.Valid[c[2]] || !g.Valid[c[3]]) continue;
    const Point3 centre{(g.Grid[c[0]].x + g.Grid[c[1]].x + g.Grid[c[2]].x + g.Grid[c[3]].x) / 4,
                        (g.Grid[c[0]].y + g.Grid[c[1]].y + g.Grid[c[2]].y + g.Grid[c[3]].y) / 4,
                        (g.Grid[c[0]].z + g.Grid[c[1]].z + g.Grid[c[2]].z + g.Grid[c[3]].z) / 4};
    distance[k] = Distance3(centre, v.Observer);
    if (std::isnan(distance[k])) continue;
    faces.push_back(k);
  }
  std::stable_sort(faces.begin(), faces.end(),
                   [&](int a, int b) { return distance[a] > distance[b]; });
  return faces;
}

int SurfaceSide(const View3& v, const SurfaceFn& f, Point3 p) {
  Real z;
  if (!DrawnSurface(v, f, p.x, p.y, z)) return 0;
  if (std::fabs(p.z - z) < TinyTolerance) return 0;
  return p.z > z ? 1 : -1;
}

namespace {

// The sight line from p as the hidden test samples it: from e1 to e2. False
// when no part of it lies over the floor rectangle within the box's height.
bool SightSpan(const View3& v, Point3 p, Point3& e1, Point3& e2) {
  Point3 start = p;
  Point3 nudge{v.Observer.x - p.x, v.Observer.y - p.y, v.Observer.z - p.z};
  if (ScaleToLength3(nudge, v.HideNudge)) start = {p.x + nudge.x, p.y + nudge.y, p.z + nudge.z};
  // The part of the sight line above the box's floor rectangle.
  const Point3 d{v.Observer.x - start.x, v.Observer.y - start.y, v.Observer.z - start.z};
  Real t0 = 0, t1 = 1;
  if (!ClipAxis(start.x, d.x, v.BoxLow.x, v.BoxHigh.x, t0, t1)) return false;
  if (!ClipAxis(start.y, d.y, v.BoxLow.y, v.BoxHigh.y, t0, t1)) return false;
  e1 = Lerp(start, v.Observer, t0);
  e2 = Lerp(start, v.Observer, t1);
  // ... and within the box's height.
  const Real slack = kHeightSlack * v.BoxSize.z;
  const Real lo = v.BoxLow.z - slack, hi = v.BoxHigh.z + slack;
  if ((e1.z < lo && e2.z < lo) || (e1.z > hi && e2.z > hi)) return false;
  const Real dz = e2.z - e1.z;
  if (std::fabs(dz) >= TinyTolerance) {
    const Point3 a = e1, b = e2;
    auto onPlane = [&](Real z) { return Lerp(a, b, (z - a.z) / dz); };
    if (a.z < lo) e1 = onPlane(lo);
    if (a.z > hi) e1 = onPlane(hi);
    if (b.z < lo) e2 = onPlane(lo);
    if (b.z > hi) e2 = onPlane(hi);
  }
  return true;
}

// Sample k of the span, exactly as the scan computes it.
Point3 SpanSample(Point3 e1, Point3 e2, int k) {
  const Real inv = static_cast<Real>(1) / kHideSamples;
  return k == kHideSamples ? e2 : Lerp(e1, e2, k * inv);
}

// A height this far from the plane keeps its side whatever rounding of the
// sample points and of the surface's terms does (far above both).
Real PlaneMargin(const View3& v, const SurfacePlane& plane) {
  const auto mag = [](Real lo, Real hi) { return std::max(std::fabs(lo), std::fabs(hi)); };
  const Real mx = mag(v.BoxLow.x, v.BoxHigh.x), my = mag(v.BoxLow.y, v.BoxHigh.y);
  const Real mz = mag(v.BoxLow.z, v.BoxHigh.z) + v.BoxSize.z;
  return 1e-9L *
         (std::fabs(plane.C0) + std::fabs(plane.Cx) * mx + std::fabs(plane.Cy) * my + mx + my + mz);
}

}  // namespace

namespace {

// Sides are told apart only beyond TinyTolerance (SurfaceSide): a margin
// must clear that as well as the rounding.
constexpr Real kLeastMargin = 16 * TinyTolerance;
// The nudge's share is widened by this much for the rounding of distances.
constexpr Real kShareSlack = 1e-12L;
// Doubles stand in for extended reals only while every number of the view
// lies within these magnitudes (so no square overflows or loses its
// precision), the observer within kFarObserver box magnitudes (its
// rounding stays a hundredth of the margin), and a tested point within
// kNearBox box sizes of the box.
constexpr Real kDoubleRange = 1e100L;
constexpr Real kFarObserver = 1e5L;
constexpr Real kNearBox = 2;

// The least and greatest of (1 - s) A + s L over A in [a0, a1] (a's range
// over the segment) and s in [s0, s1] (the nudge's share), L the value at
// the observer: the form is linear in each, so the corners bound it.
template <class F>
void NudgedRange(F a0, F a1, F l, F s0, F s1, F& low, F& high) {
  if (a1 < a0) std::swap(a0, a1);
  const F c0 = a0 + s0 * (l - a0), c1 = a0 + s1 * (l - a0), c2 = a1 + s0 * (l - a1),
          c3 = a1 + s1 * (l - a1);
  low = std::min(std::min(c0, c1), std::min(c2, c3));
  high = std::max(std::max(c0, c1), std::max(c2, c3));
}

template <class F>
bool FiniteAll(std::initializer_list<F> values) {
  for (const F x : values)
    if (!std::isfinite(x)) return false;
  return true;
}

}  // namespace

template <class F>
BasicPlaneSight<F>::BasicPlaneSight(const View3& v, const SurfacePlane& plane) {
  if (!plane.Valid) return;
  const Real marginL = std::max(PlaneMargin(v, plane), kLeastMargin);
  if constexpr (!std::is_same_v<F, Real>) {
    // Every magnitude the tests meet, in extended reals, before any is
    // rounded to F.
    Real m = 0;
    for (const Real c : {v.BoxLow.x, v.BoxLow.y, v.BoxLow.z, v.BoxHigh.x, v.BoxHigh.y, v.BoxHigh.z})
      m = std::max(m, std::fabs(c));
    Real o = 0;
    for (const Real c : {v.Observer.x, v.Observer.y, v.Observer.z}) o = std::max(o, std::fabs(c));
    const Real terms[] = {plane.C0, plane.Cx * m, plane.Cy * m, v.HideNudge, marginL, o};
    bool ok = m >= 1 / kDoubleRange && m <= kDoubleRange && o <= kFarObserver * m;
    for (const Real t : terms) ok = ok && std::fabs(t) <= kDoubleRange;
    if (!ok) return;
  }
  c0_ = static_cast<F>(plane.C0);
  cx_ = static_cast<F>(plane.Cx);
  cy_ = static_cast<F>(plane.Cy);
  observer_ = Of(v.Observer);
  lowZ_ = static_cast<F>(v.BoxLow.z);
  highZ_ = static_cast<F>(v.BoxHigh.z);
  nudge_ = static_cast<F>(v.HideNudge);
  margin_ = static_cast<F>(marginL);
  slack_ = static_cast<F>(kHeightSlack * v.BoxSize.z);
  observerHeight_ = Height(observer_);
  observerSide_ = observerHeight_ > 0 ? 1 : -1;
  // The most a nudge can move a height above the plane.
  shift_ = nudge_ * std::sqrt(1 + cx_ * cx_ + cy_ * cy_);
  // The box as the hidden test cuts sight lines (widened in height), and
  // inside it by a nudge and the margin.
  const Real low[3] = {v.BoxLow.x, v.BoxLow.y, v.BoxLow.z - kHeightSlack * v.BoxSize.z};
  const Real high[3] = {v.BoxHigh.x, v.BoxHigh.y, v.BoxHigh.z + kHeightSlack * v.BoxSize.z};
  const Real size[3] = {v.BoxSize.x, v.BoxSize.y, v.BoxSize.z};
  const F obs[3] = {observer_.x, observer_.y, observer_.z};
  const F pad = nudge_ + margin_;
  for (int c = 0; c < 3; ++c) {
    box_[c][0] = static_cast<F>(low[c]);
    box_[c][1] = static_cast<F>(high[c]);
    inner_[c][0] = box_[c][0] + pad;
    inner_[c][1] = box_[c][1] - pad;
    near_[c][0] = static_cast<F>(low[c] - kNearBox * size[c]);
    near_[c][1] = static_cast<F>(high[c] + kNearBox * size[c]);
  }
  // The faces the observer lies beyond: sight lines leave the box there.
  faceCount_ = 0;
  for (const int c : {2, 0, 1})
    for (const int dir : {-1, 1}) {
      const F face = box_[c][dir > 0 ? 1 : 0];
      if (dir * (obs[c] - face) > margin_) faces_[faceCount_++] = {c, dir, face};
    }
  valid_ = FiniteAll<F>({margin_, observerHeight_, shift_, nudge_, observer_.x, observer_.y,
                         observer_.z, c0_, cx_, cy_, slack_}) &&
           nudge_ >= 0;
  for (int c = 0; c < 3; ++c)
    valid_ = valid_ && FiniteAll<F>({box_[c][0], box_[c][1], near_[c][0], near_[c][1]});
}

template <class F>
bool BasicPlaneSight<F>::NudgeShares(const V3& a, const V3& b, F& low, F& high) const {
  const V3& o = observer_;
  const V3 ab{b.x - a.x, b.y - a.y, b.z - a.z}, ao{o.x - a.x, o.y - a.y, o.z - a.z};
  const F len2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
  const F ao2 = ao.x * ao.x + ao.y * ao.y + ao.z * ao.z;
  F nearest2, farthest2;
  if (len2 > 0) {
    const F along = ao.x * ab.x + ao.y * ab.y + ao.z * ab.z;
    const F t = std::clamp(along / len2, F{0}, F{1});
    // The distance to the observer is convex along the segment: greatest
    // at an end, least at the nearest point.
    const V3 n{o.x - (a.x + t * ab.x), o.y - (a.y + t * ab.y), o.z - (a.z + t * ab.z)};
    nearest2 = n.x * n.x + n.y * n.y + n.z * n.z;
    const V3 bo{o.x - b.x, o.y - b.y, o.z - b.z};
    farthest2 = std::max(ao2, bo.x * bo.x + bo.y * bo.y + bo.z * bo.z);
  } else {
    nearest2 = farthest2 = ao2;
  }
  // Compared and divided as squares: one root each.
  const F hn = nudge_;
  if (!(4 * hn * hn < nearest2) || !std::isfinite(farthest2)) return false;
  low = hn / std::sqrt(farthest2) * (1 - static_cast<F>(kShareSlack));
  high = hn / std::sqrt(nearest2) * (1 + static_cast<F>(kShareSlack));
  return true;
}

template <class F>
bool BasicPlaneSight<F>::Visible(const Point3& pa, const Point3& pb) const {
  if (!valid_ || !Near(pa) || !Near(pb)) return false;
  const V3 a = Of(pa), b = Of(pb);
  const int side = observerSide_;
  const F m = margin_;
  // The sight lines run from the nudged starts to the observer, so their
  // heights above the plane, and above the floor or below the lid, lie
  // between those of their ends.
  const F bound = side > 0 ? lowZ_ : highZ_;
  if (!(side * observerHeight_ >= m && side * (observer_.z - bound) >= m)) return false;
  // A cheap look first: ends beyond the nudge's reach on the other side
  // stay there.
  const F ha = side * Height(a), hb = side * Height(b);
  if (!(std::min(ha, hb) >= -2 * shift_)) return false;
  F s0, s1, low, high;
  if (!NudgeShares(a, b, s0, s1)) return false;
  NudgedRange<F>(ha, hb, side * observerHeight_, s0, s1, low, high);
  if (!(low >= m)) return false;
  NudgedRange<F>(side * (a.z - bound), side * (b.z - bound), side * (observer_.z - bound), s0, s1,
                 low, high);
  return low >= m;
}

template <class F>
bool BasicPlaneSight<F>::Hidden(const Point3& a, const Point3& b) const {
  return Settle(a, b, true) == 1;
}

template <class F>
bool BasicPlaneSight<F>::Beside(const Point3& a, const Point3& b) const {
  return Settle(a, b, false) == 0;
}

template <class F>
int BasicPlaneSight<F>::HiddenOrBeside(const Point3& a, const Point3& b) const {
  return Settle(a, b, true);
}

template <class F>
int BasicPlaneSight<F>::Settle(const Point3& pa, const Point3& pb, bool tryHidden) const {
  if (!valid_ || !Near(pa) || !Near(pb)) return -1;
  const V3 a = Of(pa), b = Of(pb);
  const F m = margin_;
  const V3& o = observer_;
  const auto plane3 = [&](const V3& w) { return c0_ + cx_ * w.x + cy_ * w.y; };
  // 1: the segment lies below the drawn surface, -1: above it.
  const F pla = plane3(a), plb = plane3(b);
  int side = pla > a.z ? 1 : -1;
  // A cheap look first: an end on the other side of the plane cannot be
  // settled.
  if (!(side * (plb - b.z) > 0)) return -1;
  F s0, s1;
  if (!NudgeShares(a, b, s0, s1)) return -1;
  F lo, hi;
  // The nudged starts inside the box (in height as widened), so the sight
  // lines start there ... (a nudge moves a coordinate by its length at
  // most, which mostly settles it at once)
  const F ac[3] = {a.x, a.y, a.z}, bc[3] = {b.x, b.y, b.z}, oc[3] = {o.x, o.y, o.z};
  for (int c = 0; c < 3; ++c) {
    if (ac[c] >= inner_[c][0] && ac[c] <= inner_[c][1] && bc[c] >= inner_[c][0] &&
        bc[c] <= inner_[c][1])
      continue;
    NudgedRange<F>(ac[c], bc[c], oc[c], s0, s1, lo, hi);
    if (!(lo >= box_[c][0] + m && hi <= box_[c][1] - m)) return -1;
  }
  // ... clear of the plane on one side, and of the lid (below) or the
  // floor (above): their side is `side`. That is the segment's side, or,
  // within a nudge of the plane, the other one: every start crossed it.
  NudgedRange<F>(side * (pla - a.z), side * (plb - b.z), -side * observerHeight_, s0, s1, lo, hi);
  if (!(lo >= m)) {
    if (!(hi <= -m)) return -1;
    side = -side;
    const F deepest = -lo;
    lo = -hi;
    hi = deepest;
  }
  // How deep below (or high above) the plane a nudged start lies, at most.
  const F startDepth = hi;
  const F hn = nudge_;
  const F lid = side > 0 ? highZ_ : lowZ_;
  if (!(side * (lid - a.z) >= hn + m && side * (lid - b.z) >= hn + m)) {
    NudgedRange<F>(side * (lid - a.z), side * (lid - b.z), side * (lid - o.z), s0, s1, lo, hi);
    if (!(lo >= m)) return -1;
  }
  // Each sight line leaves the box (widened in height as the test widens
  // it) through one face, where the test takes its far end: all of them
  // through the same face. A nudged start lies on the line from its point
  // to the observer, so the line's crossing of that face is its far end;
  // where the lines from a..b cross a face moves along a line, so the ends
  // bound it. The faces are those the observer lies beyond, the lid or the
  // floor first; only one can hold every far end.
  //
  // Hidden: across the lid (seen from below) or the floor (from above) the
  // drawn surface, limited to the box, is always on the other side, so the
  // far end is; elsewhere the far end, or a sample before it, lies on
  // the other side of the plane and beyond the floor (from below) or short
  // of the lid (from above). Beside (not hidden): the far end is still on
  // the starts' side of the plane and of the lid or floor; the heights
  // above both are linear along the line, so no sample between changes
  // side. Beyond the floor (from below) or the lid (from above) the far end
  // never changes side.
  const F floorOrLid = side > 0 ? lowZ_ : highZ_;
  for (int f = 0; f < faceCount_; ++f) {
    const int c = faces_[f].axis, dir = faces_[f].dir;
    const F face = faces_[f].at;
    const bool across = c == 2 && dir == side;
    if (across && !(tryHidden && slack_ >= 2 * m)) continue;
    // Per end, at its far end: how far it still lies on the starts' side
    // of the plane, short of the floor or lid it must pass to be hidden,
    // and short of the lid or floor it must not pass to stay beside.
    F depth[2] = {}, toPass[2] = {}, toKeep[2] = {};
    bool all = true;
    for (int e = 0; e < 2 && all; ++e) {
      const V3& w = e ? b : a;
      const F wc[3] = {w.x, w.y, w.z};
      const F t = (face - wc[c]) / (oc[c] - wc[c]);
      F hit[3];
      for (int k = 0; k < 3; ++k) hit[k] = k == c ? face : wc[k] + t * (oc[k] - wc[k]);
      for (int k = 0; k < 3; ++k)
        if (k != c && !(hit[k] >= box_[k][0] + m && hit[k] <= box_[k][1] - m)) all = false;
      if (!all || across) continue;
      // The crossing itself, as computed, for the side there.
      hit[c] = wc[c] + t * (oc[c] - wc[c]);
      const F hz = hit[2], hp = c0_ + cx_ * hit[0] + cy_ * hit[1];
      depth[e] = side * (hp - hz);
      toPass[e] = side * (floorOrLid - hz);
      toKeep[e] = side * (lid - hz);
    }
    if (!all) continue;
    if (across) return 1;
    if (tryHidden) {
      if (std::max(depth[0], depth[1]) <= -m && std::max(toPass[0], toPass[1]) <= -m) return 1;
      // Short of the far end: sample k lies k / 24 of the way from the
      // nudged start to the far end, where each measure is at most the
      // same share between its greatest at the starts and at the far ends.
      const F endDepth = std::max(depth[0], depth[1]);
      if (endDepth < -m) {
        NudgedRange<F>(side * (floorOrLid - a.z), side * (floorOrLid - b.z),
                       side * (floorOrLid - o.z), s0, s1, lo, hi);
        const F startToPass = hi, endToPass = std::max(toPass[0], toPass[1]);
        const F u = (startDepth + m) / (startDepth - endDepth);
        if (std::isfinite(u) && u >= 0 && u <= 1) {
          const int first = std::max(1, static_cast<int>(std::ceil(u * kHideSamples)));
          for (int k = first; k <= std::min(first + 1, kHideSamples); ++k) {
            const F share = static_cast<F>(k) / kHideSamples;
            if (startDepth + share * (endDepth - startDepth) <= -m &&
                startToPass + share * (endToPass - startToPass) <= -m)
              return 1;
          }
        }
      }
    }
    if (std::min(depth[0], depth[1]) >= m && std::min(toKeep[0], toKeep[1]) >= m) return 0;
  }
  return -1;
}

template class BasicPlaneSight<Real>;
template class BasicPlaneSight<double>;

bool SegmentClearOfPlane(const View3& v, const SurfacePlane& plane, Point3 a, Point3 b) {
  return PlaneSight(v, plane).Visible(a, b);
}

bool SegmentHiddenByPlane(const View3& v, const SurfacePlane& plane, Point3 a, Point3 b) {
  return PlaneSight(v, plane).Hidden(a, b);
}

bool HiddenBySurfaceScan(const View3& v, const SurfaceFn& f, Point3 p) {
  Point3 e1, e2;
  if (!SightSpan(v, p, e1, e2)) return false;
  const int s0 = SurfaceSide(v, f, e1);
  if (s0 == 0) return false;
  for (int k = 1; k <= kHideSamples; ++k)
    if (SurfaceSide(v, f, SpanSample(e1, e2, k)) * s0 < 0) return true;
  return false;
}

bool HiddenBySurface(const View3& v, const SurfaceFn& f, Point3 p, const SurfacePlane* plane) {
  Point3 e1, e2;
  if (!SightSpan(v, p, e1, e2)) return false;
  // Each sample's height above the drawn surface, and its side as
  // SurfaceSide gives it.
  const auto height = [&](Point3 q, Real& above) {
    Real z;
    if (!DrawnSurface(v, f, q.x, q.y, z)) return false;
    above = q.z - z;
    return true;
  };
  const auto side = [](bool valid, Real above) {
    if (!valid || std::fabs(above) < TinyTolerance) return 0;
    return above > 0 ? 1 : -1;
  };
  Real h1 = 0, h2 = 0;
  const bool v1 = height(e1, h1);
  const int s0 = side(v1, h1);
  if (s0 == 0) return false;
  const bool v2 = height(e2, h2);
  if (side(v2, h2) * s0 < 0) return true;
  if (plane && plane->Valid && v2) {
    // Along the span the plane is linear in the sample number, and so is
    // the height; the drawn surface bends only where the plane meets the
    // floor or the lid. Between bends a sample's height above the drawn
    // surface is linear too, so its extremes lie at the ends of each run:
    // the samples next to each bend (one more either side, against
    // rounding of where the bend falls) settle it.
    const Real a = plane->C0 + plane->Cx * e1.x + plane->Cy * e1.y;
    const Real b = plane->C0 + plane->Cx * e2.x + plane->Cy * e2.y;
    const Real margin = PlaneMargin(v, *plane);
    bool sure =
        std::fabs(h1) >= margin && std::fabs(h2) >= margin && std::isfinite(a) && std::isfinite(b);
    for (const Real bend : {v.BoxLow.z, v.BoxHigh.z}) {
      if (!sure || b == a) break;
      const Real at = (bend - a) / (b - a) * kHideSamples;
      if (!(at > -2 && at < kHideSamples + 2)) continue;
      const int k0 = static_cast<int>(std::floor(at));
      for (int k = std::max(k0 - 1, 1); k <= std::min(k0 + 2, kHideSamples - 1); ++k) {
        Real h = 0;
        const bool valid = height(SpanSample(e1, e2, k), h);
        if (side(valid, h) * s0 < 0) return true;
        if (!valid || std::fabs(h) < margin) sure = false;
      }
    }
    if (sure) return false;
  }
  for (int k = 1; k < kHideSamples; ++k)
    if (SurfaceSide(v, f, SpanSample(e1, e2, k)) * s0 < 0) return true;
  return false;
}
