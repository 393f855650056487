// World windows of a graph window: the conversions both ways, the fixed-
// and free-aspect views, zoom, shift, the Last-window stack and the data
// box.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "graph_window.h"
#include "platform/app.h"

namespace {

TEST(Views, NewWindowShowsMinusFiveToFiveAcross) {
  GraphWindow w(400, 250);
  const int W = w->drawWidth;
  const int H = w->drawHeight;
  // The exact numbers below need this drawing size, so a frame that takes some of it ends the test
  // here.
  ASSERT_EQ(W, 400);
  ASSERT_EQ(H, 250);
  EXPECT_EQ(w->worldWindow.xmin, -5);
  EXPECT_EQ(w->worldWindow.xmax, 5);
  // At equal scales the half height follows the shape of the drawing: 5 * 250 / 400 = 3.125.
  EXPECT_EQ(w->halfWidths.y, 5.0L * H / W);
  // xmin is pixel 0 and xmax pixel W - 1; ymax is row 0.
  EXPECT_EQ(w->WorldToPixelX(-5), 0);
  EXPECT_EQ(w->WorldToPixelX(5), W - 1);
  EXPECT_EQ(w->WorldToPixelY(w->worldWindow.ymax), 0);
  EXPECT_EQ(w->WorldToPixelY(w->worldWindow.ymin), H - 1);
}

TEST(Views, EdgesOfTheDrawing) {
  GraphWindow w(400, 250);
  const int W = w->drawWidth;
  // 400 pixels have 399 steps between them, so one pixel is 10 / 399 units.
  const Real u = w->unitsPerPixel.x;
  int px = 0;
  // The return value tells whether the point is inside, and px is set either way.
  EXPECT_TRUE(w->WorldToPixelXClip(5, px));
  EXPECT_EQ(px, W - 1);
  // Rounding onto pixel W lands just outside the drawing: not inside.
  EXPECT_FALSE(w->WorldToPixelXClip(5 + 0.8L * u, px));
  // 399 + 0.8 rounds to 400. Points further right are not converted but all reported as W + 1, as
  // the next step shows.
  EXPECT_EQ(px, W);
  EXPECT_FALSE(w->WorldToPixelXClip(5 + 2 * u, px));
  EXPECT_EQ(px, W + 1);
  // Rounding alone would put this point on pixel 0, since 1e-9 is far below half a pixel. A point
  // left of the window has to give -1 all the same.
  EXPECT_FALSE(w->WorldToPixelXClip(-5 - 1e-9L, px));
  EXPECT_EQ(px, -1);
  ui::Point p;
  // As plain pixels these values would overflow an int, so they are limited to one past the
  // drawing. The hugely negative y is below the bottom edge.
  EXPECT_FALSE(w->WorldToPixel({1e300L, -1e300L}, p));
  EXPECT_EQ(p.x, W + 1);
  EXPECT_EQ(p.y, w->drawHeight + 1);
}

// Failed ASSERTs leave only this helper, so the caller goes on with its next view.
void ExpectRoundTrips(TZELWing& w) {
  const int W = w.drawWidth;
  const int H = w.drawHeight;
  // Pixel to world to pixel is exact for every pixel of the drawing.
  for (int px = 0; px < W; ++px) ASSERT_EQ(w.WorldToPixelX(w.PixelToWorldX(px)), px);
  for (int py = 0; py < H; ++py) ASSERT_EQ(w.WorldToPixelY(w.PixelToWorldY(py)), py);
  // World to pixel to world is within half a pixel.
  std::mt19937_64 gen(3);
  std::uniform_real_distribution<double> fx(0, 1);
  const WorldRect& r = w.worldWindow;
  for (int i = 0; i < 2000; ++i) {
    const Real x = r.xmin + fx(gen) * (r.xmax - r.xmin);
    const Real y = r.ymin + fx(gen) * (r.ymax - r.ymin);
    ui::Point p;
    ASSERT_TRUE(w.WorldToPixel({x, y}, p)) << i;
    // A point midway between two pixels is exactly half a pixel off; the factor just above 1
    // allows for rounding error there.
    EXPECT_LE(std::fabs(w.PixelToWorldX(p.x) - x), w.unitsPerPixel.x / 2 * (1 + 1e-12L));
    EXPECT_LE(std::fabs(w.PixelToWorldY(p.y) - y), w.unitsPerPixel.y / 2 * (1 + 1e-12L));
  }
}

TEST(Views, RoundTripsInBothAspectModes) {
  GraphWindow w(333, 211);
  ExpectRoundTrips(*w.w);
  w->SetViewRect(0, 0, 1, 100, true);  // free aspect: (-1, 1) x (-100, 100)
  EXPECT_TRUE(w->freeAspect);
  EXPECT_EQ(w->worldWindow.ymin, -100);
  EXPECT_EQ(w->worldWindow.ymax, 100);
  // The aspect is the ratio of the horizontal to the vertical scale: (333 / 2) / (211 / 200),
  // about 157.8.
  EXPECT_EQ(w->aspect, 333.0L * 200 / (2 * 211.0L));
  ExpectRoundTrips(*w.w);
  w->SetViewCentre(3, -2, 0.001L);  // back to aspect 1
  EXPECT_FALSE(w->freeAspect);
  EXPECT_EQ(w->aspect, 1);
  ExpectRoundTrips(*w.w);
}

TEST(Views, ZoomOutThenInIsTheIdentity) {
  for (bool free : {false, true}) {
    GraphWindow w(400, 300);
    w->SetViewRect(1.5L, -2, 3, 4, free);
    const Point2 hw = w->halfWidths;
    const Point2 c = w->centre;
    w->Zoom(true);
    // The default zoom factor is 1.1. Multiplying and dividing again may differ in the last bits,
    // hence the tolerance, but the centre is never recomputed and must match exactly.
    EXPECT_NEAR(static_cast<double>(w->halfWidths.x / hw.x), 1.1, 1e-15);
    w->Zoom(false);
    EXPECT_NEAR(static_cast<double>(w->halfWidths.x), static_cast<double>(hw.x), 1e-15);
    EXPECT_NEAR(static_cast<double>(w->halfWidths.y), static_cast<double>(hw.y), 1e-15);
    EXPECT_EQ(w->centre.x, c.x);
    EXPECT_EQ(w->centre.y, c.y);
    EXPECT_EQ(w->freeAspect, free);
    if (!free) {
      EXPECT_EQ(w->aspect, 1);
    }
  }
}

TEST(Views, FixedAspectFitsATallRequestByWidening) {
  GraphWindow w(400, 200);
  // The asked height wins: 10 is kept, and the half width grows from 1 to 10 * 400 / 200 = 20 to
  // keep the scales equal.
  w->SetView(0, 0, 1, 10, false);  // 10 high cannot fit in 1 x (200/400)
  EXPECT_EQ(w->aspect, 1);
  EXPECT_NEAR(static_cast<double>(w->halfWidths.y), 10, 1e-15);
  EXPECT_NEAR(static_cast<double>(w->halfWidths.x), 20, 1e-14);
}

TEST(Views, ShiftMovesByFractionsOfTheWindow) {
  GraphWindow w(400, 300);
  w->shiftFraction = 0.1L;
  w->DispatchCommand(kCmShiftRight);
  EXPECT_NEAR(static_cast<double>(w->centre.x), 1, 1e-15);  // a tenth of 10
  w->DispatchCommand(kCmShiftDown);
  // The fraction is of the whole window, so a tenth of the height is 0.2 half heights: 0.2 * 3.75
  // = 0.75 down.
  EXPECT_NEAR(static_cast<double>(w->centre.y), -0.2L * w->halfWidths.y, 1e-15);
  EXPECT_EQ(w->ViewStackDepth(), 2u);
}

TEST(Views, LastWindowWalksBackThroughEveryView) {
  GraphWindow w(400, 300);
  std::vector<Point2> centres;
  for (int i = 0; i < 5; ++i) {
    // The centre is stored before the change, so centres[i] is what undoing step i has to bring
    // back.
    centres.push_back(w->centre);
    w->SetViewCentre(i + 1, -i, 2 + i);
  }
  w->DispatchCommand(kCmOverlayAxes);  // a view change too
  EXPECT_TRUE(w->axesOn);
  EXPECT_EQ(w->ViewStackDepth(), 6u);
  // The axes were changed last, so this step takes back only them; the five views follow in
  // reverse order.
  w->LastWindow();
  EXPECT_FALSE(w->axesOn);
  for (int i = 4; i >= 0; --i) {
    w->LastWindow();
    EXPECT_EQ(w->centre.x, centres[i].x) << i;
    EXPECT_EQ(w->centre.y, centres[i].y) << i;
  }
  EXPECT_TRUE(w->ViewStackEmpty());
  EXPECT_EQ(w->halfWidths.x, 5);
  w->LastWindow();  // the seventh does nothing
  EXPECT_EQ(w->halfWidths.x, 5);
  EXPECT_EQ(w->centre.x, 0);
}

TEST(Views, FreeViewComesBackAsCorners) {
  GraphWindow w(400, 300);
  w->SetViewRect(0, 0, 1, 100, true);
  // A fixed view on top makes the step back restore both the free mode and its own y range, which
  // a centre and one half width could not describe.
  w->SetViewCentre(0, 0, 5);
  w->LastWindow();
  EXPECT_TRUE(w->freeAspect);
  EXPECT_EQ(w->worldWindow.xmin, -1);
  EXPECT_EQ(w->worldWindow.ymax, 100);
}

TEST(Views, TinyDrawingsNeverDivideByZero) {
  GraphWindow w(400, 300);
  // The size is set directly, without a resize, so UpdateScales has to cope by itself. With one
  // pixel, the W - 1 steps between pixels are 0.
  w->drawWidth = 1;
  w->drawHeight = 1;
  w->UpdateScales();
  EXPECT_TRUE(std::isfinite(w->unitsPerPixel.x));
  EXPECT_TRUE(std::isfinite(w->pixelsPerUnit.y));
  EXPECT_EQ(w->WorldToPixelX(-5), 0);
  EXPECT_EQ(w->WorldToPixelX(5), 1);  // just beyond a one-pixel drawing
  w->drawWidth = 0;
  w->UpdateScales();
  EXPECT_TRUE(std::isfinite(w->pixelsPerUnit.x));
}

TEST(Views, DataBoxInPixelsLiesOnePixelInside) {
  GraphWindow w(401, 301);
  w->SetViewRect(0, 0, 5, 5, true);
  w->SetDataBox({-4, -3}, {4, 3});
  // At 401 x 301 a unit is 40 pixels across and 30 down. The box edges fall on columns 40 and 360
  // and rows 60 and 240, so the inside runs from 41 to 359 and from 61 to 239.
  EXPECT_EQ(w->dataBoxPixels.left, w->WorldToPixelX(-4) + 1);
  EXPECT_EQ(w->dataBoxPixels.right, w->WorldToPixelX(4) - 1);
  EXPECT_EQ(w->dataBoxPixels.top, w->WorldToPixelY(3) + 1);
  EXPECT_EQ(w->dataBoxPixels.bottom, w->WorldToPixelY(-3) - 1);
  // Both edge pixels count: 359 - 41 + 1 = 319.
  EXPECT_EQ(w->dataBoxWidth, w->dataBoxPixels.right - w->dataBoxPixels.left + 1);
  w->dataBoxInUse = true;
  EXPECT_TRUE(w->InsideWorld({4, 3}));
  EXPECT_FALSE(w->InsideWorld({4.01L, 0}));
  EXPECT_TRUE(w->InsideDataBox({w->dataBoxPixels.left, w->dataBoxPixels.bottom}));
  EXPECT_FALSE(w->InsideDataBox({w->dataBoxPixels.left - 1, 150}));
  // Clipping asks the data box whether both ends are inside, and cuts the
  // rest at the window shrunk by a pixel.
  Point2 p{-4, 0};
  Point2 q{4, 3};
  EXPECT_TRUE(w->ClipToWindow(p, q));
  EXPECT_EQ(q.x, 4);
  // This end is outside the window, so it is cut one pixel inside the edge: 5 - 1 / 40 = 4.975.
  // The other end keeps its value.
  q = {5.5L, 0};
  EXPECT_TRUE(w->ClipToWindow(p, q));
  EXPECT_EQ(p.x, -4);
  EXPECT_EQ(q.x, 5 - w->unitsPerPixel.x);
}

TEST(Views, ClosingWithAFullStackFreesIt) {
  // The test never deletes the window and does not touch the pointer after EvClose, since closing
  // is what disposes of it.
  auto* win = new TZELWing(nullptr, "stack");
  win->readFlag = false;
  win->writeFlag = false;
  ASSERT_TRUE(win->Create());
  for (int i = 0; i < 50; ++i) win->SetViewCentre(i, i, 1 + i);
  win->modified = false;  // nothing to ask
  win->EvClose();         // the title-bar close box
  ui::ProcessPendingEvents();
}

}  // namespace
