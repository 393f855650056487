// The plot windows printed to a PDF file and written as enhanced metafiles
// show the screen's picture scaled to the output: Ghostscript renders the
// printed page, the metafile is played into a bitmap, and the bars, boxes,
// series and sectors stand at the same places relative to the plot frame as
// on the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "common/shown_window.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "graphics/emf_dc.h"
#include "onevar/boxwin.h"
#include "onevar/histwin.h"
#include "onevar/piewin.h"
#include "onevar/timwin.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/dc.h"
#include "platform/files.h"
#include "platform/printer.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace plot_print_test {

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 320;
constexpr int kPageDpi = 150;

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& cmd) {
  std::string out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// A rectangle in pixels and the same rectangle relative to another one
// (0 at its left or top edge, 1 at its right or bottom edge).
struct Box {
  double left = 0, top = 0, right = -1, bottom = -1;
  bool Empty() const { return right < left || bottom < top; }
  void Add(int x, int y) {
    if (Empty()) {
      left = right = x;
      top = bottom = y;
      return;
    }
    left = std::min<double>(left, x), right = std::max<double>(right, x);
    top = std::min<double>(top, y), bottom = std::max<double>(bottom, y);
  }
  Box Within(const Box& outer) const {
    const double w = outer.right - outer.left, h = outer.bottom - outer.top;
    return {(left - outer.left) / w, (top - outer.top) / h, (right - outer.left) / w,
            (bottom - outer.top) / h};
  }
};

bool Dark(ui::Color c) {
  return std::max({ui::RedOf(c), ui::GreenOf(c), ui::BlueOf(c)}) < 80;
}

bool Same(ui::Color a, ui::Color b) {
  return std::abs(ui::RedOf(a) - ui::RedOf(b)) + std::abs(ui::GreenOf(a) - ui::GreenOf(b)) +
             std::abs(ui::BlueOf(a) - ui::BlueOf(b)) <
         40;
}

// The plot frame: the topmost and the bottommost dark line that runs across
// at least half the picture; its ends give the left and right edges.
Box FindFrame(const ui::Bitmap& image) {
  Box ink;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (Dark(image.GetPixel(x, y))) ink.Add(x, y);
  Box frame;
  if (ink.Empty()) return frame;
  const int least = static_cast<int>((ink.right - ink.left) / 2);
  for (int y = static_cast<int>(ink.top); y <= ink.bottom; ++y) {
    int run = 0;
    for (int x = static_cast<int>(ink.left); x <= ink.right + 1; ++x) {
      if (x <= ink.right && Dark(image.GetPixel(x, y))) {
        ++run;
        continue;
      }
      if (run >= least) {
        if (frame.Empty() || y < frame.top) frame.left = x - run, frame.right = x - 1;
        frame.Add(x - run, y);
        frame.Add(x - 1, y);
      }
      run = 0;
    }
  }
  return frame;
}

// The pixels of a colour strictly inside the frame, relative to it.
Box Feature(const ui::Bitmap& image, const Box& frame, const std::function<bool(ui::Color)>& is) {
  Box found;
  for (int y = static_cast<int>(frame.top) + 2; y < frame.bottom - 1; ++y)
    for (int x = static_cast<int>(frame.left) + 2; x < frame.right - 1; ++x)
      if (is(image.GetPixel(x, y))) found.Add(x, y);
  return found.Within(frame);
}

void ExpectSamePlace(const Box& want, const Box& got, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(got.Empty());
  // A few percent of the frame: the outputs round to their own pixels.
  constexpr double kTolerance = 0.025;
  EXPECT_NEAR(got.left, want.left, kTolerance);
  EXPECT_NEAR(got.right, want.right, kTolerance);
  EXPECT_NEAR(got.top, want.top, kTolerance);
  EXPECT_NEAR(got.bottom, want.bottom, kTolerance);
}

// The three pictures of a window: the screen's, the printed page rendered
// by Ghostscript, and the metafile played at the client's size.
struct Pictures {
  ui::Bitmap screen, page, metafile, fineMetafile;
  std::string words;  // the page's words with their boxes, as pdftotext reads them
};

template <class T>
Pictures Draw(Win<T>& w, const std::string& name) {
  Pictures p;
  w->printSpecs.colorPrinter = true;
  w->RepaintPicture();
  ui::ProcessPendingEvents();
  const ui::Rect client = w->GetClientRect();
  p.screen = ui::Bitmap(client.Width(), client.Height());
  {
    ui::BitmapDC dc(p.screen);
    w->PaintBackground(dc);
    w->DrawPicture(dc);
    w->DrawFrame(dc);
  }

  const std::string base = ui::WindowsDir() + name + std::to_string(::getpid());
  const std::string pdf = base + ".pdf", png = base + ".png";
  ui::SetPrintDialogHook([pdf](ui::Printer& printer) {
    printer.SetPdfOutput(pdf);
    return true;
  });
  MessageLog log;
  w->DispatchCommand(kCmPrint);
  ui::SetPrintDialogHook({});
  EXPECT_TRUE(log.messages.empty());
  const std::string gs =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" + std::to_string(kPageDpi) +
      " -dGraphicsAlphaBits=1 -dTextAlphaBits=1 -sOutputFile=" + png + " " + pdf + " 2>&1";
  EXPECT_EQ(Output(gs), "");
  EXPECT_TRUE(p.page.Load(png));
  p.words = Output("pdftotext -bbox '" + pdf + "' - 2>/dev/null");

  for (bool fine : {false, true}) {
    w->highResolution = fine;
    const std::vector<std::uint8_t> bytes = w->MakeMetafile();
    EXPECT_TRUE(emf::CheckEmf(bytes));
    ui::Bitmap& out = fine ? p.fineMetafile : p.metafile;
    out = ui::Bitmap(client.Width(), client.Height());
    ui::BitmapDC dc(out);
    EXPECT_TRUE(emf::PlayEmf(dc, bytes.data(), bytes.size(),
                             ui::Rect{0, 0, client.Width(), client.Height()}));
  }
  w->highResolution = false;
  std::remove(pdf.c_str());
  std::remove(png.c_str());
  return p;
}

Box Whole(const ui::Bitmap& image) {
  return {0, 0, image.Width() - 1.0, image.Height() - 1.0};
}

// Checks that a feature stands at the same place in the frame of every
// output (with whole, in the whole picture: the printed page marks it with
// the frame round the picture); returns the printed page's frame.
Box ExpectSameFeature(const Pictures& p, const std::function<bool(ui::Color)>& is,
                      bool whole = false) {
  auto frameOf = [whole](const ui::Bitmap& image) {
    return whole ? Whole(image) : FindFrame(image);
  };
  const Box screenFrame = frameOf(p.screen);
  const Box want = Feature(p.screen, screenFrame, is);
  EXPECT_FALSE(want.Empty());
  const Box pageFrame = FindFrame(p.page);
  // The page picture is the screen's, scaled to the printed width.
  EXPECT_GT(pageFrame.right - pageFrame.left, (screenFrame.right - screenFrame.left) / 2);
  EXPECT_NEAR((pageFrame.bottom - pageFrame.top) / (pageFrame.right - pageFrame.left),
              (screenFrame.bottom - screenFrame.top) / (screenFrame.right - screenFrame.left),
              0.02);
  ExpectSamePlace(want, Feature(p.page, pageFrame, is), "printed page");
  ExpectSamePlace(want, Feature(p.metafile, frameOf(p.metafile), is), "metafile");
  ExpectSamePlace(want, Feature(p.fineMetafile, frameOf(p.fineMetafile), is),
                  "high-resolution metafile");
  return pageFrame;
}

bool Tools() {
  return Have("gs") && Have("pdftotext");
}

}  // namespace

