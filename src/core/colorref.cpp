/*
 * Writes colours as hexadecimal text and fills pen records; the string form of ColorToHex wraps
 * the buffer form.
 */
#include "core/colorref.h"

void ColorToHex(ColorRef c, char* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Red comes first in the text though it is the lowest byte: 0x000080FF gives "#ff8000".
  const int parts[3] = {RedValue(c), GreenValue(c), BlueValue(c)};
  out[0] = '#';
  for (int i = 0; i < 3; ++i) {
    out[1 + 2 * i] = kDigits[parts[i] >> 4];
    out[2 + 2 * i] = kDigits[parts[i] & 0xF];
  }
  out[7] = '\0';
}

std::string ColorToHex(ColorRef c) {
  char buf[8];
  ColorToHex(c, buf);
  return buf;
}

void SetPenSpec(PenSpec& p, std::int16_t index, std::int16_t width, std::int16_t style) {
  p.index = index;
  p.width = width;
  p.style = style;
}

void SetColorPen(ColorPen& p, ColorRef color, std::int16_t width, std::int16_t style) {
  p.color = color;
  p.width = width;
  p.style = style;
}
