/*
 * Gathers points from table rows, fits a padded box around them, and keeps an observer looking at
 * the box centre, whose position the view commands change. The functions share one View3.
 * ComputeBoundingBox sets Target and AxisScale, Normalise uses these to bring the observer into
 * box units, and UpdateViewVector derives the projection terms from the result. Projection reads
 * ObserverNorm and not Observer, so a change to Observer, Target or AxisScale has to be followed
 * by UpdateObserver before anything is projected. LayoutLegend and then LayoutView turn the
 * projected box into a world window, while ChooseLabelCorners picks the box corners for the
 * labels.
 */
#include "view3d/view.h"

#include <algorithm>
#include <cmath>

#include "core/mathconst.h"
#include "core/numbers.h"

namespace {

constexpr Real kFlatAxis = SmallTolerance;  // an axis thinner than this is padded
constexpr Real kFlatPad = 0.25L;
constexpr Real kMovedBy = 0.01L;
constexpr Real kTooFarRatio = 10000;
// In normalised units, where the box ends at 0.5: an observer counts as close within two box sizes
// of the centre.
constexpr Real kTooCloseNorm = 2;
constexpr Real kStepIn = 0.8L;
constexpr Real kStepOut = 1.25L;
constexpr Real kFarOutRatio = 1000;
constexpr Real kTiltShare = 0.025L;
// 1.25^1000 exceeds 10^96: an observer that so many steps do not bring
// into range is not one steps can help.
constexpr int kMaxRangeSteps = 1000;

bool Finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

Point3 Add(Point3 a, Point3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Point3 Sub(Point3 a, Point3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Leaves ObserverNorm and the view vector stale; the callers here run UpdateObserver afterwards.
void ResetObserver(View3& v) {
  v.Observer = Add(v.Target, {2 * v.BoxSize.x, 1.5L * v.BoxSize.y, 1.3L * v.BoxSize.z});
}

}  // namespace

// BoxSize and Target are still zero and AxisScale is 1 here, so the observer (4, 5, 4) normalises
// to itself and the view is valid before any box has been computed.
View3::View3() : TurnStep(Pi / 30) {
  UpdateObserver(*this);
}

bool InPlot(const PlotColumns& plot, Real restrictionValue) {
  if (plot.restriction < 0) return true;
  return plot.lower < restrictionValue && restrictionValue < plot.upper;
}

PointList CollectPoints(int rowCount, std::span<const PlotColumns> plots, int activePlot,
                        const CellReader& cell) {
  PointList out;
  // A negative count would become a huge size in the cast below.
  rowCount = std::max(rowCount, 0);
  out.RowPoint.assign(static_cast<std::size_t>(rowCount), -1);
  for (int r = 0; r < rowCount; ++r) {
    for (std::size_t j = 0; j < plots.size(); ++j) {
      const PlotColumns& p = plots[j];
      // The restriction cell is read only if the plot has such a column; otherwise InPlot ignores
      // the 0 passed in its place.
      if (!InPlot(p, p.restriction >= 0 ? cell(r, p.restriction) : 0)) continue;
      // Taken before the push_back, so the size is the index the new point is about to get. An
      // activePlot that matches no plot leaves the whole of RowPoint at -1.
      if (static_cast<int>(j) == activePlot)
        out.RowPoint[static_cast<std::size_t>(r)] = static_cast<int>(out.Points.size());
      out.Points.push_back({cell(r, p.x), cell(r, p.y), cell(r, p.z)});
      out.PointPlot.push_back(static_cast<int>(j));
    }
  }
  return out;
}

bool ComputeBoundingBox(View3& v, std::span<const Point3> points) {
  const Point3 oldLow = v.BoxLow, oldHigh = v.BoxHigh;
  // Low starts above high, so that the first finite point can replace both.
  Point3 lo{Exp42, Exp42, Exp42}, hi{-Exp42, -Exp42, -Exp42};
  bool any = false;
  for (const Point3& p : points) {
    if (!Finite(p)) continue;  // cannot be placed, so it is not drawn either
    UpdateBounds3(lo, p, hi);
    any = true;
  }
  Point3 size = Sub(hi, lo);
  // Without a point (or with extents beyond the reals) the box stays as it
  // was: the window shows an empty box rather than one of +-e^42.
  v.Empty = !any || !Finite(size);
  if (!v.Empty) {
    Real* l[3] = {&lo.x, &lo.y, &lo.z};
    Real* h[3] = {&hi.x, &hi.y, &hi.z};
    const Real s[3] = {size.x, size.y, size.z};
    for (int a = 0; a < 3; ++a) {
      // Keeps the divisions for AxisScale away from a zero size. Points that all have x = 3 give
      // 2.75 to 3.25 here, and 2.725 to 3.275 after a margin of 0.1.
      if (s[a] < kFlatAxis) {
        *l[a] -= kFlatPad;
        *h[a] += kFlatPad;
      }
    }
    v.Target = Midpoint3(lo, hi);
    // The margin applies to each half, so the centre stays put: 0 to 10 with a margin of 0.1
    // becomes -0.5 to 10.5.
    const Real grow = 1 + v.BoxMargin;
    const Point3 half = Sub(hi, v.Target);
    const Point3 wide{half.x * grow, half.y * grow, half.z * grow};
    v.BoxHigh = Add(v.Target, wide);
    v.BoxLow = Sub(v.Target, wide);
  } else {
    // Needed on a first call without points, when Target is still the origin but the default box
    // is centred elsewhere.
    v.Target = Midpoint3(v.BoxLow, v.BoxHigh);
  }
  // An absolute distance in data units, not a share of the box size.
  const bool moved =
      Distance3(v.BoxLow, oldLow) > kMovedBy || Distance3(v.BoxHigh, oldHigh) > kMovedBy;
  v.BoxSize = Sub(v.BoxHigh, v.BoxLow);
  v.AxisScale = {1 / v.BoxSize.x, 1 / v.BoxSize.y, 1 / v.BoxSize.z};
  // Has to come after Target and AxisScale are set, because the closeness test normalises with
  // both.
  if (!Finite(v.Observer) || ObserverTooFar(v, v.Observer) || ObserverTooClose(v, v.Observer))
    ResetObserver(v);
  UpdateObserver(v);
  v.HideNudge = 0.001L * (v.BoxSize.x + v.BoxSize.y);
  return moved;
}

Point3 Normalise(const View3& v, Point3 p) {
  return {(p.x - v.Target.x) * v.AxisScale.x, (p.y - v.Target.y) * v.AxisScale.y,
          (p.z - v.Target.z) * v.AxisScale.z};
}

Point3 Denormalise(const View3& v, Point3 q) {
  return {q.x / v.AxisScale.x + v.Target.x, q.y / v.AxisScale.y + v.Target.y,
          q.z / v.AxisScale.z + v.Target.z};
}

void UpdateObserver(View3& v) {
  v.ObserverNorm = Normalise(v, v.Observer);
  UpdateViewVector(v);
}

// The target normalises to the origin, so the observer's normalised position is itself the vector
// from target to observer. In the plane through the target the projector divides by a depth of l *
// l, while its sideways product carries a factor h and its upward product h * l; the two view
// factors cancel these, so lengths there are kept. For (3, 0, 4), h is 3 and l is 5, giving 25/3
// and 5/3.
void UpdateViewVector(View3& v) {
  v.ViewVector = v.ObserverNorm;
  const Point3& w = v.ViewVector;
  const Real h = std::hypot(w.x, w.y);
  const Real l = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
  // Compared with l, so the test is the same at any distance. An observer at the target gives 0 >
  // 0, which is false, and the divisions by h are skipped.
  v.ViewValid = std::isfinite(l) && h > TinyTolerance * l;
  if (v.ViewValid) {
    v.ViewFactorH = l * l / h;
    v.ViewFactorV = l / h;
  } else {
    v.ViewFactorH = v.ViewFactorV = 0;
  }
}

Real FrontDepth(const View3& v, Point3 p) {
  return ViewProjector(v).FrontDepth(p);
}

bool ProjectToViewPlane(const View3& v, Point3 p, Point2& out) {
  return ViewProjector(v).ToViewPlane(p, out);
}

void ApplyViewScale(const View3& v, Point2& q) {
  q.x *= v.ViewScale;
  q.y *= v.ViewScale;
}

bool ProjectPoint(const View3& v, Point3 p, Point2& out) {
  return ViewProjector(v).Project(p, out);
}

// Measured in data units against the box diagonal, unlike ObserverTooClose, which works in
// normalised units.
bool ObserverTooFar(const View3& v, Point3 p) {
  return TaxiDistance3(p, v.Target) > kTooFarRatio * TaxiDistance3(v.BoxLow, v.BoxHigh);
}

// Height is not looked at: an observer far above the box is still too close while both x and y are
// below the limit. One of them reaching it is enough to pass.
bool ObserverTooClose(const View3& v, Point3 p) {
  const Point3 q = Normalise(v, p);
  return std::fabs(q.x) < kTooCloseNorm && std::fabs(q.y) < kTooCloseNorm;
}

// Moves along the line through the target, so the direction of view is kept. ObserverNorm is not
// refreshed; KeepObserverInRange does that for the step commands.
void ScaleObserver(View3& v, Real k) {
  const Point3 d = Sub(v.Observer, v.Target);
  v.Observer = Add(v.Target, {k * d.x, k * d.y, k * d.z});
}

void KeepObserverInRange(View3& v) {
  if (Finite(v.Observer)) {
    for (int i = 0; i < kMaxRangeSteps && ObserverTooFar(v, v.Observer); ++i)
      ScaleObserver(v, kStepIn);
    for (int i = 0; i < kMaxRangeSteps && ObserverTooClose(v, v.Observer); ++i)
      ScaleObserver(v, kStepOut);
  }
  // On the vertical through the target (or at it) scaling never leaves the
  // too-close zone.
  if (!Finite(v.Observer) || ObserverTooFar(v, v.Observer) || ObserverTooClose(v, v.Observer))
    ResetObserver(v);
  UpdateObserver(v);
}

// Applies the same test as UpdateViewVector, so a point accepted here gives a valid view once
// SetObserver stores it, provided the box has not changed in between.
MsgCode CheckObserver(const View3& v, Point3 p) {
  if (!Finite(p)) return msg::OutOfBounds;
  const Point3 q = Normalise(v, p);
  const Real h = std::hypot(q.x, q.y);
  const Real l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (!std::isfinite(l) || !(h > TinyTolerance * l)) return msg::OutOfBounds;
  return msg::Ok;
}

void SetObserver(View3& v, Point3 p) {
  v.Observer = p;
  UpdateObserver(v);
}

void ObserverIn(View3& v) {
  ScaleObserver(v, kStepIn);
  KeepObserverInRange(v);
}

void ObserverOut(View3& v) {
  ScaleObserver(v, kStepOut);
  KeepObserverInRange(v);
}

void ObserverFarOut(View3& v) {
  Point3 d = Sub(v.Observer, v.Target);
  if (ScaleToLength3(d, kFarOutRatio * TaxiDistance3(v.BoxLow, v.BoxHigh)))
    v.Observer = Add(v.Target, d);
  UpdateObserver(v);
}

// The rotation is done in normalised units, so in data units the path is an ellipse when the box's
// x and y sizes differ. Height and horizontal distance stay the same. A direction of 0 counts as
// forward.
void Turn(View3& v, int direction) {
  const Real a = direction >= 0 ? v.TurnStep : -v.TurnStep;
  const Real c = std::cos(a), s = std::sin(a);
  Point3 n = v.ObserverNorm;
  // Both results are worked out from the old x and y before either is overwritten.
  const Real x = n.x * c - n.y * s;
  const Real y = n.x * s + n.y * c;
  n.x = x;
  n.y = y;
  v.Observer = Denormalise(v, n);
  UpdateObserver(v);
}

// Only z changes; the horizontal distance h is kept, so the observer gets farther from the target
// as the view steepens. Moving away from the horizon covers 1/40 of the angle left to the
// vertical: from 45 degrees up, the next step gives 46.125. Moving back towards the horizon, or
// starting on it, takes a fixed 2.25 degrees.
void Tilt(View3& v, bool up) {
  Point3 n = v.ObserverNorm;
  const Real h = std::hypot(n.x, n.y);
  if (!(h >= TinyTolerance)) return;
  const Real e = std::atan(n.z / h);
  const Real half = Pi / 2;
  Real e2;
  if (up)
    e2 = e > 0 ? e + (half - e) * kTiltShare : e + half * kTiltShare;
  else
    e2 = e < 0 ? e - (half + e) * kTiltShare : e - half * kTiltShare;
  // At the last representable step short of the vertical the observer stays
  // where it is (rather than falling back to the horizon).
  const Real cosine = std::cos(e2);
  if (!(std::fabs(cosine) >= TinyTolerance)) return;
  n.z = h * (std::sin(e2) / cosine);
  v.Observer = Denormalise(v, n);
  UpdateObserver(v);
}

Real Zoom(View3& v, bool in, Real factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return 1;
  const Real old = v.ViewScale;
  Real s = in ? old * factor : old / factor;
  // Written as a negation so that an overflow to infinity or a NaN also ends at 1. Zooming in by
  // 1.25 from 0.9 stops at 1, and the ratio returned is about 1.11 rather than 1.25.
  if (!(s <= 1)) s = 1;
  if (!(s > 0)) return 1;  // scaled to nothing: keep the picture
  v.ViewScale = s;
  return s / old;
}

// The angle is not reduced or limited, and a negative one reverses the sense of Turn. 6 degrees
// gives the default pi/30.
MsgCode SetTurnStepDegrees(View3& v, Real degrees) {
  if (!std::isfinite(degrees)) return msg::CannotUnderstand;
  v.TurnStep = degrees * Pi / 180;
  return msg::Ok;
}

Real TurnStepDegrees(const View3& v) {
  return v.TurnStep * 180 / Pi;
}

LegendLayout LayoutLegend(int widestHeading, int heightOfM, int marker, int drawWidth,
                          int drawHeight) {
  LegendLayout g;
  g.LegendWidth = std::max(widestHeading, 8) + 5 * marker;
  g.LineHeight = heightOfM + 2 * (heightOfM / 4);
  g.LegendMargin = g.LineHeight / 4;
  g.LeftArea = g.LegendMargin + g.LegendWidth + 4 * marker;
  // A window smaller than its legend still gets a data area to divide by.
  g.DataWidth = std::max(drawWidth - g.LeftArea - g.LegendMargin, 1);
  g.DataHeight = std::max(drawHeight - 2 * g.LegendMargin, 1);
  return g;
}

ViewLayout LayoutView(const View3& v, const LegendLayout& legend, Real unitsPerPixelX,
                      Real unitsPerPixelY) {
  ViewLayout out;
  WorldRect& e = out.Extremes;
  bool any = false;
  // The bits of k choose low or high for x, y and z, which visits the eight corners.
  for (int k = 0; k < 8; ++k) {
    const Point3 c{(k & 1) ? v.BoxHigh.x : v.BoxLow.x, (k & 2) ? v.BoxHigh.y : v.BoxLow.y,
                   (k & 4) ? v.BoxHigh.z : v.BoxLow.z};
    Point2 q;
    if (!ProjectToViewPlane(v, c, q)) continue;  // corners behind the observer
    if (!any) {
      e = {q.x, q.x, q.y, q.y};
      any = true;
    } else {
      e.xmin = std::min(e.xmin, q.x);
      e.xmax = std::max(e.xmax, q.x);
      e.ymin = std::min(e.ymin, q.y);
      e.ymax = std::max(e.ymax, q.y);
    }
  }
  if (!any) e = {-1, 1, -1, 1};
  // These serve as half sizes, so the data box is 1.6 times the projected extent and leaves room
  // around it. For an extent of 1 x 1 and a data area twice as wide as high, h = 0.8 exceeds 0.4,
  // so the half sizes become 1.6 and 0.8.
  const Real w = 0.8L * (e.xmax - e.xmin), h = 0.8L * (e.ymax - e.ymin);
  const Real ratio = static_cast<Real>(legend.DataHeight) / legend.DataWidth;
  // The larger of the two fits, so the whole box shows in any window shape.
  Real halfW, halfH;
  if (h > w * ratio) {
    halfH = h;
    halfW = h / ratio;
  } else {
    halfW = w;
    halfH = w * ratio;
  }
  // A single projecting corner, for instance, has no extent, and a data box without size could not
  // be mapped to the window.
  if (!(halfW > 0) || !(halfH > 0)) halfW = halfH = 1;
  const Point2 c = Midpoint2({e.xmin, e.ymin}, {e.xmax, e.ymax});
  out.DataBox = {c.x - halfW, c.x + halfW, c.y - halfH, c.y + halfH};
  out.World = {out.DataBox.xmin - legend.LeftArea * unitsPerPixelX,
               out.DataBox.xmax + legend.LegendMargin * unitsPerPixelX,
               out.DataBox.ymin - legend.LegendMargin * unitsPerPixelY,
               out.DataBox.ymax + legend.LegendMargin * unitsPerPixelY};
  return out;
}

// Regions 0 to 3 are for an observer below the box, 4 to 15 for one level with it and 16 to 19 for
// one above. Level with the box, each quarter is split in three by the slope dy / dx at 0.6 and
// 1.6, about 31 and 58 degrees. An offset of (4, 5) has slope 1.25 and falls in region 5, which
// puts both labels at high x and high y.
LabelCorners ChooseLabelCorners(const View3& v) {
  // Per region: lower corner x high, y high, upper corner x high, y high.
  static constexpr bool kCorners[20][4] = {
      {1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 1, 1},
      {1, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1},
      {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0},
      {1, 1, 1, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 1, 0},
  };
  const Real dx = v.Observer.x - v.Target.x, dy = v.Observer.y - v.Target.y;
  const bool east = dx > 0, north = dy > 0;
  int m;
  if (v.BoxLow.z <= v.Observer.z && v.Observer.z <= v.BoxHigh.z) {
    // Stands in for a nearly infinite slope, with the sign that the quarter's slopes have, so the
    // steepest third of that quarter is chosen without dividing by zero.
    const Real u = std::fabs(dx) < SmallTolerance ? (north != east ? -100 : 100) : dy / dx;
    if (north && east)
      m = u < 0.6L ? 4 : u < 1.6L ? 5 : 6;
    else if (north)
      m = u < -1.6L ? 7 : u < -0.6L ? 8 : 9;
    else if (!east)
      m = u < 0.6L ? 10 : u < 1.6L ? 11 : 12;
    else
      m = u < -1.6L ? 13 : u < -0.6L ? 14 : 15;
  } else {
    m = v.Observer.z < v.BoxLow.z ? 0 : 16;
    if (east)
      m += north ? 2 : 1;
    else if (north)
      m += 3;
  }
  const bool* k = kCorners[m];
  LabelCorners out;
  out.region = m;
  out.lower = {k[0] ? v.BoxHigh.x : v.BoxLow.x, k[1] ? v.BoxHigh.y : v.BoxLow.y, v.BoxLow.z};
  out.upper = {k[2] ? v.BoxHigh.x : v.BoxLow.x, k[3] ? v.BoxHigh.y : v.BoxLow.y, v.BoxHigh.z};
  return out;
}

std::string CornerLabelText(Point3 p) {
  std::string s(1, '(');
  s += FormatFixed(p.x, 4, 2);
  s += ',';
  s += FormatFixed(p.y, 4, 2);
  s += ',';
  s += FormatFixed(p.z, 4, 2);
  s += ')';
  return s;
}
