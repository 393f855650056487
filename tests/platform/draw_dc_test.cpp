// Drawing primitives on a small bitmap, checked pixel by pixel where the
// system's semantics decide the result (end pixels, null-pen rectangles,
// arc direction, text rotation, clipping, raster operations).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/metafile.h"
#include "platform/screen.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace draw_dc_test {

namespace {

using ui::Bitmap;
using ui::BitmapDC;
using ui::Color;
using ui::Rgb;

constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);

// The bitmap as rows of characters: '#' for `ink`, '.' for white, '?' else.
std::vector<std::string> Picture(const Bitmap& b, Color ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      const Color c = b.GetPixel(x, y);
      row += c == ink ? '#' : c == ui::kWhite ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

int Count(const Bitmap& b, Color c, ui::Rect r = {0, 0, 1 << 20, 1 << 20}) {
  int n = 0;
  for (int y = std::max(0, r.top); y < std::min(b.Height(), r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(b.Width(), r.right); ++x)
      n += b.GetPixel(x, y) == c;
  return n;
}

int CountNonWhite(const Bitmap& b, ui::Rect r) {
  int all = (std::min(b.Height(), r.bottom) - r.top) * (std::min(b.Width(), r.right) - r.left);
  return all - Count(b, ui::kWhite, r);
}

TEST(DrawDC, LinesLeaveOutTheirEndPixel) {
  Bitmap b(8, 3);
  {
    BitmapDC dc(b);
    dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
    dc.Line(1, 1, 6, 1);
    EXPECT_EQ(dc.CurrentPosition(), (ui::Point{6, 1}));
  }
  EXPECT_EQ(Picture(b, kRed), (std::vector<std::string>{"........", ".#####..", "........"}));
}

TEST(DrawDC, RectangleOutlineAndNullPenFill) {
  // With a pen, (1,1)-(6,5) outlines columns 1..5 and rows 1..4; with the
  // null pen the fill is one pixel smaller, so cells (l, r + 1) tile.
  Bitmap b(8, 7);
  {
    BitmapDC dc(b);
    dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
    dc.SelectBrush(ui::Brush::HollowBrush());
    dc.Rectangle(1, 1, 6, 5);
  }
  EXPECT_EQ(Picture(b, kRed),
            (std::vector<std::string>{"........", ".#####..", ".#...#..", ".#...#..", ".#####..",
                                      "........", "........"}));
  b.Clear(ui::kWhite);
  {
    BitmapDC dc(b);
    dc.SelectPen(ui::NullPen());
    dc.SelectBrush(ui::Brush::SolidOf(kBlue));
    dc.Rectangle(1, 1, 4, 4);
  }
  EXPECT_EQ(Count(b, kBlue), 4);
  EXPECT_EQ(Count(b, kBlue, {1, 1, 3, 3}), 4);
}

TEST(DrawDC, WidePensStraddleTheOutlineUnlessInsideFrame) {
  for (auto [style, spills] :
       {std::pair{ui::PenStyle::Solid, true}, std::pair{ui::PenStyle::InsideFrame, false}}) {
    Bitmap b(20, 20);
    {
      BitmapDC dc(b);
      dc.SelectPen({kRed, 5, style});
      dc.SelectBrush(ui::Brush::HollowBrush());
      dc.Rectangle(4, 4, 17, 17);
    }
    EXPECT_EQ(Count(b, kRed, {0, 0, 20, 4}) > 0, spills);
    EXPECT_EQ(b.GetPixel(5, 10), kRed);         // the left edge is drawn
    EXPECT_EQ(b.GetPixel(10, 10), ui::kWhite);  // the middle stays empty
  }
}

TEST(DrawDC, FilledMarkerSquareCoversSevenBySeven) {
  // A marker of half-size 3 at (10, 10): rectangle (7, 7)-(14, 14) with a pen
  // of the fill colour covers pixels 7..13 both ways.
  Bitmap b(20, 20);
  {
    BitmapDC dc(b);
    dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
    dc.SelectBrush(ui::Brush::SolidOf(kRed));
    dc.Rectangle(7, 7, 14, 14);
  }
  EXPECT_EQ(Count(b, kRed), 49);
  EXPECT_EQ(Count(b, kRed, {7, 7, 14, 14}), 49);
}

struct ArcCase {
  const char* name;
  int xs, ys, xe, ye;                                 // radial points
  bool upperRight, upperLeft, lowerLeft, lowerRight;  // which quadrants get ink
};

class DrawArcs : public testing::TestWithParam<ArcCase> {};

// Pies on the box (0, 0)-(41, 41): counter-clockwise from the start ray to
// the end ray, so swapping the points takes the other part of the circle.
TEST_P(DrawArcs, PieRunsCounterClockwise) {
  const ArcCase& c = GetParam();
  Bitmap b(41, 41);
  {
    BitmapDC dc(b);
    dc.SelectPen(ui::NullPen());
    dc.SelectBrush(ui::Brush::SolidOf(kBlue));
    dc.Pie(0, 0, 41, 41, c.xs, c.ys, c.xe, c.ye);
  }
  // Probe points well inside each quadrant (45 degrees, radius 10).
  EXPECT_EQ(b.GetPixel(27, 13) == kBlue, c.upperRight) << c.name;
  EXPECT_EQ(b.GetPixel(13, 13) == kBlue, c.upperLeft) << c.name;
  EXPECT_EQ(b.GetPixel(13, 27) == kBlue, c.lowerLeft) << c.name;
  EXPECT_EQ(b.GetPixel(27, 27) == kBlue, c.lowerRight) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Quadrants, DrawArcs,
    testing::Values(ArcCase{"east to north", 40, 20, 20, 0, true, false, false, false},
                    ArcCase{"north to east", 20, 0, 40, 20, false, true, true, true},
                    ArcCase{"east to west", 40, 20, 0, 20, true, true, false, false},
                    ArcCase{"west to east", 0, 20, 40, 20, false, false, true, true},
                    ArcCase{"same ray: whole", 40, 20, 40, 20, true, true, true, true},
                    // Radial points far outside the box only give directions.
                    ArcCase{"far points", 1000, 20, 20, -1000, true, false, false, false}),
    [](const testing::TestParamInfo<ArcCase>& i) { return std::to_string(i.index); });

TEST(DrawDC, ArcDrawsOnlyTheCurve) {
  Bitmap b(41, 41);
  {
    BitmapDC dc(b);
    dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
    dc.SelectBrush(ui::Brush::SolidOf(kBlue));
    dc.Arc(0, 0, 41, 41, 40, 20, 20, 0);  // upper-right quarter
  }
  EXPECT_EQ(Count(b, kBlue), 0);
  EXPECT_GT(Count(b, kRed, {21, 0, 41, 20}), 20);
  EXPECT_EQ(Count(b, kRed, {0, 22, 41, 41}), 0);
  EXPECT_EQ(Count(b, kRed, {0, 0, 18, 41}), 0);
}

TEST(DrawDC, ChordCutsAlongTheLineBetweenTheRadialPoints) {
  // East to north on (0, 0)-(41, 41): the chord is the line x + y = 40; the
  // pie reaches the centre, the chord only the segment beyond that line.
  Bitmap pie(41, 41), chord(41, 41);
  for (auto [b, isPie] : {std::pair{&pie, true}, std::pair{&chord, false}}) {
    BitmapDC dc(*b);
    dc.SelectPen(ui::NullPen());
    dc.SelectBrush(ui::Brush::SolidOf(kBlue));
    if (isPie)
      dc.Pie(0, 0, 41, 41, 40, 20, 20, 0);
    else
      dc.Chord(0, 0, 41, 41, 40, 20, 20, 0);
  }
  EXPECT_EQ(pie.GetPixel(35, 10), kBlue);
  EXPECT_EQ(chord.GetPixel(35, 10), kBlue);
  EXPECT_EQ(pie.GetPixel(25, 12), kBlue);
  EXPECT_EQ(chord.GetPixel(25, 12), ui::kWhite);
}

TEST(DrawDC, EllipseFillsItsBoxWithoutTheCorners) {
  Bitmap b(23, 13);
  {
    BitmapDC dc(b);
    dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
    dc.SelectBrush(ui::Brush::SolidOf(kBlue));
    dc.Ellipse(1, 1, 22, 12);
  }
  EXPECT_EQ(b.GetPixel(11, 6), kBlue);                               // centre
  for (ui::Point p : {ui::Point{1, 6}, {21, 6}, {11, 1}, {11, 11}})  // ends of the axes
    EXPECT_EQ(b.GetPixel(p.x, p.y), kRed) << p.x << "," << p.y;
  for (ui::Point p : {ui::Point{1, 1}, {21, 1}, {1, 11}, {21, 11}, {0, 6}, {22, 6}, {11, 12}})
    EXPECT_EQ(b.GetPixel(p.x, p.y), ui::kWhite) << p.x << "," << p.y;
}

TEST(DrawDC, TextRotatesByEscapement) {
  // A long text at the left middle: unrotated it runs right, at 900 tenths
  // up, at 2700 down.
  struct Case {
    int escapement;
    ui::Rect inked;
    ui::Rect blank;
  };
  const Case cases[] = {{0, {50, 35, 100, 65}, {0, 0, 100, 30}},
                        {900, {35, 0, 65, 50}, {0, 55, 100, 100}},
                        {2700, {35, 50, 65, 100}, {0, 0, 100, 45}}};
  for (const Case& c : cases) {
    Bitmap b(100, 100);
    {
      BitmapDC dc(b);
      ui::Font f = ui::FontFromPoints("Arial", 12, 96);
      f.escapement = c.escapement;
      dc.SelectFont(f);
      dc.SetBkMode(ui::BkMode::Transparent);
      dc.SetTextAlign(ui::HAlign::Left, ui::VAlign::Baseline);
      dc.TextOut(50, 50, "MMMMMMMM");
    }
    EXPECT_GT(CountNonWhite(b, c.inked), 50) << c.escapement;
    EXPECT_EQ(CountNonWhite(b, c.blank), 0) << c.escapement;
  }
}

TEST(DrawDC, TextAlignmentPlacesTheBox) {
  // Opaque text paints its whole box in the background colour: the box
  // must sit left of, centred on or right of the point, above or below.
  struct Case {
    ui::HAlign h;
    ui::VAlign v;
    int expectLeftOf, expectRightOf;  // ink left / right of x = 50
    bool above, below;
  };
  const Case cases[] = {{ui::HAlign::Left, ui::VAlign::Top, 0, 1, false, true},
                        {ui::HAlign::Right, ui::VAlign::Bottom, 1, 0, true, false},
                        {ui::HAlign::Center, ui::VAlign::Top, 1, 1, false, true}};
  for (const Case& c : cases) {
    Bitmap b(100, 100);
    {
      BitmapDC dc(b);
      dc.SelectFont(ui::FontFromPoints("Courier New", 10, 96));
      dc.SetBkMode(ui::BkMode::Opaque);
      dc.SetBkColor(kBlue);
      dc.SetTextAlign(c.h, c.v);
      dc.TextOut(50, 50, "abcd");
    }
    EXPECT_EQ(Count(b, kBlue, {0, 0, 50, 100}) > 0, c.expectLeftOf == 1);
    EXPECT_EQ(Count(b, kBlue, {50, 0, 100, 100}) > 0, c.expectRightOf == 1);
    EXPECT_EQ(Count(b, kBlue, {0, 0, 100, 50}) > 0, c.above);
    EXPECT_EQ(Count(b, kBlue, {0, 50, 100, 100}) > 0, c.below);
  }
}

TEST(DrawDC, ClipRectConfinesDrawingAndRestoreLiftsIt) {
  Bitmap b(20, 20);
  {
    BitmapDC dc(b);
    dc.SelectPen(ui::NullPen());
    dc.SelectBrush(ui::Brush::SolidOf(kRed));
    const int level = dc.SaveDC();
    dc.SetClipRect({5, 5, 10, 10});
    dc.Rectangle(0, 0, 21, 21);
    EXPECT_EQ(Count(b, kRed), 25);
    EXPECT_TRUE(dc.RestoreDC(level));
    dc.SelectBrush(ui::Brush::SolidOf(kBlue));
    dc.FillRect({0, 0, 2, 2}, dc.CurrentBrush());
    EXPECT_FALSE(dc.RestoreDC(-1));  // nothing left to pop
  }
  EXPECT_EQ(Count(b, kBlue), 4);
}

TEST(DrawDC, SaveAndRestoreState) {
  Bitmap b(4, 4);
  BitmapDC dc(b);
  dc.SelectPen({kRed, 3, ui::PenStyle::Dash});
  dc.SaveDC();
  dc.SelectPen({kBlue, 1, ui::PenStyle::Solid});
  dc.SetTextColor(kBlue);
  dc.SaveDC();
  dc.SetBkMode(ui::BkMode::Transparent);
  EXPECT_TRUE(dc.RestoreDC(1));  // back past both saves
  EXPECT_EQ(dc.CurrentPen(), (ui::Pen{kRed, 3, ui::PenStyle::Dash}));
  EXPECT_EQ(dc.State().textColor, ui::kBlack);
  EXPECT_EQ(dc.State().bkMode, ui::BkMode::Opaque);
}

TEST(DrawDC, BitBlockCopyInvertAndStretch) {
  Bitmap src(2, 2, kRed);
  src.SetPixel(1, 1, kBlue);
  Bitmap b(10, 10);
  {
    BitmapDC dc(b);
    dc.BitBlt(3, 3, 2, 2, src, 0, 0);
    dc.StretchBlt(0, 6, 4, 4, src, 0, 0, 2, 2);
    dc.BitBlt(8, 0, 2, 2, src, 0, 0, ui::Rop::DstInvert);
    dc.BitBlt(3, 3, 1, 1, src, 0, 0, ui::Rop::SrcInvert);  // red xor red = black
  }
  EXPECT_EQ(b.GetPixel(3, 3), ui::kBlack);
  EXPECT_EQ(b.GetPixel(4, 4), kBlue);
  EXPECT_EQ(Count(b, kBlue, {0, 6, 4, 10}), 4);  // the blue pixel doubled
  EXPECT_EQ(b.GetPixel(3, 9), kBlue);
  EXPECT_EQ(Count(b, ui::kBlack, {8, 0, 10, 2}), 4);  // white inverted

  // A source block partly outside its bitmap copies the part inside, to
  // the place it would have had; mirrored blocks the same way.
  Bitmap c(6, 2);
  {
    BitmapDC dc(c);
    dc.BitBlt(0, 0, 4, 1, src, -2, 0);
    dc.StretchBlt(5, 1, -4, 1, src, -2, 1, 4, 1);  // onto 1..4, mirrored
  }
  EXPECT_EQ(Picture(c, kRed), (std::vector<std::string>{"..##..", ".?#..."}));
}

TEST(DrawDC, NotPenInvertsTwiceBackToTheStart) {
  Bitmap b(10, 3);
  {
    BitmapDC dc(b);
    dc.SetROP2(ui::Rop2::Not);
    dc.Line(0, 1, 10, 1);
    EXPECT_EQ(Count(b, ui::kBlack), 10);
    dc.Line(0, 1, 10, 1);
  }
  EXPECT_EQ(Count(b, ui::kWhite), 30);
}

TEST(DrawDC, DashedPenLeavesGapsInBackgroundColour) {
  Bitmap b(48, 1);
  {
    BitmapDC dc(b);
    dc.SelectPen({kRed, 1, ui::PenStyle::Dash});
    dc.SetBkColor(kBlue);
    dc.Line(0, 0, 48, 0);
  }
  // 18 on, 6 off, twice.
  EXPECT_EQ(Count(b, kRed), 36);
  EXPECT_EQ(Count(b, kBlue), 12);
  EXPECT_EQ(b.GetPixel(19, 0), kBlue);
}

TEST(DrawDC, PixelsAndPolygon) {
  Bitmap b(10, 10);
  {
    BitmapDC dc(b);
    dc.SetPixel(2, 3, kRed);
    EXPECT_EQ(dc.GetPixel(2, 3), kRed);
    EXPECT_EQ(dc.GetPixel(-1, 3), ui::kBlack);
    dc.SelectPen(ui::NullPen());
    dc.SelectBrush(ui::Brush::SolidOf(kBlue));
    const ui::Point tri[] = {{0, 9}, {9, 9}, {9, 0}};
    dc.Polygon(tri);
  }
  EXPECT_EQ(b.GetPixel(8, 7), kBlue);
  EXPECT_NE(b.GetPixel(1, 1), kBlue);
  EXPECT_EQ(b.GetPixel(2, 3), kRed);
}

TEST(DrawDC, ExtremeCoordinatesAreHarmless) {
  // World points far outside reach the device as huge pixel values: the
  // visible part is drawn and nothing overflows.
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  Bitmap b(20, 20);
  {
    BitmapDC dc(b);
    dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
    dc.SelectBrush(ui::Brush::SolidOf(kBlue));
    dc.Line(kMin, 10, kMax, 10);
    dc.Rectangle(kMin, kMin, kMax, kMax);
    dc.Ellipse(kMin, kMin, kMax, kMax);
    dc.Pie(kMin, kMin, kMax, kMax, kMax, 0, 0, kMin);
    dc.Arc(kMax, kMax, kMin, kMin, 0, 0, 0, 0);
    const ui::Point pts[] = {{kMin, kMin}, {kMax, 0}, {0, kMax}};
    dc.Polygon(pts);
    dc.Polyline(pts);
    dc.FillRect({kMin, kMin, kMax, kMax}, ui::Brush::SolidOf(kRed));
    dc.SetClipRect({kMin, kMin, kMax, kMax});
    dc.TextOut(kMax, kMin, "far");
    dc.BitBlt(kMin, kMin, kMax, kMax, b, kMin, kMin);
    dc.StretchBlt(kMax, kMax, kMin, kMin, b, kMax, kMax, kMin, kMin);
    dc.SetPixel(kMax, kMax, kRed);
  }
  EXPECT_EQ(b.GetPixel(10, 10), kRed);  // the last full fill shows
  b.CopyFrom(b, kMin, kMax, kMax, kMin, kMax, kMax);
  EXPECT_TRUE(b.Section({kMin, kMin, kMax, kMax}).GetSize() == b.GetSize());
}

// Repeated small shapes are copied from their first drawing: the copies
// must be the pixels the rasteriser draws, wherever the shape lands (any
// pixel phase, against the clip and the bitmap's edges, over other ink).
TEST(DrawDC, CopiedShapesMatchRasterisedOnes) {
  struct Style {
    ui::Pen pen;
    ui::Brush brush;
    ui::BkMode bk;
    ui::Rop2 rop;
  };
  const Style styles[] = {
      {{kRed, 1, ui::PenStyle::Solid}, ui::Brush::SolidOf(kRed), ui::BkMode::Opaque,
       ui::Rop2::CopyPen},
      {{kBlue, 1, ui::PenStyle::Solid}, ui::Brush::SolidOf(Rgb(0, 160, 0)), ui::BkMode::Opaque,
       ui::Rop2::CopyPen},
      {ui::NullPen(), ui::Brush::SolidOf(kBlue), ui::BkMode::Opaque, ui::Rop2::CopyPen},
      {{kRed, 3, ui::PenStyle::Solid}, ui::Brush::HollowBrush(), ui::BkMode::Opaque,
       ui::Rop2::CopyPen},
      {{kRed, 4, ui::PenStyle::InsideFrame}, ui::Brush::SolidOf(kBlue), ui::BkMode::Opaque,
       ui::Rop2::CopyPen},
      {{kBlue, 1, ui::PenStyle::Dot}, ui::Brush::SolidOf(kRed), ui::BkMode::Opaque,
       ui::Rop2::CopyPen},
      {{kBlue, 1, ui::PenStyle::DashDot}, ui::Brush::HollowBrush(), ui::BkMode::Transparent,
       ui::Rop2::CopyPen},
      {{kBlue, 1, ui::PenStyle::Solid}, ui::Brush::HatchOf(ui::Hatch::Cross, kRed),
       ui::BkMode::Opaque, ui::Rop2::CopyPen},
      {{kBlue, 1, ui::PenStyle::Solid}, ui::Brush::SolidOf(kRed), ui::BkMode::Opaque,
       ui::Rop2::XorPen},
  };
  // Each style and shape on its own pair of bitmaps, the shapes apart, so
  // that no later drawing covers a wrong pixel.
  constexpr int kW = 157, kH = 83;
  for (const Style& st : styles)
    for (int shape = 0; shape < 5; ++shape)
      for (const bool clipped : {false, true}) {
        Bitmap copied(kW, kH), drawn(kW, kH);
        for (Bitmap* b : {&copied, &drawn}) {
          BitmapDC dc(*b);
          dc.SetShapeCopies(b == &copied);
          if (clipped) dc.SetClipRect({13, 9, 140, 70});
          dc.SelectPen(st.pen);
          dc.SelectBrush(st.brush);
          dc.SetBkMode(st.bk);
          dc.SetBkColor(Rgb(250, 250, 0));
          dc.SetROP2(st.rop);
          for (int s = 0; s <= 9; s += 3)
            for (int y = -12 + s; y < kH + 12; y += 2 * s + 9)
              for (int x = -12 + 4 * s; x < kW + 12; x += 2 * s + 9) {
                const ui::Point up[] = {{x - s, y + s}, {x + s, y + s}, {x, y - s}};
                const ui::Point bow[] = {{x - s, y - s}, {x + s, y + s}, {x + s, y - s},
                                         {x - s, y + s}};
                switch (shape) {
                  case 0:
                    dc.Rectangle(x - s, y - s, x + s + 1, y + s + 1);
                    break;
                  case 1:
                    dc.Ellipse(x - s, y - s, x + s + 1, y + s + 1);
                    break;
                  case 2:
                    dc.Ellipse(x + s + 1, y - s, x - s, y + s + 2);  // corners swapped
                    break;
                  case 3:
                    dc.Polygon(up);
                    break;
                  default:
                    dc.Polygon(bow);
                }
              }
        }
        int differing = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) differing += copied.GetPixel(x, y) != drawn.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << "style " << (&st - styles) << " shape " << shape
                                << (clipped ? " clipped" : "");
        EXPECT_GT(CountNonWhite(drawn, {0, 0, kW, kH}), 100);
      }
}

TEST(DrawDC, BitBlockCopyMatchesTheStretchedCopy) {
  Bitmap src(23, 17);
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) src.SetPixel(x, y, Rgb(10 * x, 12 * y, 7 * (x + y)));
  struct Block {
    int x, y, w, h, sx, sy;
  };
  const Block blocks[] = {{0, 0, 23, 17, 0, 0},    {5, 3, 23, 17, 0, 0},  {-4, -6, 30, 30, 0, 0},
                          {2, 2, 10, 8, 15, 12},   {3, 4, 9, 9, -5, -2},  {25, 1, 9, 9, 0, 0},
                          {0, 0, 40, 40, 30, 30}, {-2000000000, 0, 2100000000, 5, 0, 0}};
  for (const bool clipped : {false, true})
    for (const Block& k : blocks) {
      Bitmap fast(31, 29, kBlue), slow(31, 29, kBlue);
      {
        BitmapDC a(fast), b(slow);
        if (clipped) a.SetClipRect({4, 5, 20, 22}), b.SetClipRect({4, 5, 20, 22});
        a.BitBlt(k.x, k.y, k.w, k.h, src, k.sx, k.sy);
        b.StretchBlt(k.x, k.y, k.w, k.h, src, k.sx, k.sy, k.w, k.h);
      }
      for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 31; ++x)
          ASSERT_EQ(fast.GetPixel(x, y), slow.GetPixel(x, y))
              << "block at " << k.x << "," << k.y << " pixel " << x << "," << y
              << (clipped ? " clipped" : "");
    }
}

