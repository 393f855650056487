// Stored pictures come from data files: any bytes must be refused or read
// into a picture that stores back to the same bytes and plays safely, both
// into the recording context and into a real painter. Pictures carry their
// bitmaps as PNG, whose chunks are guarded by checksums that random bytes
// almost never match: the checksums are put right before reading, so the
// fuzzer reaches the image content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/metafile.h"

namespace {

std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
  static const auto table = [] {
    std::vector<std::uint32_t> t(256);
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Rewrites the checksum of every chunk of every PNG stream in the bytes.
void FixPngChecksums(std::vector<unsigned char>& b) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (std::size_t at = 0; at + 8 <= b.size(); ++at) {
    if (std::memcmp(&b[at], kSignature, 8) != 0) continue;
    std::size_t pos = at + 8;
    while (pos + 12 <= b.size()) {
      const std::size_t length =
          static_cast<std::size_t>(b[pos]) << 24 | b[pos + 1] << 16 | b[pos + 2] << 8 | b[pos + 3];
      if (length > b.size() - pos - 12) break;
      const std::uint32_t crc = Crc32(&b[pos + 4], length + 4);
      for (int i = 0; i < 4; ++i)
        b[pos + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
      const bool end = std::memcmp(&b[pos + 4], "IEND", 4) == 0;
      pos += length + 12;
      if (end) break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool app = (ui::ProcessPendingEvents(), true);  // fonts need the application
  (void)app;
  std::vector<unsigned char> input(data, data + size);
  FixPngChecksums(input);
  const auto picture = ui::Metafile::Deserialize(input.data(), input.size());
  if (!picture) return 0;
  const std::vector<unsigned char> bytes = picture->Serialize();
  const auto again = ui::Metafile::Deserialize(bytes.data(), bytes.size());
  if (!again || again->Serialize() != bytes) __builtin_trap();
  ui::RecordingDC dc({100, 100});
  picture->Play(dc, {0, 0, 37, 211});
  ui::Bitmap canvas(64, 48);
  {
    ui::BitmapDC painter(canvas);
    picture->Play(painter, {3, 2, 50, 40});
  }
  (void)picture->Describe();
  return 0;
}