TEST(PlotPrint, HistogramBarsAndLabelsKeepTheirPlaceInTheFrame) {
  if (!Tools()) GTEST_SKIP() << "Ghostscript or poppler is not installed";
  Win<THisWin> w(kWidth + 40, kHeight + 60);
  HistogramInput in;
  in.Counts = {3, 7, 12, 9, 4, 1};
  in.Total = 36;
  in.ClassStart = 10;
  in.ClassWidth = 5;
  in.ClassEnd = 40;
  w->SetHistogram(in);
  w->PolygonOverlay = true;  // a wider margin: the bars do not touch the frame
  const ui::Color bars(w->RoleColor(kRoleBars));
  const Pictures p = Draw(w, "hist");
  const Box page = ExpectSameFeature(p, [&](ui::Color c) { return Same(c, bars); });

  // The value-axis texts stand left of the printed frame: "freq" halfway
  // up it.
  const std::string& words = p.words;
  const auto at = words.find(">freq<");
  ASSERT_NE(at, std::string::npos) << words;
  const auto open = words.rfind("<word", at);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(
      std::sscanf(words.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                  &x0, &y0, &x1, &y1),
      4);
  const double toPixels = kPageDpi / 72.0;
  EXPECT_LT(x1 * toPixels, page.left);
  EXPECT_GT(x1 * toPixels, page.left - 0.2 * (page.right - page.left));
  const double middle = (y0 + y1) / 2 * toPixels;
  EXPECT_GT(middle, page.top + 0.3 * (page.bottom - page.top));
  EXPECT_LT(middle, page.bottom - 0.3 * (page.bottom - page.top));
}

