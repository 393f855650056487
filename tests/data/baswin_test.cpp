// The graph-and-data window base: painting through the cached picture, the
// user's corners, the confidence level and the other inputs, the sector
// helpers, and the texts it makes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "core/numbers.h"
#include "data/tbaswin.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/dialog.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace baswin_test {

namespace {

// A concrete window whose two drawing steps count their calls and each leave a mark of their own,
// a red box from 10 to 20 and a blue pixel at (30, 30). A test can so tell a repaint from the
// cache from a fresh drawing.
class BasWin : public TBasWin {
 public:
  BasWin() : TBasWin(nullptr, "graph") {
    readFlag = false;
    writeFlag = false;
  }
  int DrawPicture(ui::DC& dc) override {
    ++pictures;
    dc.FillRect(ui::Rect{10, 10, 20, 20}, ui::Brush::SolidOf(ui::Rgb(255, 0, 0)));
    return 0;
  }
  int DrawOverlay(ui::DC& dc) override {
    ++overlays;
    dc.SetPixel(30, 30, ui::Rgb(0, 0, 255));
    return 0;
  }
  // A result other than 0 is the message that refuses the corners; only an x-min below -100 does
  // so here.
  int CheckCorners(Point2* lower, Point2* upper) override {
    (void)upper;
    return lower->x < -100 ? msg::MissesDataPoints : 0;
  }
  int pictures = 0;
  int overlays = 0;
};

// Owns a window for one test: created, shown and sized to 300 by 250 before the test body starts,
// destroyed and then deleted at its end. Pixel positions in the tests below rest on this size.
struct Win {
  Win() : w(new BasWin) {
    w->Create();
    w->Show();
    w->MoveWindow(0, 0, 300, 250);
    ui::ProcessPendingEvents();
  }
  ~Win() {
    w->Destroy();
    delete w;
  }
  BasWin* operator->() const { return w; }
  BasWin* w;
};

// Answers the next modal dialogs with these texts in edits 211.. (OK), or
// cancels when texts is empty.
struct Answers : MessageLog {
  // The hook holds its own copy of the texts and stays set for the life of the object, so every
  // modal dialog opened meanwhile gets the same answers. Tests therefore give each set of answers
  // a scope of its own around the command that opens the dialog.
  explicit Answers(std::vector<std::string> texts) {
    ui::Dialog::SetModalHook([texts](ui::Dialog& d) {
      if (texts.empty()) return d.ClickButton(2);
      for (std::size_t i = 0; i < texts.size(); ++i) d.SetItemText(211 + int(i), texts[i]);
      d.ClickButton(1);
    });
  }
  // An empty hook ends the answering, so these texts cannot reach a later dialog.
  ~Answers() { ui::Dialog::SetModalHook({}); }
};

}  // namespace

// Later tests measure refused inputs against these values, for example 0.95 for the confidence
// level and 3 for the bullet size.
TEST(BasWin, Defaults) {
  Win w;
  EXPECT_EQ(w->version, 11);
  EXPECT_EQ(w->buttonMode, kCmCoordinatesMode);
  EXPECT_EQ(w->GroupCount, 11);
  EXPECT_EQ(w->BackMode, kOpaque);
  EXPECT_EQ(w->ConfidenceLevel, 0.95L);
  EXPECT_EQ(w->OwnerCode, -1);
  EXPECT_EQ(w->colorRoles[2], 4);
  EXPECT_EQ(w->colorRoles[10], 21);
  EXPECT_EQ(w->roleCaptionIds[10], 170);
  EXPECT_EQ(w->roleNotifyCodes[14], 1);
  EXPECT_EQ(w->fontSlots.captionId[7], 117);
  EXPECT_EQ(w->bulletSize, 3);
}

