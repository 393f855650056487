#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/codec.h"

// The logical-font record as files store it (60 bytes): five int32, eight
// bytes, a 32-byte face name. The face bytes are kept as read, so a record
// goes back to its file unchanged.
struct LogFont {
  std::int32_t height = 0;  // negative: character height in pixels
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 400;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::array<char, 32> faceName{};

  // The face up to its first NUL, at most 31 characters.
  std::string Face() const;
  // Sets the face, cut at 31 characters, the rest zero.
  void SetFace(std::string_view face);
  friend bool operator==(const LogFont&, const LogFont&) = default;
};

inline constexpr std::size_t kLogFontSize = 60;

void WriteLogFont(ByteWriter& w, const LogFont& f);
LogFont ReadLogFont(ByteReader& r);
