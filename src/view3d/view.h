#pragma once
// The camera of the 3-D scatter plot: the box around the points, its
// normalisation to the unit cube, the observer and its limits, the central
// projection onto the plane through the box centre, the view commands and
// the layout of the projected picture. Pure computation: the window keeps a
// View3, calls these functions and draws what the picture builder
// (view3d/picture.h) derives from it.
//
// Coordinates: "data" coordinates are the columns' units; "normalised"
// coordinates put the box on the cube -0.5..0.5 on every axis; "view-plane"
// coordinates are the projection (the target projects to (0, 0), and lengths
// in the plane through the target keep their normalised size), multiplied by
// ViewScale; the window maps view-plane units to pixels as world units.
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "geometry/point2.h"
#include "geometry/point3.h"

// The columns and the row restriction of one point cloud of the plot.
struct PlotColumns {
  int x = 0, y = 1, z = 2;
  int restriction = -1;  // -1: every row belongs to the plot
  Real lower = 0, upper = 1;
};

// Whether a row belongs to a plot: no restriction column, or the row's value
// there lies strictly between the bounds (a value on a bound is outside).
bool InPlot(const PlotColumns& plot, Real restrictionValue);

// The point list of a plot window: one point per (row, plot) pair that
// passes InPlot, rows in order and plots in inventory order within a row.
struct PointList {
  std::vector<Point3> Points;
  std::vector<int> PointPlot;  // the plot index of each point
  std::vector<int> RowPoint;   // per row: its point of the active plot, or -1
};
using CellReader = std::function<Real(int row, int column)>;
PointList CollectPoints(int rowCount, std::span<const PlotColumns> plots, int activePlot,
                        const CellReader& cell);

struct View3 {
  Point3 BoxLow{0, 0, 0};
  Point3 BoxHigh{0.1L, 0.1L, 0.1L};
  Point3 BoxSize{};
  Point3 Target{};
  Point3 AxisScale{1, 1, 1};
  Point3 Observer{4, 5, 4};
  Point3 ObserverNorm{};
  Point3 ViewVector{};   // target to observer, normalised
  Real ViewFactorH = 0;  // L^2 / h
  Real ViewFactorV = 0;  // L / h
  Real TurnStep;         // radians; pi/30 by default
  Real ViewScale = 1;    // never above 1
  Real BoxMargin = 0.1L;
  Real HideNudge = 0;
  // False while the view has no horizontal direction (observer on the
  // vertical through the target): nothing projects then.
  bool ViewValid = false;
  // True when the last ComputeBoundingBox found no point: the box is then
  // the one before (the default box at first) and holds no point.
  bool Empty = true;

  View3();
};

// Rebuilds the box around the points (non-finite points are left out), pads
// flat axes by 0.25, widens it by BoxMargin about its centre and normalises;
// resets an observer that is too far, too close or unusable to
// Target + (2, 1.5, 1.3) x BoxSize. With no point the box stays as it was
// and Empty is set. True when a corner moved by more than 0.01 (then the
// window lays out again with LayoutView).
bool ComputeBoundingBox(View3& v, std::span<const Point3> points);

Point3 Normalise(const View3& v, Point3 p);
Point3 Denormalise(const View3& v, Point3 q);
// ObserverNorm from Observer, then the view vector and factors.
void UpdateObserver(View3& v);
void UpdateViewVector(View3& v);

// Central projection from the observer onto the plane through the target
// at right angles to the line of sight, z upright, without ViewScale. False
// (out untouched) for a point behind the observer or too near its plane
// (within a thousandth of the observer's distance to the target, where the
// image grows beyond any use), or when the view is not valid.
bool ProjectToViewPlane(const View3& v, Point3 p, Point2& out);
void ApplyViewScale(const View3& v, Point2& q);
// Both: the point as the window draws it, in view-plane units.
bool ProjectPoint(const View3& v, Point3 p, Point2& out);
// How far in front of the near limit a point lies: positive where it
// projects. Linear along any segment, so segments are cut where it is 0.
Real FrontDepth(const View3& v, Point3 p);