TEST(BasWin, PaintsThroughTheCachedPicture) {
  Win w;
  w->Invalidate(false);
  w->UpdateWindow();
  // Creating, showing, sizing and repainting the window have together drawn the picture once.
  ASSERT_EQ(w->pictures, 1);
  const int overlays = w->overlays;
  ui::Bitmap* shown = w->Layer();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->GetPixel(15, 15), ui::Rgb(255, 0, 0));
  EXPECT_EQ(shown->GetPixel(30, 30), ui::Rgb(0, 0, 255)) << "the overlay lies on top";

  w->Invalidate(false);
  w->UpdateWindow();
  EXPECT_EQ(w->pictures, 1) << "a plain repaint copies the cache";
  EXPECT_EQ(w->overlays, overlays + 1) << "the overlay is drawn every time";

  // Nothing is invalidated by hand here: the command has to drop the cached picture and ask for
  // the repaint itself.
  w->DispatchCommand(kCmRefresh);
  w->UpdateWindow();
  EXPECT_EQ(w->pictures, 2);
  w->RefreshGrid();
  w->UpdateWindow();
  EXPECT_EQ(w->pictures, 3) << "a grid change draws again";

  w->MoveWindow(0, 0, 320, 260);
  ui::ProcessPendingEvents();
  w->UpdateWindow();
  EXPECT_EQ(w->pictures, 4) << "a new size draws again";
}

TEST(BasWin, UserCorners) {
  Win w;
  {
    Answers a({"0", "1", "0", "1"});  // x-min, x-max, y-min, y-max
    w->DispatchCommand(kCmCorners);
    EXPECT_TRUE(a.messages.empty());
  }
  // Accepted corners switch to the user's frame with a free aspect, turn the extremes off and push
  // one view.
  EXPECT_TRUE(w->userCorners);
  EXPECT_TRUE(w->freeAspect);
  EXPECT_FALSE(w->showExtremes);
  EXPECT_EQ(w->Corners[1].x, 1.0L);
  EXPECT_EQ(w->ViewStackDepth(), 1u);
  {
    Answers a({"0", "1", "0", "1"});
    w->DispatchCommand(kCmCorners);
  }
  EXPECT_EQ(w->ViewStackDepth(), 1u) << "the same corners again push no view";

  // The minimum must lie strictly below the maximum, so 1 to 1 is refused like 1 to 0; 1/0 has no
  // value at all.
  struct Case {
    std::vector<std::string> texts;
    const char* message;
  } refused[] = {
      {{"1", "0", "0", "1"}, "inconsistent data"},
      {{"0", "1", "1", "1"}, "inconsistent data"},
      {{"0", "1", "0", "1/0"}, "cannot understand"},
      {{"-200", "1", "0", "1"}, "misses data points"},  // the window's own check
  };
  for (const Case& c : refused) {
    Answers a(c.texts);
    w->DispatchCommand(kCmCorners);
    ASSERT_EQ(a.messages.size(), 1u) << c.message;
    EXPECT_EQ(a.messages[0], c.message);
    // The first case typed 1 and the last -200 for x-min, so a 0 here shows that nothing is stored
    // before the checks have passed.
    EXPECT_EQ(w->Corners[0].x, 0.0L) << c.message;
  }
  // The accepted corners had turned this off; it is set again so that a cancelled dialog has
  // something to spoil.
  w->showExtremes = true;
  {
    Answers cancel({});
    w->DispatchCommand(kCmCorners);
  }
  EXPECT_TRUE(w->showExtremes) << "a cancelled dialog changes nothing";

  w->DispatchCommand(kCmAutoframe);
  EXPECT_FALSE(w->userCorners);
  EXPECT_TRUE(w->showExtremes);
}

