// The coordinate system as drawn: axes and ticks, tick labels in decimals
// and in multiples of pi, grid lines by quadrant and style, polar sectors,
// grid marks and the note that the tick interval changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "graph_window.h"
#include "recording_dc.h"

namespace {

// The tick ranges as the grid layer sets them: the window edges over the
// interval, truncated.
class TickWin : public TZELWing {
 public:
  TickWin() : TZELWing(nullptr, "axes") {}
  int AdjustTicks() override {
    const WorldRect& r = dataBoxInUse ? dataBox : worldWindow;
    TickIndexOf(r.xmin, tickOrigin.x, tickInterval.x, xFirstTick);
    TickIndexOf(r.xmax, tickOrigin.x, tickInterval.x, xLastTick);
    TickIndexOf(r.ymin, tickOrigin.y, tickInterval.y, yFirstTick);
    TickIndexOf(r.ymax, tickOrigin.y, tickInterval.y, yLastTick);
    return 0;
  }
};

// 400 x 300 pixels: x from -5 to 5, y from -3.75 to 3.75.
struct AxesFixture {
  AxesFixture() : w(400, 300, new TickWin) {
    w->axesOn = true;
    w->gridFlags = 0;
  }
  std::vector<RecordingDC::Segment> Draw(RecordingDC& dc) {
    w->DrawAxesAndGrid(dc);
    w->DrawTickLabels(dc);
    return dc.segments;
  }
  GraphWindow w;
};

bool Vertical(const RecordingDC::Segment& s) {
  return s.a.x == s.b.x && s.a.y != s.b.y;
}
bool Horizontal(const RecordingDC::Segment& s) {
  return s.a.y == s.b.y && s.a.x != s.b.x;
}

TEST(Axes, BothAxesWithTicksAndNoLabels) {
  AxesFixture f;
  RecordingDC dc;
  const auto segs = f.Draw(dc);
  const int row = f.w->WorldToPixelY(0);
  const int col = f.w->WorldToPixelX(0);
  // The x axis runs from -4.99 to 4.99; ticks at -5..5 but not at 0.
  ASSERT_FALSE(segs.empty());
  EXPECT_EQ(segs[0].a, (ui::Point{f.w->WorldToPixelX(-4.99L), row}));
  EXPECT_EQ(segs[0].b, (ui::Point{f.w->WorldToPixelX(4.99L), row}));
  std::vector<int> xTicks;
  std::vector<int> yTicks;
  for (const auto& s : segs) {
    if (Vertical(s) && s.a.x != col) xTicks.push_back(s.a.x);
    if (Horizontal(s) && s.a.y != row) yTicks.push_back(s.a.y);
  }
  std::vector<int> wantX;
  for (int k = -5; k <= 5; ++k)
    if (k != 0) wantX.push_back(f.w->WorldToPixelX(k));
  EXPECT_EQ(xTicks, wantX);
  EXPECT_EQ(yTicks.size(), 6u);  // -3..3 but 0
  for (const auto& s : segs) {
    if (Vertical(s) && s.a.x != col) {
      // Ten pixels across the axis, the end pixel left out.
      EXPECT_EQ(s.a.y - s.b.y, 11);
      EXPECT_GT(s.a.y, row);
      EXPECT_LT(s.b.y, row);
    }
  }
  EXPECT_TRUE(dc.texts.empty());
}

TEST(Axes, DecimalLabelsWithMinusSigns) {
  AxesFixture f;
  f.w->scaleFlags = kScaleX | kScaleY;
  f.w->labelPlaces = {0, 1};
  RecordingDC dc;
  f.Draw(dc);
  // -5 and 5 stick out of the drawing; 0 is left for the crossing.
  EXPECT_EQ(dc.TextStrings(),
            (std::vector<std::string>{"-4", "-3", "-2", "-1", "1", "2", "3", "4", "-3.0", "-2.0",
                                      "-1.0", "1.0", "2.0", "3.0"}));
  f.w->minusOn = true;
  RecordingDC dc2;
  f.Draw(dc2);
  EXPECT_EQ(dc2.texts[0].text,
            "\x96"
            "4");
  // Labels on top are written over an opaque box.
  EXPECT_EQ(dc2.texts[0].mode, ui::BkMode::Opaque);
}

TEST(Axes, PiLabelsAndTheZeroLabel) {
  AxesFixture f;
  // Wide enough that no label runs into the next; x from -4.8 to 4.8.
  f.w.Resize(800, 300);
  f.w->SetView(0, 0, 4.8L, 3.6L, true);
  f.w->scaleFlags = kScaleX;
  f.w->xPi = true;
  f.w->tickInterval.x = Pi / 4;
  f.w->axesKind = kAxesX;  // no y axis, so 0 gets a label too
  RecordingDC dc;
  f.Draw(dc);
  // +-3 pi/2 would stick out of the drawing.
  EXPECT_EQ(dc.TextStrings(), (std::vector<std::string>{"-5p/4", "-p", "-3p/4", "-p/2", "-p/4", "0",
                                                        "p/4", "p/2", "3p/4", "p", "5p/4"}));
}

TEST(Axes, PiCTeXHasEveryPiLabelTheScreenHas) {
  // The TeX form of a label ("3\\pi/2") is longer than the screen's; the
  // label is placed by the screen's, so one near the edge stays in the file.
  struct TeXTexts : ExportSink {
    void TeXPut(std::string_view text, std::string_view, Point2, bool) override {
      texts.emplace_back(text);
    }
    std::vector<std::string> texts;
  };
  for (int k = 0; k <= 10; ++k) {
    AxesFixture f;
    const Real hx = 5 + k * 0.05L;
    f.w->SetView(0, 0, hx, hx * 0.75L, true);
    f.w->scaleFlags = kScaleX;
    f.w->xPi = true;
    f.w->tickInterval.x = Pi / 2;
    f.w->axesKind = kAxesX;
    RecordingDC screen;
    f.Draw(screen);
    std::vector<std::string> expected;
    for (std::string t : screen.TextStrings()) {
      const auto p = t.find('p');
      if (p != std::string::npos) t.replace(p, 1, "\\pi");
      expected.push_back(t);
    }
    TeXTexts sink;
    f.w->exportSink = &sink;
    f.w->texExport = true;
    RecordingDC file;
    f.Draw(file);
    f.w->texExport = false;
    f.w->exportSink = nullptr;
    EXPECT_EQ(sink.texts, expected) << static_cast<double>(hx);
  }
}

TEST(Axes, LabelFrequencyAndSuffix) {
  AxesFixture f;
  f.w.Resize(800, 300);  // room for every label
  f.w->SetView(0, 0, 5, 3.75L, true);
  f.w->scaleFlags = kScaleX;
  f.w->labelPlaces = {12, 1};
  f.w->labelFrequency = {2, 1};
  f.w->tickInterval.x = 0.5L;
  RecordingDC dc;
  f.Draw(dc);
  EXPECT_EQ(dc.TextStrings(),
            (std::vector<std::string>{"-4.00\xB0", "-3.00\xB0", "-2.00\xB0", "-1.00\xB0",
                                      "1.00\xB0", "2.00\xB0", "3.00\xB0", "4.00\xB0"}));
}

TEST(Axes, GridLinesByQuadrantAndStyle) {
  AxesFixture f;
  f.w->axesOn = false;
  f.w->gridFlags = kGridRectangular | 15 | kGridDotted;
  RecordingDC dc;
  const auto segs = f.Draw(dc);
  int rows = 0;
  int cols = 0;
  for (const auto& s : segs) {
    // A dotted grid is drawn with the device's dotted pen.
    EXPECT_EQ(s.pen.style, ui::PenStyle::Dot);
    rows += Horizontal(s);
    cols += Vertical(s);
  }
  EXPECT_EQ(rows, 8);   // y = -3..3, the line of index 0 in both blocks
  EXPECT_EQ(cols, 11);  // x = -4..5 (x = -5 is the window's edge), 0 twice

  // Quadrant I only: everything starts on the axes.
  f.w->gridFlags = kGridRectangular | kGridQuadrant1;
  RecordingDC dc1;
  const auto q1 = f.Draw(dc1);
  const int row = f.w->WorldToPixelY(0);
  const int col = f.w->WorldToPixelX(0);
  ASSERT_FALSE(q1.empty());
  for (const auto& s : q1) {
    EXPECT_EQ(s.pen.style, ui::PenStyle::Solid);
    if (Horizontal(s)) {
      EXPECT_EQ(s.a.x, col);
    }
    if (Vertical(s)) {
      EXPECT_EQ(s.a.y, row);
    }
  }
}

TEST(Axes, MinorLinesBetweenLabelledOnes) {
  AxesFixture f;
  f.w->axesOn = false;
  f.w->gridFlags = kGridRectangular | 15;
  f.w->gridPenScreen = 3;
  f.w->labelFrequency = {2, 2};
  RecordingDC dc;
  for (const auto& s : f.Draw(dc)) {
    if (!Vertical(s)) continue;
    const long k = std::lround(static_cast<double>(f.w->PixelToWorldX(s.a.x)));
    EXPECT_EQ(s.pen.width, k % 2 == 0 ? 3 : 2) << k;
  }
}

TEST(Axes, PolarSectorsAroundTheOrigin) {
  AxesFixture f;
  f.w->axesOn = false;
  f.w->gridFlags = kGridPolar | 15;
  RecordingDC dc;
  const auto rays = f.Draw(dc);
  EXPECT_EQ(rays.size(), 12u);  // every 30 degrees
  const ui::Point o{f.w->WorldToPixelX(0), f.w->WorldToPixelY(0)};
  for (const auto& s : rays) EXPECT_EQ(s.a, o);
  // Circles at every interval out to the farthest corner (6.25 away).
  int circles = 0;
  for (const auto& s : dc.shapes) circles += s.kind == "ellipse";
  EXPECT_EQ(circles, 6);
}

TEST(Axes, GridMarksOnlyInsideTheWindow) {
  GraphWindow w(400, 300, new TickWin);
  w->gridFlags = 0;
  w->gridDots = true;
  w->SetViewRect(2.8L, 0, 2.5L, 3.75L, true);  // x from 0.3 to 5.3
  RecordingDC dc;
  w->DrawAxesAndGrid(dc);
  // Marks at x = 1..5 in rows y = -3..3: two strokes each.
  EXPECT_EQ(dc.segments.size(), 5u * 7u * 2u);
}

TEST(Axes, TheTickNoteShowsOnce) {
  AxesFixture f;
  f.w->tickNoteState = kTickNoteDue;
  RecordingDC dc;
  f.Draw(dc);
  ASSERT_EQ(dc.TextStrings(), std::vector<std::string>{"tick interval changed"});
  EXPECT_EQ(dc.texts[0].at, (ui::Point{398, 298}));
  EXPECT_EQ(f.w->tickNoteState, kTickNoteShown);
  RecordingDC again;
  f.Draw(again);
  EXPECT_TRUE(again.texts.empty());
}

TEST(Axes, AxisNamesAndArrowheads) {
  AxesFixture f;
  f.w->axisNamesOn = true;
  f.w->arrowsOn = true;
  f.w->solidArrows = true;
  RecordingDC dc;
  f.Draw(dc);
  EXPECT_EQ(dc.TextStrings(), (std::vector<std::string>{"x", "y"}));
  int heads = 0;
  for (const auto& s : dc.shapes) heads += s.kind == "polygon";
  EXPECT_EQ(heads, 2);
  // The x head's tip is one pixel short of the axis end, 7 pixels long.
  const auto& head = dc.shapes[0].points;
  ASSERT_EQ(head.size(), 3u);
  EXPECT_EQ(head[1].x - head[0].x, 7);
  EXPECT_EQ(head[0].x, head[2].x);
  EXPECT_LE(std::abs(head[0].y + head[2].y - 2 * head[1].y), 1);  // symmetric about the axis
}

}  // namespace

