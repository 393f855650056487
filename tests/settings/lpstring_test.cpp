/*
 * Checks how WriteLpString and ReadLpString store a text: a 16-bit length, low byte first, that
 * counts the closing NUL, then the characters and the NUL. Texts go out through a ByteWriter and
 * come back through a ByteReader, while hand-made bytes try damaged lengths.
 */
#include "settings/lpstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LpString, LengthCountsTheNul) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"", {0x01, 0x00, 0x00}},
      {"ab", {0x03, 0x00, 'a', 'b', 0x00}},
  };
  for (const Case& c : cases) {
    ByteWriter w;
    ASSERT_TRUE(WriteLpString(w, c.text));
    EXPECT_EQ(w.Data(), c.bytes);
    ByteReader r(w.Data());
    std::string back;
    EXPECT_TRUE(ReadLpString(r, back));
    EXPECT_EQ(back, c.text);
    EXPECT_EQ(r.Remaining(), 0u);
  }
}

TEST(LpString, LongestTextFitsAndOneMoreIsRefusedUnwritten) {
  ByteWriter w;
  const std::string longest(kMaxLpStringChars, 'x');
  ASSERT_TRUE(WriteLpString(w, longest));
  // The length word is 0x7FFF, or 32767, the largest signed 16-bit number; less the NUL, that
  // leaves 32766 characters.
  EXPECT_EQ(w.Data()[0], 0xFF);
  EXPECT_EQ(w.Data()[1], 0x7F);
  const std::size_t before = w.Size();
  EXPECT_FALSE(WriteLpString(w, longest + "x"));
  EXPECT_EQ(w.Size(), before);
  ByteReader r(w.Data());
  std::string back;
  EXPECT_TRUE(ReadLpString(r, back));
  EXPECT_EQ(back, longest);
}

TEST(LpString, DamagedLengthsAreRefusedAndLongTextsCut) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool ok;
    std::string text;
  } cases[] = {
      {"zero length", {0x00, 0x00}, false, ""},
      {"negative length", {0xFE, 0xFF, 'a'}, false, ""},
      {"length beyond the end", {0x05, 0x00, 'a', 'b'}, false, ""},
      {"no length", {0x05}, false, ""},
      {"cut to the buffer", {0x06, 0x00, 'a', 'b', 'c', 'd', 'e', 0}, true, "abc"},
      {"text ends at a NUL", {0x04, 0x00, 'a', 0, 'b', 0}, true, "a"},
  };
  for (const Case& c : cases) {
    ByteReader r(c.bytes);
    // Starting from "old" shows that a refused read empties its output. The limit of 3 counts
    // characters without a NUL, so "abcde" becomes "abc".
    std::string out = "old";
    EXPECT_EQ(ReadLpString(r, out, 3), c.ok) << c.what;
    EXPECT_EQ(out, c.text) << c.what;
  }
}