// The cases sit at the limits: the confidence level lies strictly between 0 and 1, a pen size may
// be 20 but not 21, a bullet size 256 but not 257. A curve pen of 0 is accepted and ends as width
// 1.
TEST(BasWin, NumberInputs) {
  struct Case {
    int command;
    const char* text;
    const char* message;
    std::function<bool(const BasWin&)> holds;
  } cases[] = {
      {kCmConfidenceLevel, "1", "out of bounds",
       [](const BasWin& w) { return w.ConfidenceLevel == 0.95L; }},
      {kCmConfidenceLevel, "0", "out of bounds",
       [](const BasWin& w) { return w.ConfidenceLevel == 0.95L; }},
      {kCmConfidenceLevel, "0.999", "",
       [](const BasWin& w) { return w.ConfidenceLevel == 0.999L; }},
      {kCmConfidenceLevel, "1-0.05", "",
       [](const BasWin& w) { return std::fabs(double(w.ConfidenceLevel) - 0.95) < 1e-15; }},
      {kCmConfidenceLevel, "x(", "cannot understand",
       [](const BasWin& w) { return w.ConfidenceLevel == 0.95L; }},
      {kCmPenSize, "0", "out of bounds", [](const BasWin& w) { return w.PenSize == 1; }},
      {kCmPenSize, "21", "out of bounds", [](const BasWin& w) { return w.PenSize == 1; }},
      {kCmPenSize, "20", "", [](const BasWin& w) { return w.PenSize == 20; }},
      {kCmBulletSize, "256", "", [](const BasWin& w) { return w.bulletSize == 256; }},
      {kCmBulletSize, "257", "out of bounds", [](const BasWin& w) { return w.bulletSize == 3; }},
      {kCmCurvePen, "0", "", [](const BasWin& w) { return w.CurvePenWidth == 1; }},
      {kCmCurvePen, "70000", "out of bounds", [](const BasWin& w) { return w.CurvePenWidth == 1; }},
      {kCmPrintExtra, "3", "", [](const BasWin& w) { return w.framePenWidth == 3; }},
  };
  for (const Case& c : cases) {
    // A new window for each case keeps an accepted value from hiding what the next input does.
    Win w;
    Answers a({c.text});
    w->DispatchCommand(c.command);
    EXPECT_EQ(a.messages.empty() ? "" : a.messages[0], std::string(c.message))
        << c.command << " " << c.text;
    EXPECT_TRUE(c.holds(*w.w)) << c.command << " " << c.text;
  }
}

// AskMeanSd returns 0 when both values are taken, the message when they are refused and -1 on
// cancel; in the last two cases the caller's mean stays.
TEST(BasWin, AskMeanSd) {
  Win w;
  MeanSd m{1, 2};
  {
    Answers a({"10", "SQRT(9)"});
    EXPECT_EQ(w->AskMeanSd(&m), 0);
  }
  EXPECT_EQ(m.mean, 10.0L);
  EXPECT_EQ(m.sd, 3.0L);
  {
    Answers a({"0", "0"});
    EXPECT_EQ(w->AskMeanSd(&m), msg::PositiveValue);
    EXPECT_EQ(a.messages.at(0), "positive value?");
  }
  {
    Answers cancel({});
    EXPECT_EQ(w->AskMeanSd(&m), -1);
  }
  EXPECT_EQ(m.mean, 10.0L);
}

TEST(BasWin, TogglesAndExportEnablers) {
  Win w;
  w->DispatchCommand(kCmOpaque);
  EXPECT_EQ(w->BackMode, kTransparent);
  w->DispatchCommand(kCmOpaque);
  EXPECT_EQ(w->BackMode, kOpaque);
  w->DispatchCommand(kCmOverlayAxes);
  w->DispatchCommand(kCmOverlayAxes);
  EXPECT_TRUE(w->axesOn) << "109 chooses the axes, it does not toggle them";
  w->DispatchCommand(kCmBox);
  EXPECT_FALSE(w->axesOn) << "the box and the overlaid axes are alternatives";
  w->DispatchCommand(kCmTextMode);
  EXPECT_EQ(w->buttonMode, kCmTextMode);
  // Graph and data windows offer every export but PiCTeX.
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmExportTeX));
  for (int id : {kCmExportEps, kCmExportSvg, kCmExportBmp})
    EXPECT_TRUE(w->IsMenuItemEnabled(id)) << id;
}

