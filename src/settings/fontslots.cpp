/*
 * Builds the default fonts of a window and moves their stored part to and from the settings
 * record. Point sizes become pixel heights through FontHeightForPoints, so the defaults depend on
 * the device's resolution, while the record carries the heights already computed.
 */
#include "settings/fontslots.h"

#include <cstdlib>

std::int32_t FontHeightForPoints(int points, int logPixelsY) {
  // Half away from zero, in 64 bits so a huge size cannot overflow.
  const long long num = static_cast<long long>(points) * logPixelsY;
  // Adding 36, half of 72, before dividing rounds to nearest: 10 points at 90 pixels per inch is
  // 12.5 and gives 13, returned as -13. Working on the absolute value treats both signs alike.
  const long long q = (std::llabs(num) + 36) / 72;
  const long long h = num < 0 ? q : -q;
  // Clamping must come before the cast, which could not hold a larger value.
  if (h < INT32_MIN) return INT32_MIN;
  if (h > INT32_MAX) return INT32_MAX;
  return static_cast<std::int32_t>(h);
}

FontSlots DefaultFontSlots(int logPixelsY) {
  struct Row {
    const char* face;
    int points;
    std::uint8_t charSet;
    std::uint8_t pitch;
  };
  static constexpr Row kRows[kFontSlotCount] = {
      {"Courier New", 12, kCharsetAnsi, kFixedPitchModern},
      {"Symbol", 10, kCharsetSymbol, kFixedPitchModern},
      {"Courier New", 10, kCharsetAnsi, kFixedPitchModern},
      {"Courier New", 8, kCharsetAnsi, kFixedPitchModern},
      {"Times", 12, kCharsetAnsi, kVariablePitch},
      {"Times", 10, kCharsetAnsi, kVariablePitch},
      {"Courier New", 10, kCharsetAnsi, kFixedPitchModern},
      {"Courier New", 10, kCharsetAnsi, kFixedPitchModern},
      {"Courier New", 10, kCharsetAnsi, kFixedPitchModern},
      {"Courier New", 10, kCharsetAnsi, kFixedPitchModern},
  };
  FontSlots s;
  for (int i = 0; i < kFontSlotCount; ++i) {
    LogFont& f = s.logFont[i];
    f = LogFont{};
    f.outPrecision = 8;   // outline
    f.clipPrecision = 2;  // stroke
    f.quality = 1;        // draft
    f.SetFace(kRows[i].face);
    f.height = FontHeightForPoints(kRows[i].points, logPixelsY);
    f.charSet = kRows[i].charSet;
    f.pitchAndFamily = kRows[i].pitch;
    s.pointSize[i] = kRows[i].points;
    s.color[i] = 0;
    s.effects[i] = 0;
    s.captionId[i] = kFontCaptionDefault;
  }
  return s;
}

FontSlotsRecord ToRecord(const FontSlots& slots) {
  FontSlotsRecord r;
  for (int i = 0; i < kFontSlotCount; ++i) {
    r.pointSizes[i] = slots.pointSize[i];
    r.logFonts[i] = slots.logFont[i];
    r.colors[i] = static_cast<std::int32_t>(slots.color[i]);
  }
  return r;
}

// Effects and caption ids keep the values they had in slots, so the caller should pass slots that
// are already set up.
void ApplyRecord(const FontSlotsRecord& record, FontSlots& slots) {
  for (int i = 0; i < kFontSlotCount; ++i) {
    slots.pointSize[i] = record.pointSizes[i];
    slots.logFont[i] = record.logFonts[i];
    slots.color[i] = static_cast<std::uint32_t>(record.colors[i]);
  }
}
