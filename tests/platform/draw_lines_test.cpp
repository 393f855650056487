// Thin lines on bitmaps, pixel by pixel: every segment draws its start pixel
// and leaves out its end pixel in all directions, checked against a
// reference rasteriser that decides each pixel on its own.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace draw_lines_test {

namespace {

using ui::Bitmap;
using ui::BitmapDC;
using ui::Color;
using ui::Point;
using ui::Rgb;

constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr int kSize = 21;

__extension__ typedef __int128 Wide;

// Whether pixel (x, y) belongs to the segment a to b (b left out). Along the
// longer axis (x when the spans are equal) each coordinate between the ends
// takes the nearest pixel of the exact line; halfway cases go toward the end
// with the larger coordinate on that axis, so the set does not depend on
// the direction the line is drawn in.
bool OnSegment(Point a, Point b, int x, int y) {
  if (x == b.x && y == b.y) return false;
  const bool xMajor = std::llabs(b.x - (long long)a.x) >= std::llabs(b.y - (long long)a.y);
  Point lo = a, hi = b;
  if ((xMajor ? b.x < a.x : b.y < a.y)) std::swap(lo, hi);
  const Wide p = xMajor ? x : y, q = xMajor ? y : x;
  const Wide p0 = xMajor ? lo.x : lo.y, p1 = xMajor ? hi.x : hi.y;
  const Wide q0 = xMajor ? lo.y : lo.x, q1 = xMajor ? hi.y : hi.x;
  if (p0 == p1 || p < p0 || p > p1) return false;
  // q = q0 + (p - p0) * (q1 - q0) / (p1 - p0), nearest, ties toward q1.
  const Wide num = (p - p0) * (q1 - q0), den = p1 - p0;
  Wide whole = num / den, rest = num % den;
  if (rest < 0) rest += den, whole -= 1;  // floor
  Wide nearest = whole;
  if (2 * rest > den || (2 * rest == den && q1 > q0)) nearest += 1;
  return q == q0 + nearest;
}

// The bitmap as rows: '#' for kRed, '.' for white, '?' for anything else.
std::vector<std::string> Picture(const Bitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      const Color c = b.GetPixel(x, y);
      row += c == kRed ? '#' : c == ui::kWhite ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The picture the reference gives for a chain of segments, clipped to `clip`.
std::vector<std::string> Expected(const std::vector<Point>& chain, int w, int h,
                                  ui::Rect clip = {0, 0, 1 << 20, 1 << 20}) {
  std::vector<std::string> rows(h, std::string(w, '.'));
  for (std::size_t i = 1; i < chain.size(); ++i)
    for (int y = std::max(0, clip.top); y < std::min(h, clip.bottom); ++y)
      for (int x = std::max(0, clip.left); x < std::min(w, clip.right); ++x)
        if (OnSegment(chain[i - 1], chain[i], x, y)) rows[y][x] = '#';
  return rows;
}

struct Seg {
  Point a, b;
};

// Eight octants from the middle, ties (slopes 1/2, 1/4, 3/2), both ways of
// every axis, single pixels, zero length, and lines running off the bitmap.
const Seg kSegments[] = {
    {{10, 10}, {17, 12}},
    {{10, 10}, {12, 17}},
    {{10, 10}, {8, 17}},
    {{10, 10}, {3, 12}},
    {{10, 10}, {3, 8}},
    {{10, 10}, {8, 3}},
    {{10, 10}, {12, 3}},
    {{10, 10}, {17, 8}},
    {{10, 10}, {14, 12}},
    {{14, 12}, {10, 10}},
    {{10, 10}, {18, 12}},
    {{18, 12}, {10, 10}},
    {{10, 10}, {13, 18}},
    {{10, 10}, {7, 2}},
    {{10, 10}, {16, 16}},
    {{16, 4}, {4, 16}},
    {{10, 10}, {16, 10}},
    {{10, 10}, {4, 10}},
    {{10, 10}, {10, 16}},
    {{10, 10}, {10, 4}},
    {{5, 5}, {5, 1}},
    {{10, 10}, {11, 10}},
    {{10, 10}, {9, 10}},
    {{10, 10}, {10, 9}},
    {{10, 10}, {11, 11}},
    {{10, 10}, {9, 11}},
    {{10, 10}, {10, 10}},
    {{-7, 3}, {30, 15}},
    {{30, 15}, {-7, 3}},
    {{25, -9}, {-4, 40}},
    {{20, 20}, {0, 0}},
    {{0, 20}, {21, -1}},
    {{INT_MIN, 5}, {INT_MAX, 12}},
    {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}},
    {{3, 100000007}, {17, -99999991}},
};

TEST(DrawLines, SegmentsMatchTheReferenceInEveryDirection) {
  for (const Seg& s : kSegments) {
    const std::string what = "(" + std::to_string(s.a.x) + "," + std::to_string(s.a.y) + ")-(" +
                             std::to_string(s.b.x) + "," + std::to_string(s.b.y) + ")";
    Bitmap forward(kSize, kSize), backward(kSize, kSize);
    {
      BitmapDC dc(forward);
      dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
      dc.Line(s.a.x, s.a.y, s.b.x, s.b.y);
      BitmapDC back(backward);
      back.SelectPen({kRed, 0, ui::PenStyle::Solid});
      back.Line(s.b.x, s.b.y, s.a.x, s.a.y);
    }
    EXPECT_EQ(Picture(forward), Expected({s.a, s.b}, kSize, kSize)) << what;
    // The reverse covers the same pixels but for the two ends.
    const auto inside = [](Point p) { return p.x >= 0 && p.x < kSize && p.y >= 0 && p.y < kSize; };
    std::vector<std::string> f = Picture(forward), r = Picture(backward);
    if (s.a != s.b && inside(s.b)) f[s.b.y][s.b.x] = '#';
    if (s.a != s.b && inside(s.a)) r[s.a.y][s.a.x] = '#';
    EXPECT_EQ(f, r) << what;
  }
}

TEST(DrawLines, ClippedLinesKeepTheirPixels) {
  const ui::Rect clip{5, 4, 15, 13};
  for (const Seg& s : {Seg{{20, 17}, {0, 3}}, Seg{{2, 19}, {18, 1}}, Seg{{12, 0}, {9, 20}}}) {
    Bitmap b(kSize, kSize);
    {
      BitmapDC dc(b);
      dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
      dc.SetClipRect(clip);
      dc.Line(s.a.x, s.a.y, s.b.x, s.b.y);
    }
    EXPECT_EQ(Picture(b), Expected({s.a, s.b}, kSize, kSize, clip));
  }
}

TEST(DrawLines, PolylineAndPolygonOutline) {
  const std::vector<Point> chain = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {5, 4}, {1, 0}};
  Bitmap b(10, 10);
  {
    BitmapDC dc(b);
    dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
    dc.Polyline(chain);
  }
  EXPECT_EQ(Picture(b), Expected(chain, 10, 10));
  EXPECT_EQ(b.GetPixel(1, 0), ui::kWhite);  // the last point is left out

