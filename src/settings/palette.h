#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/colorref.h"
#include "core/random.h"
#include "settings/settingsfile.h"

// Colours of a window: its 61-entry palette, the colour roles that name which
// entry each visual element uses, grey levels for black-and-white printers,
// and the pen records the drawing code passes around. Pure data and
// arithmetic; the palette layer of the windows holds one set per window.

inline constexpr std::int16_t kDefaultRoleEntry = 19;
inline constexpr int kBackgroundRole = 0;  // role 0 is always the drawing's background

using Palette = std::array<ColorRef, kPaletteSize>;
using GreyLevels = std::array<std::int16_t, kPaletteSize>;
// Palette index of each role; the meaning of roles 1..14 is the window's.
using ColorRoles = std::array<std::int16_t, kColorRoleCount>;
using ColorRole = int;  // 0..14

// The colours every new window starts from.
extern const Palette DefaultPalette;
// Palette indices of successive data series.
extern const std::array<std::int16_t, kSeriesColorCount> DefaultSeriesColors;

// Entry index for 1..60, entry 0 (black) for anything else.
ColorRef PaletteColor(const Palette& palette, int index);

// 0.30 R + 0.59 G + 0.11 B.
Real GreyValue(ColorRef c);
// Entry 0 black, entry 1 white, every other entry a light grey from 180 to
// 255, so coloured areas print light while black stays black.
GreyLevels ComputeGreyLevels(const Palette& palette);
// (g, g, g) for the grey level of entry index modulo 61.
ColorRef GreyColor(const GreyLevels& levels, int index);
