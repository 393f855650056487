// Drawing primitives on the off-screen bitmap: marker shapes pixel by pixel,
// arcs by their radial points, clipped lines, placed text and the text
// dispatcher.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/mathconst.h"
#include "graph_window.h"
#include "platform/bitmap.h"
#include "recording_dc.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels Inked(const ui::Bitmap& b) {
  Pixels s;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) != ui::kWhite) s.insert({x, y});
  return s;
}

// Horizontal, vertical and 45-degree segments as the device draws them: the
// end pixel left out.
void Segment(Pixels& s, int x0, int y0, int x1, int y1) {
  const int dx = (x1 > x0) - (x1 < x0);
  const int dy = (y1 > y0) - (y1 < y0);
  for (int x = x0, y = y0; x != x1 || y != y1; x += dx, y += dy) s.insert({x, y});
}

void Path(Pixels& s, std::vector<std::pair<int, int>> p) {
  for (std::size_t i = 1; i < p.size(); ++i)
    Segment(s, p[i - 1].first, p[i - 1].second, p[i].first, p[i].second);
}

Pixels DrawOne(TZELWing& w, int kind, int x, int y, int s) {
  ui::Bitmap b(40, 40);
  {
    ui::BitmapDC dc(b);
    dc.SelectPen({ui::kBlack, 1, ui::PenStyle::Solid});
    dc.SelectBrush(ui::Brush::SolidOf(ui::kBlack));
    w.DrawMarker(dc, x, y, kind, s);
  }
  return Inked(b);
}

// The outline shapes, built from the segments of the marker table.
TEST(Draw, LineMarkersArePixelExact) {
  GraphWindow w(200, 150);
  const int x = 20;
  const int y = 20;
  const int s = 3;
  std::vector<std::pair<int, Pixels>> cases;
  Pixels square;
  Path(square, {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}, {x - s, y - s}});
  cases.push_back({kMarkSquare, square});
  Pixels plusSquare = square;
  Segment(plusSquare, x, y - s, x, y + s + 1);
  Segment(plusSquare, x - s, y, x + s + 1, y);
  cases.push_back({kMarkPlusInSquare, plusSquare});
  Pixels cross;
  Segment(cross, x - s, y - s, x + s + 1, y + s + 1);
  Segment(cross, x - s, y + s, x + s + 1, y - s - 1);
  cases.push_back({kMarkCross, cross});
  Pixels plus;
  Segment(plus, x, y - s, x, y + s);
  Segment(plus, x - s, y, x + s, y);
  cases.push_back({kMarkPlus, plus});
  Pixels crossSquare;
  Segment(crossSquare, x - s, y - s, x + s, y + s);
  Path(crossSquare, {{x - s, y + s},
                     {x + s, y - s},
                     {x - s, y - s},
                     {x - s, y + s},
                     {x + s, y + s},
                     {x + s, y - s}});
  cases.push_back({kMarkCrossInSquare, crossSquare});
  Pixels down;
  Segment(down, x, y, x, y - 3 * s);
  Segment(down, x, y, x + s, y - s);
  Segment(down, x, y, x - s, y - s);
  cases.push_back({kMarkArrowDown, down});
  Pixels up;
  Segment(up, x, y, x, y + 3 * s);
  Segment(up, x, y, x + s, y + s);
  Segment(up, x, y, x - s, y + s);
  cases.push_back({kMarkArrowUp, up});

  for (const auto& [kind, want] : cases) EXPECT_EQ(DrawOne(*w.w, kind, x, y, s), want) << kind;

  // The square outline of size 3 at (10, 10) runs from (7, 7) to (13, 13).
  const Pixels seven = DrawOne(*w.w, kMarkSquare, 10, 10, 3);
  EXPECT_EQ(seven.begin()->first, 7);
  EXPECT_EQ(seven.rbegin()->first, 13);
  EXPECT_EQ(seven.size(), 24u);
}

TEST(Draw, FilledMarkersCoverTheirBoxes) {
  GraphWindow w(200, 150);
  // Kind 0: the 7 x 7 pixels from (7, 7) to (13, 13).
  Pixels box;
  for (int x = 7; x <= 13; ++x)
    for (int y = 7; y <= 13; ++y) box.insert({x, y});
  EXPECT_EQ(DrawOne(*w.w, kMarkFilledSquare, 10, 10, 3), box);

  // The circle fits the same box, touches each side in its middle and
  // leaves the corners.
  const Pixels circle = DrawOne(*w.w, kMarkFilledCircle, 10, 10, 3);
  for (const auto& p : circle) EXPECT_TRUE(box.count(p)) << p.first << "," << p.second;
  for (auto p : {std::pair{10, 7}, {10, 13}, {7, 10}, {13, 10}, {10, 10}})
    EXPECT_TRUE(circle.count(p)) << p.first << "," << p.second;
  EXPECT_FALSE(circle.count({7, 7}));
  EXPECT_FALSE(circle.count({13, 13}));

  // Triangles: the base is a full side of the box, the apex a single pixel
  // in the middle of the opposite side.
  struct Tri {
    int kind;
    bool vertical;  // base horizontal
    int baseLine;
    int apexLine;
  } tris[] = {{kMarkTriangleUp, true, 13, 7},
              {kMarkTriangleDown, true, 7, 13},
              {kMarkTriangleRight, false, 7, 13},
              {kMarkTriangleLeft, false, 13, 7}};
  for (const Tri& t : tris) {
    const Pixels p = DrawOne(*w.w, t.kind, 10, 10, 3);
    int base = 0;
    int apex = 0;
    for (const auto& [x, y] : p) {
      EXPECT_TRUE(box.count({x, y})) << t.kind;
      const int line = t.vertical ? y : x;
      base += line == t.baseLine;
      if (line == t.apexLine) {
        ++apex;
        EXPECT_EQ(t.vertical ? x : y, 10) << t.kind;
      }
    }
    EXPECT_GE(base, 6) << t.kind;  // the device may leave out one corner of the outline
    EXPECT_EQ(apex, 1) << t.kind;
  }
}

