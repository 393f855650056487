// BMP files as bytes: header fields, colour tables and row padding, read
// back by ImageMagick pixel for pixel, and the images the format refuses.
#include "export/bmpfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/codec.h"

namespace {

// The reader gets just the field's 4 bytes; nothing here checks the offset, so b must hold at
// least at + 4 bytes.
std::uint32_t U32At(const std::string& b, std::size_t at) {
  ByteReader r(reinterpret_cast<const std::uint8_t*>(b.data()) + at, 4);
  return r.U32();
}
std::uint16_t U16At(const std::string& b, std::size_t at) {
  ByteReader r(reinterpret_cast<const std::uint8_t*>(b.data()) + at, 2);
  return r.U16();
}

// An image whose every pixel differs from its neighbours, so a swapped
// row, a lost padding byte or a channel in the wrong place shows.
DibImage Pattern(int width, int height, int bits) {
  DibImage im;
  im.width = width;
  im.height = height;
  im.bitsPerPixel = bits;
  // Zero marks a direct-colour depth: the palette stays empty and the pixel loop stores RGB values
  // instead of indices.
  const int colours = bits <= 8 ? 1 << bits : 0;
  // 37 and 91 share no factor with 256, so no two entries are equal and a wrong index shows as a
  // wrong colour. Entry 1 is 0x255BFE.
  for (int i = 0; i < colours; ++i)
    im.palette.push_back(
        static_cast<std::uint32_t>((i * 37 % 256) << 16 | (i * 91 % 256) << 8 | (255 - i) % 256));
  // Rows go in from the top, so pixel (x, y) sits at y * width + x. At 4 bits (3, 1) gets index
  // 14; at 24 bits (1, 1) gets 0x283C01.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      im.pixels.push_back(colours
                              ? static_cast<std::uint32_t>((x * 3 + y * 5) % colours)
                              : static_cast<std::uint32_t>((x * 40) % 256 << 16 |
                                                           (y * 60) % 256 << 8 | (x * y) % 256));
  return im;
}

// Returns what a shell command prints, zero bytes included, as each block is appended by its
// count. The exit status is dropped and a failed popen gives an empty string, so callers must
// judge by the output.
std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(Bmp, HeaderAndRowsAsTheFormatLaysThemOut) {
  const struct {
    int width, bits;
    std::uint32_t rowBytes, tableBytes;
  } cases[] = {
      {3, 24, 12, 0},  // 9 bytes of pixels, 3 of padding
      {4, 24, 12, 0}, {5, 32, 20, 0}, {9, 1, 4, 8}, {33, 1, 8, 8}, {3, 4, 4, 64}, {5, 8, 8, 1024},
  };
  // Rows fill whole 4-byte words: 33 pixels of 1 bit need two words, 8 bytes. Table entries take 4
  // bytes, so 8 bits give 256 * 4 = 1024.
  for (const auto& c : cases) {
    const DibImage im = Pattern(c.width, 2, c.bits);
    std::string b;
    ASSERT_TRUE(EncodeBmp(im, b)) << c.width << "x" << c.bits;
    EXPECT_EQ(DibRowBytes(c.width, c.bits), c.rowBytes);
    const std::uint32_t offset = 14 + 40 + c.tableBytes;
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32At(b, 2), b.size());
    EXPECT_EQ(U32At(b, 10), offset);
    EXPECT_EQ(U32At(b, 14), 40u);
    EXPECT_EQ(U32At(b, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(U32At(b, 22), 2u) << "positive height: bottom-up rows";
    EXPECT_EQ(U16At(b, 26), 1);
    EXPECT_EQ(U16At(b, 28), c.bits);
    EXPECT_EQ(U32At(b, 30), 0u);
    EXPECT_EQ(U32At(b, 34), 2 * c.rowBytes);
    EXPECT_EQ(U32At(b, 46), c.tableBytes / 4);
    EXPECT_EQ(b.size(), offset + 2 * c.rowBytes);
  }
  // The first stored row is the bottom one, blue first.
  DibImage im = Pattern(1, 2, 24);
  im.pixels = {0x112233, 0xAABBCC};
  std::string b;
  ASSERT_TRUE(EncodeBmp(im, b));
  // The explicit length 8 keeps the zero padding bytes, where a plain literal would end at the
  // first one. Pixels start at 54 because 24-bit files have no table.
  EXPECT_EQ(b.substr(54), std::string("\xCC\xBB\xAA\0\x33\x22\x11\0", 8));
}

TEST(Bmp, RefusesImagesTheFormatCannotHold) {
  const auto refused = [](DibImage im) {
    // Starts non-empty, so the check also proves that a refusal clears the output.
    std::string b = "x";
    return !EncodeBmp(im, b) && b.empty();
  };
  EXPECT_TRUE(refused(Pattern(0, 2, 24)));
  // Setting the height afterwards leaves four pixels in place, unlike the zero-width case above,
  // whose pixel list is empty.
  DibImage im = Pattern(2, 2, 24);
  im.height = 0;
  EXPECT_TRUE(refused(im));
  EXPECT_TRUE(refused(Pattern(2, 2, 16))) << "no bit fields here";
  im = Pattern(2, 2, 24);
  im.pixels.pop_back();
  EXPECT_TRUE(refused(im));
  im = Pattern(2, 2, 4);
  im.pixels[3] = 16;
  EXPECT_TRUE(refused(im)) << "index beyond the table";
  im = Pattern(2, 2, 1);
  im.palette.push_back(0);
  EXPECT_TRUE(refused(im)) << "three colours in a 1-bit table";
  im = Pattern(1, 1, 24);
  // 40000 rows of 120000 bytes make 4.8e9, above the 32-bit limit of 4294967295.
  im.width = 40000;
  im.height = 40000;
  EXPECT_TRUE(refused(im)) << "beyond the 32-bit sizes, without allocating them";
}

TEST(Bmp, ImageMagickReadsEveryDepthPixelForPixel) {
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  const std::string dir =
      std::filesystem::temp_directory_path() / ("mv-bmp-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (int bits : {1, 4, 8, 24, 32}) {
    const DibImage im = Pattern(13, 7, bits);
    std::string b;
    ASSERT_TRUE(EncodeBmp(im, b));
    const std::string file = dir + "/p" + std::to_string(bits) + ".bmp";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // ImageMagick opens it.
    std::ofstream(file, std::ios::binary) << b;
    EXPECT_EQ(Output("identify -format '%w %h' " + file), "13 7") << bits;
    // Raw RGB bytes, rows top-down.
    const std::string rgb = Output("convert " + file + " -depth 8 rgb:-");
    // Must stop the test on a mismatch, because the loop below indexes rgb up to 3 * 91 - 1.
    ASSERT_EQ(rgb.size(), 13u * 7 * 3) << bits;
    for (std::size_t i = 0; i < im.pixels.size(); ++i) {
      const std::uint32_t c = bits <= 8 ? im.palette[im.pixels[i]] : im.pixels[i];
      // Without the casts a signed char above 127 would extend its sign into the higher channels.
      const std::uint32_t got = static_cast<std::uint8_t>(rgb[3 * i]) << 16 |
                                static_cast<std::uint8_t>(rgb[3 * i + 1]) << 8 |
                                static_cast<std::uint8_t>(rgb[3 * i + 2]);
      ASSERT_EQ(got, c) << "depth " << bits << " pixel " << i;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
