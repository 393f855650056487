#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ui_font.h"
#include "core/ui_types.h"

// The mapping of the system's face names to installed families of the same
// metrics, and text metrics (the font record itself is in core).
namespace ui {

// The installed family that draws a face name of the system: one of the
// same letter widths as the readers of the exports use for that name (the
// URW families for Times, Courier and Helvetica, the Liberation
// families for the Windows faces). Unknown faces fall back by their pitch
// and family byte (fixed pitch gives the mono family).
std::string MappedFamily(std::string_view face, int pitchAndFamily = 0);

struct TextMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

TextMetrics GetTextMetrics(const Font& font);

// Width and height in pixels of a one-line text drawn in the font
// (unrotated; the escapement does not change the extent).
Size GetTextExtent(const Font& font, std::string_view text);

// The base units of a dialog in this font: average width of the letters
// A-Z and a-z (rounded) and the character cell height. Dialog units convert
// as x * cx / 4 and y * cy / 8.
Size DialogBaseUnits(const Font& font);

}  // namespace ui
