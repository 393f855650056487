#pragma once
#include <cstdint>
#include <string>

// Colours as RGB words and the pen records the drawing code and the picture
// writers pass around.

using ColorRef = std::uint32_t;  // 0x00BBGGRR

constexpr ColorRef MakeColorRef(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedValue(ColorRef c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenValue(ColorRef c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueValue(ColorRef c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

// "#rrggbb" in lower-case hexadecimal. The char form writes 8 bytes with the
// terminating NUL.
std::string ColorToHex(ColorRef c);
void ColorToHex(ColorRef c, char* out);

// A pen by palette entry, width in pixels and the system's pen-style number.
struct PenSpec {
  std::int16_t index = 0;
  std::int16_t width = 1;
  std::int16_t style = 0;
  friend bool operator==(const PenSpec&, const PenSpec&) = default;
};
// The same with a direct colour.
struct ColorPen {
  ColorRef color = 0;
  std::int16_t width = 1;
  std::int16_t style = 0;
  friend bool operator==(const ColorPen&, const ColorPen&) = default;
};
void SetPenSpec(PenSpec& p, std::int16_t index, std::int16_t width, std::int16_t style);
void SetColorPen(ColorPen& p, ColorRef color, std::int16_t width, std::int16_t style);
