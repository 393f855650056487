// PiCTeX text: escaping, headers of the four kinds, shading, plot buffer.
#include "export/pictex.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

TEST(PiCTeX, TextsAreEscaped) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"50%", "50\\%"},
      {"#$%&", "\\#\\$\\%\\&"},
      {"a_1^2", "a\\_1\\^{}2"},
      {"{x}", "$\\{$x$\\}$"},
      {"\\relax", "$\\backslash$relax"},
      {"~", "\\~{}"},
      {"a<b>c|d", "a$<$b$>$c$|$d"},
      {"\xE9t\xE9", "\\'{e}t\\'{e}"},
      {"\xEF", "\\\"{\\i}"},
      {"\xC7", "\\c{C}"},
      {"\xB0\x96", "$^\\circ$--"},
      {"\xDE\x80", "??"},
      {"a\r\nb", "a  b"},
  };
  for (const auto& c : cases) EXPECT_EQ(TeXEscape(c.in), c.out) << c.in;
}

// World numbers as they are, with the given decimals; small units, so no
// test number comes near TeX's limits.
TeXCoords Plain(int decimals) {
  TeXCoords c;
  c.decimals = decimals;
  c.xUnitCm = c.yUnitCm = 0.01L;
  return c;
}

TEST(PiCTeX, SpacedTextsKeepEveryBlankAndFacesFollowTheFamily) {
  EXPECT_EQ(TeXSpacedText("  P1 : 8  K"), "\\ \\ P1\\ :\\ 8\\ \\ K");
  EXPECT_EQ(TeXSpacedText("50% a\tb"), "50\\%\\ a\\ b");
  const struct {
    const char* family;
    bool bold, italic;
    const char* face;
  } faces[] = {
      {"Liberation Mono", false, false, "cmtt10"}, {"Liberation Mono", true, true, "cmitt10"},
      {"Nimbus Roman", true, false, "cmbx10"},     {"Liberation Serif", false, true, "cmti10"},
      {"Liberation Sans", false, false, "cmss10"}, {"", true, false, "cmssbx10"},
  };
  for (const auto& f : faces)
    EXPECT_EQ(TeXFontFor(f.family, f.bold, f.italic), f.face) << f.family << f.bold << f.italic;
}

TEST(PiCTeX, HeadersAndFootersOfEachKind) {
  TeXHeaderSpec s;
  s.box = 3;
  s.xUnitCm = 0.8L;
  s.yUnitCm = 0.6L;
  s.decimals = 2;
  // Corners relative to the lower-left one, with at least four decimals.
  const std::string common =
      "\\beginpicture\r\n"
      "\\setcoordinatesystem units <0.8cm,0.6cm>\r\n"
      "\\put {\\phantom{.}} at 0.0000 0.0000\r\n"
      "\\put {\\phantom{.}} at 0.0000 10.0000\r\n"
      "\\put {\\phantom{.}} at 10.0000 0.0000\r\n"
      "\\put {\\phantom{.}} at 10.0000 10.0000\r\n"
      "\\setlinear\r\n"
      "\\setshadesymbol <z,z,z,z> ({\\fiverm .})\r\n";
  const struct {
    int kind;
    std::string head;
    std::string foot;
  } cases[] = {
      {0, "\\font\\fiverm = cmr5\r\n\\setbox3=\\vbox{\r\n", "\\endpicture}\r\n"},
      {1,
       "\\font\\fiverm = cmr5\r\n\\input prepictex\r\n\\input pictex\r\n\\input postpictex\r\n"
       "\\setbox3=\\vbox{\r\n",
       "\\endpicture}\r\n"},
      {2, "\\input pictex\r\n", "\\endpicture\r\n"},
      {3, "", "\\endpicture\r\n"},
  };
  for (const auto& c : cases) {
    s.kind = c.kind;
    EXPECT_EQ(TeXHeader(s), c.head + common) << c.kind;
    EXPECT_EQ(TeXFooter(c.kind), c.foot) << c.kind;
  }
}

TEST(PiCTeX, ShadeGridSpans) {
  EXPECT_EQ(TeXShadeGrid(1), "");
  EXPECT_EQ(TeXShadeGrid(0), "\\setshadegrid span <0.2pt>\r\n");
  EXPECT_EQ(TeXShadeGrid(2), "\\setshadegrid span <1.7600000pt>\r\n");   // n = 5
  EXPECT_EQ(TeXShadeGrid(25), "\\setshadegrid span <1.7600000pt>\r\n");  // wraps after 23
  EXPECT_EQ(TeXShadeGrid(24), "\\setshadegrid span <1.3200000pt>\r\n");  // n = 16
  EXPECT_EQ(TeXShadeGrid(-3), "\\setshadegrid span <1.0000000pt>\r\n");  // n = 24
}