TEST(BasWin, Texts) {
  Win w;
  // With integer axes a coordinate is rounded to the nearest whole number, 2.6 to 3 and -1.4 to
  // -1; the flag adds the brackets and the comma.
  w->integerX = w->integerY = true;
  EXPECT_EQ(w->CoordinateText({2.6L, -1.4L}, true), "(3,-1)");
  EXPECT_EQ(w->CoordinateText({2.6L, -1.4L}, false), "3 -1");
  EXPECT_EQ(w->FormatCoefficient(1.5L, "r = "), "") << "above 1: undefined";
  EXPECT_EQ(w->FormatCoefficient(0.5L, "r = "), "r = 0.50000");
  w->SetFileName("/some/folder/data.fma");
  EXPECT_EQ(w->MakeTitle(166), "box outline [data]");
}

TEST(BasWin, CoordinatesShowWhileTheButtonIsDown) {
  Win w;
  w->integerX = w->integerY = true;
  // Pixel (0, 0) is the upper left corner, so the readout pairs the left edge, -5, with the top of
  // the world window. The top depends on the window's shape and is therefore read from it.
  w->EvLButtonDown(ui::kMkLButton, {0, 0});
  EXPECT_EQ(w->CoordinateReadout(), "(-5," + std::to_string(RoundToInt(w->worldWindow.ymax)) + ")");
  w->EvLButtonUp(0, {0, 0});
  EXPECT_EQ(w->CoordinateReadout(), "");
}

TEST(BasWin, SectorsAndArcPoints) {
  Win w;
  std::array<Point2, kArcPointsMax + 1> out{};
  const Real pixel = w->unitsPerPixel.x;
  EXPECT_EQ(w->ArcPoints({0, 0}, {pixel / 2, 0}, 1, out), 2) << "below one pixel: a triangle";
  // A radius of 1000 units asks for more points than allowed, so the count stops at the maximum.
  const int n = w->ArcPoints({0, 0}, {1000, 0}, 2 * std::numbers::pi_v<Real>, out);
  EXPECT_EQ(n, kArcPointsMax);
  EXPECT_NEAR(double(out[n - 1].x), 1000, 1e-9) << "a full circle ends where it began";
  EXPECT_NEAR(double(out[n / 2].x), -1000, 1) << "and passes the far side";
  const int q = w->ArcPoints({0, 0}, {2, 0}, std::numbers::pi_v<Real> / 2, out);
  EXPECT_GE(q, 4);
  EXPECT_NEAR(double(out[q - 1].x), 0, 1e-12);
  EXPECT_NEAR(double(out[q - 1].y), 2, 1e-12) << "counter-clockwise";

  // A quarter sector of radius 3 in the first quadrant, on a bitmap.
  ui::Bitmap bmp(w->drawWidth, w->drawHeight, ui::kWhite);
  {
    ui::BitmapDC dc(bmp);
    // Without a pen only the fill colours the bitmap, so the pixels tested tell the sector's area
    // and not its outline.
    dc.SelectPen(ui::NullPen());
    dc.SelectBrush(ui::Brush::SolidOf(ui::Rgb(0, 128, 0)));
    w->FillSector(dc, {0, 0}, {3, 0}, 0, 2);  // angle 0: nothing
    EXPECT_EQ(bmp.GetPixel(w->WorldToPixelX(1), w->WorldToPixelY(1)), ui::kWhite);
    w->FillSector(dc, {0, 0}, {3, 0}, std::numbers::pi_v<Real> / 2, 2);
  }
  EXPECT_EQ(bmp.GetPixel(w->WorldToPixelX(1), w->WorldToPixelY(1)), ui::Rgb(0, 128, 0));
  EXPECT_EQ(bmp.GetPixel(w->WorldToPixelX(-1), w->WorldToPixelY(1)), ui::kWhite);
  // The point is 3.54 from the centre but inside the square around the quarter, so filling that
  // square instead of the arc would show.
  EXPECT_EQ(bmp.GetPixel(w->WorldToPixelX(2.5L), w->WorldToPixelY(2.5L)), ui::kWhite)
      << "outside the arc";
}

