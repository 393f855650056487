// The EPS and SVG writers: their headers and the elements they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/mathconst.h"
#include "export/epssink.h"
#include "export/svgsink.h"
#include "graph_window.h"
#include "platform/bitmap.h"
#include "platform/screen.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace export_writers_test {

namespace {

// Draws small figures through the EPS and SVG sinks and checks the text that comes out. Written
// opens a sink on a window's export view, lets a callback draw with it and hands back the text, in
// which Has looks for pieces. Header tests read the strings that MakeEpsHeader or MakeSvgHeader
// leave in the window. Element tests make the header first and then go through tables of rows: EPS
// rows look for lines in order, SVG rows compare the whole text. A sink lives for one call, while
// palette, font slots and pattern count stay in the window and carry over.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One element written with the window's writer of the format.
template <typename Sink, typename F>
std::string Written(TZELWing& w, F f) {
  // Starts empty for each call, so the result holds just what f wrote and a row can ask for an
  // empty text. Settings made on the sink, such as SetPenGaps, end with it and have to be repeated
  // in each row that needs them.
  std::string out;
  Sink sink(w.exportView, out);
  f(sink);
  return out;
}

// --- Headers ---

TEST(EpsWriter, HeaderFollowsTheDrawingAndTheScreen) {
  // One pixel more than 640 x 480, because the scales run from the middle of the first pixel to
  // the middle of the last: 640 and 480 steps, which give round numbers below.
  GraphWindow w(641, 481);
  // Centre 0, 0 and half-widths 10 and 5, so the view is 20 units wide and 10 high. The two scales
  // then differ, and mixing up the axes would show.
  w->SetView(0, 0, 10, 5, true);
  w->MakeEpsHeader(1);
  // A reference, not a copy: after the second MakeEpsHeader below it reads the new header, so the
  // checks on the first one have to come before that call.
  const std::string& h = w->epsHeader;
  // The drawing's 641 x 481 pixels at 0.75 points each; the box in whole
  // points holds them.
  EXPECT_EQ(h.rfind("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 481 361\r\n"
                    "%%HiResBoundingBox: 0 0 480.750 360.750\r\n",
                    0),
            0u)
      << h;
  EXPECT_TRUE(Has(h, "%%Creator: (Morvanta)\r\n"));
  // Just the start of the line is compared, as the date after it differs from run to run.
  EXPECT_TRUE(Has(h, "%%CreationDate:("));
  EXPECT_TRUE(Has(h, "%%Pages: 1\r\n"));
  EXPECT_TRUE(Has(h, "%%Page: 1 1\r\n"));
  EXPECT_TRUE(Has(h, "0.75 setlinewidth\r\n"));  // one pixel of 0.75 points
  EXPECT_TRUE(Has(h, "false setstrokeadjust\r\n"));
  // 641 * 0.75 = 480.75 points, rounded up like the bounding box so that the last pixel is not cut
  // off.
  EXPECT_EQ(w->epsWidthPt, 481);
  EXPECT_EQ(w->epsScaleX, 24);  // 640 pixels of 0.75 points over 20 units
  // 480 steps of 0.75 points are 360 points over 10 units.
  EXPECT_EQ(w->epsScaleY, 36);
  // The screen's dash of 18 pixels on and 6 off. The square ends add half a pixel at each side, so
  // 17 on and 7 off are written: 17 * 0.75 = 12.75 and 7 * 0.75 = 5.25.
  EXPECT_EQ(w->epsDash[2], "[12.750 5.250] 0 setdash 2 setlinecap");
  EXPECT_TRUE(w->epsFooter.ends_with("%%EOF\r\n"));
  // Every line ends with CR LF.
  for (std::size_t i = h.find('\n'); i != std::string::npos; i = h.find('\n', i + 1))
    EXPECT_EQ(h[i - 1], '\r');

  // A copy of the present metrics with just the resolution changed. At 240 dots per inch a pixel
  // is 72 / 240 = 0.3 points, so the box and the dash lengths must shrink along with it.
  ui::ScreenMetrics fine = ui::GetScreenMetrics();
  fine.dpiX = fine.dpiY = 240;
  ui::OverrideScreenMetrics(&fine);
  w->MakeEpsHeader(1);
  // The header is finished text by now, so the override can go before the checks; left in place it
  // would change the sizes in the tests that follow.
  ui::OverrideScreenMetrics(nullptr);
  EXPECT_TRUE(Has(w->epsHeader, "%%BoundingBox: 0 0 193 145\r\n"));  // 192.3 x 144.3
  // Dash lengths follow the pixel size: 2 pixels on and 4 off at 0.3 points each.
  EXPECT_EQ(w->epsDash[1], "[0.600 1.200] 0 setdash 2 setlinecap");
  EXPECT_EQ(w->epsDash[4], "[2.400 1.200 0.600 1.200 0.600 1.200] 0 setdash 2 setlinecap");
}

TEST(EpsWriter, CommentTextsCannotBreakTheHeader) {
  GraphWindow w(100, 100);
  // The closing parenthesis would end the PostScript string early, and the line break would put
  // %%EOF at the start of a line, where a reader takes it for the end of the document. The first
  // gets a backslash; CR and LF each become a question mark, which keeps the comment on one line.
  w->epsCreator = "a)b\r\n%%EOF";
  w->MakeEpsHeader(1);
  EXPECT_TRUE(Has(w->epsHeader, "%%Creator: (a\\)b??%%EOF)\r\n"));
}

TEST(SvgWriter, HeaderHoldsSizeViewBoxAndEscapedTitle) {
  GraphWindow w(640, 480);
  // Byte E9 is not valid UTF-8 by itself, though the header declares that encoding. Written as the
  // character reference &#233; (E9 hex is 233) it stays plain ASCII; the < and & would otherwise
  // be read as markup.
  w->svgTitle = "x<3 & \xE9";
  // A count left over from an earlier drawing: making a header must set it back to 0, so that the
  // pattern ids of each drawing begin at fpat000.
  w->svgPatternCount = 7;
  w->MakeSvgHeader(1, 640, 480);
  const std::string& h = w->svgHeader;
  EXPECT_EQ(h.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n", 0), 0u);
  EXPECT_TRUE(Has(h, "width=\"640\" height=\"480\"\r\n"));
  EXPECT_TRUE(Has(h, "viewBox=\"0 0 640 480\" preserveAspectRatio=\"defer xMidYMid meet\"\r\n"));
  EXPECT_TRUE(Has(h, "xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_TRUE(Has(h, "<title>x&lt;3 &amp; &#233;</title>\r\n"));
  EXPECT_EQ(w->svgPatternCount, 0);
  EXPECT_EQ(w->svgFooter, "</svg>\r\n");
}

// --- Elements ---

TEST(EpsWriter, ElementsAsTheirLinesSay) {
  GraphWindow w(641, 481);
  w->SetView(0, 0, 10, 5, true);
  w->MakeEpsHeader(1);
  const ColorRef red = MakeColorRef(255, 0, 0);
  struct Row {
    const char* name;
    std::string got;
    // Each piece is searched for behind the end of the one before, so a repeated entry needs a
    // second occurrence in the text.
    std::vector<std::string> want;  // in this order
    // Searched for in the whole text, wherever it might stand.
    std::vector<std::string> absent;
  };
  std::vector<Row> rows;
  // Dashed, but wider than a pixel: solid, as the screen draws it.
  rows.push_back({"pen width 3",
                  Written<EpsSink>(*w.w,
                                   [](EpsSink& s) {
                                     // The second number of PenSpec is the width in pixels, 3 *
                                     // 0.75 = 2.25 points; the last argument is the dash style.
                                     // The view's corners fall on pixels 0, 480 and 640, 0, whose
                                     // middles are 0.5 * 0.75 = 0.375 and 640.5 * 0.75 = 480.375
                                     // points from the left.
                                     s.EpsLine({-10, -5}, {10, 5}, PenSpec{0, 3, 0}, 2);
                                   }),
                  // The corner pixels' middles.
                  {"2.25 setlinewidth", "[] 0 setdash", "newpath", "0.375 0.375 moveto",
                   "480.375 360.375 lineto", "stroke"},
                  {"setlinecap"}});
  // One pixel wide: the screen's dashes with square ends, then the page's
  // round ends again; they stop at the pixel before the end pixel, and the
  // gaps are left see-through.
  rows.push_back({"dashed pen width 1",
                  Written<EpsSink>(*w.w,
                                   [](EpsSink& s) {
                                     // The end moves back one step along the longer axis: x from
                                     // pixel 640 to 639, 639.5 * 0.75 = 479.625. The line rises
                                     // 480 / 640 = 0.75 pixels a step, so y drops by 0.75 * 0.75 =
                                     // 0.5625 points, from 360.375 to 359.8125.
                                     s.EpsLine({-10, -5}, {10, 5}, PenSpec{0, 1, 0}, 2);
                                   }),
                  {"0.75 setlinewidth", "[12.750 5.250] 0 setdash 2 setlinecap", "newpath",
                   "0.375 0.375 moveto", "479.625 359.813 lineto", "stroke", "1 setlinecap"},
                  {"gsave"}});
  // In the screen's opaque mode the gaps take the background colour: a
  // solid stroke of it beneath the dashes.
  rows.push_back({"dashed pen over painted gaps",
                  Written<EpsSink>(*w.w,
                                   [](EpsSink& s) {
                                     // The path is built once. gsave keeps it with the pen's
                                     // colour and dashes, the solid green stroke uses up the copy,
                                     // and grestore brings the path back for the dashes on top.
                                     // Without that pair the second stroke would find no path.
                                     s.SetPenGaps(MakeColorRef(0, 255, 0));
                                     s.EpsLine({-10, -5}, {10, 5}, PenSpec{0, 1, 0}, 1);
                                   }),
                  {"[1.500 3.000] 0 setdash 2 setlinecap", "newpath", "0.375 0.375 moveto",
                   "479.625 359.813 lineto", "gsave", "0.000 1.000 0.000 setrgbcolor",
                   "[] 0 setdash 2 setlinecap stroke", "grestore", "stroke", "1 setlinecap"},
                  {}});
  rows.push_back({"dashed pen from a pixel to itself",
                  Written<EpsSink>(*w.w,
                                   [](EpsSink& s) {
                                     s.SetPenGaps(MakeColorRef(0, 255, 0));
                                     // Dashes leave out their end pixel, so nothing remains to
                                     // draw here, and the background stroke must be missing as
                                     // well.
                                     s.EpsLine({1, 1}, {1, 1}, PenSpec{0, 1, 0}, 2);
                                   }),
                  {},
                  {"stroke"}});
  rows.push_back({"solid pen with painted gaps asked for",
                  Written<EpsSink>(*w.w,
                                   [](EpsSink& s) {
                                     // Style 0 has no gaps to paint, so the background colour is
                                     // ignored. The end pixel belongs to a solid line: it runs to
                                     // 480.375, not to 479.625 as the dashed one does.
                                     s.SetPenGaps(MakeColorRef(0, 255, 0));
                                     s.EpsLine({-10, -5}, {10, 5}, PenSpec{0, 1, 0}, 0);
                                   }),
                  {"480.375 360.375 lineto", "stroke"},
                  {"gsave"}});
  rows.push_back(
      {"pen width 2 runs along the pixels' edges",
       Written<EpsSink>(*w.w,
                        [](EpsSink& s) {
                          // An even pen centred on a pixel's edge covers whole pixels at both
                          // sides; centred on a middle it would half cover two of them. The start
                          // pixel 0, 480 therefore gives x = 0 and y = (481 - 480) * 0.75 = 0.75.
                          s.EpsLine({-10, -5}, {10, 5}, PenSpec{0, 2, 0}, 0);
                        }),
       {"1.50 setlinewidth", "newpath", "0.000 0.750 moveto", "480.000 360.750 lineto", "stroke"},
       {}});
  rows.push_back({"style outside 0..4",
                  Written<EpsSink>(*w.w,
                                   [](EpsSink& s) {
                                     // A style without a dash entry draws nothing instead of
                                     // falling back to a solid line.
                                     s.EpsLine({0, 0}, {1, 1}, PenSpec{0, 1, 0}, 5);
                                   }),
                  {},
                  {"stroke"}});
  rows.push_back({"polygon without outline",
                  Written<EpsSink>(*w.w,
                                   [&](EpsSink& s) {
                                     const Point2 p[3] = {{0, 0}, {1, 0}, {0, 1}};
                                     // Width -1 means no outline. The path returns to the first
                                     // vertex, world 0, 0 at pixel 320, 240 (320.5 * 0.75 =
                                     // 240.375), and the fill stands between gsave and grestore so
                                     // that the path would still be there for an outline.
                                     s.EpsPolygon(p, false, red, -1, 0);
                                   }),
                  {"newpath", "240.375 180.375 lineto\r\ngsave", "1.000 0.000 0.000 setrgbcolor",
                   "fill", "grestore"},
                  {"stroke"}});
  rows.push_back({"polygon neither filled nor outlined",
                  Written<EpsSink>(*w.w,
                                   [&](EpsSink& s) {
                                     const Point2 p[3] = {{0, 0}, {1, 0}, {0, 1}};
                                     // With true the inside is left empty. As there is no outline
                                     // either, not even a path may be written.
                                     s.EpsPolygon(p, true, red, -1, 0);
                                   }),
                  {},
                  {"newpath"}});
  const ColorRef blue = MakeColorRef(0, 0, 255);
  rows.push_back({"circle with only an outline",
                  Written<EpsSink>(*w.w,
                                   [&](EpsSink& s) {
                                     // A null colour leaves out that part, here the fill. The
                                     // radius of 1 unit is 24 points: it follows the x scale, not
                                     // the 36 points of y, so the figure stays a circle in a view
                                     // with unequal scales.
                                     s.EpsCircleColors({0, 0}, 1, 2, nullptr, &blue, false);
                                   }),
                  {"newpath", "240.375 180.375 24.000 0 360 arc", "1.50 setlinewidth",
                   "[] 0 setdash", "0.000 0.000 1.000 setrgbcolor", "stroke"},
                  {"fill", "% begin circle fill"}});
  rows.push_back(
      {"filled circle",
       Written<EpsSink>(*w.w,
                        [&](EpsSink& s) {
                          s.EpsCircleColors({0, 0}, 1, 1, &red, nullptr, false);
                        }),
       {"% begin circle fill", "newpath", "arc", "1.000 0.000 0.000 setrgbcolor", "fill"},
       {"stroke"}});
  rows.push_back({"a coordinate far outside",
                  Written<EpsSink>(*w.w,
                                   [](EpsSink& s) {
                                     // Far beyond the range of a double, and thousands of digits
                                     // long if written out. The writer holds such a coordinate at
                                     // a million points and keeps its sign, so the line still
                                     // leaves the page in the right direction.
                                     s.EpsLine({0, 0}, {1e4000L, -1e4000L}, PenSpec{0, 1, 0}, 0);
                                   }),
                  {"1000000.000 -1000000.000 lineto"},
                  {}});
  // A screen rectangle's outline lies on its pixels up to right - 1 and
  // bottom - 1: at the pixels' middles with an odd pen, along their edges
  // with an even one; with no inside, its pixels are filled whole.
  rows.push_back(
      {"rectangle, pen width 1",
       Written<EpsSink>(*w.w,
                        [&](EpsSink& s) {
                          // Pixels 10 to 29 across and 20 to 39 down. Their middles are 10.5 *
                          // 0.75 = 7.875 and 29.5 * 0.75 = 22.125 from the left; y counts from the
                          // bottom of the page, (481 - 20.5) * 0.75 = 345.375 and (481 - 39.5) *
                          // 0.75 = 331.125.
                          s.EpsRectangle({10, 20, 30, 40}, false, red, 1, blue);
                        }),
       {"newpath", "7.875 345.375 moveto", "22.125 345.375 lineto", "22.125 331.125 lineto",
        "7.875 331.125 lineto", "closepath", "gsave", "1.000 0.000 0.000 setrgbcolor", "fill",
        "grestore", "0.000 0.000 1.000 setrgbcolor", "0.75 setlinewidth", "stroke"},
       {}});
  rows.push_back({"rectangle, pen width 2",
                  Written<EpsSink>(*w.w,
                                   [&](EpsSink& s) {
                                     // The same pixels without their halves: 10 * 0.75 = 7.5 and
                                     // 29 * 0.75 = 21.75. The inside is left empty, so the fill
                                     // colour may not appear although it is passed.
                                     s.EpsRectangle({10, 20, 30, 40}, true, red, 2, blue);
                                   }),
                  {"7.500 345.750 moveto", "21.750 331.500 lineto", "1.50 setlinewidth", "stroke"},
                  {"1.000 0.000 0.000 setrgbcolor"}});
  rows.push_back({"rectangle one pixel wide",
                  Written<EpsSink>(*w.w,
                                   [&](EpsSink& s) {
                                     // Left and right - 1 are the same pixel column, so an outline
                                     // would have no width. The whole pixels are filled in the
                                     // pen's colour instead, from 10 * 0.75 = 7.5 to 11 * 0.75 =
                                     // 8.25.
                                     s.EpsRectangle({10, 20, 11, 40}, false, red, 1, blue);
                                   }),
                  {"7.500 345.750 moveto", "8.250 345.750 lineto", "8.250 330.750 lineto",
                   "0.000 0.000 1.000 setrgbcolor", "fill"},
                  {"stroke", "1.000 0.000 0.000 setrgbcolor"}});
  rows.push_back({"marker 7 is a plus in a box",
                  Written<EpsSink>(*w.w,
                                   [&](EpsSink& s) {
                                     s.EpsMarker({0, 0}, 7, 3, red);
                                   }),
                  {"1.50 setlinewidth"},
                  {"fill"}});
  for (const Row& r : rows) {
    std::size_t at = 0;
    for (const std::string& line : r.want) {
      const std::size_t found = r.got.find(line, at);
      // Ends the test at the first miss: the next search would otherwise start from a position
      // computed from npos.
      ASSERT_NE(found, std::string::npos) << r.name << ": " << line << "\n" << r.got;
      at = found + line.size();
    }
    for (const std::string& line : r.absent) EXPECT_FALSE(Has(r.got, line)) << r.name;
  }
  // Takes the last row, so the marker has to stay at the end of the table. Counting line feeds
  // shows extra or missing lines, which the search for single pieces above would not notice.
  const std::string plusBox = rows.back().got;
  EXPECT_EQ(std::count(plusBox.begin(), plusBox.end(), '\n'), 14);  // 9 points + 5 lines
}

TEST(EpsWriter, TextsNameTheirFontAndEscapeTheirBytes) {
  GraphWindow w(641, 481);
  w->SetView(0, 0, 10, 5, true);
  w->MakeEpsHeader(1);
  // Slot 3 is the one the EpsText call below names. It must be filled first, since the text is
  // written from the slot's values at that moment.
  LogFont& f = w->fontSlots.logFont[3];
  f.SetFace("Times New Roman");
  f.italic = 1;
  // In tenths of a degree, which gives the 90 of the rotate line.
  f.escapement = 900;
  w->fontSlots.pointSize[3] = 14;
  const std::string t = Written<EpsSink>(*w.w, [](EpsSink& s) {
    // Parentheses and the backslash have a meaning inside a PostScript string and get a backslash.
    // Bytes above 127 are written as three octal digits: 96 hex is 226, B0 hex is 260.
    s.EpsText({100, 100}, "(a\\b) \x96\xB0", 0, 3, 1, -1, nullptr);
  });
  // The face the screen draws with first, then the standard face of its kind.
  EXPECT_TRUE(
      Has(t, "/LiberationSerif-Italic /Times-Italic MvFindFont\r\n14 scalefont setfont\r\n"))
      << t;
  EXPECT_TRUE(Has(t, "90 rotate\r\n"));
  // Shown at the screen's width, whatever face the reader found.
  EXPECT_TRUE(Has(t, " (\\(a\\\\b\\) \\226\\260) MvFitShow\r\n-90 rotate\r\n")) << t;
}

TEST(SvgWriter, ElementsAsTheirAttributesSay) {
  GraphWindow w(640, 480);
  w->MakeSvgHeader(1, 640, 480);
  // Slot 3 is what PenSpec{3, ...} picks in the rows below. The red value 5 needs a leading zero
  // and red differs from blue, so missing padding or swapped bytes would show in #0500ff.
  w->palette[3] = MakeColorRef(5, 0, 255);
  const ColorRef c = MakeColorRef(5, 0, 255);
  struct Row {
    const char* name;
    // The rows are drawn while the table is being built, in their order and with the same window.
    std::string got;
    std::string want;
  };
  const Row rows[] = {
      // The screen's 18 on and 6 off, each dash's square ends half a pixel
      // beyond it.
      {"colour #0500ff, the screen's dashes",
       Written<SvgSink>(*w.w,
                        [](SvgSink& s) {
                          // Width 0 is drawn as one pixel. The line to pixel 3, 4 ends at 2.5,
                          // 3.5, the middle of the pixel before it.
                          s.SvgLinePixels({1, 2}, {3, 4}, PenSpec{3, 0, 0}, 2);
                        }),
       "<line x1=\"1.5\" y1=\"2.5\" x2=\"2.5\" y2=\"3.5\" stroke=\"#0500ff\" "
       "stroke-width=\"1px\" stroke-linecap=\"square\" stroke-dasharray=\"17,7\" />\r\n"},
      // The dashes stop at the pixel before the end pixel, which a shallow
      // line reaches between rows; the gaps painted beneath them.
      {"dashed over painted gaps",
       Written<SvgSink>(*w.w,
                        [](SvgSink& s) {
                          s.SetPenGaps(MakeColorRef(0, 255, 0));
                          // Four steps across and one down: the last dash pixel is x = 4, reached
                          // after three steps, so y = 2.5 + 3 / 4 = 3.25. SVG paints elements in
                          // their order, so the green line has to come first to lie beneath the
                          // dashes.
                          s.SvgLinePixels({1, 2}, {5, 3}, PenSpec{3, 0, 0}, 1);
                        }),
       "<line x1=\"1.5\" y1=\"2.5\" x2=\"4.5\" y2=\"3.25\" stroke=\"#00ff00\" "
       "stroke-width=\"1px\" stroke-linecap=\"square\" />\r\n"
       "<line x1=\"1.5\" y1=\"2.5\" x2=\"4.5\" y2=\"3.25\" stroke=\"#0500ff\" "
       "stroke-width=\"1px\" stroke-linecap=\"square\" stroke-dasharray=\"2,4\" />\r\n"},
      {"dashed from a pixel to itself",
       Written<SvgSink>(*w.w,
                        [](SvgSink& s) {
                          s.SvgLinePixels({1, 2}, {1, 2}, PenSpec{3, 0, 0}, 2);
                        }),
       ""},
      {"dashed pen two pixels wide: solid",
       Written<SvgSink>(*w.w,
                        [](SvgSink& s) {
                          s.SvgLinePixels({1, 2}, {3, 4}, PenSpec{3, 2, 0}, 3);
                        }),
       "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke=\"#0500ff\" "
       "stroke-width=\"2px\" stroke-linecap=\"round\" stroke-linejoin=\"round\" />\r\n"},
      {"odd pen on the middles of pixels left of and above the drawing",
       Written<SvgSink>(*w.w,
                        [](SvgSink& s) {
                          // The half is added to negative coordinates too, without rounding toward
                          // zero: -1 gives -0.5 and -2 gives -1.5.
                          s.SvgLinePixels({-1, -2}, {0, 4}, PenSpec{3, 3, 0}, 0);
                        }),
       "<line x1=\"-0.5\" y1=\"-1.5\" x2=\"0.5\" y2=\"4.5\" stroke=\"#0500ff\" "
       "stroke-width=\"3px\" stroke-linecap=\"round\" stroke-linejoin=\"round\" />\r\n"},
      {"solid one-pixel line: its end pixels whole",
       Written<SvgSink>(*w.w,
                        [](SvgSink& s) {
                          // The square ends reach half a pixel past both points, so the stroke
                          // covers y from 2 to 10, pixels 2 to 9 whole.
                          s.SvgLinePixels({1, 2}, {1, 9}, PenSpec{3, 1, 0}, 0);
                        }),
       "<line x1=\"1.5\" y1=\"2.5\" x2=\"1.5\" y2=\"9.5\" stroke=\"#0500ff\" "
       "stroke-width=\"1px\" stroke-linecap=\"square\" />\r\n"},
      {"path with letters",
       Written<SvgSink>(*w.w,
                        [&](SvgSink& s) {
                          const ui::Point p[4] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};
                          // One letter for each point: the second M lifts the pen, so a single
                          // element holds two separate lines.
                          s.SvgPath(p, c, 2, "MLML");
                        }),
       "<path d=\"M 0 1 L 2 3 M 4 5 L 6 7\" fill=\"none\" stroke=\"#0500ff\" stroke-width=\"2px\" "
       "stroke-linecap=\"round\" stroke-linejoin=\"round\" />\r\n"},
      {"polygon without fill and outline",
       Written<SvgSink>(*w.w,
                        [&](SvgSink& s) {
                          const ui::Point p[3] = {{0, 0}, {1, 0}, {0, 1}};
                          s.SvgPolygon(p, true, c, -1, c);
                        }),
       ""},
      {"polygon with width -1 strokes in the fill",
       Written<SvgSink>(*w.w,
                        [&](SvgSink& s) {
                          const ui::Point p[3] = {{0, 0}, {1, 0}, {0, 1}};
                          // Unlike the EPS polygon with width -1, the SVG one gets a one-pixel
                          // stroke in its own fill colour, so its points lie on the pixels'
                          // middles.
                          s.SvgPolygon(p, false, c, -1, 0);
                        }),
       "<polygon fill=\"#0500ff\" stroke=\"#0500ff\" stroke-width=\"1px\" "
       "points=\"0.5,0.5 1.5,0.5 0.5,1.5\" />\r\n"},
      {"pasted polygon: fill on the pixels' edges, a dashed pen's outline on their middles",
       Written<SvgSink>(*w.w,
                        [&](SvgSink& s) {
                          const ui::Point p[3] = {{0, 0}, {4, 0}, {0, 4}};
                          // Fill and outline are two elements because they use different points,
                          // edges for the one and middles for the other. The last two arguments of
                          // 1 bring the 17,7 dashes that SvgLinePixels draws for style 2; with
                          // zeros there, as in the second call, just the fill is written.
                          s.PicturePolygon(p, &c, 0, 1, 1);
                          s.PicturePolygon(p, &c, 0, 0, 0);
                        }),
       "<polygon points=\"0,0 4,0 0,4\" fill=\"#0500ff\" stroke=\"none\" />\r\n"
       "<polygon points=\"0.5,0.5 4.5,0.5 0.5,4.5\" fill=\"none\" stroke=\"#000000\" "
       "stroke-width=\"1px\" stroke-dasharray=\"17,7\" stroke-linecap=\"square\" />\r\n"
       "<polygon points=\"0,0 4,0 0,4\" fill=\"#0500ff\" stroke=\"none\" />\r\n"},
      {"circle with outline only",
       Written<SvgSink>(*w.w,
                        [&](SvgSink& s) {
                          s.SvgCircle({5, 6}, 4, nullptr, &c, 0, 0);
                        }),
       "<circle cx=\"5.5\" cy=\"6.5\" r=\"4\" fill=\"none\" stroke=\"#0500ff\" "
       "stroke-width=\"1px\" />\r\n"},
      {"rounded rect",
       Written<SvgSink>(*w.w, [&](SvgSink& s) { s.SvgRect(1, 2, -3, 4, false, c, 2, 0, 5, 6, 0); }),
       "<rect x=\"-2\" y=\"2\" width=\"3\" height=\"4\" fill=\"#0500ff\" stroke=\"#000000\" "
       "stroke-width=\"2px\" rx=\"5\" ry=\"6\" />\r\n"},
      {"screen rectangle on its pixels' middles, to right - 1 and bottom - 1",
       Written<SvgSink>(*w.w,
                        [&](SvgSink& s) {
                          // Right - 1 is 3, so the width is 3.5 - (-2.5) = 6, and the height is
                          // 8.5 - 5.5 = 3.
                          s.SvgRectangle({-3, 5, 4, 9}, true, 0, 1, c);
                        }),
       "<rect x=\"-2.5\" y=\"5.5\" width=\"6\" height=\"3\" fill=\"none\" stroke=\"#0500ff\" "
       "stroke-width=\"1px\" />\r\n"},
      {"screen rectangle, even pen along the pixels' edges",
       Written<SvgSink>(*w.w,
                        [&](SvgSink& s) {
                          s.SvgRectangle({10, 20, 30, 40}, false, 0, 2, c);
                        }),
       "<rect x=\"10\" y=\"20\" width=\"19\" height=\"19\" fill=\"#000000\" "
       "stroke=\"#0500ff\" stroke-width=\"2px\" />\r\n"},
      {"screen rectangle with no inside: the pen's pixels filled",
       Written<SvgSink>(*w.w,
                        [&](SvgSink& s) {
                          // The outline shrinks to column 2, rows 5 to 8. A pen of 3 reaches one
                          // pixel further on each side: columns 1 to 3 and rows 4 to 9, hence a
                          // width of 3 and a height of 6.
                          s.SvgRectangle({2, 5, 3, 9}, false, 0, 3, c);
                        }),
       "<rect x=\"1\" y=\"4\" width=\"3\" height=\"6\" fill=\"#0500ff\" />\r\n"},
      {"marker 13 across the drawing, on the pixels' centres",
       Written<SvgSink>(*w.w,
                        [&](SvgSink& s) {
                          // The lines cross at pixel 10, 20 and run over the full 640 x 480 of the
                          // drawing. Their coordinates stay whole, and the group around them adds
                          // the half pixel.
                          s.SvgMarker({10, 20}, 13, 3, c);
                        }),
       "<g transform=\"translate(0.5,0.5)\">\r\n"
       "<path d=\"M 10 0 L 10 480 M 0 20 L 640 20\" fill=\"none\" stroke=\"#0500ff\" "
       "stroke-width=\"1px\" />\r\n</g>\r\n"},
  };
  // Compared whole, so the order of the attributes and the CR LF at the end count as well.
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
}

TEST(SvgWriter, HatchPatternsAreNumberedFromZero) {
  GraphWindow w(640, 480);
  w->MakeSvgHeader(1, 640, 480);
  const ui::Point p[3] = {{0, 0}, {10, 0}, {0, 10}};
  const std::string first =
      Written<SvgSink>(*w.w, [&](SvgSink& s) { s.SvgPolygonHatch(p, false, 0xFF, 1, 0, 3); });
  EXPECT_TRUE(Has(first,
                  "<pattern id=\"fpat000\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" "
                  "width=\"10\" height=\"10\">"))
      << first;
  // Hatch 3 is drawn as both diagonals of a 10 x 10 tile.
  EXPECT_TRUE(Has(first, "> <path d=\"M0,10 l10,-10\"/><path d=\"M0,0 l10,10\"/></g>"));
  EXPECT_TRUE(Has(first, "fill=\"url(#fpat000)\""));
  // Red sits in the lowest byte of a ColorRef, so 0xFF comes out as #ff0000.
  const ColorRef red = 0xFF;
  // Drawn by a new sink, yet numbered 001: the count is kept in the window, which keeps ids unique
  // across the sinks of one drawing.
  const std::string second = Written<SvgSink>(*w.w, [&](SvgSink& s) {
    s.SvgCircle({5, 5}, 3, &red, nullptr, 1, 5);
  });
  EXPECT_TRUE(Has(second, "fpat001")) << second;
  // At this count no further pattern is defined, and the shape falls back to its plain colour
  // instead of pointing to an id that does not exist.
  w->svgPatternCount = 999;
  const std::string plain =
      Written<SvgSink>(*w.w, [&](SvgSink& s) { s.SvgPolygonHatch(p, false, 0xFF, 1, 0, 2); });
  EXPECT_FALSE(Has(plain, "<pattern"));
  EXPECT_TRUE(Has(plain, "fill=\"#ff0000\""));
}

TEST(SvgWriter, TextsAreEscapedAndRotatedGroups) {
  GraphWindow w(640, 480);
  w->MakeSvgHeader(1, 640, 480);
  LogFont& f = w->fontSlots.logFont[3];
  f.SetFace("Arial");
  // 90 degrees counter-clockwise, in tenths. SVG's y axis points down, so this turn has a negative
  // angle there.
  f.escapement = 900;
  f.weight = 700;
  // 12 points are 16 pixels at 0.75 points each, the font-size expected below.
  w->fontSlots.pointSize[3] = 12;
  const std::string t = Written<SvgSink>(*w.w, [](SvgSink& s) {
    s.SvgText({100, 100}, "x<3 \xE9 &", 0, 3, 1, -1, nullptr);
  });
  // The numbers of the translation are left open. The text itself starts at 0, 0 inside the group,
  // so it turns about its own starting point.
  EXPECT_TRUE(t.rfind("<g transform=\"translate(", 0) == 0) << t;
  EXPECT_TRUE(
      Has(t,
          ") rotate(-90)\">\r\n<text x=\"0\" y=\"0\" font-family=\"Liberation Sans, Arial\" "
          "font-size=\"16\" font-weight=\"700\" fill=\"#000000\" text-anchor=\"start\">"
          " x&lt;3 &#233; &amp; </text>\r\n</g>\r\n"))
      << t;
}

// A table's numbers are padded with blanks to their column's right edge,
// and reports line their columns up with blanks; viewers fold runs of
// blanks and drop those at the ends, no-break spaces included. Each word
// after such a run starts at the screen's width of all before it; a lone
// blank between words stays, and blanks alone write no text.
TEST(SvgWriter, TextAfterPaddingBlanksStartsWhereTheScreenDrawsIt) {
  GraphWindow w(640, 480);
  w->MakeSvgHeader(1, 640, 480);
  const ui::Font font = w->exportView.SlotFont(0).font;
  // The expected x: the text's start at 100 plus the width the window measures for what stands
  // before the word. Measuring with the same font as the writer keeps the test free of fixed font
  // widths.
  const auto at = [&](std::string_view before) {
    return std::to_string(100 + w->exportView.TextExtent(font, before).cx);
  };
  const std::string t = Written<SvgSink>(*w.w, [](SvgSink& s) {
    // The byte 01 counts as a blank too, though it stands alone: the x after it gets its own
    // start. An x can follow \x01 in the literal because it is no hex digit; a letter from a to f
    // would be read as part of the number.
    s.SvgText({100, 100}, "  1.5  a b\x01x  ", 0, 0, 1, -1, nullptr);
  });
  EXPECT_TRUE(Has(t, "<text x=\"" + at("  ") + "\" ")) << t;
  EXPECT_TRUE(Has(t, "> 1.5<tspan x=\"" + at("  1.5  ") + "\">a b</tspan><tspan x=\"" +
                         at("  1.5  a b\x01") + "\">x</tspan> </text>"))
      << t;
  EXPECT_FALSE(Has(t, "&#160;")) << t;
  EXPECT_EQ(Written<SvgSink>(*w.w,
                             [](SvgSink& s) {
                               s.SvgText({100, 100}, "   ", 0, 0, 1, -1, nullptr);
                             }),
            "");
}

}  // namespace

}  // namespace export_writers_test
