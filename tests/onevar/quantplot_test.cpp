// The quantile plots as a student uses them: zoom and shift with fixed
// corners, the axes commands, the settings file, the cell cap of the normal
// probability plot's sample, data windows that cannot be lost, and the
// printed and metafile pictures against the screen.
#include "univariate/quantplot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "common/typing_hooks.h"
#include "datamatrix/datamatrix.h"
#include "graphics/emf_dc.h"
#include "graphics/recording_dc.h"
#include "onevar/quantplotwin.h"
#include "onevar/tuniwin.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/clipboard.h"
#include "platform/dc.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace quantplot_test {

namespace {

struct Plot {
  explicit Plot(bool normal, bool useFile = false) : p(new TPrPrWin(nullptr, "", normal, 3)) {
    p->SetAutoDelete(false);
    p->readFlag = useFile;
    p->writeFlag = useFile;
    p->Create();
    p->MoveWindow(20, 20, 420, 350);
    p->Show();
    ui::ProcessPendingEvents();
  }
  ~Plot() { Close(); }
  void Close() {
    if (!p) return;
    for (TUniWinX* w : {p->YDataWindow, p->XDataWindow})
      if (w) w->ClearModified();
    p->Destroy();
    delete p;
    p = nullptr;
  }
  static void Fill(TUniWinX* w, const std::string& text) { ASSERT_EQ(w->TakeText(text), 0); }
  TypingHooks hooks;
  TPrPrWin* p;
};

std::string Column(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += std::to_string(i) + "\r\n";
  return text;
}

WorldRect Shown(TPrPrWin* p) {
  p->RestoreLayout();
  return p->dataBox;
}

// Answers the next two-field dialog (rows and columns, or a row range).
void AnswerTwo(const std::string& a, const std::string& b) {
  ui::Dialog::SetModalHook([a, b](ui::Dialog& d) {
    d.SetItemText(211, a);
    d.SetItemText(212, b);
    d.ClickButton(1);
  });
}

}  // namespace

// Zoom and shift fix the corners at the view shown, turn the data extremes
// off and leave "Fit data" unchecked; Fit data and new data free them again.
TEST(QuantilePlotView, ZoomShiftAndFitData) {
  Plot q(false);
  Plot::Fill(q.p->XDataWindow, Column(1, 20));
  Plot::Fill(q.p->YDataWindow, Column(11, 30));
  const WorldRect data = Shown(q.p);
  EXPECT_TRUE(q.p->IsMenuItemChecked(kCmAutoframe));
  EXPECT_TRUE(q.p->IsMenuItemChecked(kCmShowExtremes));
  q.p->modified = false;

  ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmZoomOut));
  WorldRect r = Shown(q.p);
  EXPECT_NEAR(double(r.xmax - r.xmin), double((data.xmax - data.xmin) * q.p->zoomFactor), 1e-9);
  EXPECT_NEAR(double(r.ymax - r.ymin), double((data.ymax - data.ymin) * q.p->zoomFactor), 1e-9);
  EXPECT_NEAR(double(r.xmin + r.xmax), double(data.xmin + data.xmax), 1e-9);
  EXPECT_FALSE(q.p->IsMenuItemChecked(kCmAutoframe));
  EXPECT_FALSE(q.p->IsMenuItemChecked(kCmShowExtremes));
  EXPECT_FALSE(q.p->modified) << "a zoom is no change of the window's settings";

  ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmZoomIn));
  r = Shown(q.p);
  EXPECT_NEAR(double(r.xmax - r.xmin), double(data.xmax - data.xmin), 1e-9);

  // Right by the shift fraction of the whole world window, up likewise.
  const WorldRect world = q.p->worldWindow;
  const Real step = q.p->shiftFraction;
  ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmShiftRight));
  ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmShiftUp));
  r = Shown(q.p);
  EXPECT_NEAR(double(r.xmin - data.xmin), double(step * (world.xmax - world.xmin)), 1e-9);
  EXPECT_NEAR(double(r.ymin - data.ymin), double(step * (world.ymax - world.ymin)), 1e-9);
  EXPECT_NEAR(double(r.xmax - r.xmin), double(data.xmax - data.xmin), 1e-9);
  EXPECT_TRUE(q.p->modified);
  ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmShiftLeft));
  ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmShiftDown));
  r = Shown(q.p);
  EXPECT_NEAR(double(r.xmin), double(data.xmin), 1e-9);
  EXPECT_NEAR(double(r.ymin), double(data.ymin), 1e-9);

  // Fit data follows the data again.
  ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmZoomOut));
  ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmAutoframe));
  r = Shown(q.p);
  EXPECT_EQ(r.xmin, data.xmin);
  EXPECT_EQ(r.ymax, data.ymax);
  EXPECT_TRUE(q.p->IsMenuItemChecked(kCmShowExtremes));

  // So does a change of the data, over the new points.
  ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmZoomIn));
  Plot::Fill(q.p->YDataWindow, Column(101, 120));
  r = Shown(q.p);
  EXPECT_TRUE(q.p->IsMenuItemChecked(kCmAutoframe));
  EXPECT_LT(r.ymin, 101);
  EXPECT_GT(r.ymin, 100);
  EXPECT_GT(r.ymax, 120);
  EXPECT_LT(r.ymax, 121);

  // A zoom factor that would lose the view leaves it as it is.
  q.p->zoomFactor = 1e300L;
  const WorldRect before = Shown(q.p);
  for (int i = 0; i < 20; ++i) q.p->ExecuteMenuCommand(kCmZoomIn);
  r = Shown(q.p);
  EXPECT_GT(r.xmax - r.xmin, 0);
  EXPECT_TRUE(std::isfinite(r.xmax - r.xmin));
  for (int i = 0; i < 40; ++i) q.p->ExecuteMenuCommand(kCmZoomOut);
  r = Shown(q.p);
  EXPECT_TRUE(std::isfinite(r.xmax - r.xmin)) << double(before.xmax);
}