  // A closed outline joins the last point to the first: every corner drawn,
  // the triangle keeps all ten pixels of its base.
  const std::vector<Point> tri = {{0, 9}, {9, 9}, {9, 0}};
  Bitmap t(10, 10);
  {
    BitmapDC dc(t);
    dc.SelectPen({kRed, 1, ui::PenStyle::Solid});
    dc.SelectBrush(ui::Brush::HollowBrush());
    dc.Polygon(tri);
  }
  EXPECT_EQ(Picture(t), Expected({tri[0], tri[1], tri[2], tri[0]}, 10, 10));
  EXPECT_EQ(Picture(t)[9], "##########");
}

TEST(DrawLines, StyledThinLinesKeepTheirPatternInEveryDirection) {
  // Dash leftward: 18 on, 6 off from the start pixel, gaps in the background
  // colour when opaque.
  Bitmap b(48, 2);
  {
    BitmapDC dc(b);
    dc.SelectPen({kRed, 1, ui::PenStyle::Dash});
    dc.SetBkColor(kBlue);
    dc.Line(47, 0, -1, 0);
    dc.SetBkMode(ui::BkMode::Transparent);
    dc.Line(47, 1, -1, 1);
  }
  std::string opaque, clear;
  for (int x = 47; x >= 0; --x) {
    const bool on = (47 - x) % 24 < 18;
    opaque += on ? 'r' : 'b';
    clear += on ? 'r' : 'w';
  }
  std::string got0, got1;
  for (int x = 47; x >= 0; --x) {
    for (auto [row, got] : {std::pair{0, &got0}, {1, &got1}}) {
      const Color c = b.GetPixel(x, row);
      *got += c == kRed ? 'r' : c == kBlue ? 'b' : c == ui::kWhite ? 'w' : '?';
    }
  }
  EXPECT_EQ(got0, opaque);
  EXPECT_EQ(got1, clear);

  // Dots run on across the corners of a polyline (3 on, 3 off), upward.
  Bitmap d(6, 6);
  {
    BitmapDC dc(d);
    dc.SelectPen({kRed, 1, ui::PenStyle::Dot});
    dc.SetBkMode(ui::BkMode::Transparent);
    const Point chain[] = {{0, 5}, {0, 1}, {5, 1}};
    dc.Polyline(chain);
  }
  EXPECT_EQ(Picture(d),
            (std::vector<std::string>{"......", "..###.", "......", "#.....", "#.....", "#....."}));
}