// ProjectToViewPlane, ProjectPoint and FrontDepth with the view's fixed
// terms taken once, for the many points of one picture; those functions
// are made of these, so the numbers are the same to the last bit.
class ViewProjector {
 public:
  // Nothing nearer to the observer's plane than this share of its distance
  // to the target is drawn: the image would be magnified beyond 1000 times.
  static constexpr Real kNearShare = 1e-3L;

  explicit ViewProjector(const View3& v)
      : v_(v), w_(v.ViewVector), near_(kNearShare * (w_.x * w_.x + w_.y * w_.y + w_.z * w_.z)) {}

  Real FrontDepth(Point3 p) const {
    const Point3 d = Offset(p);
    return (w_.x * d.x + w_.y * d.y + w_.z * d.z) - near_;
  }

  bool ToViewPlane(Point3 p, Point2& out) const {
    if (!v_.ViewValid) return false;
    const Point3 d = Offset(p);
    return FromOffset(d, w_.x * d.x + w_.y * d.y + w_.z * d.z, out);
  }

  bool Project(Point3 p, Point2& out) const {
    if (!ToViewPlane(p, out)) return false;
    out.x *= v_.ViewScale;
    out.y *= v_.ViewScale;
    return true;
  }

  // Project and FrontDepth at once (the depth is set whenever the view is
  // valid, also where the point does not project).
  bool Project(Point3 p, Point2& out, Real& frontDepth) const {
    if (!v_.ViewValid) return false;
    const Point3 d = Offset(p);
    const Real c = w_.x * d.x + w_.y * d.y + w_.z * d.z;
    frontDepth = c - near_;
    if (!FromOffset(d, c, out)) return false;
    out.x *= v_.ViewScale;
    out.y *= v_.ViewScale;
    return true;
  }

  // Project with its depth for two points on one upright (the same x and
  // y, as a residual line's ends): the terms of x and y are worked out
  // once, in the same operations, so each result is Project's to the last
  // bit. Each ok says whether its point projects.
  struct Upright {
    Point2 a, b;
    Real depthA = 0, depthB = 0;
    bool okA = false, okB = false;
  };
  Upright ProjectUpright(const Point3& p, const Point3& q) const {
    Upright u;
    if (!v_.ViewValid) return u;
    const Point3& o = v_.ObserverNorm;
    const Real dx = o.x - (p.x - v_.Target.x) * v_.AxisScale.x;
    const Real dy = o.y - (p.y - v_.Target.y) * v_.AxisScale.y;
    const Real across = w_.x * dx + w_.y * dy;
    const Real sideways = (w_.y * dx - w_.x * dy) * v_.ViewFactorH;
    const Real zx = w_.z * dx, zy = w_.z * dy;
    const auto one = [&](Real z, Point2& out, Real& depth) {
      const Real dz = o.z - (z - v_.Target.z) * v_.AxisScale.z;
      const Real c = across + w_.z * dz;
      depth = c - near_;
      if (!(c >= near_)) return false;
      const Real f = 1 / c;
      const Point2 image{sideways * f,
                         (w_.x * (zx - w_.x * dz) + w_.y * (zy - w_.y * dz)) * v_.ViewFactorV * f};
      if (!std::isfinite(image.x) || !std::isfinite(image.y)) return false;
      out = {image.x * v_.ViewScale, image.y * v_.ViewScale};
      return true;
    };
    u.okA = one(p.z, u.a, u.depthA);
    u.okB = one(q.z, u.b, u.depthB);
    return u;
  }

