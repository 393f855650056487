#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Windows BMP files (a device-independent bitmap on disk): the file header,
// the 40-byte BITMAPINFOHEADER, a colour table for depths up to 8 bits, and
// uncompressed rows stored bottom-up, each padded to a multiple of 4 bytes.
// All fields are little-endian.
struct DibImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;      // 1, 4, 8 (palette indices), 24 or 32 (colours)
  int pixelsPerMeter = 3780;  // 96 dots per inch
  // Colour-table entries as 0x00RRGGBB, for depths up to 8.
  std::vector<std::uint32_t> palette;
  // width * height values, rows top-down: palette indices for depths up to
  // 8, else 0x00RRGGBB colours.
  std::vector<std::uint32_t> pixels;
};

// Bytes of the stored row, padding included; 0 for an unknown depth.
std::uint32_t DibRowBytes(int width, int bitsPerPixel);

// The whole file; false (out left empty) for a size below 1, a depth the
// format does not take, a colour table too long for the depth, a pixel
// count that does not match, an index beyond the table, or a file that would
// not fit the format's 32-bit sizes.
bool EncodeBmp(const DibImage& image, std::string& out);