TEST(PlotPrint, BoxesKeepTheirPlaceInTheFrame) {
  if (!Tools()) GTEST_SKIP() << "Ghostscript or poppler is not installed";
  Win<TBoxWin> w(kWidth + 40, kHeight + 60);
  const std::vector<BoxRecord> boxes{{0, 2, 5, 8, 10, 0.5L, 0, 10}, {2, 3, 4, 9, 12, 0.5L, 2, 12}};
  w->SetBoxes(boxes, {});
  w->ShowQuantiles = false;
  w->ShowBoxPercent = false;
  w->colorRoles[kRoleBoxOutline] = 4;
  const ui::Color outline(w->RoleColor(kRoleBoxOutline));
  ASSERT_FALSE(Dark(outline));
  const Pictures p = Draw(w, "box");
  ExpectSameFeature(p, [&](ui::Color c) { return Same(c, outline); });
  // Under the frame, the limits of the view as on the screen.
  for (Real x : {w->dataBox.xmin, w->dataBox.xmax}) {
    std::string text = FormatFixed(x, w->numberFormat.decimals + 2, w->numberFormat.decimals);
    TrimLeadingBlanks(text);
    EXPECT_NE(p.words.find(">" + text + "<"), std::string::npos) << text << "\n" << p.words;
  }
}

TEST(PlotPrint, TimeSeriesKeepTheirPlaceInTheFrame) {
  if (!Tools()) GTEST_SKIP() << "Ghostscript or poppler is not installed";
  Win<TTimWin> w(kWidth + 40, kHeight + 60);
  const std::vector<Real> values{2, 5, 3, 8, 6, 9, 4, 7, 12, 10};
  w->SetSeries({{"series", values}});
  const ui::Color marks(w->PaletteColor(w->seriesColors[0]));
  ASSERT_FALSE(Dark(marks));
  const Pictures p = Draw(w, "time");
  ExpectSameFeature(p, [&](ui::Color c) { return Same(c, marks); });
}

TEST(PlotPrint, PieKeepsItsPlaceInThePicture) {
  if (!Tools()) GTEST_SKIP() << "Ghostscript or poppler is not installed";
  Win<TPieWin> w(kWidth + 40, kHeight + 60);
  w->SetCounts({1, 1, 2}, 4);
  w->printSpecs.frameImage = true;
  const ui::Color first(w->PaletteColor(25)), third(w->PaletteColor(27));
  const Pictures p = Draw(w, "pie");
  ExpectSameFeature(
      p, [&](ui::Color c) { return Same(c, first) || Same(c, third); }, true);
}

