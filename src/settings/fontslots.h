#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/logfont.h"
#include "settings/settingsfile.h"

// The ten numbered fonts of a window as the window files store them. Pure
// data: the font layer turns a slot into a drawing font for a device.

inline constexpr int kFontCaptionDefault = 63;  // "text window"

// Character sets and pitch bytes the defaults use.
inline constexpr std::uint8_t kCharsetAnsi = 0;
inline constexpr std::uint8_t kCharsetSymbol = 2;
inline constexpr std::uint8_t kFixedPitchModern = 0x31;
inline constexpr std::uint8_t kVariablePitch = 2;

// -(points * dpi / 72), rounded half away from zero as the system does.
std::int32_t FontHeightForPoints(int points, int logPixelsY);

struct FontSlots {
  std::array<LogFont, kFontSlotCount> logFont{};
  std::array<std::int32_t, kFontSlotCount> pointSize{};
  std::array<std::uint32_t, kFontSlotCount> color{};  // 0x00BBGGRR
  std::array<std::uint8_t, kFontSlotCount> effects{};
  std::array<std::int32_t, kFontSlotCount> captionId{};
  friend bool operator==(const FontSlots&, const FontSlots&) = default;
};

// Every slot's default face, size, character set and pitch, with heights for
// a device of logPixelsY pixels per inch; caption ids 63, colours black,
// effects off.
FontSlots DefaultFontSlots(int logPixelsY);

// The stored part of the slots (sizes, logical fonts, colours) to and from
// the settings-file record; effects and caption ids are not stored.
FontSlotsRecord ToRecord(const FontSlots& slots);
void ApplyRecord(const FontSlotsRecord& record, FontSlots& slots);
