#pragma once
#include <functional>
#include <string>

#include "platform/color.h"
#include "platform/font.h"

// The font-choice dialog: face, size, weight and italic; with effects also
// underline, strike-out and the text colour.
namespace ui {

class Window;

struct FontChoice {
  Font font;                // face, weight and style; the height follows the size
  int pointSizeTenths = 0;  // size in tenths of a point
  Color color = kBlack;     // text colour (offered only with effects)
  bool effects = false;     // offer colour, underline and strike-out
  std::string caption;      // the dialog's caption (Windows-1252)
};

// Opens the dialog on `io`; on OK fills it (the font's height is the chosen
// size at the screen's vertical resolution) and returns true; on Cancel
// leaves it untouched and returns false.
bool ChooseFontDialog(Window* owner, FontChoice& io);

// Tests answer the dialog through a hook instead of a modal run: while set,
// ChooseFontDialog calls it with `io` and returns what it returns. An empty
// function removes it.
void SetFontDialogHook(std::function<bool(FontChoice&)> hook);

}  // namespace ui
