// Feeds arbitrary bytes to the two small readers of the main frame: the
// frame's own settings file and the header check of a matrix file named from
// outside. Neither may crash, and settings it accepts must survive a round
// trip and a placement check on any screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/placement.h"
#include "shellcore/data_file.h"
#include "shellcore/frame_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  if (auto settings = DecodeFrameSettings(bytes)) {
    // The 19 bytes it read encode back to themselves: nothing is lost or
    // changed between one start and the next.
    if (EncodeFrameSettings(*settings) !=
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kFrameSettingsSize))
      std::abort();
    // On any screen that can hold the smallest frame, the placement the
    // frame takes lies on it.
    for (const auto& [w, h] : {std::pair{1280, 1024}, std::pair{150, 102}, std::pair{640, 480}}) {
      WindowPlacement p = settings->placement;
      ValidateFramePlacement(p, w, h);
      if (!PlacementFitsScreen(p, w, h)) std::abort();
    }
    WindowPlacement tiny = settings->placement;
    ValidateFramePlacement(tiny, 0, 0);
  }
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  DataFileMessage(InspectMatrixFile(in));
  return 0;
}