 private:
  // The image of the point at offset d, c its depth along the view vector.
  bool FromOffset(const Point3& d, Real c, Point2& out) const {
    // Behind the observer the central projection mirrors; next to its plane
    // it has no useful size.
    if (!(c >= near_)) return false;
    const Real f = 1 / c;
    const Point2 q{
        (w_.y * d.x - w_.x * d.y) * v_.ViewFactorH * f,
        (w_.x * (w_.z * d.x - w_.x * d.z) + w_.y * (w_.z * d.y - w_.y * d.z)) * v_.ViewFactorV * f};
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    out = q;
    return true;
  }

  // The observer less the normalised point.
  Point3 Offset(Point3 p) const {
    const Point3& o = v_.ObserverNorm;
    return {o.x - (p.x - v_.Target.x) * v_.AxisScale.x, o.y - (p.y - v_.Target.y) * v_.AxisScale.y,
            o.z - (p.z - v_.Target.z) * v_.AxisScale.z};
  }

  const View3& v_;
  Point3 w_;
  Real near_;
};

bool ObserverTooFar(const View3& v, Point3 p);
bool ObserverTooClose(const View3& v, Point3 p);
void ScaleObserver(View3& v, Real k);
// Moves the observer into range in 0.8 and 1.25 steps; an observer that no
// number of steps brings into range (on the vertical through the target,
// not finite) is put at the default place. Always ends.
void KeepObserverInRange(View3& v);

// The typed observer of the coordinates dialog: msg::OutOfBounds for a point
// on the vertical through the target (the target included), where the view
// has no horizontal direction, or a coordinate that is not finite; else 0.
MsgCode CheckObserver(const View3& v, Point3 p);
// The observer after CheckObserver accepted it (no range check).
void SetObserver(View3& v, Point3 p);

// The view commands; each updates the observer's normalised form and view.
void ObserverIn(View3& v);           // 0.8 closer, kept in range
void ObserverOut(View3& v);          // 1.25 farther, kept in range
void ObserverFarOut(View3& v);       // 1000 box diagonals (taxi) away, no range check
void Turn(View3& v, int direction);  // +1 turn, -1 back, by TurnStep about the vertical
void Tilt(View3& v, bool up);        // towards the vertical, never reaching it
// Zoom in (factor > 1 multiplies) or out; ViewScale stays at most 1. The
// ratio new / old ViewScale is returned for the figure-tied texts; a factor
// that is not a positive finite number changes nothing (ratio 1).
Real Zoom(View3& v, bool in, Real factor);
// The angle dialog: degrees to TurnStep; msg::CannotUnderstand for a value
// that is not finite (TurnStep unchanged).
MsgCode SetTurnStepDegrees(View3& v, Real degrees);
Real TurnStepDegrees(const View3& v);

// The legend metrics in pixels from the measured texts: the widest column
// heading of all plots, the height of "M" in the legend font, the marker
// half-size, and the drawing size.
struct LegendLayout {
  int LegendWidth = 0, LineHeight = 0, LegendMargin = 0, LeftArea = 0;
  int DataWidth = 1, DataHeight = 1;
};
LegendLayout LayoutLegend(int widestHeading, int heightOfM, int marker, int drawWidth,
                          int drawHeight);

// The picture's placement: the extremes of the projected box corners
// (without ViewScale), the data box that shows them with the window's
// proportions, and the visible world window around it (LeftArea pixels on
// the left, LegendMargin on the other sides, at the world units per pixel
// the window has before this layout).
struct ViewLayout {
  WorldRect Extremes, DataBox, World;
};
ViewLayout LayoutView(const View3& v, const LegendLayout& legend, Real unitsPerPixelX,
                      Real unitsPerPixelY);

// The box corners that carry the coordinate labels for the observer's
// quarter: region m (0..19) and the (x, y) corners, lower at BoxLow.z and
// upper at BoxHigh.z.
struct LabelCorners {
  int region = 0;
  Point3 lower, upper;
};
LabelCorners ChooseLabelCorners(const View3& v);
// "(x,y,z)", each number with width 4 and 2 decimals.
std::string CornerLabelText(Point3 p);