TEST(PiCTeX, ShadedPolygonBoundaries) {
  // A quadrilateral: the lower boundary (0,0)-(2,0)-(4,1), the upper one
  // (0,0)-(3,3)-(4,1); each breakpoint of one interpolates the other.
  const std::array<Point2, 4> quad{{{0, 0}, {2, 0}, {4, 1}, {3, 3}}};
  EXPECT_EQ(TeXShadePolygon(quad, true, 0, Plain(1)),
            "\\setshadegrid span <0.2pt>\r\n\\vshade\r\n"
            "0.0 0.0 0.0\r\n2.0 0.0 2.0\r\n3.0 0.5 3.0\r\n4.0 1.0 1.0 /\r\n");
  // Across the other axis PiCTeX's \\hshade takes y, then x left and right.
  const std::array<Point2, 3> tri{{{0, 0}, {0, 2}, {1, 1}}};
  // (No decimals: numbers fill a field of two.)
  EXPECT_EQ(TeXShadePolygon(tri, false, 0, Plain(0)),
            "\\setshadegrid span <0.2pt>\r\n\\hshade\r\n 0  0  0\r\n 1  0  1\r\n 2  0  0 /\r\n");
  EXPECT_EQ(TeXShadePolygon(tri, true, 1, Plain(2)), "") << "code 1 shades nothing";
  EXPECT_EQ(TeXShadePolygon(std::span(tri).first(2), true, 0, Plain(2)), "");
  const std::array<Point2, 3> thin{{{1, 0}, {1, 2}, {1, 1}}};
  EXPECT_EQ(TeXShadePolygon(thin, true, 0, Plain(2)), "") << "no width in x";
  // A rectangle: its two vertical edges are breakpoints with the full
  // height, so the shade fills it to its edges.
  const std::array<Point2, 4> rect{{{1, 1}, {3, 1}, {3, 2}, {1, 2}}};
  EXPECT_EQ(TeXShadePolygon(rect, true, 0, Plain(1)),
            "\\setshadegrid span <0.2pt>\r\n\\vshade\r\n1.0 1.0 2.0\r\n3.0 1.0 2.0 /\r\n");
}

TEST(PiCTeX, PlotBuffer) {
  std::string out;
  TeXPlot plot(out, Plain(1));
  plot.Begin();
  plot.Point({1, 2});
  plot.End();
  EXPECT_EQ(out, "") << "one point is no curve";
  plot.Begin();
  plot.Point({1, 2});
  plot.Point({3, 4});
  plot.End();
  EXPECT_EQ(out, "\\plot \r\n1.0 2.0\r\n3.0 4.0\r\n/\r\n");
  // A curve longer than the buffer reaches the file in pieces, whole.
  out.clear();
  plot.Begin();
  std::string expected = "\\plot \r\n";
  for (int i = 0; i < 10000; ++i) {
    plot.Point({static_cast<Real>(i), 1});
    expected += std::to_string(i) + ".0 1.0\r\n";
  }
  EXPECT_FALSE(out.empty()) << "the buffer was written before the end";
  EXPECT_LE(out.size(), TeXPlot::kBufferChars);
  plot.End();
  EXPECT_EQ(out, expected + "/\r\n");
}

TEST(PiCTeX, CoordinatesStayInsideTeXsDimensions) {
  // A time plot near 1e9 with a spread of 3e-4, a window of span 2e-6, and
  // one of span 1e6: each is written relative to its lower-left corner,
  // scaled by a power of ten into [1, 1000], with units that take the
  // scale back out.
  struct Case {
    Real min, max, unitCm;  // the window along one axis, and cm per world unit
    Real scale;
    const char* unit;
  };
  const Case cases[] = {
      {999999999.9998L, 1000000000.0001L, 8 / 3e-4L, 1e4L, "2.6666666667"},
      {0, 2e-6L, 4e6L, 1e6L, "4.0"},
      {-5e5L, 5e5L, 8e-6L, 1e-4L, "0.08"},
      {-5, 5, 0.8L, 1, "0.8"},
  };
  for (const Case& c : cases) {
    const TeXCoords t = TeXCoords::ForWindow(c.min, c.max, c.min, c.max, c.unitCm, c.unitCm, 2);
    EXPECT_NEAR(static_cast<double>(t.xScale / c.scale), 1, 1e-15) << c.min;
    EXPECT_EQ(TeXUnit(t.xUnitCm), c.unit) << c.min;
    EXPECT_EQ(t.decimals, 4);
    const Point2 lo = t.Map({c.min, c.min});
    const Point2 hi = t.Map({c.max, c.max});
    EXPECT_EQ(lo.x, 0);
    EXPECT_NEAR(static_cast<double>(hi.y), static_cast<double>((c.max - c.min) * c.scale), 1e-6);
    EXPECT_GE(hi.x, 1);
    EXPECT_LE(hi.x, 1000);
  }
  // A point far off the picture is pulled in to what TeX can hold: at most
  // about 5 m of picture and a factor below 16384.
  const TeXCoords t = TeXCoords::ForWindow(0, 10, 0, 10, 0.8L, 0.8L, 5);
  const Point2 far = t.Map({1e30L, -1e30L});
  EXPECT_LE(far.x * 0.8L, 500);
  EXPECT_LT(far.x, 16384);
  EXPECT_GT(far.y, -16384);
  EXPECT_EQ(t.Pair({2.5L, 7}), "2.50000 7.00000");
  EXPECT_EQ(t.Map({Real(NAN), 1}).x, 0) << "not a number: the corner";
}

}  // namespace
