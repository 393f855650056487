#include "view3d/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "view3d/view_fixture.h"

namespace {

using view3d_test::UnitView;

// A plot in the unit box with a flat surface, everything shown.
struct Plot {
  View3 v;
  std::vector<Point3> points;
  std::vector<int> plot;
  std::vector<Point3> rows;
  std::vector<std::string> headings = {"x", "y", "z"};
  Real height = 0;
  SurfaceGrid grid;
  SceneFlags flags{.ShowSurface = true,
                   .Transparent = false,
                   .HideThings = true,
                   .ShowResiduals = true,
                   .ShowBox = true,
                   .ShowCoordinates = true};
  int selected = -1;
  PictureStopPoll stop;

  explicit Plot(Point3 observer) : v(UnitView(observer)) {}

  Scene Make() {
    const Real h = height;
    Scene s;
    s.View = &v;
    s.Flags = flags;
    s.Points = points;
    s.PointPlot = plot;
    s.RowTriples = rows;
    s.Fit = [h](Real, Real, Real& z) {
      z = h;
      return true;
    };
    grid = BuildSurfaceGrid(v, s.Fit, 2, 2);
    s.Grid = &grid;
    s.SelectedPoint = selected;
    s.Headings = headings;
    s.Legend = {.DrawLeft = 5, .DrawBottom = 150, .DataTop = 10, .LineHeight = 20, .Bullet = 4};
    s.World = {-100, 100, -100, 100};
    s.Stop = stop;
    return s;
  }
};

Point2 Image(const View3& v, Point3 p) {
  Point2 q;
  EXPECT_TRUE(ProjectPoint(v, p, q));
  return q;
}

void ExpectAt(Point2 a, Point2 b, double tol = 1e-15) {
  EXPECT_NEAR(static_cast<double>(a.x), static_cast<double>(b.x), tol);
  EXPECT_NEAR(static_cast<double>(a.y), static_cast<double>(b.y), tol);
}

std::vector<const Primitive*> Of(const Picture& p, PrimitiveRole role) {
  std::vector<const Primitive*> out;
  for (const Primitive& i : p.Items)
    if (i.role == role) out.push_back(&i);
  return out;
}

Real EdgeLength(const Picture& p) {
  Real sum = 0;
  for (const Primitive* i : Of(p, PrimitiveRole::BoxEdge))
    sum += std::hypot(i->b.x - i->a.x, i->b.y - i->a.y);
  return sum;
}

}  // namespace

TEST(View3Picture, DrawingOrder) {
  Plot f({3, 2.5L, 2});
  f.points = {{0.1L, 0.1L, 0.3L}};
  f.plot = {0};
  f.rows = {{0.1L, 0.1L, 0.3L}};
  f.selected = 0;
  const Picture pic = BuildPicture(f.Make());
  EXPECT_TRUE(pic.Complete);
  std::vector<PrimitiveRole> runs;
  std::vector<std::string> notes;
  for (const Primitive& i : pic.Items) {
    if (i.kind == PrimitiveKind::Comment) {
      notes.push_back(pic.Texts[i.text]);
      continue;
    }
    if (runs.empty() || runs.back() != i.role) runs.push_back(i.role);
  }
  using R = PrimitiveRole;
  EXPECT_EQ(runs, (std::vector<R>{R::Face, R::Residual, R::Point, R::LegendMarker, R::BoxEdge,
                                  R::CornerLabel, R::SelectedPoint, R::ActiveLegendText}));
  EXPECT_EQ(notes,
            (std::vector<std::string>{"begin face fill", "begin face fill", "begin face fill",
                                      "begin face fill", "begin residuals", "begin view box"}));
  const auto labels = Of(pic, R::CornerLabel);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_TRUE(labels[0]->upper);
  EXPECT_EQ(labels[0]->vFactor, 2);
  EXPECT_EQ(labels[1]->vFactor, -2);
  const LabelCorners corners = ChooseLabelCorners(f.v);
  ExpectAt(labels[0]->a, Image(f.v, corners.upper));
  EXPECT_EQ(pic.Texts[labels[1]->text], CornerLabelText(corners.lower));
  // Faces are polygons through the projected grid points, farthest first.
  const auto faces = Of(pic, R::Face);
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_EQ(faces[0]->count, 4);
  ExpectAt(pic.PolygonPoints[faces[0]->first], Image(f.v, f.grid.Grid[0]));
}

