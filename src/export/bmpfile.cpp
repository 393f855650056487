/*
 * Turns a DibImage into the bytes of a BMP file. EncodeBmp first refuses what it cannot store,
 * then writes the headers, the colour table and the rows in file order through one ByteWriter.
 * DibRowBytes gives the padded row length; the sizes in the headers and the zeros after each row
 * both rest on it, so they must keep using the same value.
 */
#include "export/bmpfile.h"

#include "core/codec.h"

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;

bool PaletteDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8;
}

}  // namespace

std::uint32_t DibRowBytes(int width, int bitsPerPixel) {
  if (width < 1 || !(PaletteDepth(bitsPerPixel) || bitsPerPixel == 24 || bitsPerPixel == 32))
    return 0;
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes.
  const std::uint64_t bits = static_cast<std::uint64_t>(width) * bitsPerPixel;
  return static_cast<std::uint32_t>(((bits + 31) / 32) * 4);
}

bool EncodeBmp(const DibImage& image, std::string& out) {
  out.clear();
  const int bpp = image.bitsPerPixel;
  const std::uint32_t rowBytes = DibRowBytes(image.width, bpp);
  if (rowBytes == 0 || image.height < 1) return false;
  const std::uint64_t count = static_cast<std::uint64_t>(image.width) * image.height;
  if (image.pixels.size() != count) return false;
  const bool indexed = PaletteDepth(bpp);
  const std::size_t colours = indexed ? image.palette.size() : 0;
  // An empty table is refused because a colour count of 0 in the header means a full table of 1 <<
  // bpp entries.
  if (indexed && (colours == 0 || colours > (std::size_t{1} << bpp))) return false;

  const std::uint64_t imageBytes = static_cast<std::uint64_t>(rowBytes) * image.height;
  const std::uint64_t offset = kFileHeaderBytes + kInfoHeaderBytes + 4 * colours;
  const std::uint64_t fileBytes = offset + imageBytes;
  if (fileBytes > 0x7FFFFFFFu) return false;
  // The packing below ORs each index in without a mask, so an index too large for the depth would
  // change its neighbour's bits.
  if (indexed)
    for (std::uint32_t index : image.pixels)
      if (index >= colours) return false;

  ByteWriter w;
  w.Reserve(static_cast<std::size_t>(fileBytes));
  // BITMAPFILEHEADER.
  w.U8('B');
  w.U8('M');
  w.U32(static_cast<std::uint32_t>(fileBytes));
  w.U16(0);
  w.U16(0);
  w.U32(static_cast<std::uint32_t>(offset));
  // BITMAPINFOHEADER: a positive height stores the rows bottom-up.
  w.U32(kInfoHeaderBytes);
  w.I32(image.width);
  w.I32(image.height);
  w.U16(1);  // planes
  w.U16(static_cast<std::uint16_t>(bpp));
  w.U32(0);  // BI_RGB: uncompressed
  w.U32(static_cast<std::uint32_t>(imageBytes));
  w.I32(image.pixelsPerMeter);
  w.I32(image.pixelsPerMeter);
  w.U32(static_cast<std::uint32_t>(colours));
  w.U32(0);  // all colours important
  for (std::size_t i = 0; i < colours; ++i) {
    const std::uint32_t c = image.palette[i];
    w.U8(static_cast<std::uint8_t>(c));        // blue
    w.U8(static_cast<std::uint8_t>(c >> 8));   // green
    w.U8(static_cast<std::uint8_t>(c >> 16));  // red
    w.U8(0);
  }
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    const std::size_t start = w.Size();
    if (indexed) {
      // Indices packed from the most significant bits of each byte.
      unsigned acc = 0;
      int used = 0;
      for (int x = 0; x < image.width; ++x) {
        acc = (acc << bpp) | row[x];
        used += bpp;
        if (used == 8) {
          w.U8(static_cast<std::uint8_t>(acc));
          acc = 0;
          used = 0;
        }
      }
      // Moves a part-filled last byte up to its high bits: 10 pixels at 1 bit leave 2 bits,
      // shifted by 6.
      if (used > 0) w.U8(static_cast<std::uint8_t>(acc << (8 - used)));
    } else {
      for (int x = 0; x < image.width; ++x) {
        const std::uint32_t c = row[x];
        w.U8(static_cast<std::uint8_t>(c));
        w.U8(static_cast<std::uint8_t>(c >> 8));
        w.U8(static_cast<std::uint8_t>(c >> 16));
        if (bpp == 32) w.U8(0);
      }
    }
    // Pads to the row length promised in the header; 5 pixels of 24 bits write 15 bytes and get
    // one zero.
    w.Zeros(rowBytes - (w.Size() - start));
  }
  out.assign(reinterpret_cast<const char*>(w.Data().data()), w.Size());
  return true;
}
