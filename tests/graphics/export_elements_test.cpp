// Elements of the writers that a wrong number or a missing line would spoil
// while every picture still looks nearly right.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "graphics/emf_dc.h"
#include "export/epssink.h"
#include "export/svgsink.h"
#include "export/texsink.h"
#include "graph_window.h"
#include "core/ticks.h"
#include "graphics/world.h"
#include "platform/bitmap.h"
#include "platform/screen.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace export_elements_test {

namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(TeXWriter, FrameHasAllFourRulesAndSmallMarkersAreScriptScriptBullets) {
  GraphWindow w(400, 400);
  w->SetView(0, 0, 5, 5, true);
  w->numberFormat.decimals = 1;
  w->MakeTeXHeader(1);
  std::string out;
  {
    TeXSink sink(w.w->exportView, out);
    sink.TeXFrame();
    sink.TeXSymbol({0, 0}, 2, false);
    sink.TeXSymbol({0, 0}, 3, true);
    sink.TeXSymbol({0, 0}, 0, false);
  }
  // Relative to the lower-left corner: the window is 0..10 both ways.
  EXPECT_EQ(out,
            "\\putrule from 0.0000 0.0000 to 10.0000 0.0000\r\n"
            "\\putrule from 10.0000 0.0000 to 10.0000 10.0000\r\n"
            "\\putrule from 0.0000 10.0000 to 10.0000 10.0000\r\n"
            "\\putrule from 0.0000 0.0000 to 0.0000 10.0000\r\n"
            "\\put {$\\scriptscriptstyle\\bullet$} at 5.0000 5.0000\r\n"
            "\\put {$\\scriptstyle\\circ$} at 5.0000 5.0000\r\n"
            "\\put {\\fiverm .} at 5.0000 5.0000\r\n");
}

TEST(SvgWriter, HatchKindFourIsTheFallingDiagonal) {
  GraphWindow w(200, 200);
  w->MakeSvgHeader(1, 200, 200);
  std::string out;
  {
    SvgSink sink(w.w->exportView, out);
    sink.SvgRect(10, 10, 50, 50, false, 0x0000FF, 1, 0, 0, 0, 4);
  }
  EXPECT_TRUE(Has(out, "width=\"10\" height=\"10\"")) << out;
  EXPECT_TRUE(Has(out, "<path d=\"M0,0 l10,10\"/></g>")) << out;
  EXPECT_FALSE(Has(out, "l10,-10")) << "no rising stroke";
  EXPECT_TRUE(Has(out, "fill=\"url(#fpat000)\"")) << out;
}

TEST(EpsWriter, ArcsBecomeEllipsesWhenTheScalesDiffer) {
  GraphWindow w(641, 481);
  w->SetView(0, 0, 10, 5, true);
  w->MakeEpsHeader(1);
  ASSERT_EQ(w->epsScaleX, 24);
  ASSERT_EQ(w->epsScaleY, 36);
  std::string out;
  {
    EpsSink sink(w.w->exportView, out);
    sink.EpsArc({1, 1}, 2, 0, Pi / 2, PenSpec{}, 0);
  }
  // The arc is made in x units (radius 2 * 24 points), then y is stretched
  // by 36 / 24 and the pen put back.
  EXPECT_TRUE(
      Has(out, " translate 1 1.500000 scale 0 0 48.000 0.000 90.000 arc setmatrix\r\nstroke"))
      << out;
}

TEST(EmfWriter, RasterCodesAreTheSystemsNumbers) {
  const auto rop = [](ui::Rop r) {
    emf::EmfDC dc({20, 20}, {500, 500}, "rop", ui::ScreenDeviceCaps());
    ui::Bitmap b(4, 4, ui::kWhite);
    dc.BitBlt(2, 2, 4, 4, b, 0, 0, r);
    const std::vector<std::uint8_t> bytes = dc.Finish();
    return std::string(bytes.begin(), bytes.end());
  };
  const auto le = [](std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                       static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24)};
  };
  EXPECT_TRUE(Has(rop(ui::Rop::SrcAnd), le(0x008800C6)));
  EXPECT_FALSE(Has(rop(ui::Rop::SrcAnd), le(0x00CC0020)));
  EXPECT_TRUE(Has(rop(ui::Rop::SrcCopy), le(0x00CC0020)));
  EXPECT_TRUE(Has(rop(ui::Rop::SrcPaint), le(0x00EE0086)));
}

TEST(Clipping, ASegmentOnAnEdgeOfTheRectangleIsKeptWhole) {
  // left, right, bottom, top = 0, 10, -2, 5
  const struct {
    Point2 p, q;
  } edges[] = {
      {{1, -2}, {7, -2}},  // the bottom edge
      {{1, 5}, {7, 5}},    // the top edge
      {{0, -1}, {0, 4}},   // the left edge
      {{10, -1}, {10, 4}},
  };
  for (const auto& e : edges) {
    Point2 p = e.p, q = e.q;
    ASSERT_TRUE(ClipSegmentToRect(0, 10, -2, 5, p, q, false)) << e.p.x << " " << e.p.y;
    EXPECT_EQ(p.x, e.p.x);
    EXPECT_EQ(p.y, e.p.y);
    EXPECT_EQ(q.x, e.q.x);
    EXPECT_EQ(q.y, e.q.y);
  }
  Point2 p{1, -2.000001L}, q{7, -2.000001L};
  EXPECT_FALSE(ClipSegmentToRect(0, 10, -2, 5, p, q, false)) << "just below it";
}

TEST(Ticks, NeverCloserThanEightPixels) {
  for (int pixels : {8, 9, 79, 80, 81, 400, 1000, 4001}) {
    for (Real interval : {1e-6L, 0.001L, 0.25L, 1.0L, 3.0L}) {
      Real i = interval;
      AdjustTickInterval(i, 5, pixels);
      // A world 10 wide over `pixels`: the ticks lie pixels * i / 10 apart.
      EXPECT_GE(pixels * i / 10 * (1 + 1e-12L), 8)
          << pixels << " " << static_cast<double>(interval);
      if (interval * 10 <= i) {
        EXPECT_LT(pixels * (i / 10) / 10, 8) << "widened no further than needed";
      }
    }
  }
}

}  // namespace

}  // namespace export_elements_test
