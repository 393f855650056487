#pragma once
// What the 3-D plot draws, in drawing order, as a list of primitives that
// any drawing context or export writer can replay: the surface faces
// (farthest first), the residual lines, the points (farthest first) with the
// legend markers, the box edges and corner labels, the highlighted point,
// and the legend texts. The window draws its frame before the list and its
// free texts and pictures after it, and chooses pens, brushes and fonts by
// each primitive's role.
//
// Geometry is in view-plane units (the window's world units) except where
// a primitive says pixels (the legend, placed in the drawing's pixels).
// Parts of segments hidden by the surface are left out; nothing behind the
// observer is drawn.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/real.h"
#include "geometry/point2.h"
#include "geometry/point3.h"
#include "view3d/surface.h"
#include "view3d/view.h"

enum class PrimitiveKind : std::uint8_t {
  Line,     // a to b
  Polygon,  // closed, through Picture::PolygonPoints[first, first + count)
  Marker,   // a filled circle of the bullet size at a
  Text,     // Picture::Texts[text] at a (see the role for its alignment)
  Comment,  // Picture::Texts[text]: an EPS comment line, nothing to draw
};

enum class PrimitiveRole : std::uint8_t {
  Face,              // fill: the graph colour (none while transparent); outline black, 1
  Residual,          // the residual colour and width, or dotted and 1 wide
  BoxEdge,           // the box colour and pen width
  Point,             // plot colour of `plot`
  LegendMarker,      // plot colour of `plot`; pixels
  CornerLabel,       // the coordinates colour and font; a placed text (hFactor, vFactor)
  SelectedPoint,     // the highlight colour, over the point's own marker
  LegendText,        // plot-list colour, legend font, baseline at a; pixels
  ActiveLegendText,  // the same in the active-plot colour
  Note,              // comments
};

// The small members ahead of the two points: a picture holds one of these
// per point and residual line, so its size is the builder's memory traffic.
struct Primitive {
  PrimitiveKind kind = PrimitiveKind::Line;
  PrimitiveRole role = PrimitiveRole::Note;
  bool pixels = false;
  // Corner labels: placed at a with horizontal factor 0 and vertical factor
  // 2 (upper corner, text above) or -2 (lower corner, text below); the
  // window measures the text, and draws the upper label only when its top
  // lies below the top of the pixel data box and the lower one only when
  // its bottom + 1 lies above the data box's bottom.
  bool upper = false;
  int plot = -1;
  int first = 0, count = 0;
  int text = -1;
  int hFactor = 0, vFactor = 0;
  Point2 a, b;
};

// The picture builder's work space, kept with the picture so that a window
// building one picture after another reuses its memory.
struct PictureWork {
  __extension__ typedef unsigned __int128 SortKey;
  std::vector<SortKey> Order;          // the points drawn: distance and index, farthest first
  std::vector<SortKey> SortSpare;      // the sort's second buffer
  std::vector<std::uint32_t> Buckets;  // the sort's bucket counts
  std::vector<Point2> Images;          // per point: its image
  // Per row: its residual line's first test (-1 not made, 0 shown, 1
  // hidden, 2 shown with the image of the row's point already in Images).
  std::vector<signed char> RowHidden;
};

struct Picture {
  std::vector<Primitive> Items;
  std::vector<Point2> PolygonPoints;
  std::vector<std::string> Texts;
  // False when the stop poll asked to stop: the list holds what was drawn
  // up to then, in order.
  bool Complete = true;
  PictureWork Work;
};

struct SceneFlags {
  bool ShowSurface = false;
  bool Transparent = false;
  bool HideThings = true;
  bool ShowResiduals = false;
  bool ShowBox = true;
  bool ShowCoordinates = false;
};

// Pixel placement of the legend: the drawing rectangle's left edge and
// bottom, the top of the pixel data box, the line height (LayoutLegend, or
// the printer's) and the marker half-size.
struct LegendPlacement {
  int DrawLeft = 0, DrawBottom = 0, DataTop = 0;
  int LineHeight = 0, Bullet = 0;
};

// Asked now and then during long work; true stops it (the Q key).
using PictureStopPoll = std::function<bool()>;

struct Scene {
  const View3* View = nullptr;
  SceneFlags Flags;
  // The point list and each point's plot (view3d/view.h, CollectPoints).
  std::span<const Point3> Points;
  std::span<const int> PointPlot;
  // Every row's cells in the active plot's x, y and z columns, whether or
  // not the row belongs to a plot: the residual lines.
  std::span<const Point3> RowTriples;
  // The fitted surface (unlimited; the picture limits it to the box) and
  // its grid; without a surface nothing is hidden and no face or residual
  // line is drawn.
  SurfaceFn Fit;
  const SurfaceGrid* Grid = nullptr;
  // Fit as a plane, when it is one: hidden tests then take far fewer
  // evaluations (the same answers).
  SurfacePlane Plane;
  int SelectedPoint = -1;  // a point index, -1 for none
  // Three headings (x, y, z columns) per plot of the inventory.
  std::span<const std::string> Headings;
  int ActivePlot = 0;
  LegendPlacement Legend;
  // The visible world window: sampled segments keep only samples inside it.
  WorldRect World;
  PictureStopPoll Stop;
};

inline constexpr int kSegmentDivisions = 100;

Picture BuildPicture(const Scene& scene);
// The same into out, whose storage is reused (a window turning its view
// builds pictures of the same size again and again).
void BuildPicture(const Scene& scene, Picture& out);

// One 3-D segment as the picture draws it: whole when it cannot be hidden
// (neverHide, or hiding is off), otherwise sampled at `divisions` steps
// with the runs of visible samples drawn as lines. Appends to out; false
// when the stop poll stopped it.
bool AppendSegment3(const Scene& scene, Point3 p, Point3 q, PrimitiveRole role, bool neverHide,
                    int divisions, Picture& out);

// Whether the scene hides anything at all (surface shown, not transparent,
// a surface present); box edges and residual lines need HideThings too.
bool SceneHides(const Scene& scene);