// Overlay axes and solid arrowheads toggle and show their checks; the menu
// reaches every view command by its path.
TEST(QuantilePlotView, AxesAndArrowheadsToggle) {
  Plot q(true);
  Plot::Fill(q.p->YDataWindow, "-2\r\n1\r\n3\r\n-1\r\n");
  for (int id : {kCmZoomFactor, kCmShiftPercent, kCmShiftLeft, kCmShiftRight, kCmShiftUp,
                 kCmShiftDown, kCmOverlayAxes, kCmSolidArrows, kCmAxesPenScreen})
    EXPECT_TRUE(q.p->HasMenuItem(id)) << id;
  EXPECT_FALSE(q.p->HasMenuItem(kCmClose)) << "Close would hide a plot nothing owns";
  for (int round = 0; round < 2; ++round) {
    const bool axes = q.p->axesOn, arrows = q.p->solidArrows;
    ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmOverlayAxes));
    ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmSolidArrows));
    EXPECT_EQ(q.p->axesOn, !axes);
    EXPECT_EQ(q.p->solidArrows, !arrows);
    EXPECT_EQ(q.p->IsMenuItemChecked(kCmOverlayAxes), !axes);
    EXPECT_EQ(q.p->IsMenuItemChecked(kCmSolidArrows), !arrows);
  }
  // The arrow keys shift the view.
  const WorldRect before = Shown(q.p);
  q.p->Show();
  ui::ProcessPendingEvents();
  ui::SimulateKeyPress(q.p, ui::kVkLeft);
  ui::ProcessPendingEvents();
  ui::ProcessPendingEvents();
  EXPECT_LT(Shown(q.p).xmin, before.xmin);
}

// "qqwin.ini" keeps the button mode and the grid divisions; a file's value
// out of range is left alone.
TEST(QuantilePlotSettings, ButtonModeAndGridDivisionsRoundTrip) {
  {
    Plot q(false, true);
    ASSERT_TRUE(q.p->ExecuteMenuCommand(kCmTextMode));
    q.p->polarSectors = 8;
  }
  {
    Plot q(false, true);
    EXPECT_EQ(q.p->buttonMode, kCmTextMode);
    EXPECT_EQ(q.p->polarSectors, 8);
    q.p->polarSectors = 200;  // what a damaged file could hold
    q.p->readFlag = true;
  }
  {
    Plot q(false, true);
    EXPECT_EQ(q.p->polarSectors, 12);
  }
  {
    Plot q(false, false);
    EXPECT_EQ(q.p->buttonMode, kCmCoordinatesMode) << "a plot told not to read starts fresh";
  }
}