namespace {

TEST(Axes, LabelsOnTheBorderStandAboveTheLowerEdge) {
  AxesFixture f;
  f.w->scaleFlags = kScaleX | kScaleOnBorder;
  f.w->labelPlaces = {0, 0};
  RecordingDC dc;
  f.Draw(dc);
  ASSERT_EQ(dc.texts.size(), 8u);
  const int bottom = f.w->drawHeight - 1;
  for (const auto& t : dc.texts) {
    // Bottom of the text 4 pixels above the last row, inside the drawing.
    EXPECT_EQ(t.at.y + 14, bottom - 4) << t.text;
  }
}

TEST(Axes, QuadrantOneGridStartsTheAxesAtTheOrigin) {
  AxesFixture f;
  f.w->gridFlags = kGridRectangular | kGridQuadrant1;
  RecordingDC dc;
  f.Draw(dc);
  const int col = f.w->WorldToPixelX(0);
  const int row = f.w->WorldToPixelY(0);
  bool xAxis = false;
  for (const auto& s : dc.segments) {
    if (s.a.y == row && s.b.y == row && s.b.x > f.w->drawWidth - 5) {
      EXPECT_EQ(s.a.x, col);
      xAxis = true;
    }
    // No tick left of the origin.
    if (Vertical(s)) {
      EXPECT_GE(s.a.x, col);
    }
  }
  EXPECT_TRUE(xAxis);
}

}  // namespace

