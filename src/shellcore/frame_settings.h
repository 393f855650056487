#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/placement.h"

// The main frame's settings file "morvanta32.ini": 19 bytes, little-endian,
// no header: the frame's placement (17 bytes, its zoomed byte telling
// whether the frame was maximized), then the re-open option and the
// "Use defaults" option, one byte each.
inline constexpr const char* kFrameSettingsName = "morvanta32.ini";
inline constexpr std::size_t kFrameSettingsSize = 19;

struct FrameSettings {
  WindowPlacement placement{0, 0, 200, 120, 0};
  std::uint8_t reopenOption = 0;
  std::uint8_t useDefaults = 1;
  friend bool operator==(const FrameSettings&, const FrameSettings&) = default;
};

std::vector<std::uint8_t> EncodeFrameSettings(const FrameSettings& s);
// Nothing when the file is shorter than 19 bytes: a damaged file must not
// leave the frame half-way between its defaults and the stored values.
// Bytes beyond the 19th are ignored.
std::optional<FrameSettings> DecodeFrameSettings(const std::vector<std::uint8_t>& bytes);

// The frame's first placement when no file exists: 200 x 120 pixels at
// x 100..299, y 20..59, drawn from the program's generator (y first).
void DefaultFramePlacement(WindowPlacement& p);
// Keeps a placement that lies wholly on the screen and is at least 120 x 72;
// any other becomes 120 x 72 pixels at x, y below 30 (y drawn first), its
// zoomed byte kept. Returns whether it was kept.
bool ValidateFramePlacement(WindowPlacement& p, int screenWidth, int screenHeight);