// The normal probability plot's sample holds at most 299 cells: every way
// of giving it more is refused with "out of bounds" and changes nothing.
TEST(QuantilePlotData, NormalPlotSampleHoldsAtMost299Cells) {
  Plot q(true);
  TUniWinX* w = q.p->YDataWindow;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->MaxCells(), 299);
  // Every sample the window takes is one the plot can draw: the guard of
  // the computation lies at or above the window's cap, and holds there.
  EXPECT_LE(w->MaxCells(), kMaxNormalPlotValues);
  {
    std::vector<Real> values(static_cast<std::size_t>(kMaxNormalPlotValues));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<Real>(i % 17);
    const QuantileSample most{
        CellArray::ColumnMajor(values.data(), kMaxNormalPlotValues, 1), {}, {}};
    QuantilePlotPoints points;
    EXPECT_EQ(ComputeQuantilePoints(most, nullptr, 0, points), msg::Ok);
    EXPECT_EQ(points.X.size(), values.size());
  }
  Plot::Fill(w, Column(1, 299));
  EXPECT_EQ(q.p->QuantileCount, 300);
  const std::vector<Real> kept = w->Table().Cells();
  const auto unchanged = [&] {
    EXPECT_EQ(w->Table().Cells(), kept);
    EXPECT_EQ(q.p->Points.X.size(), 299u);
  };

  EXPECT_EQ(w->TakeText(Column(1, 300)), msg::OutOfBounds);
  unchanged();
  const auto run = [&](int command) {
    q.hooks.messages.clear();
    w->DispatchCommand(command);
    return q.hooks.messages;
  };
  ASSERT_TRUE(ui::SetClipboardText(Column(1, 150) + Column(1, 150)));
  EXPECT_EQ(run(kCmMatPaste), std::vector<std::string>{"out of bounds"});
  unchanged();
  AnswerTwo("300", "1");
  EXPECT_EQ(run(kCmMatDimensions), std::vector<std::string>{"out of bounds"});
  unchanged();
  q.hooks.Type("1");
  EXPECT_EQ(run(kCmMatInsertRow), std::vector<std::string>{"out of bounds"});
  unchanged();

  // A file of 300 values is refused too; the table stays.
  const std::string path = ui::WindowsDir() + "three-hundred.fma";
  {
    auto* big = new TUniWin(nullptr, path, 3, 2, 0, 1);
    big->SetAutoDelete(false);
    big->readFlag = big->writeFlag = false;
    big->Create();
    ASSERT_EQ(big->TakeText(Column(1, 300)), 0);
    ASSERT_TRUE(ui::EnsureWindowsDir());
    ASSERT_TRUE(big->WriteFile());
    big->ClearModified();
    big->Destroy();
    delete big;
  }
  w->SetFileName(path);
  EXPECT_EQ(w->ReadFile(), msg::OutOfBounds);
  unchanged();

  // Fewer cells are welcome again, and the quantile-quantile plot's samples
  // have no such cap.
  AnswerTwo("299", "1");
  EXPECT_TRUE(run(kCmMatDimensions).empty());
  EXPECT_EQ(w->Table().Rows(), 299);
  Plot qq(false);
  EXPECT_EQ(qq.p->XDataWindow->MaxCells(), kCellLimit);
  Plot::Fill(qq.p->XDataWindow, Column(1, 1000));
}

// The data windows live as long as the plot: no close box, and a close that
// arrives anyway leaves them on the screen with their data.
TEST(QuantilePlotData, DataWindowsCannotBeClosedAlone) {
  auto* p = new TPrPrWin(nullptr, "", false, 1);
  p->readFlag = false;
  p->writeFlag = false;
  ASSERT_TRUE(p->Create());
  p->Show();
  ui::ProcessPendingEvents();
  EXPECT_TRUE(p->HasCloseBox());
  for (TUniWinX* w : {p->XDataWindow, p->YDataWindow}) {
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->HasCloseBox());
    EXPECT_TRUE(w->IsVisible());
    EXPECT_FALSE(w->HasMenuItem(kCmClose));
  }
  Plot::Fill(p->XDataWindow, Column(1, 12));
  ui::SimulateCloseBox(p->XDataWindow);
  ui::ProcessPendingEvents();
  ASSERT_TRUE(p->XDataWindow->IsVisible());
  EXPECT_EQ(p->XDataWindow->Table().Rows(), 12);
  // Closing the plot asks for the typed sample; "no" lets everything go.
  int asked = 0;
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    ++asked;
    d.ClickButton(ui::kIdNo);
  });
  ui::SetMessageBoxHook([&](const std::string&, const std::string&, unsigned) {
    ++asked;
    return static_cast<int>(ui::kIdNo);
  });
  ui::SimulateCloseBox(p);
  ui::ProcessPendingEvents();
  ui::Dialog::SetModalHook({});
  ui::SetMessageBoxHook({});
  EXPECT_GE(asked, 1);
}