TEST(Draw, OtherMarkerKindsDrawNothing) {
  GraphWindow w(200, 150);
  for (int kind : {static_cast<int>(kMarkAcross), 14, -1, 1000})
    EXPECT_TRUE(DrawOne(*w.w, kind, 20, 20, 3).empty());
}

TEST(Draw, PrintedMarkersGrowWithTheRatio) {
  GraphWindow w(200, 150);
  w->printing = true;
  w->printRatio = 2;
  EXPECT_EQ(DrawOne(*w.w, kMarkFilledSquare, 20, 20, 3).size(), 13u * 13u);
  w->printing = false;
}

// A window of 101 x 101 pixels showing -5..5: ten pixels a unit, the origin
// at pixel (50, 50).
struct ArcWindow {
  ArcWindow() : w(101, 101), bitmap(101, 101) {}
  void Draw(Real a0, Real a1) {
    ui::BitmapDC dc(bitmap);
    dc.SelectPen({ui::kBlack, 1, ui::PenStyle::Solid});
    dc.SelectBrush(ui::Brush::SolidOf(ui::kBlack));
    w->ArcWorld(dc, {0, 0}, 3, a0, a1);
  }
  int Count(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += bitmap.GetPixel(x, y) != ui::kWhite;
    return n;
  }
  GraphWindow w;
  ui::Bitmap bitmap;
};

TEST(Draw, ArcsRunCounterClockwiseFromStartToEnd) {
  {
    ArcWindow a;
    a.Draw(0, Pi / 2);  // east to north: the upper-right quarter
    EXPECT_GT(a.Count(51, 15, 90, 50), 20);
    EXPECT_EQ(a.Count(0, 52, 101, 101), 0);
    EXPECT_EQ(a.Count(0, 0, 48, 101), 0);
    EXPECT_GT(a.Count(78, 46, 82, 52), 0);  // starts at (3, 0)
    EXPECT_GT(a.Count(47, 18, 53, 22), 0);  // ends at (0, 3)
  }
  {
    ArcWindow a;
    a.Draw(Pi / 2, 0);  // north to east: the other three quarters
    EXPECT_EQ(a.Count(53, 0, 101, 48), 0);
    EXPECT_GT(a.Count(0, 0, 50, 50), 20);
    EXPECT_GT(a.Count(50, 52, 101, 101), 20);
  }
  {
    ArcWindow a;
    a.Draw(0, 2 * Pi);  // the whole circle, not filled
    for (auto [x0, y0] : {std::pair{50, 0}, {0, 0}, {0, 51}, {51, 51}})
      EXPECT_GT(a.Count(x0, y0, x0 + 50, y0 + 50), 10);
    EXPECT_EQ(a.Count(40, 40, 61, 61), 0);
  }
}

TEST(Draw, ClippedLinesStayInsideTheWindow) {
  GraphWindow w(200, 150);
  RecordingDC dc;
  EXPECT_TRUE(w->LineWorld(dc, {-100, 0}, {100, 0}, true));
  ASSERT_EQ(dc.segments.size(), 1u);
  EXPECT_EQ(dc.segments[0].a.x, 1);  // one pixel inside the edges
  EXPECT_EQ(dc.segments[0].b.x, 198);
  EXPECT_FALSE(w->LineWorld(dc, {6, 6}, {7, 7}, true));
  EXPECT_EQ(dc.segments.size(), 1u);
  // Without clipping, a far point lands one pixel beyond the drawing.
  EXPECT_TRUE(w->LineWorld(dc, {0, 0}, {1e4000L, 0}, false));
  EXPECT_EQ(dc.segments.back().b.x, 201);
}

