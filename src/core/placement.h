#pragma once
#include <cstddef>
#include <cstdint>

#include "core/codec.h"

// A window's position, size and zoomed state, stored whole (17 bytes) in
// settings files, data-file headers and the frame's settings.
struct WindowPlacement {
  std::int32_t x = 0;  // left, screen pixels
  std::int32_t y = 0;  // top
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint8_t zoomed = 0;  // 1 = maximized
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

inline constexpr std::size_t kWindowPlacementSize = 17;

// zoomed is stored as 1 when non-zero.
void SetPlacement(WindowPlacement& p, int x, int y, int width, int height, int zoomed);
void WritePlacement(ByteWriter& w, const WindowPlacement& p);
// Reads 17 bytes; on a short input the reader fails and the result is zero.
WindowPlacement ReadPlacement(ByteReader& r);

// True when the placement lies wholly on a screen of the given size and is
// at least 120 x 72 pixels, the test a loaded file's placement must pass.
bool PlacementFitsScreen(const WindowPlacement& p, int screenWidth, int screenHeight);
