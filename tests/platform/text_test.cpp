#include "platform/text.h"

#include <gtest/gtest.h>

#include <QString>

#include "core/pathtext.h"

namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUtf8AndQt) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ui::Utf8ToCp1252(ui::Cp1252ToUtf8(all)), all);
  EXPECT_EQ(ui::FromQString(ui::ToQString(all)), all);
  // A text read from a file may hold the bytes a path uses to carry a
  // character (0x81 and UTF-8): put into an edit and read back, it is the
  // same text; only captions and messages show the carried character.
  const std::string carried = "a\x81\xE6\x95\xB0.fma";
  EXPECT_EQ(ui::FromQString(ui::ToQString(carried)), carried);
  EXPECT_EQ(ui::ToQDisplay(carried), QString::fromUtf8("a\xE6\x95\xB0.fma"));
}

// A name holding a byte that is no UTF-8 shows with U+FFFD in its place,
// never as the name of another file that exists: "raw" U+0081 "ÿ.txt" is
// a valid name whose system path once showed the same.
TEST(Cp1252, ADamagedNameShowsAsNoOtherFilesName) {
  const std::string valid = "raw\xC2\x81\xC3\xBF.txt";
  const char* damaged[] = {"raw\x81.txt", "raw\xFF.txt", "raw\xC3.txt", "\x81", "raw\xE6\x95"};
  for (const char* name : damaged) {
    const std::string path = PathFromUtf8(name);
    const QString shown = ui::ToQDisplay(path);
    EXPECT_TRUE(shown.contains(QChar(0xFFFD))) << name;
    EXPECT_NE(shown, QString::fromUtf8(valid)) << name;
    EXPECT_NE(shown, ui::ToQDisplay(PathFromUtf8(valid))) << name;
    EXPECT_EQ(QString::fromUtf8(ui::ToDisplayUtf8(path)), shown) << name;
  }
  EXPECT_EQ(ui::ToQDisplay(PathFromUtf8("raw\x81.txt")), QString::fromUtf8("raw\uFFFD.txt"));
  EXPECT_EQ(ui::ToQDisplay(PathFromUtf8(valid)), QString::fromUtf8(valid));
}

// Reference code points from the published Windows-1252 table.
TEST(Cp1252, MapsTheHighBlockToItsUnicodeLetters) {
  struct Case {
    unsigned char byte;
    char32_t u;
  };
  const Case cases[] = {{0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x91, 0x2018},
                        {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0x81, 0x0081},
                        {0xA0, 0x00A0}, {0xB1, 0x00B1}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const Case& c : cases) {
    EXPECT_EQ(ui::Cp1252ToUnicode(c.byte), c.u);
    EXPECT_EQ(ui::UnicodeToCp1252(c.u), c.byte);
  }
  EXPECT_EQ(ui::ToQString("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(ui::FromQString(QString::fromUtf8("\xCE\xB1")), "?");  // Greek alpha
}

TEST(Cp1252, MalformedUtf8BecomesQuestionMarks) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"a\x80z", "a?z"},            // stray continuation byte
      {"a\xC3", "a?"},              // cut sequence at the end
      {"\xC0\xAF", "??"},           // overlong '/'
      {"\xED\xA0\x80", "???"},      // surrogate
      {"\xF0\x9F\x98\x80!", "?!"},  // valid, but not in the code page
      {"\xE2\x82\xAC", "\x80"},     // the euro sign
  };
  for (const Case& c : cases) EXPECT_EQ(ui::Utf8ToCp1252(c.in), c.out) << c.in;
}

}  // namespace