TEST(View3Picture, PointsFarthestFirstEqualDistancesInListOrder) {
  Plot f({3, 2.5L, 2});
  f.flags.ShowSurface = false;
  const Point3 a{0.1L, 0.1L, 0.3L}, near{0.2L, 0.2L, 0.3L}, far{-0.3L, -0.2L, -0.1L};
  // The same point three times, a nearer and a farther one (plots tell them
  // apart), and one a few last bits farther than a.
  const Point3 justFarther{a.x, a.y, a.z - 1e-17L};
  f.points = {a, near, a, far, a, justFarther};
  f.plot = {0, 1, 2, 3, 4, 5};
  const Picture pic = BuildPicture(f.Make());
  std::vector<int> order;
  for (const auto* m : Of(pic, PrimitiveRole::Point)) order.push_back(m->plot);
  EXPECT_EQ(order, (std::vector<int>{3, 5, 0, 2, 4, 1}));
}

TEST(View3Picture, ManyPointsFarthestFirstEqualDistancesInListOrder) {
  // Thousands of points, each place three times at scattered list places:
  // alone, with one far outlier (most in one narrow band of distances), all
  // at one place, and spread across a power of two of distance.
  std::mt19937_64 gen(4);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  for (int scene = 0; scene < 4; ++scene) {
    Plot f({3, 2.5L, 2});
    f.flags.ShowSurface = false;
    std::vector<Point3> places(1500);
    for (Point3& p : places)
      p = scene == 2 ? Point3{0.1L, 0.2L, 0.3L} : Point3{u(gen), u(gen), u(gen)};
    for (int k = 0; k < 4500; ++k) f.points.push_back(places[(k * 7) % places.size()]);
    if (scene == 1) f.points.push_back({-4e6L, -3e6L, -2e6L});
    std::shuffle(f.points.begin(), f.points.end(), gen);
    for (std::size_t k = 0; k < f.points.size(); ++k) f.plot.push_back(static_cast<int>(k));
    const Picture pic = BuildPicture(f.Make());
    const auto markers = Of(pic, PrimitiveRole::Point);
    ASSERT_EQ(markers.size(), f.points.size()) << scene;
    for (std::size_t i = 0; i + 1 < markers.size(); ++i) {
      const int a = markers[i]->plot, b = markers[i + 1]->plot;
      const Real da = Distance3(f.points[a], f.v.Observer),
                 db = Distance3(f.points[b], f.v.Observer);
      ASSERT_TRUE(da > db || (da == db && a < b)) << scene << " " << i;
    }
  }
}

TEST(View3Picture, AReusedPictureIsBuiltAfresh) {
  // A picture built into one that held a larger scene (residual lines and
  // their rows' first tests, faces, texts) is the scene's own picture.
  Plot f({3, 2.5L, 2});
  for (int k = 0; k < 30; ++k) {
    const Real t = k / 30.0L - 0.5L;
    f.rows.push_back({t, 0.3L * t, (k % 2) ? 0.3L : -0.3L});
    f.points.push_back(f.rows.back());
    f.plot.push_back(0);
  }
  Picture reused;
  BuildPicture(f.Make(), reused);
  // Now without residual lines, the surface higher: the points' hidden
  // tests are their own again.
  f.flags.ShowResiduals = false;
  f.flags.ShowCoordinates = false;
  f.height = 0.5L;
  const Scene s = f.Make();
  BuildPicture(s, reused);
  const Picture fresh = BuildPicture(s);
  ASSERT_EQ(reused.Items.size(), fresh.Items.size());
  for (std::size_t i = 0; i < fresh.Items.size(); ++i) {
    const Primitive &a = reused.Items[i], &b = fresh.Items[i];
    ASSERT_TRUE(a.kind == b.kind && a.role == b.role && a.plot == b.plot && a.a.x == b.a.x &&
                a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y && a.first == b.first &&
                a.count == b.count && a.text == b.text)
        << i;
  }
  EXPECT_EQ(reused.Texts, fresh.Texts);
  ASSERT_EQ(reused.PolygonPoints.size(), fresh.PolygonPoints.size());
  EXPECT_GT(Of(fresh, PrimitiveRole::Point).size(), 0u);
}

