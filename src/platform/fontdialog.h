#pragma once
#include <string_view>

#include "platform/color.h"
#include "platform/font.h"

// The font-choice dialog: face, size, weight and italic; with effects also
// underline, strike-out and the text colour.
namespace ui {

class Window;

struct FontChoice {
  Font font;             // the face, weight and style chosen; height for dpi
  int pointTenths = 0;   // size in tenths of a point
  Color color = kBlack;  // text colour (chosen only with effects)
};

// Opens the dialog on `choice` with the caption; on OK fills `choice` (the
// font's height follows from the size at `dpi`) and returns true; on Cancel
// leaves it untouched and returns false.
bool ChooseFontDialog(FontChoice& choice, std::string_view caption, bool effects, int dpi,
                      Window* owner = nullptr);

}  // namespace ui
