// Stored pictures come from data files: any bytes must be refused or read
// into a picture that stores back to the same bytes and plays safely.
#include <cstddef>
#include <cstdint>

#include "platform/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = ui::Metafile::Deserialize(data, size);
  if (!picture) return 0;
  const std::vector<unsigned char> bytes = picture->Serialize();
  const auto again = ui::Metafile::Deserialize(bytes.data(), bytes.size());
  if (!again || again->Serialize() != bytes) __builtin_trap();
  ui::RecordingDC dc({100, 100});
  picture->Play(dc, {0, 0, 37, 211});
  (void)picture->Describe();
  return 0;
}