// Removing values one at a time from the x sample lowers q only once the
// sample has fewer values than q: at 10 values q is 11.
TEST(QuantilePlotData, RemovingXValuesLowersQuantileCount) {
  Plot q(false);
  Plot::Fill(q.p->YDataWindow, Column(1, 40));
  Plot::Fill(q.p->XDataWindow, Column(1, 30));
  ASSERT_EQ(q.p->QuantileCount, 25);
  std::vector<int> counts;
  for (int rows = 30; rows > 10; --rows) {
    AnswerTwo(std::to_string(rows), std::to_string(rows));
    q.p->XDataWindow->DispatchCommand(kCmMatRemoveRows);
    counts.push_back(q.p->QuantileCount);
  }
  ASSERT_EQ(q.p->XDataWindow->Table().Rows(), 10);
  EXPECT_EQ(q.p->QuantileCount, 11);
  EXPECT_EQ(q.p->Points.X.size(), 10u);
  // q stays 25 down to 24 values, then follows the count + 1.
  EXPECT_EQ(counts[5], 25);  // 24 values
  EXPECT_EQ(counts[6], 24);  // 23 values
  EXPECT_EQ(counts.back(), 11);
}

// An empty plot says why on its picture, and clears the old points.
TEST(QuantilePlotData, EmptyPlotSaysWhy) {
  Plot q(true);
  Plot::Fill(q.p->YDataWindow, "2\r\n9\r\n4\r\n");
  ASSERT_EQ(q.p->Points.X.size(), 3u);
  Plot::Fill(q.p->YDataWindow, "5\r\n5\r\n5\r\n");
  EXPECT_TRUE(q.p->Points.X.empty());
  ui::ProcessPendingEvents();
  const ui::Bitmap* layer = q.p->Layer();
  ASSERT_NE(layer, nullptr);
  // The message stands in the middle of the plot frame: dark pixels there.
  const PixelBox& b = q.p->dataBoxPixels;
  const int cy = (b.top + b.bottom) / 2;
  int dark = 0;
  for (int y = cy - 8; y <= cy + 8; ++y)
    for (int x = b.left + 2; x < b.right - 2; ++x)
      if (ui::RedOf(layer->GetPixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 20);
}

// --- Layout at small sizes, the line and the data windows' places ------------

namespace {

// Gives the plot a drawing area of exactly width x height pixels.
void ResizeDrawing(TPrPrWin* p, int width, int height) {
  p->MoveWindow(20, 20, width, height);
  ui::ProcessPendingEvents();
  const ui::Rect c = p->GetClientRect();
  p->MoveWindow(20, 20, 2 * width - c.Width(), 2 * height - c.Height());
  ui::ProcessPendingEvents();
  p->RestoreLayout();
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// The least-squares line ends at the plot frame: an outlier tilts it far
// below the lowest point at the left edge, where the labels are.
TEST(QuantilePlotLayout, TheLineStaysInsideTheFrame) {
  Plot q(false);
  Plot::Fill(q.p->XDataWindow, Column(1, 10));
  Plot::Fill(q.p->YDataWindow, "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n90\r\n");
  ASSERT_FALSE(q.p->Points.X.empty());
  q.p->RestoreLayout();
  const WorldRect& box = q.p->dataBox;
  ASSERT_LT(q.p->Points.Intercept + q.p->Points.Slope * box.xmin, box.ymin);
  RecordingDC dc;
  q.p->DrawPicture(dc);
  const PixelBox& b = q.p->dataBoxPixels;
  int slanted = 0;
  for (const auto& s : dc.segments) {
    slanted += s.a.x != s.b.x && s.a.y != s.b.y;
    for (const ui::Point& e : {s.a, s.b}) {
      EXPECT_GE(e.x, b.left);
      EXPECT_LE(e.x, b.right);
      EXPECT_GE(e.y, b.top);
      EXPECT_LE(e.y, b.bottom) << e.x << "," << e.y;
    }
  }
  EXPECT_GT(slanted, 0);
}

// At 360 x 270 the normal probability plot's long x caption would cover
// both end labels of its row: it goes on a row of its own, and every text
// stays inside the drawing and clear of the others. A wide drawing keeps
// the one row.
TEST(QuantilePlotLayout, TheXCaptionKeepsClearOfTheEndLabels) {
  Plot q(true);
  Plot::Fill(q.p->YDataWindow, "-12.5\r\n3\r\n4.25\r\n8\r\n9.5\r\n15\r\n");
  for (const auto& [width, height, ownRow] : {std::tuple{360, 270, true}, {900, 500, false}}) {
    SCOPED_TRACE(width);
    ResizeDrawing(q.p, width, height);
    RecordingDC dc;
    dc.realFonts = true;
    q.p->DrawPicture(dc);
    EXPECT_EQ(q.p->captionRow > 0, ownRow);
    ASSERT_GE(dc.texts.size(), 5u);
    for (std::size_t i = 0; i < dc.texts.size(); ++i) {
      const ui::Rect a = RecordingDC::Box(dc.texts[i]);
      EXPECT_GE(a.left, 0) << dc.texts[i].text;
      EXPECT_GE(a.top, 0) << dc.texts[i].text;
      EXPECT_LE(a.right, q.p->drawWidth) << dc.texts[i].text;
      EXPECT_LE(a.bottom, q.p->drawHeight) << dc.texts[i].text;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(Overlap(a, RecordingDC::Box(dc.texts[j])))
            << dc.texts[i].text << " / " << dc.texts[j].text;
    }
  }
}

// The quantile-quantile plot's second data window opens below the first
// one's whole frame, title bar and borders included.
TEST(QuantilePlotData, TheDataWindowsShowBothTitleBars) {
  const ui::FrameExtents frame{4, 26, 4, 4};
  ui::OverrideFrameExtents(&frame);
  for (int i = 0; i < 5; ++i) {
    Plot q(false);
    // Offscreen there is no frame: the rectangles are the frames' insides
    // moved to where the frames' corners go.
    const ui::Rect x = q.p->XDataWindow->GetWindowRect();
    const ui::Rect y = q.p->YDataWindow->GetWindowRect();
    EXPECT_GE(y.top, x.top + frame.top + x.Height() + frame.bottom)
        << x.left << "," << x.top << " " << x.right << "," << x.bottom << " / " << y.left << ","
        << y.top;
  }
  ui::OverrideFrameExtents(nullptr);
}

// --- The printed page and the metafile against the screen ---------------------

namespace {

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < left; }
  void Add(int x, int y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
};

// Where a picture puts its plot frame (the rectangle of long dark runs)
// and its points (the red markers).
struct PictureGeometry {
  Box frame, points;
  // The points' box in fractions of the frame.
  std::array<double, 4> PointsInFrame() const {
    const double w = frame.right - frame.left, h = frame.bottom - frame.top;
    return {(points.left - frame.left) / w, (points.right - frame.left) / w,
            (points.top - frame.top) / h, (points.bottom - frame.top) / h};
  }
  double FrameAspect() const {
    return double(frame.right - frame.left) / double(frame.bottom - frame.top);
  }
};

PictureGeometry Measure(const ui::Bitmap& image) {
  const int w = image.Width(), h = image.Height();
  // Longer than any text's strokes, shorter than the frame's sides.
  const int longRun = std::min(w, h) / 5;
  const auto dark = [&](int x, int y) {
    const ui::Color c = image.GetPixel(x, y);
    return ui::RedOf(c) < 90 && ui::GreenOf(c) < 90 && ui::BlueOf(c) < 90;
  };
  PictureGeometry g;
  for (int y = 0; y < h; ++y) {
    int run = 0, best = 0;
    for (int x = 0; x < w; ++x) {
      run = dark(x, y) ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best > longRun) g.frame.top = std::min(g.frame.top, y), g.frame.bottom = y;
  }
  for (int x = 0; x < w; ++x) {
    int run = 0, best = 0;
    for (int y = 0; y < h; ++y) {
      run = dark(x, y) ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best > longRun) g.frame.left = std::min(g.frame.left, x), g.frame.right = x;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const ui::Color c = image.GetPixel(x, y);
      if (ui::RedOf(c) > 180 && ui::GreenOf(c) < 100 && ui::BlueOf(c) < 100) g.points.Add(x, y);
    }
  return g;
}

void ExpectSamePicture(const PictureGeometry& screen, const PictureGeometry& other,
                       const char* what) {
  ASSERT_FALSE(other.frame.Empty()) << what;
  ASSERT_FALSE(other.points.Empty()) << what;
  EXPECT_NEAR(other.FrameAspect(), screen.FrameAspect(), 0.03 * screen.FrameAspect()) << what;
  const auto a = screen.PointsInFrame(), b = other.PointsInFrame();
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(b[i], a[i], 0.03) << what << " " << i;
}

}  // namespace

// Printing to a PDF file and the metafile export draw the screen's picture
// scaled to the output: the same frame shape with the points at the same
// places in it (a real PDF reader renders the page).
TEST(QuantilePlotOutput, PrintAndMetafileMatchTheScreen) {
  Plot q(false);
  q.p->ShowLine = false;
  Plot::Fill(q.p->XDataWindow, Column(1, 30));
  Plot::Fill(q.p->YDataWindow, "1\r\n2\r\n4\r\n8\r\n16\r\n20\r\n30\r\n33\r\n50\r\n80\r\n");
  q.p->RepaintPicture();
  ui::ProcessPendingEvents();
  const ui::Bitmap* layer = q.p->Layer();
  ASSERT_NE(layer, nullptr);
  const PictureGeometry screen = Measure(*layer);
  ASSERT_FALSE(screen.frame.Empty());
  ASSERT_FALSE(screen.points.Empty());
  const PixelBox& box = q.p->dataBoxPixels;
  EXPECT_NEAR(screen.frame.left, box.left, 1);
  EXPECT_NEAR(screen.frame.bottom, box.bottom, 1);
  const PixelBox screenBox = box;

  // The metafile, in both resolutions, played back at the screen's size.
  for (bool high : {false, true}) {
    q.p->highResolution = high;
    const std::vector<std::uint8_t> bytes = q.p->MakeMetafile();
    ASSERT_FALSE(bytes.empty());
    ui::Bitmap played(layer->Width(), layer->Height());
    {
      ui::BitmapDC dc(played);
      dc.FillRect(ui::Rect{0, 0, played.Width(), played.Height()},
                  ui::Brush::SolidOf(ui::Color(0xFFFFFF)));
      ASSERT_TRUE(emf::PlayEmf(dc, bytes.data(), bytes.size(),
                               ui::Rect{0, 0, played.Width(), played.Height()}));
    }
    const PictureGeometry emfPicture = Measure(played);
    ExpectSamePicture(screen, emfPicture, high ? "high-resolution metafile" : "metafile");
    EXPECT_NEAR(emfPicture.frame.left, screen.frame.left, 3);
    EXPECT_NEAR(emfPicture.frame.right, screen.frame.right, 3);
  }
  q.p->highResolution = false;
  // The screen's layout is back afterwards.
  EXPECT_EQ(q.p->dataBoxPixels.left, screenBox.left);
  EXPECT_EQ(q.p->dataBoxPixels.bottom, screenBox.bottom);

  // The printed page, in colour: the points are found by their red.
  q.p->printSpecs.colorPrinter = true;
  const std::string pdf = ui::WindowsDir() + "quantiles.pdf";
  ASSERT_TRUE(ui::EnsureWindowsDir());
  std::remove(pdf.c_str());
  ui::SetPrintDialogHook([pdf](ui::Printer& printer) {
    printer.SetPdfOutput(pdf);
    return true;
  });
  q.p->DispatchCommand(kCmPrint);
  ui::SetPrintDialogHook({});
  EXPECT_TRUE(q.hooks.messages.empty());
  const std::string png = ui::WindowsDir() + "quantiles";
  ASSERT_EQ(std::system(("pdftoppm -r 150 -png -singlefile '" + pdf + "' '" + png + "'").c_str()),
            0);
  ui::Bitmap page;
  ASSERT_TRUE(page.Load(png + ".png"));
  const PictureGeometry printed = Measure(page);
  ExpectSamePicture(screen, printed, "printed page");
  // Three inches wide at 150 dots per inch.
  EXPECT_NEAR(printed.frame.right - printed.frame.left,
              450.0 * (screenBox.right - screenBox.left) / q.p->drawWidth, 12);
  EXPECT_EQ(q.p->dataBoxPixels.left, screenBox.left);
}

}  // namespace quantplot_test