TEST(DrawDC, ScreenIsFixedOffscreenAndTestsMayChangeIt) {
  // A memory context reports the screen whatever its bitmap's size, so pen
  // widths computed from the device width do not follow the window size.
  EXPECT_EQ(ui::GetScreenMetrics(), (ui::ScreenMetrics{1280, 1024, 96, 96, 339, 271}));
  Bitmap b(10, 10);
  {
    BitmapDC dc(b);
    EXPECT_EQ(dc.GetDeviceCaps().horzRes, 1280);
    EXPECT_EQ(dc.GetDeviceCaps().logPixelsY, 96);
  }
  EXPECT_EQ(ui::Metafile({1280, 1024}).Frame(), (ui::Size{33900, 27100}));
  const ui::ScreenMetrics wide{4800, 2700, 144, 144, 847, 476};
  ui::OverrideScreenMetrics(&wide);
  {
    BitmapDC dc(b);
    EXPECT_EQ(dc.GetDeviceCaps().horzRes, 4800);
    EXPECT_EQ(dc.GetDeviceCaps().horzSizeMm, 847);
  }
  ui::OverrideScreenMetrics(nullptr);
  EXPECT_EQ(ui::GetScreenMetrics().width, 1280);
}

}  // namespace

}  // namespace draw_dc_test