namespace {

// Keeps the polygons and comments an export would write.
struct PolygonSink : ExportSink {
  void SvgPolygon(std::span<const ui::Point> points, bool noFill, ColorRef fill, int,
                  ColorRef outline) override {
    svg.push_back({points.begin(), points.end()});
    svgNoFill = noFill;
    svgFill = fill;
    svgOutline = outline;
  }
  void EpsPolygon(std::span<const Point2> points, bool, ColorRef fill, int, ColorRef) override {
    eps.push_back({points.begin(), points.end()});
    epsFill = fill;
  }
  void EpsRectangle(const ui::Rect& pixels, bool, ColorRef fill, int, ColorRef) override {
    epsRects.push_back(pixels);
    epsFill = fill;
  }
  void EpsComment(std::string_view text) override { comments.emplace_back(text); }
  bool TeXShadePolygon(std::span<const Point2> points, bool side, int code) override {
    tex.push_back({points.begin(), points.end()});
    texSides.push_back(side);
    texCode = code;
    // Succeeds only in the direction the test has chosen, which lets it force the second attempt.
    return side == acrossX;
  }

  std::vector<std::vector<ui::Point>> svg;
  std::vector<std::vector<Point2>> eps;
  std::vector<ui::Rect> epsRects;
  std::vector<std::string> comments;
  std::vector<std::vector<Point2>> tex;
  std::vector<bool> texSides;
  int texCode = -1;
  bool acrossX = true;  // which shading the writer manages
  bool svgNoFill = true;
  ColorRef svgFill = 0, svgOutline = 0, epsFill = 0;
};

}  // namespace

TEST(BasWin, SectorsAndFramesGoToTheOpenExport) {
  Win w;
  PolygonSink sink;
  w->exportSink = &sink;
  ui::Bitmap bmp(w->drawWidth, w->drawHeight, ui::kWhite);
  ui::BitmapDC dc(bmp);

  w->svgExport = true;
  w->FillSector(dc, {0, 0}, {3, 0}, 1, 12);
  ASSERT_EQ(sink.svg.size(), 1u);
  EXPECT_GE(sink.svg[0].size(), 5u) << "arc points and the centre";
  EXPECT_EQ(sink.svg[0].back().x, w->WorldToPixelX(0)) << "the centre closes the sector";
  EXPECT_EQ(sink.svgFill, w->PaletteColor(12));
  EXPECT_FALSE(sink.svgNoFill);
  // (2, 0.5) lies 2.06 from the centre at 0.24 radians, well inside the sector of radius 3 and 1
  // radian.
  EXPECT_EQ(bmp.GetPixel(w->WorldToPixelX(2), w->WorldToPixelY(0.5L)), ui::kWhite)
      << "nothing on the device meanwhile";

  w->svgExport = false;
  w->epsExport = true;
  w->FillSector(dc, {0, 0}, {3, 0}, 1, 12);
  ASSERT_EQ(sink.eps.size(), 1u);
  EXPECT_EQ(sink.comments.back(), "begin sector fill");
  // The SVG polygon is in pixels but this one is in world units, so the centre is plain 0.
  EXPECT_EQ(sink.eps[0].back().x, 0.0L);

  // PiCTeX shades the sector across x, or across y when that fails.
  w->epsExport = false;
  w->texExport = true;
  w->FillSector(dc, {0, 0}, {3, 0}, 1, 12);
  ASSERT_EQ(sink.tex.size(), 1u);
  EXPECT_EQ(sink.texSides, std::vector<bool>{true});
  EXPECT_EQ(sink.texCode, 12);
  EXPECT_EQ(sink.tex[0].size(), sink.eps[0].size());
  sink.acrossX = false;
  w->FillSector(dc, {0, 0}, {3, 0}, 1, 12);
  // The first entry is left from the fill before; this fill tries across x, is refused and then
  // tries across y.
  EXPECT_EQ(sink.texSides, (std::vector<bool>{true, true, false}));
  w->texExport = false;
  w->epsExport = true;

  // The plot frame: on the device and, as the same rectangle of pixels, in
  // the export.
  w->SetDataBox({-2, -2}, {2, 2});
  w->DrawPlotFrame(dc);
  // The frame goes out as a rectangle, so the number of polygons stays at the one sector.
  EXPECT_EQ(sink.eps.size(), 1u);
  ASSERT_EQ(sink.epsRects.size(), 1u);
  const PixelBox& box = w->dataBoxPixels;
  EXPECT_EQ(sink.epsRects[0], (ui::Rect{box.left, box.top, box.right, box.bottom}));
  EXPECT_EQ(sink.epsFill, w->RoleColor(kRoleInterior));
  EXPECT_EQ(bmp.GetPixel(w->dataBoxPixels.left, w->dataBoxPixels.top + 5),
            w->RoleColor(kRoleFrame));
  // The sink was declared after the window and is destroyed before it, so the window must let go
  // of the pointer first.
  w->exportSink = nullptr;
}