TEST(Draw, PlacedTextByAlignment) {
  GraphWindow w(201, 151);
  RecordingDC dc;  // text 8 pixels a character, 14 high
  struct Case {
    int h, v;
    ui::Rect box;
  } cases[] = {
      {0, -1, {88, 75, 112, 89}},  // centred under the point
      {-1, 0, {76, 68, 100, 82}},  // right end at the point
      {1, 1, {100, 61, 124, 75}},  // starts at the point, bottom on it
  };
  for (const Case& c : cases) {
    std::string text = "abc";
    Point2 p{0, 0};
    ui::Rect box;
    EXPECT_TRUE(w->PlaceText(dc, text, p, c.h, c.v, box));
    EXPECT_EQ(box, c.box) << c.h << " " << c.v;
    EXPECT_EQ(w->WorldToPixelX(p.x), c.box.left);
    EXPECT_EQ(w->WorldToPixelY(p.y), c.box.top);
  }
  std::string wide = "a text far too wide for the drawing";
  Point2 p{0, 0};
  ui::Rect box;
  EXPECT_FALSE(w->PlaceText(dc, wide, p, 0, 0, box));
  w->minusOn = true;
  std::string minus = "-1-2";
  p = {0, 0};
  w->PlaceText(dc, minus, p, 0, 0, box);
  EXPECT_EQ(minus,
            "\x96"
            "1\x96"
            "2");
}

struct SinkLog : ExportSink {
  void TeXRule(Point2, Point2) override { log.push_back("rule"); }
  void TeXPut(std::string_view t, std::string_view l, Point2, bool) override {
    log.push_back("put " + std::string(t) + " " + std::string(l));
  }
  void TeXText(ui::Point, std::string_view t, int slot, int h, int v) override {
    log.push_back("tex " + std::string(t) + " " + std::to_string(slot) + " " + std::to_string(h) +
                  " " + std::to_string(v));
  }
  void SvgLine(Point2, Point2, const PenSpec&, int style) override {
    log.push_back("svg line " + std::to_string(style));
  }
  void SvgText(ui::Point, std::string_view t, ColorRef, int, int, int, const ColorRef*) override {
    log.push_back("svg " + std::string(t));
  }
  void EpsLine(Point2, Point2, const PenSpec&, int style) override {
    log.push_back("eps line " + std::to_string(style));
  }
  void EpsText(ui::Point, std::string_view t, ColorRef, int, int, int, const ColorRef*) override {
    log.push_back("eps " + std::string(t));
  }
  std::vector<std::string> log;
};

TEST(Draw, TheTextDispatcherFollowsTheExportFlag) {
  GraphWindow w(200, 150);
  RecordingDC dc;
  SinkLog sink;
  w->exportSink = &sink;
  w->PutText(dc, 10, 10, "plain", 0, 1, 0, 0, nullptr, false);
  w->svgExport = true;
  w->PutText(dc, 10, 10, "s", 0, 1, 0, 0, nullptr, false);
  w->svgExport = false;
  w->epsExport = true;
  w->PutText(dc, 10, 10, "e", 0, 1, 0, 0, nullptr, false);
  w->epsExport = false;
  w->texExport = true;
  // Texts keep their font slot and alignments; TeX's own math (multiples
  // of pi) is placed by the alignment letters.
  w->PutText(dc, 10, 10, "lt", 0, 1, 1, -1, nullptr, false);
  w->PutText(dc, 10, 10, "rb", 0, 2, -1, 1, nullptr, false);
  w->PutText(dc, 10, 10, "c", 0, 1, 0, 0, nullptr, true);
  w->texExport = false;
  w->exportSink = nullptr;
  EXPECT_EQ(dc.TextStrings(), std::vector<std::string>{"plain"});
  EXPECT_EQ(sink.log, (std::vector<std::string>{"svg s", "eps e", "tex lt 1 1 -1", "tex rb 2 -1 1",
                                                "put c []"}));
}

TEST(Draw, DevicePenFollowsTheDevice) {
  GraphWindow w(200, 150);
  RecordingDC wide(4800);
  w->DevicePenWidth(wide);
  EXPECT_EQ(w->devicePen, 11);
  w->metafileMode = true;
  w->penMultiplier = 9;
  w->DevicePenWidth(wide);
  EXPECT_EQ(w->devicePen, 99);
  w->metafileMode = false;
  w->penMultiplier = 1;
  // A style pen: width plus the frame pen while printing, black on a
  // black-and-white printer.
  const PenSpec spec{7, 2, kStyleDotted};
  ui::Pen pen = w->MakeStylePen(spec, kStyleDotted);
  EXPECT_EQ(pen.width, 2);
  EXPECT_EQ(pen.style, ui::PenStyle::Dot);
  w->printing = true;
  w->framePenWidth = 3;
  pen = w->MakeStylePen(spec, kStyleDashed);
  EXPECT_EQ(pen.width, 5);
  EXPECT_EQ(pen.color, 0u);
  EXPECT_EQ(pen.style, ui::PenStyle::Dash);
  w->printing = false;
}

TEST(Draw, BaseEvalTextReadsAPlainNumber) {
  GraphWindow w(200, 150);
  Real v = -1;
  EXPECT_EQ(w->EvalText("2.5abc", v), 0);
  EXPECT_EQ(v, 2.5L);
  EXPECT_EQ(w->EvalText("abc", v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(w->EvalText("  -1e3", v), 0);
  EXPECT_EQ(v, -1000);
}

}  // namespace
