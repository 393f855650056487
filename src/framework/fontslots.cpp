/*
 * Builds the default font table and converts font slots to and from their stored bytes.
 * DefaultFontSlots turns point sizes into pixel heights through FontHeightForPoints, while
 * WriteFontBlocks and ReadFontBlocks pass each slot's font through WriteLogFont and ReadLogFont.
 * Writer and reader must list the same fields in the same order, since no tags or lengths are
 * stored.
 */
#include "framework/fontslots.h"

#include <cstdlib>

#include "framework/codec.h"

// Five 4-byte numbers, eight single bytes and the 32-byte face add up to the 60 bytes of
// kLogFontBytes, which ReadFontBlocks relies on for its length check.
void WriteLogFont(ByteWriter& w, const LogFont& f) {
  w.I32(f.height);
  w.I32(f.width);
  w.I32(f.escapement);
  w.I32(f.orientation);
  w.I32(f.weight);
  w.U8(f.italic);
  w.U8(f.underline);
  w.U8(f.strikeOut);
  w.U8(f.charSet);
  w.U8(f.outPrecision);
  w.U8(f.clipPrecision);
  w.U8(f.quality);
  w.U8(f.pitchAndFamily);
  const std::string_view face(f.face);
  w.FixedText(face.substr(0, kLogFontFaceBytes - 1), kLogFontFaceBytes);
}

LogFont ReadLogFont(ByteReader& r) {
  LogFont f;
  f.height = r.I32();
  f.width = r.I32();
  f.escapement = r.I32();
  f.orientation = r.I32();
  f.weight = r.I32();
  f.italic = r.U8();
  f.underline = r.U8();
  f.strikeOut = r.U8();
  f.charSet = r.U8();
  f.outPrecision = r.U8();
  f.clipPrecision = r.U8();
  f.quality = r.U8();
  f.pitchAndFamily = r.U8();
  f.face = r.FixedText(kLogFontFaceBytes);
  if (f.face.size() > kLogFontFaceBytes - 1) f.face.resize(kLogFontFaceBytes - 1);
  return f;
}

std::int32_t FontHeightForPoints(int points, int logPixelsY) {
  // Half away from zero, in 64 bits so a huge size cannot overflow.
  const long long num = static_cast<long long>(points) * logPixelsY;
  // Adding 36, half the divisor, rounds halves up: 9 points at 100 dpi give 900, then 936 / 72 =
  // 13, so the height is -13.
  const long long q = (std::llabs(num) + 36) / 72;
  const long long h = num < 0 ? q : -q;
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
  // The row index is the slot number, so reordering rows changes which font a slot gets.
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
    f.face = kRows[i].face;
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

void WriteFontBlocks(ByteWriter& w, const FontSlots& slots) {
  // Stored by kind, not by slot: all sizes, then all fonts, then all colours.
  for (std::int32_t size : slots.pointSize) w.I32(size);
  for (const LogFont& f : slots.logFont) WriteLogFont(w, f);
  for (std::uint32_t c : slots.color) w.U32(c);
}

bool ReadFontBlocks(ByteReader& r, FontSlots& slots) {
  constexpr std::size_t kBytes = kFontSlotCount * (4 + kLogFontBytes + 4);
  if (r.Remaining() < kBytes) {
    r.Skip(r.Remaining() + 1);  // mark the reader failed without reading
    return false;
  }
  // Working on a copy carries the unstored effects and caption ids over.
  FontSlots in = slots;
  for (std::int32_t& size : in.pointSize) size = r.I32();
  for (LogFont& f : in.logFont) f = ReadLogFont(r);
  for (std::uint32_t& c : in.color) c = r.U32();
  slots = in;
  return true;
}