TEST(View3Picture, BoxEdgesInTheirOrder) {
  Plot f({3, 2.5L, 2});
  f.flags.ShowSurface = false;
  f.flags.ShowCoordinates = false;
  const Picture pic = BuildPicture(f.Make());
  const auto edges = Of(pic, PrimitiveRole::BoxEdge);
  ASSERT_EQ(edges.size(), 12u);
  const Real l = -0.5L, h = 0.5L;
  const Point3 ends[12][2] = {
      {{l, l, l}, {h, l, l}}, {{l, l, l}, {l, h, l}}, {{l, l, l}, {l, l, h}},
      {{l, h, h}, {h, h, h}}, {{h, l, h}, {h, h, h}}, {{h, h, l}, {h, h, h}},
      {{l, h, l}, {h, h, l}}, {{l, h, l}, {l, h, h}}, {{l, l, h}, {l, h, h}},
      {{l, l, h}, {h, l, h}}, {{h, l, l}, {h, l, h}}, {{h, l, l}, {h, h, l}},
  };
  for (int k = 0; k < 12; ++k) {
    ExpectAt(edges[k]->a, Image(f.v, ends[k][0]));
    ExpectAt(edges[k]->b, Image(f.v, ends[k][1]));
  }
}

TEST(View3Picture, HidingPointsAndEdges) {
  // Plot 0 above a plane at 0.2, plot 1 under it, seen from above: plot 1
  // shows only its legend marker and texts. Farther points come first.
  Plot f({0.9L, 0.7L, 3});
  f.height = 0.2L;
  f.points = {{0.1L, 0.1L, 0.4L}, {-0.3L, -0.3L, -0.2L}, {-0.4L, -0.4L, 0.3L}, {0, 0, 0}};
  f.plot = {0, 1, 0, 1};
  f.headings = {"a", "b", "c", "d", "e", "f"};
  f.flags.ShowResiduals = false;
  const Picture pic = BuildPicture(f.Make());
  const auto points = Of(pic, PrimitiveRole::Point);
  ASSERT_EQ(points.size(), 2u);
  ExpectAt(points[0]->a, Image(f.v, f.points[2]));
  ExpectAt(points[1]->a, Image(f.v, f.points[0]));
  EXPECT_EQ(Of(pic, PrimitiveRole::LegendMarker).size(), 2u);
  EXPECT_EQ(Of(pic, PrimitiveRole::ActiveLegendText).size(), 3u);
  EXPECT_EQ(Of(pic, PrimitiveRole::LegendText).size(), 2u);  // the third is below the bottom
  // Edges on the faces turned to the observer are whole; the floor edges
  // under the plane are hidden, wholly or in part.
  const Real opaqueEdges = EdgeLength(pic);

  // Transparent: nothing is hidden, whatever HideThings says.
  f.flags.Transparent = true;
  const Picture clear = BuildPicture(f.Make());
  EXPECT_EQ(Of(clear, PrimitiveRole::Point).size(), 4u);
  EXPECT_EQ(Of(clear, PrimitiveRole::BoxEdge).size(), 12u);
  f.flags.Transparent = false;
  f.flags.HideThings = false;  // edges whole, points still hidden
  const Picture shown = BuildPicture(f.Make());
  EXPECT_EQ(Of(shown, PrimitiveRole::Point).size(), 2u);
  EXPECT_EQ(Of(shown, PrimitiveRole::BoxEdge).size(), 12u);
  EXPECT_LT(opaqueEdges, 0.9L * EdgeLength(shown));

  // The highlighted point is hidden like its own marker.
  f.flags.HideThings = true;
  f.selected = 1;
  EXPECT_TRUE(Of(BuildPicture(f.Make()), PrimitiveRole::SelectedPoint).empty());
  f.selected = 2;
  const Picture highlighted = BuildPicture(f.Make());
  const auto sel = Of(highlighted, PrimitiveRole::SelectedPoint);
  ASSERT_EQ(sel.size(), 1u);
  ExpectAt(sel[0]->a, Image(f.v, f.points[2]));
}