namespace {

// Views a damaged settings file or an endless zoom could leave: the whole
// coordinate system and the primitives draw without a fault (the sanitizer
// build checks every conversion).
TEST(Axes, DegenerateViewsDrawHarmlessly) {
  constexpr int kSlack = 400;
  struct Case {
    const char* what;
    Point2 centre, halfWidths;
  } cases[] = {
      {"zero width", {0, 0}, {0, 0}},
      {"not a number", {NAN, 0}, {5, NAN}},
      {"infinite", {0, 0}, {INFINITY, INFINITY}},
      {"huge", {1e4000L, -1e4000L}, {1e-4000L, 1e-4000L}},
  };
  for (const Case& c : cases) {
    AxesFixture f;
    f.w->gridFlags = 127;
    f.w->gridDots = true;
    f.w->arrowsOn = true;
    f.w->axisNamesOn = true;
    f.w->scaleFlags = 3;
    f.w->xPi = true;
    f.w->centre = c.centre;
    f.w->halfWidths = c.halfWidths;
    f.w->ApplyView();
    RecordingDC dc;
    f.Draw(dc);
    f.w->DrawMarkerWorld(dc, {1, 1}, kMarkCross, 3);
    f.w->LineWorld(dc, {-1, -1}, {1e4000L, NAN}, true);
    f.w->ArcWorld(dc, {0, 0}, 1e4000L, 0, 1);
    // Whatever the view, nothing is drawn far outside the drawing area.
    const auto near = [&](ui::Point p) {
      return p.x >= -kSlack && p.x <= 400 + kSlack && p.y >= -kSlack && p.y <= 300 + kSlack;
    };
    for (const RecordingDC::Segment& s : dc.segments)
      EXPECT_TRUE(near(s.a) && near(s.b))
          << c.what << ": (" << s.a.x << "," << s.a.y << ")-(" << s.b.x << "," << s.b.y << ")";
    for (const RecordingDC::Text& t : dc.texts)
      EXPECT_TRUE(near(t.at)) << c.what << ": " << t.text << " at " << t.at.x << "," << t.at.y;
  }
}

}  // namespace