// The text mode: a right click makes or edits a text (its angle is an
// expression of the language), the left button drags it with an outline
// painted over the cached picture, and resizing keeps frame texts in place.
TEST(BasWin, TextModeMakesAndDragsTexts) {
  Win w;
  w->DispatchCommand(kCmTextMode);
  {
    Answers a({"note", "", "", "10*9+360"});
    w->EvRButtonDown(ui::kMkRButton, {60, 70});
    EXPECT_TRUE(a.messages.empty());
  }
  ASSERT_EQ(w->texts.size(), 1u);
  EXPECT_EQ(w->texts[0].Text(), "note");
  // 10*9+360 gives 450 degrees; the full turn is dropped and the remaining 90 are stored in
  // tenths, 900.
  EXPECT_EQ(w->texts[0].font.escapement, 900);
  {
    Answers a({"more", "", "", "10*"});
    w->EvRButtonDown(ui::kMkRButton, {200, 30});
    EXPECT_EQ(a.messages.size(), 1u) << "the language's message, and the dialog stays";
  }
  ASSERT_EQ(w->texts.size(), 1u);

  // A box of 40 x 10 pixels with its anchor at (60, 70), turned upwards.
  w->texts[0].box.xmax = w->PixelToWorldX(100);
  w->texts[0].box.ymin = w->PixelToWorldY(80);
  w->Invalidate(false);
  w->UpdateWindow();
  const int pictures = w->pictures;
  // Turned by 90 degrees about its anchor, the box covers x 60 to 70 and y 30 to 70. The press at
  // (65, 50) hits that area, though the unturned box would start only at y 70.
  w->EvLButtonDown(ui::kMkLButton, {65, 50});
  ASSERT_TRUE(w->DraggingText());
  w->EvMouseMove(ui::kMkLButton, {165, 150});
  w->UpdateWindow();
  EXPECT_EQ(w->pictures, pictures) << "the drag paints over the cached picture";
  // The drag moved by 100 pixels both ways, which takes the anchor from (60, 70) to (160, 170).
  EXPECT_EQ(w->Layer()->GetPixel(160, 170), ui::kBlack) << "the outline's corner";
  w->EvLButtonUp(0, {165, 150});
  w->UpdateWindow();
  EXPECT_NE(w->Layer()->GetPixel(160, 170), ui::kBlack) << "and it goes with the button";
  EXPECT_EQ(w->texts[0].box.xmin, w->PixelToWorldX(160));
  EXPECT_EQ(w->texts[0].box.ymax, w->PixelToWorldY(170));

  w->texts[0].tie = kTieFrame;
  w->texts[0].box.xmin = 1;
  const Real hy = w->halfWidths.y;
  w->texts[0].box.ymax = hy / 2;
  w->MoveWindow(0, 0, 300, 400);
  ui::ProcessPendingEvents();
  w->UpdateWindow();
  // Without a change of the half height the ratio below would prove nothing.
  EXPECT_NE(w->halfWidths.y, hy);
  EXPECT_NEAR(static_cast<double>(w->texts[0].box.ymax / w->halfWidths.y), 0.5, 1e-12)
      << "half way up the frame still";
}

}  // namespace baswin_test