TEST(View3Picture, SegmentRunsJoinTheFarEnd) {
  // A vertical segment through a plane at 0, seen from above: the part
  // below is hidden, and the visible run from the plane ends exactly at
  // the segment's top end.
  Plot f({0.2L, 0.1L, 3});
  const Scene s = f.Make();
  Picture pic;
  ASSERT_TRUE(
      AppendSegment3(s, {0, 0, -0.4L}, {0, 0, 0.4L}, PrimitiveRole::BoxEdge, false, 100, pic));
  ASSERT_EQ(pic.Items.size(), 1u);
  const Primitive& line = pic.Items[0];
  ExpectAt(line.b, Image(f.v, {0, 0, 0.4L}));
  EXPECT_GE(line.a.y, Image(f.v, {0, 0, -0.0001L}).y);
  EXPECT_LE(line.a.y, Image(f.v, {0, 0, 0.0081L}).y);
  // Never-hide draws it whole.
  Picture whole;
  AppendSegment3(s, {0, 0, -0.4L}, {0, 0, 0.4L}, PrimitiveRole::BoxEdge, true, 100, whole);
  ASSERT_EQ(whole.Items.size(), 1u);
  ExpectAt(whole.Items[0].a, Image(f.v, {0, 0, -0.4L}));
}

TEST(View3Picture, Residuals) {
  Plot f({3, 2.5L, 2});
  f.height = 5;  // far above the box: drawn in the lid
  f.flags.Transparent = true;
  f.rows = {{0.1L, 0.2L, 0.3L}, {-0.2L, 0, -0.4L}};
  const Picture pic = BuildPicture(f.Make());
  const auto lines = Of(pic, PrimitiveRole::Residual);
  ASSERT_EQ(lines.size(), 2u);
  ExpectAt(lines[0]->a, Image(f.v, {0.1L, 0.2L, 0.3L}));
  ExpectAt(lines[0]->b, Image(f.v, {0.1L, 0.2L, 0.5L}));  // ends at the box top
  // Without the surface shown there are no residual lines and nothing hides.
  f.flags.ShowSurface = false;
  EXPECT_TRUE(Of(BuildPicture(f.Make()), PrimitiveRole::Residual).empty());
}

TEST(View3Picture, NothingBehindTheObserverIsMirrored) {
  // An observer inside the box (typed coordinates have no range check),
  // looking towards -x: points behind it are left out, and box edges that
  // pass beside it are cut where they come too near, not mirrored.
  Plot f({0.3L, 0, 0});
  f.flags.ShowSurface = false;
  f.points = {{-0.4L, 0.1L, 0.1L}, {0.45L, 0.1L, 0.1L}, {0, -0.2L, 0.3L}};
  f.plot = {0, 0, 0};
  const Picture pic = BuildPicture(f.Make());
  EXPECT_EQ(Of(pic, PrimitiveRole::Point).size(), 2u);
  for (const Primitive& i : pic.Items) {
    ASSERT_TRUE(std::isfinite(i.a.x) && std::isfinite(i.a.y));
    ASSERT_TRUE(std::isfinite(i.b.x) && std::isfinite(i.b.y));
  }
  // The x-edge at (y low, z low) runs from x = -0.5 towards the observer's
  // plane x = 0.3: its image stays left of and below the centre.
  const auto edges = Of(pic, PrimitiveRole::BoxEdge);
  ASSERT_FALSE(edges.empty());
  const Primitive& first = *edges[0];
  ExpectAt(first.a, Image(f.v, {-0.5L, -0.5L, -0.5L}));
  EXPECT_LT(first.b.x, -100);
  EXPECT_LT(first.b.y, -100);
}

