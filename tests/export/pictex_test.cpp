// PiCTeX text: escaping, headers of the four kinds, shading, plot buffer.
#include "export/pictex.h"

#include <gtest/gtest.h>

#include <array>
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
      {"\xE9t\xE9", "\\'{e}t\\'{e}"},
      {"\xEF", "\\\"{\\i}"},
      {"\xC7", "\\c{C}"},
      {"\xB0\x96", "$^\\circ$--"},
      {"\xDE\x80", "??"},
      {"a\r\nb", "a  b"},
  };
  for (const auto& c : cases) EXPECT_EQ(TeXEscape(c.in), c.out) << c.in;
}

TEST(PiCTeX, HeadersAndFootersOfEachKind) {
  TeXHeaderSpec s;
  s.box = 3;
  s.xUnitCm = 0.8L;
  s.yUnitCm = 0.6L;
  s.decimals = 2;
  const std::string common =
      "\\beginpicture\r\n"
      "\\setcoordinatesystem units <0.80cm,0.60cm>\r\n"
      "\\put {\\phantom{.}} at -5.00 -5.00\r\n"
      "\\put {\\phantom{.}} at -5.00 5.00\r\n"
      "\\put {\\phantom{.}} at 5.00 -5.00\r\n"
      "\\put {\\phantom{.}} at 5.00 5.00\r\n"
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
  EXPECT_EQ(TeXShadePolygon(quad, true, 0, 1),
            "\\setshadegrid span <0.2pt>\r\n\\vshade\r\n"
            "0.0 0.0 0.0\r\n2.0 0.0 2.0\r\n3.0 0.5 3.0\r\n4.0 1.0 1.0 /\r\n");
  // Across the other axis the roles of x and y change.
  const std::array<Point2, 3> tri{{{0, 0}, {0, 2}, {1, 1}}};
  // (No decimals: numbers fill a field of two.)
  EXPECT_EQ(TeXShadePolygon(tri, false, 0, 0),
            "\\setshadegrid span <0.2pt>\r\n\\vshade\r\n 0  0  0\r\n 1  0  1\r\n 2  0  0 /\r\n");
  EXPECT_EQ(TeXShadePolygon(tri, true, 1, 2), "") << "code 1 shades nothing";
  EXPECT_EQ(TeXShadePolygon(std::span(tri).first(2), true, 0, 2), "");
  const std::array<Point2, 3> thin{{{1, 0}, {1, 2}, {1, 1}}};
  EXPECT_EQ(TeXShadePolygon(thin, true, 0, 2), "") << "no width in x";
}

TEST(PiCTeX, PlotBuffer) {
  std::string out;
  TeXPlot plot(out, 1);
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

}  // namespace
