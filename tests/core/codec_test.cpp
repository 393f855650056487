/*
 * Checks ByteWriter and ByteReader against bytes laid out by hand. The stream carries no tags, so
 * the reader must ask for the fields in the order they were written.
 */
#include "core/codec.h"

#include <gtest/gtest.h>

TEST(Codec, FieldsAreLittleEndianAndRealsTakeTenBytes) {
  ByteWriter w;
  w.I16(-2);
  w.I32(0x01020304);
  w.Real10(1.0L);
  w.FixedText("ab", 4);
  const std::vector<std::uint8_t> expected = {0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01,
                                              // 1.0: mantissa 0x8000000000000000, exponent 0x3FFF
                                              0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, 'a', 'b', 0,
                                              0};
  EXPECT_EQ(w.Data(), expected);

  ByteReader r(w.Data());
  EXPECT_EQ(r.I16(), -2);
  EXPECT_EQ(r.I32(), 0x01020304);
  EXPECT_EQ(r.Real10(), 1.0L);
  EXPECT_EQ(r.FixedText(4), "ab");
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(Codec, ReadingPastTheEndFailsWithoutOverrun) {
  const std::vector<std::uint8_t> two = {1, 2};
  ByteReader r(two);
  // The missing high bytes count as zero, so 01 02 reads as 0x0201; only Failed() tells it from a
  // real value.
  EXPECT_EQ(r.I32(), 0x0201);
  EXPECT_TRUE(r.Failed());
  char buf[8];
  EXPECT_FALSE(r.Bytes(buf, sizeof buf));
}
