#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class ByteReader;
class ByteWriter;

// The ten numbered fonts of a window as the window files store them. Pure
// data: the font layer turns a slot into a drawing font for a device.

inline constexpr int kFontSlotCount = 10;
inline constexpr int kLogFontBytes = 60;        // the stored logical-font record
inline constexpr int kLogFontFaceBytes = 32;    // its face field, NUL-terminated
inline constexpr int kFontCaptionDefault = 63;  // "text window"

// Character sets and pitch bytes the defaults use.
inline constexpr std::uint8_t kCharsetAnsi = 0;
inline constexpr std::uint8_t kCharsetSymbol = 2;
inline constexpr std::uint8_t kFixedPitchModern = 0x31;
inline constexpr std::uint8_t kVariablePitch = 2;

// The system's logical-font record in its 60-byte single-byte form: five
// int32, eight bytes, a 32-byte face name.
struct LogFont {
  std::int32_t height = 0;  // negative: character height in pixels
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 400;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = kCharsetAnsi;
  std::uint8_t outPrecision = 8;   // outline
  std::uint8_t clipPrecision = 2;  // stroke
  std::uint8_t quality = 1;        // draft
  std::uint8_t pitchAndFamily = 0;
  std::string face;  // at most 31 characters are stored
  friend bool operator==(const LogFont&, const LogFont&) = default;
};

// Exactly 60 bytes; a longer face is cut at 31 characters so the stored
// field always ends with a NUL.
void WriteLogFont(ByteWriter& w, const LogFont& f);
// Reads 60 bytes; a face without a NUL in its 32 bytes is cut at 31
// characters, as writing would have done.
LogFont ReadLogFont(ByteReader& r);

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

// The three blocks the window files hold, in their order: 10 point sizes
// (int32), 10 logical fonts (60 bytes each), 10 colours (int32). Effects and
// caption ids are not stored.
void WriteFontBlocks(ByteWriter& w, const FontSlots& slots);
// Reads the three blocks into slots (effects and caption ids untouched).
// Returns false, and leaves slots unchanged, when the reader runs short.
bool ReadFontBlocks(ByteReader& r, FontSlots& slots);
