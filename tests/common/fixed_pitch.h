#pragma once
// Whether a text window shows its text in a face whose characters all take
// the same width, measured with the face it really gets on this machine.
#include "framework/textwin.h"
#include "platform/font.h"

inline bool ShowsFixedPitch(const TPreTextWin& w) {
  const ui::Font font = w.SlotFont(w.FontSlot());
  return ui::GetTextExtent(font, "iiiiiiii").cx == ui::GetTextExtent(font, "MMMMMMMM").cx;
}
