/*
 * Packs the frame's placement and two options into bytes and back, and draws random positions for
 * a new or unusable placement.
 */
#include "shellcore/frame_settings.h"

#include "core/codec.h"
#include "core/random.h"

std::vector<std::uint8_t> EncodeFrameSettings(const FrameSettings& s) {
  ByteWriter w;
  WritePlacement(w, s.placement);
  w.U8(s.reopenOption);
  w.U8(s.useDefaults);
  return w.Data();
}

std::optional<FrameSettings> DecodeFrameSettings(const std::vector<std::uint8_t>& bytes) {
  // Bytes beyond the fixed size are ignored.
  if (bytes.size() < kFrameSettingsSize) return std::nullopt;
  ByteReader r(bytes.data(), kFrameSettingsSize);
  FrameSettings s;
  s.placement = ReadPlacement(r);
  s.reopenOption = r.U8();
  s.useDefaults = r.U8();
  return s;
}

void DefaultFramePlacement(WindowPlacement& p) {
  // A draw of 45 gives y = 25; y is drawn before x.
  const int y = 20 + RandomInt() % 40;
  const int x = 100 + RandomInt() % 200;
  SetPlacement(p, x, y, 200, 120, 0);
}

// False means p was changed: new position, size 120 by 72.
bool ValidateFramePlacement(WindowPlacement& p, int screenWidth, int screenHeight) {
  if (PlacementFitsScreen(p, screenWidth, screenHeight)) return true;
  p.y = RandomInt() % 30;
  p.x = RandomInt() % 30;
  p.width = 120;
  p.height = 72;
  return false;
}