namespace {

// The printed page as Ghostscript renders it.
template <class T>
ui::Bitmap PrintedPage(Win<T>& w, const std::string& name) {
  const std::string base = ui::WindowsDir() + name + std::to_string(::getpid());
  const std::string pdf = base + ".pdf", png = base + ".png";
  ui::SetPrintDialogHook([pdf](ui::Printer& printer) {
    printer.SetPdfOutput(pdf);
    return true;
  });
  MessageLog log;
  w->DispatchCommand(kCmPrint);
  ui::SetPrintDialogHook({});
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(Output("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" + std::to_string(kPageDpi) +
                   " -sOutputFile=" + png + " " + pdf + " 2>&1"),
            "");
  ui::Bitmap page;
  EXPECT_TRUE(page.Load(png));
  std::remove(pdf.c_str());
  std::remove(png.c_str());
  return page;
}

// The pixels whose red, green and blue differ: what is not grey.
int ColouredPixels(const ui::Bitmap& image) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const ui::Color c = image.GetPixel(x, y);
      const int hi = std::max({ui::RedOf(c), ui::GreenOf(c), ui::BlueOf(c)});
      const int lo = std::min({ui::RedOf(c), ui::GreenOf(c), ui::BlueOf(c)});
      if (hi - lo > 24) ++n;
    }
  return n;
}

// Printed without "print in colour" (the default) a plot is grey levels
// only; with it, the colours of the screen (a printed box plot has no
// colour either way: its boxes print hollow).
template <class T>
void PrintsInGreyUnlessAskedForColour(Win<T>& w, const std::string& name, bool coloured = true) {
  SCOPED_TRACE(name);
  ASSERT_FALSE(w->printSpecs.colorPrinter);
  EXPECT_EQ(ColouredPixels(PrintedPage(w, name)), 0);
  if (!coloured) return;
  w->printSpecs.colorPrinter = true;
  EXPECT_GT(ColouredPixels(PrintedPage(w, name)), 100);
  w->printSpecs.colorPrinter = false;
}

}  // namespace

TEST(PlotPrint, GreyLevelsUnlessPrintInColour) {
  if (!Tools()) GTEST_SKIP() << "Ghostscript or poppler is not installed";
  {
    Win<THisWin> w(kWidth + 40, kHeight + 60);
    HistogramInput in;
    in.Counts = {3, 7, 12, 9, 4, 1};
    in.Total = 36;
    in.ClassStart = 10;
    in.ClassWidth = 5;
    in.ClassEnd = 40;
    w->SetHistogram(in);
    w->PolygonOverlay = true;
    w->TopLabels = 1;
    PrintsInGreyUnlessAskedForColour(w, "greyhist");
  }
  {
    Win<TBoxWin> w(kWidth + 40, kHeight + 60);
    w->SetBoxes(std::vector<BoxRecord>{{0, 2, 5, 8, 10, 0.5L, 0, 10}}, {});
    PrintsInGreyUnlessAskedForColour(w, "greybox", false);
  }
  {
    Win<TTimWin> w(kWidth + 40, kHeight + 60);
    const std::vector<Real> one{2, 5, 3, 8, 6, 9, 4, 7, 12, 10}, two{1, 2, 3};
    w->SetSeries({{"series", one}, {"other", two}});
    w->connect = true;
    PrintsInGreyUnlessAskedForColour(w, "greytime");
  }
  {
    Win<TPieWin> w(kWidth + 40, kHeight + 60);
    w->SetCounts({1, 1, 2}, 4);
    PrintsInGreyUnlessAskedForColour(w, "greypie");
  }
}

}  // namespace plot_print_test
