#pragma once
#include <cstdint>

// Colours are the system's RGB word, 0x00BBGGRR. A set high byte (the
// palette-relative form some callers build) is ignored: every display here
// is true-colour, so the low three bytes always give the colour.
namespace ui {

using Color = std::uint32_t;

constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Color c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Color c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
constexpr Color PlainColor(Color c) {
  return c & 0x00FFFFFFu;
}

inline constexpr Color kBlack = Rgb(0, 0, 0);
inline constexpr Color kWhite = Rgb(255, 255, 255);

}  // namespace ui