TEST(DrawLines, ManyLinesAtOnceAreTheLinesOneByOne) {
  // Each line of a batch starts its pattern afresh, as a line of its own
  // does; thin and wide pens, lines in every direction, crossing, a point,
  // some leaving the bitmap, and a last point without a partner.
  const Point pairs[] = {{1, 1},  {19, 4},  {18, 18}, {2, 9},   {10, 0}, {10, 20}, {5, 5}, {5, 5},
                         {20, 2}, {-6, 14}, {3, 19},  {17, 11}, {0, 20}, {40, 20}, {12, 3}};
  for (const ui::Pen& pen : {ui::Pen{kRed, 1, ui::PenStyle::Dot}, ui::Pen{kRed, 1},
                             ui::Pen{kRed, 1, ui::PenStyle::DashDot}, ui::Pen{kRed, 3}}) {
    Bitmap one(kSize, kSize), all(kSize, kSize);
    Point endOne{}, endAll{};
    {
      BitmapDC dc(one);
      dc.SelectPen(pen);
      dc.SetBkColor(kBlue);
      for (std::size_t i = 0; i + 1 < std::size(pairs); i += 2)
        dc.Line(pairs[i].x, pairs[i].y, pairs[i + 1].x, pairs[i + 1].y);
      endOne = dc.CurrentPosition();
    }
    {
      BitmapDC dc(all);
      dc.SelectPen(pen);
      dc.SetBkColor(kBlue);
      dc.Lines(pairs);
      endAll = dc.CurrentPosition();
    }
    EXPECT_EQ(Picture(all), Picture(one)) << static_cast<int>(pen.style) << " " << pen.width;
    EXPECT_TRUE(endAll.x == endOne.x && endAll.y == endOne.y);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        ASSERT_EQ(all.GetPixel(x, y), one.GetPixel(x, y)) << x << "," << y;
  }
}

TEST(DrawLines, XorAndNotDrawnTwiceRestoreTheBitmap) {
  Bitmap b(kSize, kSize);
  {
    BitmapDC dc(b);
    dc.FillRect({3, 3, 15, 12}, ui::Brush::SolidOf(kBlue));
    dc.SetPixel(10, 10, Rgb(12, 200, 77));
  }
  const Bitmap before = b;
  const Point star[] = {{10, 10}, {2, 4}, {19, 6}, {3, 17}, {10, 1}, {18, 18}, {10, 10}};
  for (ui::Rop2 mix : {ui::Rop2::XorPen, ui::Rop2::Not}) {
    for (ui::PenStyle style : {ui::PenStyle::Solid, ui::PenStyle::DashDotDot}) {
      {
        BitmapDC dc(b);
        dc.SelectPen({Rgb(90, 30, 250), 1, style});
        dc.SetROP2(mix);
        dc.Polyline(star);
        dc.Line(17, 9, 2, 14);
      }
      EXPECT_NE(b.GetPixel(10, 10), before.GetPixel(10, 10));  // the start pixel is drawn
      {
        BitmapDC dc(b);
        dc.SelectPen({Rgb(90, 30, 250), 1, style});
        dc.SetROP2(mix);
        dc.Polyline(star);
        dc.Line(17, 9, 2, 14);
      }
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
          ASSERT_EQ(b.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
    }
  }
}

}  // namespace

}  // namespace draw_lines_test
