// Numbers, names and escaping of the EPS and SVG writers.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "export/psformat.h"
#include "export/xmlformat.h"

namespace {

TEST(PsFormat, NumbersKeepTheirWidthAndStayShort) {
  EXPECT_EQ(PsCoord(12.5L), "12.500");
  EXPECT_EQ(PsCoord(-3.25L), "-3.250");
  EXPECT_EQ(PsCoord(0.5L), "0.500");
  // Values out of range stop at a million either way, so the text never grows an exponent.
  EXPECT_EQ(PsCoord(1e300L), "1000000.000");
  EXPECT_EQ(PsCoord(-1e4000L), "-1000000.000");
  // NaN fails every comparison, so limits alone would not catch it; it has to become zero.
  EXPECT_EQ(PsCoord(std::numeric_limits<Real>::quiet_NaN()), "0.000");
  // A pen as wide on the page as on the screen; a damaged scale takes the
  // screen's usual 0.75 points a pixel.
  EXPECT_EQ(PsLineWidth(3, 0.75L), "2.25");
  EXPECT_EQ(PsLineWidth(1, 0.75L), "0.75");
  EXPECT_EQ(PsLineWidth(2, 1.5L), "3.00");
  EXPECT_EQ(PsLineWidth(1, std::numeric_limits<Real>::quiet_NaN()), "0.75");
  // Unlike a coordinate, an absurd scale is replaced by 0.75 and not cut to a limit.
  EXPECT_EQ(PsLineWidth(1, 1e300L), "0.75");
  EXPECT_EQ(PsColorLine(MakeColorRef(255, 0, 0)), "1.000 0.000 0.000 setrgbcolor");
  // Each channel is divided by 255 and rounded to three decimals: 5 / 255 = 0.0196 gives 0.020.
  EXPECT_EQ(PsColorLine(MakeColorRef(5, 128, 255)), "0.020 0.502 1.000 setrgbcolor");
}

TEST(PsFormat, DashTextsFollowTheResolution) {
  struct Row {
    int dpi;
    std::array<const char*, 5> dashes;
  };
  // The screen's one-pixel dashes (dotted 3 3, dashed 18 6, 9 6 3 6 and
  // 9 3 3 3 3 3 pixels) with square ends: each dash a pixel shorter, each
  // gap a pixel longer.
  const Row rows[] = {
      {96,
       {"[] 0 setdash", "[1.500 3.000] 0 setdash 2 setlinecap",
        "[12.750 5.250] 0 setdash 2 setlinecap",
        "[6.000 5.250 1.500 5.250] 0 setdash 2 setlinecap",
        "[6.000 3.000 1.500 3.000 1.500 3.000] 0 setdash 2 setlinecap"}},
      {240,
       {"[] 0 setdash", "[0.600 1.200] 0 setdash 2 setlinecap",
        "[5.100 2.100] 0 setdash 2 setlinecap",
        "[2.400 2.100 0.600 2.100] 0 setdash 2 setlinecap",
        "[2.400 1.200 0.600 1.200 0.600 1.200] 0 setdash 2 setlinecap"}},
      {24,
       {"[] 0 setdash", "[6.000 12.000] 0 setdash 2 setlinecap",
        "[51.000 21.000] 0 setdash 2 setlinecap",
        "[24.000 21.000 6.000 21.000] 0 setdash 2 setlinecap",
        "[24.000 12.000 6.000 12.000 6.000 12.000] 0 setdash 2 setlinecap"}},
  };
  // The scale is points per pixel, and 72.0L keeps the division from being an integer one. At 96
  // dpi it is 0.75, so a dotted 3 3 becomes 2 and 4 pixels, or 1.500 and 3.000 points. Style 0 is
  // the solid line.
  for (const Row& r : rows)
    for (int style = 0; style < 5; ++style)
      EXPECT_EQ(PsDashText(style, 72.0L / r.dpi), r.dashes[style]) << r.dpi << " " << style;
}

TEST(PsFormat, StringsAreEscapedAndSevenBit) {
  EXPECT_EQ(PsString("f(x) = a\\b"), "(f\\(x\\) = a\\\\b)");
  EXPECT_EQ(PsString(")"), "(\\))");
  // 150 en dash, 176 degree, 255, and controls reach the font's encoding.
  EXPECT_EQ(PsString("\x96\xB0\xFF\n\x01"), "(\\226\\260\\377\\012\\001)");
  // Runs through each byte value except zero; whatever is not printable ASCII has to come out as
  // an escape.
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  for (const char ch : PsString(all)) {
    const auto c = static_cast<unsigned char>(ch);
    EXPECT_TRUE(c >= 32 && c < 127) << int(c);
  }
}

TEST(PsFormat, FontNamesAndCommentTexts) {
  EXPECT_EQ(PsFontName("Courier-New"), "Courier-New");
  // Characters are replaced one for one, so neighbouring bad ones give a double hyphen.
  EXPECT_EQ(PsFontName("My(Font)/x%\xE9"), "My-Font--x--");
  EXPECT_EQ(PsFontName(""), "Courier");
  // Line breaks turn into question marks here, since a real one would end the PostScript comment.
  EXPECT_EQ(PsCommentText("a(b)\\c\r\n\xE9"), "a\\(b\\)\\\\c???");
}

TEST(XmlFormat, TextsBecomeWellFormedCharacterData) {
  struct Row {
    std::string in;
    std::string out;
  };
  // Inputs are Windows-1252 bytes, so 0x96 becomes U+2013, decimal 8211. The control row's literal
  // is split because a hex escape would otherwise swallow the following b as another digit.
  const Row rows[] = {
      {"x<3", "x&lt;3"},
      {"\xE9", "&#233;"},
      {"a & b > \"c\" 'd'", "a &amp; b &gt; &quot;c&quot; &apos;d&apos;"},
      {"\x96", "&#8211;"},            // en dash
      {"\xB0", "&#176;"},             // degree
      {"\x80\x9F", "&#8364;&#376;"},  // euro, Y with diaeresis
      {"a\x01\x1F"
       "b\tc",
       "ab&#9;c"},  // controls XML cannot hold are left out
      {"\x81", "&#129;"},
  };
  for (const Row& r : rows) EXPECT_EQ(XmlEscape(r.in), r.out) << r.in;
  std::string out;
  // A surrogate, a number past 0x10FFFF and the noncharacter 0xFFFE are not XML characters, so
  // each appends nothing.
  AppendXmlChar(out, 0xD800);
  AppendXmlChar(out, 0x110000);
  AppendXmlChar(out, 0xFFFE);
  EXPECT_EQ(out, "");
  AppendXmlChar(out, 0x1F600);
  EXPECT_EQ(out, "&#128512;");
}

TEST(XmlFormat, Cp1252ToUtf8) {
  EXPECT_EQ(Utf8FromCp1252("a\xE9\x80\x96"), "a\xC3\xA9\xE2\x82\xAC\xE2\x80\x93");
  // 0x8D has no character in Windows-1252 and keeps its own number; from 0xA0 up, bytes and code
  // points agree.
  EXPECT_EQ(Cp1252CodePoint(0x8D), 0x8Du);
  EXPECT_EQ(Cp1252CodePoint(0xA0), 0xA0u);
}

}  // namespace

// The test vectors of RFC 4648, and bytes above 127.
TEST(ExportFormats, Base64FollowsTheStandardVectors) {
  // The lengths cover both paddings and none. The last row needs its explicit length to keep the
  // zero byte.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string_view("\xFF\xFE\x00", 3), "//4A"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text) << bytes;
}

// Lines hold 32 bytes as 64 digits, so the 33rd byte starts a second line. Empty data writes no
// blank line, just the end mark.
TEST(ExportFormats, PsHexDataBreaksLinesAndEndsWithTheMark) {
  std::string out;
  AppendPsHexData(out, std::string_view("\x00\xAB\xFF", 3));
  EXPECT_EQ(out, "00abff\r\n>\r\n");
  // The function appends, so the earlier result must be cleared first.
  out.clear();
  AppendPsHexData(out, std::string(33, '\x11'));
  EXPECT_EQ(out, std::string(64, '1') + "\r\n11\r\n>\r\n");
  out.clear();
  AppendPsHexData(out, {});
  EXPECT_EQ(out, ">\r\n");
}
