// Feeds arbitrary bytes to the settings-file reader. Whatever it accepts must
// encode again and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "settings/lpstring.h"
#include "settings/settingsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The file's own kind, so that the reader gets past the first check.
  std::int32_t kind = 0;
  if (size >= 4)
    kind = static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                     static_cast<std::uint32_t>(data[3]) << 24);
  WindowSettingsFile file;
  if (DecodeSettingsFile(data, size, kind, file) == 0) {
    const std::vector<std::uint8_t> again = EncodeSettingsFile(file);
    WindowSettingsFile second;
    if (DecodeSettingsFile(again.data(), again.size(), kind, second) != 0) std::abort();
    const std::vector<std::uint8_t> third = EncodeSettingsFile(second);
    if (third.size() != again.size() ||
        (!again.empty() && std::memcmp(third.data(), again.data(), again.size()) != 0))
      std::abort();
  }
  ByteReader r(data, size);
  SettingsHeaderPart part;
  DecodeSettingsHeader(r, kind, part);
  ByteReader s(data, size);
  std::string text;
  while (ReadLpString(s, text, 100)) {
  }
  return 0;
}