TEST(View3Picture, LegendPlacement) {
  Plot f({3, 2.5L, 2});
  f.headings = {"x1", "y1", "z1", "x2", "y2", "z2"};
  Scene s = f.Make();
  s.ActivePlot = 1;
  const Picture pic = BuildPicture(s);
  const auto markers = Of(pic, PrimitiveRole::LegendMarker);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_TRUE(markers[1]->pixels);
  ExpectAt(markers[0]->a, {17, 26});
  ExpectAt(markers[1]->a, {17, 106});
  // Baselines 30, 50, 70, then 110, 130; 150 is on the bottom and left out.
  const auto texts = Of(pic, PrimitiveRole::LegendText);
  const auto active = Of(pic, PrimitiveRole::ActiveLegendText);
  ASSERT_EQ(texts.size(), 3u);
  ASSERT_EQ(active.size(), 2u);
  ExpectAt(texts[2]->a, {29, 70});
  ExpectAt(active[1]->a, {29, 130});
  EXPECT_EQ(pic.Texts[active[1]->text], "y2");
}

TEST(View3Picture, LongHidingWorkStops) {
  Plot f({0.9L, 0.7L, 3});
  for (int i = 0; i < 3000; ++i)
    f.points.push_back({-0.45L + 0.0003L * i, 0.1L, (i % 2) ? 0.3L : -0.3L});
  f.plot.assign(f.points.size(), 0);
  int polls = 0;
  f.stop = [&] { return ++polls >= 2; };
  const Picture stopped = BuildPicture(f.Make());
  EXPECT_FALSE(stopped.Complete);
  EXPECT_EQ(polls, 2);
  f.stop = [] { return false; };
  const Picture done = BuildPicture(f.Make());
  EXPECT_TRUE(done.Complete);
  EXPECT_EQ(Of(done, PrimitiveRole::Point).size(), 1500u);  // those under the plane are hidden
  EXPECT_LT(Of(stopped, PrimitiveRole::Point).size(), 1500u);
}

TEST(View3Picture, PlaneShortcutsDrawTheSamePicture) {
  // Random tilted planes, observers above, below and beside the box, and
  // rows on both sides of the plane, some far from it and some just off it:
  // the picture drawn knowing the plane is the one drawn without.
  std::mt19937_64 gen(2025);
  std::uniform_real_distribution<double> u(-1, 1);
  int residualLines = 0;
  for (int scene = 0; scene < 24; ++scene) {
    Plot f({3 * u(gen) + 2, 3 * u(gen), 2.5L * u(gen)});
    f.flags.ShowCoordinates = false;
    const Real c0 = 0.2L * u(gen), cx = 1.5L * u(gen), cy = 1.5L * u(gen);
    for (int k = 0; k < 40; ++k) {
      const Real x = 0.5L * u(gen), y = 0.5L * u(gen);
      const Real gap = (k % 3 == 0 ? 0.01L : 0.5L) * u(gen);
      f.rows.push_back({x, y, c0 + cx * x + cy * y + gap});
      f.points.push_back(f.rows.back());
      f.plot.push_back(0);
    }
    Scene s = f.Make();
    // Half the scenes see only part of the picture: lines leave the window.
    if (scene % 2) s.World = {-0.3L, 0.25L, -0.2L, 0.3L};
    s.Fit = [=](Real x, Real y, Real& z) {
      z = c0 + cx * x + cy * y;
      return true;
    };
    const Picture slow = BuildPicture(s);
    s.Plane = {true, c0, cx, cy};
    const Picture fast = BuildPicture(s);
    ASSERT_EQ(fast.Items.size(), slow.Items.size()) << scene;
    for (std::size_t i = 0; i < fast.Items.size(); ++i) {
      const Primitive &a = fast.Items[i], &b = slow.Items[i];
      ASSERT_EQ(a.kind, b.kind) << scene << " " << i;
      ASSERT_EQ(a.role, b.role) << scene << " " << i;
      EXPECT_TRUE(a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y)
          << scene << " " << i;
      residualLines += a.role == PrimitiveRole::Residual;
    }
  }
  EXPECT_GT(residualLines, 400);
}