namespace {

// Labels that would run into their neighbours are left out, every k-th
// kept counted from the origin, so those shown stand apart at an even step:
// five-character labels 40 pixels apart along x, rows of 14-pixel labels
// 10 pixels apart along y.
TEST(Axes, TickLabelsThatWouldTouchAreLeftOut) {
  struct Case {
    const char* what;
    bool xAxis;
    Real cx, cy, interval;
  };
  for (const Case c : {Case{"x", true, 100, 0, 1}, Case{"y", false, 0, 0, 0.25L}}) {
    SCOPED_TRACE(c.what);
    AxesFixture f;
    f.w->SetView(c.cx, c.cy, 5, 3.75L, true);
    f.w->scaleFlags = c.xAxis ? kScaleX | kScaleOnBorder : kScaleY;
    f.w->labelPlaces = {1, 2};
    (c.xAxis ? f.w->tickInterval.x : f.w->tickInterval.y) = c.interval;
    RecordingDC dc;
    f.Draw(dc);
    std::vector<ui::Rect> boxes;
    std::vector<Real> values;
    for (const auto& t : dc.texts) {
      boxes.push_back({t.at.x, t.at.y, t.at.x + 8 * static_cast<int>(t.text.size()), t.at.y + 14});
      values.push_back(std::stold(t.text));
    }
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_GT(values[1] - values[0], c.interval * 1.5L);
    for (std::size_t i = 1; i < boxes.size(); ++i) {
      const ui::Rect &a = boxes[i - 1], &b = boxes[i];
      const bool apart = c.xAxis ? b.left > a.right : (b.bottom <= a.top || a.bottom <= b.top);
      EXPECT_TRUE(apart) << dc.texts[i - 1].text << " " << dc.texts[i].text;
      // An even step (0 is left out for the other axis), wider than the
      // interval.
      const double k = static_cast<double>((values[i] - values[0]) / (values[1] - values[0]));
      EXPECT_NEAR(k, std::round(k), 1e-9);
    }
  }
}

}  // namespace
