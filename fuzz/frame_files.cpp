// Feeds arbitrary bytes to the two small readers of the main frame: the
// frame's own settings file and the header check of a matrix file named from
// outside. Neither may crash, and settings it accepts must survive a round
// trip and a placement check on any screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "shell/data_file.h"
#include "shell/frame_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  if (auto settings = DecodeFrameSettings(bytes)) {
    const auto again = DecodeFrameSettings(EncodeFrameSettings(*settings));
    if (!again || EncodeFrameSettings(*again) != EncodeFrameSettings(*settings)) std::abort();
    ValidateFramePlacement(settings->placement, 1280, 1024);
    ValidateFramePlacement(settings->placement, 0, 0);
  }
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  DataFileMessage(InspectMatrixFile(in));
  return 0;
}