TEST(View3Picture, PointsWithResidualLinesAreThePointsWithout) {
  // The points take their hidden tests and images from their rows' residual
  // lines where those start at the very same points; rows in another order
  // (a second plot's points) give them nothing. Either way the points drawn
  // are those drawn without residual lines, at the same images.
  std::mt19937_64 gen(38);
  std::uniform_real_distribution<double> u(-0.45, 0.45);
  for (const bool sameOrder : {true, false}) {
    Plot f({3, 2.5L, 2});
    f.flags.ShowCoordinates = false;
    for (int k = 0; k < 60; ++k) {
      f.points.push_back({u(gen), u(gen), u(gen)});
      f.plot.push_back(0);
    }
    f.rows.assign(f.points.begin(), f.points.end());
    if (!sameOrder) std::reverse(f.rows.begin(), f.rows.end());
    Scene s = f.Make();
    s.Plane = {true, 0, 0, 0};
    const Picture with = BuildPicture(s);
    f.flags.ShowResiduals = false;
    Scene bare = f.Make();
    bare.Plane = {true, 0, 0, 0};
    const Picture without = BuildPicture(bare);
    const auto a = Of(with, PrimitiveRole::Point), b = Of(without, PrimitiveRole::Point);
    ASSERT_EQ(a.size(), b.size()) << sameOrder;
    EXPECT_GT(a.size(), 10u);
    EXPECT_LT(a.size(), 50u);  // some hidden
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_TRUE(a[i]->a.x == b[i]->a.x && a[i]->a.y == b[i]->a.y) << sameOrder << " " << i;
    EXPECT_GT(Of(with, PrimitiveRole::Residual).size(), 10u);
  }
}

TEST(View3Picture, EdgeOnPlaneResidualLinesSettledByStretches) {
  // A steep plane, flattened by the floor and the lid in two corners, seen
  // from beyond the lid under the plane, from beyond the floor over it,
  // and from just off it on either side (edge-on). Knowing the plane must
  // draw the very picture drawn without it, and settle the residual lines
  // a stretch at a time: the stop poll, asked once per 512 tests, counts
  // them (a sample-by-sample test would ask it about 100 times per line).
  const Real c0 = 0.05L, cx = 0.9L, cy = -0.6L;
  const auto planeAt = [=](Real x, Real y) { return c0 + cx * x + cy * y; };
  std::mt19937_64 gen(46);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<Point3> cloud;
  for (int k = 0; k < 200; ++k) {
    const Real x = 0.45L * u(gen), y = 0.45L * u(gen);
    cloud.push_back({x, y, std::clamp(planeAt(x, y) + 0.2L * u(gen), Real{-0.45L}, Real{0.45L})});
  }
  struct Case {
    Real angle, above;  // the observer's direction, and its height above the plane
  };
  // Along angle 0.3 the plane climbs to about 2.1 three units out, along
  // 0.3 + pi it falls as far.
  const Case cases[] = {{0.3L, -0.5L}, {0.3L, 0.004L}, {0.3L, -0.004L}, {0.3L + Pi, 0.5L}};
  int hidden = 0, shown = 0;
  for (const Case& c : cases) {
    const Real ox = 3 * std::cos(c.angle), oy = 3 * std::sin(c.angle);
    Plot f({ox, oy, planeAt(ox, oy) + c.above});
    ASSERT_GT(std::fabs(f.v.Observer.z), 0.6L);  // beyond the lid or the floor
    f.flags.ShowCoordinates = false;
    f.rows = cloud;
    f.points = cloud;
    f.plot.assign(cloud.size(), 0);
    int polls = 0;
    f.stop = [&polls] {
      ++polls;
      return false;
    };
    Scene s = f.Make();
    s.Fit = [=](Real x, Real y, Real& z) {
      z = planeAt(x, y);
      return true;
    };
    const Picture slow = BuildPicture(s);
    s.Plane = {true, c0, cx, cy};
    polls = 0;
    const Picture fast = BuildPicture(s);
    EXPECT_LE(polls, 5) << c.angle << " " << c.above;
    ASSERT_EQ(fast.Items.size(), slow.Items.size()) << c.angle << " " << c.above;
    for (std::size_t i = 0; i < fast.Items.size(); ++i) {
      const Primitive &a = fast.Items[i], &b = slow.Items[i];
      ASSERT_EQ(a.kind, b.kind) << i;
      ASSERT_EQ(a.role, b.role) << i;
      EXPECT_TRUE(a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y) << i;
    }
    const std::size_t drawn = Of(fast, PrimitiveRole::Point).size();
    hidden += static_cast<int>(cloud.size() - drawn);
    shown += static_cast<int>(drawn);
  }
  EXPECT_GT(hidden, 100);
  EXPECT_GT(shown, 100);
}
